// The File menu's log commands driven as the operator drives them: file dialogs answered with a path.

#include "core/Wait.h"
#include "logdb/LogRecords.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"
#include "testsupport/FullDisk.h"
#include "testsupport/StuckFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const char* const kOpenOld = "ReqFile(1)";
const char* const kCreate = "ReqFile(2)";
const char* const kCopy = "ReqFile(6)";
const char* const kCompact = "ReqFile(7)";

qint64 Rows(Dao::Database& db, const QString& table)
{
    return db.OpenRecordset("SELECT count(*) FROM " + Dao::Bracket(table), Dao::RecordsetType::Snapshot)
        ->Value(0)
        .toLongLong();
}

}  // namespace

class LogFileCommandsTest : public LogFormTest {
protected:
    void TearDown() override
    {
        Wait::Unload();
        LogFormTest::TearDown();
    }

    // The wait window of a copy or compact goes at once here.
    static void Choose(const QString& item)
    {
        Wait::Load().xLingerTime = 0;
        LogFormTest::Choose(item);
    }

    // A closed log of the data folder with count QSOs.
    QString ClosedLog(const QString& name, int count)
    {
        const QString path = NewLog(name);
        EXPECT_TRUE(TavoDB::LogOpen(path, true, false));
        QsosAdd(count);
        TavoDB::LogClose();
        return path;
    }

    QStringList Boxes() const
    {
        QStringList texts;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style >= 0)
                texts << r.title + ": " + r.text;
        return texts;
    }
};

TEST_F(LogFileCommandsTest, CreateNewLogOpensItAndOffersItAsTheDefaultOnce)
{
    LogForm& form = Load();
    scope.ui.PushText(DataPath("First"));  // no extension typed
    scope.ui.PushYes();
    Choose(kCreate);
    const QString first = DataPath("First.log");
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, first);
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "Logfile First - No entries selected");
    EXPECT_EQ(TavoInfo::Current().sDefaultLogName, first);
    ASSERT_EQ(scope.ui.Records().size(), 2);  // the file dialog, then the prompt
    EXPECT_EQ(scope.ui.Records()[1].title, "Set Log As Default?");
    EXPECT_EQ(scope.ui.Records()[1].text, "LogDefault");
    EXPECT_TRUE(TavoDB::Get().oLogDatabase->TableExists("Values"));

    // With a default set nothing is asked; a name that exists is refused and leaves no log open.
    scope.ui.ClearRecords();
    scope.ui.PushText(DataPath("Second.log"));
    Choose(kCreate);
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, DataPath("Second.log"));
    EXPECT_TRUE(Boxes().isEmpty());
    scope.ui.PushText(first);
    Choose(kCreate);
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    EXPECT_EQ(Boxes(), QStringList{"New Log File: " + first + " already exists."});
    EXPECT_EQ(Status(), "No Log Open");
}

TEST_F(LogFileCommandsTest, CancelledDialogsLeaveNoLogOpen)
{
    NewLog("mylog.log");
    ProgramOptions::Current().sDefaultLogName = "mylog";
    for (const char* item : {kOpenOld, kCreate}) {
        Load();
        ASSERT_FALSE(Tavo::Get().sCurrentLogPath.isEmpty());
        scope.ui.PushCancel();
        Choose(item);
        EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty()) << item;
        EXPECT_EQ(Status(), "No Log Open");
        delete LogForm::Loaded();
    }
}

TEST_F(LogFileCommandsTest, OpenOldLogOffersTheDemoLogElseTheLastListed)
{
    const struct {
        QStringList files;
        const char* defaultLog;
        const char* offered;
    } cases[] = {
        {{"A.log", "Demo.log", "Z.log"}, "", "Demo.log"},  // its own letter case
        {{"A.log", "Z.log"}, "", "Z.log"},
        {{}, "", ""},
        {{"A.log", "DEMO.LOG"}, "Mine.log", "Mine.log"},
    };
    LogForm& form = Load();
    for (const auto& c : cases) {
        QTemporaryDir folder;
        ProgramOptions::Current().sDataAreaName = folder.path();
        for (const QString& file : c.files)
            TestSupport::WriteBytes(folder.filePath(file), "");
        TavoInfo::Current().sDefaultLogName = c.defaultLog;
        scope.ui.ClearRecords();
        scope.ui.PushCancel();
        Choose(kOpenOld);
        ASSERT_EQ(scope.ui.Records().size(), 1);
        EXPECT_EQ(scope.ui.Records()[0].title, "Old Log Name");
        EXPECT_EQ(scope.ui.Records()[0].text, c.offered) << c.files.join(",").toStdString();
    }
    EXPECT_EQ(form.iLogMode, 3);
}

TEST_F(LogFileCommandsTest, OpenOldLogOpensTheChosenLogAndRunsTheBackupCheck)
{
    NewLog("old.log", true);
    LogForm& form = Load();
    Clock::ScopedFixed clock(QDateTime(QDate(2024, 5, 17), QTime(12, 0), Qt::UTC));
    scope.ui.PushText(DataPath("old"));
    Choose(kOpenOld);
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, DataPath("old.log"));
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_TRUE(QFileInfo::exists(DataPath("Backups/old_20240517.log")));
}

// A log that is a named pipe is refused at once with one box, whatever lies beside it (a "-wal" with
// commits in it, which a look at a log would read from a copy of the two): nothing opens or copies the
// pipe, which would wait for a writer for good. So it is at start and by Open Old Log.
TEST_F(LogFileCommandsTest, ALogThatIsANamedPipeIsRefusedUnopened)
{
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "at start" : "Open Old Log");
        const StuckFifo fifo(DataPath("pipe.log"));
        ASSERT_FALSE(fifo.Path().isEmpty());
        TestSupport::WriteBytes(fifo.Path() + "-wal", QByteArray(4096, 'w'));
        TavoInfo::Current().sDefaultLogName = atStart ? "pipe.log" : "";
        scope.ui.ClearRecords();
        LogForm& form = Load();
        if (!atStart) {
            scope.ui.PushText(fifo.Path());
            Choose(kOpenOld);
        }
        EXPECT_FALSE(fifo.Opened());
        EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
        EXPECT_EQ(form.iLogMode, 3);
        EXPECT_EQ(Boxes(), QStringList{"Open Old Log: Can't open log '" + fifo.Path() + "'.\r\n(3044) '" + fifo.Path() +
                                       "' is not a regular file."});
        delete &form;
        MHookForm::Reset();
        QFile::remove(fifo.Path() + "-wal");
    }
}

TEST_F(LogFileCommandsTest, CopyCarriesEveryTableAndReopensTheSource)
{
    const QString source = NewLog("source.log");
    ProgramOptions::Current().sDefaultLogName = "source";
    LogForm& form = Load();
    QsosAdd(25);
    Dao::Database& db = *TavoDB::Get().oLogDatabase;
    db.Execute("INSERT INTO [Address] ([TavoIndex], [Address1]) VALUES (3, 'c/o Club')");
    TavoDB::ValueSet("LastBackup", "2024-01-02");
    TavoDB::ValueSet(TavoDB::BackupCopyMarkName(), "O'Neil copy.log");  // the log is a backup copy
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(&db, LogRecords::SelectMain));

    // A quote in the destination's name is only a character of the name.
    const QString destination = DataPath("O'Neil copy.log");
    scope.ui.PushText(DataPath("O'Neil copy"));
    Choose(kCopy);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("\n").toStdString();
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, source);
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(QDir(data.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());

    form.LogFileClose();
    auto copy = Dao::Database::Open(destination, true);
    EXPECT_EQ(Rows(*copy, "Tavo"), 25);
    EXPECT_EQ(Rows(*copy, "Address"), 1);
    auto values = copy->OpenRecordset("SELECT [XValue] FROM [Values] WHERE [XName] = 'LastBackup'",
                                      Dao::RecordsetType::Snapshot);
    EXPECT_EQ(values->Value(0).toString(), "2024-01-02");
    // The copy is the operator's, never a backup copy that a rotation may delete.
    EXPECT_EQ(TestSupport::Rows(*copy, "SELECT [XValue] FROM [Values] WHERE [XName] = 'BackupCopy'"), "");
    auto names = copy->OpenRecordset("SELECT [Call], [Name] FROM [Tavo] WHERE [TavoIndex] = 25",
                                     Dao::RecordsetType::Snapshot);
    EXPECT_EQ(names->Value(0).toString(), "K25");
    EXPECT_EQ(names->Value(1).toString(), "Op 25");
}

TEST_F(LogFileCommandsTest, CopyReplacesAnOldDestinationOnlyWithAFinishedCopy)
{
    const QString source = NewLog("source.log");
    const QString destination = ClosedLog("dest.log", 7);
    ProgramOptions::Current().sDefaultLogName = "source";
    Load();
    QsosAdd(2);

    // Answered No: nothing happens.
    scope.ui.PushText(destination);
    scope.ui.PushNo();
    Choose(kCopy);
    {
        auto kept = Dao::Database::Open(destination, false, true);
        EXPECT_EQ(Rows(*kept, "Tavo"), 7);
    }
    // Refused with the reason, untouched: held open by another copy of the program, or in a folder that
    // takes no new file (a new destination there too).
    const auto refused = [&](const QString& path) {
        scope.ui.ClearRecords();
        scope.ui.PushText(path);
        scope.ui.PushYes();
        Choose(kCopy);
        EXPECT_EQ(Tavo::Get().sCurrentLogPath, source);
        return Boxes().last();
    };
    {
        auto held = Dao::Database::Open(destination, true);
        EXPECT_EQ(refused(destination), "Copy Log To...: Can't replace destination '" + destination +
                                            "'.\r\n(3045) Could not use '" + destination + "'; file already in use.");
        EXPECT_EQ(Rows(*held, "Tavo"), 7);
    }
    ASSERT_TRUE(QDir(data.path()).mkdir("locked"));
    const QString locked = DataPath("locked/dest.log");
    ASSERT_TRUE(QFile::copy(destination, locked));
    {
        const TestSupport::UnwritableFolder readOnly(DataPath("locked"), TestSupport::UnwritableFolder::ReadOnly);
        ASSERT_TRUE(readOnly.Made());
        EXPECT_EQ(refused(locked), "Copy Log To...: Can't replace destination '" + locked + "'.\r\n(70) The folder '" +
                                       DataPath("locked") + "' cannot be written: " +
                                       QString::fromLocal8Bit(std::strerror(EACCES)) + ".");
        const QString fresh = DataPath("locked/new.log");
        EXPECT_EQ(refused(fresh), "Copy Log To...: Can't copy log '" + source + "' to '" + fresh + "'.\r\n(70) The folder '" +
                                      DataPath("locked") + "' cannot be written: " +
                                      QString::fromLocal8Bit(std::strerror(EACCES)) + ".");
        EXPECT_EQ(QDir(DataPath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"dest.log"});
    }
    auto kept = Dao::Database::Open(locked, false, true);
    EXPECT_EQ(Rows(*kept, "Tavo"), 7);
    kept.reset();
    // Replaced.
    scope.ui.ClearRecords();
    scope.ui.PushText(destination);
    scope.ui.PushYes();
    Choose(kCopy);
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, source);
    auto copy = Dao::Database::Open(destination, false, true);
    EXPECT_EQ(Rows(*copy, "Tavo"), 2);
}

// A destination whose "-wal" holds another program's commits: the copy takes its place and opens as the
// copy, nothing of the old file read over it. One whose "-wal" is a FIFO is refused with the reason, the
// file and the FIFO left as they were, and the source is open again.
TEST_F(LogFileCommandsTest, CopyPutsNothingOfTheOldDestinationBesideTheCopy)
{
    const QString source = NewLog("source.log");
    const QString destination = ClosedLog("dest.log", 7);
    TestSupport::CommitsLeftInWal(destination, "INSERT INTO Tavo (Call) SELECT Call FROM Tavo;");
    ProgramOptions::Current().sDefaultLogName = "source";
    Load();
    QsosAdd(2);

    // The boxes after the question whether to replace the destination.
    const auto copyOnto = [&] {
        scope.ui.ClearRecords();
        scope.ui.PushText(destination);
        scope.ui.PushYes();
        Choose(kCopy);
        EXPECT_EQ(Tavo::Get().sCurrentLogPath, source);
        EXPECT_EQ(QDir(data.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
        return Boxes().mid(1);
    };
    EXPECT_EQ(copyOnto(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(destination + "-wal"));
    {
        auto copy = Dao::Database::Open(destination, false, true);
        EXPECT_EQ(TestSupport::Rows(*copy, "SELECT Call FROM Tavo ORDER BY TavoIndex"), "K1 / K2");
    }

    const QByteArray before = TestSupport::ReadBytes(destination);
    const StuckFifo fifo(destination + "-wal");
    ASSERT_FALSE(fifo.Path().isEmpty());
    EXPECT_EQ(copyOnto(), QStringList{"Copy Log To...: Can't replace destination '" + destination +
                                      "'.\r\n(3044) '" + fifo.Path() + "' is not a regular file."});
    EXPECT_EQ(TestSupport::ReadBytes(destination), before);
    EXPECT_FALSE(fifo.Opened());
}

TEST_F(LogFileCommandsTest, CopyRefusals)
{
    const QString source = NewLog("Source.log");
    ProgramOptions::Current().sDefaultLogName = "Source";
    LogForm& form = Load();

    // Onto the open log by another name of the same file: its path with "..", a link to it.
    const QString link = DataPath("link.log");
    ASSERT_TRUE(QFile::link(source, link));
    for (const QString& same : {DataPath("./Source.log"), link}) {
        scope.ui.ClearRecords();
        scope.ui.PushText(same);
        scope.ui.PushYes();  // replace the file that is there
        Choose(kCopy);
        EXPECT_EQ(Boxes().last(), "Copy Log To...: Destination log file can't be the same as the current log file.")
            << same.toStdString();
    }
    // Another letter case names another file here: it is copied, the open log untouched.
    scope.ui.ClearRecords();
    scope.ui.PushText(DataPath("SOURCE.LOG"));
    Choose(kCopy);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("\n").toStdString();
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, source);
    EXPECT_TRUE(QFileInfo(DataPath("SOURCE.LOG")).isFile());
    EXPECT_TRUE(TavoDB::Get().oLogDatabase->IsOpen());

    // Outside view mode: before any dialog.
    form.LogModeSwitch(5);
    scope.ui.ClearRecords();
    form.MenuItem(kCopy)->setEnabled(true);  // the mode disabled it; the command checks again
    Choose(kCopy);
    EXPECT_EQ(Boxes(), QStringList{"Copy Log To...: Can't copy log while editing or searching."});
    form.LogModeSwitch(3);

}

// A copy that cannot be made says so under its own title, naming both logs and the real cause: a folder
// that is missing, a path longer than the database engine takes, a full disk and its folder. The source
// is open again and nothing is left beside the destination.
TEST_F(LogFileCommandsTest, ACopyThatCannotBeMadeSaysWhyUnderItsOwnTitle)
{
    const QString source = NewLog("source.log");
    ProgramOptions::Current().sDefaultLogName = "source";
    Load();
    QsosAdd(3);
    // A folder whose copy's path is a few bytes over what the engine takes with the copy's working name.
    const int room = Dao::PathLimit() - 11 - int(QFile::encodeName(DataPath("")).size());
    const QString deep = DataPath(QString(100, 'd') + '/' + QString(100, 'e') + '/' + QString(100, 'f') + '/' +
                                  QString(room - 309, 'g'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString tooLong = deep + "/copy.log";
    const int length = int(QFile::encodeName(tooLong).size());
    ASSERT_EQ(length, Dao::PathLimit() - 11 + 3);
    const QString full = DataPath("full.log");

    const struct {
        QString destination;
        bool diskFull;
        QString cause;
    } cases[] = {
        {DataPath("missing/copy.log"), false,
         "(76) Path not found: the folder '" + DataPath("missing") + "' does not exist."},
        {tooLong, false,
         QStringLiteral("(3044) The path '%1' is %2 bytes long; a database file's path may have at most %3 bytes.")
             .arg(tooLong)
             .arg(length)
             .arg(length - 3)},
        {full, true, "(3026) Not enough space on disk in the folder '" + data.path() + "'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        std::optional<FullDisk> disk;
        if (c.diskFull) {
            disk.emplace();
            disk->Fill();
        }
        scope.ui.ClearRecords();
        scope.ui.PushText(c.destination);
        Choose(kCopy);
        EXPECT_EQ(Boxes(), QStringList{"Copy Log To...: Can't copy log '" + source + "' to '" + c.destination +
                                       "'.\r\n" + c.cause});
        EXPECT_EQ(Tavo::Get().sCurrentLogPath, source);
        const QString folder = QFileInfo(c.destination).path();
        EXPECT_EQ(QDir(folder).entryList({"*.tmp*", "copy.log*", "full.log*"}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

TEST_F(LogFileCommandsTest, CompactWorksOnlyOnAClosedLog)
{
    const QString path = NewLog("mylog.log");
    ProgramOptions::Current().sDefaultLogName = "mylog";
    LogForm& form = Load();
    Choose(kCompact);
    EXPECT_EQ(Boxes(), QStringList{"Log Compact/Repair: You must close the currently open log before doing a "
                                   "compact or repair."});
    Choose("ReqFile(3)");
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    scope.ui.ClearRecords();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    Choose(kCompact);
    EXPECT_TRUE(Boxes().size() == 1 && Boxes().first().contains("Are you sure you want to do a compact?"))
        << Boxes().join("\n").toStdString();
    EXPECT_TRUE(form.LogFileOpen(path, false, false));
}
