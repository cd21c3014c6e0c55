// Voice announcements: the words of a call and band, the queue that plays them without blocking, the
// cap on waiting announcements, the missing folder, and the shipped word files. And the program's own
// player with the sound library's steps replaced: every step runs on the sound thread, a step that never
// answers (the output device question, the effect's make, source, play, stop or delete) holds neither
// the window's thread nor the player's end, an announcement that never ends or ends far sooner than its
// length counts as failed, what keeps the sound system from playing is said once on the status line
// until an announcement is spoken again, and the sound system is tried again afterwards on a new library,
// on a new thread when the last one is still inside the library.

#include "core/ProgramOptions.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/MSpeech.h"
#include "spots/VoicePlayer.h"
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

// Records the files of each announcement and finishes it when the test says so; unplayable stands for a
// sound system with no output device.
class RecordingPlayer : public WavePlayer {
public:
    explicit RecordingPlayer(QStringList& played) : played_(played) {}
    QString unplayable;
    QString Unplayable() override { return unplayable; }
    void Play(const QStringList& paths, Ended ended) override
    {
        for (const QString& path : paths)
            played_ << QFileInfo(path).fileName();
        pending_ = std::move(ended);
    }
    // Ends the announcement being played, as end says; false when none plays.
    bool Finish(const WordEnd& end = {true, {}})
    {
        if (!pending_)
            return false;
        std::exchange(pending_, nullptr)(end);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        return true;
    }

private:
    QStringList& played_;
    Ended pending_;
};

const QString kNoAnswer = QStringLiteral("Can't play voice alerts: the sound system does not answer.");

// The steps the library took, shared with the libraries on the sound threads (which outlive a test that
// leaves one blocked, until it is let go). The step named blocking waits there until it is let go (in
// every library, or only in the library numbered blockedLibrary).
struct Steps {
    std::mutex lock;
    std::condition_variable changed;
    QStringList taken;  // "device", "make", "source Q,C,2,X", "play", "stop", "delete"
    bool onWindowThread = false;
    // Known without the application object, which a thread left inside the library can outlive.
    QThread* const windowThread = QThread::currentThread();
    QString blocking;
    int blockedLibrary = 0;
    bool letGo = false;
    int libraries = 0;                  // libraries made
    QList<QThread*> threads;            // the thread each library was made on
    std::atomic<bool> device = true;    // the sound system has an output device
    std::atomic<int> lengthMs = 20;     // the length of every sound
    std::atomic<int> playsMs = 20;      // how long a sound plays before it ends; -1: it never ends

    int LibraryMade()
    {
        std::lock_guard guard(lock);
        threads << QThread::currentThread();
        return ++libraries;
    }
    void Take(const QString& step, int library)
    {
        std::unique_lock guard(lock);
        taken << step;
        onWindowThread = onWindowThread || QThread::currentThread() == windowThread;
        changed.notify_all();
        changed.wait(guard, [&] {
            return letGo || blocking.isEmpty() || !step.startsWith(blocking) ||
                   (blockedLibrary != 0 && blockedLibrary != library);
        });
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
    explicit TestLibrary(std::shared_ptr<Steps> steps) : steps_(std::move(steps)), number_(steps_->LibraryMade()) {}
    bool Device() override
    {
        Take(QStringLiteral("device"));
        return steps_->device;
    }
    void Make(std::function<void(bool)> ended) override
    {
        Take(QStringLiteral("make"));
        ended_ = std::move(ended);
    }
    qint64 Source(const QStringList& paths) override
    {
        QStringList words;
        for (const QString& path : paths)
            words << QFileInfo(path).completeBaseName();
        Take(QStringLiteral("source ") + words.join(QLatin1Char(',')));
        return steps_->lengthMs;
    }
    void Play() override
    {
        Take(QStringLiteral("play"));
        if (const int ms = steps_->playsMs; ms >= 0)
            QTimer::singleShot(ms, &context_, [this] { ended_(true); });
    }
    void Stop() override { Take(QStringLiteral("stop")); }
    void Delete() override { Take(QStringLiteral("delete")); }

private:
    void Take(const QString& step) { steps_->Take(step, number_); }

    std::shared_ptr<Steps> steps_;
    const int number_;
    std::function<void(bool)> ended_;
    QObject context_;  // made on the sound thread: a sound ends from that thread's event loop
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
        for (int i = 0; i < 1000 && player->Finish(); ++i) {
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

TEST_F(MSpeechTest, AnnouncementsPlayOneAfterTheOtherWithoutBlocking)
{
    ASSERT_TRUE(MSpeech::CallsignSpeak("QC12X", 9, 3));
    // The call returns while the first announcement plays, all its words as one sound.
    EXPECT_EQ(played, QStringList({"Q.wav", "C.wav", "12.wav", "X.wav", "on.wav", "20.wav", "meter.wav", "cw.wav"}));
    ASSERT_TRUE(MSpeech::CallsignSpeak("QC2Y", 0, 0));
    EXPECT_EQ(MSpeech::Pending(), 2);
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

// An announcement that ends with a reason (nothing can be played now) drops the announcements waiting
// behind it rather than speaking them late, and the reason is said.
TEST_F(MSpeechTest, AnAnnouncementEndedWithAReasonDropsThoseWaiting)
{
    for (const char* call : {"QC2X", "QC3X", "QC4X"})
        ASSERT_TRUE(MSpeech::CallsignSpeak(call, 0, 0));
    ASSERT_EQ(MSpeech::Pending(), 3);
    ASSERT_TRUE(player->Finish({false, "the sound system does not answer"}));
    EXPECT_EQ(MSpeech::Pending(), 0);
    EXPECT_FALSE(player->Finish());  // nothing further was begun
    EXPECT_EQ(played.count("X.wav"), 1);
    EXPECT_EQ(statusLines, QStringList({kNoAnswer}));
}

TEST_F(MSpeechTest, EveryStepRunsOnTheSoundThreadAndTheEffectGoesWithThePlayer)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    ASSERT_TRUE(Spot("QC2X", 0, 0));
    ASSERT_TRUE(Spot("QC3Y", 0, 0));
    ASSERT_TRUE(AllSpoken());
    MSpeech::SetPlayer(nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return steps->Taken().endsWith("delete"); }, 10000));
    EXPECT_EQ(steps->Taken().join(' ').toStdString(), "device make source Q,C,2,X play source Q,C,3,Y play delete");
    EXPECT_FALSE(steps->onWindowThread);
    EXPECT_TRUE(statusLines.isEmpty());
}

// The program's own player, in a state where it cannot play: the end of what it is given comes after Play
// has returned, once, with the reason.
TEST_F(MSpeechTest, AnAnnouncementThatCannotBePlayedEndsAfterPlayReturnedOnceWithItsReason)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    steps->device = false;
    WavePlayer& own = MSpeech::Player();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !own.Unplayable().isEmpty(); }, 10000));
    QList<WavePlayer::WordEnd> ends;
    own.Play({install.path() + "/Voice/Q.wav"}, [&ends](const WavePlayer::WordEnd& end) { ends << end; });
    EXPECT_TRUE(ends.isEmpty());
    TestSupport::WaitFor([] { return false; }, 200);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_FALSE(ends.first().spoken);
    EXPECT_EQ(ends.first().why, "no sound output device");
}

// Whichever step never answers, the window's thread keeps running, the sound system is said once not to
// answer (further spots are refused at once), and the player's end does not wait. An announcement that
// never ends is stopped once it is well past its length, so the stop is met.
TEST_F(MSpeechTest, AStepThatNeverAnswersHoldsNeitherTheWindowNorThePlayersEnd)
{
    for (const char* step : {"device", "make", "source", "play", "stop", "delete"}) {
        SCOPED_TRACE(step);
        const bool atEnd = QLatin1String(step) == QLatin1String("delete");
        std::shared_ptr<Steps> steps = PlayerMake();
        steps->blocking = QLatin1String(step);
        if (QLatin1String(step) == QLatin1String("stop"))
            steps->playsMs = -1;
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

// An announcement whose sound never ends, or ends at once although it is a second long (a server that
// stalled, or one that went away and passes every sound as played): each counts as failed and is said
// once, what waits is dropped, and spots are refused until the sound system is tried again, when the
// same failure is not said again.
TEST_F(MSpeechTest, AnAnnouncementThatNeverEndsOrEndsAtOnceIsSaidOnceAsFailed)
{
    struct Case {
        const char* name;
        int playsMs;
        QString said;
    };
    const Case cases[] = {
        {"never ends", -1, kNoAnswer},
        {"ends at once", 0, "Can't play voice alerts: the sound system broke off an announcement."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Steps> steps = PlayerMake();
        steps->lengthMs = 1000;
        steps->playsMs = c.playsMs;
        ASSERT_TRUE(Spot("QC2X", 0, 0));
        ASSERT_TRUE(Spot("QC3X", 0, 0));
        ASSERT_TRUE(TestSupport::WaitFor([&] { return !statusLines.isEmpty(); }, 10000));
        EXPECT_EQ(MSpeech::Pending(), 0);
        EXPECT_FALSE(Spot("QC4X", 0, 0));
        bool queued = false;
        ASSERT_TRUE(TestSupport::WaitFor([&] { return queued = queued || Spot("QC5X", 0, 0); }, 10000));
        ASSERT_TRUE(AllSpoken());
        EXPECT_EQ(statusLines.join('|'), c.said);
        EXPECT_EQ(steps->Taken().filter("source").join(' ').toStdString(), "source Q,C,2,X source Q,C,5,X");
    }
}

// A sound thread that stays inside the library (a server that stalled for good) is left there: when the
// sound system is tried again, a new thread with a new library takes the spot, and speaks it once the
// server answers again; the player's end leaves the old thread where it is.
TEST_F(MSpeechTest, AThreadStuckInTheLibraryIsLeftAndANewOneTriesAgain)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    steps->blocking = "play";
    steps->blockedLibrary = 1;
    Watchdog watchdog(steps);
    ASSERT_TRUE(Spot("QC2X", 0, 0));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !statusLines.isEmpty(); }, 10000));
    EXPECT_EQ(statusLines.join('|'), kNoAnswer);
    bool queued = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return queued = queued || Spot("QC3X", 0, 0); }, 10000));
    EXPECT_TRUE(AllSpoken());
    MSpeech::SetPlayer(nullptr);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return steps->Taken().endsWith("delete"); }, 10000));
    EXPECT_EQ(steps->Taken().join(' ').toStdString(),
              "device make source Q,C,2,X play device make source Q,C,3,X play delete");
    ASSERT_EQ(steps->threads.size(), 2);
    EXPECT_NE(steps->threads[0], steps->threads[1]);
    EXPECT_FALSE(steps->threads[0]->isFinished());  // still inside the library
    EXPECT_FALSE(watchdog.fired);
    steps->LetGo();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return steps->Taken().count("delete") == 2; }, 10000));
}

// A sound system that stalls, catches up and stalls again (a server that answers late, or each new
// connection late): the window never waits, each stall drops what waits, and the failure is said again
// only once an announcement has been spoken since it was said.
TEST_F(MSpeechTest, ASoundSystemThatStallsAgainIsSaidAgainOnlyAfterAnAnnouncementWasSpoken)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    const auto stall = [&](const char* call) {  // the call's announcement stalls until let go
        steps->Block(QStringLiteral("source ") + QLatin1Char(call[0]));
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
    EXPECT_EQ(steps->Taken().filter(QStringLiteral("source")).join(' ').toStdString(),
              "source Q,C,2,X source K,C,3,X source Q,C,5,X");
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
        EXPECT_EQ(steps->Taken().join(' ').toStdString(), "device");
    }
}

// After the sound system was said not to play, it is tried again once a while has passed, on a new
// library: an output device that came back (a sound server started again) speaks the next spot.
TEST_F(MSpeechTest, TheSoundSystemIsTriedAgainOnANewLibrary)
{
    std::shared_ptr<Steps> steps = PlayerMake();
    steps->device = false;
    EXPECT_TRUE(Spot("QC2X", 0, 0));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !statusLines.isEmpty(); }, 10000));
    steps->device = true;
    QElapsedTimer refused;
    refused.start();
    bool queued = false;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return queued = queued || Spot("QC3X", 0, 0); }, 10000));
    EXPECT_GE(refused.elapsed(), VoicePlayer::kRetryMs - 500);
    EXPECT_TRUE(AllSpoken());
    EXPECT_EQ(steps->Taken().join(' ').toStdString(), "device device make source Q,C,3,X play");
    EXPECT_EQ(steps->libraries, 2);
    EXPECT_EQ(statusLines.join('|'), "Can't play voice alerts: no sound output device.");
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
