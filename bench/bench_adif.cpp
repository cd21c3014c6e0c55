// ADIF reading and export:
//
//   the reader alone over 100,000 generated records (about 20 tags each, 30,000 distinct calls, some
//   multi-line addresses, CR LF)                        >= 500,000 records per second, flat memory
//   ADIF export of the 100,000-QSO log, without marking <= 5 s
//
// The files and the log are generated once into temporary folders. Run: build/bench/bench_adif

#include "bench/support/BenchLog.h"
#include "importexport/ADIFIn.h"
#include "importexport/ADIFOut.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 100000;
constexpr int kCalls = 30000;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QByteArray Item(const char* tag, const QByteArray& value)
{
    return '<' + QByteArray(tag) + ':' + QByteArray::number(value.size()) + '>' + value + ' ';
}

// The generated file: a header and kRecords records.
const QString& Workload()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    BenchLog::Generated();  // the reference data
    path = Folder().filePath(QStringLiteral("workload.adi"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    QRandomGenerator random(20);
    file.write("Generated workload\r\n<PROGRAMID:5>Bench <ADIF_VER:5>3.1.6 <EOH>\r\n\r\n");
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};
    const char* bands[][2] = {{"20M", "14.025"}, {"40M", "7.012"}, {"15M", "21.074"}, {"10M", "28.400"}};
    QByteArray chunk;
    for (int i = 0; i < kRecords; ++i) {
        const int call = int(random.bounded(kCalls));
        const auto& band = bands[random.bounded(4)];
        QByteArray r;
        r += Item("QSO_DATE", "2024" + QByteArray::number(101 + i % 1100).rightJustified(4, '0'));
        r += Item("TIME_ON", QByteArray::number(1000 + i % 1300).rightJustified(4, '0'));
        r += Item("TIME_OFF", QByteArray::number(1001 + i % 1300).rightJustified(4, '0'));
        r += Item("CALL", "K" + QByteArray::number(call) + "X");
        r += Item("FREQ", band[1]);
        r += Item("BAND", band[0]) + "\r\n";
        r += Item("MODE", modes[i % 5]);
        r += Item("RST_SENT", "599");
        r += Item("RST_RCVD", "579");
        r += Item("TX_PWR", "100");
        r += Item("CQZ", "05");
        r += Item("DXCC", "291") + "\r\n";
        r += Item("STATE", "MA");
        r += Item("NAME", "Operator " + QByteArray::number(call % 500));
        r += Item("QTH", "Springfield");
        r += Item("GRIDSQUARE", "FN42ab");
        r += Item("QSL_VIA", "BURO");
        r += Item("LOTW_QSL_RCVD", "Y") + "\r\n";
        r += Item("STATION_CALLSIGN", "W1AW");
        r += Item("MY_GRIDSQUARE", "FN31pr");
        r += Item("COMMENT", "generated contact number " + QByteArray::number(i));
        if (i % 10 == 0)
            r += "\r\n<ADDRESS:34:M>Jo Smith\r\n1 Main St\r\nSpringfield MA ";
        r += "\r\n<EOR>\r\n\r\n";
        chunk += r;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

long RssKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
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
                rssAtTenth = RssKilobytes();
        }
        // Growth of the resident set from a tenth of the file to its end, the mapped file's own
        // pages left out: a reader that keeps something per record grows here.
        grown = RssKilobytes() - rssAtTenth - long(QFileInfo(path).size() * 9 / 10 / 1024);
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
