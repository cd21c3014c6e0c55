// Voice announcements: the words of a call and band, the queue that plays them without blocking, the
// cap on waiting announcements, the missing folder, and the shipped word files. And the program's own
// player with the sound library's steps replaced: every step runs on the sound thread, a step that never
// answers (the output device question, the effect's make, source, play, stop or delete) holds neither
// the window's thread nor the player's end, and what keeps the sound system from playing is said once on
// the status line until a word is spoken again.

#include "core/ProgramOptions.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/MSpeech.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Records each file and finishes it when the test says so; unplayable stands for a sound system with no
// output device.
class RecordingPlayer : public WavePlayer {
public:
    explicit RecordingPlayer(QStringList& played) : played_(played) {}
    QString unplayable;
    QString Unplayable() override { return unplayable; }
    void Play(const QString& path, Ended ended) override
    {
        played_ << QFileInfo(path).fileName();
        pending_ = std::move(ended);
    }
    // Ends the word being played; false when none plays.
    bool FinishWord()
    {
        if (!pending_)
            return false;
        std::exchange(pending_, nullptr)({true, {}});
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        return true;
    }

private:
    QStringList& played_;
    Ended pending_;
};

const QString kNoAnswer = QStringLiteral("Can't play voice alerts: the sound system does not answer.");

// The steps the library took, shared with the library on the sound thread (which outlives a test that
// leaves it blocked, until it is let go). The step named blocking waits there until it is let go.
struct Steps {
    std::mutex lock;
    std::condition_variable changed;
    QStringList taken;  // "device", "make", "source Q.wav", "play", "stop", "delete"
    bool onWindowThread = false;
    QString blocking;
    bool letGo = false;
    std::atomic<bool> device = true;    // the sound system has an output device
    std::atomic<bool> wordsEnd = true;  // a word that plays ends by itself

    void Take(const QString& step)
    {
        std::unique_lock guard(lock);
        taken << step;
        onWindowThread = onWindowThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        changed.notify_all();
        changed.wait(guard, [&] { return letGo || blocking.isEmpty() || !step.startsWith(blocking); });
    }
    // The step that waits from now on.
    void Block(const QString& step)
    {
        std::lock_guard guard(lock);
        blocking = step;
        letGo = false;
        changed.notify_all();
    }
    void LetGo()
    {
        std::lock_guard guard(lock);
        letGo = true;
        changed.notify_all();
    }
    QStringList Taken()
    {
        std::lock_guard guard(lock);
        return taken;
    }
};

class TestLibrary : public SoundLibrary {
public:
    explicit TestLibrary(std::shared_ptr<Steps> steps) : steps_(std::move(steps)) {}
    bool Device() override
    {
        steps_->Take(QStringLiteral("device"));
        return steps_->device;
    }
    void Make(std::function<void(bool)> ended) override
    {
        steps_->Take(QStringLiteral("make"));
        ended_ = std::move(ended);
    }
    void Source(const QString& path) override { steps_->Take(QStringLiteral("source ") + QFileInfo(path).fileName()); }
    void Play() override
    {
        steps_->Take(QStringLiteral("play"));
        if (steps_->wordsEnd)
            QTimer::singleShot(0, &context_, [this] { ended_(true); });
    }
    void Stop() override { steps_->Take(QStringLiteral("stop")); }
    void Delete() override { steps_->Take(QStringLiteral("delete")); }

private:
    std::shared_ptr<Steps> steps_;
    std::function<void(bool)> ended_;
    QObject context_;  // made on the sound thread: a word ends from that thread's event loop
};

// Lets the steps go after a long while, should the window's thread wait for one (the test then fails
// on the window's silence rather than hanging).
class Watchdog {
public:
    explicit Watchdog(std::shared_ptr<Steps> steps)
        : thread_([this, steps] {
              std::unique_lock guard(lock_);
              if (!done_.wait_for(guard, std::chrono::seconds(15), [this] { return stop_; })) {
                  fired = true;
                  steps->LetGo();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    std::atomic<bool> fired = false;

private:
    std::mutex lock_;
    std::condition_variable done_;
    bool stop_ = false;
    std::thread thread_;
};

// The longest the window's thread went without running a timer, while the test lets events run.
class Heartbeat {
public:
    Heartbeat()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.restart());
        });
        since_.start();
        timer_.start(10);
    }
    qint64 LongestMs() const { return std::max(longest_, since_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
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
        MSpeech::SetSoundLibrary(nullptr);
        MAlerts::Links() = {};
        ProgramOptions::ResetCurrent();
    }

    // Plays the queue to its end.
    void SpeakAll()
    {
        for (int i = 0; i < 1000 && player->FinishWord(); ++i) {
        }
    }

    // The program's own player, on the test's steps.
    std::shared_ptr<Steps> PlayerMake()
    {
        auto steps = std::make_shared<Steps>();
        MSpeech::SetSoundLibrary([steps] { return std::make_unique<TestLibrary>(steps); });
        MSpeech::SetPlayer(nullptr);
        player = nullptr;
        statusLines.clear();
        return steps;
    }

    // Spots as the cluster window reads them: each lets the status line take the same text again.
    static bool Spot(const char* call, int band = 9, int mode = 3)
    {
        MAlerts::StatusReportClear();
        return MSpeech::CallsignSpeak(call, band, mode);
    }

    static bool AllSpoken()
    {
        return TestSupport::WaitFor([] { return MSpeech::Pending() == 0; }, 10000);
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

TEST_F(MSpeechTest, EveryStepRunsOnTheSoundThreadAndTheEffectGoesWithThePlayer)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    ASSERT_TRUE(Spot("QC2X", 0, 0));
    ASSERT_TRUE(Spot("QC3Y", 0, 0));
    ASSERT_TRUE(AllSpoken());
    MSpeech::SetPlayer(nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return steps->Taken().endsWith("delete"); }, 10000));
    EXPECT_EQ(steps->Taken().join(' '), "device make source Q.wav play source C.wav play source 2.wav play source X.wav "
                                        "play source Q.wav play source C.wav play source 3.wav play source Y.wav play delete");
    EXPECT_FALSE(steps->onWindowThread);
    EXPECT_TRUE(statusLines.isEmpty());
}

// Whichever step never answers, the window's thread keeps running, the sound system is said once not to
// answer (further spots are refused at once), the player's end does not wait, and once the step answers
// the words are spoken again. A word that never ends is stopped at its time limit, so the stop is met.
TEST_F(MSpeechTest, AStepThatNeverAnswersHoldsNeitherTheWindowNorThePlayersEnd)
{
    for (const char* step : {"device", "make", "source", "play", "stop", "delete"}) {
        SCOPED_TRACE(step);
        const bool atEnd = QLatin1String(step) == QLatin1String("delete");
        std::shared_ptr<Steps> steps = PlayerMake();
        steps->blocking = QLatin1String(step);
        steps->wordsEnd = QLatin1String(step) != QLatin1String("stop");
        {
            Watchdog watchdog(steps);
            Heartbeat heartbeat;
            EXPECT_TRUE(Spot("QC2X"));
            if (atEnd) {
                EXPECT_TRUE(AllSpoken());
            } else {
                EXPECT_TRUE(TestSupport::WaitFor([&] { return !statusLines.isEmpty(); }, 20000));
                EXPECT_FALSE(Spot("QC3X"));
                EXPECT_FALSE(Spot("QC4X"));
                EXPECT_EQ(MSpeech::Pending(), 0);
                EXPECT_EQ(statusLines.join('|'), kNoAnswer);
            }
            MSpeech::SetPlayer(nullptr);  // the player's end, with the step still waiting
            EXPECT_LT(heartbeat.LongestMs(), 1000);
            EXPECT_FALSE(watchdog.fired);
        }
        steps->LetGo();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return steps->Taken().endsWith("delete"); }, 10000));
        const QStringList taken = steps->Taken();
        EXPECT_TRUE(std::any_of(taken.begin(), taken.end(), [step](const QString& s) { return s.startsWith(step); }))
            << taken.join(' ').toStdString();
        EXPECT_FALSE(steps->onWindowThread);
    }
}

// A sound system that stalls, catches up and stalls again (a server that answers late, or each new
// connection late): the window never waits, each stall drops what waits, and the failure is said again
// only once a word has been spoken since it was said.
TEST_F(MSpeechTest, ASoundSystemThatStallsAgainIsSaidAgainOnlyAfterAWordWasSpoken)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    const auto stall = [&](const char* call) {  // the call's first word stalls until let go
        steps->Block(QStringLiteral("source ") + QLatin1Char(call[0]) + QStringLiteral(".wav"));
        bool queued = false;
        EXPECT_TRUE(TestSupport::WaitFor([&] { return queued = queued || Spot(call, 0, 0); }, 10000)) << call;
        EXPECT_TRUE(TestSupport::WaitFor([&] { return statusLines.size() >= 1 && MSpeech::Pending() == 0; }, 10000));
        steps->LetGo();
    };
    stall("QC2X");
    stall("KC3X");  // nothing spoken since the first stall: not said again
    EXPECT_EQ(statusLines.join('|'), kNoAnswer);
    bool queued = false;
    EXPECT_TRUE(TestSupport::WaitFor([&] { return queued = queued || Spot("QC5X", 0, 0); }, 10000));
    EXPECT_TRUE(AllSpoken());
    EXPECT_EQ(steps->Taken().filter(QStringLiteral("source")).join(' '),
              "source Q.wav source K.wav source Q.wav source C.wav source 5.wav source X.wav");
    stall("ZC1X");
    EXPECT_EQ(statusLines.join('|'), kNoAnswer + '|' + kNoAnswer);
}

// No output device, or a question for it that went unanswered in time and was then answered by a client
// that gave up (no device): each is said once, with the cause it was first said with, and nothing is made.
TEST_F(MSpeechTest, WhatKeepsTheSoundSystemFromPlayingIsSaidOnce)
{
    struct Case {
        const char* name;
        bool answersLate;
        QString said;
    };
    const Case cases[] = {
        {"no output device", false, "Can't play voice alerts: no sound output device."},
        {"no answer, then no device", true, kNoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Steps> steps = PlayerMake();
        steps->device = false;
        if (c.answersLate)
            steps->blocking = QStringLiteral("device");
        EXPECT_TRUE(Spot("QC2X"));  // queued: the answer is not known yet
        ASSERT_TRUE(TestSupport::WaitFor([&] { return !statusLines.isEmpty(); }, 10000));
        steps->LetGo();
        TestSupport::WaitFor([] { return false; }, 300);  // the late answers come in
        EXPECT_FALSE(Spot("QC3X"));
        EXPECT_FALSE(Spot("QC4X"));
        EXPECT_EQ(MSpeech::Pending(), 0);
        EXPECT_EQ(statusLines.join('|'), c.said);
        EXPECT_EQ(steps->Taken().join(' '), "device");
    }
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
