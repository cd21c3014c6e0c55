// Importing an ADIF file, end to end (wizard answered, reader, checks, duplicate search, store):
//
//   the generated 100,000-record file into an empty log    >= 5,000 QSOs per second, and at most 3
//                                                            pwrite calls per imported record
//   the same file again, every record a duplicate           >= 20,000 records per second
//   a file shaped like other programs' exports into an empty log: entity, zone and state guessed from
//   the call, a third of the records reviewed and answered Skip; its records per second stand beside
//   the clean file's
//   the import's memory stays flat
//
// Beside the clean import runs a reference: the same file parsed by a plain loop of its own and its
// records inserted through SQLite's C API into a table of the log's columns and indexes, in one
// transaction, with no code of the program. ratio_to_reference is the import's rate over the
// reference's, the figure by which later changes are judged.
//
// The long mode (BREVON_BENCH_IMPORT_LONG=1, never in CI) imports a file of 1,000,000 distinct QSOs
// into an empty log and prints the rate over the first and the last 100,000: the last is to be at
// least half the first, with the memory flat.
//
// The pwrite calls: `strace -f -y -e trace=pwrite64 build/bench/bench_import
// --benchmark_filter=BM_ImportIntoEmptyLog` and count those on import.log and import.log-journal (the
// reference writes reference.db, the generated log of the reference data bench.log). The count does
// not depend on the machine.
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

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The main window as the import sees it: its status line, on which the count of added entries shows
// every 50 records read, is where the resident set is sampled and the time of marked counts taken.
class ProgressWindow : public LogWindowLink {
public:
    explicit ProgressWindow(int64_t records) : tenth_(records / 10) {}
    int64_t read = 0;
    long rssAtTenth = 0;
    std::vector<std::pair<int64_t, Clock::time_point>> marks;  // records read, and when
    std::vector<int64_t> wanted;                               // the counts to mark
    void LogComment(const QString& text, int) override
    {
        if (!text.endsWith(QLatin1String("entries added")))
            return;
        read += 50;
        if (read == tenth_)
            rssAtTenth = BenchADIF::RssKilobytes();
        for (int64_t w : wanted)
            if (read == w)
                marks.emplace_back(read, Clock::now());
    }
    void SetMousePointer(int) override {}
    void LogModeSwitch(int) override {}
    void ScrollTo(int32_t) override {}
    void FieldsLoad(const LogEntry&) override {}

private:
    int64_t tenth_;
};

struct Run {
    ImportDriver::Counts counts;
    int reviews = 0;
    long grown = 0;
    double seconds = 0;
};

// One import of the workload into the open log, the wizard answered as it stands; its time is the
// iteration's when timed is given.
Run ImportOnce(benchmark::State* timed, bool expectDuplicates, const QString& file = BenchADIF::Workload(),
               ProgressWindow* watch = nullptr)
{
    auto& ui = dynamic_cast<Ui::ScriptedBackend&>(Ui::Current());
    for (int i = 0; i < 3; ++i)
        ui.PushOK();
    ui.PushYes();
    ui.PushText(file);
    if (expectDuplicates)
        ui.PushOK();  // the first entry is in the log already: go on
    ProgressWindow own(BenchADIF::kRecords);
    ProgressWindow& window = watch ? *watch : own;
    LogWindowLink::Install(&window);
    ImportDriver driver(ImportDriver::TypeADIF);
    Run run;
    driver.Review = [&run](LogEntry&) {
        ++run.reviews;
        return int(ImportDriver::ReviewSkip);
    };
    const auto start = Clock::now();
    window.marks.emplace_back(0, start);
    driver.Run();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (timed)
        timed->SetIterationTime(run.seconds);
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

// --- the reference ---------------------------------------------------------------------------------------
// Parse and insert only, as plainly as they can be written: the file read whole, a loop over its data
// specifiers, one prepared INSERT bound per record, one transaction. It fills the log's columns that the
// workload carries and keeps the log's indexes, so that both do the same writes.
namespace Reference {

const char* const kSchema[] = {
    "CREATE TABLE Tavo (Date INTEGER, [When] DOUBLE, Time SMALLINT, Call VARCHAR(15) COLLATE NOCASE, "
    "Frequency INTEGER, Mhz SMALLINT, RSTOut VARCHAR(7) COLLATE NOCASE, RSTIn VARCHAR(7) COLLATE NOCASE, "
    "Mode VARCHAR(8) COLLATE NOCASE, Power FLOAT, Zone SMALLINT, QTH VARCHAR(40) COLLATE NOCASE, "
    "Prefix VARCHAR(7) COLLATE NOCASE, Country VARCHAR(30) COLLATE NOCASE, QSLVia VARCHAR(40) COLLATE NOCASE, "
    "QSLSent INTEGER, QSLRcvd INTEGER, Name VARCHAR(40) COLLATE NOCASE, Notes VARCHAR(100) COLLATE NOCASE, "
    "Grid VARCHAR(8) COLLATE NOCASE, IOTA VARCHAR(8) COLLATE NOCASE, County VARCHAR(20) COLLATE NOCASE, "
    "State VARCHAR(4) COLLATE NOCASE, TimeOff SMALLINT, SatelliteName VARCHAR(40) COLLATE NOCASE, "
    "SatelliteMode VARCHAR(20) COLLATE NOCASE, ContestOut VARCHAR(40) COLLATE NOCASE, "
    "ContestIn VARCHAR(40) COLLATE NOCASE, InfoIndex INTEGER, LOTWSent INTEGER, LOTWRCVD INTEGER, "
    "eQSLSent INTEGER, eQSLRcvd INTEGER, TavoIndex INTEGER PRIMARY KEY AUTOINCREMENT)",
    "CREATE INDEX IDate ON Tavo (Date)",
    "CREATE INDEX ICall ON Tavo (Call)",
    "CREATE INDEX IMhz ON Tavo (Mhz)",
    "CREATE INDEX IMode ON Tavo (Mode)",
    "CREATE INDEX IPrefix ON Tavo (Prefix)",
    "CREATE INDEX IDupe ON Tavo (Date, Time, Call, Frequency, Mode)",
    "CREATE INDEX IWhen ON Tavo ([When])",
    "CREATE UNIQUE INDEX ILog ON Tavo (TavoIndex)",
};

// The columns the workload fills, in the order of the INSERT's parameters.
enum Column { Date, When, Time, TimeOff, Call, Frequency, Mhz, Mode, RSTOut, RSTIn, Power, Zone, Country, State,
              Name, QTH, Grid, QSLVia, LOTWRcvd, Notes, kColumns };
const char kInsert[] =
    "INSERT INTO Tavo (Date, [When], Time, TimeOff, Call, Frequency, Mhz, Mode, RSTOut, RSTIn, Power, Zone, "
    "Country, State, Name, QTH, Grid, QSLVia, LOTWRCVD, Notes) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";

// ADIF field names (upper case) and the column each fills; the other fields are passed over.
struct Tag {
    std::string_view name;
    Column column;
};
const Tag kTags[] = {
    {"QSO_DATE", Date}, {"TIME_ON", Time},    {"TIME_OFF", TimeOff}, {"CALL", Call},     {"FREQ", Frequency},
    {"MODE", Mode},     {"RST_SENT", RSTOut}, {"RST_RCVD", RSTIn},   {"TX_PWR", Power},  {"CQZ", Zone},
    {"DXCC", Country},  {"STATE", State},     {"NAME", Name},        {"QTH", QTH},       {"GRIDSQUARE", Grid},
    {"QSL_VIA", QSLVia}, {"LOTW_QSL_RCVD", LOTWRcvd}, {"COMMENT", Notes},
};

long long Number(std::string_view text)
{
    long long n = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    return n;
}

void Insert(sqlite3_stmt* insert, const std::string_view (&v)[kColumns])
{
    auto text = [&](Column c) {
        if (!v[c].empty())
            sqlite3_bind_text(insert, c + 1, v[c].data(), int(v[c].size()), SQLITE_STATIC);
    };
    const long long date = Number(v[Date]);
    const long long time = Number(v[Time].substr(0, 4));
    sqlite3_bind_int64(insert, Date + 1, date);
    sqlite3_bind_double(insert, When + 1, double(date) * 100000 + double(time));
    sqlite3_bind_int64(insert, Time + 1, time);
    sqlite3_bind_int64(insert, TimeOff + 1, Number(v[TimeOff].substr(0, 4)));
    const double mhz = std::strtod(std::string(v[Frequency]).c_str(), nullptr);
    sqlite3_bind_int64(insert, Frequency + 1, std::llround(mhz * 1000));
    sqlite3_bind_int64(insert, Mhz + 1, (long long)(mhz));
    sqlite3_bind_double(insert, Power + 1, std::strtod(std::string(v[Power]).c_str(), nullptr));
    sqlite3_bind_int64(insert, Zone + 1, Number(v[Zone]));
    sqlite3_bind_int64(insert, LOTWRcvd + 1, v[LOTWRcvd] == "Y" ? -1 : -2);
    for (Column c : {Call, Mode, RSTOut, RSTIn, Country, State, Name, QTH, Grid, QSLVia, Notes})
        text(c);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
}

// Imports the file into a new database; the records stored, or -1 when a step failed.
long long Import(const QString& adif, const QString& database)
{
    QFile file(adif);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    bool ok = true;
    for (const char* sql : kSchema)
        ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) == SQLITE_OK;
    long long records = 0;
    std::string_view values[kColumns];
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    bool header = p < end && *p != '<';
    while (ok && (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
        const char* name = ++p;
        while (p < end && *p != ':' && *p != '>')
            ++p;
        char upper[32] = {};
        const size_t length = std::min<size_t>(size_t(p - name), sizeof upper - 1);
        for (size_t i = 0; i < length; ++i)
            upper[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
        const std::string_view tag(upper, length);
        if (p < end && *p == '>') {
            if (tag == "EOH") {
                header = false;
            } else if (tag == "EOR" && !header) {
                Insert(insert, values);
                ++records;
                std::fill(std::begin(values), std::end(values), std::string_view());
            }
            continue;
        }
        size_t size = 0;
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p)
            size = size * 10 + size_t(*p - '0');
        while (p < end && *p != '>')
            ++p;
        if (p == end || size > size_t(end - p - 1))
            break;
        const std::string_view value(p + 1, size);
        p += 1 + size;
        if (header)
            continue;
        for (const Tag& t : kTags)
            if (t.name == tag)
                values[t.column] = value;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok ? records : -1;
}

}  // namespace Reference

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

// Each iteration imports the file into a log of its own (watched by the given window, when one is
// given), then hands the run and the log's folder to then.
void ImportIntoEmptyLogs(benchmark::State& state, const QString& file,
                         const std::function<void(const Run&, const QTemporaryDir&)>& then = {},
                         ProgressWindow* watch = nullptr)
{
    Options();
    for (auto _ : state) {
        QTemporaryDir folder;
        if (!EmptyLog(folder)) {
            state.SkipWithError("no log");
            return;
        }
        const Run run = ImportOnce(&state, false, file, watch);
        TavoDB::LogClose();
        Report(state, run, run.counts.lRead);
        if (then)
            then(run, folder);
    }
}

// The clean import beside the reference: both rates and their ratio.
void BM_ImportIntoEmptyLog(benchmark::State& state)
{
    const QString& file = BenchADIF::Workload();
    ImportIntoEmptyLogs(state, file, [&](const Run& run, const QTemporaryDir& folder) {
        const auto start = Clock::now();
        const long long records = Reference::Import(file, folder.filePath(QStringLiteral("reference.db")));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (records != run.counts.lRead) {
            state.SkipWithError("the reference read another number of records");
            return;
        }
        const double reference = double(records) / seconds;
        state.counters["reference_records_per_s"] = reference;
        state.counters["ratio_to_reference"] = double(run.counts.lRead) / run.seconds / reference;
    });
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

// The long mode: a log grown to a million QSOs by one import; the rate over its first and its last
// 100,000 records, and the resident set after the first 100,000 and at the end.
void BM_ImportIntoLargeLog(benchmark::State& state)
{
    constexpr int64_t kLarge = 1000000;
    constexpr int64_t kStretch = 100000;
    const QString file = BenchADIF::DistinctWorkload(int(kLarge));
    if (file.isEmpty()) {
        state.SkipWithError("no room for the large file");
        return;
    }
    ProgressWindow window(kLarge);
    window.wanted = {kStretch, kLarge - kStretch, kLarge};
    ImportIntoEmptyLogs(state, file, [&](const Run& run, const QTemporaryDir&) {
        auto at = [&](int64_t n) {
            for (const auto& [read, when] : window.marks)
                if (read == n)
                    return when;
            return Clock::time_point();
        };
        auto rate = [&](int64_t from, int64_t to) {
            return double(to - from) / std::chrono::duration<double>(at(to) - at(from)).count();
        };
        const double first = rate(0, kStretch);
        const double last = rate(kLarge - kStretch, kLarge);
        state.counters["first_100k_records_per_s"] = first;
        state.counters["last_100k_records_per_s"] = last;
        state.counters["last_to_first"] = last / first;
        std::printf("import into a log of 1,000,000 QSOs: %lld added; first 100,000 at %.0f records/s, last 100,000 "
                    "at %.0f records/s (%.2f of the first); resident set grew %ld kB after the first tenth\n",
                    (long long)run.counts.lAdded, first, last, last / first, run.grown);
    }, &window);
    QFile::remove(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIntValue("BREVON_BENCH_IMPORT_LONG") > 0)
        benchmark::RegisterBenchmark("BM_ImportIntoLargeLog", BM_ImportIntoLargeLog)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    return BenchLog::RunBenchmarks(argc, argv);
}
