#include "cwdriver/PosixClock.h"

#include "cwdriver/Futex.h"
#include "cwdriver/ThreadSignals.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace cwdriver {

namespace {
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;
constexpr int kReanchorPeriods = 4;
constexpr int64_t kReanchorMinNs = 1000 * kNsPerMs;
// The stack the tick and the drivers under it may use, touched before the first tick so that no page
// fault lands in one.
constexpr size_t kStackTouched = 64 * 1024;

// The due time of the tick this thread is running. Set on the clock's thread alone; touched before the
// first tick, since the first use of a loaded library's thread-local storage on a thread may allocate.
thread_local int64_t tickDue = 0;

void PrepareThread()
{
    PipeSignalBlock();
    // Without real-time scheduling a sleep may otherwise end up to 50 us after its deadline.
    prctl(PR_SET_TIMERSLACK, 1UL);
    char stack[kStackTouched];
    for (size_t i = 0; i < sizeof stack; i += 256)
        static_cast<volatile char*>(stack)[i] = 0;
    mlock(stack, sizeof stack);  // kept in memory where the system allows; touched is enough otherwise
    tickDue = 0;
}

// SCHED_FIFO at a priority a little above the lowest (above every normal thread, below the system's own
// real-time threads), or at the highest the rtprio limit grants when that is lower.
int AskForRealTime(pthread_t thread)
{
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    int err = pthread_setschedparam(thread, SCHED_FIFO, &param);
    rlimit limit{};
    if (err == EPERM && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
        limit.rlim_cur < rlim_t(param.sched_priority)) {
        param.sched_priority = int(limit.rlim_cur);
        err = pthread_setschedparam(thread, SCHED_FIFO, &param);
    }
    return err;
}

// How late a wake must be before the grid is given up.
int64_t ReanchorAfterNs(int64_t periodNs)
{
    return std::max(kReanchorPeriods * periodNs, kReanchorMinNs);
}

void SayRealTimeRefused(int err)
{
    static std::atomic<bool> said{false};
    if (said.exchange(true))
        return;
    std::fprintf(stderr,
                 "Brevon CW: real-time scheduling refused (%s); CW elements may come out late while the "
                 "machine is busy. Grant an rtprio limit (limits.conf) or cap_sys_nice: see README.\n",
                 std::strerror(err));
}
}  // namespace

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

int64_t PosixClock::DueOfTickUnderWay()
{
    return tickDue;
}

PosixClock::PosixClock(TickFunction tick) : tick_(std::move(tick)) {}

PosixClock::~PosixClock()
{
    Shutdown();
}

bool PosixClock::Start(uint32_t periodMs, uint32_t id, int64_t firstDueNs)
{
    if (periodMs == 0 || id == 0)
        return false;
    std::lock_guard guard(startMutex_);
    if (quit_)
        return false;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        const int err = AskForRealTime(thread_.native_handle());
        realTime_ = err == 0;
        if (err != 0)
            SayRealTimeRefused(err);
    }
    // The first tick is due from the time of this call, not from when the thread gets to look at the run:
    // a thread that a busy machine wakes late keys late by its lateness and catches up, as at any tick.
    // A first due time that has passed by now ticks at once, and the grid runs on from that tick: a whole
    // period more would stretch what is under way, and catching up on a grid from a due time long gone
    // would rush what follows.
    const int64_t now = MonotonicNs();
    firstDue_.store(firstDueNs > 0 ? std::max(firstDueNs, now) : now + int64_t(periodMs) * kNsPerMs,
                    std::memory_order_relaxed);  // published with the run below
    Publish(uint64_t(periodMs) << 32 | id);
    return true;
}

void PosixClock::Stop()
{
    std::lock_guard guard(startMutex_);
    if (!quit_)
        Publish(0);
}

void PosixClock::Shutdown()
{
    {
        std::lock_guard guard(startMutex_);
        if (!quit_) {
            quit_ = true;
            Publish(kQuit);
        }
    }
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void PosixClock::Publish(uint64_t run)
{
    run_.store(run, std::memory_order_release);
    FutexStepAndWake(epoch_);
}

void PosixClock::Run()
{
    PrepareThread();
    uint32_t seen = 0;
    uint32_t id = 0;
    int64_t period = 0;
    int64_t grid = 0;  // when the next tick is due
    for (;;) {
        const uint32_t epoch = epoch_.load(std::memory_order_acquire);
        if (epoch != seen) {
            seen = epoch;
            const uint64_t run = run_.load(std::memory_order_acquire);
            if (run == kQuit)
                return;
            id = uint32_t(run);
            period = int64_t(run >> 32) * kNsPerMs;
            grid = firstDue_.load(std::memory_order_relaxed);
        }
        if (id == 0) {
            FutexWait(epoch_, epoch, 0);
            continue;
        }
        const int64_t now = MonotonicNs();
        if (now < grid) {
            FutexWait(epoch_, epoch, grid);
            continue;
        }
        if (now - grid >= ReanchorAfterNs(period)) {
            grid = now;
            reanchored_.fetch_add(1, std::memory_order_relaxed);
        }
        tickDue = grid;
        tick_(id, grid);
        tickDue = 0;
        grid += period;
    }
}

}  // namespace cwdriver
