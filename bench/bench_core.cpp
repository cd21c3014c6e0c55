// Core helpers on the paths that run per record: the number readers that every imported and typed
// frequency, power and zone goes through. Run two builds' bench_core one after the other to compare.
#include "core/MVal.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// Frequencies as files and operators write them, one text after another.
const QStringList& Frequencies()
{
    static const QStringList texts = {QStringLiteral("14.025"), QStringLiteral("7.0235"), QStringLiteral("10368.100"),
                                      QStringLiteral("0.1375"), QStringLiteral("28.4"),   QStringLiteral("14,074")};
    return texts;
}

}  // namespace

static void BM_LeadingNumberValue(benchmark::State& state)
{
    const QString text = QStringLiteral("14025.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(MVal::LeadingNumberValue(text));
}
BENCHMARK(BM_LeadingNumberValue);

// The stored kHz of a frequency text: the import's duplicate search and every save.
static void BM_MHzTextToKHz(benchmark::State& state)
{
    const QStringList& texts = Frequencies();
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(MVal::MHzTextToKHz(texts[i++ % texts.size()]));
}
BENCHMARK(BM_MHzTextToKHz);

// The typed-number test and value of the field checks (power, zone, frequency).
static void BM_DoubleParse(benchmark::State& state)
{
    const QStringList& texts = Frequencies();
    qsizetype i = 0;
    double value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(MVal::DoubleParse(texts[i++ % texts.size()], value, 0, 30000));
}
BENCHMARK(BM_DoubleParse);

BENCHMARK_MAIN();
