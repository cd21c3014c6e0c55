// Compact and repair of a closed log: the refusal, the question, the file choice, the working files, and
// a compact that never loses the log.

#include "core/Wait.h"
#include "logdb/TavoDBInternal.h"
#include "logdb/tests/LogDbFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

using LogDbTest::Fixture;

namespace {

constexpr int kQuestion = Ui::YesNo | Ui::Question | Ui::DefaultButton2;

class Maintenance : public Fixture {
protected:
    ~Maintenance() override { TavoDB::Internal::FileReplace() = TavoDB::Internal::FileReplaceDefault; }

    // A closed log of a few QSOs.
    QString ClosedLog(const QString& name)
    {
        const QString path = NewLog(name);
        for (int i = 0; i < 30; ++i)
            Db().Execute(kAddQso, {QString("K%1AB").arg(i), i});
        Db().Execute("DELETE FROM Tavo WHERE [When] < 20");
        Close();
        return path;
    }
    static constexpr const char* kAddQso = "INSERT INTO Tavo (Call, [Date], [When]) VALUES (?, 20240101, ?)";
    // Answers yes and picks the file; the wait window goes without lingering.
    void Choose(const QString& path)
    {
        Wait::Load().xLingerTime = 0;
        scope.ui.PushYes();
        scope.ui.PushText(path);
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (const Ui::Record& r : scope.ui.Records())
            titles << r.title;
        return titles;
    }
    // A closed log of 300 QSOs whose second page of QSOs in key order is overwritten with the bytes
    // given, repeated over the page; the number of QSOs the page held.
    int DamagedLog(const QString& path, const QByteArray& bytes)
    {
        NewLog(QFileInfo(path).fileName());
        for (int i = 0; i < 300; ++i)
            Db().Execute("INSERT INTO Tavo (Call, [Date], [When], Notes) VALUES (?, 20240101, ?, ?)",
                         {QString("K%1AB").arg(i), i, QString("note %1").arg(i)});
        Close();
        int page = 0, held = 0;
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT pageno, ncell FROM dbstat WHERE name = 'Tavo' AND pagetype = 'leaf' "
                                "ORDER BY path LIMIT 1 OFFSET 1", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int(st, 0);
            held = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
        sqlite3_close(raw);
        EXPECT_GT(held, 0);
        QByteArray content;
        while (content.size() < 4096)  // the engine's default page size
            content += bytes;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(qint64(page - 1) * 4096);
        file.write(content.left(4096));
        return held;
    }
    // The calls of a log's QSOs in time order; a log that does not open fails the test and is not read.
    QString OpenRows(const QString& path)
    {
        QString rows;
        [&] {
            ASSERT_TRUE(Open(path)) << qPrintable(path + "\n" + scope.ui.Texts().join('\n'));
            rows = Rows("SELECT Call FROM Tavo ORDER BY [When]");
            Close();
        }();
        return rows;
    }
};

}  // namespace

TEST_F(Maintenance, RefusedWhileALogIsOpenAndEndsQuietlyOnNoOrCancel)
{
    const QString path = ClosedLog("log.log");
    window.Clear();
    Tavo::Get().sCurrentLogPath = path;
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_FALSE(TavoDB::LogRepair());
    ASSERT_EQ(scope.ui.Records().size(), 2);
    for (const Ui::Record& r : scope.ui.Records()) {
        EXPECT_EQ(r.title, "Log Compact/Repair");
        EXPECT_EQ(r.text, "You must close the currently open log before doing a compact or repair.");
    }
    Tavo::Get().sCurrentLogPath.clear();

    scope.ui.ClearRecords();
    scope.ui.PushNo();
    EXPECT_FALSE(TavoDB::LogCompact());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].style, kQuestion);
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Are you sure you want to do a compact?\r\n\r\nSee the help file section 'Log Files - Log File "
              "Maintenance' for information about log file compacting/repairing.");

    scope.ui.ClearRecords();
    scope.ui.PushYes();
    scope.ui.PushCancel();
    EXPECT_FALSE(TavoDB::LogRepair());
    EXPECT_EQ(Titles().size(), 2);
    EXPECT_EQ(scope.ui.Records()[1].title, "Select File to Repair");
    EXPECT_EQ(scope.ui.Records()[1].style, Ui::KindOpenFile);
    EXPECT_FALSE(window.appPointer.contains(true));  // never busy
    EXPECT_FALSE(QFile::exists(DataPath("oldlog.log")));
}

TEST_F(Maintenance, CompactPutsTheCopyInPlaceAndKeepsTheOldLog)
{
    const QString path = ClosedLog("log.log");
    const QString rows = OpenRows(path);
    const QByteArray opened = TestSupport::ReadBytes(path);

    window.Clear();
    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(scope.ui.Records().size(), 2);  // the question and the file dialog
    EXPECT_EQ(TestSupport::ReadBytes(DataPath("oldlog.log")), opened);
    EXPECT_FALSE(QFile::exists(DataPath("templog.log")));
    EXPECT_EQ(Wait::Loaded(), nullptr);
    EXPECT_EQ(window.appPointer, QList<bool>({true, false}));
    EXPECT_EQ(OpenRows(path), rows);

    // A second compact replaces the kept log.
    const QByteArray second = TestSupport::ReadBytes(path);
    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(DataPath("oldlog.log")), second);
}

TEST_F(Maintenance, CompactNeverLosesTheLog)
{
    const QString path = ClosedLog("log.log");
    const QByteArray content = TestSupport::ReadBytes(path);
    const QString temp = DataPath("templog.log");

    // The compacted copy takes the log's place in one step, the log kept as "oldlog.log": the log's path
    // holds a whole log before it.
    QStringList steps;
    TavoDB::Internal::FileReplace() = [&](const QString& from, const QString& to, const QString& keptAs) {
        steps << from + " -> " + to + ", kept as " + keptAs;
        EXPECT_EQ(TestSupport::ReadBytes(path), content);
        TavoDB::Internal::FileReplaceDefault(from, to, keptAs);
    };
    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact());
    EXPECT_EQ(steps, QStringList{temp + " -> " + path + ", kept as " + DataPath("oldlog.log")});
    EXPECT_EQ(TestSupport::ReadBytes(DataPath("oldlog.log")), content);
    const QByteArray compacted = TestSupport::ReadBytes(path);
    EXPECT_EQ(OpenRows(path), "K20AB / K21AB / K22AB / K23AB / K24AB / K25AB / K26AB / K27AB / K28AB / K29AB");

    // The compacted copy cannot take the log's place: the log stays, the copy is kept.
    TavoDB::Internal::FileReplace() = [&](const QString& from, const QString& to, const QString&) {
        throw RtException(RtErr::PathFileAccess, "Can't move '" + from + "' to '" + to + "': refused by the test");
    };
    scope.ui.ClearRecords();
    Choose(path);
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(path), compacted);
    ASSERT_EQ(scope.ui.Records().size(), 3);
    const Ui::Record box = scope.ui.Records()[2];
    EXPECT_EQ(box.title, "Compact");
    EXPECT_EQ(box.text, "DBCompact - Couldn't compact log file\r\n\r\nThe log is unchanged at '" + path +
                            "'.\r\nThe compacted copy is '" + temp + "'.\r\n(75) Can't move '" + temp + "' to '" + path +
                            "': refused by the test.");
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_EQ(Wait::Loaded(), nullptr);
    EXPECT_FALSE(window.appPointer.last());

    // A file that is no log is left untouched.
    TavoDB::Internal::FileReplace() = TavoDB::Internal::FileReplaceDefault;
    const QString foreign = DataPath("notes.log");
    TestSupport::WriteBytes(foreign, "not a log\r\n");
    scope.ui.ClearRecords();
    Choose(foreign);
    EXPECT_FALSE(TavoDB::LogCompact());
    EXPECT_EQ(TestSupport::ReadBytes(foreign), QByteArray("not a log\r\n"));
    ASSERT_EQ(scope.ui.Records().size(), 3);
    EXPECT_TRUE(scope.ui.Records()[2].text.startsWith("DBCompact - Couldn't compact log file\r\n\r\nThe log is unchanged at '" +
                                                      foreign + "'.\r\n(3343) "));
    EXPECT_FALSE(QFile::exists(temp));

    // The working files' own names are refused before anything is touched.
    for (const QString& working : {DataPath("oldlog.log"), temp}) {
        QFile::remove(working);
        QFile::copy(path, working);
        scope.ui.ClearRecords();
        Choose(working);
        EXPECT_FALSE(TavoDB::LogCompact());
        EXPECT_EQ(TestSupport::ReadBytes(working), compacted);
    }
}

// A log whose "-wal" holds commits (another program's, or those of a program that stopped in WAL mode)
// is compacted with them, "oldlog.log" keeps them too, and nothing of the log as it was is left beside
// the compacted one to be read over it.
TEST_F(Maintenance, CompactTakesTheCommitsInTheLogsWal)
{
    const QString path = NewLog("log.log");
    QStringList calls;
    for (int i = 0; i < 9; ++i)
        calls << QString("K%1AB").arg(i);
    for (int i = 0; i < 4; ++i)
        Db().Execute(kAddQso, {calls[i], i});
    Close();
    QByteArray inWal;
    for (int i = 4; i < 9; ++i)
        inWal += QString("INSERT INTO Tavo (Call, [Date], [When]) VALUES ('%1', 20240101, %2);").arg(calls[i]).arg(i).toUtf8();
    TestSupport::CommitsLeftInWal(path, inWal);

    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
    scope.ui.ClearRecords();
    EXPECT_EQ(OpenRows(path), calls.join(" / "));
    EXPECT_EQ(OpenRows(DataPath("oldlog.log")), calls.join(" / "));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
}

// A log beside which a program that stopped in the middle of a change left it in the "-journal" (a hot
// journal) is compacted as it is once that change is undone, as its open and its repair undo it; nothing
// is left beside the compacted log to be read over it.
TEST_F(Maintenance, CompactUndoesAChangeLeftUnfinishedInTheLogsJournal)
{
    const QString path = NewLog("log.log");
    QStringList calls;
    for (int i = 0; i < 4; ++i) {
        calls << QString("K%1AB").arg(i);
        Db().Execute(kAddQso, {calls[i], i});
    }
    Close();
    TestSupport::ChangeLeftUnfinished(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                            "i < 3000) INSERT INTO Tavo (Call, [Date], [When]) SELECT 'W' || i, "
                                            "20240101, 100 + i FROM n;");

    Choose(path);
    EXPECT_TRUE(TavoDB::LogCompact()) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(scope.ui.Records().size(), 2);  // the question and the file dialog
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    EXPECT_FALSE(QFileInfo::exists(DataPath("oldlog.log-journal")));
    scope.ui.ClearRecords();
    EXPECT_EQ(OpenRows(path), calls.join(" / "));
    EXPECT_EQ(OpenRows(DataPath("oldlog.log")), calls.join(" / "));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
}

TEST_F(Maintenance, RepairReportsWhatItCouldNotMend)
{
    const QString path = ClosedLog("log.log");
    const QString rows = OpenRows(path);
    Choose(path);
    EXPECT_TRUE(TavoDB::LogRepair());
    EXPECT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(OpenRows(path), rows);

    const QString foreign = DataPath("notes.log");
    TestSupport::WriteBytes(foreign, "not a log\r\n");
    scope.ui.ClearRecords();
    Choose(foreign);
    EXPECT_FALSE(TavoDB::LogRepair());
    ASSERT_EQ(scope.ui.Records().size(), 3);
    EXPECT_EQ(scope.ui.Records()[2].title, "Repair");
    EXPECT_TRUE(scope.ui.Records()[2].text.startsWith("Couldn't repair log file.\r\n(3343) "));
    EXPECT_EQ(Wait::Loaded(), nullptr);
}

// A log with one damaged page of QSOs: repair saves every other QSO into a new log at its path, keeps the
// damaged file beside it and tells the operator how many QSOs could not be read.
TEST_F(Maintenance, RepairSalvagesADamagedLogAndSaysWhatWasLost)
{
    const QString path = DataPath("log.log");
    const int held = DamagedLog(path, QByteArray(1, '\x5A'));

    scope.ui.ClearRecords();
    Choose(path);
    EXPECT_TRUE(TavoDB::LogRepair()) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(scope.ui.Records().size(), 3);
    const Ui::Record box = scope.ui.Records()[2];
    EXPECT_EQ(box.title, "Repair");
    EXPECT_EQ(box.style, Ui::Exclamation);
    EXPECT_EQ(box.text, QString("The log file '%1' was damaged. Every QSO and other entry that could be read was saved "
                                "into a new log file of the same name.\r\nThe damaged file is kept as '%1.damaged'."
                                "\r\n\r\nCould not be read:\r\n  table Tavo: %2 entries (%3 saved)")
                            .arg(path)
                            .arg(held)
                            .arg(300 - held));
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
    EXPECT_EQ(Wait::Loaded(), nullptr);
    ASSERT_TRUE(Open(path)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(Rows("SELECT count(*), min(Call) FROM Tavo"), QString("%1|K0AB").arg(300 - held));
    Close();
}

// A damaged log still opens; the first read that meets the damage (a page of QSOs zeroed or full of
// noise) fails, and the operator is then told once that the log is damaged and what mends it. Repaired,
// the log is read whole without a word.
TEST_F(Maintenance, ADamagedLogSaysSoOnceAndNamesRepair)
{
    const QByteArray noise = QByteArray::fromHex("9b3e71c40d52e8a6f1072bd9408c65ea13f7");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"zeroed.log", QByteArray(1, '\0')}, {"noise.log", noise}};
    const auto readAll = [&] {
        try {
            std::unique_ptr<Dao::Reader> all = Db().OpenReader("SELECT Call, Notes FROM Tavo");
            while (all->Next()) {
            }
            return true;
        } catch (const RtException&) {
            return false;
        }
    };
    for (const auto& c : cases) {
        const QString path = DataPath(c.name);
        DamagedLog(path, c.bytes);
        const QString damaged = "The log '" + path + "' is damaged: parts of it cannot be read.\r\n\r\nClose the log "
                                "and choose File > Repair Log to keep every QSO that can still be read.";
        scope.ui.ClearRecords();
        ASSERT_TRUE(Open(path)) << c.name << qPrintable(scope.ui.Texts().join('\n'));
        for (int read = 0; read < 2; ++read) {
            EXPECT_FALSE(readAll()) << c.name;
            QCoreApplication::processEvents();
        }
        Close();
        ASSERT_EQ(scope.ui.Records().size(), 1) << c.name << qPrintable(scope.ui.Texts().join('\n'));
        EXPECT_EQ(scope.ui.Records()[0].title, "Open Old Log");
        EXPECT_EQ(scope.ui.Records()[0].text, damaged);

        Choose(path);
        EXPECT_TRUE(TavoDB::LogRepair());
        scope.ui.ClearRecords();
        ASSERT_TRUE(Open(path));
        EXPECT_TRUE(readAll());
        QCoreApplication::processEvents();
        Close();
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << c.name << qPrintable(scope.ui.Texts().join('\n'));
    }
}
