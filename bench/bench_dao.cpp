// The database layer on a log of 100,000 QSOs: a table of 60 text and number fields with indexes on
// the call and the time key, plus the award, address and station tables of the four-table join.
//
// Targets: AddNew/Update of 100,000 rows in one transaction at 50,000 rows/s or more; a record set
// over all rows ordered by time opened in 0.3 s or less, holding at most 16 bytes per row beyond the
// engine's cache; AbsolutePosition to any row (and reading it) in 50 us or less; Seek in 20 us or less.

#include "platform/Dao.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;

// Members are destroyed in reverse order, so the database closes before the temporary folder is
// deleted with the log in it; keep db last.
struct BenchLog {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Dao::Database> db;
};

BenchLog& Log()
{
    // Built on the first call and kept until the process ends, so the benchmarks that read the log
    // share one copy however often the library calls them.
    static BenchLog log;
    return log;
}

// The log table: the QSO fields of a log, the award dates and the address lines, 60 in all.
Dao::TableDef WideTable()
{
    using Dao::FieldDef;
    Dao::TableDef def;
    def.sName = "Tavo";
    def.fields = {FieldDef::Long("Date"),         FieldDef::Double("When"),          FieldDef::Integer("Time"),
                  FieldDef::Text("Call", 15),     FieldDef::Long("Frequency"),       FieldDef::Integer("Mhz"),
                  FieldDef::Text("RSTOut", 7),    FieldDef::Text("RSTIn", 7),        FieldDef::Text("Mode", 8),
                  FieldDef::Single("Power"),      FieldDef::Integer("Zone"),         FieldDef::Text("QTH", 40),
                  FieldDef::Text("Prefix", 7),    FieldDef::Text("Country", 30),     FieldDef::Text("QSLVia", 40),
                  FieldDef::Long("QSLSent"),      FieldDef::Long("QSLRcvd"),         FieldDef::Text("Name", 40),
                  FieldDef::Text("Notes", 100),   FieldDef::Text("Grid", 8),         FieldDef::Text("IOTA", 8),
                  FieldDef::Text("County", 20),   FieldDef::Text("State", 4),        FieldDef::Integer("TimeOff"),
                  FieldDef::Text("SatelliteName", 40), FieldDef::Text("SatelliteMode", 20),
                  FieldDef::Text("ContestOut", 40), FieldDef::Text("ContestIn", 40), FieldDef::Long("InfoIndex"),
                  FieldDef::Long("LOTWSent"),     FieldDef::Long("LOTWRCVD"),        FieldDef::Long("eQSLSent"),
                  FieldDef::Long("eQSLRcvd")};
    for (int i = 1; i <= 9; ++i)
        def.fields << FieldDef::Long(QString("ADate%1").arg(i));
    for (int i = 1; i <= 5; ++i)
        def.fields << FieldDef::Text(QString("Address%1").arg(i), 100);
    for (const char* name : {"MyCall", "MyOperator", "MyGrid", "MyIOTA", "MyCity", "MyCounty", "MyState",
                             "MyPrefix", "MyCountry", "MyLatitude", "MyLongitude", "MyInfoName"})
        def.fields << FieldDef::Text(name, 30);
    // The counter has to stay the last field: BM_EngineInsertBaseline leaves it out of its INSERT
    // simply by stopping one field short.
    def.fields << FieldDef::Counter("TavoIndex");
    // BM_SeekOnCall picks ICall by name, and the ordered record sets sort on the column that IWhen
    // covers.
    def.indexes = {Dao::IndexDef::FromFieldList("ICall", "Call", false, false),
                   Dao::IndexDef::FromFieldList("IWhen", "When", false, false),
                   Dao::IndexDef::FromFieldList("ILog", "TavoIndex", true, true)};
    return def;
}

// Builds a call from the digits of i, which must not be negative. For i = 12: prefix N (12 % 10 =
// 2), digit 1, letters A and A, and a last letter G (84 % 26 = 6), giving N1AAG.
QString CallOf(int i)
{
    static const char* const kPrefixes[] = {"K", "W", "N", "G", "DL", "JA", "VK", "F", "EA", "UA"};
    return QString("%1%2%3%4%5")
        .arg(kPrefixes[i % 10])
        .arg((i / 10) % 10)
        .arg(QChar('A' + (i / 100) % 26))
        .arg(QChar('A' + (i / 2600) % 26))
        .arg(QChar('A' + (i * 7) % 26));
}

// The calls of the log: 4096 of them, each in about 25 QSOs.
QString PoolCall(int k)
{
    // For k below 4096 the product reaches 49,140 at most, so the modulus changes nothing and no
    // two calls are alike. The product is even, so the only prefixes that occur are K, N, DL, VK
    // and EA.
    return CallOf((k * 12) % 50000);
}

// Adds the rows through a table record set inside one transaction, every field set by position from
// values made beforehand, so that only the layer is measured.
void FillRows(Dao::Database& db, int rows)
{
    auto rs = db.OpenRecordset("Tavo");
    const int fields = rs->FieldCount();
    const int when = rs->FieldIndex("When");
    const int date = rs->FieldIndex("Date");
    const int time = rs->FieldIndex("Time");
    const int call = rs->FieldIndex("Call");
    const int counter = rs->FieldIndex("TavoIndex");
    // The fixed seed gives the same log on every run. One generator serves both the texts and the
    // choice of calls below, so an extra draw anywhere shifts the calls that follow.
    std::mt19937 random(42);
    std::vector<QString> texts, calls;
    for (int i = 0; i < 4096; ++i) {
        texts.push_back(QString("T%1").arg(random() % 100000));
        calls.push_back(PoolCall(i));
    }
    // Types and sizes are read once here, so that the row loop does not ask the record set for
    // them 60 times a row.
    std::vector<Dao::FieldType> types;
    std::vector<int> sizes;
    for (int f = 0; f < fields; ++f) {
        types.push_back(rs->FieldTypeOf(f));
        sizes.push_back(rs->FieldSize(f));
    }
    // One transaction spans all the rows; the commit at the end is therefore part of what a caller
    // times.
    db.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        rs->AddNew();
        // Forty rows share a day and the days run from 20000101 to 20000128, then start again
        // after 1,120 rows. Rows are thus not stored in time order, which leaves the ordered
        // record sets something to sort.
        const int day = 20000101 + (i / 40) % 28;
        // The hour comes from i * 7 cut to full hundreds, the minute from i % 60, so the result is
        // a valid time of day. For i = 100: 700 + 40 = 740, that is 07:40.
        const int hhmm = (i * 7) % 2400 / 100 * 100 + (i % 60);
        // The fields with a meaning of their own are tested before the general types, or When and
        // Date would get plain counting numbers. Texts are cut to the field's size, and Integer
        // values stay below 30,000 to fit 16 signed bits.
        for (int f = 0; f < fields; ++f) {
            // The counter is left for the database to assign.
            if (f == counter)
                continue;
            // Date and time in one sortable number, computed as double because the product is too
            // large for an int. Row 100 gives 20000103 * 100000 + 740 + 0.1 = 2000010300740.1.
            if (f == when)
                rs->SetValue(f, double(day) * 100000.0 + hhmm + (i % 1000) / 1000.0);
            else if (f == date)
                rs->SetValue(f, day);
            else if (f == time)
                rs->SetValue(f, hhmm);
            else if (f == call)
                rs->SetValue(f, calls[size_t(random() % calls.size())]);
            else if (types[size_t(f)] == Dao::FieldType::Text)
                rs->SetValue(f, texts[size_t((i + f) % texts.size())].left(sizes[size_t(f)]));
            else if (types[size_t(f)] == Dao::FieldType::Integer)
                rs->SetValue(f, (i + f) % 30000);
            else
                rs->SetValue(f, (i * 31 + f) % 1000000);
        }
        rs->Update();
    }
    db.CommitTrans();
}

void CreateLog(const QString& path)
{
    // The timed benchmarks call this again with the same path, so the file of the last iteration
    // has to go first. A missing file is no error here.
    QFile::remove(path);
    auto db = Dao::Database::Create(path);
    db->TableCreate(WideTable());
    using Dao::FieldDef;
    db->TableCreate({"Awards",
                     {FieldDef::Long("TavoIndex"), FieldDef::Long("ADate1"), FieldDef::Long("ADate2")},
                     {Dao::IndexDef::FromFieldList("IAwards", "TavoIndex", true, true)}});
    db->TableCreate({"Address",
                     {FieldDef::Long("TavoIndex"), FieldDef::Text("Line1", 100)},
                     {Dao::IndexDef::FromFieldList("IAddress", "TavoIndex", true, true)}});
    db->TableCreate({"StationInfo",
                     {FieldDef::Counter("InfoIndex"), FieldDef::Text("StationCall", 15)},
                     {Dao::IndexDef::FromFieldList("IStationInfo", "InfoIndex", true, true)}});
}

// The shared log, made on first use.
Dao::Database& SharedLog()
{
    // The open database marks the log as made. Benchmarks call this ahead of their timing loop, so
    // generating the log is not measured.
    BenchLog& log = Log();
    if (!log.db) {
        log.path = log.dir.filePath("bench.log");
        CreateLog(log.path);
        log.db = Dao::Database::Open(log.path, true);
        FillRows(*log.db, kRows);
        // One QSO in ten gets an award row and one in four an address row, so the joins meet both
        // matches and gaps.
        log.db->Execute("INSERT INTO Awards (TavoIndex, ADate1) SELECT TavoIndex, [Date] FROM Tavo WHERE TavoIndex % 10 = 0");
        log.db->Execute("INSERT INTO Address (TavoIndex, Line1) SELECT TavoIndex, QTH FROM Tavo WHERE TavoIndex % 4 = 0");
    }
    return *log.db;
}

// The joined tables are keyed by the join columns, so a QSO matches at most one row in each and
// the result keeps exactly kRows rows; OpenOrdered checks this. StationInfo gets no rows, so its
// columns come back null.
const char* const kJoin =
    "SELECT Tavo.*, Awards.*, Address.*, StationInfo.* FROM ((Tavo LEFT JOIN Awards ON Tavo.TavoIndex = "
    "Awards.TavoIndex) LEFT JOIN Address ON Tavo.TavoIndex = Address.TavoIndex) LEFT JOIN StationInfo ON "
    "Tavo.InfoIndex = StationInfo.InfoIndex ORDER BY [When]";

// Heap bytes in use outside the engine.
qint64 HeapOutsideEngine()
{
    // SQLite's own memory comes from the same heap and is taken off. Both counts are made signed
    // first, so that a drop between two readings comes out negative.
    return qint64(mallinfo2().uordblks) - qint64(sqlite3_memory_used());
}

void BM_AddNewUpdateInOneTransaction(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("add.log");
    for (auto _ : state) {
        state.PauseTiming();
        CreateLog(path);
        // Declared inside the loop, so the database is closed at the end of each iteration, with
        // the timer running, and before CreateLog removes its file.
        auto db = Dao::Database::Open(path, true);
        state.ResumeTiming();
        FillRows(*db, kRows);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time, since waiting for the disk would not show in CPU time; the rows/s rate is then taken
// over wall time too.
BENCHMARK(BM_AddNewUpdateInOneTransaction)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same rows straight through the engine, with one prepared statement: the floor the layer's
// AddNew/Update is compared with.
void BM_EngineInsertBaseline(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("raw.log");
    for (auto _ : state) {
        state.PauseTiming();
        CreateLog(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA cache_size = -8192; PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        const Dao::TableDef def = WideTable();
        QStringList names, marks;
        // Stops before the last field, the counter, which the engine assigns.
        for (int f = 0; f + 1 < def.fields.size(); ++f) {
            // The brackets are needed because When is an SQL keyword.
            names << "[" + def.fields[f].sName + "]";
            marks << "?";
        }
        const QByteArray sql = QString("INSERT INTO Tavo (%1) VALUES (%2)").arg(names.join(','), marks.join(',')).toUtf8();
        // Made before the timer resumes. The texts must also outlive the steps below, since
        // SQLITE_STATIC makes SQLite use these bytes without copying them.
        std::vector<QByteArray> texts;
        for (int i = 0; i < 4096; ++i)
            texts.push_back(QString("T%1").arg(i * 7 % 100000).toUtf8());
        state.ResumeTiming();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            for (int f = 0; f + 1 < def.fields.size(); ++f) {
                const Dao::FieldDef& field = def.fields[f];
                if (field.type == Dao::FieldType::Text) {
                    const QByteArray& t = texts[size_t((i + f) % texts.size())];
                    // Parameters count from 1, hence f + 1. The length is cut to the field's size,
                    // so T12345 goes into the four characters of State as T123; the texts are
                    // ASCII, so bytes and characters agree.
                    sqlite3_bind_text(stmt, f + 1, t.constData(), int(std::min<qsizetype>(t.size(), field.iSize)), SQLITE_STATIC);
                } else if (field.type == Dao::FieldType::Double || field.type == Dao::FieldType::Single) {
                    sqlite3_bind_double(stmt, f + 1, double(i) + f);
                } else {
                    sqlite3_bind_int(stmt, f + 1, (i * 31 + f) % 30000);
                }
            }
            sqlite3_step(stmt);
            // A statement has to be reset before it can be bound again. Old bindings survive the
            // reset, but every parameter is overwritten for the next row.
            sqlite3_reset(stmt);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Must come before the close, which SQLite refuses while a statement is still open.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineInsertBaseline)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void OpenOrdered(benchmark::State& state, const QString& sql)
{
    Dao::Database& db = SharedLog();
    double bytesPerRow = 0;
    for (auto _ : state) {
        const qint64 before = HeapOutsideEngine();
        auto rs = db.OpenRecordset(sql);
        // Reading a value and asking for the count belong to the measured work, and both come
        // before the second heap reading, so memory they make the record set take is included. The
        // record set must still be alive at that point.
        benchmark::DoNotOptimize(rs->Value(0));
        const qint64 count = rs->RecordCount();
        bytesPerRow = double(HeapOutsideEngine() - before) / double(count);
        if (count != kRows)
            state.SkipWithError("wrong record count");
    }
    state.counters["bytes/row"] = bytesPerRow;
}

void BM_OpenTableOrderedByTime(benchmark::State& state)
{
    OpenOrdered(state, "SELECT * FROM Tavo ORDER BY [When]");
}
BENCHMARK(BM_OpenTableOrderedByTime)->Unit(benchmark::kMillisecond);

void BM_OpenJoinOrderedByTime(benchmark::State& state)
{
    OpenOrdered(state, kJoin);
}
BENCHMARK(BM_OpenJoinOrderedByTime)->Unit(benchmark::kMillisecond);

void BM_AbsolutePositionAndRead(benchmark::State& state)
{
    Dao::Database& db = SharedLog();
    auto rs = db.OpenRecordset(kJoin);
    // Call is a column of Tavo alone, so the bare name is enough in the join.
    const int call = rs->FieldIndex("Call");
    std::mt19937 random(7);
    for (auto _ : state) {
        // Positions count from 0, so the remainder covers the first row to the last.
        rs->SetAbsolutePosition(qint64(random() % kRows));
        benchmark::DoNotOptimize(rs->Value(call));
    }
}
BENCHMARK(BM_AbsolutePositionAndRead)->Unit(benchmark::kMicrosecond);

void BM_ScrollAndReadAllFields(benchmark::State& state)
{
    // A scroll bar's step: the next row with every one of its 65 fields read.
    Dao::Database& db = SharedLog();
    auto rs = db.OpenRecordset(kJoin);
    qint64 pos = 0;
    for (auto _ : state) {
        rs->SetAbsolutePosition(pos);
        for (int f = 0; f < rs->FieldCount(); ++f)
            benchmark::DoNotOptimize(rs->Value(f));
        // 997 and 100,000 have no common factor, so every row is visited once before any comes
        // again. After 99,700 the position wraps to 697.
        pos = (pos + 997) % kRows;
    }
}
BENCHMARK(BM_ScrollAndReadAllFields)->Unit(benchmark::kMicrosecond);

void BM_SeekOnCall(benchmark::State& state)
{
    Dao::Database& db = SharedLog();
    auto rs = db.OpenRecordset("Tavo", Dao::RecordsetType::Table);
    // Seek searches the current index, so this has to be set first.
    rs->SetIndex("ICall");
    std::mt19937 random(11);
    qint64 found = 0;
    for (auto _ : state) {
        // The 4096 must match the size of the pool FillRows draws from. Building the call string
        // is inside the measured time.
        rs->Seek("=", {PoolCall(int(random() % 4096))});
        if (!rs->NoMatch()) {
            benchmark::DoNotOptimize(rs->Value("TavoIndex"));
            ++found;
        }
    }
    // The share of seeks that found a row; a value below 1 means calls were missing from the log.
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_SeekOnCall)->Unit(benchmark::kMicrosecond);

void BM_FindFirstByKey(benchmark::State& state)
{
    Dao::Database& db = SharedLog();
    auto rs = db.OpenRecordset(kJoin);
    std::mt19937 random(3);
    for (auto _ : state) {
        // Adding 1 turns 0 to 99,999 into the keys 1 to 100,000. The table name is required
        // because three of the joined tables have a TavoIndex.
        rs->FindFirst("Tavo.TavoIndex = ?", {int(random() % kRows) + 1});
        benchmark::DoNotOptimize(rs->AbsolutePosition());
    }
}
BENCHMARK(BM_FindFirstByKey)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
