// The cluster terminal's line history: a million added lines (the ring overwriting itself) and the
// load of a full 30,000-line history file at window start.
#include "bench/support/BenchLog.h"
#include "cluster/MHistory.h"
#include "cluster/TelnetDecoder.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// The time field runs from 1000 to 2399 and then repeats: i = 1399 gives 2399Z and i = 1400 gives
// 1000Z again.
QString SpotLine(int i)
{
    return QStringLiteral("DX de W3LPL:     14025.0  K1ABC        CQ up 2                        %1Z")
        .arg(1000 + i % 1400, 4, 10, QLatin1Char('0'));
}

// Points the global options at a temporary folder, so it must be built before HistoryLoad and
// outlive the history calls; the folder is deleted with the object.
struct HistoryFolder {
    QTemporaryDir dir;
    HistoryFolder()
    {
        ProgramOptions::Current().sDataAreaName = dir.path();
        ProgramOptions::Current().sHistoryName = QStringLiteral("Tavo.his");
        TavoInfo::Current().lPktHistoryLines = 30000;
    }
};
}  // namespace

static void BM_HistoryAddMillion(benchmark::State& state)
{
    HistoryFolder folder;
    MHistory::HistoryLoad();
    // Built once, outside the timed loop, so that text formatting is not measured.
    const QString line = SpotLine(1);
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i)
            MHistory::HistoryAdd(line, 0);
    }
    MHistory::HistoryReset();
}
BENCHMARK(BM_HistoryAddMillion)->Unit(benchmark::kMillisecond);

static void BM_HistoryLoad30000(benchmark::State& state)
{
    HistoryFolder folder;
    QByteArray bytes;
    // As many lines as the lPktHistoryLines limit set by HistoryFolder.
    for (int i = 0; i < 30000; ++i)
        bytes += SpotLine(i).toLatin1() + "\r\n";
    QFile file(folder.dir.filePath(QStringLiteral("Tavo.his")));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes QFile's buffer, so the timed loads find the whole file on disk.
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(MHistory::HistoryLoad());
    MHistory::HistoryReset();
}
BENCHMARK(BM_HistoryLoad30000)->Unit(benchmark::kMillisecond);

static void BM_TelnetDecodeFlood(benchmark::State& state)
{
    QByteArray block;
    for (int i = 0; i < 10000; ++i)
        block += SpotLine(i).toLatin1() + "\r\n";
    for (auto _ : state) {
        // A new decoder and an empty reply buffer for each pass keep state from the previous block
        // out of the next.
        TelnetDecoder decoder;
        QByteArray replies;
        benchmark::DoNotOptimize(decoder.Feed(block, replies));
    }
}
BENCHMARK(BM_TelnetDecodeFlood)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
