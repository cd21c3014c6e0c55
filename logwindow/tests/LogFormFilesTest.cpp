// Opening and closing the main window's log.

#include "logwindow/tests/LogFormFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {
QWidget* Child(const char* name)
{
    return LogForm::Loaded()->findChild<QWidget*>(QString::fromLatin1(name));
}
}  // namespace

class LogFormFilesTest : public LogFormTest {
protected:
    // A new, empty log file.
    QString NewLog(const QString& relative)
    {
        const QString path = DataPath(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(TavoDB::LogCreate(path));
        return path;
    }
};

TEST_F(LogFormFilesTest, OpenAddsTheExtensionToANameWithoutOneAndCloseForgetsTheLog)
{
    NewLog("my.logs/MyLog.log");
    LogForm& form = Load();
    ASSERT_TRUE(form.LogFileOpen(DataPath("my.logs/MyLog"), false, false));
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, DataPath("my.logs/MyLog.log"));  // the letter case stays
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "Logfile MyLog - No entries selected");
    EXPECT_FALSE(Child("CommandSelect")->isHidden());
    EXPECT_TRUE(form.MenuItem("ReqFile(3)")->isEnabled());
    EXPECT_TRUE(form.MenuItem("ReqAddEntry")->isEnabled());
    EXPECT_FALSE(form.MenuItem("ReqModifyEntry")->isEnabled());

    form.LogFileClose();
    form.LogModeSwitch(3);
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    EXPECT_EQ(Status(), "No Log Open");
    EXPECT_TRUE(Child("CommandSelect")->isHidden());
    EXPECT_FALSE(form.MenuItem("ReqFile(3)")->isEnabled());
    // Nothing but the log is left in its folder.
    EXPECT_EQ(QDir(DataPath("my.logs")).entryList(QDir::Files), QStringList{"MyLog.log"});
}

TEST_F(LogFormFilesTest, AFailedOpenLeavesNoLogAndDeletesOnlyWhenAsked)
{
    LogForm& form = Load();
    const QString junk = DataPath("junk.log");
    TestSupport::WriteBytes(junk, "not a database at all, not a database at all, not a database at all");

    EXPECT_FALSE(form.LogFileOpen(junk, false, false));
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(junk));
    EXPECT_EQ(Status(), "No Log Open");
    EXPECT_FALSE(scope.ui.Records().isEmpty());  // the database reported it

    EXPECT_FALSE(form.LogFileOpen(junk, true, true));
    EXPECT_FALSE(QFileInfo::exists(junk));
}

TEST_F(LogFormFilesTest, TheDefaultLogOpensAtStartFromTheDataFolder)
{
    NewLog("mylog.log");
    ProgramOptions::Current().sDefaultLogName = "mylog";
    TavoInfo::Current().sDefaultLogName = "other";  // the command line wins
    int backups = 0;
    LogForm::Seams().LogBackupPeriodic = [&backups] { ++backups; return true; };
    LogForm& form = Load();
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, DataPath("mylog.log"));
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "Logfile mylog - No entries selected");
    EXPECT_EQ(backups, 1);
}

TEST_F(LogFormFilesTest, ADefaultLogThatFailsLeavesViewModeWithoutBackupCheck)
{
    TavoInfo::Current().sDefaultLogName = "missing";
    int backups = 0;
    LogForm::Seams().LogBackupPeriodic = [&backups] { ++backups; return true; };
    LogForm& form = Load();
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "No Log Open");
    EXPECT_EQ(backups, 0);
    EXPECT_FALSE(QFileInfo::exists(DataPath("missing.log")));
}
