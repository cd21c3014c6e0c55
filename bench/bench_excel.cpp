// The workbook export of the Display/Excel command over a 100,000-QSO log, with the 15 columns the
// dialog chooses by default, saved to a file:
//
//   100,000 rows x 15 columns written and saved                  <= 3 s
//   memory the export adds at its peak (counter "peakMB")        <= 100 MB
//
// The peak is the process's resident high-water mark, reset before each run, less what was resident
// when the run began. The log is generated once into a temporary folder. Run: build/bench/bench_excel

#include "bench/support/BenchLog.h"
#include "core/FontInfo.h"
#include "logdb/LogRecords.h"
#include "logwindow/LogForm.h"
#include "reports/DisplayExcelConfig.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"
#include "reports/ReportOptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Resident memory in kB: "VmRSS" now or "VmHWM" the peak.
long Resident(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

void PeakReset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ExcelExport(benchmark::State& state)
{
    if (!BenchLog::MainWindow()) {
        state.SkipWithError("no log");
        return;
    }
    LogRecords& records = LogForm::MainSelection();
    const QList<DisplayExcelConfig::Column> columns = DisplayExcelConfig().Columns();
    QTemporaryDir folder;
    double peak = 0;
    int32_t rows = 0;
    double rowsSeconds = 0;
    double saveSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PeakReset();
        const long before = Resident("VmRSS:");
        ReportOptions request;
        request.bCreateScreen = false;
        request.bCreateFile = true;
        request.sCreateFileName = folder.filePath(QStringLiteral("Brevon.xlsx"));
        state.ResumeTiming();

        std::shared_ptr<ReportExcel> writer = MReports::ReportExcelCreate();
        writer->Reset();
        for (const DisplayExcelConfig::Column& c : columns)
            writer->DefineField(c.sName, c.sTitle, c.iType, c.bHide, c.iJustify, c.bAuto, c.iWidth);
        FontInfo font;
        font.sFontName = QStringLiteral("Arial");
        font.xFontSize = 10;
        QElapsedTimer clock;
        clock.start();
        if (!writer->Setup(request, &font, nullptr) || !writer->AddDataFromRecords(records)) {
            state.SkipWithError("the export failed");
            break;
        }
        rows = writer->RowCount();
        rowsSeconds = clock.restart() / 1000.0;
        if (!writer->Completed(true)) {
            state.SkipWithError("the workbook was not saved");
            break;
        }

        state.PauseTiming();
        saveSeconds = clock.elapsed() / 1000.0;
        peak = std::max(peak, (Resident("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["columns"] = double(columns.size());
    state.counters["peakMB"] = peak;
    state.counters["rowsS"] = rowsSeconds;  // the last run: writing the rows, then completing and saving
    state.counters["saveS"] = saveSeconds;
}
BENCHMARK(BM_ExcelExport)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
