// The element clock's own thread: what its ticks may wait for, and how it keeps to its grid when a tick
// runs long. Times here are bounds far from what a fault shows, so a busy machine does not fail them.
#include "cwdriver/CWDriver.h"
#include "cwdriver/PosixClock.h"
#include "cwdriver/SoundWorker.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using cwdriver::MonotonicNs;

// Polls a condition until it holds or a generous time has passed.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds bound = 10s)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Lines that count key changes, readable from any thread.
class CountingLines : public cwdriver::Lines {
public:
    std::atomic<int> keyChanges{0};
    int OpenSerial(int) override { return 0; }
    int OpenParallel(int) override { return 0; }
    void Close() override {}
    void SetDtr(bool) override { ++keyChanges; }
    void SetRts(bool) override {}
    void WriteControl(uint16_t, uint8_t) override {}
};

TEST(ElementClock, KeysOnWhileACallHoldsTheCallersLock)
{
    CountingLines lines;
    cwdriver::CWDriver* core = nullptr;
    cwdriver::PosixClock clock([&core](uint32_t id, int64_t dueNs) { core->Tick(id, dueNs); });
    cwdriver::Devices devices;
    devices.lines = &lines;
    devices.clock = &clock;
    cwdriver::CWDriver driver(devices);
    core = &driver;
    ASSERT_EQ(driver.Func(1, 0, 3), 0);
    driver.Func(6, 0, 1);
    driver.Func(10, 0, 5);
    for (int i = 0; i < 100; ++i) {
        driver.Func(5, 0, 1);
        driver.Func(5, 128, 1);
    }
    // As a feeder that the system preempted in the middle of a call would hold it.
    bool keyedOn = false;
    driver.HoldingCallLock([&] {
        const int before = lines.keyChanges;
        keyedOn = Eventually([&] { return lines.keyChanges >= before + 10; });
    });
    EXPECT_TRUE(keyedOn) << "the ticks waited for the callers' lock";
    driver.Func(2, 0, 0);
}

// The times of a clock's ticks, its tick number stallAt running for `stall` instead of returning at once.
struct TickTimes {
    std::vector<int64_t> ticks;
    uint64_t reanchored;
};

TickTimes TicksAroundAStall(uint32_t periodMs, int stallAt, std::chrono::milliseconds stall, int count)
{
    std::vector<int64_t> times;
    times.reserve(size_t(count) + 64);
    std::atomic<int> ticked{0};
    cwdriver::PosixClock clock([&](uint32_t id, int64_t) {
        EXPECT_EQ(id, 7u);
        times.push_back(MonotonicNs());
        if (++ticked == stallAt)
            std::this_thread::sleep_for(stall);
    });
    EXPECT_TRUE(clock.Start(periodMs, 7));
    EXPECT_TRUE(Eventually([&] { return ticked >= count; }, 60s));
    clock.Shutdown();  // the times are the thread's until it has ended
    return {times, clock.Reanchored()};
}

TEST(ElementClock, ALongTickIsCaughtUpOnTheGrid)
{
    const int64_t period = 100'000'000;
    const TickTimes run = TicksAroundAStall(100, 3, 250ms, 14);
    ASSERT_GE(run.ticks.size(), 14u);
    EXPECT_EQ(run.reanchored, 0u);
    // The grid, from the ticks before the stall (a late tick only moves its own time later).
    int64_t grid = INT64_MAX;
    for (size_t k = 0; k < 3; ++k)
        grid = std::min(grid, run.ticks[k] - int64_t(k + 1) * period);
    // Caught up: the last ticks are on the grid of the start, not 1.5 periods or more behind it.
    int64_t lastBehind = INT64_MAX;
    for (size_t k = 10; k < 14; ++k)
        lastBehind = std::min(lastBehind, run.ticks[k] - (grid + int64_t(k + 1) * period));
    EXPECT_LT(lastBehind, 50'000'000);
}

TEST(ElementClock, AWakeSoLateTheMachineMustHaveStoppedRestartsTheGrid)
{
    const TickTimes run = TicksAroundAStall(20, 3, 1200ms, 14);
    ASSERT_GE(run.ticks.size(), 14u);
    EXPECT_EQ(run.reanchored, 1u);
    // From the late tick on, whole periods again: the missed ones are not made up.
    EXPECT_GE(run.ticks[13] - run.ticks[3], 9 * 20'000'000);
}

// The library's own threads (the clock's, the sound worker's) write to sound devices that may be pipes or
// sockets underneath. A write from them whose reader has gone fails with EPIPE and ends nothing, whatever
// the host does with SIGPIPE: here the host leaves it at its default action, which ends a process.
TEST(LibraryThreads, AWriteToAPipeWhoseReaderWentFailsAndEndsNothing)
{
    const int code = TestSupport::InChildProcess([] {
        std::signal(SIGPIPE, SIG_DFL);
        int ends[2];
        if (pipe(ends) != 0)
            return 2;
        close(ends[0]);
        std::atomic<int> failed{0};
        const auto write = [&] {
            const char byte = 0;
            if (::write(ends[1], &byte, 1) < 0 && errno == EPIPE)
                ++failed;
        };
        {
            cwdriver::ThreadWorker worker;
            worker.Run(write);
            if (!worker.WaitIdle(10000))
                return 3;
        }
        std::atomic<bool> ticked{false};
        cwdriver::PosixClock clock([&](uint32_t, int64_t) {
            if (!ticked.exchange(true))
                write();
        });
        clock.Start(5, 1);
        if (!Eventually([&] { return ticked.load(); }))
            return 4;
        clock.Shutdown();
        return failed == 2 ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "-1: the host ended by SIGPIPE";
}

}  // namespace
