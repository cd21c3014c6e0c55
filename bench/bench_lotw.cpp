// LoTW validation and application against the generated 100,000-QSO log:
//
//   validation of a 50,000-record report (exact, loose, missing and conflicting records)   <= 20 s
//   10,000 -> 50,000 records                                              <= 6 times as long
//   apply of a 50,000-record report without conflicts                                     <= 40 s
//   peak resident memory                                                                  <= 200 MB
//
// The reports are generated from the log's own QSOs. Run: build/bench/bench_lotw

#include "bench/support/BenchADIF.h"
#include "bench/support/BenchLog.h"
#include "core/Tavo.h"
#include "logdb/TavoDB.h"
#include "lotw/MLoTW.h"
#include "platform/Dao.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"
#include "reports/MReports.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QByteArray Item(const char* tag, const QByteArray& value)
{
    return '<' + QByteArray(tag) + ':' + QByteArray::number(value.size()) + '>' + value + '\n';
}

bool LogOpen()
{
    const BenchLog::Log& log = BenchLog::Generated();
    if (!log.ready)
        return false;
    Tavo::Get().sCurrentLogPath = log.path;
    return TavoDB::Get().oLogDatabase || TavoDB::LogOpen(log.path, true, false);
}

// A LoTW report of `records` records made from every other QSO of the log: of each ten, six match
// exactly (a minute apart), one only loosely (portable call, five minutes apart), one is not in the
// log and two name another entity (a prefix conflict), unless conflicts are left out.
QString Report(int records, bool conflicts)
{
    const QString path = Folder().filePath(QStringLiteral("lotw-%1-%2.adi").arg(records).arg(conflicts));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:5>" +
               QByteArray::number(records).rightJustified(5, '0') + "\n<eoh>\n");
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(
        QStringLiteral("SELECT [Date],[Time],[Call],[Frequency],[Mode] FROM Tavo WHERE TavoIndex % 2 = 0 "
                       "ORDER BY TavoIndex LIMIT ?"),
        Dao::RecordsetType::Snapshot, 0, {records});
    QByteArray chunk;
    for (int i = 0; !rs->IsEOF(); rs->MoveNext(), ++i) {
        const int date = rs->Value(0).toInt();
        const int time = rs->Value(1).toInt();
        QByteArray call = rs->Value(2).toString().toLatin1();
        const int khz = rs->Value(3).toInt();
        const QByteArray mode = rs->Value(4).toString().toLatin1();
        const int kind = i % 10;
        int shift = 1;
        QByteArray extra;
        if (kind == 6) {
            call += "/P";
            shift = 5;
        } else if (kind == 7) {
            call = "ZZ" + QByteArray::number(i) + "Q";
        } else if (kind >= 8 && conflicts) {
            extra = Item("DXCC", "1");
        }
        const QDateTime at = QDateTime(QDate(date / 10000, date / 100 % 100, date % 100),
                                       QTime(time / 100, time % 100), Qt::UTC)
                                 .addSecs(60 * shift);
        QByteArray r = Item("APP_LoTW_OWNCALL", "XX9XX") + Item("STATION_CALLSIGN", "XX9XX") + Item("CALL", call) +
                       Item("FREQ", QByteArray::number(khz / 1000.0, 'f', 3)) + Item("MODE", mode) +
                       Item("QSO_DATE", at.toString(QStringLiteral("yyyyMMdd")).toLatin1()) +
                       Item("TIME_ON", at.toString(QStringLiteral("hhmmss")).toLatin1()) + Item("QSL_RCVD", "Y") +
                       Item("QSLRDATE", "20240301") + extra + "<eor>\n\n";
        chunk += r;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

void Run(benchmark::State& state, int records, bool apply)
{
    if (!LogOpen()) {
        state.SkipWithError("no log");
        return;
    }
    QString path = Report(records, !apply);
    auto* ui = dynamic_cast<Ui::ScriptedBackend*>(&Ui::Current());
    for (auto _ : state) {
        if (ui) {
            if (apply)
                ui->PushYes();  // the apply warning
            ui->PushOK();       // the report options
        }
        if (!MLoTW::LoTWDataValidate(path, apply))
            state.SkipWithError("the run failed");
        state.PauseTiming();
        MReports::ReportsCloseAll();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
    state.counters["peak_MB"] = double(BenchADIF::PeakRssKilobytes()) / 1024.0;
}

void BM_Validate10k(benchmark::State& state)
{
    Run(state, 10000, false);
}
BENCHMARK(BM_Validate10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Validate50k(benchmark::State& state)
{
    Run(state, 50000, false);
}
BENCHMARK(BM_Validate50k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Apply50kNoConflicts(benchmark::State& state)
{
    Run(state, 50000, true);
}
BENCHMARK(BM_Apply50kNoConflicts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
