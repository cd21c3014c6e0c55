// Importing an ADIF file, end to end (wizard answered, reader, checks, duplicate search, store):
//
//   the generated 100,000-record file into an empty log    >= 5,000 QSOs per second
//   the same file again, every record a duplicate           >= 20,000 records per second
//   a file shaped like other programs' exports into an empty log: entity, zone and state guessed from
//   the call, a third of the records reviewed and answered Skip; its records per second stand beside
//   the clean file's
//   the import's memory stays flat
//
// The file is generated once (bench/support/BenchADIF); each run imports into a log of its own.
// Run: build/bench/bench_import

#include "bench/support/BenchADIF.h"
#include "bench/support/BenchLog.h"
#include "core/LogWindowLink.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "importexport/ImportDriver.h"
#include "logdb/TavoDB.h"
#include "platform/ScriptedUi.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The main window as the import sees it: its status line, on which the count of added entries shows
// every 50 records, is where the resident set is sampled.
class ProgressWindow : public LogWindowLink {
public:
    int comments = 0;
    long rssAtTenth = 0;
    void LogComment(const QString& text, int) override
    {
        if (text.endsWith(QLatin1String("entries added")) && ++comments == BenchADIF::kRecords / 10 / 50)
            rssAtTenth = BenchADIF::RssKilobytes();
    }
    void SetMousePointer(int) override {}
    void LogModeSwitch(int) override {}
    void ScrollTo(int32_t) override {}
    void FieldsLoad(const LogEntry&) override {}
};

struct Run {
    ImportDriver::Counts counts;
    int reviews = 0;
    long grown = 0;
};

// One import of the workload into the open log, the wizard answered as it stands; its time is the
// iteration's when timed is given.
Run ImportOnce(benchmark::State* timed, bool expectDuplicates, const QString& file = BenchADIF::Workload())
{
    auto& ui = dynamic_cast<Ui::ScriptedBackend&>(Ui::Current());
    for (int i = 0; i < 3; ++i)
        ui.PushOK();
    ui.PushYes();
    ui.PushText(file);
    if (expectDuplicates)
        ui.PushOK();  // the first entry is in the log already: go on
    ProgressWindow window;
    LogWindowLink::Install(&window);
    ImportDriver driver(ImportDriver::TypeADIF);
    Run run;
    driver.Review = [&run](LogEntry&) {
        ++run.reviews;
        return int(ImportDriver::ReviewSkip);
    };
    const auto start = std::chrono::steady_clock::now();
    driver.Run();
    if (timed)
        timed->SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    run.grown = BenchADIF::RssKilobytes() - window.rssAtTenth;
    LogWindowLink::Install(nullptr);
    run.counts = driver.counts;
    ui.ClearRecords();
    return run;
}

void Report(benchmark::State& state, const Run& run, int64_t records)
{
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["added"] = double(run.counts.lAdded);
    state.counters["ignored"] = double(run.counts.lIgnored);
    state.counters["reviews"] = double(run.reviews);
    state.counters["skipped"] = double(run.counts.lSkipped);
    state.counters["rss_growth_kB"] = double(run.grown);
}

// A fresh, empty log in a folder of its own, open as the main window opens it.
bool EmptyLog(QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("import.log"));
    Tavo::Get().sCurrentLogPath = path;
    return TavoDB::LogCreate(path) && TavoDB::LogOpen(path, true, false);
}

void Options()
{
    TavoInfo& info = TavoInfo::Current();
    info.bImportApplyDefaults = false;
    info.iImportStationInfoSource = 3;
    info.bImportIgnoreDupes = true;
    info.bImportVerifyGuesses = false;
    info.bLogBackupBeforeImport = false;
    info.bLogZonePrompts = false;  // a zone the call leaves open stays open; nobody is there to answer
}

// Each iteration imports the file into a log of its own.
void ImportIntoEmptyLogs(benchmark::State& state, const QString& file)
{
    Options();
    for (auto _ : state) {
        QTemporaryDir folder;
        if (!EmptyLog(folder)) {
            state.SkipWithError("no log");
            return;
        }
        const Run run = ImportOnce(&state, false, file);
        TavoDB::LogClose();
        Report(state, run, run.counts.lRead);
    }
}

void BM_ImportIntoEmptyLog(benchmark::State& state)
{
    ImportIntoEmptyLogs(state, BenchADIF::Workload());
}
BENCHMARK(BM_ImportIntoEmptyLog)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_ImportAllDuplicates(benchmark::State& state)
{
    BenchADIF::Workload();
    Options();
    QTemporaryDir folder;
    if (!EmptyLog(folder)) {
        state.SkipWithError("no log");
        return;
    }
    ImportOnce(nullptr, false);  // the log now holds the file
    for (auto _ : state) {
        const Run run = ImportOnce(&state, true);
        Report(state, run, run.counts.lRead);
    }
    TavoDB::LogClose();
}
BENCHMARK(BM_ImportAllDuplicates)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_ImportWithGuessesAndReview(benchmark::State& state)
{
    ImportIntoEmptyLogs(state, BenchADIF::ReviewWorkload());
}
BENCHMARK(BM_ImportWithGuessesAndReview)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return BenchLog::RunBenchmarks(argc, argv);
}
