// Voice announcements: the words of a call and band, the queue that plays them without blocking, the
// cap on waiting announcements, the missing folder, and the shipped word files.

#include "core/ProgramOptions.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/MSpeech.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

// Records each file and finishes it when the test says so; unplayable stands for a sound system with no
// output device.
class RecordingPlayer : public WavePlayer {
public:
    explicit RecordingPlayer(QStringList& played) : played_(played) {}
    QString unplayable;
    QString Unplayable() override { return unplayable; }
    void Play(const QString& path, std::function<void()> finished) override
    {
        played_ << QFileInfo(path).fileName();
        pending_ = std::move(finished);
    }
    // Ends the word being played; false when none plays.
    bool FinishWord()
    {
        if (!pending_)
            return false;
        std::exchange(pending_, nullptr)();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        return true;
    }

private:
    QStringList& played_;
    std::function<void()> pending_;
};

class MSpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = install.path();
        MBandsModes::BandsModesInit();
        QDir(install.path()).mkdir("Voice");
        auto recording = std::make_unique<RecordingPlayer>(played);
        player = recording.get();
        MSpeech::SetPlayer(std::move(recording));
        MAlerts::StatusReportClear();
        MAlerts::Links() = {};
        MAlerts::Links().StatusLine = [this](const QString& text) { statusLines << text; };
    }
    void TearDown() override
    {
        MSpeech::SetPlayer(nullptr);
        MSpeech::SetOutputQuery(nullptr);
        MAlerts::Links() = {};
        ProgramOptions::ResetCurrent();
    }

    // Plays the queue to its end.
    void SpeakAll()
    {
        for (int i = 0; i < 1000 && player->FinishWord(); ++i) {
        }
    }

    QTemporaryDir install;
    RecordingPlayer* player = nullptr;
    QStringList played;
    QStringList statusLines;
    TestSupport::ScriptedUiScope ui;
};

}  // namespace

TEST_F(MSpeechTest, CallsAreSpelledWithTheirDigitsGrouped)
{
    struct Case {
        const char* call;
        const char* words;
    };
    const Case cases[] = {
        {"QC2ABC", "Q C 2 A B C"},
        {"qc12x", "Q C 12 X"},
        {"QC23X", "Q C 20 3 X"},
        {"QC20X", "Q C 20 X"},
        {"QC05X", "Q C 0 5 X"},
        {"QC100X", "Q C 1 0 0 X"},
        {"QC2X/P", "Q C 2 X slash P"},
        {"QC2X-1", "Q C 2 X 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MSpeech::Words(c.call, 0, 0).join(' '), c.words) << c.call;
}

TEST_F(MSpeechTest, TheBandPhraseFollowsForTheHFBandsAndSixMetres)
{
    EXPECT_EQ(MSpeech::Words("Q2X", 9, 3).join(' '), "Q 2 X on 20 meter cw");
    EXPECT_EQ(MSpeech::Words("Q2X", 5, 2).join(' '), "Q 2 X on 160 meter phone");
    EXPECT_EQ(MSpeech::Words("Q2X", 14, 4).join(' '), "Q 2 X on 6 meter data");
    EXPECT_EQ(MSpeech::Words("Q2X", 13, 0).join(' '), "Q 2 X on 10 meters");
    EXPECT_EQ(MSpeech::Words("Q2X", 15, 3).join(' '), "Q 2 X");  // 2 m
    EXPECT_EQ(MSpeech::Words("Q2X", 0, 3).join(' '), "Q 2 X");
}

TEST_F(MSpeechTest, AnnouncementsPlayOneFileAfterTheOtherWithoutBlocking)
{
    ASSERT_TRUE(MSpeech::CallsignSpeak("QC12X", 9, 3));
    EXPECT_EQ(played, QStringList({"Q.wav"}));  // the call returns while the first word plays
    ASSERT_TRUE(MSpeech::CallsignSpeak("QC2Y", 0, 0));
    SpeakAll();
    EXPECT_EQ(played, QStringList({"Q.wav", "C.wav", "12.wav", "X.wav", "on.wav", "20.wav", "meter.wav", "cw.wav",
                                   "Q.wav", "C.wav", "2.wav", "Y.wav"}));
    EXPECT_EQ(MSpeech::Pending(), 0);
}

TEST_F(MSpeechTest, AFloodOfNeededSpotsIsCutShort)
{
    for (int i = 0; i < 10; ++i)
        MSpeech::CallsignSpeak(QString("QC%1X").arg(i), 0, 0);
    EXPECT_EQ(MSpeech::Pending(), 1 + MSpeech::kQueuedMax);
    SpeakAll();
    EXPECT_EQ(played.count("X.wav"), 1 + MSpeech::kQueuedMax);
    EXPECT_TRUE(MSpeech::CallsignSpeak("QC9X", 0, 0));  // room again once spoken
}

TEST_F(MSpeechTest, AMissingFolderIsSaidOnceOnTheStatusLineAndTheDialogAsksWithABox)
{
    QDir(install.path()).rmdir("Voice");
    EXPECT_FALSE(MSpeech::CallsignSpeak("QC2X", 9, 3));
    EXPECT_FALSE(MSpeech::CallsignSpeak("QC3X", 9, 3));
    EXPECT_TRUE(played.isEmpty());
    ASSERT_EQ(statusLines.size(), 1);
    EXPECT_TRUE(statusLines.first().startsWith("Can't find wave file folder '" + install.path() + "/Voice'."));
    EXPECT_TRUE(ui.ui.Records().isEmpty());

    EXPECT_FALSE(MSpeech::VoiceFolderCheck());
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records().first().title, "Brevon Voice Alert");
    EXPECT_TRUE(ui.ui.Records().first().text.contains("Check the packet window help section 'PacketCluster Alerts'"));
}

// With no sound output every spot would be dropped without a sound: that is said once on the status line
// (though each spot that is read lets the status line take the same text again), and again only once
// announcements were spoken in between.
TEST_F(MSpeechTest, NoSoundOutputIsSaidOnceOnTheStatusLineUntilAnAnnouncementIsSpoken)
{
    const auto spot = [](const char* call) {
        MAlerts::StatusReportClear();
        return MSpeech::CallsignSpeak(call, 9, 3);
    };
    const QString said = "Can't play voice alerts: no sound output device.";
    player->unplayable = "no sound output device";
    EXPECT_FALSE(spot("QC2X"));
    EXPECT_FALSE(spot("QC3X"));
    EXPECT_EQ(MSpeech::Pending(), 0);
    EXPECT_EQ(statusLines, QStringList({said}));

    player->unplayable.clear();
    EXPECT_TRUE(spot("QC4X"));
    SpeakAll();
    EXPECT_EQ(played.size(), 8);

    player->unplayable = "no sound output device";
    EXPECT_FALSE(spot("QC5X"));
    EXPECT_FALSE(spot("QC6X"));
    EXPECT_EQ(statusLines, QStringList({said, said}));
    EXPECT_EQ(played.size(), 8);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// The program's own player asks the sound system for its output device on a thread of its own. No output
// device, or a sound server that takes the connection and never answers, is said once on the status line,
// and the spots go on: the window waits for the answer a bounded while at the first spot only.
TEST_F(MSpeechTest, TheProgramsOwnPlayerSaysOnceWhatKeepsItFromPlayingAndNeverHoldsTheWindow)
{
    // A server that never answers until the test lets its client give up, as a sound server's client does
    // after a while (a question on the window's thread would wait that long).
    struct Case {
        const char* name;
        bool answersLate;
        QString said;
    };
    const Case cases[] = {
        {"no output device", false, "Can't play voice alerts: no sound output device."},
        {"no answer", true, "Can't play voice alerts: the sound system does not answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> giveUp;
        const std::shared_future<void> givenUp = giveUp.get_future().share();
        statusLines.clear();
        MSpeech::SetOutputQuery([late = c.answersLate, givenUp] {
            if (late)
                givenUp.wait_for(std::chrono::seconds(5));
            return QAudioDevice();
        });
        MSpeech::SetPlayer(nullptr);
        QElapsedTimer spot;
        for (const char* call : {"QC2X", "QC3X", "QC4X"}) {
            MAlerts::StatusReportClear();
            spot.start();
            EXPECT_FALSE(MSpeech::CallsignSpeak(call, 9, 3));
            EXPECT_LT(spot.elapsed(), call[2] == '2' ? MSpeech::kOutputAnswerMs + 1000 : 200) << call;
        }
        // The client gives up and reports no device: still the one cause, not said again in other words.
        giveUp.set_value();
        QThread::msleep(100);
        EXPECT_FALSE(MSpeech::CallsignSpeak("QC5X", 9, 3));
        EXPECT_EQ(MSpeech::Pending(), 0);
        EXPECT_EQ(statusLines, QStringList{c.said});
    }
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(MSpeechTest, TheInstallFolderHoldsEveryWordFile)
{
    QSet<QString> needed;
    for (char c = 'A'; c <= 'Z'; ++c)
        needed << QString(QChar(c));
    for (int n = 0; n <= 19; ++n)
        needed << QString::number(n);
    for (int n = 20; n <= 90; n += 10)
        needed << QString::number(n);
    needed << "slash" << "on" << "meter" << "meters" << "phone" << "cw" << "data";
    for (int band = 5; band <= 14; ++band)
        needed << MBandsModes::Table().sBandModeName[size_t(band)];
    const QDir voice(TestSupport::SourceDir() + "/data/Voice");
    for (const QString& word : needed)
        EXPECT_TRUE(QFileInfo(voice.filePath(word + ".wav")).size() > 44) << word.toStdString();
    EXPECT_TRUE(voice.exists("LICENCE.txt"));
}
