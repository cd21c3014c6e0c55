// The CW element clock against the ideal Morse schedule. "PARIS " is sent over and over at 20, 28 and
// 40 WPM through the keying core with the real clock thread and the recording lines, while a feeder
// thread tops the ring up every 50 ms as the program's pump does (queue while the backlog is 200 or
// less). Every element start is an edge on the recording; its ideal time is the first edge plus the
// ticks queued before it. Targets:
//
//   idle: p99 element-length error <= 1 ms; max edge error within 0.5 ms of the bare timer's max;
//   no drift (the edge error of the last seconds equals that of the first) over 5 minutes.
//
// A bare timer (the same clock thread with a tick that only notes the time) runs in the same program as
// the baseline. Each case runs idle and under full CPU load (stress-ng on every core, or busy threads of
// our own when stress-ng is missing).
//
// Run: build/bench/bench_cwclock   (BREVON_BENCH_CW_SECONDS sets the length of each case, 20 by default;
// 300 checks the drift over five minutes.)

#include "cwdriver/CWDriver.h"
#include "cwdriver/PosixClock.h"
#include "cwdriver/RecordingLines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using cwdriver::MonotonicNs;

int CaseSeconds()
{
    const char* seconds = std::getenv("BREVON_BENCH_CW_SECONDS");
    const int value = seconds ? std::atoi(seconds) : 0;
    return value > 0 ? value : 20;
}

struct Element {
    int key;  // 0 key down, 128 key up
    int ticks;
};

// The elements of one "PARIS ": dots, dashes, their gaps, three ticks between letters and seven (the
// closing three plus a space's one and two) before the next word: 50 ticks.
std::vector<Element> Paris()
{
    std::vector<Element> elements;
    for (const char* pattern : {".--.", ".-", ".-.", "..", "...", " "}) {
        for (const char* p = pattern; *p; ++p) {
            if (*p == ' ') {
                elements.push_back({128, 1});
                continue;
            }
            elements.push_back({0, *p == '.' ? 1 : 3});
            elements.push_back({128, 1});
        }
        elements.push_back({128, 2});
    }
    return elements;
}

// Every core busy for as long as the object lives.
class CpuLoad {
public:
    explicit CpuLoad(bool on)
    {
        if (!on)
            return;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        pid_ = fork();
        if (pid_ == 0) {
            const std::string workers = std::to_string(cores);
            execlp("stress-ng", "stress-ng", "--cpu", workers.c_str(), "--quiet", (char*)nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;  // no stress-ng: spin threads of our own
            for (unsigned i = 0; i < cores; ++i)
                spinners_.emplace_back([this] {
                    volatile uint64_t x = 0;
                    while (!stop_.load(std::memory_order_relaxed))
                        x = x + 1;
                });
        }
    }
    ~CpuLoad()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        stop_ = true;
        for (std::thread& t : spinners_)
            t.join();
    }

private:
    pid_t pid_ = -1;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Where in the run (0 start, 1 end) the largest value fell: a start-up hiccup or one from outside.
double MaxAt(const std::vector<double>& values)
{
    if (values.size() < 2)
        return 0;
    return double(std::max_element(values.begin(), values.end()) - values.begin()) / double(values.size() - 1);
}

// The mean of the first and of the last tenth of the signed edge errors, apart.
double Drift(const std::vector<double>& signedErrors)
{
    const size_t n = signedErrors.size() / 10;
    if (n == 0)
        return 0;
    double first = 0;
    double last = 0;
    for (size_t i = 0; i < n; ++i) {
        first += signedErrors[i];
        last += signedErrors[signedErrors.size() - 1 - i];
    }
    return (last - first) / double(n);
}

void BM_ElementClock(benchmark::State& state)
{
    const int wpm = int(state.range(0));
    const bool loaded = state.range(1) != 0;
    const uint32_t period = uint32_t(1200 / wpm);
    const std::vector<Element> paris = Paris();

    for (auto _ : state) {
        cwdriver::RecordingLines lines(size_t(CaseSeconds()) * 1000 / period + 4096);
        cwdriver::CWDriver* core = nullptr;
        cwdriver::PosixClock clock([&core](uint32_t id) { core->Tick(id); });
        cwdriver::Devices devices;
        devices.lines = &lines;
        devices.clock = &clock;
        cwdriver::CWDriver driver(devices);
        core = &driver;

        CpuLoad load(loaded);
        driver.Func(1, 0, 3);
        driver.Func(6, 0, 1);
        driver.Func(3, 0, 0);
        lines.Clear();
        driver.Func(10, 0, int(period));

        // The feeder, as the program's 50 ms pump: top up while the backlog is 200 or less.
        std::vector<int> queuedTicks;  // of every element queued, in order
        std::atomic<bool> stop{false};
        std::thread feeder([&] {
            size_t next = 0;
            while (!stop.load()) {
                while (driver.Func(4, 0, 0) <= 200) {
                    const Element& e = paris[next++ % paris.size()];
                    driver.Func(5, e.key, e.ticks);
                    queuedTicks.push_back(e.ticks);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(CaseSeconds()));
        stop = true;
        feeder.join();
        driver.Func(11, 0, 0);

        std::vector<int64_t> edges;
        for (const auto& e : lines.Edges())
            if (e.what == cwdriver::RecordingLines::What::Dtr)
                edges.push_back(e.ns);
        std::vector<double> edgeErrors;
        std::vector<double> signedErrors;
        std::vector<double> lengthErrors;
        int64_t ticks = 0;
        const double periodNs = double(period) * 1e6;
        for (size_t i = 0; i < edges.size() && i < queuedTicks.size(); ++i) {
            const double error = (double(edges[i] - edges[0]) - double(ticks) * periodNs) / 1e6;
            signedErrors.push_back(error);
            edgeErrors.push_back(std::fabs(error));
            if (i + 1 < edges.size())
                lengthErrors.push_back(
                    std::fabs(double(edges[i + 1] - edges[i]) - queuedTicks[i] * periodNs) / 1e6);
            ticks += queuedTicks[i];
        }
        state.counters["edges"] = double(edges.size());
        state.counters["p99_edge_ms"] = Percentile(edgeErrors, 0.99);
        state.counters["max_edge_ms"] = Max(edgeErrors);
        state.counters["p99_len_ms"] = Percentile(lengthErrors, 0.99);
        state.counters["max_len_ms"] = Max(lengthErrors);
        state.counters["max_len_at"] = MaxAt(lengthErrors);
        state.counters["late_ticks"] = double(clock.Reanchored());
        state.counters["drift_ms"] = Drift(signedErrors);
        state.counters["fifo"] = clock.RealTime() ? 1 : 0;
        driver.Func(2, 0, 0);
        clock.Shutdown();
    }
}

// The same clock thread with nothing to do but note when it woke.
void BM_BareTimer(benchmark::State& state)
{
    const uint32_t period = uint32_t(state.range(0));
    const bool loaded = state.range(1) != 0;
    for (auto _ : state) {
        std::vector<int64_t> wakes;
        wakes.reserve(size_t(CaseSeconds()) * 1000 / period + 16);
        cwdriver::PosixClock clock([&wakes](uint32_t) {
            if (wakes.size() < wakes.capacity())
                wakes.push_back(MonotonicNs());
        });
        CpuLoad load(loaded);
        const int64_t start = MonotonicNs();
        clock.Start(period);
        std::this_thread::sleep_for(std::chrono::seconds(CaseSeconds()));
        clock.Stop();
        clock.Shutdown();
        std::vector<double> errors;
        for (size_t i = 0; i < wakes.size(); ++i)
            errors.push_back(std::fabs(double(wakes[i] - start) - double(i + 1) * period * 1e6) / 1e6);
        std::vector<double> lateness;
        for (size_t i = 1; i < wakes.size(); ++i)
            lateness.push_back(std::fabs(double(wakes[i] - wakes[i - 1]) - period * 1e6) / 1e6);
        state.counters["ticks"] = double(wakes.size());
        state.counters["p99_edge_ms"] = Percentile(errors, 0.99);
        state.counters["max_edge_ms"] = Max(errors);
        state.counters["p99_len_ms"] = Percentile(lateness, 0.99);
        state.counters["max_len_ms"] = Max(lateness);
        state.counters["max_len_at"] = MaxAt(lateness);
        state.counters["late_ticks"] = double(clock.Reanchored());
        state.counters["fifo"] = clock.RealTime() ? 1 : 0;
    }
}

}  // namespace

// Arguments: WPM (or the bare timer's period in ms), and 1 under full CPU load.
BENCHMARK(BM_BareTimer)->Args({42, 0})->Args({42, 1})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ElementClock)
    ->Args({20, 0})->Args({28, 0})->Args({40, 0})
    ->Args({20, 1})->Args({28, 1})->Args({40, 1})
    ->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
