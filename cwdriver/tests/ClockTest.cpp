// The element clock's own thread: what its ticks may wait for (never a sound device), and how it keeps to
// its grid when a tick runs long. Times here are bounds far from what a fault shows, so a busy machine
// does not fail them.
#include "cwdriver/CWDriver.h"
#include "cwdriver/PosixClock.h"
#include "cwdriver/RecordingLines.h"
#include "cwdriver/SoundWorker.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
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

// A run's first tick is due one period from the Start that asked for it, however late the clock's thread
// gets to look at the run (a busy machine wakes it late): here it is still in a tick of the run before
// until well after the Start has returned.
TEST(ElementClock, TheFirstTickIsDueAPeriodFromTheStartHoweverLateTheThreadLooks)
{
    constexpr int64_t kPeriodNs = 50'000'000;
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> held{false};
    std::atomic<int64_t> firstDue{0};
    cwdriver::PosixClock clock([&](uint32_t id, int64_t dueNs) {
        if (id == 1 && !held.exchange(true)) {
            std::unique_lock guard(lock);
            released.wait(guard, [&] { return release; });
        } else if (id == 2 && firstDue.load() == 0) {
            firstDue = dueNs;
        }
    });
    ASSERT_TRUE(clock.Start(5, 1));
    ASSERT_TRUE(Eventually([&] { return held.load(); }));
    const int64_t before = MonotonicNs();
    ASSERT_TRUE(clock.Start(50, 2));
    const int64_t after = MonotonicNs();
    // The thread looks at the new run only once the tick it is in returns: later than any Start could
    // account for.
    ASSERT_TRUE(Eventually([&] { return MonotonicNs() > after + kPeriodNs / 2; }));
    {
        std::lock_guard guard(lock);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(Eventually([&] { return firstDue.load() != 0; }));
    clock.Shutdown();
    EXPECT_GE(firstDue.load(), before + kPeriodNs);
    EXPECT_LE(firstDue.load(), after + kPeriodNs) << "due from when the thread looked, "
                                                  << (firstDue.load() - after - kPeriodNs) / 1000 << " us late";
}

// A wave device whose reset, write and close each hang for 2 s (a sound server that stalls), until the
// test lets it answer again. Its calls come on the sound worker.
class StallingWave : public cwdriver::Wave {
public:
    std::atomic<int> writes{0};
    void Stall(bool on)
    {
        {
            std::lock_guard guard(lock_);
            stalled_ = on;
        }
        answers_.notify_all();
    }
    int Open() override { return 0; }
    void Reset() override { Hang(); }
    int Write(const uint8_t*, size_t) override
    {
        Hang();
        ++writes;
        return 0;
    }
    int Close() override
    {
        Hang();
        return 0;
    }

private:
    void Hang()
    {
        std::unique_lock guard(lock_);
        answers_.wait_for(guard, 2s, [this] { return !stalled_; });
    }
    std::mutex lock_;
    std::condition_variable answers_;
    bool stalled_ = false;
};

// The texts of the failure boxes, as the calls show them.
class NotedMessages : public cwdriver::Messages {
public:
    std::vector<std::string> texts;
    void Show(const std::string& text, const std::string&) override { texts.push_back(text); }
};

// Morse as elements: "." a one-tick mark, "-" a three-tick one, each followed by a one-tick space that a
// blank makes three (between characters).
std::vector<std::pair<int, int>> Elements(const char* morse)
{
    std::vector<std::pair<int, int>> elements;
    for (const char* c = morse; *c; ++c) {
        if (*c == ' ') {
            elements.back().second = 3;
            continue;
        }
        elements.emplace_back(0, *c == '.' ? 1 : 3);
        elements.emplace_back(128, 1);
    }
    return elements;
}

// The sidetone on a wave device whose server stalls costs the tone, never the key line: with the device
// hanging 2 s in every reset, write and close, every mark and space of the recorded key line is keyed on
// its ticks, no key-down outlasts a dash, the stall is said once when the message is over, and the tone
// comes back by itself when the device answers again. Set up as each program sets up the library at a
// port's open, at 30 WPM (a 40 ms tick): Tavo as the station that met it keys PTT with a lead, Dittar
// as it starts.
TEST(ElementClock, AWaveDeviceThatStallsCostsTheSidetoneNeverTheKeyLine)
{
    constexpr int64_t kTickNs = 40'000'000;
    constexpr int64_t kLatenessNs = 200'000'000;
    const struct {
        const char* program;
        int ptt;
        int lead;
    } setups[] = {{"Tavo", 1, 2}, {"Dittar", 0, 0}};
    const std::vector<std::pair<int, int>> message = Elements(".--. .-");  // "PA"
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.program);
        cwdriver::RecordingLines lines(4096);
        StallingWave wave;
        NotedMessages messages;
        cwdriver::ThreadWorker worker;
        cwdriver::CWDriver* core = nullptr;
        cwdriver::PosixClock clock([&core](uint32_t id, int64_t dueNs) { core->Tick(id, dueNs); });
        cwdriver::CWDriver driver(cwdriver::Devices{
            .lines = &lines, .wave = &wave, .clock = &clock, .messages = &messages, .worker = &worker});
        core = &driver;
        const auto call = [&driver](int code, int a = 0, int b = 0) { return driver.Func(code, a, b); };
        const auto sent = [&] { return Eventually([&] { return call(4) == 0; }); };
        ASSERT_EQ(call(1, 0, 3), 0);
        for (auto [code, a, b] : {std::tuple{12, 0, 0}, {6, 0, 1}, {14, setup.ptt, setup.lead}, {3, 0, 0},
                                  {7, 0, 4}, {8, 0, 600}, {11, 0, 0}, {10, 0, 40}})
            call(code, a, b);

        wave.Stall(true);
        for (auto [key, length] : message)
            ASSERT_EQ(call(5, key, length), 0);
        // A tick that waited for the device would take the message 4 s a mark.
        ASSERT_TRUE(Eventually([&] { return call(4) == 0; }, 30s));
        call(11);
        const std::vector<cwdriver::RecordingLines::Edge> edges = lines.Edges();

        // The key line as the ticks keyed it: each mark and space from the tick it was due on, for its
        // ticks, so no key-down longer than a dash; and as it came out, no longer than that and the
        // lateness a busy machine adds to a tick now and then (a tick or so), far below the device's 2 s.
        std::vector<cwdriver::RecordingLines::Edge> key;
        for (const auto& edge : edges)
            if (edge.what == cwdriver::RecordingLines::What::Dtr && edge.dueNs > 0)
                key.push_back(edge);
        ASSERT_EQ(key.size(), message.size() + 1) << "a key change for each element, and the key up after the last";
        EXPECT_EQ(key.back().value, 0);
        int64_t longestDown = 0;
        for (size_t i = 0; i + 1 < key.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "element " << i);
            EXPECT_EQ(key[i].value, message[i].first == 0 ? 1 : 0);
            EXPECT_EQ(key[i + 1].dueNs - key[i].dueNs, message[i].second * kTickNs);
            if (key[i].value == 1)
                longestDown = std::max(longestDown, key[i + 1].ns - key[i].ns);
        }
        EXPECT_LT(longestDown, 3 * kTickNs + kLatenessNs) << "the key was held down " << longestDown / 1000000 << " ms";
        // Said once the message is over, by the first call that finds the device stalled.
        EXPECT_TRUE(Eventually([&] { return call(4) == 0 && !messages.texts.empty(); }));
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Couldn't play on wave device: the device does not "
                                                           "answer.\nThe sidetone stays silent until it does; the "
                                                           "keying goes on without it."});

        // Answering again, the device sounds the next dit keyed in time, and nothing more is said.
        wave.Stall(false);
        ASSERT_TRUE(worker.WaitIdle(10000));
        EXPECT_LE(wave.writes.load(), 1) << "bursts were played after the marks they were for";
        const int written = wave.writes;
        for (int dit = 0; dit < 20 && wave.writes == written; ++dit) {
            ASSERT_EQ(call(5, 0, 1), 0);
            ASSERT_EQ(call(5, 128, 1), 0);
            ASSERT_TRUE(sent());
            call(11);
            ASSERT_TRUE(worker.WaitIdle(10000));
        }
        EXPECT_GT(wave.writes, written) << "the sidetone came back";

        // A close that hangs holds up no call: it is the worker's.
        wave.Stall(true);
        const int64_t closing = MonotonicNs();
        call(2);
        EXPECT_LT(MonotonicNs() - closing, 1'000'000'000) << "the close waited for the device";
        wave.Stall(false);
        ASSERT_TRUE(worker.WaitIdle(10000));
        EXPECT_EQ(messages.texts.size(), 1u);
    }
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
