// The QSOs window on a 100,000-QSO log, opened as the main window opens it:
//
//   refreshing the window for a call with 150 QSOs (the newest 100 listed)     <= 5 ms
//
// "refresh" is what an option toggle runs: the list, name and QTH rows, legend and caption rebuilt for
// the call shown (Show Name); the LoTW toggle also lays the window out again. Run:
// build/bench/bench_qsos_window

#include "bench/support/BenchLog.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "logwindow/QSOsForm.h"

#include <QAction>
#include <QListWidget>
#include <benchmark/benchmark.h>

namespace {

// The window open on the often-worked call of the generated log; null when the log is missing.
QSOsForm* Window()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        const BenchLog::Log& log = BenchLog::Generated();
        TavoInfo& info = TavoInfo::Current();  // the window as a first run shows it
        info.bQSOsWindowShowList = info.bQSOsWindowShowName = info.bQSOsWindowShowQTH = true;
        info.bQSOsWindowShowPrompt = info.bQSOsWindowShowInfo = info.bQSOsWindowIncludeLOTW = true;
        if (log.ready && TavoDB::LogOpen(log.path, true, false) && QSOsForm::Load())
            QSOsForm::Loaded()->DisplayInfo(BenchLog::kHeavyCall, false);
    }
    return QSOsForm::Loaded();
}

void BM_QSOsWindowRefresh(benchmark::State& state)
{
    QSOsForm* form = Window();
    if (!form) {
        state.SkipWithError("the log could not be generated");
        return;
    }
    QAction* toggle = form->findChild<QAction*>(state.range(0) == 0 ? QStringLiteral("ReqShowName")
                                                                   : QStringLiteral("ReqIncludeLoTW"));
    for (auto _ : state)
        toggle->trigger();
    const QString expected = QStringLiteral(" 100 ") + BenchLog::kHeavyCall + QStringLiteral(" QSOs");
    if (form->windowTitle() != expected)
        state.SkipWithError(("the window shows " + form->windowTitle()).toStdString().c_str());
    state.counters["rows"] = double(form->findChild<QListWidget*>(QStringLiteral("QSOList"))->count());
}
BENCHMARK(BM_QSOsWindowRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
