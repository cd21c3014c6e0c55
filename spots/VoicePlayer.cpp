#include "spots/VoicePlayer.h"

#include "platform/AppExit.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace {

// --- the sound system's steps ----------------------------------------------------------------------

// One QSoundEffect on the default output device; everything here runs on the player's thread.
class SystemLibrary final : public SoundLibrary {
public:
    ~SystemLibrary() override { Delete(); }

    bool Device() override
    {
        device_ = QMediaDevices::defaultAudioOutput();
        return !device_.isNull();
    }

    void Make(std::function<void(bool spoken)> ended) override
    {
        ended_ = std::move(ended);
        effect_ = std::make_unique<QSoundEffect>(device_);
        QObject::connect(effect_.get(), &QSoundEffect::playingChanged, effect_.get(), [this] {
            if (effect_->isPlaying())
                started_ = true;
            else if (std::exchange(started_, false))
                ended_(true);
        });
        QObject::connect(effect_.get(), &QSoundEffect::statusChanged, effect_.get(), [this] {
            if (effect_->status() == QSoundEffect::Error)
                ended_(false);
        });
    }

    void Source(const QString& path) override
    {
        started_ = false;
        effect_->setSource(QUrl::fromLocalFile(path));
    }

    void Play() override { effect_->play(); }
    void Stop() override { effect_->stop(); }

    void Delete() override
    {
        if (!effect_)
            return;
        // Its destructor may still report a change of state: nothing is to hear it.
        QObject::disconnect(effect_.get(), nullptr, nullptr, nullptr);
        effect_.reset();
    }

private:
    QAudioDevice device_;
    std::function<void(bool)> ended_;
    bool started_ = false;
    std::unique_ptr<QSoundEffect> effect_;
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
// thread looks when it needs to (no message for it, so a word costs one message each way). A word's end
// is said by a queued signal (WordEnded).
class SoundWorker : public QObject {
    Q_OBJECT
public:
    enum Outcome { Spoken, Passed, NoDevice };

    SoundWorker(SoundLibraryMake make, std::shared_ptr<std::atomic<quint64>> answered)
        : make_(std::move(make)), answered_(std::move(answered))
    {
    }

    void Ask(quint64 step)
    {
        DeviceAsk();
        Answered(step);
    }

    void Play(quint64 step, quint64 word, const QString& path)
    {
        if (!DeviceAsk()) {
            emit WordEnded(word, NoDevice);
        } else {
            if (!made_) {
                library_->Make([this](bool spoken) { EffectEnded(spoken); });
                made_ = true;
            }
            playing_ = word;
            library_->Source(path);
            library_->Play();
        }
        Answered(step);
    }

    void Stop(quint64 step, quint64 word)
    {
        if (made_ && playing_ == word) {
            library_->Stop();
            EffectEnded(false);  // when stopping did not report the end itself
        }
        Answered(step);
    }

    // The last step: the effect and the library go, then this worker and its thread.
    void Release()
    {
        if (made_)
            library_->Delete();
        library_.reset();
        deleteLater();
        thread()->quit();
    }

signals:
    void DeviceAnswered(bool present);
    void WordEnded(quint64 word, int outcome);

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

    void Answered(quint64 step) { answered_->store(step, std::memory_order_release); }

    void EffectEnded(bool spoken)
    {
        if (const quint64 word = std::exchange(playing_, 0))
            emit WordEnded(word, spoken ? Spoken : Passed);
    }

    SoundLibraryMake make_;
    std::shared_ptr<std::atomic<quint64>> answered_;  // the last step whose calls have returned
    std::unique_ptr<SoundLibrary> library_;
    std::optional<bool> device_;
    bool made_ = false;
    quint64 playing_ = 0;  // the word the effect was given, until its end is said
};

// Every sound thread made, until it is seen finished. A thread still running at the program's end may
// be inside the sound library for good: the exit handlers, which tear the library down and wait for
// its lock, are then skipped.
std::vector<QThread*>& Threads()
{
    static std::vector<QThread*> threads;
    return threads;
}

bool AnyThreadRunning()
{
    const std::vector<QThread*>& threads = Threads();
    return std::any_of(threads.begin(), threads.end(), [](const QThread* t) { return !t->isFinished(); });
}

// Deletes the threads that have finished (deleting one that has not would wait for it).
void FinishedThreadsDelete()
{
    std::erase_if(Threads(), [](QThread* t) {
        if (!t->isFinished())
            return false;
        delete t;
        return true;
    });
}

// --- the window's side -----------------------------------------------------------------------------

const QString kNoAnswer = QStringLiteral("the sound system does not answer");

// How often the limits are looked at while anything is out.
constexpr int kWatchMs = 100;

class ThreadedPlayer final : public WavePlayer {
public:
    explicit ThreadedPlayer(SoundLibraryMake library)
    {
        FinishedThreadsDelete();
        AppExit::ExitHandlersSkipWhile(AnyThreadRunning);
        auto* thread = new QThread;  // deleted once seen finished, never waited for
        thread->setObjectName(QStringLiteral("Voice"));
        Threads().push_back(thread);
        worker_ = new SoundWorker(std::move(library), answered_);
        worker_->moveToThread(thread);
        QObject::connect(worker_, &SoundWorker::DeviceAnswered, &receiver_, [this](bool present) { device_ = present; },
                         Qt::QueuedConnection);
        QObject::connect(worker_, &SoundWorker::WordEnded, &receiver_,
                         [this](quint64 word, int outcome) { WordEnded(word, outcome); }, Qt::QueuedConnection);
        QObject::connect(&watch_, &QTimer::timeout, &receiver_, [this] { LimitsCheck(); });
        clock_.start();
        thread->start();
        // The output device is asked for before the first word, so that its answer is known early.
        Post([](SoundWorker& worker, quint64 step) { worker.Ask(step); });
    }

    // Hands the thread its last step and goes: nothing is waited for.
    ~ThreadedPlayer() override
    {
        QObject::disconnect(worker_, nullptr, &receiver_, nullptr);
        QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->Release(); }, Qt::QueuedConnection);
    }

    QString Unplayable() override
    {
        Catch();
        // A sound system whose client gave up on the question after it was said not to answer has still
        // not answered: the same cause, said once, not again in other words.
        if (silent_ || (deviceUnanswered_ && device_ == false))
            return kNoAnswer;
        if (device_ == false)
            return QStringLiteral("no sound output device");
        return {};
    }

    void Play(const QString& path, Ended ended) override
    {
        ended_ = std::move(ended);
        const quint64 word = word_ = ++words_;
        if (const QString why = Unplayable(); !why.isEmpty()) {
            QTimer::singleShot(0, &receiver_, [this, word, why] {
                if (word_ == word)
                    WordOver({false, why});
            });
            return;
        }
        wordSince_ = clock_.elapsed();
        Post([word, path](SoundWorker& worker, quint64 step) { worker.Play(step, word, path); });
    }

private:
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

    // The watch runs while a step or a word is out (it is stopped at its first look with neither, so
    // that words played one after the other do not start and stop it each time).
    void LimitsCheck()
    {
        Catch();
        const qint64 now = clock_.elapsed();
        if (!silent_ && !unanswered_.empty() && now - unanswered_.front().postedAt >= VoicePlayer::kAnswerMs)
            AnswerLate();
        if (word_ && now - wordSince_ >= VoicePlayer::kWordLimitMs)
            WordLong();
        if (!word_ && (unanswered_.empty() || silent_))
            watch_.stop();
    }

    void AnswerLate()
    {
        silent_ = true;
        if (!device_)
            deviceUnanswered_ = true;
        WordOver({false, kNoAnswer});
    }

    void WordEnded(quint64 word, int outcome)
    {
        if (word != word_)
            return;  // a word already given up
        WordOver({outcome == SoundWorker::Spoken, outcome == SoundWorker::NoDevice ? Unplayable() : QString()});
    }

    // A word that plays past its time is stopped, and the next one goes.
    void WordLong()
    {
        if (!word_)
            return;
        Post([word = word_](SoundWorker& worker, quint64 step) { worker.Stop(step, word); });
        WordOver({});
    }

    void WordOver(const WordEnd& end)
    {
        word_ = 0;
        if (Ended ended = std::exchange(ended_, nullptr))
            ended(end);
    }

    SoundWorker* worker_ = nullptr;
    QObject receiver_;  // hears the sound thread and the timers on the window's thread
    QElapsedTimer clock_;
    struct Posted {
        quint64 step;
        qint64 postedAt;
    };
    std::shared_ptr<std::atomic<quint64>> answered_ = std::make_shared<std::atomic<quint64>>(0);
    std::deque<Posted> unanswered_;  // the steps not known to be answered, oldest first
    quint64 posted_ = 0;
    QTimer watch_;                   // looks at the two limits
    qint64 wordSince_ = 0;           // when the word out was posted
    std::optional<bool> device_;     // whether there is an output device, once the thread said
    bool deviceUnanswered_ = false;  // the question for it went unanswered in time
    bool silent_ = false;            // a step went unanswered in time and the thread has not caught up
    quint64 words_ = 0;
    quint64 word_ = 0;  // the word out, 0 when none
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
