// ADIF reading and export:
//
//   the reader alone over 100,000 generated records (about 20 tags each, 30,000 distinct calls, some
//   multi-line addresses, CR LF)                        >= 500,000 records per second, flat memory
//   ADIF export of the 100,000-QSO log, without marking <= 5 s
//
// The files and the log are generated once into temporary folders. Run: build/bench/bench_adif

#include "bench/support/BenchADIF.h"
#include "bench/support/BenchLog.h"
#include "importexport/ADIFIn.h"
#include "importexport/ADIFOut.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = BenchADIF::kRecords;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

const QString& Workload()
{
    return BenchADIF::Workload();
}

void BM_ReadWorkload(benchmark::State& state)
{
    QString path = Workload();
    long grown = 0;
    int64_t records = 0;
    for (auto _ : state) {
        ADIFIn in;
        if (!in.ADIFOpenFile(path, QString())) {
            state.SkipWithError("workload missing");
            return;
        }
        int count = 0;
        long rssAtTenth = 0;
        LogEntry e;  // one entry, emptied before each record, as the import driver hands it
        for (;;) {
            e.Reset();
            bool eof = false;
            in.ADIFImportNext(e, eof);
            if (eof)
                break;
            if (++count == kRecords / 10)
                rssAtTenth = BenchADIF::RssKilobytes();
        }
        // Growth of the resident set from a tenth of the file to its end, the mapped file's own
        // pages left out: a reader that keeps something per record grows here.
        grown = BenchADIF::RssKilobytes() - rssAtTenth - long(QFileInfo(path).size() * 9 / 10 / 1024);
        records += count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["rss_growth_kB"] = double(grown);
}
BENCHMARK(BM_ReadWorkload)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExportLog(benchmark::State& state)
{
    const BenchLog::Log& log = BenchLog::Generated();
    if (!log.ready || !TavoDB::LogOpen(log.path, true, false)) {
        state.SkipWithError("no log");
        return;
    }
    int64_t written = 0;
    for (auto _ : state) {
        LogRecords records;
        records.SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectSnapshot);
        ADIFOut out;
        QString path = Folder().filePath(QStringLiteral("export.adi"));
        out.ADIFOpenFile(path, QString());
        LogEntry e;
        for (bool ok = records.MoveFirst(); ok && !records.IsEOF(); ok = records.MoveNext()) {
            if (!records.EntryLoadCurrent(e) || !out.ADIFExportNext(e))
                break;
            ++written;
        }
        out.ADIFCloseFile();
    }
    TavoDB::LogClose();
    state.counters["records"] = double(written) / double(state.iterations());
}
BENCHMARK(BM_ExportLog)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
