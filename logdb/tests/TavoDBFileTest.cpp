// The log file: create, open, close, the set-up of every open, the named values and the stored queries.

#include "logdb/LogRecords.h"
#include "logdb/tests/LogDbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>

using LogDbTest::Fixture;
class LogFile : public Fixture {};

namespace {

// The layout of a new log, field by field in table order, and its indexes.
const char* const kTavoLayout =
    "Date:Long,When:Double,Time:Integer,Call:Text15,Frequency:Long,Mhz:Integer,RSTOut:Text7,RSTIn:Text7,"
    "Mode:Text8,Power:Single,Zone:Integer,QTH:Text40,Prefix:Text7,Country:Text30,QSLVia:Text40,QSLSent:Long,"
    "QSLRcvd:Long,Name:Text40,Notes:Text100,Grid:Text8,IOTA:Text8,County:Text20,State:Text4,TimeOff:Integer,"
    "SatelliteName:Text40,SatelliteMode:Text20,ContestOut:Text40,ContestIn:Text40,InfoIndex:Long,LOTWSent:Long,"
    "LOTWRCVD:Long,eQSLSent:Long,eQSLRcvd:Long,TavoIndex:Counter"
    " | ICall(Call),IDate(Date),IDupe(Date;Time;Call;Frequency;Mode),ILog(TavoIndex)PU,IMhz(Mhz),IMode(Mode),"
    "IPrefix(Prefix),IWhen(When)";
const char* const kAwardsLayout =
    "TavoIndex:Long,ADate1:Long,ADate2:Long,ADate3:Long,ADate4:Long,ADate5:Long,ADate6:Long,ADate7:Long,"
    "ADate8:Long,ADate9:Long | IAwards(TavoIndex)PU";
const char* const kAddressLayout =
    "TavoIndex:Long,Address1:Text100,Address2:Text100,Address3:Text100,Address4:Text100,Address5:Text100"
    " | IAddress(TavoIndex)PU";
const char* const kStationInfoLayout =
    "InfoIndex:Counter,MyInfoName:Text40,MyCall:Text15,MyOperator:Text15,MyLatitude:Text30,MyLongitude:Text30,"
    "MyGrid:Text8,MyIOTA:Text8,MyCQZone:Integer,MyITUZone:Integer,MyCity:Text40,MyCounty:Text20,MyState:Text4,"
    "MyPrefix:Text7,MyCountry:Text30 | IStationInfo(InfoIndex)PU";
const char* const kValuesLayout = "XName:Text20,XValue:Text255 | IValues(XName)PU";

const char* const kAllSql =
    "SELECT Tavo.*, Awards.*, Address.*, StationInfo.* FROM ((Tavo LEFT JOIN Awards ON Tavo.TavoIndex = "
    "Awards.TavoIndex) LEFT JOIN Address ON Tavo.TavoIndex = Address.TavoIndex) LEFT JOIN StationInfo ON "
    "Tavo.InfoIndex = StationInfo.InfoIndex";

// Everything that defines the file: each table's layout and each stored query's text.
QString Schema(Dao::Database& db)
{
    QStringList parts;
    QStringList tables = db.TableNames();
    tables.sort();
    for (const QString& t : tables)
        parts << t + ": " + Fixture::Layout(db, t);
    for (const QString& q : db.QueryDefNames())
        parts << q + ": " + db.QueryDefSql(q);
    return parts.join('\n');
}

}  // namespace

TEST_F(LogFile, CreateThenOpenBuildsTheCompleteLog)
{
    const QString path = DataPath("new.log");
    ASSERT_TRUE(TavoDB::LogCreate(path));
    EXPECT_FALSE(TavoDB::LogCreate(path));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Create New Log");
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't create new log.\r\n(3204) Database already exists.");
    scope.ui.ClearRecords();

    ASSERT_TRUE(Open(path));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    QStringList tables = Db().TableNames();
    tables.sort();
    EXPECT_EQ(tables.join(','), "Address,Awards,StationInfo,Tavo,Values");
    EXPECT_EQ(Layout(Db(), "Tavo"), kTavoLayout);
    EXPECT_EQ(Layout(Db(), "Awards"), kAwardsLayout);
    EXPECT_EQ(Layout(Db(), "Address"), kAddressLayout);
    EXPECT_EQ(Layout(Db(), "StationInfo"), kStationInfoLayout);
    EXPECT_EQ(Layout(Db(), "Values"), kValuesLayout);
    EXPECT_EQ(Db().QueryDefSql("All"), kAllSql);
    EXPECT_TRUE(Db().QueryDefSql("All-Formatted").startsWith("SELECT iif(Tavo.[Date] IS NULL,"));
    EXPECT_TRUE(TavoDB::Get().bPowerSingle);

    // The tables were made under the blinking note, which the end of the set-up cleared.
    EXPECT_TRUE(window.Commented("Updating database...", LogWindowLink::CommentBlink));
    ASSERT_FALSE(window.comments.isEmpty());
    EXPECT_EQ(window.comments.last().text, "");
    EXPECT_EQ(window.pointers.first(), LogWindowLink::PointerBusy);
    EXPECT_EQ(window.pointers.last(), LogWindowLink::PointerNormal);
    ASSERT_FALSE(window.appPointer.isEmpty());
    EXPECT_FALSE(window.appPointer.last());

    // The corrections of a new log: versions recorded, never below the corrections' own. The state-code
    // correction marks a new log changed, which is stored as it is marked.
    EXPECT_EQ(Rows("SELECT XName, XValue FROM [Values] ORDER BY XName"),
              "ChangedSinceBackup|True / PrefixVersion|7.00 / SatelliteUpdated|5.29 / StateUpdated|4.49");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);

    // A current log: the next open adds nothing and shows no note of an update.
    const QString schema = Schema(Db());
    ASSERT_TRUE(TavoDB::BackupDoneMark());
    TavoDB::Get().bChangedSinceDXUpdate = false;
    Close();
    window.Clear();
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Schema(Db()), schema);
    EXPECT_FALSE(window.Commented("Updating database...", LogWindowLink::CommentBlink));
    EXPECT_FALSE(window.Commented("Updating log file...", 0));
    EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(LogFile, OpenFailuresAreReported)
{
    const QString missing = DataPath("missing.log");
    const QString readOnly = NewLog("readonly.log");
    Close();
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    QDir(data.path()).mkdir("locked");
    const QString inLockedFolder = DataPath("locked/log.log");
    ASSERT_TRUE(TavoDB::LogCreate(inLockedFolder));
    QFile::setPermissions(DataPath("locked"), QFile::ReadOwner | QFile::ExeOwner);

    const QString inUse = NewLog("inuse.log");
    Close();
    auto holder = Dao::Database::Open(inUse, true);

    const QString foreign = DataPath("foreign.log");
    TestSupport::WriteBytes(foreign, "QSO,K1ABC,20240115\r\n");

    const QString readOnlyText = ", file is read-only.\r\n\r\nChange the properties of the file to include write permission.";
    const struct {
        QString path;
        QString text;
    } cases[] = {
        {missing, "Can't open log '" + missing + "'.\r\n(3024) Could not find file '" + missing + "'."},
        {readOnly, "Can't open log '" + readOnly + "'" + readOnlyText},
        {inLockedFolder, "Can't open log '" + inLockedFolder + "'" + readOnlyText},
        {inUse, "Can't open log '" + inUse + "'\r\n\r\nThe log is in use by another program or another copy of Tavo."},
        {foreign, "Can't open log '" + foreign + "'.\r\n(3343) Unrecognized database format '" + foreign + "'."},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        EXPECT_FALSE(Open(c.path)) << qPrintable(c.path);
        ASSERT_EQ(scope.ui.Records().size(), 1) << qPrintable(c.path);
        EXPECT_EQ(scope.ui.Records()[0].title, "Open Old Log");
        EXPECT_EQ(scope.ui.Records()[0].text, c.text);
        // Closing after a failed open completes and shows nothing.
        EXPECT_TRUE(TavoDB::LogClose());
        EXPECT_EQ(scope.ui.Records().size(), 1);
    }
    EXPECT_FALSE(QFile::exists(missing));
    QFile::setPermissions(DataPath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A read-only open of a read-only file is no refusal, and its close stores nothing.
    scope.ui.ClearRecords();
    EXPECT_TRUE(TavoDB::LogOpen(readOnly, false, true));
    EXPECT_TRUE(TavoDB::LogClose());
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));

    // Closing with no log open.
    EXPECT_TRUE(TavoDB::LogClose());
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// A database that another program made, opened as a log: one that holds anything of its own (a table,
// also one named as a log's table but without its fields, or a view) and no log's QSO table is refused
// with a box naming what it holds, and every file in its folder stays byte for byte as it was (in either
// journal mode, also with its tables still in its "-wal" alone, or with a change its program left
// unfinished in its journal). An empty database, half a log, a log left in the middle of a change and a
// log with its user's own tables, views, indexes and triggers beside its own open as logs.
TEST_F(LogFile, AnotherProgramsDatabaseIsRefusedAndLeftAsItWas)
{
    // A database file as another program makes it, with the engine alone. With lastCommitsInWal the
    // program ends without moving its last commits into the file, as one that is still running or was
    // stopped half way leaves it: they are in its "-wal" alone (and without shm, its "-shm" is gone).
    enum Ending { Checkpointed, LastCommitsInWal, LastCommitsInWalWithoutShm };
    using Make = std::function<void(const QString&)>;
    const auto made = [](const QByteArray& sql, Ending ending = Checkpointed) -> Make {
        return [sql, ending](const QString& path) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            if (ending != Checkpointed)
                sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close(raw);
            if (ending == LastCommitsInWalWithoutShm)
                QFile::remove(path + "-shm");
        };
    };
    // A file as a program leaves it when it is stopped in the middle of a change: the change's journal
    // beside it, and the pages the change wrote before it stopped in the file itself. The file and its
    // journal are copied while the change is open.
    const auto stoppedMidChange = [](const Make& make, const QString& change) -> Make {
        return [make, change](const QString& path) {
            QTemporaryDir writing;
            const QString original = writing.filePath("original");
            make(original);
            auto writer = Dao::Database::Open(original);
            writer->Execute("PRAGMA cache_size = 10");  // the change outgrows the cache and goes into the file
            writer->BeginTrans();
            writer->Execute(change);
            ASSERT_TRUE(QFile::copy(original, path));
            ASSERT_TRUE(QFile::copy(original + "-journal", path + "-journal"));
            writer->Rollback();
            ASSERT_NE(TestSupport::ReadBytes(path), TestSupport::ReadBytes(original)) << "the change is in the file";
        };
    };
    // Every file in the folder, with its bytes.
    const auto folder = [this] {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& file : QDir(data.path()).entryInfoList(QDir::Files | QDir::Hidden))
            files.insert(file.fileName(), TestSupport::ReadBytes(file.filePath()));
        return files;
    };
    // A log whose first open stopped after the named values.
    const Make halfLog = [](const QString& path) {
        std::unique_ptr<Dao::Database> db = Dao::Database::Create(path);
        Dao::TableDef values;
        values.sName = "Values";
        values.indexes << Dao::IndexDef::FromFieldList("IValues", "XName", true, true);
        values.fields << Dao::FieldDef::Text("XName", 20) << Dao::FieldDef::Text("XValue", 255);
        db->TableCreate(values);
    };
    // A log with one QSO, and whatever its user added with the statements given.
    const auto log = [this](const QStringList& added = {}) -> Make {
        return [this, added](const QString& path) {
            ASSERT_TRUE(TavoDB::LogCreate(path));
            ASSERT_TRUE(Open(path));
            Db().Execute("INSERT INTO Tavo ([Date], [Time], [Call]) VALUES (20240101, 1200, 'K1ABC')");
            for (const QString& sql : added)
                Db().Execute(sql);
            Close();
        };
    };
    const QByteArray fifty = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) ";
    const QString thousands = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) ";
    const Make contacts = made("CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE);" + fifty +
                               "INSERT INTO contacts (name) SELECT 'name ' || i FROM n;");
    const auto own = [](const char* kinds, const char* names) {
        return QStringLiteral("\r\n\r\nThe file is another program's database: it holds %1 of its own (%2) and no "
                              "log's QSO table. It was left as it was.")
            .arg(kinds, names);
    };
    // A log's tables and views once open, with those its user added.
    const auto holds = [this](const QString& objects) {
        return [this, objects] {
            EXPECT_EQ(Rows("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE (type IN "
                           "('table', 'view', 'trigger') OR name = 'UserNames') AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name)")
                          .toStdString(),
                      objects.toStdString());
            EXPECT_EQ(Rows("SELECT Call FROM Tavo"), "K1ABC");  // the unfinished change of a log undone
        };
    };
    const QString logObjects = "Address,All,All-Formatted,Awards,StationInfo,Tavo,Values";
    const struct {
        const char* name;
        Make make;
        QString said;                        // after the refusal's lead-in; empty for a file that opens as a log
        std::function<void()> opened = {};  // what a log holds once open
        bool noTemporaryFolder = false;
    } cases[] = {
        {"contacts.log", contacts, own("tables", "contacts")},
        {"wal.log",
         made("PRAGMA journal_mode = WAL; CREATE TABLE t1 (x); CREATE TABLE t2 (x); CREATE TABLE t3 (x); "
              "CREATE TABLE t4 (x); CREATE TABLE t5 (x); CREATE TABLE t6 (x); INSERT INTO t1 VALUES (1);"),
         own("tables", "t1, t2, t3, t4, t5, ...")},
        {"running.log", made("PRAGMA journal_mode = WAL; CREATE TABLE spots (x);", LastCommitsInWal),
         own("tables", "spots")},
        {"stopped.log",
         made("PRAGMA journal_mode = WAL; CREATE TABLE a (x); INSERT INTO a VALUES (1); CREATE TABLE b (x);",
              LastCommitsInWalWithoutShm),
         own("tables", "a, b")},
        {"tavo.log",
         made("CREATE TABLE Tavo (id INTEGER PRIMARY KEY, name TEXT);" + fifty +
              "INSERT INTO Tavo (name) SELECT 'name ' || i FROM n;"),
         own("tables", "Tavo")},
        // Tables named as a log's, without a log's fields or beside a table of its own.
        {"address.log",
         made("CREATE TABLE Contacts (id INTEGER PRIMARY KEY, name TEXT);"
              "CREATE TABLE Address (id INTEGER PRIMARY KEY, contact INTEGER, street TEXT);"),
         own("tables", "Contacts, Address")},
        {"values.log", made("CREATE TABLE \"Values\" (name TEXT PRIMARY KEY, value TEXT);"), own("tables", "Values")},
        {"settings.log", made("CREATE TABLE \"Values\" (XName TEXT, XValue TEXT); CREATE TABLE spots (x);"),
         own("tables", "spots")},
        {"view.log", made("CREATE VIEW answer AS SELECT 42 AS x;"), own("views", "answer")},
        {"mixed.log", made("CREATE TABLE spots (x); CREATE VIEW recent AS SELECT x FROM spots;"),
         own("tables and views", "spots, recent")},
        // Left in the middle of a change: looked at as it will be once the change is undone, or refused
        // where no copy can be made to undo it in.
        {"unfinished.log",
         stoppedMidChange(contacts, thousands + "INSERT INTO contacts (name) SELECT printf('%.500c', 'x') FROM n"),
         own("tables", "contacts")},
        {"nocopy.log",
         stoppedMidChange(contacts, thousands + "INSERT INTO contacts (name) SELECT printf('%.500c', 'x') FROM n"),
         "\r\n\r\nThe file could not be looked at to tell whether it is a log. It was left as it was.\r\n(3046) A "
         "program stopped in the middle of a change to '" + DataPath("nocopy.log") + "'. The change is undone when "
         "the file is next opened for writing; no copy could be made to read the file as it will be then. The copy "
         "failed: ",
         {}, true},
        {"empty.log", made("PRAGMA user_version = 7;"), {}},
        {"half.log", halfLog, {}},
        {"unfinished-log.log",
         stoppedMidChange(log(), thousands + "INSERT INTO Tavo ([Date], [Time], [Call], [Notes]) "
                                             "SELECT 20240102, 1300, 'K' || i, printf('%.90c', 'x') FROM n"),
         {}, holds(logObjects)},
        {"extras.log",
         [&](const QString& path) {
             log({"CREATE TABLE Contacts (id INTEGER PRIMARY KEY, name TEXT)",
                  "CREATE VIEW Recent AS SELECT Call FROM Tavo", "CREATE INDEX UserNames ON Tavo (Name)"})(path);
             made("CREATE TRIGGER Counted AFTER INSERT ON Contacts BEGIN UPDATE Contacts SET name = name; END;")(path);
         },
         {}, holds("Address,All,All-Formatted,Awards,Contacts,Counted,Recent,StationInfo,Tavo,UserNames,Values")},
    };
    const QString notAFolder = DataPath("not-a-folder");  // TMPDIR where no temporary folder can be made
    TestSupport::WriteBytes(notAFolder, "");
    for (const auto& c : cases) {
        const QString path = DataPath(c.name);
        c.make(path);
        const QMap<QString, QByteArray> before = folder();
        ASSERT_FALSE(before.value(c.name).isEmpty());

        scope.ui.ClearRecords();
        const bool temporarySet = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray temporary = qgetenv("TMPDIR");
        if (c.noTemporaryFolder)
            qputenv("TMPDIR", QFile::encodeName(notAFolder));
        const bool opened = Open(path);
        if (c.noTemporaryFolder && temporarySet)
            qputenv("TMPDIR", temporary);
        else if (c.noTemporaryFolder)
            qunsetenv("TMPDIR");
        if (c.said.isEmpty()) {
            EXPECT_TRUE(opened) << c.name << qPrintable(scope.ui.Texts().join('\n'));
            if (opened && c.opened)
                c.opened();
            Close();
            EXPECT_FALSE(QFile::exists(path + "-journal")) << c.name;
            continue;
        }
        Close();
        EXPECT_FALSE(opened) << c.name;
        const QMap<QString, QByteArray> after = folder();
        EXPECT_EQ(QStringList(after.keys()).join(' ').toStdString(), QStringList(before.keys()).join(' ').toStdString());
        EXPECT_TRUE(after == before) << c.name;
        EXPECT_EQ(scope.ui.Records().size(), 1) << c.name << qPrintable(scope.ui.Texts().join('\n'));
        if (scope.ui.Records().isEmpty())
            continue;
        EXPECT_EQ(scope.ui.Records()[0].title, "Open Old Log") << c.name;
        const QString said = "Can't open log '" + path + "'" + c.said;
        const QString text = scope.ui.Records()[0].text;
        EXPECT_EQ((c.noTemporaryFolder ? text.left(said.size()) : text).toStdString(), said.toStdString()) << c.name;
    }
}

TEST_F(LogFile, SetupMakesTheSelectionOfAllQsos)
{
    const QString path = NewLog();
    ASSERT_TRUE(TavoDB::Get().oLogRecords);
    EXPECT_EQ(TavoDB::Get().oLogRecords->iSourceSelector, LogRecords::SelectTable);
    EXPECT_EQ(TavoDB::Get().oLogRecords->lRecordMax, 0);
    Db().Execute("INSERT INTO Tavo (Call, [Date]) VALUES ('XX1XX', 20240115)");
    Db().Execute("INSERT INTO Tavo (Call, [Date]) VALUES ('XX2XX', 20240116)");
    Close();

    ASSERT_TRUE(Open(path));
    LogRecords& all = *TavoDB::Get().oLogRecords;
    EXPECT_EQ(all.lRecordMax, 2);
    EXPECT_EQ(all.lRecordCurrent, 1);
    EXPECT_EQ(all.GetStringField("Call"), "XX1XX");
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(window.pointers.last(), LogWindowLink::PointerNormal);
}

TEST_F(LogFile, NamedValuesAndChangeFlags)
{
    NewLog();
    QString value = "old";
    EXPECT_TRUE(TavoDB::ValueGet("LastBackup", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(TavoDB::ValueGetFlag("LastBackup"));

    EXPECT_TRUE(TavoDB::ValueSet("LastBackup", "2024-01-15 10:00:00"));
    EXPECT_TRUE(TavoDB::ValueSet("lastbackup", "2024-02-01 08:00:00"));
    EXPECT_EQ(Rows("SELECT XValue FROM [Values] WHERE XName = 'LastBackup'"), "2024-02-01 08:00:00");

    const struct {
        const char* stored;
        bool flag;
    } flags[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"1", false}, {"Yes", false}, {"False", false}, {"", false}};
    for (const auto& f : flags) {
        TavoDB::ValueSet("Flag", f.stored);
        EXPECT_EQ(TavoDB::ValueGetFlag("Flag"), f.flag) << f.stored;
    }

    const QString longName(21, 'N');
    EXPECT_FALSE(TavoDB::ValueSet(longName, "x"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Set Database Value");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't set value for '" + longName + "'.\r\n(3163) "));
    EXPECT_TRUE(TavoDB::ValueSet("After", "a failed write"));  // the record set is usable again

    // The flags go into the log as words (the backup flag as it changes, the other at close) and come
    // out again at open.
    const QString path = Tavo::Get().sCurrentLogPath;
    TavoDB::BackupDueMark();
    TavoDB::Get().bChangedSinceDXUpdate = false;
    Close();
    TavoDB::Get().bChangedSinceBackup = false;
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Rows("SELECT XValue FROM [Values] WHERE XName LIKE 'Changed*' ORDER BY XName"), "True / False");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_FALSE(TavoDB::Get().bChangedSinceDXUpdate);
    Close();

    // No log open: reads leave the value alone, writes store nothing, the mark still sets the flags.
    value = "kept";
    EXPECT_TRUE(TavoDB::ValueGet("LastBackup", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(TavoDB::ValueSet("LastBackup", "x"));
    TavoDB::Get().bChangedSinceBackup = false;
    TavoDB::LogChangedMark();
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_TRUE(TavoDB::Get().bChangedSinceDXUpdate);
    EXPECT_EQ(scope.ui.Records().size(), 1);
}

TEST_F(LogFile, StoredQueriesShowTheLogAsTextAndComeBack)
{
    const QString path = NewLog();
    Db().Execute("INSERT INTO Tavo ([Date], [When], [Time], [Call], [Frequency], [Zone], [QSLSent], [QSLRcvd], [Power]) "
                 "VALUES (20050315, 2005031500905, 905, 'K1ABC', 14025, 5, -1, -2, 100)");
    Db().Execute("INSERT INTO Tavo ([Date], [When], [Time], [Call], [Frequency], [Power], [TimeOff]) "
                 "VALUES (20040101, 2004010100000, 0, 'W1AW', 7000, 1.5, -1)");
    Db().Execute("INSERT INTO Awards (TavoIndex, ADate1) VALUES (1, 20050601)");
    Db().Execute("INSERT INTO Address (TavoIndex, Address1) VALUES (1, '1 Main St')");

    auto rs = Db().OpenRecordset("All-Formatted");
    EXPECT_EQ(rs->FieldCount(), 57);
    EXPECT_EQ(rs->FieldName(0), "sDate");
    EXPECT_EQ(rs->FieldName(56), "MyCountry");
    QStringList rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (const char* column : {"sDate", "sTime", "sTimeOff", "Call", "sFreqkHz", "sPower", "sZone", "sQSLSent",
                                   "sQSLRcvd", "Address1", "sDXCC1", "sDXCC2", "sMyCQZone"})
            cells << rs->Value(column).toString();
        rows << cells.join('|');
    }
    EXPECT_EQ(rows.join(" / "), "01/01/04|0000|?|W1AW|7.000|1.5||||||| / "
                                "03/15/05|0905||K1ABC|14.025|100|05|?||1 Main St|06/01/05||");
    EXPECT_EQ(Rows("SELECT count(*) FROM [All]"), "2");

    // Changed or deleted by other means, they are back after the next open.
    Db().QueryDefSetSql("All", "SELECT Tavo.* FROM Tavo");
    Db().QueryDefDelete("All-Formatted");
    const QString formatted = TavoDB::AllFormattedQuerySql();
    Close();
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Db().QueryDefSql("All"), kAllSql);
    EXPECT_EQ(Db().QueryDefSql("All-Formatted") + ";", formatted);
}
