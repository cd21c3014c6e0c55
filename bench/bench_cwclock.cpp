// The CW element clock against a plain real-time loop, in the same run and the same minutes.
//
// The library: "PARIS " is sent over and over through the keying core with its real clock thread, while a
// feeder thread tops the ring up every 50 ms as the programs' pump does (queue while the backlog is 200 or
// less). The lines are either the recording lines alone or the real serial driver on a pseudo-terminal
// (its ioctls run for real; the time of each change is noted as the call returns). Every element start is
// a DTR change on the recording.
//
// The reference, running beside it: a thread of its own at the same SCHED_FIFO priority that sleeps with
// clock_nanosleep to absolute deadlines one period apart and notes when it woke; none of our code is in
// its loop. It runs on the same CPU as the clock's thread, its deadlines on the same grid (below), and
// its wakes on the ticks where the library's elements started stand for the same elements.
//
// For both: the element-length error (how far each element's length is from its ticks times the period,
// p50/p99/max), the worst edge lateness (each edge against the tick grid, the grid placed at the
// earliest edge; a clock that restarts its schedule shows here as drift), and for the library the ticks
// it re-anchored and the page faults its clock thread took. Targets: library p99 within 0.5 ms of the
// reference's, no edge later than the reference's worst plus 1 ms, no re-anchor, no dry ring. "ok" is 1
// when a case meets them all.
//
// Each case runs idle and with every core but one busy: stress-ng --cpu at normal priority (the feeder's
// own), started and stopped by the case; busy threads of our own when stress-ng is missing.
//
// Run: build/bench/bench_cwclock [--no_realtime] [benchmark flags]
//   BREVON_BENCH_CW_SECONDS sets each case's length (20 by default; 300 for the five-minute run);
//   BREVON_BENCH_CW_CPU names the CPU both clocks share (0; -1 for none).
//   --no_realtime gives up CAP_SYS_NICE and the rtprio limit first, as an unprivileged user runs: the
//   clock then says on stderr that real-time scheduling was refused, and both clocks run at normal
//   priority.

#include "cwdriver/CWDriver.h"
#include "cwdriver/LinuxLines.h"
#include "cwdriver/PosixClock.h"
#include "cwdriver/RecordingLines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using cwdriver::MonotonicNs;

// Both clocks run on one CPU (BREVON_BENCH_CW_CPU, 0 by default; -1 lets each go where the system puts
// it), so that both meet the same interruptions: a kernel busy on that CPU, a virtual CPU the host is not
// running. Apart, each meets its own, and which of the two met the worst is chance.
int SharedCpu()
{
    const char* cpu = std::getenv("BREVON_BENCH_CW_CPU");
    return cpu && *cpu ? std::atoi(cpu) : 0;
}

void MoveToSharedCpu()
{
    if (SharedCpu() < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(SharedCpu(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

// The first ticks of the library's clock, noted on its thread. The reference keeps to the same grid, so
// that an interruption makes both late by the same amount rather than by amounts that differ with where
// each one's deadlines fell.
class FirstTicks {
public:
    static constexpr int kCount = 32;

    void Note(int64_t ns)
    {
        const int n = count_.load(std::memory_order_relaxed);
        if (n >= kCount)
            return;
        ns_[n] = ns;
        count_.store(n + 1, std::memory_order_release);
    }
    bool Ready() const { return count_.load(std::memory_order_acquire) >= kCount; }
    // When the grid started: a late tick only moves its own time later, so the earliest counts.
    int64_t Origin(int64_t periodNs) const
    {
        int64_t origin = INT64_MAX;
        for (int k = 0; k < kCount; ++k)
            origin = std::min(origin, ns_[k] - (k + 1) * periodNs);
        return origin;
    }

private:
    int64_t ns_[kCount] = {};
    std::atomic<int> count_{0};
};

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

// Every core but one busy for as long as the object lives.
class CpuLoad {
public:
    explicit CpuLoad(bool on)
    {
        if (!on)
            return;
        const unsigned workers = std::max(1u, std::thread::hardware_concurrency() - 1);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // no load left behind by a benchmark that was killed
            const std::string count = std::to_string(workers);
            execlp("stress-ng", "stress-ng", "--cpu", count.c_str(), "--quiet", (char*)nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;  // no stress-ng: spin threads of our own
            for (unsigned i = 0; i < workers; ++i)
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

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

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

// The figures of one clock: edges are the times elements started, ticks[i] the length of element i. Only
// the elements inside [from, to] count: the time both clocks ran.
struct Figures {
    double lenP50 = 0;
    double lenP99 = 0;
    double lenMax = 0;
    double lateMax = 0;
    double lateAt = 0;  // seconds after `from` of the latest edge
};

Figures Measure(const std::vector<int64_t>& edges, const std::vector<int>& ticks, double periodNs, int64_t from,
                int64_t to)
{
    Figures f;
    const size_t n = std::min(edges.size(), ticks.size());
    std::vector<double> lengthErrors;
    std::vector<std::pair<double, int64_t>> offsets;  // edge minus its place on the grid, and the edge
    int64_t before = 0;
    for (size_t i = 0; i < n; before += ticks[i], ++i) {
        if (edges[i] < from || edges[i] > to)
            continue;
        offsets.emplace_back(double(edges[i]) - double(before) * periodNs, edges[i]);
        if (i + 1 < n && edges[i + 1] <= to)
            lengthErrors.push_back(std::fabs(double(edges[i + 1] - edges[i]) - ticks[i] * periodNs) / 1e6);
    }
    if (offsets.empty())
        return f;
    const double grid = std::min_element(offsets.begin(), offsets.end())->first;
    for (const auto& [offset, edge] : offsets) {
        if ((offset - grid) / 1e6 > f.lateMax) {
            f.lateMax = (offset - grid) / 1e6;
            f.lateAt = double(edge - from) / 1e9;
        }
    }
    f.lenP50 = Percentile(lengthErrors, 0.50);
    f.lenP99 = Percentile(lengthErrors, 0.99);
    f.lenMax = Max(lengthErrors);
    return f;
}

// The plain loop: clock_nanosleep to absolute deadlines on a SCHED_FIFO thread, noting each wake. Its
// deadlines are the library's ticks from the first ticks on.
class ReferenceLoop {
public:
    ReferenceLoop(uint32_t periodMs, size_t capacity, const FirstTicks& grid)
        : periodNs_(int64_t(periodMs) * 1000000), grid_(grid)
    {
        wakes_.resize(capacity);  // touched now, not on the loop's thread
        thread_ = std::thread([this] { Run(); });
    }
    ~ReferenceLoop() { Stop(); }

    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<int64_t> Wakes() const { return {wakes_.begin(), wakes_.begin() + long(count_)}; }
    bool RealTime() const { return realTime_; }

private:
    void Run()
    {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
        realTime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        MoveToSharedCpu();
        while (!grid_.Ready()) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        int64_t deadline = grid_.Origin(periodNs_) + (FirstTicks::kCount + 1) * periodNs_;
        while (!stop_.load(std::memory_order_relaxed) && count_ < wakes_.size()) {
            const timespec next{time_t(deadline / 1000000000), long(deadline % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
            }
            wakes_[count_++] = MonotonicNs();
            deadline += periodNs_;
        }
    }

    int64_t periodNs_;
    const FirstTicks& grid_;
    std::vector<int64_t> wakes_;
    size_t count_ = 0;
    std::atomic<bool> stop_{false};
    bool realTime_ = false;
    std::thread thread_;
};

// The reference's wakes on the ticks where the library's elements started, so that both clocks are
// measured on the same elements. Tick t of the clock is due t periods after its origin; the reference
// first woke for tick FirstTicks::kCount + 1. A tick it did not see is left at INT64_MAX.
std::vector<int64_t> ReferenceStarts(const std::vector<int64_t>& wakes, const std::vector<int64_t>& edges,
                                     const std::vector<int>& ticks, int64_t origin, double periodNs)
{
    std::vector<int64_t> starts;
    if (edges.empty())
        return starts;
    int64_t tick = std::llround(double(edges[0] - origin) / periodNs);
    for (size_t i = 0; i < edges.size() && i < ticks.size(); tick += ticks[i], ++i) {
        const int64_t index = tick - (FirstTicks::kCount + 1);
        starts.push_back(index >= 0 && index < int64_t(wakes.size()) ? wakes[size_t(index)] : INT64_MAX);
    }
    return starts;
}

// The real serial driver with the time of each line change noted as its call returns.
class NotedLines : public cwdriver::Lines {
public:
    NotedLines(cwdriver::Lines& real, cwdriver::RecordingLines& noted) : real_(real), noted_(noted) {}
    int OpenSerial(int number) override { return real_.OpenSerial(number); }
    int OpenParallel(int number) override { return real_.OpenParallel(number); }
    void Close() override { real_.Close(); }
    void SetDtr(bool on) override
    {
        real_.SetDtr(on);
        noted_.SetDtr(on);
    }
    void SetRts(bool on) override
    {
        real_.SetRts(on);
        noted_.SetRts(on);
    }
    void WriteControl(uint16_t address, uint8_t value) override { real_.WriteControl(address, value); }

private:
    cwdriver::Lines& real_;
    cwdriver::RecordingLines& noted_;
};

// COM3 mapped to the far end of a pseudo-terminal for as long as the object lives.
class PtyPort {
public:
    PtyPort()
    {
        char slave[128] = {};
        int slaveFd = -1;
        if (openpty(&master_, &slaveFd, slave, nullptr, nullptr) != 0)
            return;
        close(slaveFd);
        char folder[] = "/tmp/brevon-cwbench-XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        std::ofstream(folder_ + "/Ports.ini") << "[Ports]\nCOM3=" << slave << "\n";
        setenv("BREVON_CW_DATA", folder_.c_str(), 1);
    }
    ~PtyPort()
    {
        unsetenv("BREVON_CW_DATA");
        if (!folder_.empty()) {
            std::remove((folder_ + "/Ports.ini").c_str());
            rmdir(folder_.c_str());
        }
        if (master_ >= 0)
            close(master_);
    }

private:
    int master_ = -1;
    std::string folder_;
};

void BM_ElementClock(benchmark::State& state)
{
    const bool serial = state.range(0) != 0;
    const int wpm = int(state.range(1));
    const bool loaded = state.range(2) != 0;
    const uint32_t period = uint32_t(1200 / wpm);
    const double periodNs = double(period) * 1e6;
    const std::vector<Element> paris = Paris();
    const size_t capacity = size_t(CaseSeconds()) * 1000 / period + 4096;

    for (auto _ : state) {
        // Started first: its fork would otherwise leave every page touched so far copy-on-write, and the
        // clock's thread would fault on each one it writes again.
        CpuLoad load(loaded);
        PtyPort pty;
        cwdriver::LinuxLines linuxLines;
        cwdriver::RecordingLines noted(capacity);
        NotedLines through(linuxLines, noted);
        cwdriver::CWDriver* core = nullptr;
        // Page faults taken on the clock's thread during the run, its first tick being the baseline.
        long faultsAtStart = -1;
        std::atomic<long> faults{0};
        FirstTicks firstTicks;
        cwdriver::PosixClock clock([&](uint32_t id, int64_t dueNs) {
            firstTicks.Note(MonotonicNs());
            rusage usage{};
            getrusage(RUSAGE_THREAD, &usage);
            if (faultsAtStart < 0) {
                MoveToSharedCpu();
                faultsAtStart = usage.ru_minflt + usage.ru_majflt;
            }
            faults.store(usage.ru_minflt + usage.ru_majflt - faultsAtStart, std::memory_order_relaxed);
            core->Tick(id, dueNs);
        });
        cwdriver::Devices devices;
        devices.lines = serial ? static_cast<cwdriver::Lines*>(&through) : &noted;
        devices.clock = &clock;
        cwdriver::CWDriver driver(devices);
        core = &driver;

        if (driver.Func(1, 0, 3) != 0) {
            state.SkipWithError("COM3 did not open");
            break;
        }
        driver.Func(6, 0, 1);
        driver.Func(3, 0, 0);
        noted.Clear();
        ReferenceLoop reference(period, capacity, firstTicks);
        driver.Func(10, 0, int(period));

        // The feeder, as the program's 50 ms pump: top up while the backlog is 200 or less. A backlog of 0
        // after the first fill is a ring that ran dry, which would spoil the comparison.
        std::vector<int> queuedTicks;
        queuedTicks.reserve(capacity);
        std::atomic<bool> stop{false};
        int underruns = 0;
        std::thread feeder([&] {
            size_t next = 0;
            while (!stop.load()) {
                int backlog = driver.Func(4, 0, 0);
                if (backlog == 0 && next > 0)
                    ++underruns;
                for (; backlog <= 200; ++backlog) {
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
        reference.Stop();
        const double loadAverage = LoadAverage();

        std::vector<int64_t> edges;
        for (const auto& e : noted.Edges())
            if (e.what == cwdriver::RecordingLines::What::Dtr)
                edges.push_back(e.ns);
        // The last elements queued may not have started when the clock stopped.
        queuedTicks.resize(std::min(queuedTicks.size(), edges.size()));
        const std::vector<int64_t> referenceStarts =
            ReferenceStarts(reference.Wakes(), edges, queuedTicks, firstTicks.Origin(int64_t(periodNs)), periodNs);
        std::vector<int64_t> seen;
        std::copy_if(referenceStarts.begin(), referenceStarts.end(), std::back_inserter(seen),
                     [](int64_t t) { return t != INT64_MAX; });
        if (edges.empty() || seen.empty()) {
            state.SkipWithError("a clock did not run");
            break;
        }
        const int64_t from = std::max(edges.front(), seen.front());
        const int64_t to = std::min(edges.back(), seen.back());
        const Figures lib = Measure(edges, queuedTicks, periodNs, from, to);
        const Figures ref = Measure(referenceStarts, queuedTicks, periodNs, from, to);

        state.counters["edges"] = double(edges.size());
        state.counters["len_p50"] = lib.lenP50;
        state.counters["len_p99"] = lib.lenP99;
        state.counters["len_max"] = lib.lenMax;
        state.counters["late_max"] = lib.lateMax;
        state.counters["late_at"] = lib.lateAt;
        state.counters["reanchor"] = double(clock.Reanchored());
        state.counters["ref_p50"] = ref.lenP50;
        state.counters["ref_p99"] = ref.lenP99;
        state.counters["ref_max"] = ref.lenMax;
        state.counters["ref_late"] = ref.lateMax;
        state.counters["ref_late_at"] = ref.lateAt;
        state.counters["dry"] = underruns;
        state.counters["faults"] = double(faults.load());
        state.counters["fifo"] = (clock.RealTime() ? 1 : 0) + (reference.RealTime() ? 2 : 0);
        state.counters["loadavg"] = loadAverage;
        state.counters["ok"] = lib.lenP99 <= ref.lenP99 + 0.5 && lib.lateMax <= ref.lateMax + 1.0 &&
                               clock.Reanchored() == 0 && underruns == 0;
        driver.Func(2, 0, 0);
        clock.Shutdown();
    }
}

// Gives up what lets a process ask for real-time scheduling: CAP_SYS_NICE (capabilities belong to the
// thread; the threads made after this inherit the loss) and the rtprio limit.
bool RefuseRealTime()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const uint32_t bit = 1u << (CAP_SYS_NICE % 32);
    for (auto* set : {&data[CAP_SYS_NICE / 32].effective, &data[CAP_SYS_NICE / 32].permitted,
                      &data[CAP_SYS_NICE / 32].inheritable})
        *set &= ~bit;
    if (syscall(SYS_capset, &header, data) != 0)
        return false;
    const rlimit none{0, 0};
    return setrlimit(RLIMIT_RTPRIO, &none) == 0;
}

}  // namespace

// Arguments: lines (0 recording, 1 serial driver on a pty), WPM, and 1 with every core but one busy.
BENCHMARK(BM_ElementClock)
    ->ArgsProduct({{0, 1}, {20, 40, 60}, {0, 1}})
    ->ArgNames({"serial", "wpm", "loaded"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no_realtime") == 0) {
            if (!RefuseRealTime())
                std::fprintf(stderr, "could not give up real-time scheduling: %s\n", std::strerror(errno));
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
