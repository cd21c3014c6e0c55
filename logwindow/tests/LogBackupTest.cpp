// Dated backups of the open log: names, the copy, the flags, rotation, the option files and the
// periodic check.

#include "importexport/MImport.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"
#include "testsupport/FullDisk.h"
#include "testsupport/StuckFifo.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString StoredValue(const QString& name)
{
    QString value;
    TavoDB::ValueGet(name, value);
    return value;
}

// Another running copy of the program with a log file open until the object goes (a child process of
// the test): shared with other copies, as in shared mode, or alone, as by default.
class OpenElsewhere {
public:
    OpenElsewhere(const QString& path, bool shared)
    {
        int ready[2];
        int done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            char opened = 0;
            std::unique_ptr<Dao::Database> db;
            try {
                db = Dao::Database::Open(path, !shared, false);
                opened = 1;
            } catch (...) {
            }
            char end = 0;
            if (::write(ready[1], &opened, 1) == 1)
                (void)!::read(done[0], &end, 1);  // until the test lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char opened = 0;
        opened_ = child_ > 0 && ::read(ready[0], &opened, 1) == 1 && opened == 1;
        ::close(ready[0]);
    }
    ~OpenElsewhere()
    {
        if (done_ >= 0)
            ::close(done_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    OpenElsewhere(const OpenElsewhere&) = delete;
    OpenElsewhere& operator=(const OpenElsewhere&) = delete;
    bool Opened() const { return opened_; }

private:
    pid_t child_ = -1;
    int done_ = -1;
    bool opened_ = false;
};

// Damages the pages of a log file, every second one from the second on, as a failing disk may; the
// header says the file changed, so a copy of the program that shares the log reads them anew.
void PagesDamage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray head = file.read(100);
    const int pageSize = (uchar(head[16]) << 8) | uchar(head[17]);
    for (qint64 page = 1; page < file.size() / pageSize; page += 2) {
        file.seek(page * pageSize);
        file.write(QByteArray(pageSize, '\x5a'));
    }
    file.seek(24);
    file.write(QByteArray(4, '\x7f'));
}

// Another copy of the program with the same log open, in this process: the log database's module state
// of its own, put in place of this copy's while it acts.
class OtherCopy {
public:
    template <typename Act>
    void Do(Act act)
    {
        Swap();
        act();
        Swap();
    }
    // Stores a QSO as new, as the other copy's window does.
    void Save(const QString& call)
    {
        Do([&] {
            LogEntry e;
            e.x_callsign = call;
            e.x_qsodate = "05/17/24";
            e.x_qsotime = "1200";
            e.x_frequency = "14.025";
            e.x_mode = "CW";
            EXPECT_TRUE(TavoDB::Get().oLogRecords->EntrySave(e, LogRecords::SaveNew));
        });
    }

private:
    void Swap()
    {
        TavoDB::State& st = TavoDB::Get();
        std::swap(st.oLogDatabase, state_.oLogDatabase);
        std::swap(st.oLogRecords, state_.oLogRecords);
        std::swap(st.oMainSelection, state_.oMainSelection);
        std::swap(st.oValues, state_.oValues);
        std::swap(st.bChangedSinceBackup, state_.bChangedSinceBackup);
        std::swap(st.bChangedSinceDXUpdate, state_.bChangedSinceDXUpdate);
        std::swap(st.bPowerSingle, state_.bPowerSingle);
        std::swap(st.bUpdateBusy, state_.bUpdateBusy);
        std::swap(st.lFirstSavedIndex, state_.lFirstSavedIndex);
    }
    TavoDB::State state_;
};

}  // namespace

class LogBackupTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        TavoInfo::Current().bLogBackupOptions = false;
    }

    // Loads the window over a log of the data folder (MyLog.log unless named) with QSOs in it.
    LogForm& LoadWithLog(const QString& relative = "MyLog.log", bool changed = true)
    {
        logPath = NewLog(relative, changed);
        LogForm& form = Load();
        EXPECT_TRUE(form.LogFileOpen(logPath, false, false));
        QsosAdd(12);
        changed ? TavoDB::BackupDueMark() : (void)TavoDB::BackupDoneMark();
        return form;
    }

    QString Backups() const { return DataPath("Backups"); }

    // The QSOs today's backup (or another file of the backup folder) holds.
    int BackupQsos(const QString& name = "MyLog_20240517.log") const
    {
        auto copy = Dao::Database::Open(Backups() + "/" + name, false, true);
        return copy->OpenRecordset("SELECT count(*) FROM [Tavo]", Dao::RecordsetType::Snapshot)->Value(0).toInt();
    }

    // A copy of the log in the backup folder, carrying the mark of a backup made under the name as (the
    // name itself unless given); without the mark when as is "-".
    void CopyPut(const QString& name, const QString& as = {})
    {
        const QString path = Backups() + "/" + name;
        ASSERT_TRUE(QFile::copy(logPath, path));
        if (as != "-")
            TavoDB::BackupCopyMark(path, as.isEmpty() ? name : as, "2024-01-01");
    }

    // A named value of a log file that is not the open one.
    static QString ValueIn(const QString& path, const QString& name)
    {
        auto db = Dao::Database::Open(path, false, true);
        return db->Scalar("SELECT [XValue] FROM [Values] WHERE [XName] = ?1", {name}).toString();
    }

    // How many QSOs with the call a file of the backup folder holds ("no copy" without the file).
    std::string Held(const QString& name, const char* call) const
    {
        if (!QFileInfo::exists(Backups() + "/" + name))
            return "no copy";
        auto copy = Dao::Database::Open(Backups() + "/" + name, false, true);
        return TestSupport::Rows(*copy, QStringLiteral("SELECT count(*) FROM [Tavo] WHERE [Call] = '%1'").arg(call))
            .toStdString();
    }

    // The import's options and reference tables, "back up before import" on.
    static void ImportSetUp()
    {
        TavoInfo& info = TavoInfo::Current();
        info.bLogBackupBeforeImport = true;
        info.iImportStationInfoSource = 3;
        info.bImportIgnoreDupes = true;
        MBandsModes::BandsModesInit();
        MStates::StatesInit();
        MPrefixes::TablesReset();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    }

    // Imports an ADIF file written with the given records, the options wizard answered as it stands.
    bool Import(const QString& name, const QByteArray& records)
    {
        const QString adif = DataPath(name);
        TestSupport::WriteBytes(adif, "<EOH>\r\n" + records);
        for (int page = 0; page < 3; ++page)
            scope.ui.PushOK();
        scope.ui.PushYes();  // its summary
        scope.ui.PushText(adif);
        return MImport::LogImport(MImport::ExportADIF);
    }

    Clock::ScopedFixed today{QDateTime(QDate(2024, 5, 17), QTime(10, 0), Qt::UTC)};
    QString logPath;
};

TEST_F(LogBackupTest, ADatedCopyOfTheOpenLogWhileItStaysOpen)
{
    LogForm& form = LoadWithLog();
    TavoDB::ValueSet("LastBackup", "2024-01-01");
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    int32_t fifth = 5;
    form.ScrollTo(fifth);

    Choose("ReqFile(5)");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_EQ(TavoInfo::Current().sLogBackupLocation, Backups());
    EXPECT_TRUE(TestSupport::ReadBytes(DataPath("Tavo.ini")).contains("LogBackupLocation=" + Backups().toUtf8()));
    EXPECT_EQ(Files(Backups()), QStringList{"MyLog_20240517.log"});

    // The log is still open where it was; it counts as backed up.
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, logPath);
    EXPECT_EQ(form.Field("CallText")->text(), "K5");
    EXPECT_EQ(Status(), "Logfile MyLog - Entry 5 of 12 - Log backed up to " + Backups() + "/MyLog_20240517.log");
    EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_EQ(StoredValue("ChangedSinceBackup"), "False");
    EXPECT_EQ(StoredValue("LastBackup"), "2024-05-17");

    form.LogFileClose();
    const QString copyPath = Backups() + "/MyLog_20240517.log";
    {
        auto copy = Dao::Database::Open(copyPath, true, true);
        EXPECT_EQ(copy->OpenRecordset("SELECT count(*) FROM [Tavo]", Dao::RecordsetType::Snapshot)->Value(0).toInt(), 12);
    }
    // The copy is a log just backed up, that day; opened as the log (a restore), it is due for nothing.
    EXPECT_EQ(ValueIn(copyPath, "ChangedSinceBackup"), "False");
    EXPECT_EQ(ValueIn(copyPath, "LastBackup"), "2024-05-17");
    ASSERT_TRUE(form.LogFileOpen(copyPath, false, false));
    EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
}

// The backup leaves the log to store the first change after it as it is made: a program that ends
// without its close (a kill, a crash) leaves the log due for its next backup.
TEST_F(LogBackupTest, AChangeAfterTheBackupLeavesTheLogDueWhateverTheEnd)
{
    LogForm& form = LoadWithLog();
    Choose("ReqFile(5)");
    ASSERT_EQ(StoredValue("ChangedSinceBackup"), "False");
    LogRecords records;
    ASSERT_TRUE(records.SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectDynaset));
    LogEntry entry;
    ASSERT_TRUE(records.EntryLoadByPosition(1, entry));
    entry.x_name = "Changed";
    ASSERT_TRUE(records.EntrySave(entry, LogRecords::SaveCurrent));
    TavoDB::Reset();  // the program ends without its close
    ASSERT_TRUE(form.LogFileOpen(logPath, false, false));
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
}

// Two copies of the program share the log. A change in one after the other's backup leaves the log due,
// whatever either copy stored before and however the two end: the mark is read from the file as it is
// at each change, backup and decision, never taken from what a copy remembers.
TEST_F(LogBackupTest, AChangeInAnotherCopyAfterThisCopysBackupLeavesTheLogDue)
{
    TavoInfo& info = TavoInfo::Current();
    info.bLogShare = true;
    info.bLogBackupPeriodic = true;
    info.iLogBackupPeriod = 1;
    LogForm* form = &LoadWithLog();
    ASSERT_FALSE(TavoDB::Get().oLogDatabase->IsExclusive());
    QsosAdd(300);  // a log of many pages, copied in steps
    ProgramOptions::Current().sDefaultLogName = "MyLog";  // the log each start opens
    OtherCopy other;
    other.Do([&] { ASSERT_TRUE(TavoDB::LogOpen(logPath, false, false)); });

    other.Save("K1A");
    Choose("ReqFile(5)");  // this copy's backup, K1A in it
    ASSERT_EQ(Held("MyLog_20240517.log", "K1A"), "1");
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "False");
    other.Save("K2A");  // in no backup: stored as due with the QSO, a kill of either copy included
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "True");

    // The next day the periodic check of this copy (the clock's, once the day has changed) backs it up.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 18), QTime(10, 0), Qt::UTC));
    form->LogBackupPeriodic();
    ASSERT_EQ(Held("MyLog_20240518.log", "K2A"), "1");
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "False");
    other.Save("K3A");
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "True");

    // Both end cleanly, the other copy first: the log stays due.
    other.Do([] { TavoDB::LogClose(); });
    Choose("ReqFile(15)");  // File > Exit
    ASSERT_FALSE(TavoDB::Get().oLogDatabase);
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "True");

    // Both start again the next day, and this copy's start backs the log up, K3A in it. The other copy
    // saves K4A while the copy is taken, which the copy may lack: the log stays due.
    delete form;
    Clock::SetFixed(QDateTime(QDate(2024, 5, 19), QTime(10, 0), Qt::UTC));
    other.Do([&] { ASSERT_TRUE(TavoDB::LogOpen(logPath, false, false)); });
    const QString work = Backups() + "/.MyLog_20240519.log.part";
    bool saved = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!saved && QFileInfo::exists(work)) {
            saved = true;
            other.Save("K4A");
        }
    });
    during.start(0);
    form = &Load();
    during.stop();
    ASSERT_EQ(Tavo::Get().sCurrentLogPath, logPath);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Held("MyLog_20240519.log", "K3A"), "1");
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "True");
    other.Do([] { TavoDB::LogClose(); });
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('|'));
}

// Two copies of the program share the log; this copy backs it up, then the other logs a QSO. Each
// decision of this copy to back up reads the mark from the file, whatever this copy stored at its own
// backup: the clock's daily check backs the log up at the day's change, and an import with "back up
// before import" on copies the log before it stores anything.
TEST_F(LogBackupTest, ADecisionToBackUpSeesWhatAnotherCopyLoggedSinceThisCopysBackup)
{
    TavoInfo& info = TavoInfo::Current();
    info.bLogShare = true;
    info.bLogBackupPeriodic = true;
    info.iLogBackupPeriod = 1;
    ImportSetUp();
    LoadWithLog();
    ASSERT_FALSE(TavoDB::Get().oLogDatabase->IsExclusive());
    OtherCopy other;
    other.Do([&] { ASSERT_TRUE(TavoDB::LogOpen(logPath, false, false)); });
    Tick("ClockTimer");  // the clock's first tick only starts its watch

    Choose("ReqFile(5)");  // this copy's backup of the day
    ASSERT_EQ(Files(Backups()), QStringList{"MyLog_20240517.log"});
    other.Save("K1A");  // logging on into the night
    Clock::SetFixed(QDateTime(QDate(2024, 5, 18), QTime(0, 1), Qt::UTC));
    Tick("ClockTimer");
    EXPECT_EQ(Held("MyLog_20240518.log", "K1A"), "1");
    EXPECT_EQ(ValueIn(logPath, "ChangedSinceBackup"), "False");

    other.Save("K2A");
    EXPECT_TRUE(Import("small.adi", "<CALL:4>W2CD <QSO_DATE:8>20240502 <TIME_ON:4>1300 <FREQ:5>7.180 <MODE:3>SSB <EOR>\r\n"))
        << qPrintable(scope.ui.Texts().join('|'));
    EXPECT_EQ(Held("MyLog_20240518_2.log", "K2A"), "1");
    EXPECT_EQ(Held("MyLog_20240518_2.log", "W2CD"), "0");
    other.Do([] { TavoDB::LogClose(); });
}

// A day's copy is never replaced: the periodic backup and File > Backup Log make none on a day that has
// one (the menu's says so); the backup before an import copies the log beside the day's copies.
TEST_F(LogBackupTest, TheDaysCopyIsNeverReplaced)
{
    LoadWithLog();
    LogForm::Loaded()->LogBackupPeriodic();
    ASSERT_EQ(BackupQsos(), 12);

    TavoDB::Get().oLogDatabase->Execute("DELETE FROM [Tavo] WHERE [Call] = 'K1' OR [Call] = 'K2'");
    TavoDB::BackupDueMark();
    TavoDB::ValueSet("LastBackup", "2024-01-01");
    EXPECT_FALSE(LogForm::Loaded()->LogBackup(false));  // the periodic one, silent
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    const QString before = Status();

    Choose("ReqFile(5)");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Backup Log");
    EXPECT_EQ(scope.ui.Records()[0].text, "No backup performed, a backup for today already exists.");
    EXPECT_EQ(Files(Backups()), QStringList{"MyLog_20240517.log"});
    EXPECT_EQ(BackupQsos(), 12);
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_EQ(StoredValue("LastBackup"), "2024-01-01");
    EXPECT_EQ(Status(), before);

    // Before imports: the next copies of the day, each of the log as it is then.
    scope.ui.ClearRecords();
    QString file;
    ASSERT_TRUE(LogForm::Loaded()->LogBackupBeforeImport(&file));
    EXPECT_EQ(file, Backups() + "/MyLog_20240517_2.log");
    TavoDB::Get().oLogDatabase->Execute("DELETE FROM [Tavo] WHERE [Call] = 'K3'");
    ASSERT_TRUE(LogForm::Loaded()->LogBackupBeforeImport(&file));
    EXPECT_EQ(file, Backups() + "/MyLog_20240517_3.log");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_EQ(Files(Backups()), QStringList({"MyLog_20240517.log", "MyLog_20240517_2.log", "MyLog_20240517_3.log"}));
    EXPECT_EQ(BackupQsos(), 12);
    EXPECT_EQ(BackupQsos("MyLog_20240517_2.log"), 10);
    EXPECT_EQ(BackupQsos("MyLog_20240517_3.log"), 9);
    EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_EQ(StoredValue("LastBackup"), "2024-05-17");
    EXPECT_EQ(Status(), "Logfile MyLog - No entries selected - Log backed up to " + file);

    // File > Backup Log still finds the day's copy.
    TavoDB::BackupDueMark();
    EXPECT_FALSE(LogForm::Loaded()->LogBackup(true));
    EXPECT_EQ(scope.ui.Texts(), QStringList{"No backup performed, a backup for today already exists."});
}

// An import with "back up before import" on backs up the log as it is before it stores anything, beside
// the day's copy when there is one.
TEST_F(LogBackupTest, AnImportBacksUpTheLogAsItIsBeforeTheImport)
{
    ImportSetUp();
    LoadWithLog();
    LogForm::Loaded()->LogBackupPeriodic();
    TavoDB::Get().oLogDatabase->Execute("DELETE FROM [Tavo] WHERE [Call] = 'K1'");
    TavoDB::BackupDueMark();

    EXPECT_TRUE(Import("small.adi", "<CALL:4>K1AB <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 "
                                    "<MODE:2>CW <EOR>\r\n<CALL:4>W2CD <QSO_DATE:8>20240502 <TIME_ON:4>1300 "
                                    "<FREQ:5>7.180 <MODE:3>SSB <EOR>\r\n"))
        << qPrintable(scope.ui.Texts().join('|'));
    EXPECT_EQ(TavoDB::Get().oLogDatabase->OpenRecordset("SELECT count(*) FROM [Tavo]", Dao::RecordsetType::Snapshot)
                  ->Value(0)
                  .toInt(),
              13);
    EXPECT_EQ(BackupQsos(), 12);
    EXPECT_EQ(BackupQsos("MyLog_20240517_2.log"), 11);
    EXPECT_TRUE(scope.ui.Texts().last().endsWith(QStringLiteral("The log as it was before the import is backed up in '") +
                                                 Backups() + QStringLiteral("/MyLog_20240517_2.log'.")))
        << qPrintable(scope.ui.Texts().last());

    // A backup that fails (its box says why) leaves the import to go on, and its result says that the
    // log was not backed up.
    TavoInfo::Current().sLogBackupLocation = DataPath("small.adi");
    TavoDB::BackupDueMark();
    scope.ui.ClearRecords();
    EXPECT_TRUE(Import("more.adi", "<CALL:4>K3EF <QSO_DATE:8>20240503 <TIME_ON:4>1400 <FREQ:6>21.025 <MODE:2>CW <EOR>\r\n"))
        << qPrintable(scope.ui.Texts().join('|'));
    const QStringList texts = scope.ui.Texts();
    EXPECT_EQ(texts.filter("must be a folder").size(), 1) << qPrintable(texts.join('|'));
    EXPECT_TRUE(texts.last().startsWith("1 entries added from 'more.adi'.")) << qPrintable(texts.last());
    EXPECT_TRUE(texts.last().endsWith("No backup of the log was made before the import.")) << qPrintable(texts.last());
}

// Only the program's own copies count and go: each named as a copy and carrying the mark of one. The
// backup folder may be any folder, the log's own among them, where the operator keeps files of his own.
TEST_F(LogBackupTest, RotationDeletesOnlyTheOldestBackupsOfThisLog)
{
    LoadWithLog();
    QDir().mkpath(Backups());
    // The oldest go by their day, whatever the letter case of their names, then by the copy of the day.
    const QStringList earlier = {"MyLog_20231201.log", "MyLog_20231201_2.log", "MyLog_20240101.log",
                                 "MyLog_20240201.log", "MYLOG_20240301.LOG",   "mylog_20240401.log",
                                 "MyLog_20240401_2.log", "MyLog_20240501.log"};
    for (const QString& name : earlier)
        CopyPut(name);
    const QStringList others = {"Other_20230101.log",   "MyLog_2023.log",        "MyLog_20230101.log.bak",
                                "MyLog_20230101",       "MyLog_x20230101.log",   "MyLog_19991231.log",
                                "MyLog_2023010A.log",   "MyLog_202301011.log",   "MyLog_20230101_1.log",
                                "MyLog_20230101_02.log", "MyLog_20230101_.log",  "MyLog_20230101_2x.log"};
    for (const QString& name : others)
        TestSupport::WriteBytes(Backups() + "/" + name, "old");
    // Named as copies, older than all of them, but none a copy made by the program as it is named.
    TestSupport::WriteBytes(Backups() + "/MyLog_20230601.log", "the operator's own");
    CopyPut("MyLog_20230602.log", "-");  // the log copied by hand, or a copy by a build before the mark
    CopyPut("MyLog_20230603.log", "MyLog_20230503.log");  // a copy renamed
    CopyPut("MyLog_20230604.log");  // opened as the log and changed by a build that left the mark on it
    Dao::Database::Open(Backups() + "/MyLog_20230604.log")
        ->Execute("UPDATE [Values] SET [XValue] = 'True' WHERE [XName] = 'ChangedSinceBackup'");
    TestSupport::WriteBytes(Backups() + "/MyLog_20240517.log", "the operator's own, named as today's copy");
    const QStringList notCopies = {"MyLog_20230601.log", "MyLog_20230602.log", "MyLog_20230603.log",
                                   "MyLog_20230604.log", "MyLog_20240517.log"};
    TavoInfo::Current().iLogBackupCount = 5;

    QString file;
    ASSERT_TRUE(LogForm::Loaded()->LogBackup(true, &file));
    EXPECT_EQ(file, Backups() + "/MyLog_20240517_2.log");
    QStringList expected = earlier.mid(4) + others + notCopies + QStringList{"MyLog_20240517_2.log"};
    expected.sort();
    EXPECT_EQ(Files(Backups()), expected);

    // The day's copies count towards those kept, and are never among those deleted.
    TavoInfo::Current().iLogBackupCount = 2;
    ASSERT_TRUE(LogForm::Loaded()->LogBackupBeforeImport());
    expected = others + notCopies + QStringList{"MyLog_20240517_2.log", "MyLog_20240517_3.log"};
    expected.sort();
    EXPECT_EQ(Files(Backups()), expected);
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/MyLog_20240517.log"), "the operator's own, named as today's copy");
}

// An option file whose backup count was edited by hand to one its dialog would refuse (0, -1) or beyond
// what the setting holds: the count is named as a bad line, the backups go to the folder the file names
// further down, and none is deleted for a count that was not read as written; once a count is stored,
// the rotation keeps that many again.
class LogBackupCountTest : public LogBackupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogBackupCountTest, ACountNotReadAsWrittenDeletesNoBackup)
{
    const QString own = DataPath("Own Backups");
    TestSupport::WriteBytes(DataPath("Tavo.ini"), "[Log Backups]\r\nLogBackupCount=" + QByteArray(GetParam()) +
                                                     "\r\nLogBackupLocation=" + own.toUtf8() +
                                                     "\r\nLogBackupOptions=False\r\n");
    TavoInfo::ResetCurrent();
    TavoInfo::Current().ConfigRead();
    EXPECT_EQ(scope.ui.Records().size(), 1);
    EXPECT_TRUE(scope.ui.Texts().join('|').contains("Line # 2: LogBackupCount=" + QString::fromLatin1(GetParam())))
        << scope.ui.Texts().join('|').toStdString();
    scope.ui.ClearRecords();
    LoadWithLog();
    QDir().mkpath(own);
    const QStringList earlier = {"MyLog_20240101.log", "MyLog_20240201.log", "MyLog_20240301.log"};
    for (const QString& name : earlier) {
        ASSERT_TRUE(QFile::copy(logPath, own + "/" + name));
        TavoDB::BackupCopyMark(own + "/" + name, name, "2024-01-01");
    }

    ASSERT_TRUE(LogForm::Loaded()->LogBackup(true));
    EXPECT_EQ(Files(own), earlier + QStringList{"MyLog_20240517.log"});

    TavoInfo::Current().iLogBackupCount = 2;
    ASSERT_TRUE(LogForm::Loaded()->LogBackupBeforeImport());
    EXPECT_EQ(Files(own), QStringList({"MyLog_20240517.log", "MyLog_20240517_2.log"}));
}

INSTANTIATE_TEST_SUITE_P(HandEdited, LogBackupCountTest, ::testing::Values("0", "-1", "-100000"));

// A copy opened as the log (File > Open Old Log in the backup folder, to look at it or to restore it) is
// the operator's log from its first change on: the rotation of a later backup keeps it, while the copies
// as the backup made them still go.
TEST_F(LogBackupTest, ACopyOpenedAsTheLogAndChangedIsNeverRotatedAway)
{
    MBandsModes::BandsModesInit();
    MStates::StatesInit();
    MPrefixes::TablesReset();
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    LogForm* form = &LoadWithLog();
    ProgramOptions::Current().sDefaultLogName = "MyLog";  // the log each start opens
    QDir().mkpath(Backups());
    CopyPut("MyLog_20240510.log");  // an earlier copy, as the backup made it
    Choose("ReqFile(5)");           // File > Backup Log
    const QString copy = Backups() + "/MyLog_20240517.log";
    ASSERT_EQ(ValueIn(copy, "BackupCopy"), "MyLog_20240517.log");

    scope.ui.PushText(copy);
    Choose("ReqFile(1)");  // File > Open Old Log
    ASSERT_EQ(Tavo::Get().sCurrentLogPath, copy);
    EXPECT_EQ(StoredValue("BackupCopy"), "MyLog_20240517.log");  // only opened, it is still the copy
    Choose("ReqAddEntry");
    ASSERT_EQ(form->iLogMode, 8);
    const struct {
        const char* field;
        const char* typed;
    } entry[] = {{"DateText", "05/17/24"}, {"TimeText", "1200"}, {"CallText", "K9WORK"},
                 {"FreqText", "14.025"},   {"ModeText", "CW"}};
    for (const auto& e : entry) {
        form->Field(e.field)->clear();
        QTest::keyClicks(form->Field(e.field), e.typed);
    }
    QTest::keyClick(form->Field("ModeText"), Qt::Key_Return);
    ASSERT_TRUE(form->Field("CallText")->text().isEmpty()) << qPrintable(scope.ui.Texts().join('|'));
    Choose("ReqFile(15)");  // File > Exit
    ASSERT_FALSE(TavoDB::Get().oLogDatabase);
    EXPECT_EQ(ValueIn(copy, "BackupCopy"), "");

    // The next day the program starts over its own log; File > Backup Log keeping one copy.
    delete form;
    Clock::SetFixed(QDateTime(QDate(2024, 5, 18), QTime(10, 0), Qt::UTC));
    TavoInfo::Current().iLogBackupCount = 1;
    form = &Load();
    ASSERT_EQ(Tavo::Get().sCurrentLogPath, logPath);
    Choose("ReqFile(5)");
    EXPECT_EQ(Files(Backups()), QStringList({"MyLog_20240517.log", "MyLog_20240518.log"}));
    auto kept = Dao::Database::Open(copy, false, true);
    EXPECT_EQ(TestSupport::Rows(*kept, "SELECT count(*) FROM [Tavo] WHERE [Call] = 'K9WORK'"), "1");
    const QList<Ui::Record> records = scope.ui.Records();
    EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const Ui::Record& r) { return r.style >= 0; }))
        << qPrintable(scope.ui.Texts().join('|'));  // no box; the file dialog only
}

// The rotation looks at each earlier copy once more as it deletes it: a file that is no longer a copy as
// the backup made it by then (its mark taken off or naming another file, or the copy changed since the
// backup counted it) is kept; a copy still as made goes.
TEST_F(LogBackupTest, RotationDeletesACopyOnlyWhileItIsStillAsMade)
{
    LogForm& form = LoadWithLog();
    QsosAdd(300);  // a log of many pages, copied in steps: the changes below come between them
    QDir().mkpath(Backups());
    const struct {
        const char* name;
        const char* change;  // made while the new copy is taken
        bool kept;
    } cases[] = {
        {"MyLog_20240510.log", "DELETE FROM [Values] WHERE [XName] = 'BackupCopy'", true},
        {"MyLog_20240511.log", "UPDATE [Values] SET [XValue] = 'MyLog_20240401.log' WHERE [XName] = 'BackupCopy'", true},
        {"MyLog_20240512.log", "UPDATE [Values] SET [XValue] = 'True' WHERE [XName] = 'ChangedSinceBackup'", true},
        {"MyLog_20240513.log", nullptr, false},
    };
    for (const auto& c : cases)
        CopyPut(c.name);
    TavoInfo::Current().iLogBackupCount = 1;
    const QString work = Backups() + "/.MyLog_20240517.log.part";
    bool changed = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (changed || !QFileInfo::exists(work))
            return;
        changed = true;
        for (const auto& c : cases)
            if (c.change)
                Dao::Database::Open(Backups() + "/" + c.name)->Execute(c.change);
    });
    during.start(0);
    ASSERT_TRUE(form.LogBackup(true));
    during.stop();
    ASSERT_TRUE(changed);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(Backups() + "/" + c.name), c.kept) << c.name;
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('|'));
}

// A copy that another running copy of the program has open (as its log, shared or alone) is never
// deleted: it stays until a backup comes after it was closed there. The copies beside it go as before.
TEST_F(LogBackupTest, ACopyOpenInAnotherRunningCopyStays)
{
    LoadWithLog();
    TavoInfo::Current().iLogBackupCount = 1;
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "alone");
        QDir(Backups()).removeRecursively();
        QDir().mkpath(Backups());
        CopyPut("MyLog_20240510.log");
        CopyPut("MyLog_20240511.log");
        {
            const OpenElsewhere other(Backups() + "/MyLog_20240510.log", shared);
            ASSERT_TRUE(other.Opened());
            ASSERT_TRUE(LogForm::Loaded()->LogBackupBeforeImport());
            EXPECT_EQ(Files(Backups()), QStringList({"MyLog_20240510.log", "MyLog_20240517.log"}));
        }
        ASSERT_TRUE(LogForm::Loaded()->LogBackupBeforeImport());
        EXPECT_EQ(Files(Backups()), QStringList({"MyLog_20240517.log", "MyLog_20240517_2.log"}));
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('|'));
}

// A backup that fails says so once, in its box with the cause that stopped it, and on the status line.
// Nothing of the copy is left behind.
TEST_F(LogBackupTest, AFailedBackupSaysItsOwnCause)
{
    using Guard = std::shared_ptr<void>;
    struct FileSizeLimit {
        rlimit saved{};
        void (*signalBefore)(int) = nullptr;
        explicit FileSizeLimit(rlim_t limit)
        {
            signalBefore = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, EFBIG
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, signalBefore);
        }
    };
    // A folder, made if need be, that takes no new files while the guard lives; null when it cannot be so.
    const auto unwritable = [](const QString& folder, TestSupport::UnwritableFolder::How how) -> Guard {
        QDir().mkpath(folder);
        auto made = std::make_shared<TestSupport::UnwritableFolder>(folder, how);
        return made->Made() ? made : nullptr;
    };
    const QString cannotBeWritten = "Can't backup log.\r\nThe backup folder '%1' cannot be written.\r\nSource: %2."
                                    "\r\n(70) Permission denied.";
    const QString creating = "Can't backup log.\r\nProblem occurred while creating backup folder '%1'.\r\n"
                             "Source: %2.\r\n%4";
    const QString copying = "Can't backup log.\r\nProblem occurred while copying log file.\r\nSource: %2.\r\n"
                            "Destination: %3.\r\n%4";
    const struct {
        const char* name;
        const char* location;  // in the data folder
        std::function<Guard(const QString& location)> make;  // null when it cannot be made here
        QString box;  // %1 the location, %2 the log, %3 the copy, %4 the error
        QString error;
        bool shared = false;
    } cases[] = {
        {"a read-only backup folder", "Backups",
         [&](const QString& location) { return unwritable(location, TestSupport::UnwritableFolder::ReadOnly); },
         cannotBeWritten, {}},
        {"an immutable backup folder", "Backups",
         [&](const QString& location) { return unwritable(location, TestSupport::UnwritableFolder::Immutable); },
         cannotBeWritten, {}},
        {"a backup folder to make in a read-only folder", "Locked/Backups",
         [&](const QString& location) {
             return unwritable(QFileInfo(location).path(), TestSupport::UnwritableFolder::ReadOnly);
         },
         creating, "(70) Permission denied."},
        {"a backup folder to make in a missing folder", "None/Backups",
         [](const QString&) { return std::make_shared<int>(); }, creating, "(76) Path not found."},
        {"a full disk", "Backups",
         [](const QString&) -> Guard {
             auto disk = std::make_shared<FullDisk>();
             disk->Fill();
             return disk;
         },
         copying, "(3026) Not enough space on disk."},
        {"a file-size limit", "Backups",
         [](const QString&) { return std::make_shared<FileSizeLimit>(4096); }, copying,
         "(3000) The database engine failed: disk I/O error (" + TestSupport::SystemErrorText(EFBIG) + ")."},
        {"a damaged log", "Backups",
         [this](const QString&) -> Guard {
             PagesDamage(logPath);
             return std::make_shared<int>();
         },
         copying, "(3049) Cannot open database '%2'. It may not be a database that your application recognizes, "
                  "or the file may be corrupt.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TavoInfo::Current().bLogShare = c.shared;
        LoadWithLog();
        QsosAdd(300);
        const QString location = DataPath(c.location);
        TavoInfo::Current().sLogBackupLocation = location;
        {
            const Guard made = c.make(location);
            if (!made) {
                std::cout << "[ SKIPPED  ] " << c.name << ": cannot be made here\n";
            } else {
                EXPECT_FALSE(LogForm::Loaded()->LogBackup(true));
                QCoreApplication::processEvents();  // what the failure leaves to say after its box
                QStringList boxes;
                for (const Ui::Record& r : scope.ui.Records())
                    if (r.title == "Backup Log")
                        boxes << r.text;
                const QString box = QString(c.box)
                                        .replace("%4", c.error)
                                        .replace("%1", location)
                                        .replace("%2", logPath)
                                        .replace("%3", location + "/MyLog_20240517.log");
                EXPECT_EQ(boxes, QStringList{box});
                EXPECT_TRUE(Status().endsWith(" - Can't backup log")) << qPrintable(Status());
            }
        }
        EXPECT_EQ(Files(location), QStringList());
        delete LogForm::Loaded();
        TavoDB::Reset();
        scope.ui.ClearRecords();
        QFile::remove(logPath);
        for (const char* folder : {"Backups", "Locked", "None"})
            QDir(DataPath(folder)).removeRecursively();
    }
}

TEST_F(LogBackupTest, TheBackupFolder)
{
    // A file where the folder should be.
    TavoInfo& info = TavoInfo::Current();
    LoadWithLog();
    TestSupport::WriteBytes(DataPath("afile"), "x");
    info.sLogBackupLocation = DataPath("afile");
    EXPECT_FALSE(LogForm::Loaded()->LogBackup(true));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Log Backup");
    EXPECT_EQ(scope.ui.Records()[0].text, "Backup location '" + DataPath("afile") +
                                              "' must be a folder, not a file name.\r\n\r\nChoose \"Options/Log "
                                              "Backups\" and change the backup location.");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
    EXPECT_TRUE(Status().endsWith(" - Can't backup log")) << qPrintable(Status());

    // A missing folder is made, one level only.
    scope.ui.ClearRecords();
    info.sLogBackupLocation = DataPath("new");
    EXPECT_TRUE(LogForm::Loaded()->LogBackup(true));
    EXPECT_EQ(Files(DataPath("new")), QStringList{"MyLog_20240517.log"});

    TavoDB::BackupDueMark();
    info.sLogBackupLocation = DataPath("none/deeper");
    const QString before = Status();
    EXPECT_FALSE(LogForm::Loaded()->LogBackup(true));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Backup Log");
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't backup log.\r\nProblem occurred while creating backup folder '" +
                                              DataPath("none/deeper") + "'.\r\nSource: " + logPath +
                                              ".\r\n(76) Path not found.");
    EXPECT_TRUE(TavoDB::Get().bChangedSinceBackup);
    // The status line says the failure, not the success before it.
    ASSERT_TRUE(before.contains("Log backed up to ")) << qPrintable(before);
    EXPECT_EQ(Status(), QString(before).replace(QRegularExpression(" - Log backed up to .*$"), " - Can't backup log"));
}

// The copy of the option file, which holds the passwords on a machine with no keyring, is its owner's
// alone whatever the file allows.
TEST_F(LogBackupTest, OptionFilesAreCopiedKeepingTheirMode)
{
    TavoInfo::Current().bLogBackupOptions = true;
    TavoInfo::Current().sLogBackupLocation = Backups();
    LoadWithLog();
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    TestSupport::WriteBytes(DataPath("Tavo.ini"), "[Callbook]\r\nCallbookQRZPassword=s3cret\r\n");
    QFile::setPermissions(DataPath("Tavo.ini"), readable);
    TestSupport::WriteBytes(DataPath("DXCalls.ini"), "calls");
    QFile::setPermissions(DataPath("DXCalls.ini"), readable);
    QDir().mkpath(Backups());
    TestSupport::WriteBytes(Backups() + "/dxcalls.ini", "an older copy");
    TestSupport::WriteBytes(Backups() + "/labels.ini", "kept: no such option file now");

    ASSERT_TRUE(LogForm::Loaded()->LogBackup(true));
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/DXCalls.ini"), "calls");
    EXPECT_FALSE(QFileInfo::exists(Backups() + "/dxcalls.ini"));
    EXPECT_FALSE(QFileInfo::exists(Backups() + "/labels.ini"));
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/Tavo.ini"), "[Callbook]\r\nCallbookQRZPassword=s3cret\r\n");
    EXPECT_EQ(QFileInfo(Backups() + "/Tavo.ini").permissions() & 0x0077, QFile::Permissions());
    EXPECT_EQ(QFileInfo(Backups() + "/DXCalls.ini").permissions() & 0x0077, QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(QFileInfo::exists(Backups() + "/MyLog_20240517.log"));
}

// Option files too big for the room left: each copy that cannot be written whole leaves the one before
// it as it was; the others are replaced. Files may grow only so far here (a file-size limit, as on a
// nearly full disk): the log's copy fits, the big option files do not, one running out of room in its
// last few bytes (the last write of a file, which a buffered writer only makes as it closes), the other
// long before its end.
TEST_F(LogBackupTest, AnOptionFileThatCannotBeCopiedWholeKeepsItsOldCopy)
{
    TavoInfo::Current().bLogBackupOptions = true;
    TavoInfo::Current().sLogBackupLocation = Backups();
    LoadWithLog();
    const qint64 room = (QFileInfo(logPath).size() / 65536 + 2) * 65536 + 100;
    TestSupport::WriteBytes(DataPath("SpotInfo.ini"), QByteArray(room - 100 + 4096, 'x'));
    TestSupport::WriteBytes(DataPath("Layouts.mdb"), QByteArray(2 * room, 'x'));
    TestSupport::WriteBytes(DataPath("DXCalls.ini"), "calls");
    QDir().mkpath(Backups());
    TestSupport::WriteBytes(Backups() + "/spotinfo.ini", "the spot options as they were");
    TestSupport::WriteBytes(Backups() + "/Layouts.mdb", "the layouts as they were");
    TestSupport::WriteBytes(Backups() + "/DXCalls.ini", "older calls");

    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, EFBIG
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(room);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool made = LogForm::Loaded()->LogBackup(true);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, signalBefore);

    EXPECT_TRUE(made);  // the log's copy is whole; failed option copies are passed over
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/spotinfo.ini"), "the spot options as they were");
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/Layouts.mdb"), "the layouts as they were");
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/DXCalls.ini"), "calls");
    EXPECT_EQ(Files(Backups()), QStringList({"DXCalls.ini", "Layouts.mdb", "MyLog_20240517.log", "spotinfo.ini"}));
}

// An option file that is a named pipe (here a link to one in the data folder) is passed over without
// being opened, whose read would wait for a writer; its copy from before stays, and the backup is made.
TEST_F(LogBackupTest, AnOptionFileThatIsAPipeIsPassedOverUnopened)
{
    TavoInfo::Current().bLogBackupOptions = true;
    TavoInfo::Current().sLogBackupLocation = Backups();
    LoadWithLog();
    const StuckFifo fifo;
    ASSERT_TRUE(QFile::link(fifo.Path(), DataPath("DXCalls.ini")));
    TestSupport::WriteBytes(DataPath("Report.ini"), "report");
    QDir().mkpath(Backups());
    TestSupport::WriteBytes(Backups() + "/DXCalls.ini", "older calls");

    EXPECT_TRUE(LogForm::Loaded()->LogBackup(true));
    EXPECT_FALSE(fifo.Opened());
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/DXCalls.ini"), "older calls");
    EXPECT_EQ(TestSupport::ReadBytes(Backups() + "/Report.ini"), "report");
    EXPECT_EQ(BackupQsos(), 12);
}

// The layouts database among the option files is copied with the commits another program left in its
// "-wal", and its copy replaces the one before with nothing of that one (commits in a "-wal" too) left
// beside it to be read over it.
TEST_F(LogBackupTest, TheLayoutsDatabaseIsCopiedWhole)
{
    TavoInfo::Current().bLogBackupOptions = true;
    TavoInfo::Current().sLogBackupLocation = Backups();
    LoadWithLog();
    QDir().mkpath(Backups());
    const auto layouts = [](const QString& path, const char* name, const char* inWal) {
        {
            auto db = Dao::Database::Create(path);
            db->Execute("CREATE TABLE Layouts (Name TEXT)");
            db->Execute("INSERT INTO Layouts (Name) VALUES (?)", {name});
        }
        TestSupport::CommitsLeftInWal(path, QByteArray("INSERT INTO Layouts (Name) VALUES ('") + inWal + "');");
    };
    layouts(DataPath("Layouts.mdb"), "Labels", "Cards");
    layouts(Backups() + "/Layouts.mdb", "Copied before", "Left in the -wal of that copy");

    ASSERT_TRUE(LogForm::Loaded()->LogBackup(true));
    EXPECT_EQ(Files(Backups()), QStringList({"Layouts.mdb", "MyLog_20240517.log"}));
    auto copy = Dao::Database::Open(Backups() + "/Layouts.mdb", false, true);
    EXPECT_EQ(TestSupport::Rows(*copy, "SELECT Name FROM Layouts ORDER BY rowid"), "Labels / Cards");
}

// Side files left at the name of the day's copy (those of a copy deleted by hand, with commits of its
// own in its "-wal") would be read over a copy put there: it is not put there, the box says why, and they
// stay as they are.
TEST_F(LogBackupTest, TheCopyIsNeverPutWhereSideFilesOfAnotherWouldBeReadOverIt)
{
    TavoInfo::Current().sLogBackupLocation = Backups();
    LoadWithLog();
    QDir().mkpath(Backups());
    const QString copy = Backups() + "/MyLog_20240517.log";
    CopyPut("MyLog_20240517.log");
    TestSupport::CommitsLeftInWal(copy, "DELETE FROM Tavo;");
    ASSERT_TRUE(QFile::remove(copy));
    const QByteArray wal = TestSupport::ReadBytes(copy + "-wal");

    EXPECT_FALSE(LogForm::Loaded()->LogBackup(true));
    QStringList boxes;
    for (const Ui::Record& r : scope.ui.Records())
        boxes << r.title + ": " + r.text;
    EXPECT_EQ(boxes, QStringList{"Backup Log: Can't backup log.\r\nProblem occurred while copying log file.\r\nSource: " +
                                 logPath + ".\r\nDestination: " + copy + ".\r\n(75) '" + copy +
                                 "-wal' holds changes of a database '" + copy +
                                 "' that is no longer there; a file put there would be read with them."});
    EXPECT_EQ(Files(Backups()), QStringList({"MyLog_20240517.log-shm", "MyLog_20240517.log-wal"}));
    EXPECT_EQ(TestSupport::ReadBytes(copy + "-wal"), wal);
}

// A backup killed part-way leaves its working files; the next backup of the log removes them, and only
// them.
TEST_F(LogBackupTest, WorkingFilesOfABackupThatNeverEndedGoWithTheNext)
{
    LoadWithLog();
    ASSERT_TRUE(LogForm::Loaded()->LogBackup(true));  // the day's copy
    const QStringList stale = {".MyLog_20240401.log.part", ".MyLog_20240517.log.part", ".Tavo.ini.part",
                               ".layouts.mdb.part", ".MyLog_20240517_2.log.part-journal"};
    const QStringList others = {".Other_20240401.log.part", ".notes.part", "MyLog_20240401.log.part",
                                ".notes.part-journal"};
    for (const QString& name : stale + others)
        TestSupport::WriteBytes(Backups() + "/" + name, "part of a copy");

    // Even the periodic check, which finds the day's copy and makes none, clears them.
    TavoDB::BackupDueMark();
    EXPECT_FALSE(LogForm::Loaded()->LogBackup(false));
    QStringList expected = others + QStringList{"MyLog_20240517.log"};
    expected.sort();
    EXPECT_EQ(Files(Backups()), expected);
    EXPECT_EQ(BackupQsos(), 12);

    // So does the check at each open of the log when no backup is due, whatever the reason.
    for (const bool periodic : {true, false}) {
        TavoInfo::Current().bLogBackupPeriodic = periodic;
        !periodic ? TavoDB::BackupDueMark() : (void)TavoDB::BackupDoneMark();
        TestSupport::WriteBytes(Backups() + "/.MyLog_20240401.log.part", "part of a copy");
        LogForm::Loaded()->LogBackupPeriodic();
        EXPECT_EQ(Files(Backups()), expected) << periodic;
    }
}

// The status line says a backup is on its way before the copy starts, and how far it is as it goes,
// painted each time: the window is not left frozen with the text it had.
TEST_F(LogBackupTest, TheStatusIsPaintedBeforeTheCopyAndAsItGoes)
{
    LogForm& form = LoadWithLog();
    QsosAdd(300);  // a log of many pages
    QLabel* panel = MStatBar::Panel(&form, 1);
    ASSERT_TRUE(panel && panel->isVisible());

    struct Painted : QObject {
        QString work;
        QStringList texts;  // each painted text, "(copying)" added once the copy has begun
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                texts << static_cast<QLabel*>(watched)->text() + (QFileInfo::exists(work) ? " (copying)" : "");
            return false;
        }
    } painted;
    painted.work = Backups() + "/.MyLog_20240517.log.part";
    panel->installEventFilter(&painted);
    ASSERT_TRUE(form.LogBackup(true));
    panel->removeEventFilter(&painted);

    const QStringList backingUp = painted.texts.filter("Backing up log");
    const QStringList steps = backingUp.filter(QRegularExpression("^Backing up log\\.\\.\\. \\d+% \\(copying\\)$"));
    EXPECT_EQ(backingUp.value(0), "Backing up log...") << qPrintable(painted.texts.join('|'));
    EXPECT_GE(steps.size(), 3) << qPrintable(painted.texts.join('|'));
    EXPECT_EQ(steps.value(steps.size() - 1), "Backing up log... 100% (copying)");
    EXPECT_EQ(BackupQsos(), 312);
}

// While the copy goes on, a second backup asked for (by a timer that fires between its steps) is not
// started, and closing the window waits: the copy is made whole, then the window closes, the log with it.
TEST_F(LogBackupTest, ASecondBackupAndACloseWaitForTheRunningOne)
{
    LogForm& form = LoadWithLog();
    QsosAdd(300);  // a log of many pages, copied in steps
    const QString work = Backups() + "/.MyLog_20240517.log.part";
    int second = -1;  // what the second backup gave
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (second >= 0 || !QFileInfo::exists(work))
            return;
        second = form.LogBackup(true);
        form.close();
    });
    during.start(0);
    EXPECT_TRUE(form.LogBackup(true)) << qPrintable(scope.ui.Texts().join('|'));
    during.stop();
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(form.isVisible() && TavoDB::Get().oLogDatabase) << "closed before the copy was done";
    EXPECT_EQ(Files(Backups()), QStringList{"MyLog_20240517.log"});
    EXPECT_EQ(BackupQsos(), 312);

    QCoreApplication::processEvents();  // the close that waited
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(TavoDB::Get().oLogDatabase);
}

TEST_F(LogBackupTest, ThePeriodicCheck)
{
    const struct {
        bool periodic;
        bool changed;
        const char* lastBackup;  // nullptr: never stored
        bool backedUp;
    } cases[] = {
        {true, true, nullptr, true},       {true, true, "no date", true},    {true, true, "2024-05-04", false},
        {true, true, "2024-05-03", true},  {true, false, nullptr, false},    {false, true, nullptr, false},
        {true, true, "2024-06-01", false},  // a last backup in the future: the clock was set back
    };
    TavoInfo::Current().iLogBackupPeriod = 14;
    LoadWithLog();
    for (const auto& c : cases) {
        QDir(Backups()).removeRecursively();
        TavoInfo::Current().bLogBackupPeriodic = c.periodic;
        c.changed ? TavoDB::BackupDueMark() : (void)TavoDB::BackupDoneMark();
        TavoDB::ValueSet("LastBackup", c.lastBackup ? c.lastBackup : "");
        LogForm::Loaded()->LogBackupPeriodic();
        EXPECT_EQ(QFileInfo::exists(Backups() + "/MyLog_20240517.log"), c.backedUp)
            << (c.lastBackup ? c.lastBackup : "none") << " " << c.periodic << c.changed;
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}
