// Award reports over the generated 100,000-QSO award log: the DXCC submission summary over all 14
// band-modes into the text report window, as the operator asks for it (options dialog, selection of all
// QSOs, one pass per band-mode, window filled).
//
// Target: the DXCC submission summary over all 14 band-modes in 1 s or less.
// Run: build/bench/bench_award_reports

#include "awards/MAwards.h"
#include "bench/support/BenchAwardLog.h"
#include "bench/support/BenchLog.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "platform/ScriptedUi.h"
#include "reports/MReports.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

bool LogOpen()
{
    static bool open = false;
    if (open)
        return true;
    const BenchAwardLog::Log& log = BenchAwardLog::Generated();
    if (!log.ready || !TavoDB::LogOpen(log.path, true, false))
        return false;
    Tavo::Get().sCurrentLogPath = log.path;
    return open = true;
}

void BM_SubmissionSummaryDXCC(benchmark::State& state)
{
    if (!LogOpen()) {
        state.SkipWithError("the award log could not be generated");
        return;
    }
    TavoInfo& info = TavoInfo::Current();
    info.lReportSubTrackingDXCCPreviousBandsModes = (1 << 14) - 1;  // band-modes 1 to 14
    info.bReportSubTrackingDXCCAccept = true;
    info.bReportSubTrackingDXCCIncludeLOTW = true;
    info.bReportSubTrackingDXCCExcel = false;
    auto* ui = dynamic_cast<Ui::ScriptedBackend*>(&Ui::Current());
    for (auto _ : state) {
        if (ui)
            ui->PushOK();  // the report options
        if (!MAwards::SubmissionSummaryReport(1))
            state.SkipWithError("the report failed");
        state.PauseTiming();
        MReports::ReportsCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["qsos"] = BenchAwardLog::kQsos;
}
BENCHMARK(BM_SubmissionSummaryDXCC)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
