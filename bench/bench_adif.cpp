// ADIF reading and export:
//
//   the reader alone over 100,000 generated records (about 20 tags each, 30,000 distinct calls, some
//   multi-line addresses, CR LF)                        >= 500,000 records per second
//   the reader's rate beside a bare tag scanner over the same file in the same run
//   (ratio_to_reference)                                >= 0.33
//   (bench/compare_adif.sh runs two builds' bench_adif side by side, and counts the same ratio in
//   instructions under callgrind)
//   the reader's peak memory over that file and over many copies of it (about 0.5 GB, or
//   BREVON_BENCH_ADIF_COPIES copies of about 70 MB)     the same few MB whatever the size
//   ADIF export of the 100,000-QSO log, without marking <= 5 s
//   the reader over a file of about 250 kB whose every COMMENT length reaches far into the rest of the
//   file, beside the same file with true lengths (ratio_to_true_lengths)   >= 0.5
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
#include <chrono>
#include <cstring>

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

[[gnu::noinline]] ReadFigures ReadAllRecords(QString path)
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

// The least any reader of the format must do, as the yardstick of the reader's rate: map the file, find
// each "<" and its ">", read the declared length, step over the value, count the <EOR>s. No value is
// looked at, decoded or stored. Never inlined, so that callgrind counts its instructions apart
// (bench/compare_adif.sh).
[[gnu::noinline]] int64_t ReferenceScan(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return 0;
    const char* p = reinterpret_cast<const char*>(file.map(0, file.size()));
    if (!p)
        return 0;
    const char* const end = p + file.size();
    int64_t records = 0;
    while (p < end) {
        const char* open = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!open)
            break;
        const char* close = static_cast<const char*>(std::memchr(open + 1, '>', size_t(end - open - 1)));
        if (!close)
            break;
        const char* colon = static_cast<const char*>(std::memchr(open + 1, ':', size_t(close - open - 1)));
        if (!colon) {
            if (close - open == 4 && (open[1] | 0x20) == 'e' && (open[2] | 0x20) == 'o' && (open[3] | 0x20) == 'r')
                ++records;
            p = close + 1;
            continue;
        }
        size_t length = 0;
        for (const char* d = colon + 1; d < close && *d >= '0' && *d <= '9'; ++d)
            length = length * 10 + size_t(*d - '0');
        p = close + 1 + qMin(length, size_t(end - close - 1));
    }
    return records;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The reader over the workload, and the bare tag scanner over it after each pass (outside the timed
// part), so that both rates come from the same run. The ratio compares the fastest pass of each: the
// other work of a busy machine slows single passes of either, not the fastest.
void BM_ReadWorkload(benchmark::State& state)
{
    QString path = Workload();
    ReadFigures figures;
    int64_t records = 0;
    double readerBest = 0;
    double referenceBest = 0;
    int64_t referenceRecords = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        figures = ReadAllRecords(path);
        const double reader = Seconds(start);
        if (figures.records == 0) {
            state.SkipWithError("workload missing");
            return;
        }
        records += figures.records;
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        referenceRecords = ReferenceScan(path);
        const double reference = Seconds(start);
        state.ResumeTiming();
        readerBest = readerBest == 0 ? reader : qMin(readerBest, reader);
        referenceBest = referenceBest == 0 ? reference : qMin(referenceBest, reference);
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    const double referenceRate = double(referenceRecords) / referenceBest;
    state.counters["reference_records_per_s"] = referenceRate;
    state.counters["ratio_to_reference"] = double(figures.records) / readerBest / referenceRate;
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

// A file of 2,000 records, each with a comment of 40 characters whose declared length is true, or
// reaches halfway into the rest of the file. Lengths are written with six digits, so both files have the
// same size.
QString LengthsFile(bool farLengths)
{
    constexpr int kCount = 2000;
    const QByteArray comment = "worked on a long evening, many thanks 73";
    QByteArray records;
    for (int n = 0; n < kCount; ++n) {
        const QByteArray call = "K" + QByteArray::number(n) + "X";
        records += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                   " <QSO_DATE:8>20240115 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <COMMENT:000000>" + comment +
                   " <EOR>\r\n";
    }
    qsizetype at = 0;
    while ((at = records.indexOf("<COMMENT:000000>", at)) >= 0) {
        const qsizetype valueStart = at + 16;
        const qsizetype length = farLengths ? (records.size() - valueStart) / 2 + 1 : comment.size();
        records.replace(at + 9, 6, QByteArray::number(length).rightJustified(6, '0'));
        at = valueStart;
    }
    const QString path = Folder().filePath(farLengths ? QStringLiteral("far.adi") : QStringLiteral("true.adi"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(records) != records.size())
        return QString();
    return path;
}

// Lengths that reach far past their values cost the reader no more than true ones: it never walks a
// declared length beyond the place where the value must end.
void BM_ReadLengthsPastTheirValues(benchmark::State& state)
{
    const QString truePath = LengthsFile(false);
    const QString farPath = LengthsFile(true);
    if (truePath.isEmpty() || farPath.isEmpty()) {
        state.SkipWithError("no room for the files");
        return;
    }
    double trueBest = 0;
    double farBest = 0;
    ReadFigures far;
    ReadFigures right;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        far = ReadAllRecords(farPath);
        const double farSeconds = Seconds(start);
        start = std::chrono::steady_clock::now();
        right = ReadAllRecords(truePath);
        const double trueSeconds = Seconds(start);
        trueBest = trueBest == 0 ? trueSeconds : qMin(trueBest, trueSeconds);
        farBest = farBest == 0 ? farSeconds : qMin(farBest, farSeconds);
    }
    state.counters["true_lengths_ms"] = trueBest * 1000;
    state.counters["lengths_past_ms"] = farBest * 1000;
    state.counters["ratio_to_true_lengths"] = trueBest / farBest;
    // Both files hold the same records: lengths past their values lose none.
    state.counters["records_true_lengths"] = double(right.records);
    state.counters["records_lengths_past"] = double(far.records);
}
BENCHMARK(BM_ReadLengthsPastTheirValues)->Unit(benchmark::kMillisecond)->Iterations(5);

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
