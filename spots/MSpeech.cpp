#include "spots/MSpeech.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "platform/AppExit.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"

#include <QDir>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Longest a word may take before the next one is started anyway (a sound system that never answers).
constexpr int kWordLimitMs = 5000;

MSpeech::OutputQuery& OutputQueryInUse()
{
    static MSpeech::OutputQuery query;
    return query;
}

// The one question for the default output device, asked on a thread of its own. The thread holds the
// answer's state with the asker, so that a question that never returns leaves nothing of the asker's
// behind when the asker goes; such a thread ends with the process.
class OutputAsk {
public:
    explicit OutputAsk(MSpeech::OutputQuery query) : state_(std::make_shared<State>())
    {
        std::thread([state = state_, query = std::move(query)] {
            QAudioDevice device = query ? query() : QMediaDevices::defaultAudioOutput();
            std::lock_guard guard(state->lock);
            state->answer = std::move(device);
            state->answered.notify_all();
        }).detach();
    }

    // The answer, waiting for it at most waitMs; none while the sound system has not answered.
    std::optional<QAudioDevice> Answer(int waitMs)
    {
        std::unique_lock guard(state_->lock);
        state_->answered.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return state_->answer.has_value(); });
        return state_->answer;
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable answered;
        std::optional<QAudioDevice> answer;
    };
    std::shared_ptr<State> state_;
};

// Plays through the sound system, one file at a time, on the output device its question found.
//
// The effect is declared last so that it goes first: its destructor may still report a change of state,
// and what that reaches (the guard timer, the finish call) must be there. The destructor also cuts those
// reports off and drops a pending finish, so that nothing is queued while the program ends.
class SoundEffectPlayer : public WavePlayer {
public:
    SoundEffectPlayer() : output_(OutputQueryInUse())
    {
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, &guard_, [this] {
            if (effect_)
                effect_->stop();
            Finish();
        });
    }

    ~SoundEffectPlayer() override
    {
        // A question still unanswered holds the sound library's lock, which its teardown at exit takes.
        if (!output_.Answer(0))
            AppExit::ExitHandlersSkip();
        finished_ = nullptr;
        guard_.stop();
        if (effect_) {
            QObject::disconnect(effect_.get(), nullptr, &guard_, nullptr);
            effect_->stop();
        }
    }

    // With no output the sound system would take each word and drop it without a sound. The first
    // announcement waits a little for the answer, the later ones not at all.
    QString Unplayable() override
    {
        const std::optional<QAudioDevice> device = output_.Answer(std::exchange(answerWaitMs_, 0));
        // A sound system whose client gave up on the question after it was said not to answer has still
        // not answered: the same cause, said once, not again in other words.
        if (!device)
            unanswered_ = true;
        if (!device || (device->isNull() && unanswered_))
            return QStringLiteral("the sound system does not answer");
        if (device->isNull())
            return QStringLiteral("no sound output device");
        if (!effect_)
            EffectMake(*device);
        return {};
    }

    void Play(const QString& path, std::function<void()> finished) override
    {
        finished_ = std::move(finished);
        started_ = false;
        if (!effect_) {
            Finish();
            return;
        }
        effect_->setSource(QUrl::fromLocalFile(path));
        guard_.start(kWordLimitMs);
        effect_->play();
    }

private:
    void EffectMake(const QAudioDevice& device)
    {
        effect_ = std::make_unique<QSoundEffect>(device);
        QObject::connect(effect_.get(), &QSoundEffect::playingChanged, &guard_, [this] {
            if (effect_->isPlaying())
                started_ = true;
            else if (started_)
                Finish();
        });
        QObject::connect(effect_.get(), &QSoundEffect::statusChanged, &guard_, [this] {
            if (effect_->status() == QSoundEffect::Error)
                Finish();
        });
    }

    void Finish()
    {
        guard_.stop();
        if (auto done = std::exchange(finished_, nullptr))
            QTimer::singleShot(0, std::move(done));
    }

    OutputAsk output_;
    int answerWaitMs_ = MSpeech::kOutputAnswerMs;
    bool unanswered_ = false;  // the question went unanswered when first asked
    std::function<void()> finished_;
    bool started_ = false;
    QTimer guard_;
    std::unique_ptr<QSoundEffect> effect_;
};

struct Queue {
    std::unique_ptr<WavePlayer> player;
    std::deque<QStringList> waiting;  // announcements not yet begun, as file paths
    QStringList current;              // the one being spoken
    qsizetype next = 0;               // its next file
    bool bPlaying = false;
    unsigned token = 0;               // a finish of an earlier word (before Clear) is ignored
    QString sCantPlayShown;           // what keeps announcements from playing, once said
};

Queue& Q()
{
    static Queue queue;
    return queue;
}

void PlayNext()
{
    Queue& q = Q();
    if (q.bPlaying)
        return;
    if (q.next >= q.current.size()) {
        q.current.clear();
        q.next = 0;
        if (q.waiting.empty())
            return;
        q.current = std::move(q.waiting.front());
        q.waiting.pop_front();
    }
    q.bPlaying = true;
    const unsigned token = ++q.token;
    const QString path = q.current.at(q.next++);
    MSpeech::Player().Play(path, [token] {
        // Always from the event loop, so a player that finishes at once does not recurse.
        QTimer::singleShot(0, [token] {
            Queue& q = Q();
            if (token != q.token)
                return;
            q.bPlaying = false;
            PlayNext();
        });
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

// Spots keep arriving: what keeps them from being spoken is said once on the status line, not for each
// spot, until an announcement is queued again.
void CantPlay(const QString& text)
{
    Queue& q = Q();
    if (q.sCantPlayShown != text)
        MAlerts::StatusReport(text);
    q.sCantPlayShown = text;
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
        q.player = std::make_unique<SoundEffectPlayer>();
        AppExit::ReleaseWithApplication(PlayerRelease);
    }
    return *q.player;
}

void SetPlayer(std::unique_ptr<WavePlayer> player)
{
    Clear();
    Q().player = std::move(player);
}

void SetOutputQuery(OutputQuery query)
{
    OutputQueryInUse() = std::move(query);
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
        CantPlay(QStringLiteral("Can't play voice alerts: ") + why + QLatin1Char('.'));
        return false;
    }
    q.sCantPlayShown.clear();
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
    const bool speaking = q.bPlaying || q.next < q.current.size();
    return int(q.waiting.size()) + (speaking ? 1 : 0);
}

void Clear()
{
    Queue& q = Q();
    q.waiting.clear();
    q.current.clear();
    q.next = 0;
    q.bPlaying = false;
    ++q.token;
    q.sCantPlayShown.clear();
}

}  // namespace MSpeech
