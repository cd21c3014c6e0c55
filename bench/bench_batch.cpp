// Batch changes from the main window's Edit menu on a 100,000-QSO log:
//
//   a QSO date/time shift over all entries                     <= 15 s
//   outermost commits of that run (one transaction)             1
//
// The counter "commits" reports the commits of the last run, "limit" the bound. The log is generated
// once into a temporary folder. Run: build/bench/bench_batch

#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "logwindow/LogFormBatch.h"
#include "platform/ScriptedUi.h"
#include "reports/ReportBatch.h"

#include <QAction>
#include <benchmark/benchmark.h>

namespace {

LogForm* Window()
{
    LogForm::Seams().BatchEntriesRun = ReportBatch::EntriesRun;
    return BenchLog::MainWindow();
}

void BM_DateTimeShiftAll(benchmark::State& state)
{
    LogForm* form = Window();
    if (!form) {
        state.SkipWithError("no log");
        return;
    }
    auto& ui = static_cast<Ui::ScriptedBackend&>(Ui::Current());
    const int32_t n = LogForm::MainSelection().lRecordMax;
    bool forward = true;
    for (auto _ : state) {
        ui.PushOK();  // the report options: the current selection
        ui.PushText(forward ? QStringLiteral("Minutes=1") : QStringLiteral("Minutes=1;Subtract=1"));
        ui.PushOK();  // the question
        ui.PushOK();  // the final count
        forward = !forward;
        form->MenuItem(QStringLiteral("ReqDateTimeChange"))->trigger();
    }
    state.counters["entries"] = n;
    state.counters["commits"] = LogFormBatch::LastRunCommits();
    state.counters["limit"] = 1;
    if (ui.Records().isEmpty() || ui.Records().last().text != QStringLiteral("%1 records changed.").arg(n))
        state.SkipWithError("the run did not change every entry");
}
BENCHMARK(BM_DateTimeShiftAll)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
