// The QSO selection on a 100,000-QSO log, opened as the main window opens it (exclusive):
//
//   select all ordered by time, with the count          <= 0.5 s
//   next / previous / by position / FindFirst by key     <= 5 ms each (load into a QSO record included)
//   the QSO list of a call                              <= 20 ms
//   the duplicate seek                                   <= 1 ms
//   10,000 EntrySave calls inside one transaction       >= 2,000 per second
//
// The log is generated once into a temporary folder. Run: build/bench/bench_qso

#include "bench/support/BenchLog.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

using BenchLog::kQsos;

struct OpenLog {
    QStringList calls;
    bool ready = false;
};

// The generated log, open as the main window opens it.
OpenLog& Log()
{
    static OpenLog log;
    if (log.ready)
        return log;
    const BenchLog::Log& generated = BenchLog::Generated();
    if (!generated.ready || !TavoDB::LogOpen(generated.path, true, false))
        return log;
    log.calls = generated.calls;
    log.ready = true;
    return log;
}

Dao::Database* Db()
{
    return TavoDB::Get().oLogDatabase.get();
}

// The main window's selection of all QSOs, made once for the move benchmarks.
LogRecords& MainSelection()
{
    static std::unique_ptr<LogRecords> main;
    if (!main) {
        main = std::make_unique<LogRecords>();
        main->SelectRecordsAll(Db(), LogRecords::SelectMain);
    }
    return *main;
}

#define REQUIRE_LOG(state)                                       \
    if (!Log().ready) {                                          \
        state.SkipWithError("the log could not be generated"); \
        return;                                                  \
    }

void BM_SelectAllByTimeAndCount(benchmark::State& state)
{
    REQUIRE_LOG(state);
    for (auto _ : state) {
        LogRecords rs;
        if (!rs.SelectRecordsAll(Db(), int(state.range(0))) || rs.lRecordMax != kQsos)
            state.SkipWithError("selection failed");
        benchmark::DoNotOptimize(rs.lRecordMax);
    }
}
BENCHMARK(BM_SelectAllByTimeAndCount)->Arg(LogRecords::SelectMain)->Arg(LogRecords::SelectSnapshot)
    ->Unit(benchmark::kMillisecond);

void BM_NextAndPrevious(benchmark::State& state)
{
    REQUIRE_LOG(state);
    LogRecords& main = MainSelection();
    LogEntry e;
    main.EntryLoadByPosition(kQsos / 2, e);
    bool forward = true;
    for (auto _ : state) {
        if (!(forward ? main.EntryLoadNext(e) : main.EntryLoadPrevious(e)))
            state.SkipWithError("move failed");
        forward = !forward;
    }
}
BENCHMARK(BM_NextAndPrevious)->Unit(benchmark::kMicrosecond);

void BM_LoadByPosition(benchmark::State& state)
{
    REQUIRE_LOG(state);
    LogRecords& main = MainSelection();
    LogEntry e;
    QRandomGenerator random(7);
    for (auto _ : state) {
        if (!main.EntryLoadByPosition(int32_t(random.bounded(kQsos)) + 1, e))
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadByPosition)->Unit(benchmark::kMicrosecond);

void BM_FindFirstByKey(benchmark::State& state)
{
    REQUIRE_LOG(state);
    LogRecords& main = MainSelection();
    QRandomGenerator random(11);
    bool found = false;
    for (auto _ : state) {
        const QString criteria = QStringLiteral("Tavo.TavoIndex=") + QString::number(random.bounded(kQsos) + 1);
        if (!main.FindFirst(criteria, found) || !found)
            state.SkipWithError("find failed");
    }
}
BENCHMARK(BM_FindFirstByKey)->Unit(benchmark::kMicrosecond);

// Moving to a QSO by its key and loading it, as the QSOs window does.
void BM_LoadByIndex(benchmark::State& state)
{
    REQUIRE_LOG(state);
    LogRecords& main = MainSelection();
    QRandomGenerator random(13);
    LogEntry e;
    for (auto _ : state) {
        if (!main.EntryLoadByIndex(int32_t(random.bounded(kQsos)) + 1, e))
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadByIndex)->Unit(benchmark::kMicrosecond);

void BM_QSOListByCall(benchmark::State& state)
{
    REQUIRE_LOG(state);
    const bool heavy = state.range(0) != 0;
    QStringList lines;
    QList<int32_t> indexes;
    QString name, qth, st;
    int n = 0;
    for (auto _ : state) {
        const QString call = heavy ? BenchLog::kHeavyCall : Log().calls.at(n++ % Log().calls.size());
        if (!TavoDB::QSOListByCall(call, lines, indexes, name, qth, st, true) || lines.size() < 2)
            state.SkipWithError("no list");
    }
    state.counters["lines"] = double(lines.size() - 1);
}
BENCHMARK(BM_QSOListByCall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SeekDupe(benchmark::State& state)
{
    REQUIRE_LOG(state);
    LogRecords& all = *TavoDB::Get().oLogRecords;
    auto rows = Db()->OpenRecordset(QStringLiteral("SELECT [Date], [Time], [Call], [Frequency] FROM [Tavo] "
                                                   "WHERE [TavoIndex] % 997 = 0"),
                                    Dao::RecordsetType::Snapshot);
    struct Key {
        int32_t date;
        int time;
        QString call;
        int32_t freq;
    };
    std::vector<Key> keys;
    for (; !rows->IsEOF(); rows->MoveNext())
        keys.push_back({rows->Value(0).toInt(), rows->Value(1).toInt(), rows->Value(2).toString(), rows->Value(3).toInt()});
    bool found = false;
    int32_t index = 0;
    size_t n = 0;
    for (auto _ : state) {
        const Key& k = keys[n++ % keys.size()];
        // SSB widens to USB and LSB: the most seeks one call makes.
        all.SeekDupe(k.date, k.time, k.call, k.freq, QStringLiteral("SSB"), found, index);
    }
}
BENCHMARK(BM_SeekDupe)->Unit(benchmark::kMicrosecond);

// New QSOs as the import stores them: through the table-mode selection, each with its own station,
// a third with award dates and address lines; 10,000 inside one transaction (rolled back after).
void BM_EntrySave10000InOneTransaction(benchmark::State& state)
{
    REQUIRE_LOG(state);
    LogRecords& all = *TavoDB::Get().oLogRecords;
    LogEntry e;
    e.x_qsodate = "03/15/24";
    e.x_qsotime = "1200";
    e.x_frequency = "14.025";
    e.x_mode = "CW";
    e.x_rstin = "599";
    e.x_rstout = "579";
    e.x_prefix = "W";
    e.x_country = "United States";
    e.x_zone = "05";
    e.x_power = "100";
    e.x_name = "Op";
    e.x_qth = "Somewhere";
    e.x_oStationInfo.sMyCallsign = "XX9XX";
    e.x_oStationInfo.sMyCQZone = "05";
    e.x_oStationInfo.sMyITUZone = "08";
    e.x_oStationInfo.sMyCity = "Home";
    constexpr int kSaves = 10000;
    for (auto _ : state) {
        Db()->BeginTrans();
        for (int i = 0; i < kSaves; ++i) {
            e.x_callsign = QStringLiteral("XX%1XX").arg(i % 10);
            e.x_award(1, i % 3 == 0 ? QStringLiteral("01/02/24") : QString());
            e.x_address(1, i % 3 == 0 ? QStringLiteral("1 Main Street") : QString());
            if (!all.EntrySave(e, LogRecords::SaveNew)) {
                state.SkipWithError("save failed");
                break;
            }
        }
        state.PauseTiming();
        Db()->Rollback();
        all.ResetCount();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSaves);
}
BENCHMARK(BM_EntrySave10000InOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
