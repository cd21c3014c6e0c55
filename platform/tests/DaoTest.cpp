// The database layer: files, locks, definitions, SQL, transactions, Jet's LIKE, compact and repair.

#include "platform/DaoInternal.h"
#include "platform/tests/DaoFixture.h"
#include "testsupport/FullDisk.h"
#include "testsupport/StuckFifo.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <chrono>
#include <functional>
#include <memory>
#include <sqlite3.h>

using namespace Dao;
class DaoTables : public DaoFixture::LogTest {};

namespace {

qint64 CountRows(Database& db, const QString& sql, const QVariantList& params = {})
{
    auto rs = db.OpenRecordset(sql, RecordsetType::Snapshot, 0, params);
    return rs->Value(0).toLongLong();
}

}  // namespace

TEST(DaoFile, OpeningNeverCreatesAndRefusesForeignFiles)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.log");
    EXPECT_DAO_ERROR(Database::Open(missing), Err::FileNotFound);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_DAO_ERROR(Database::Open(""), Err::InvalidPath);

    const struct {
        const char* name;
        QByteArray bytes;
    } foreign[] = {
        {"jet.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0')},
        {"text.log", "QSO,K1ABC,20240115\r\n"},
    };
    for (const auto& f : foreign) {
        const QString path = dir.filePath(f.name);
        TestSupport::WriteBytes(path, f.bytes);
        EXPECT_DAO_ERROR(Database::Open(path), Err::UnrecognizedFormat);
        EXPECT_EQ(TestSupport::ReadBytes(path), f.bytes) << f.name;
    }

    // A FIFO is refused before the format check would open it and wait for a writer, also by a look,
    // which would otherwise read a "-wal" with commits in it from a copy of the two.
    const StuckFifo fifo(dir.filePath("pipe.log"));
    TestSupport::WriteBytes(fifo.Path() + "-wal", QByteArray(4096, 'w'));
    const std::function<void()> opens[] = {[&] { Database::Open(fifo.Path()); },
                                           [&] { Database::OpenToInspect(fifo.Path()); }};
    for (const auto& open : opens) {
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const RtException& e) {
            EXPECT_EQ(e.Number(), Err::InvalidPath);
            EXPECT_EQ(e.Description().toStdString(), ("'" + fifo.Path() + "' is not a regular file").toStdString());
        }
    }
    EXPECT_FALSE(fifo.Opened());
}

// The files the engine opens beside a database are looked at before anything is opened: one that is a
// FIFO (which the engine's open would wait on for a writer) refuses every open of the database, a look,
// a compact and a repair, and a new file beside which it lies is not made.
TEST(DaoFile, SideFilesThatAreNoRegularFilesRefuseTheDatabaseUnopened)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("side.log");
    {
        auto db = Database::Create(log);
        DaoFixture::CreateLogTables(*db);
    }
    const QString fresh = dir.filePath("fresh.log");
    auto open = Database::Open(log, false, true);
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(side);
        const struct {
            const char* what;
            QString besideOf;
            std::function<void()> act;
        } cases[] = {
            {"open", log, [&] { Database::Open(log); }},
            {"open read-only", log, [&] { Database::Open(log, true, true); }},
            {"look", log, [&] { Database::OpenToInspect(log); }},
            {"compact", log, [&] { CompactDatabase(log, fresh); }},
            {"repair", log, [&] { RepairDatabase(log); }},
            {"create", fresh, [&] { Database::Create(fresh); }},
            {"compact into", fresh, [&] { CompactDatabase(log, fresh); }},
            {"back up into", fresh, [&] { BackupDatabase(*open, fresh); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const StuckFifo fifo(c.besideOf + side);
            ASSERT_FALSE(fifo.Path().isEmpty());
            try {
                c.act();
                ADD_FAILURE() << "done";
            } catch (const RtException& e) {
                EXPECT_EQ(e.Number(), Err::InvalidPath);
                EXPECT_EQ(e.Description().toStdString(), ("'" + fifo.Path() + "' is not a regular file").toStdString());
            }
            EXPECT_FALSE(fifo.Opened());
            EXPECT_FALSE(QFileInfo::exists(fresh));
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"side.log"});
}

namespace {

// A closed log of the layer with a QSO for each call.
void LogMake(const QString& path, const QStringList& calls)
{
    auto db = Database::Create(path);
    DaoFixture::CreateLogTables(*db);
    for (int i = 0; i < calls.size(); ++i)
        DaoFixture::AddQso(*db, calls[i], i);
}

// Another program's commits of QSOs, left in a log's "-wal".
void WalQsos(const QString& path, const QStringList& calls)
{
    QByteArray sql;
    for (const QString& call : calls)
        sql += "INSERT INTO Tavo ([When], Call) VALUES (100, '" + call.toUtf8() + "');";
    TestSupport::CommitsLeftInWal(path, sql);
}

// The calls of a log's QSOs, as the layer reads the log.
QString Calls(const QString& path)
{
    auto db = Database::Open(path, false, true);
    return TestSupport::Rows(*db, "SELECT Call FROM Tavo ORDER BY [When], Call");
}

// A log as a program leaves it when it stops in the middle of a change: the change's journal beside it,
// and the pages the change wrote before it stopped in the file itself.
void StoppedMidChange(const QString& path)
{
    LogMake(path, {"K1OLD"});
    TestSupport::ChangeLeftUnfinished(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                            "INSERT INTO Tavo ([When], Call) SELECT i, 'W' || i FROM n;");
}

// The regular files of a folder with their bytes (a FIFO is not read).
QMap<QString, QByteArray> Folder(const QTemporaryDir& dir)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
        files.insert(file.fileName(), TestSupport::ReadBytes(file.filePath()));
    return files;
}

void Empty(const QTemporaryDir& dir)
{
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

}  // namespace

// A file put in the place of another is read alone, whatever the other left beside it: another
// program's commits in its "-wal", a change a program left unfinished in its "-journal". What they hold
// goes into the file replaced first, so that it stays whole until the rename; where that cannot be done,
// or they belong to a file that is gone, nothing is replaced and the error says why.
TEST(DaoFile, AFilePutInPlaceIsNeverReadWithTheSideFilesOfTheFileBefore)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("copy.log");
    const QString to = dir.filePath("log.log");
    std::unique_ptr<Database> elsewhere;
    std::unique_ptr<StuckFifo> fifo;
    const struct {
        const char* name;
        std::function<void()> leave;  // what lies at the place
        long refused;                 // 0: put in place
    } cases[] = {
        {"commits in its -wal",
         [&] {
             LogMake(to, {"K1OLD"});
             WalQsos(to, {"K2OLD", "K3OLD"});
         },
         0},
        {"a change left unfinished in its -journal", [&] { StoppedMidChange(to); }, 0},
        {"commits in its -wal, the file open elsewhere",
         [&] {
             LogMake(to, {"K1OLD"});
             WalQsos(to, {"K2OLD"});
             elsewhere = Database::Open(to, true, true);
         },
         Err::CannotLock},
        {"a -wal beside a file that is no database",
         [&] {
             TestSupport::WriteBytes(to, "notes\r\n");
             TestSupport::WriteBytes(to + "-wal", QByteArray(4096, 'w'));
         },
         Err::UnrecognizedFormat},
        {"commits in the -wal of a file that is gone",
         [&] {
             LogMake(to, {"K1OLD"});
             WalQsos(to, {"K2OLD"});
             QFile::remove(to);
         },
         RtErr::PathFileAccess},
        {"a -wal that is a FIFO",
         [&] {
             LogMake(to, {"K1OLD"});
             fifo = std::make_unique<StuckFifo>(to + "-wal");
         },
         Err::InvalidPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogMake(from, {"K1NEW", "K2NEW"});
        c.leave();
        const QMap<QString, QByteArray> before = Folder(dir);
        if (c.refused) {
            EXPECT_DAO_ERROR(FilePlace(from, to), c.refused);
            EXPECT_EQ(Folder(dir), before);
        } else {
            FilePlace(from, to);
            EXPECT_EQ(Calls(to), "K1NEW / K2NEW");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"log.log"});
        }
        if (fifo) {
            EXPECT_FALSE(fifo->Opened());
        }
        elsewhere.reset();
        fifo.reset();
        Empty(dir);
    }
}

// The file replaced can be kept under a second name as the database it was: the commits of its "-wal"
// are written into it, or, where it cannot be opened for that (a damaged file), its side files go with
// it; nothing of it is left beside the new file. When the new file cannot be put in place after all,
// nothing is kept and the file replaced stays as it was.
TEST(DaoFile, TheFileReplacedIsKeptAsTheDatabaseItWas)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("copy.log");
    const QString to = dir.filePath("log.log");
    const QString kept = dir.filePath("log.log.damaged");

    LogMake(from, {"K1NEW"});
    LogMake(to, {"K1OLD"});
    WalQsos(to, {"K2OLD", "K3OLD"});
    FilePlace(from, to, kept);
    EXPECT_EQ(Calls(to), "K1NEW");
    EXPECT_EQ(Calls(kept), "K1OLD / K2OLD / K3OLD");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"log.log", "log.log.damaged"}));
    Empty(dir);

    const QByteArray wal(4096, 'w');
    LogMake(from, {"K1NEW"});
    TestSupport::WriteBytes(to, "damaged");
    TestSupport::WriteBytes(to + "-wal", wal);
    TestSupport::WriteBytes(to + "-shm", "index");
    const QMap<QString, QByteArray> before = Folder(dir);
    EXPECT_DAO_ERROR(FilePlace(dir.filePath("missing.log"), to, kept), RtErr::PathFileAccess);
    EXPECT_EQ(Folder(dir), before);
    FilePlace(from, to, kept);
    EXPECT_EQ(Calls(to), "K1NEW");
    EXPECT_EQ(Folder(dir), (QMap<QString, QByteArray>{{"log.log", before["copy.log"]},
                                                      {"log.log.damaged", "damaged"},
                                                      {"log.log.damaged-wal", wal},
                                                      {"log.log.damaged-shm", "index"}}));
}

// The file put in place is whole alone: commits left in its own "-wal" are written into it first. Where
// no file may be replaced, one that is there stays.
TEST(DaoFile, AFilePutInPlaceIsWholeWithoutItsOwnSideFiles)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("copy.log");
    const QString to = dir.filePath("log.log");
    LogMake(from, {"K1NEW"});
    WalQsos(from, {"K2NEW"});
    FilePlaceNew(from, to);
    EXPECT_EQ(Calls(to), "K1NEW / K2NEW");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.log"});

    LogMake(from, {"K3NEW"});
    EXPECT_DAO_ERROR(FilePlaceNew(from, to), Err::DatabaseExists);
    EXPECT_EQ(Calls(to), "K1NEW / K2NEW");
    EXPECT_EQ(Calls(from), "K3NEW");
}

TEST(DaoFile, CreateMakesAnEmptyDatabaseOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.log");
    auto db = Database::Create(path);
    EXPECT_TRUE(db->TableNames().isEmpty());
    EXPECT_TRUE(TestSupport::ReadBytes(path).startsWith("SQLite format 3"));
    db->Close();
    EXPECT_DAO_ERROR(Database::Create(path), Err::DatabaseExists);
    EXPECT_DAO_ERROR(Database::Create(dir.filePath("no/such/folder.log")), Err::InvalidPath);
    EXPECT_TRUE(Database::Open(path)->IsOpen());

    // A folder that takes no new files refuses the file; it is not a file that could not be found.
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const TestSupport::UnwritableFolder locked(dir.filePath("locked"), TestSupport::UnwritableFolder::ReadOnly);
    ASSERT_TRUE(locked.Made());
    EXPECT_DAO_ERROR(Database::Create(dir.filePath("locked/new.log")), Err::NoPermission);
    EXPECT_DAO_ERROR(Database::Open(dir.filePath("locked/new.log")), Err::FileNotFound);
}

TEST(DaoFile, ExclusiveOpenTakesTheFileAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lock.log");
    Database::Create(path)->Close();

    auto exclusive = Database::Open(path, true);
    EXPECT_DAO_ERROR(Database::Open(path, false), Err::CannotLock);
    EXPECT_DAO_ERROR(Database::Open(path, true), Err::CannotLock);
    EXPECT_DAO_ERROR(Database::Open(path, false, true), Err::CannotLock);
    exclusive->Execute("CREATE TABLE T (A INTEGER)");
    exclusive->Close();

    auto shared1 = Database::Open(path, false);
    auto shared2 = Database::Open(path, false);
    EXPECT_DAO_ERROR(Database::Open(path, true), Err::CannotLock);
    shared1->Execute("INSERT INTO T VALUES (?)", {7});
    EXPECT_EQ(CountRows(*shared2, "SELECT count(*) FROM T WHERE A = 7"), 1);
    shared1->Close();
    shared2->Close();

    auto again = Database::Open(path, true);
    again->Close();
    EXPECT_FALSE(QFile::exists(path + "-journal"));  // a closed log is one file
}

namespace {

// The LockWait of a test: each pause runs what the case says for it; the pauses and the ends counted.
class CountedWait : public LockWait {
public:
    CountedWait(const std::function<bool(int)>& pause, int& pauses, QList<bool>& overs)
        : pause_(pause), pauses_(pauses), overs_(overs)
    {
    }
    bool Pause(int) override { return pause_(++pauses_); }
    void Over(bool got) override { overs_ << got; }
    QString Refusal(int seconds) const override { return QStringLiteral("held for %1 s").arg(seconds); }

private:
    const std::function<bool(int)>& pause_;
    int& pauses_;
    QList<bool>& overs_;
};

}  // namespace

// A write of a shared open that meets another open's write waits under its LockWait for as long as that
// goes on, one pause after the other, and then writes; past the bound, or when the LockWait waits no
// longer, it fails with 3218 and the LockWait's reason; a database closed while it waits ends it with
// 3420. Each wait ends once.
TEST(DaoFile, AWriteWaitsForAnotherOpensWriteUnderItsLockWait)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.log");
    {
        auto db = Database::Create(path);
        db->Execute("CREATE TABLE T (A INTEGER)");
        db->Execute("INSERT INTO T VALUES (1)");
        db->Execute("INSERT INTO T VALUES (2)");
    }
    auto theirs = Database::Open(path, false);
    std::unique_ptr<Database> mine;
    std::unique_ptr<Reader> reading;
    const auto transaction = [&] {
        mine->BeginTrans();
        mine->Execute("INSERT INTO T VALUES (3)");
        mine->CommitTrans();
    };
    const auto statement = [&] { mine->Execute("INSERT INTO T VALUES (3)"); };
    const auto theyWrite = [&] { theirs->BeginTrans(); };
    const auto theyRead = [&] {
        reading = theirs->OpenReader("SELECT A FROM T");
        ASSERT_TRUE(reading->Next());  // the read holds the file until it is done
    };
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<void()> write;
        int letGoAt;   // the pause at which the other open lets go (0: never)
        int closeAt;   // the pause at which this one's database is closed (0: never)
        int stopAt;    // the pause at which the LockWait waits no longer (0: never)
        int boundMs;   // 0: the bound in use
        long error;
        int pauses;
    } cases[] = {
        {"the begin of a transaction", theyWrite, transaction, 3, 0, 0, 0, 0, 3},
        {"a statement outside a transaction", theyWrite, statement, 2, 0, 0, 0, 0, 2},
        {"the commit, while the other open reads", theyRead, transaction, 2, 0, 0, 0, 0, 2},
        {"past the bound", theyWrite, transaction, 0, 0, 0, 300, Err::Locked, -1},
        {"the LockWait waits no longer", theyWrite, transaction, 0, 0, 2, 0, Err::Locked, 2},
        {"the database closed meanwhile", theyWrite, transaction, 0, 2, 0, 0, Err::ObjectClosed, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mine = Database::Open(path, false);
        int pauses = 0;
        QList<bool> overs;
        const std::function<bool(int)> pause = [&](int n) {
            if (n == c.letGoAt) {
                if (reading)
                    reading.reset();
                else
                    theirs->CommitTrans();
            }
            if (n == c.closeAt)
                mine->Close();
            return n != c.stopAt;
        };
        mine->SetLockWait([&] { return std::make_unique<CountedWait>(pause, pauses, overs); });
        LockWaitBoundSet(std::chrono::milliseconds(c.boundMs));
        const qint64 before = CountRows(*theirs, "SELECT count(*) FROM T");
        c.hold();
        if (c.error == 0) {
            c.write();
            EXPECT_EQ(overs, QList<bool>{true});
            EXPECT_EQ(CountRows(*theirs, "SELECT count(*) FROM T"), before + 1);
            EXPECT_EQ(mine->TransactionLevel(), 0);
        } else {
            try {
                c.write();
                ADD_FAILURE() << "no error";
            } catch (const RtException& e) {
                EXPECT_EQ(e.Number(), c.error) << qPrintable(e.Description());
                if (c.error == Err::Locked) {
                    EXPECT_TRUE(e.Description().startsWith("held for ")) << qPrintable(e.Description());
                }
            }
            EXPECT_EQ(overs, QList<bool>{false});
            if (mine->IsOpen())
                mine->RollbackTo(0);
            theirs->RollbackTo(0);
            EXPECT_EQ(CountRows(*theirs, "SELECT count(*) FROM T"), before);
        }
        if (c.pauses >= 0) {
            EXPECT_EQ(pauses, c.pauses);
        }
        LockWaitBoundSet(std::chrono::milliseconds(0));
        mine.reset();
    }
}

TEST(DaoFile, ReadOnlyOpenRefusesEveryWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.log");
    {
        auto db = Database::Create(path);
        DaoFixture::CreateLogTables(*db);
        DaoFixture::AddQso(*db, "K1ABC", 1);
    }
    auto db = Database::Open(path, false, true);
    EXPECT_DAO_ERROR(db->Execute("DELETE FROM Tavo"), Err::ReadOnly);
    auto rs = db->OpenRecordset("Tavo");
    EXPECT_FALSE(rs->IsUpdatable());
    EXPECT_DAO_ERROR(rs->AddNew(), Err::ReadOnly);
    EXPECT_DAO_ERROR(rs->Edit(), Err::ReadOnly);
    EXPECT_EQ(rs->Value("Call").toString(), "K1ABC");
}

TEST_F(DaoTables, DefinitionsReadBackAsCreated)
{
    const TableDef tavo = db->TableDefGet("TAVO");
    EXPECT_EQ(tavo.sName, "Tavo");
    QStringList names;
    for (const FieldDef& f : tavo.fields)
        names << f.sName;
    EXPECT_EQ(names.join(','), "Date,When,Time,Call,Frequency,Mode,Power,Prefix,InfoIndex,TavoIndex");
    EXPECT_EQ(tavo.Field("call").type, FieldType::Text);
    EXPECT_EQ(tavo.Field("Call").iSize, 15);
    EXPECT_EQ(tavo.Field("Time").type, FieldType::Integer);
    EXPECT_EQ(tavo.Field("Date").type, FieldType::Long);
    EXPECT_EQ(tavo.Field("Power").type, FieldType::Single);
    EXPECT_EQ(tavo.Field("When").type, FieldType::Double);
    EXPECT_TRUE(tavo.Field("TavoIndex").bAutoIncrement);
    EXPECT_FALSE(tavo.Field("InfoIndex").bAutoIncrement);

    const IndexDef& dupe = tavo.Index("idupe");
    EXPECT_EQ(dupe.FieldList(), "Date;Time;Call;Frequency;Mode");
    EXPECT_FALSE(dupe.bUnique);
    EXPECT_FALSE(dupe.bPrimary);
    EXPECT_TRUE(tavo.Index("ILog").bPrimary);
    EXPECT_TRUE(tavo.Index("ILog").bUnique);
    EXPECT_EQ(db->TableNames(), QStringList({"Tavo", "Awards", "Address", "StationInfo"}));

    // Probes: every missing object has its number.
    EXPECT_DAO_ERROR(db->TableDefGet("Values"), Err::ItemNotFound);
    EXPECT_DAO_ERROR(tavo.Field("Grid"), Err::ItemNotFound);
    EXPECT_DAO_ERROR(tavo.Index("IMode"), Err::ItemNotFound);
    EXPECT_DAO_ERROR(db->OpenRecordset("TempList", RecordsetType::Table), Err::ObjectNotFound);
    EXPECT_DAO_ERROR(db->OpenRecordset("SELECT * FROM TempList"), Err::InputTableNotFound);
    EXPECT_DAO_ERROR(db->TableDelete("TempList"), Err::ItemNotFound);

    // Refusals.
    EXPECT_DAO_ERROR(db->TableCreate(tavo), Err::TableExists);
    TableDef twice{"Twice", {FieldDef::Long("A"), FieldDef::Text("a", 5)}, {}};
    EXPECT_DAO_ERROR(db->TableCreate(twice), Err::FieldExists);
    TableDef badName{"Bad.Name", {FieldDef::Long("A")}, {}};
    EXPECT_DAO_ERROR(db->TableCreate(badName), Err::InvalidName);
    EXPECT_DAO_ERROR(db->IndexAppend("Tavo", IndexDef::FromFieldList("ICall", "Mode", false, false)), Err::IndexExists);
    EXPECT_DAO_ERROR(db->IndexAppend("Tavo", IndexDef::FromFieldList("IPk", "Call", true, true)), Err::PrimaryKeyExists);
    EXPECT_DAO_ERROR(db->IndexAppend("Tavo", IndexDef::FromFieldList("INone", "Grid", false, false)), Err::ItemNotFound);
    EXPECT_FALSE(db->TableExists("Twice"));
}

TEST_F(DaoTables, FieldSizeChangeAroundIndexesAndStoredQueries)
{
    // The upgrade of a field's size: a temporary field, a copy, the indexes dropped, the old field
    // deleted and the new one renamed; a stored query naming the field must not stand in the way.
    DaoFixture::AddQso(*db, "K1ABC", 1, 20240115, 1200, 14025, "RTTY");
    db->QueryDefCreate("All-Formatted", "SELECT Tavo.[Mode], Tavo.[Call] FROM Tavo ORDER BY Tavo.[When];");
    db->BeginTrans();
    db->FieldAppend("Tavo", FieldDef::Text("TempMode", 12));
    db->Execute("UPDATE Tavo SET TempMode = Mode;");
    EXPECT_DAO_ERROR(db->FieldDelete("Tavo", "Mode"), Err::FieldInIndex);
    db->IndexDelete("Tavo", "IDupe");
    db->FieldDelete("Tavo", "Mode");
    db->FieldRename("Tavo", "TempMode", "Mode");
    db->IndexAppend("Tavo", IndexDef::FromFieldList("IDupe", "Date;Time;Call;Frequency;Mode", false, false));
    db->CommitTrans();

    const TableDef tavo = db->TableDefGet("Tavo");
    EXPECT_EQ(tavo.fields.last().sName, "Mode");
    EXPECT_EQ(tavo.Field("Mode").iSize, 12);
    EXPECT_TRUE(tavo.HasIndex("IDupe"));
    auto rs = db->OpenRecordset("All-Formatted");
    EXPECT_EQ(rs->Value("Mode").toString(), "RTTY");
    EXPECT_EQ(db->QueryDefSql("all-formatted"), "SELECT Tavo.[Mode], Tavo.[Call] FROM Tavo ORDER BY Tavo.[When]");

    // The new size is enforced, by SQL as well.
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET Mode = ?", {"ABCDEFGHIJKLM"}), Err::FieldTooSmall);
    db->Execute("UPDATE Tavo SET Mode = ?", {"ABCDEFGHIJKL"});
}

TEST(DaoSchema, AddingACounterNumbersExistingRowsInOrder)
{
    QTemporaryDir dir;
    auto db = Database::Create(dir.filePath("old.log"));
    db->TableCreate({"Tavo", {FieldDef::Text("Call", 15), FieldDef::Long("Date")},
                     {IndexDef::FromFieldList("ICall", "Call", false, false)}});
    for (const char* call : {"W1AW", "K1ABC", "G3XYZ"})
        db->Execute("INSERT INTO Tavo (Call, [Date]) VALUES (?, 20240101)", {call});
    db->Execute("DELETE FROM Tavo WHERE Call = 'K1ABC'");
    db->Execute("INSERT INTO Tavo (Call) VALUES ('JA1AA')");

    db->FieldAppend("Tavo", FieldDef::Counter("TavoIndex"));
    db->IndexAppend("Tavo", IndexDef::FromFieldList("ILog", "TavoIndex", true, true));

    auto rs = db->OpenRecordset("SELECT Call, TavoIndex FROM Tavo ORDER BY TavoIndex");
    QStringList seen;
    for (; !rs->IsEOF(); rs->MoveNext())
        seen << rs->Value("Call").toString() + "=" + rs->Value("TavoIndex").toString();
    EXPECT_EQ(seen.join(' '), "W1AW=1 G3XYZ=2 JA1AA=3");
    const TableDef def = db->TableDefGet("Tavo");
    EXPECT_TRUE(def.HasIndex("ICall"));
    EXPECT_TRUE(def.Field("TavoIndex").bAutoIncrement);
    EXPECT_EQ(def.fields.last().sName, "TavoIndex");

    auto table = db->OpenRecordset("Tavo");
    table->AddNew();
    EXPECT_EQ(table->Value("TavoIndex").toInt(), 4);
    table->SetValue("Call", "VK2XX");
    table->Update();
    EXPECT_EQ(CountRows(*db, "SELECT TavoIndex FROM Tavo WHERE Call = 'VK2XX'"), 4);
    EXPECT_DAO_ERROR(db->FieldAppend("Tavo", FieldDef::Counter("Other")), Err::InvalidArgument);
}

TEST_F(DaoTables, FieldTypesConvertAndLimitValues)
{
    auto rs = db->OpenRecordset("Tavo");
    rs->AddNew();
    const struct {
        const char* field;
        QVariant value;
        QVariant stored;  // invalid: the error below
        long error;
    } cases[] = {
        {"Call", "K1ABC", "K1ABC", 0},
        {"Call", QString(16, 'X'), {}, Err::FieldTooSmall},
        {"Call", 15, "15", 0},
        {"Time", "0930", 930, 0},
        {"Time", 32767, 32767, 0},
        {"Time", 32768, {}, Err::NumericOverflow},
        {"Time", -32769.0, {}, Err::NumericOverflow},
        {"Time", "noon", {}, Err::ConversionError},
        {"Frequency", 14025.5, 14026, 0},  // halves go to even
        {"Frequency", 14024.5, 14024, 0},
        {"Frequency", 2147483648.0, {}, Err::NumericOverflow},
        {"Frequency", true, -1, 0},
        {"Power", 0.1, QVariant(float(0.1)), 0},
        {"When", "2024011512.5", 2024011512.5, 0},
    };
    for (const auto& c : cases) {
        if (c.error) {
            EXPECT_DAO_ERROR(rs->SetValue(c.field, c.value), c.error);
            continue;
        }
        rs->SetValue(c.field, c.value);
        EXPECT_EQ(rs->Value(c.field), c.stored) << c.field << " " << qPrintable(c.value.toString());
    }
    rs->SetValue("Prefix", QVariant());
    rs->Update();

    auto back = db->OpenRecordset("SELECT * FROM Tavo", RecordsetType::Snapshot);
    EXPECT_EQ(back->Value("Call").typeId(), QMetaType::QString);
    EXPECT_EQ(back->Value("Frequency").typeId(), QMetaType::Int);
    EXPECT_EQ(back->Value("Power").typeId(), QMetaType::Float);
    EXPECT_EQ(back->Value("Power").toFloat(), 0.1f);
    EXPECT_EQ(back->Value("Time").toInt(), 32767);
    EXPECT_FALSE(back->Value("Prefix").isValid());  // Null

    // Booleans and memos.
    db->TableCreate({"Flags", {FieldDef::Boolean("Done"), FieldDef::Memo("Comment")}, {}});
    auto flags = db->OpenRecordset("Flags");
    flags->AddNew();
    flags->SetValue("Done", "True");
    flags->SetValue("Comment", QString(5000, 'x'));
    flags->Update();
    flags->AddNew();
    flags->SetValue("Done", 0);
    flags->Update();
    EXPECT_DAO_ERROR(flags->SetValue("Done", QVariant()), Err::UpdateWithoutEdit);
    flags->MoveFirst();
    EXPECT_EQ(flags->Value("Done"), QVariant(true));
    EXPECT_EQ(flags->Value("Comment").toString().size(), 5000);
    flags->MoveNext();
    EXPECT_EQ(flags->Value("Done"), QVariant(false));
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Flags WHERE Done = TRUE"), 1);

    // SQL writes meet the same limits.
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET [Time] = 99999"), Err::NumericOverflow);
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET Frequency = ?", {qlonglong(1) << 33}), Err::NumericOverflow);
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET Prefix = 'TOOLONG1'"), Err::FieldTooSmall);
}

TEST_F(DaoTables, BigIntFieldsHoldSixtyFourBits)
{
    db->TableCreate({"Spots", {FieldDef::BigInt("Hz")}, {}});
    const FieldDef hz = db->TableDefGet("Spots").Field("Hz");
    EXPECT_EQ(hz.type, FieldType::BigInt);
    EXPECT_EQ(hz.iSize, 8);
    auto rs = db->OpenRecordset("Spots");
    rs->AddNew();
    const struct {
        QVariant value;
        qlonglong stored;
        long error;
    } cases[] = {
        {qlonglong(24048000000), 24048000000, 0},  // the 12 mm band in Hz
        {"24048000000", 24048000000, 0},
        {14025000, 14025000, 0},
        {2.5e10, 25000000000, 0},
        {9223372036854775808.0, 0, Err::NumericOverflow},  // 2^63
        {QVariant(quint64(1) << 63), 0, Err::NumericOverflow},
        {"lots", 0, Err::ConversionError},
    };
    for (const auto& c : cases) {
        if (c.error) {
            EXPECT_DAO_ERROR(rs->SetValue("Hz", c.value), c.error);
            continue;
        }
        rs->SetValue("Hz", c.value);
        EXPECT_EQ(rs->Value("Hz").toLongLong(), c.stored) << qPrintable(c.value.toString());
    }
    rs->Update();
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Spots WHERE Hz = 25000000000"), 1);
}

TEST_F(DaoTables, TextComparesWithoutCase)
{
    DaoFixture::AddQso(*db, "K1ABC", 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = 'k1abc'"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = ?", {"K1Abc"}), 1);
    db->IndexAppend("Tavo", IndexDef::FromFieldList("IUnique", "Call", false, true));
    EXPECT_DAO_ERROR(DaoFixture::AddQso(*db, "k1abc", 2), Err::DuplicateKey);
}

TEST_F(DaoTables, TextComparesWithoutCaseForEveryLetter)
{
    TableDef people;
    people.sName = "People";
    people.fields = {FieldDef::Counter("Id"), FieldDef::Text("Name", 40), FieldDef::Memo("Notes")};
    people.indexes = {IndexDef::FromFieldList("IName", "Name", false, false)};
    db->TableCreate(people);
    for (const char* name : {"Jörg MÜLLER", "Иван ПЕТРОВ", "zed", "Öberg", "apple", "ÆSIR", "Ωmega"})
        db->Execute("INSERT INTO People (Name, Notes) VALUES (?, ?)", {QString(name), QString(name)});

    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'jörg müller'"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = ?", {"JÖRG Müller"}), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'иван петров'"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Notes = 'ИВАН ПЕТРОВ'"), 1);  // Memo too
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name IN ('æsir', 'ωMEGA')"), 2);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'Jorg Muller'"), 0);  // accents count
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE ifnull(Name, '') = 'ÖBERG' COLLATE DaoNoCase"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'ZED' AND Name = 'zEd'"), 1);  // ASCII as ever

    // The order of the index and of ORDER BY: letters folded, then by character.
    auto ordered = db->OpenRecordset("SELECT Name FROM People ORDER BY Name", RecordsetType::Snapshot);
    QStringList names;
    for (; !ordered->IsEOF(); ordered->MoveNext())
        names << ordered->Value(0).toString();
    EXPECT_EQ(names, QStringList({"apple", "Jörg MÜLLER", "zed", "ÆSIR", "Öberg", "Ωmega", "Иван ПЕТРОВ"}));
    auto table = db->OpenRecordset("People", RecordsetType::Table);
    table->SetIndex("IName");
    table->Seek("=", {"ÖBERG"});
    ASSERT_FALSE(table->NoMatch());
    EXPECT_EQ(table->Value("Name").toString(), "Öberg");
    table->Seek(">", {"æsir"});
    ASSERT_FALSE(table->NoMatch());
    EXPECT_EQ(table->Value("Name").toString(), "Öberg");
    table->Close();

    // A unique index takes a name once, whatever its letters' case.
    db->IndexAppend("People", IndexDef::FromFieldList("IUnique", "Name", false, true));
    EXPECT_DAO_ERROR(db->Execute("INSERT INTO People (Name) VALUES (?)", {"öBERG"}), Err::DuplicateKey);
    EXPECT_DAO_ERROR(db->Execute("INSERT INTO People (Name) VALUES (?)", {"иван петров"}), Err::DuplicateKey);
    db->Execute("INSERT INTO People (Name) VALUES (?)", {"Oberg"});

    // New definitions use the collation; nothing is left to upgrade.
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM sqlite_master WHERE instr(sql, 'COLLATE DaoNoCase') > 0"), 4);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM sqlite_master WHERE instr(upper(sql), 'COLLATE NOCASE') > 0"), 0);
    EXPECT_FALSE(db->TextCollationDue());
    EXPECT_FALSE(db->TextCollationUpgrade());

    // Every connection of the layer has it: a backup (checked whole) and a compact copy read it.
    const QString backup = dir.filePath("backup.log");
    BackupDatabase(*db, backup);
    db->Close();
    const QString compact = dir.filePath("compact.log");
    CompactDatabase(path, compact);
    for (const QString& copy : {backup, compact}) {
        auto copied = Database::Open(copy, true);
        EXPECT_EQ(CountRows(*copied, "SELECT count(*) FROM People WHERE Name = 'jörg müller'"), 1) << qPrintable(copy);
        EXPECT_EQ(copied->OpenRecordset("PRAGMA integrity_check")->Value(0).toString(), "ok");
    }
}

TEST_F(DaoTables, FilesMadeWithNocaseAreUpgradedOnceWithEveryRow)
{
    TableDef people;
    people.sName = "People";
    people.fields = {FieldDef::Counter("Id"), FieldDef::Text("Name", 40), FieldDef::Memo("Notes")};
    people.indexes = {IndexDef::FromFieldList("IName", "Name", false, false),
                      IndexDef::FromFieldList("INotes", "-Notes;Id", false, false)};
    db->TableCreate(people);
    int n = 0;
    for (const char* name : {"Jörg MÜLLER", "Gone", "Иван ПЕТРОВ", "Öberg", "Gone too", "Gone last"})
        db->Execute("INSERT INTO People (Name, Notes) VALUES (?, ?)", {QString(name), QString::number(++n)});
    db->Execute("DELETE FROM People WHERE Name LIKE 'Gone*'");  // a gap, and the last numbers used
    TableDef settings;  // no counter: row ids of their own
    settings.sName = "Values";
    settings.fields = {FieldDef::Text("XName", 20), FieldDef::Text("XValue", 255)};
    settings.indexes = {IndexDef::FromFieldList("IValues", "XName", true, true)};
    db->TableCreate(settings);
    for (const char* name : {"B", "A", "C"})
        db->Execute("INSERT INTO [Values] (XName, XValue) VALUES (?, 'Ä')", {QString(name)});
    db->Execute("DELETE FROM [Values] WHERE XName = 'A'");
    DaoFixture::AddQso(*db, "ÖH2BH", 1);
    db->QueryDefCreate("Names", "SELECT Name FROM People WHERE Name <> 'x' ORDER BY Name");
    const TableDef before = db->TableDefGet("People");
    db->Close();
    DaoFixture::AsMadeWithNocase(path);

    db = Database::Open(path, false);
    // The fault: such a file compared A to Z only.
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'jörg müller'"), 0);
    EXPECT_TRUE(db->TextCollationDue());
    {
        auto open = db->OpenRecordset("People", RecordsetType::Table);
        EXPECT_DAO_ERROR(db->TextCollationUpgrade(), Err::InvalidOperation);
    }
    TableDef hiding;  // nor while a TEMP table of the connection hides a file table
    hiding.sName = "Values";
    hiding.bTemporary = true;
    hiding.fields = {FieldDef::Long("Mine")};
    db->TableCreate(hiding);
    EXPECT_DAO_ERROR(db->TextCollationUpgrade(), Err::InvalidOperation);
    db->TableDelete("Values");
    hiding.sName = "Mine";  // one of its own is no hindrance
    db->TableCreate(hiding);
    EXPECT_TRUE(db->TextCollationUpgrade());
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_FALSE(db->TextCollationDue());
    EXPECT_FALSE(db->TextCollationUpgrade());
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM sqlite_master WHERE instr(upper(sql), 'COLLATE NOCASE') > 0"), 0);

    auto text = [&](const QString& sql) {
        auto rs = db->OpenRecordset(sql, RecordsetType::Snapshot);
        QStringList rows;
        for (; !rs->IsEOF(); rs->MoveNext())
            rows << rs->Value(0).toString();
        return rows.join(',');
    };
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'jörg müller'"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = 'öh2bh'"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM [Values] WHERE XValue = 'ä'"), 2);
    // Every row with its row id; the counter goes on after its last number; definitions as they were.
    EXPECT_EQ(text("SELECT Id || ':' || Name FROM People ORDER BY rowid"), "1:Jörg MÜLLER,3:Иван ПЕТРОВ,4:Öberg");
    EXPECT_EQ(text("SELECT rowid || ':' || XName FROM [Values] ORDER BY rowid"), "1:B,3:C");
    db->Execute("INSERT INTO People (Name) VALUES ('New')");
    EXPECT_EQ(text("SELECT Id FROM People WHERE Name = 'new'"), "7");
    const TableDef after = db->TableDefGet("People");
    ASSERT_EQ(after.fields.size(), before.fields.size());
    for (int i = 0; i < after.fields.size(); ++i) {
        EXPECT_EQ(after.fields[i].sName, before.fields[i].sName);
        EXPECT_EQ(after.fields[i].type, before.fields[i].type);
        EXPECT_EQ(after.fields[i].iSize, before.fields[i].iSize);
        EXPECT_EQ(after.fields[i].bAutoIncrement, before.fields[i].bAutoIncrement);
    }
    ASSERT_EQ(after.indexes.size(), before.indexes.size());
    for (int i = 0; i < after.indexes.size(); ++i)
        EXPECT_EQ(after.indexes[i].sName + after.indexes[i].FieldList(), before.indexes[i].sName + before.indexes[i].FieldList());
    EXPECT_TRUE(db->TableDefGet("Values").Index("IValues").bPrimary);
    EXPECT_DAO_ERROR(db->Execute("INSERT INTO People (Name) VALUES ('A123456789B123456789C123456789D123456789E')"),
                     Err::FieldTooSmall);
    EXPECT_EQ(text("SELECT Name FROM [Names]"), "Jörg MÜLLER,New,Öberg,Иван ПЕТРОВ");
    EXPECT_EQ(db->OpenRecordset("PRAGMA integrity_check")->Value(0).toString(), "ok");
    db->Close();
    db = Database::Open(path, true);
    EXPECT_FALSE(db->TextCollationDue());
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM People WHERE Name = 'ИВАН петров'"), 1);
}

TEST_F(DaoTables, TextCollationUpgradeThatCannotBeDoneChangesNothing)
{
    TableDef names;
    names.sName = "Names";
    names.fields = {FieldDef::Text("Name", 40)};
    names.indexes = {IndexDef::FromFieldList("IName", "Name", false, true)};
    db->TableCreate(names);
    DaoFixture::AddQso(*db, "K1ABC", 1);
    db->Close();
    DaoFixture::AsMadeWithNocase(path);
    db = Database::Open(path, true);
    // Two names that only A-to-Z comparison told apart: the unique index cannot take both.
    db->Execute("INSERT INTO Names (Name) VALUES (?)", {"Öberg"});
    db->Execute("INSERT INTO Names (Name) VALUES (?)", {"öberg"});
    const qint64 nocase = CountRows(*db, "SELECT count(*) FROM sqlite_master WHERE instr(sql, 'COLLATE NOCASE') > 0");
    EXPECT_GT(nocase, 0);
    EXPECT_DAO_ERROR(db->TextCollationUpgrade(), Err::DuplicateKey);
    EXPECT_EQ(db->TransactionLevel(), 0);
    db->BeginTrans();
    EXPECT_DAO_ERROR(db->TextCollationUpgrade(), Err::DuplicateKey);
    EXPECT_EQ(db->TransactionLevel(), 1);  // the caller's transaction goes on
    db->Rollback();
    EXPECT_TRUE(db->TextCollationDue());
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM sqlite_master WHERE instr(sql, 'COLLATE NOCASE') > 0"), nocase);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Names"), 2);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = 'k1abc'"), 1);
    db->Execute("DELETE FROM Names WHERE Name = 'öberg' COLLATE BINARY");
    db->Close();

    // A read-only open compares A to Z only until a writable open upgrades the file.
    db = Database::Open(path, false, true);
    EXPECT_TRUE(db->TextCollationDue());
    EXPECT_FALSE(db->TextCollationUpgrade());
    db->Close();
    db = Database::Open(path, false, false);
    EXPECT_TRUE(db->TextCollationUpgrade());
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Names WHERE Name = 'ÖBERG'"), 1);
}

TEST_F(DaoTables, JetLikeMatchesInSqlAndDirectly)
{
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"K1ABC", "K1*", true},        {"k1abc", "K1*", true},        {"K1ABC", "*ABC", true},
        {"K1ABC", "K?ABC", true},      {"K1ABC", "K#ABC", true},      {"KXABC", "K#ABC", false},
        {"K1ABC", "[J-L]*", true},     {"K1ABC", "[!J-L]*", false},   {"W1AW", "[!J-L]*", true},
        {"K1ABC", "[kw]1*", true},     {"A*B", "A[*]B", true},        {"AXB", "A[*]B", false},
        {"100%", "100%", true},        {"1000", "100%", false},       {"A_B", "A_B", true},
        {"AXB", "A_B", false},         {"IN: 599 05", "*:*", true},   {"", "*", true},
        {"", "?", false},              {"[x", "[x", true},            {"ab", "a[]b", true},
        {"Müller", "MÜ*", true},       {"K1ABC", "K1", false},        {"K1ABC/P", "*/P", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JetLike(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
        EXPECT_EQ(CountRows(*db, "SELECT count(*) WHERE ? LIKE ?", {c.text, c.pattern}), c.match ? 1 : 0)
            << c.text << " LIKE " << c.pattern;
    }
    EXPECT_EQ(CountRows(*db, "SELECT count(*) WHERE NULL LIKE '*'"), 0);
}

TEST_F(DaoTables, NestedTransactionsAreSavepoints)
{
    db->BeginTrans();
    DaoFixture::AddQso(*db, "A1", 1);
    db->BeginTrans();
    DaoFixture::AddQso(*db, "B1", 2);
    EXPECT_EQ(db->TransactionLevel(), 2);
    db->Rollback();
    db->BeginTrans();
    DaoFixture::AddQso(*db, "C1", 3);
    db->CommitTrans();
    db->CommitTrans();
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_DAO_ERROR(db->CommitTrans(), Err::NoTransaction);
    EXPECT_DAO_ERROR(db->Rollback(), Err::NoTransaction);

    auto rs = db->OpenRecordset("SELECT Call FROM Tavo ORDER BY Call", RecordsetType::Snapshot);
    QStringList calls;
    for (; !rs->IsEOF(); rs->MoveNext())
        calls << rs->Value(0).toString();
    EXPECT_EQ(calls, QStringList({"A1", "C1"}));

    // An outer rollback undoes everything since BeginTrans; closing rolls back an open transaction.
    db->BeginTrans();
    db->Execute("DELETE FROM Tavo");
    db->BeginTrans();
    DaoFixture::AddQso(*db, "D1", 4);
    db->CommitTrans();
    db->Rollback();
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo"), 2);
    db->BeginTrans();
    db->Execute("DELETE FROM Tavo");
    db->Close();
    EXPECT_EQ(CountRows(*Database::Open(path), "SELECT count(*) FROM Tavo"), 2);
}

// A write transaction keeps its name while nothing written in it can have been undone: a nested
// transaction committed leaves it, any rollback (a nested one's too) renews it, and it ends with the
// transaction however that ends. Outside a transaction and on a read-only open there is none.
TEST_F(DaoTables, AWriteTransactionKeepsItsNameUntilAnUndoOrItsEnd)
{
    EXPECT_EQ(db->WriteTransactionId(), 0u);
    db->BeginTrans();
    const quint64 first = db->WriteTransactionId();
    EXPECT_NE(first, 0u);
    DaoFixture::AddQso(*db, "A1", 1);
    db->BeginTrans();
    DaoFixture::AddQso(*db, "B1", 2);
    db->CommitTrans();
    EXPECT_EQ(db->WriteTransactionId(), first);
    db->BeginTrans();
    db->Rollback();
    const quint64 second = db->WriteTransactionId();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    db->CommitTrans();
    EXPECT_EQ(db->WriteTransactionId(), 0u);

    for (const bool commit : {true, false}) {
        db->BeginTrans();
        const quint64 next = db->WriteTransactionId();
        EXPECT_NE(next, 0u);
        EXPECT_NE(next, first);
        EXPECT_NE(next, second);
        commit ? db->CommitTrans() : db->Rollback();
        EXPECT_EQ(db->WriteTransactionId(), 0u);
    }
    db->BeginTrans();
    db->Execute("ROLLBACK");  // ended by a statement of its own
    EXPECT_EQ(db->WriteTransactionId(), 0u);
    EXPECT_DAO_ERROR(db->CommitTrans(), Err::EngineError);

    std::unique_ptr<Database> reader = Database::Open(path, false, true);
    reader->BeginTrans();
    EXPECT_EQ(reader->WriteTransactionId(), 0u);
    reader->Rollback();
}

// A question of the schema is answered from what the connection holds while the file's schema stands,
// and follows every change of it: another open's table made, changed or dropped, this open's own, and
// one a rollback took back.
TEST_F(DaoTables, SchemaQuestionsFollowEveryChange)
{
    std::unique_ptr<Database> other = Database::Open(path);
    Dao::TableDef extra;
    extra.sName = "Extra";
    extra.fields = {Dao::FieldDef::Long("N")};
    EXPECT_FALSE(db->TableExists("Extra"));
    other->TableCreate(extra);
    EXPECT_TRUE(db->TableExists("Extra"));
    EXPECT_EQ(db->TableDefGet("Extra").fields.size(), 1);
    other->FieldAppend("Extra", Dao::FieldDef::Long("M"));
    EXPECT_EQ(db->TableDefGet("Extra").fields.size(), 2);
    other->TableDelete("Extra");
    EXPECT_FALSE(db->TableExists("Extra"));

    db->BeginTrans();
    db->TableCreate(extra);
    EXPECT_TRUE(db->TableExists("Extra"));
    EXPECT_FALSE(other->TableExists("Extra"));
    db->Rollback();
    EXPECT_FALSE(db->TableExists("Extra"));
    extra.bTemporary = true;
    db->TableCreate(extra);
    EXPECT_TRUE(db->TableExists("Extra"));
    EXPECT_FALSE(other->TableExists("Extra"));
}

// A write the disk has no room for makes the engine undo the whole transaction; the commit that
// follows says why (the disk is full), not only that it was undone. A transaction so undone and rolled
// back by its caller leaves no cause behind for a later one that ends otherwise.
TEST_F(DaoTables, ACommitAfterTheDiskRanFullSaysSo)
{
    db->Close();
    FullDisk disk;
    db = Database::Open(path);
    const auto fillUp = [&] {
        db->BeginTrans();
        DaoFixture::AddQso(*db, "A1", 1);
        disk.Fill();
        long failed = 0;
        for (int i = 2; i < 500 && !failed; ++i) {
            try {
                DaoFixture::AddQso(*db, QStringLiteral("B%1").arg(i), i);
            } catch (const RtException& e) {
                failed = e.Number();
            }
        }
        EXPECT_EQ(failed, Err::DiskFull);
    };
    fillUp();
    EXPECT_DAO_ERROR(db->CommitTrans(), Err::DiskFull);
    disk.Free();
    EXPECT_EQ(db->TransactionLevel(), 0);
    db->BeginTrans();
    DaoFixture::AddQso(*db, "C1", 600);
    db->CommitTrans();

    fillUp();
    db->Rollback();
    disk.Free();
    db->BeginTrans();
    DaoFixture::AddQso(*db, "C2", 601);
    db->Execute("ROLLBACK");  // ended by a statement of its own, not by a failure
    EXPECT_DAO_ERROR(db->CommitTrans(), Err::EngineError);
    db->Close();
}

TEST_F(DaoTables, ExecuteRunsOneBoundStatement)
{
    const QString call = "O'BRIEN'); DROP TABLE Tavo; --";
    db->Execute("INSERT INTO Tavo (Call, Prefix) VALUES (?1, ?2)", {call.left(15), "EI"});
    db->Execute("INSERT INTO Tavo (Call, Prefix) VALUES (" + QuoteText("O'NEIL") + ", 'EI')");
    db->Execute("UPDATE Tavo SET Mode = 'SSB' WHERE Prefix = ?", {"EI"});
    EXPECT_EQ(db->RecordsAffected(), 2);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = ?", {call.left(15)}), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = 'O''NEIL'"), 1);
    EXPECT_EQ(QuoteText("it's"), "'it''s'");

    EXPECT_DAO_ERROR(db->Execute("SELECT * FROM Tavo"), Err::CannotExecuteSelect);
    EXPECT_DAO_ERROR(db->Execute("DELETE FROM Tavo; DROP TABLE Tavo"), Err::TrailingCharacters);
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET Mode = ? WHERE Call = ?", {"CW"}), Err::UnknownName);
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET Grid = 1"), Err::UnknownName);
    EXPECT_DAO_ERROR(db->Execute("UPDATE Tavo SET"), Err::SyntaxError);
    EXPECT_TRUE(db->TableExists("Tavo"));
    // Reserved words of the engine are names when bracketed.
    db->Execute("UPDATE Tavo SET [When] = 1, [Date] = 2");
}

TEST_F(DaoTables, StoredQueries)
{
    db->QueryDefCreate("All", QString(DaoFixture::kJoin));
    EXPECT_DAO_ERROR(db->QueryDefCreate("all", "SELECT 1"), Err::ObjectExists);
    EXPECT_DAO_ERROR(db->QueryDefSql("None"), Err::ItemNotFound);
    EXPECT_EQ(db->QueryDefSql("ALL"), DaoFixture::kJoin);
    db->QueryDefSetSql("All", "SELECT Tavo.* FROM Tavo");
    EXPECT_EQ(db->QueryDefSql("All"), "SELECT Tavo.* FROM Tavo");
    EXPECT_EQ(db->QueryDefNames(), QStringList({"All"}));

    // A stored query over one table opens as an updatable dynaset.
    DaoFixture::AddQso(*db, "K1ABC", 1);
    auto rs = db->OpenRecordset("All");
    EXPECT_EQ(rs->Type(), RecordsetType::Dynaset);
    rs->Edit();
    rs->SetValue("Call", "K1XYZ");
    rs->Update();
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo WHERE Call = 'K1XYZ'"), 1);
    rs->Close();
    db->QueryDefDelete("All");
    EXPECT_DAO_ERROR(db->QueryDefDelete("All"), Err::ItemNotFound);
}

TEST_F(DaoTables, CompactWritesACopyOfAClosedLog)
{
    for (int i = 0; i < 50; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i);
    db->Execute("DELETE FROM Tavo WHERE [When] < 40");
    const QString copy = dir.filePath("templog.log");
    EXPECT_DAO_ERROR(CompactDatabase(path, copy), Err::CannotLock);  // still open
    db->Close();
    CompactDatabase(path, copy);
    EXPECT_DAO_ERROR(CompactDatabase(path, copy), Err::DatabaseExists);
    EXPECT_DAO_ERROR(CompactDatabase(dir.filePath("none.log"), dir.filePath("x.log")), Err::FileNotFound);
    auto compacted = Database::Open(copy, true);
    EXPECT_EQ(CountRows(*compacted, "SELECT count(*) FROM Tavo"), 10);
    EXPECT_TRUE(compacted->TableDefGet("Tavo").HasIndex("IDupe"));
}

TEST_F(DaoTables, BackupCopiesAnOpenLogThatStaysInUse)
{
    for (int i = 0; i < 30; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i);
    db->Close();
    db = Database::Open(path, true);  // exclusive, as the program holds its log
    const QString copy = dir.filePath("O'Brien's log_20240517.log");  // a quote in the path is harmless
    BackupDatabase(*db, copy);
    DaoFixture::AddQso(*db, "K99XYZ", 99);  // still open and writable
    EXPECT_DAO_ERROR(BackupDatabase(*db, copy), Err::DatabaseExists);
    EXPECT_DAO_ERROR(BackupDatabase(*db, dir.filePath("none/x.log")), Err::InvalidPath);
    db->BeginTrans();
    EXPECT_DAO_ERROR(BackupDatabase(*db, dir.filePath("mid.log")), Err::InvalidOperation);
    EXPECT_FALSE(QFile::exists(dir.filePath("mid.log")));
    db->Rollback();

    auto copied = Database::Open(copy, true);
    EXPECT_EQ(CountRows(*copied, "SELECT count(*) FROM Tavo"), 30);
    EXPECT_TRUE(copied->TableDefGet("Tavo").HasIndex("IDupe"));
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo"), 31);
}

// The copy goes in steps, saying after each how far it is; whoever is told may use the database
// meanwhile. A row stored then is in the copy; a transaction left open, or the database closed, ends
// it with no file left.
TEST_F(DaoTables, BackupGoesInStepsWhileTheDatabaseIsInUse)
{
    db->BeginTrans();
    for (int i = 0; i < 400; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i);
    db->CommitTrans();
    const QString copy = dir.filePath("stepped.log");
    QList<QPair<int, int>> told;
    BackupDatabase(*db, copy, [&](int copied, int pages) {
        if (told.size() == 2)
            DaoFixture::AddQso(*db, "K9NEW", 999);
        told.append({copied, pages});
    });
    ASSERT_GE(told.size(), 3);
    for (int i = 1; i < told.size(); ++i)
        EXPECT_LE(told[i - 1].first, told[i].first);
    EXPECT_EQ(told.last().first, told.last().second);
    {
        auto copied = Database::Open(copy, true, true);
        EXPECT_EQ(CountRows(*copied, "SELECT count(*) FROM Tavo"), 401);
        EXPECT_EQ(CountRows(*copied, "SELECT count(*) FROM Tavo WHERE Call = 'K9NEW'"), 1);
        EXPECT_EQ(CountRows(*copied, "SELECT count(*) FROM Tavo WHERE Call = 'K399ABC'"), 1);
    }

    const QString stopped = dir.filePath("stopped.log");
    EXPECT_DAO_ERROR(BackupDatabase(*db, stopped, [&](int, int) { db->BeginTrans(); }), Err::InvalidOperation);
    db->Rollback();
    EXPECT_DAO_ERROR(BackupDatabase(*db, stopped, [&](int, int) { db->Close(); }), Err::ObjectClosed);
    EXPECT_FALSE(QFile::exists(stopped));
}

// Once its last page is in, the copy is read whole again to check it; on a large log that takes a while,
// and whoever is told how far the copy is goes on being told meanwhile, so that a window can paint.
TEST_F(DaoTables, BackupGoesOnTellingItsCallerWhileTheCopyIsChecked)
{
    db->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                "INSERT INTO Tavo ([Date], [When], [Time], [Call], [Frequency], [Mode]) "
                "SELECT 20240115, i, 1200, 'K' || i || 'ABC', 14025, 'CW' FROM n");
    int whole = 0;  // the times it was told that every page is copied
    BackupDatabase(*db, dir.filePath("large.log"), [&](int copied, int pages) { whole += copied == pages; });
    EXPECT_GE(whole, 2) << "told as the last page went in, and again while the copy was checked";
}

TEST_F(DaoTables, RepairRebuildsADamagedIndex)
{
    for (int i = 0; i < 20; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i, 20240101 + i);
    db->Close();
    EXPECT_TRUE(RepairDatabase(path).IsSound());

    // Damage: the index ICall keeps its entries while its definition names another field.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw,
                     "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE INDEX [Tavo.ICall] ON "
                     "[Tavo] ([Date])' WHERE name = 'Tavo.ICall'; PRAGMA writable_schema = OFF;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    const RepairReport report = RepairDatabase(path);
    EXPECT_FALSE(report.problemsFound.isEmpty());
    EXPECT_TRUE(report.IsSound()) << qPrintable(report.problemsLeft.join('\n'));
    auto repaired = Database::Open(path);
    EXPECT_EQ(CountRows(*repaired, "SELECT count(*) FROM Tavo"), 20);
}

namespace {

// Every row of a table by its row id, its columns joined, read through the engine alone.
QMap<qint64, QString> RawRows(const QString& file, const char* table)
{
    QMap<qint64, QString> rows;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, QString("SELECT rowid, * FROM [%1]").arg(table).toUtf8().constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 1; i < sqlite3_column_count(st); ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        rows.insert(sqlite3_column_int64(st, 0), cells.join('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return rows;
}

struct Leaf {
    int page = 0;
    QList<qint64> rowids;  // the rows it holds, for a page of a table
};

// The leaf pages of a table or index in key order, with the row ids of a table's leaves.
QList<Leaf> Leaves(const QString& file, const char* object)
{
    QList<Leaf> leaves;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, object, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        leaves.append(Leaf{sqlite3_column_int(st, 0), {}});
    sqlite3_finalize(st);
    // A table's leaves in key order hold consecutive runs of its rows: their cell counts split them.
    sqlite3_prepare_v2(raw, "SELECT ncell FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, object, -1, SQLITE_STATIC);
    sqlite3_stmt* ids = nullptr;
    sqlite3_prepare_v2(raw, QString("SELECT rowid FROM [%1] ORDER BY rowid").arg(object).toUtf8().constData(), -1,
                       &ids, nullptr);
    for (int i = 0; sqlite3_step(st) == SQLITE_ROW && ids; ++i)
        for (int n = sqlite3_column_int(st, 0); n > 0 && sqlite3_step(ids) == SQLITE_ROW; --n)
            leaves[i].rowids << sqlite3_column_int64(ids, 0);
    sqlite3_finalize(ids);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return leaves;
}

// Overwrites one page of a file with bytes that are no page.
void Scribble(const QString& file, int page)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    int size = (quint8(header[16]) << 8) | quint8(header[17]);
    if (size == 1)
        size = 65536;
    f.seek(qint64(page - 1) * size);
    f.write(QByteArray(size, '\xA5'));
}

}  // namespace

// A damaged log is salvaged into a new file at its path: every row that can be read comes back, the
// damaged file is kept beside it, and the rows that could not be read are counted.
TEST_F(DaoTables, RepairSalvagesEveryReadableRowOfADamagedFile)
{
    constexpr int kQsos = 800;
    db->BeginTrans();
    for (int i = 0; i < kQsos; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i, 20240101 + i % 28, i);
    db->CommitTrans();
    db->Execute("INSERT INTO Address (TavoIndex, Address1) VALUES (7, 'c/o Club')");
    db->Close();
    const QMap<qint64, QString> all = RawRows(path, "Tavo");
    const QString sound = dir.filePath("sound.log");
    ASSERT_TRUE(QFile::copy(path, sound));
    ASSERT_GE(Leaves(sound, "Tavo").size(), 5);

    const struct {
        const char* what;
        const char* object;
        QList<int> leaves;  // which leaves in key order (-1: the last)
    } cases[] = {
        {"an index page", "Tavo.ICall", {0}},
        {"the first page of the table", "Tavo", {0}},
        {"a page inside the table", "Tavo", {2}},
        {"the last page of the table", "Tavo", {-1}},
        {"two pages with a sound one between", "Tavo", {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QFile::remove(path + ".damaged");
        ASSERT_TRUE(QFile::copy(sound, path));
        const QList<Leaf> leaves = Leaves(path, c.object);
        QMap<qint64, QString> readable = all;
        for (int k : c.leaves) {
            const Leaf& leaf = leaves.at(k < 0 ? leaves.size() - 1 : k);
            Scribble(path, leaf.page);
            for (qint64 id : leaf.rowids)
                readable.remove(id);
        }
        const QByteArray damaged = TestSupport::ReadBytes(path);

        const RepairReport report = RepairDatabase(path);
        EXPECT_FALSE(report.problemsFound.isEmpty());
        EXPECT_TRUE(report.IsSound()) << qPrintable(report.problemsLeft.join('\n'));
        EXPECT_EQ(report.sDamagedFile, path + ".damaged");
        EXPECT_EQ(TestSupport::ReadBytes(path + ".damaged"), damaged);
        EXPECT_TRUE(report.notRebuilt.isEmpty()) << qPrintable(report.notRebuilt.join('\n'));
        ASSERT_EQ(report.tables.size(), 4);
        EXPECT_EQ(report.tables[0].sName, "Tavo");
        EXPECT_EQ(report.tables[0].lRowsSaved, readable.size());
        EXPECT_EQ(report.tables[0].lRowsLost, all.size() - readable.size());
        EXPECT_FALSE(report.tables[0].bLostUncounted);
        EXPECT_EQ(report.tables[2].lRowsSaved, 1);  // Address

        EXPECT_EQ(RawRows(path, "Tavo"), readable);
        auto repaired = Database::Open(path, true);
        EXPECT_TRUE(repaired->TableDefGet("Tavo").HasIndex("ICall"));
        EXPECT_EQ(CountRows(*repaired, "SELECT count(*) FROM Tavo WHERE Call = 'K0ABC' OR Call = 'K799ABC'"),
                  readable.contains(1) + readable.contains(kQsos));
        EXPECT_EQ(DaoFixture::AddQso(*repaired, "K1NEW", 1000), kQsos + 1);  // no counter handed out twice
    }
}

// A log cut off at its end (an interrupted copy, a full stick) is refused by the normal open; repair
// still salvages every row of the pages that are left.
TEST_F(DaoTables, RepairSalvagesALogCutOffAtItsEnd)
{
    constexpr int kQsos = 2000;
    db->BeginTrans();
    for (int i = 0; i < kQsos; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i, 20240101 + i % 28, i);
    db->CommitTrans();
    db->Close();
    const QMap<qint64, QString> all = RawRows(path, "Tavo");
    const QString sound = dir.filePath("sound.log");
    ASSERT_TRUE(QFile::copy(path, sound));
    const QByteArray bytes = TestSupport::ReadBytes(sound);
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    const int pages = int(bytes.size() / pageSize);

    for (int cut : {1, 5}) {
        SCOPED_TRACE(cut);
        QFile::remove(path);
        QFile::remove(path + ".damaged");
        TestSupport::WriteBytes(path, bytes.left(qint64(pages - cut) * pageSize));
        EXPECT_DAO_ERROR(Database::Open(path, true), Err::CannotOpen);
        // The rows of the table's leaves that were cut off are lost; every other one comes back.
        QMap<qint64, QString> readable = all;
        for (const Leaf& leaf : Leaves(sound, "Tavo"))
            if (leaf.page > pages - cut)
                for (qint64 id : leaf.rowids)
                    readable.remove(id);

        const RepairReport report = RepairDatabase(path);
        EXPECT_FALSE(report.problemsFound.isEmpty());
        EXPECT_TRUE(report.IsSound()) << qPrintable(report.problemsLeft.join('\n'));
        EXPECT_EQ(report.sDamagedFile, path + ".damaged");
        ASSERT_FALSE(report.tables.isEmpty());
        EXPECT_EQ(report.tables[0].lRowsSaved, readable.size());
        EXPECT_EQ(report.tables[0].lRowsSaved + report.tables[0].lRowsLost, all.size());
        EXPECT_EQ(RawRows(path, "Tavo"), readable);
        auto repaired = Database::Open(path, true);
        EXPECT_EQ(CountRows(*repaired, "SELECT count(*) FROM Tavo"), readable.size());
    }
}

// A damaged log is repaired into a new log with no side file beside it; the damaged file is kept with the
// side files that hold nothing to write into it (the index of a "-wal" that is gone, a journal whose
// change never began) beside it, under a ".damaged" name that no side file of something else holds
// already (that one stays as it was).
TEST_F(DaoTables, RepairKeepsTheDamagedFileWithItsSideFiles)
{
    db->BeginTrans();
    for (int i = 0; i < 500; ++i)
        DaoFixture::AddQso(*db, QString("K%1ABC").arg(i), i, 20240101 + i % 28, i);
    db->CommitTrans();
    db->Close();
    const QByteArray bytes = TestSupport::ReadBytes(path);
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    const QByteArray cut = bytes.left(bytes.size() - pageSize);  // its last page cut off
    const QByteArray journal(512, '\0');
    const QByteArray another = "a -wal left by another damaged file";
    TestSupport::WriteBytes(path, cut);
    TestSupport::WriteBytes(path + "-shm", "index");
    TestSupport::WriteBytes(path + "-journal", journal);
    TestSupport::WriteBytes(path + ".damaged-wal", another);

    const RepairReport report = RepairDatabase(path);
    EXPECT_TRUE(report.IsSound()) << qPrintable(report.problemsLeft.join('\n'));
    EXPECT_EQ(report.sDamagedFile, path + ".damaged-2");
    QMap<QString, QByteArray> files = Folder(dir);
    EXPECT_TRUE(files.take("test.log").startsWith("SQLite format 3"));
    EXPECT_EQ(files, (QMap<QString, QByteArray>{{"test.log.damaged-2", cut},
                                                {"test.log.damaged-2-journal", journal},
                                                {"test.log.damaged-2-shm", "index"},
                                                {"test.log.damaged-wal", another}}));
    auto repaired = Database::Open(path, true);
    EXPECT_GT(CountRows(*repaired, "SELECT count(*) FROM Tavo"), 0);
}

TEST_F(DaoTables, RealsInWholeNumberFieldsOfAForeignFileReadSafely)
{
    DaoFixture::AddQso(*db, "K1ABC", 1);
    DaoFixture::AddQso(*db, "K2ABC", 2);
    db->Close();
    // Another program, not bound by the range checks, stored reals in the 32-bit field.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        Dao::Internal::RegisterFunctions(raw);  // the text fields need the layer's collation
        ASSERT_EQ(sqlite3_exec(raw,
                               "PRAGMA ignore_check_constraints = ON; UPDATE Tavo SET Frequency = 2.5 WHERE "
                               "Call = 'K1ABC'; UPDATE Tavo SET Frequency = 1e300 WHERE Call = 'K2ABC';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    db = Database::Open(path);
    auto rs = db->OpenRecordset("SELECT Frequency FROM Tavo ORDER BY Call", RecordsetType::Snapshot);
    EXPECT_EQ(rs->Value("Frequency"), QVariant(2));  // rounded, halves to even
    rs->MoveNext();
    // Beyond every whole-number width it stays the real it is.
    EXPECT_EQ(rs->Value("Frequency").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rs->Value("Frequency").toDouble(), 1e300);
}

TEST(DaoErrors, EveryNumberHasItsDescription)
{
    EXPECT_EQ(ErrorDescription(Err::NoCurrentRecord), "No current record.");
    EXPECT_TRUE(ErrorDescription(Err::ObjectNotFound, "TempList").contains("'TempList'"));
    EXPECT_TRUE(ErrorDescription(Err::UnrecognizedFormat, "/x/a.mdb").contains("/x/a.mdb"));
    for (long n : {Err::CannotLock, Err::DuplicateKey, Err::FieldTooSmall, Err::WriteConflict, Err::ItemNotFound,
                   Err::NumericOverflow})
        EXPECT_FALSE(ErrorDescription(n).contains("defined error")) << n;
    try {
        Raise(Err::CannotLock);
    } catch (const RtException& e) {
        EXPECT_EQ(e.Number(), 3050);
        EXPECT_EQ(e.Description(), "Could not lock file.");
    }
}

TEST_F(DaoTables, TemporaryTablesBelongToOneDatabaseObject)
{
    Dao::TableDef list;
    list.sName = "TempList";
    list.bTemporary = true;
    list.fields = {Dao::FieldDef::Long("TavoIndex")};
    list.indexes = {Dao::IndexDef::FromFieldList("ITemp", "TavoIndex", true, true)};
    db->TableCreate(list);
    EXPECT_TRUE(db->TableExists("templist"));
    const Dao::TableDef read = db->TableDefGet("TempList");
    EXPECT_TRUE(read.bTemporary);
    EXPECT_FALSE(db->TableDefGet("Tavo").bTemporary);
    ASSERT_EQ(read.indexes.size(), 1);
    EXPECT_TRUE(read.indexes[0].bPrimary);
    EXPECT_FALSE(db->TableNames().contains("TempList"));  // not a table of the file
    EXPECT_DAO_ERROR(db->TableCreate(list), Dao::Err::TableExists);

    // Another user of the file has its own table of that name.
    const qint64 a = DaoFixture::AddQso(*db, "XX1XX", 1);
    const qint64 b = DaoFixture::AddQso(*db, "XX2XX", 2);
    std::unique_ptr<Database> other = Database::Open(path);
    EXPECT_FALSE(other->TableExists("TempList"));
    other->TableCreate(list);
    db->Execute("INSERT INTO TempList (TavoIndex) VALUES (?)", {a});
    other->Execute("INSERT INTO TempList (TavoIndex) VALUES (?)", {b});
    EXPECT_DAO_ERROR(db->Execute("INSERT INTO TempList (TavoIndex) VALUES (?)", {a}), Dao::Err::DuplicateKey);

    // A keyed join over it reads and deletes through it like over any table.
    const QString join = "SELECT Tavo.* FROM TempList LEFT JOIN Tavo ON TempList.TavoIndex = Tavo.TavoIndex";
    auto mine = db->OpenRecordset(join, RecordsetType::Dynaset);
    auto theirs = other->OpenRecordset(join, RecordsetType::Snapshot);
    EXPECT_EQ(mine->Value("Call").toString(), "XX1XX");
    EXPECT_EQ(theirs->Value("Call").toString(), "XX2XX");
    mine->Delete();
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM Tavo"), 1);
    EXPECT_EQ(CountRows(*db, "SELECT count(*) FROM TempList"), 0);
    EXPECT_EQ(CountRows(*other, "SELECT count(*) FROM TempList"), 1);
    theirs.reset();

    // A TEMP table may hide a file table of its name; dropping takes the TEMP table first.
    Dao::TableDef shadow;
    shadow.sName = "Awards";
    shadow.bTemporary = true;
    shadow.fields = {Dao::FieldDef::Text("Note", 10)};
    db->TableCreate(shadow);
    EXPECT_TRUE(db->TableDefGet("Awards").bTemporary);
    db->TableDelete("Awards");
    EXPECT_FALSE(db->TableDefGet("Awards").bTemporary);
    EXPECT_TRUE(db->TableDefGet("Awards").HasField("ADate1"));

    // Closing the database object ends its TEMP tables.
    other->Close();
    other = Database::Open(path);
    EXPECT_FALSE(other->TableExists("TempList"));
}
