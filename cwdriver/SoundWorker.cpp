#include "cwdriver/SoundWorker.h"

#include "cwdriver/Futex.h"
#include "cwdriver/ThreadSignals.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace cwdriver {

// What the thread and its owner share; the thread keeps it alive when it is left to end by itself.
// The thread sleeps on wake, which every job, cue and stop steps: a cue from the clock's thread so reaches
// it without the lock.
struct ThreadWorker::Shared {
    using Time = std::chrono::steady_clock::time_point;
    struct Job {
        std::function<void()> run;
        Time given;
    };
    std::mutex lock;
    std::condition_variable changed;  // a job has ended, or the thread has
    std::deque<Job> jobs;
    std::function<void()> cuedJob;
    std::atomic<bool> cued{false};
    std::atomic<uint32_t> wake{0};
    bool running = false;  // a job is under way
    Time runningGiven;     // when the job under way was given
    bool stop = false;
    bool ended = false;    // the thread has left its loop
    std::thread thread;

    void Loop()
    {
        PipeSignalBlock();
        std::unique_lock guard(lock);
        for (;;) {
            const uint32_t seen = wake.load(std::memory_order_acquire);
            if (stop)
                break;
            std::function<void()> run;
            Time given = std::chrono::steady_clock::now();
            if (cued.exchange(false, std::memory_order_acq_rel)) {
                run = cuedJob;
            } else if (!jobs.empty()) {
                run = std::move(jobs.front().run);
                given = jobs.front().given;
                jobs.pop_front();
            } else {
                guard.unlock();
                FutexWait(wake, seen);
                guard.lock();
                continue;
            }
            running = true;
            runningGiven = given;
            guard.unlock();
            if (run)
                run();
            guard.lock();
            running = false;
            changed.notify_all();
        }
        ended = true;
        changed.notify_all();
    }

    bool Idle() const { return !running && jobs.empty() && !cued.load(std::memory_order_acquire); }
};

ThreadWorker::ThreadWorker() : shared_(std::make_shared<Shared>()) {}

ThreadWorker::~ThreadWorker()
{
    Shutdown(0);
}

bool ThreadWorker::Run(std::function<void()> job)
{
    std::lock_guard guard(shared_->lock);
    if (shared_->stop)
        return false;
    if (!shared_->thread.joinable())
        shared_->thread = std::thread([shared = shared_] { shared->Loop(); });
    const bool atOnce = !shared_->running && shared_->jobs.empty();
    shared_->jobs.push_back(Shared::Job{std::move(job), std::chrono::steady_clock::now()});
    FutexStepAndWake(shared_->wake);
    return atOnce;
}

void ThreadWorker::SetCued(std::function<void()> job)
{
    std::lock_guard guard(shared_->lock);
    shared_->cuedJob = std::move(job);
}

void ThreadWorker::Cue()
{
    shared_->cued.store(true, std::memory_order_release);
    FutexStepAndWake(shared_->wake);
}

bool ThreadWorker::WaitIdle(uint32_t ms)
{
    std::unique_lock guard(shared_->lock);
    return shared_->changed.wait_for(guard, std::chrono::milliseconds(ms),
                                     [this] { return shared_->Idle(); });
}

bool ThreadWorker::Overdue(uint32_t ms)
{
    std::lock_guard guard(shared_->lock);
    // Jobs run in the order given: the oldest not ended is the one under way, else the first waiting.
    if (!shared_->running && shared_->jobs.empty())
        return false;  // a cue not yet taken is not a job given
    const Shared::Time oldest = shared_->running ? shared_->runningGiven : shared_->jobs.front().given;
    return std::chrono::steady_clock::now() - oldest >= std::chrono::milliseconds(ms);
}

bool ThreadWorker::Shutdown(uint32_t ms)
{
    std::unique_lock guard(shared_->lock);
    shared_->stop = true;
    shared_->jobs.clear();
    FutexStepAndWake(shared_->wake);
    if (!shared_->thread.joinable())
        return true;
    // A thread between jobs ends at once; one in a job is given ms to finish it.
    const bool ended = !shared_->running ||
                       shared_->changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return shared_->ended; });
    std::thread thread = std::move(shared_->thread);
    guard.unlock();
    if (ended)
        thread.join();
    else
        thread.detach();
    return ended;
}

}  // namespace cwdriver
