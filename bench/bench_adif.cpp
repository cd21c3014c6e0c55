// ADIF reading and export:
//
//   the reader alone over 100,000 generated records (about 20 tags each, 30,000 distinct calls, some
//   multi-line addresses, CR LF)                        >= 500,000 records per second
//   the reader's peak memory over that file and over many copies of it (about 0.5 GB, or
//   BREVON_BENCH_ADIF_COPIES copies of about 70 MB)     the same few MB whatever the size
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

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

const QString& Workload()
{
    return BenchADIF::Workload();
}

// Reads every record of a file as the import does. The peak of the resident set over the read, from
// its start, is what the reader holds: it must not follow the size of the file.
struct ReadFigures {
    int64_t records = 0;
    long peakGrowthKB = 0;
};

ReadFigures ReadAllRecords(QString path)
{
    ReadFigures figures;
    ADIFIn in;
    BenchADIF::PeakRssReset();
    const long start = BenchADIF::RssKilobytes();
    if (!in.ADIFOpenFile(path, QString()))
        return figures;
    LogEntry e;  // one entry, emptied before each record, as the import driver hands it
    for (;;) {
        e.Reset();
        bool eof = false;
        in.ADIFImportNext(e, eof);
        if (eof)
            break;
        ++figures.records;
    }
    figures.peakGrowthKB = BenchADIF::PeakRssKilobytes() - start;
    return figures;
}

void BM_ReadWorkload(benchmark::State& state)
{
    QString path = Workload();
    ReadFigures figures;
    int64_t records = 0;
    for (auto _ : state) {
        figures = ReadAllRecords(path);
        if (figures.records == 0) {
            state.SkipWithError("workload missing");
            return;
        }
        records += figures.records;
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["file_kB"] = double(QFileInfo(path).size() / 1024);
    state.counters["peak_rss_growth_kB"] = double(figures.peakGrowthKB);
}
BENCHMARK(BM_ReadWorkload)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same over a file of many copies of the workload (BREVON_BENCH_ADIF_COPIES, 8 unless set, about
// 70 MB each): the peak growth stays that of the small file.
void BM_ReadLargeFile(benchmark::State& state)
{
    const int copies = qEnvironmentVariableIsSet("BREVON_BENCH_ADIF_COPIES")
                           ? qEnvironmentVariableIntValue("BREVON_BENCH_ADIF_COPIES")
                           : 8;
    const QString path = BenchADIF::LargeWorkload(copies);
    if (path.isEmpty()) {
        state.SkipWithError("no room for the large file");
        return;
    }
    ReadFigures figures;
    for (auto _ : state)
        figures = ReadAllRecords(path);
    state.counters["records"] = double(figures.records);
    state.counters["file_kB"] = double(QFileInfo(path).size() / 1024);
    state.counters["peak_rss_growth_kB"] = double(figures.peakGrowthKB);
    QFile::remove(path);
}
BENCHMARK(BM_ReadLargeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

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
