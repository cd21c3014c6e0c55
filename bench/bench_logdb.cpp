// Opening a current log of 100,000 QSOs, as the main window does at start-up: the table checks, the
// named values, the stored queries and the corrections' gates, with the shipped prefix file loaded.
//
// Target: LogOpen of a current 100,000-QSO log in 0.5 s or less. The log is generated once into a
// temporary folder (created, opened once so that it is complete and corrected, filled, closed).
// Run: build/bench/bench_logdb

#include "bench/support/BenchLog.h"
#include "logdb/TavoDB.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LogOpenCurrent(benchmark::State& state)
{
    const BenchLog::Log& log = BenchLog::Generated();
    if (!log.ready) {
        state.SkipWithError("the log could not be generated");
        return;
    }
    for (auto _ : state) {
        const bool open = TavoDB::LogOpen(log.path, true, false);
        state.PauseTiming();
        if (!open)
            state.SkipWithError("LogOpen failed");
        TavoDB::LogClose();
        state.ResumeTiming();
    }
    state.counters["qsos"] = BenchLog::kQsos;
}
BENCHMARK(BM_LogOpenCurrent)->Unit(benchmark::kMillisecond);

// The whole round of the main window's open and close, shared as when the log option says so.
void BM_LogOpenCloseShared(benchmark::State& state)
{
    const BenchLog::Log& log = BenchLog::Generated();
    if (!log.ready) {
        state.SkipWithError("the log could not be generated");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TavoDB::LogOpen(log.path, false, false));
        TavoDB::LogClose();
    }
}
BENCHMARK(BM_LogOpenCloseShared)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
