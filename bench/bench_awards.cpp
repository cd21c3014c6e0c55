// Award status matrices over a generated 100,000-QSO award log: DXCC, WAS and WAZ built together in one
// pass, a build asked again with nothing changed, and the county matrix; and the worked/confirmed report
// of four-character grid squares (every QSO given a square) over Mixed, 20 m and 6 m into a report window.
//
// Targets: DXCC, WAS and WAZ together in 0.3 s or less; a reused build in 1 ms or less; counties in 0.3 s
// or less; the grid report in 1 s or less.
// Run: build/bench/bench_awards

#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "bench/support/BenchAwardLog.h"
#include "bench/support/BenchLog.h"
#include "core/Tavo.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/ScriptedUi.h"
#include "reports/MReports.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// All QSOs of the open award log, as a report selects them.
LogRecords* Selection(benchmark::State& state)
{
    static std::unique_ptr<LogRecords> records;
    if (records)
        return records.get();
    const BenchAwardLog::Log& log = BenchAwardLog::Generated();
    if (!log.ready || !TavoDB::LogOpen(log.path, true, false)) {
        state.SkipWithError("the award log could not be generated");
        return nullptr;
    }
    Tavo::Get().sCurrentLogPath = log.path;
    records = std::make_unique<LogRecords>();
    if (!records->SelectRecordsBySQL(TavoDB::Get().oLogDatabase.get(), LogSQL::FourTableJoin(), LogRecords::SelectSnapshot)) {
        state.SkipWithError("the selection failed");
        records.reset();
    }
    return records.get();
}

void Build(benchmark::State& state, const QList<int>& types)
{
    LogRecords* records = Selection(state);
    if (!records)
        return;
    for (auto _ : state) {
        TavoDB::ChangeCountRaise();  // as after a saved QSO: every matrix is built again
        if (!MAwards::AwardsStatusBuild(types, *records, true))
            state.SkipWithError("the build failed");
    }
    state.counters["qsos"] = BenchAwardLog::kQsos;
    state.counters["dxcc_worked"] = MAwards::AwardsStatusFor(types.first()).GetTotal(1, AwardsStatus::TotalWorked);
}

void BM_AwardsDXCCWASWAZ(benchmark::State& state)
{
    Build(state, {AwardsStatus::AwardDXCC, AwardsStatus::AwardWAS, AwardsStatus::AwardWAZ});
}
BENCHMARK(BM_AwardsDXCCWASWAZ)->Unit(benchmark::kMillisecond);

void BM_AwardsDXCC(benchmark::State& state)
{
    Build(state, {AwardsStatus::AwardDXCC});
}
BENCHMARK(BM_AwardsDXCC)->Unit(benchmark::kMillisecond);

void BM_AwardsCounties(benchmark::State& state)
{
    Build(state, {AwardsStatus::AwardCounties});
}
BENCHMARK(BM_AwardsCounties)->Unit(benchmark::kMillisecond);

void BM_AwardsReused(benchmark::State& state)
{
    LogRecords* records = Selection(state);
    if (!records)
        return;
    AwardsStatus& dxcc = MAwards::AwardsStatusFor(AwardsStatus::AwardDXCC);
    dxcc.CreateSummary(*records, true);
    for (auto _ : state)
        if (!dxcc.CreateSummary(*records, true))
            state.SkipWithError("the build failed");
}
BENCHMARK(BM_AwardsReused)->Unit(benchmark::kMicrosecond);

void BM_WorkedConfirmedGrids(benchmark::State& state)
{
    if (!Selection(state))
        return;
    // Squares spread over the field: two letters, two digits, two sub-square letters.
    TavoDB::Get().oLogDatabase->Execute(QStringLiteral(
        "UPDATE Tavo SET Grid = char(65 + TavoIndex % 18) || char(65 + (TavoIndex / 18) % 18) || "
        "((TavoIndex / 324) % 10) || ((TavoIndex / 7) % 10) || char(97 + TavoIndex % 24) || char(97 + (TavoIndex / 5) % 24)"));
    auto& ui = static_cast<Ui::ScriptedBackend&>(Ui::Current());
    for (auto _ : state) {
        ui.PushText(QStringLiteral("OptionButton2,BandMode1,BandMode9,BandMode14"));
        if (!MAwards::WorkedConfirmedReport(6))
            state.SkipWithError("the report failed");
        state.PauseTiming();
        MReports::ReportsCloseAll();
        state.ResumeTiming();
    }
    state.counters["qsos"] = BenchAwardLog::kQsos;
}
BENCHMARK(BM_WorkedConfirmedGrids)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
