#include "spots/MSpeech.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "platform/AppExit.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/VoicePlayer.h"

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <utility>

namespace {

SoundLibraryMake& LibraryInUse()
{
    static SoundLibraryMake library;
    return library;
}

struct Queue {
    std::unique_ptr<WavePlayer> player;
    std::deque<QStringList> waiting;  // announcements not yet begun, as file paths
    bool bPlaying = false;            // one is being spoken
    unsigned token = 0;               // an end of an earlier announcement (before Clear) is ignored
    QString sCantPlayShown;           // what keeps announcements from playing, once said until one is spoken
};

Queue& Q()
{
    static Queue queue;
    return queue;
}

// Spots keep arriving: what keeps them from being spoken is said once on the status line, not for each
// spot, until an announcement has been spoken again.
void CantPlay(const QString& text)
{
    Queue& q = Q();
    if (q.sCantPlayShown != text)
        MAlerts::StatusReport(text);
    q.sCantPlayShown = text;
}

void CantPlayVoice(const QString& why)
{
    CantPlay(QStringLiteral("Can't play voice alerts: ") + why + QLatin1Char('.'));
}

void PlayNext()
{
    Queue& q = Q();
    if (q.bPlaying || q.waiting.empty())
        return;
    q.bPlaying = true;
    const unsigned token = ++q.token;
    const QStringList paths = std::move(q.waiting.front());
    q.waiting.pop_front();
    // A player calls the end of an announcement after Play has returned: the next follows from there.
    MSpeech::Player().Play(paths, [token](const WavePlayer::WordEnd& end) {
        Queue& q = Q();
        if (token != q.token)
            return;
        q.bPlaying = false;
        if (!end.why.isEmpty()) {
            // Nothing can be played now: what waits is dropped rather than spoken late.
            CantPlayVoice(end.why);
            q.waiting.clear();
            return;
        }
        if (end.spoken)
            q.sCantPlayShown.clear();
        PlayNext();
    });
}

void DigitRun(const QString& run, QStringList& words)
{
    if (run.size() == 1 || run.size() > 2 || run.at(0) == QLatin1Char('0')) {
        for (QChar d : run)
            words << QString(d);
    } else if (run.at(0) == QLatin1Char('1')) {
        words << run;  // 10 to 19 are words of their own
    } else {
        words << QString(run.at(0)) + QLatin1Char('0');
        if (run.at(1) != QLatin1Char('0'))
            words << QString(run.at(1));
    }
}

// Drops what waits and the player (the program's own or a test's) when the application object goes.
void PlayerRelease()
{
    MSpeech::SetPlayer(nullptr);
}

}  // namespace

namespace MSpeech {

WavePlayer& Player()
{
    Queue& q = Q();
    if (!q.player) {
        q.player = VoicePlayer::Make(LibraryInUse());
        AppExit::ReleaseWithApplication(PlayerRelease);
    }
    return *q.player;
}

void SetPlayer(std::unique_ptr<WavePlayer> player)
{
    Clear();
    Q().player = std::move(player);
}

void SetSoundLibrary(SoundLibraryMake library)
{
    LibraryInUse() = std::move(library);
}

QString VoiceFolder()
{
    return MFiles::AppFilePath(QStringLiteral("Voice"), true);
}

bool VoiceFolderCheck(bool report)
{
    const QString folder = VoiceFolder();
    if (QFileInfo(folder).isDir())
        return true;
    if (report)
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't find wave file folder '") + QDir::toNativeSeparators(folder) +
                                      QStringLiteral("'.\r\n\r\nCheck the packet window help section 'PacketCluster "
                                                     "Alerts' for more info."),
                                  nullptr, QStringLiteral("Brevon Voice Alert"));
    return false;
}

QStringList Words(const QString& callsign, int bandIndex, int modeIndex)
{
    QStringList words;
    const QString call = callsign.toUpper();
    for (qsizetype i = 0; i < call.size();) {
        const QChar c = call.at(i);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            words << QString(c);
            ++i;
        } else if (c == QLatin1Char('/')) {
            words << QStringLiteral("slash");
            ++i;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            qsizetype end = i;
            while (end < call.size() && call.at(end) >= QLatin1Char('0') && call.at(end) <= QLatin1Char('9'))
                ++end;
            DigitRun(call.mid(i, end - i), words);
            i = end;
        } else {
            ++i;
        }
    }
    if (bandIndex >= 5 && bandIndex <= 14) {
        words << QStringLiteral("on") << MBandsModes::Table().sBandModeName[size_t(bandIndex)];
        if (modeIndex == 0) {
            words << QStringLiteral("meters");
        } else {
            words << QStringLiteral("meter");
            if (modeIndex == MBandsModes::TypeCW)
                words << QStringLiteral("cw");
            else if (modeIndex == MBandsModes::TypePhone)
                words << QStringLiteral("phone");
            else if (modeIndex == MBandsModes::TypeData)
                words << QStringLiteral("data");
        }
    }
    return words;
}

bool CallsignSpeak(const QString& callsign, int bandIndex, int modeIndex)
{
    Queue& q = Q();
    if (!VoiceFolderCheck(false)) {
        CantPlay(QStringLiteral("Can't find wave file folder '") + VoiceFolder() +
                 QStringLiteral("'. Check the packet window help section 'PacketCluster Alerts' for more info."));
        return false;
    }
    if (const QString why = Player().Unplayable(); !why.isEmpty()) {
        CantPlayVoice(why);
        return false;
    }
    if (Pending() > kQueuedMax)
        return false;
    QStringList paths;
    const QString folder = VoiceFolder() + QLatin1Char('/');
    for (const QString& word : Words(callsign, bandIndex, modeIndex))
        paths << folder + word + QStringLiteral(".wav");
    if (paths.isEmpty())
        return true;
    q.waiting.push_back(std::move(paths));
    PlayNext();
    return true;
}

int Pending()
{
    const Queue& q = Q();
    return int(q.waiting.size()) + (q.bPlaying ? 1 : 0);
}

void Clear()
{
    Queue& q = Q();
    q.waiting.clear();
    q.bPlaying = false;
    ++q.token;
    q.sCantPlayShown.clear();
}

}  // namespace MSpeech
