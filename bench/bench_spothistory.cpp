// The spot history window with 10,000 spots in the alert history:
//
//   refilling the grid with 10,000 rows (read from the database, newest first)       <= 1 s
//   live spots with the grid full (10,000 rows) and sorted by call                     >= 2,000 spots/s
//
// The window is shown offscreen, as the operator has it open. Run: build/bench/bench_spothistory

#include "bench/support/BenchLog.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/SpotHistory.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSpots = 10000;

AlertRef SpotNumber(int n)
{
    static const char* const modes[] = {"CW", "USB", "FT8", "LSB", "RTTY"};
    auto a = std::make_shared<Alert>();
    a->sCallsign = QStringLiteral("Q%1%2%3").arg(QChar('A' + n % 26)).arg(n % 10).arg(n * 7919 % 17576, 5, 36, QChar('A'));
    a->sSpotter = QStringLiteral("QS%1AA").arg(n % 10);
    a->lFreqHz = 7000000 + int64_t(n % 50) * 145000 + (n % 997) * 100;
    a->sMode = QString::fromLatin1(modes[n % 5]);
    a->iNeedStatus = 1 + n % 4;
    a->iFlags = (n % 3) * 4;
    a->sPrefix = a->sCallsign.left(2);
    a->sCountry = QStringLiteral("Country %1").arg(n % 300);
    a->xHeading = float(n % 360);
    a->sNeededBands = QStringLiteral("Phone CW+ 20*");
    a->sComment = QStringLiteral("spot number %1").arg(n);
    a->dWhen = QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(20LL * n);
    return a;
}

// The window open on a database of kSpots spots; null when a step failed.
SpotHistory* Window()
{
    // Both live to the end of the run: the window must not outlive the application object at exit.
    static std::unique_ptr<QTemporaryDir> dir;
    static SpotHistory* window = nullptr;
    static bool tried = false;
    if (tried)
        return window;
    tried = true;
    dir = std::make_unique<QTemporaryDir>();
    MBandsModes::BandsModesInit();
    ProgramOptions::Current().sDataAreaName = dir->path();
    TavoInfo::Current().lSpotsSaved = kSpots;
    TextFile::WriteLines(dir->path() + QStringLiteral("/histinfo.ini"), {QStringLiteral("SpotsDisplayed=10000")});
    if (!MAlerts::AlertDatabaseOpen())
        return nullptr;
    for (int n = 0; n < kSpots; ++n)
        if (!MAlerts::AlertHistoryAdd(*SpotNumber(n)))
            return nullptr;
    window = new SpotHistory;
    if (!window->Setup()) {
        window = nullptr;
        return nullptr;
    }
    window->show();
    return window;
}

void BM_SpotHistoryRefill(benchmark::State& state)
{
    SpotHistory* window = Window();
    if (!window) {
        state.SkipWithError("the alert history could not be made");
        return;
    }
    for (auto _ : state)
        window->GridRedraw(false);
    state.counters["rows"] = window->Model().rowCount();
    if (window->Model().rowCount() != kSpots)
        state.SkipWithError("the grid is not full");
}
BENCHMARK(BM_SpotHistoryRefill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SpotHistoryLiveByCall(benchmark::State& state)
{
    SpotHistory* window = Window();
    if (!window) {
        state.SkipWithError("the alert history could not be made");
        return;
    }
    window->GridSort(QStringLiteral("Call"));
    std::vector<AlertRef> live;
    for (int n = 0; n < 4096; ++n)
        live.push_back(SpotNumber(kSpots + n));
    size_t next = 0;
    for (auto _ : state)
        window->SpotAdd(live[next++ % live.size()]);
    state.SetItemsProcessed(state.iterations());
    if (window->Model().rowCount() != kSpots)
        state.SkipWithError("the grid did not stay full");
    window->GridSort(QStringLiteral("Date/Time"));
}
BENCHMARK(BM_SpotHistoryLiveByCall)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
