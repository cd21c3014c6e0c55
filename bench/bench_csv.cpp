// The CSV export over a 100,000-QSO log with the 24 fields it chooses by default (28 columns, the
// address giving five), through the options dialog and the file, as the menu command runs it:
//
//   100,000 lines written                                         <= 3 s
//
// The log is generated once into a temporary folder. Run: build/bench/bench_csv

#include "bench/support/BenchLog.h"
#include "importexport/CSVOut.h"
#include "importexport/MImport.h"
#include "logdb/LogRecords.h"
#include "logwindow/LogForm.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_CsvExport(benchmark::State& state)
{
    if (!BenchLog::MainWindow()) {
        state.SkipWithError("no log");
        return;
    }
    auto* ui = dynamic_cast<Ui::ScriptedBackend*>(&Ui::Current());
    if (!ui) {
        state.SkipWithError("no scripted Ui");
        return;
    }
    // The report request's part: the main window's selection, which holds every QSO.
    MImport::Seams().ReportRun = [](MImport::ExportRequest&, const std::function<void(LogRecords&)>& body) {
        body(LogForm::MainSelection());
        return true;
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.csv"));
    for (auto _ : state) {
        ui->PushText(QStringLiteral("SelectedRecords"));
        ui->PushText(path);
        if (!CSVOut().ExportCSV()) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["MB"] = QFile(path).size() / 1e6;
    MImport::Seams() = MImport::Links();
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
