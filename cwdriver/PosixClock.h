#pragma once
// The element clock: one thread that sleeps to absolute CLOCK_MONOTONIC deadlines (a timerfd) and can be
// woken at once (an eventfd) when the clock is stopped or re-timed, so that neither waits out a period.
// The thread asks for SCHED_FIFO and carries on at its normal priority when that is refused.
//
// A tick that comes late by less than half a period runs and keeps the schedule; a later one runs once
// and the schedule starts again from it. Missed ticks are never fired back to back: the elements would
// come out squeezed and the characters garbled.

#include "cwdriver/CWDevices.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace cwdriver {

class PosixClock : public Clock {
public:
    using TickFunction = std::function<void(uint32_t clockId)>;

    explicit PosixClock(TickFunction tick);
    ~PosixClock() override;
    PosixClock(const PosixClock&) = delete;
    PosixClock& operator=(const PosixClock&) = delete;

    uint32_t Start(uint32_t periodMs) override;
    void Stop() override;
    // Ends the thread; after this no tick arrives. The destructor does it too.
    void Shutdown();

    // Ticks that ran late by half a period or more, and so restarted the schedule.
    uint64_t Reanchored() const { return reanchored_.load(std::memory_order_relaxed); }
    bool RealTime() const { return realTime_.load(std::memory_order_relaxed); }

private:
    void Run();
    void Wake();
    void Arm(int64_t deadlineNs);

    TickFunction tick_;
    std::thread thread_;
    int timerFd_ = -1;
    int wakeFd_ = -1;

    std::mutex mutex_;  // guards the four below
    bool quit_ = false;
    bool running_ = false;
    bool restart_ = false;
    uint32_t periodMs_ = 0;
    uint32_t id_ = 0;
    uint32_t lastId_ = 0;

    std::atomic<uint64_t> reanchored_{0};
    std::atomic<bool> realTime_{false};
};

// CLOCK_MONOTONIC now, in nanoseconds.
int64_t MonotonicNs();

}  // namespace cwdriver
