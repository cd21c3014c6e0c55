#include "spots/VoicePlayer.h"

#include "platform/AppExit.h"
#include "platform/SoundServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace {

// --- the sound system's steps ----------------------------------------------------------------------

// Longest the library waits for the sound server to take the connection and name its output (less than
// the time after which a thread that has not answered is left behind).
constexpr int kServerWaitMs = 5000;

// A connection of its own to the sound server; everything here runs on the player's thread, but the
// server says a sound's end on its client library's thread, from where it is handed to this one.
class SystemLibrary final : public SoundLibrary {
public:
    bool Device() override
    {
        server_ = std::make_unique<SoundServer>();
        return server_->OutputWait(kServerWaitMs);
    }

    void Make(std::function<void(bool spoken)> ended) override { ended_ = std::move(ended); }

    qint64 Source(const QStringList& paths) override
    {
        // A word file that cannot be read is left out; the other words are played.
        sound_ = {};
        for (const QString& path : paths)
            Sound::Append(sound_, Sound::WaveFileRead(path));
        return sound_.LengthMs();
    }

    void Play() override
    {
        server_->Play(sound_, [this](bool played) {
            QMetaObject::invokeMethod(&receiver_, [this, played] {
                if (std::function<void(bool)> ended = ended_)
                    ended(played);
            }, Qt::QueuedConnection);
        });
    }

    void Stop() override { server_->Stop(); }

    void Delete() override
    {
        ended_ = nullptr;
        if (server_)
            server_->Stop();
    }

private:
    QObject receiver_;  // on the player's thread; goes after the connection, which then reports no more
    std::unique_ptr<SoundServer> server_;
    SoundSamples sound_;
    std::function<void(bool)> ended_;
};

}  // namespace

std::unique_ptr<SoundLibrary> SoundLibrary::System()
{
    return std::make_unique<SystemLibrary>();
}

namespace {

// --- the sound thread ------------------------------------------------------------------------------

// Lives on the sound thread and makes every call into the library there. Each step posted to it counts
// as answered once its calls have returned: the thread notes the last step answered where the window's
// thread looks when it needs to. An announcement's start (with its length) and its end are said by
// queued signals.
class SoundWorker : public QObject {
    Q_OBJECT
public:
    enum Outcome { Spoken, Passed, NoDevice, BrokeOff };

    SoundWorker(SoundLibraryMake make, std::shared_ptr<std::atomic<quint64>> answered)
        : make_(std::move(make)), answered_(std::move(answered))
    {
    }

    // renew: the library goes first and a new one is made, so that this try meets the sound system afresh.
    void Ask(quint64 step, bool renew)
    {
        if (renew)
            Renew();
        DeviceAsk();
        Answered(step);
    }

    void Play(quint64 step, quint64 sound, const QStringList& paths)
    {
        if (!DeviceAsk()) {
            emit SoundEnded(sound, NoDevice);
        } else {
            if (!made_) {
                library_->Make([this](bool spoken) { EffectEnded(spoken); });
                made_ = true;
            }
            const qint64 length = library_->Source(paths);
            if (length <= 0) {
                emit SoundEnded(sound, Passed);
            } else {
                playing_ = sound;
                length_ = length;
                since_.start();
                library_->Play();
                emit SoundStarted(sound, length);
            }
        }
        Answered(step);
    }

    // Stops an announcement given up on; the library goes with it.
    void Stop(quint64 step, quint64 sound)
    {
        if (made_ && playing_ == sound) {
            playing_ = 0;
            library_->Stop();
        }
        Renew();
        Answered(step);
    }

    // The last step: the library goes, then the thread, and this worker as the thread finishes.
    void Release()
    {
        Renew();
        thread()->quit();
    }

signals:
    void DeviceAnswered(bool present);
    void SoundStarted(quint64 sound, qint64 lengthMs);
    void SoundEnded(quint64 sound, int outcome);

private:
    bool DeviceAsk()
    {
        if (!library_)
            library_ = make_ ? make_() : SoundLibrary::System();
        if (!device_) {
            device_ = library_->Device();
            emit DeviceAnswered(*device_);
        }
        return *device_;
    }

    void Renew()
    {
        playing_ = 0;
        if (library_ && made_)
            library_->Delete();
        library_.reset();
        made_ = false;
        device_.reset();
    }

    void Answered(quint64 step) { answered_->store(step, std::memory_order_release); }

    // The library says the end of the sound (after Play returned). A sound that ended far sooner than its
    // length was broken off, as was one that could not be played.
    void EffectEnded(bool spoken)
    {
        const quint64 sound = std::exchange(playing_, 0);
        if (!sound)
            return;
        const qint64 missing = length_ - since_.elapsed();
        if (spoken && missing <= std::max<qint64>(length_ / 2, VoicePlayer::kEarlyMs)) {
            emit SoundEnded(sound, Spoken);
            return;
        }
        // Whether the output is there is asked anew, on a new library, so that a server that went away
        // is said as such. The library that called goes once its call has returned.
        QMetaObject::invokeMethod(this, [this, sound] {
            Renew();
            emit SoundEnded(sound, DeviceAsk() ? BrokeOff : NoDevice);
        }, Qt::QueuedConnection);
    }

    SoundLibraryMake make_;
    std::shared_ptr<std::atomic<quint64>> answered_;  // the last step whose calls have returned
    std::unique_ptr<SoundLibrary> library_;
    std::optional<bool> device_;
    bool made_ = false;
    quint64 playing_ = 0;  // the announcement the effect was given, until its end is said
    qint64 length_ = 0;    // its length in milliseconds
    QElapsedTimer since_;  // since it was played
};

// Every sound thread made, until it is seen finished; leftBehind marks one given up inside the library.
struct SoundThread {
    QThread* thread = nullptr;
    bool leftBehind = false;
};

std::vector<SoundThread>& Threads()
{
    // Never destroyed: a thread still inside the sound library when the process ends holds its worker
    // and library, which stay reachable through this list.
    static auto* threads = new std::vector<SoundThread>;
    return *threads;
}

bool AnyThreadRunning()
{
    const std::vector<SoundThread>& threads = Threads();
    return std::any_of(threads.begin(), threads.end(), [](const SoundThread& t) { return !t.thread->isFinished(); });
}

int LeftBehind()
{
    const std::vector<SoundThread>& threads = Threads();
    return int(std::count_if(threads.begin(), threads.end(),
                             [](const SoundThread& t) { return t.leftBehind && !t.thread->isFinished(); }));
}

// Deletes the threads that have finished (deleting one that has not would wait for it).
void FinishedThreadsDelete()
{
    std::erase_if(Threads(), [](const SoundThread& t) {
        if (!t.thread->isFinished())
            return false;
        delete t.thread;
        return true;
    });
}

// At the process's end, after main has returned (the program's own end gets here only when no sound
// thread runs; a test program always does): a thread that was merely going down is given a moment to
// finish, and the finished ones are deleted.
struct ThreadsReap {
    ~ThreadsReap()
    {
        for (const SoundThread& t : Threads())
            if (!t.leftBehind)
                t.thread->wait(QDeadlineTimer(2000));
        FinishedThreadsDelete();
    }
};

// --- the window's side -----------------------------------------------------------------------------

const QString kNoAnswer = QStringLiteral("the sound system does not answer");
const QString kNoDevice = QStringLiteral("no sound output device");
const QString kBrokeOff = QStringLiteral("the sound system broke off an announcement");

// How often the limits are looked at while anything is out.
constexpr int kWatchMs = 100;

class ThreadedPlayer final : public WavePlayer {
public:
    explicit ThreadedPlayer(SoundLibraryMake library) : library_(std::move(library))
    {
        AppExit::ExitHandlersSkipWhile(AnyThreadRunning);
        QObject::connect(&watch_, &QTimer::timeout, &receiver_, [this] { LimitsCheck(); });
        clock_.start();
        QObject::connect(&retry_, &QTimer::timeout, &receiver_, [this] { TryAgain(); });
        retry_.setSingleShot(true);
        ThreadMake();
        // The output device is asked for before the first announcement, so that its answer is known early.
        Post([](SoundWorker& worker, quint64 step) { worker.Ask(step, false); });
    }

    // Hands the thread its last step and goes: nothing is waited for.
    ~ThreadedPlayer() override { ThreadLeave(); }

    QString Unplayable() override
    {
        Catch();
        return failure_;
    }

    void Play(const QStringList& paths, Ended ended) override
    {
        ended_ = std::move(ended);
        const quint64 sound = sound_ = ++sounds_;
        if (const QString why = Unplayable(); !why.isEmpty()) {
            QTimer::singleShot(0, &receiver_, [this, sound, why] {
                if (sound_ == sound)
                    SoundOver({false, why});
            });
            return;
        }
        soundDeadline_.reset();
        Post([sound, paths](SoundWorker& worker, quint64 step) { worker.Play(step, sound, paths); });
    }

private:
    void ThreadMake()
    {
        static ThreadsReap reap;
        FinishedThreadsDelete();
        auto* thread = new QThread;  // deleted once seen finished, never waited for
        thread->setObjectName(QStringLiteral("Voice"));
        Threads().push_back({thread, false});
        answered_ = std::make_shared<std::atomic<quint64>>(0);
        posted_ = 0;
        unanswered_.clear();
        worker_ = new SoundWorker(library_, answered_);
        worker_->moveToThread(thread);
        // The worker goes on its thread as that finishes, without an event: a thread that finishes after
        // the application object has gone (at a program's end) has its events dropped, a deferred delete
        // included. A thread left inside the library keeps its worker reachable through this connection.
        QObject::connect(thread, &QThread::finished, [worker = worker_] { delete worker; });
        // What a thread that was left says afterwards is not heard.
        const quint64 line = ++line_;
        QObject::connect(worker_, &SoundWorker::DeviceAnswered, &receiver_, [this, line](bool present) {
            if (line == line_)
                DeviceAnswered(present);
        }, Qt::QueuedConnection);
        QObject::connect(worker_, &SoundWorker::SoundStarted, &receiver_, [this, line](quint64 sound, qint64 length) {
            if (line == line_ && sound == sound_)
                soundDeadline_ = clock_.elapsed() + length + VoicePlayer::kEndLateMs;
        }, Qt::QueuedConnection);
        QObject::connect(worker_, &SoundWorker::SoundEnded, &receiver_, [this, line](quint64 sound, int outcome) {
            if (line == line_)
                SoundEnded(sound, outcome);
        }, Qt::QueuedConnection);
        thread->start();
    }

    // Hands the thread its last step, which it takes whenever it is free again; one that has not answered
    // everything it was given is left behind inside the library.
    void ThreadLeave()
    {
        Catch();
        QObject::disconnect(worker_, nullptr, &receiver_, nullptr);
        ++line_;
        for (SoundThread& t : Threads())
            if (t.thread == worker_->thread())
                t.leftBehind = !unanswered_.empty();
        QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->Release(); }, Qt::QueuedConnection);
        worker_ = nullptr;
        unanswered_.clear();
    }

    template <class Step>
    void Post(Step step)
    {
        const quint64 posted = ++posted_;
        unanswered_.push_back({posted, clock_.elapsed()});
        if (!watch_.isActive())
            watch_.start(kWatchMs);
        QMetaObject::invokeMethod(
            worker_, [worker = worker_, posted, step = std::move(step)] { step(*worker, posted); },
            Qt::QueuedConnection);
    }

    // Takes the steps the thread has answered (in the order they were posted) off the list.
    void Catch()
    {
        const quint64 answered = answered_->load(std::memory_order_acquire);
        while (!unanswered_.empty() && unanswered_.front().step <= answered)
            unanswered_.pop_front();
        if (unanswered_.empty())
            silent_ = false;  // it has caught up
    }

    // The watch runs while a step or an announcement is out (it is stopped at its first look with
    // neither).
    void LimitsCheck()
    {
        Catch();
        const qint64 now = clock_.elapsed();
        if (!silent_ && !unanswered_.empty() && now - unanswered_.front().postedAt >= VoicePlayer::kAnswerMs)
            AnswerLate();
        if (sound_ && soundDeadline_ && now >= *soundDeadline_)
            SoundNeverEnds();
        if (!sound_ && (unanswered_.empty() || silent_))
            watch_.stop();
    }

    // What keeps the sound system from playing, from now until a try finds its output again.
    void Fail(const QString& why)
    {
        failure_ = why;
        if (!retry_.isActive())
            retry_.start(VoicePlayer::kRetryMs);
    }

    // Asks for the output device again, on a new library, so that a sound server that came back or was
    // started again is met afresh; on a new thread when the last one is still inside the library.
    void TryAgain()
    {
        Catch();
        if (failure_.isEmpty())
            return;
        bool renew = true;
        if (!unanswered_.empty()) {
            // A thread still busy with a step (a connection that waits for its server) is given its time;
            // one past it is left behind, unless too many are left already.
            if (clock_.elapsed() - unanswered_.front().postedAt < VoicePlayer::kStuckMs ||
                LeftBehind() >= VoicePlayer::kLeftBehindMax) {
                retry_.start(VoicePlayer::kRetryMs);
                return;
            }
            ThreadLeave();
            ThreadMake();
            renew = false;
        }
        silent_ = false;
        device_.reset();
        deviceUnanswered_ = false;
        Post([renew](SoundWorker& worker, quint64 step) { worker.Ask(step, renew); });
    }

    void AnswerLate()
    {
        silent_ = true;
        if (!device_)
            deviceUnanswered_ = true;
        Fail(kNoAnswer);
        if (sound_)
            SoundOver({false, kNoAnswer});
    }

    void DeviceAnswered(bool present)
    {
        device_ = present;
        if (present) {
            failure_.clear();  // it plays again
            retry_.stop();
            return;
        }
        // A sound system whose client gave up on the question after it was said not to answer, or that
        // turns a new connection away while it does not answer, has still not answered: the same cause,
        // said once, not again in other words.
        Fail(deviceUnanswered_ || failure_ == kNoAnswer ? kNoAnswer : kNoDevice);
    }

    void SoundEnded(quint64 sound, int outcome)
    {
        if (sound != sound_)
            return;  // one already given up
        switch (outcome) {
        case SoundWorker::Spoken:
            SoundOver({true, {}});
            break;
        case SoundWorker::Passed:
            SoundOver({});
            break;
        case SoundWorker::NoDevice:
            SoundOver({false, failure_.isEmpty() ? kNoDevice : failure_});
            break;
        default:
            Fail(kBrokeOff);
            SoundOver({false, kBrokeOff});
            break;
        }
    }

    // An announcement that has not ended well past its length is stopped, and the library goes with it.
    void SoundNeverEnds()
    {
        Post([sound = sound_](SoundWorker& worker, quint64 step) { worker.Stop(step, sound); });
        Fail(kNoAnswer);
        SoundOver({false, kNoAnswer});
    }

    void SoundOver(const WordEnd& end)
    {
        sound_ = 0;
        soundDeadline_.reset();
        if (Ended ended = std::exchange(ended_, nullptr))
            ended(end);
    }

    SoundLibraryMake library_;
    SoundWorker* worker_ = nullptr;
    quint64 line_ = 0;  // counts the threads made and left, so that a left one is not heard
    QObject receiver_;  // hears the sound thread and the timers on the window's thread
    QElapsedTimer clock_;
    struct Posted {
        quint64 step;
        qint64 postedAt;
    };
    std::shared_ptr<std::atomic<quint64>> answered_;
    std::deque<Posted> unanswered_;  // the steps not known to be answered, oldest first
    quint64 posted_ = 0;
    QTimer watch_;                   // looks at the two limits
    std::optional<bool> device_;     // whether there is an output device, once the thread said
    bool deviceUnanswered_ = false;  // the question for it went unanswered in time
    bool silent_ = false;            // a step went unanswered in time and the thread has not caught up
    QString failure_;                // what keeps the sound system from playing, until a try finds it again
    QTimer retry_;                   // the next try, while it fails
    quint64 sounds_ = 0;
    quint64 sound_ = 0;                     // the announcement out, 0 when none
    std::optional<qint64> soundDeadline_;   // when it counts as never ending, once it started
    Ended ended_;
};

}  // namespace

namespace VoicePlayer {

std::unique_ptr<WavePlayer> Make(SoundLibraryMake library)
{
    return std::make_unique<ThreadedPlayer>(std::move(library));
}

}  // namespace VoicePlayer

#include "VoicePlayer.moc"
