// The text report window with a listing of 100,000 lines: adding the lines (each linked to its entry,
// as the Display listings add them) and moving through the finished report.
//
// Targets: the 100,000 lines are added in 1 s or less; a page move and End in 10 ms or less.
// Run: build/bench/bench_reports

#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "reports/MReports.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;

void DataFolderSet()
{
    static QTemporaryDir data;
    ProgramOptions::Current().sDataAreaName = data.path();
}

QString ListingLine(int i)
{
    return QStringLiteral("01/02/24 1234 QA%1AA          14.025 CW       QA      CNF").arg(i % 10000, 4, 10, QLatin1Char('0'));
}

ReportForm* Filled(ReportOptions& request)
{
    ReportForm* form = MReports::ReportFormCreate();
    form->DefineField(1, 60);
    form->Setup(request, 60, 60);
    for (int i = 1; i <= kLines; ++i)
        form->AddLinkedData(ListingLine(i), {i});
    return form;
}

void BM_ListingAdd(benchmark::State& state)
{
    DataFolderSet();
    ReportOptions request;
    request.sHeading(1, QStringLiteral("    Date Time Call"));
    for (auto _ : state) {
        ReportForm* form = Filled(request);
        state.PauseTiming();
        form->Completed(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ListingAdd)->Unit(benchmark::kMillisecond);

void Key(ReportForm* form, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &press);
}

void BM_PageDownAndEnd(benchmark::State& state)
{
    DataFolderSet();
    ReportOptions request;
    request.sTitle = QStringLiteral("Display/Short");
    ReportForm* form = Filled(request);
    form->Completed(true);
    for (auto _ : state) {
        Key(form, Qt::Key_PageDown);
        Key(form, Qt::Key_End);
        Key(form, Qt::Key_Home);
        QCoreApplication::processEvents();
    }
    state.counters["linesPerPage"] = form->LinesPerPage();
    form->Cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_PageDownAndEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
