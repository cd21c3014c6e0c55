#pragma once
// The element clock: one thread that sleeps to absolute CLOCK_MONOTONIC deadlines and calls the tick.
// It runs SCHED_FIFO where the system allows (CAP_SYS_NICE, or an rtprio limit), and says once on stderr
// when it is refused, since CW timing under load depends on it.
//
// The callers and the thread share no lock: a start or stop is published in atomics and a counter that
// the thread sleeps on (a futex with an absolute time-out), so a caller that is preempted in the middle
// of Start or Stop never holds the thread up, and a stop or restart wakes it at once.
//
// The ticks keep to a grid of whole periods from the start. A tick that comes late keys late by its
// lateness only: the ticks after it are still due on the grid, and those already due when the thread
// gets to run fire at once, one after the other, as a plain periodic timer's would. The schedule is so
// caught up at the first chance and no later element moves; whatever the stall garbled stays within it.
// Only a wake so late that the machine must have stopped rather than been busy (suspended, held in a
// debugger: a second late, or four periods at slower speeds) restarts the grid from itself, and counts
// as re-anchored. A busy machine can hold even a real-time thread up for a tenth of a second or more,
// and that is caught up.

#include "cwdriver/CWDevices.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace cwdriver {

class PosixClock : public Clock {
public:
    using TickFunction = std::function<void(uint32_t clockId, int64_t dueNs)>;

    explicit PosixClock(TickFunction tick);
    ~PosixClock() override;
    PosixClock(const PosixClock&) = delete;
    PosixClock& operator=(const PosixClock&) = delete;

    bool Start(uint32_t periodMs, uint32_t id, int64_t firstDueNs = 0) override;
    void Stop() override;
    // Ends the thread; after this no tick arrives. The destructor does it too.
    void Shutdown();

    // Ticks so late that the grid was restarted from them.
    uint64_t Reanchored() const { return reanchored_.load(std::memory_order_relaxed); }
    // Whether the thread got real-time scheduling (known once the clock first started).
    bool RealTime() const { return realTime_.load(std::memory_order_relaxed); }
    // On a clock's thread inside a tick, the time that tick was due; 0 on any other thread or between
    // ticks. What the tick changes can be noted beside the time it was meant for.
    static int64_t DueOfTickUnderWay();

private:
    void Run();
    void Publish(uint64_t run);

    TickFunction tick_;
    std::mutex startMutex_;  // callers only: making the thread, and ordering their publications
    std::thread thread_;
    bool quit_ = false;      // under startMutex_

    // What the thread is to do: the period in ms in the high half and the identifier in the low half,
    // 0 when stopped, kQuit to end. Each change steps epoch_, the word the thread sleeps on.
    static constexpr uint64_t kQuit = ~uint64_t(0);
    std::atomic<uint64_t> run_{0};
    std::atomic<int64_t> firstDue_{0};  // of the run published last
    std::atomic<uint32_t> epoch_{0};

    std::atomic<uint64_t> reanchored_{0};
    std::atomic<bool> realTime_{false};
};

// CLOCK_MONOTONIC now, in nanoseconds.
int64_t MonotonicNs();

}  // namespace cwdriver
