// Core helpers on the paths that run per record.
#include "core/MVal.h"

#include <benchmark/benchmark.h>

static void BM_LeadingNumberValue(benchmark::State& state)
{
    const QString text = QStringLiteral("14025.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(MVal::LeadingNumberValue(text));
}
BENCHMARK(BM_LeadingNumberValue);

BENCHMARK_MAIN();
