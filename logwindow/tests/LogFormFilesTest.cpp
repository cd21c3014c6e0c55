// Opening and closing the main window's log.

#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>

namespace {
// Looks a widget up by its object name under the loaded form. The lookup gives null for a name
// that isn't there and callers use the result at once, so load the form first and keep the names
// in step with it.
QWidget* Child(const char* name)
{
    return LogForm::Loaded()->findChild<QWidget*>(QString::fromLatin1(name));
}
}  // namespace

class LogFormFilesTest : public LogFormTest {};

TEST_F(LogFormFilesTest, OpenAddsTheExtensionToANameWithoutOneAndCloseForgetsTheLog)
{
    // The dot in the folder name is deliberate: a check for a dot anywhere in the path would take
    // "my.logs/MyLog" as already having an extension.
    NewLog("my.logs/MyLog.log");
    LogForm& form = Load();
    ASSERT_TRUE(form.LogFileOpen(DataPath("my.logs/MyLog"), false, false));
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, DataPath("my.logs/MyLog.log"));  // the letter case stays
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "Logfile MyLog - No entries selected");
    EXPECT_FALSE(Child("CommandSelect")->isHidden());
    EXPECT_TRUE(form.MenuItem("ReqFile(3)")->isEnabled());
    EXPECT_TRUE(form.MenuItem("ReqAddEntry")->isEnabled());
    // Adding needs just an open log, but modifying needs a current entry, and none is selected
    // yet.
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
    // The file exists but holds plain text, so the open fails on its content and not on a missing
    // file.
    TestSupport::WriteBytes(junk, "not a database at all, not a database at all, not a database at all");

    EXPECT_FALSE(form.LogFileOpen(junk, false, false));
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(junk));
    EXPECT_EQ(Status(), "No Log Open");
    EXPECT_FALSE(scope.ui.Records().isEmpty());  // the database reported it

    // The same file is still there from the first call, so its disappearance is due to this call,
    // where both flags are true.
    EXPECT_FALSE(form.LogFileOpen(junk, true, true));
    EXPECT_FALSE(QFileInfo::exists(junk));
}

TEST_F(LogFormFilesTest, TheDefaultLogOpensAtStartFromTheDataFolderAndIsBackedUpWhenDue)
{
    NewLog("mylog.log", true);
    // Both names must be set before Load, because the default log is opened while the form loads.
    ProgramOptions::Current().sDefaultLogName = "mylog";
    TavoInfo::Current().sDefaultLogName = "other";  // the command line wins
    // The backup name takes its date from this clock, 17 May 2024 giving 20240517, so the clock
    // must be fixed before Load and stay in scope.
    Clock::ScopedFixed clock(QDateTime(QDate(2024, 5, 17), QTime(12, 0), Qt::UTC));
    LogForm& form = Load();
    EXPECT_EQ(Tavo::Get().sCurrentLogPath, DataPath("mylog.log"));
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "Logfile mylog - No entries selected");
    EXPECT_TRUE(QFileInfo::exists(DataPath("Backups/mylog_20240517.log")));  // never backed up before
}

TEST_F(LogFormFilesTest, ADefaultLogThatFailsLeavesViewModeWithoutBackupCheck)
{
    TavoInfo::Current().sDefaultLogName = "missing";
    LogForm& form = Load();
    EXPECT_TRUE(Tavo::Get().sCurrentLogPath.isEmpty());
    // The mode is 3 after a successful start too, so the empty path and the status line are what
    // show the failure.
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(Status(), "No Log Open");
    // A failed open must not leave a new, empty log behind under the missing name.
    EXPECT_FALSE(QFileInfo::exists(DataPath("missing.log")));
    EXPECT_FALSE(QFileInfo::exists(DataPath("Backups")));
}


TEST_F(LogFormFilesTest, NavigatorWalksTheSelectionAndTheFieldsShowEachQso)
{
    NewLog("mylog.log");
    ProgramOptions::Current().sDefaultLogName = "mylog";
    LogForm& form = Load();
    ASSERT_FALSE(Tavo::Get().sCurrentLogPath.isEmpty());
    // More than 999 entries are needed to show the thousands separator in the status line. Adding
    // them selects nothing, so the status stays as it was.
    QsosAdd(1234);
    EXPECT_EQ(Status(), "Logfile mylog - No entries selected");

    // A new main selection (as a search makes) brings the window to its first entry.
    ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    EXPECT_EQ(Status(), "Logfile mylog - Entry 1 of 1,234");
    EXPECT_EQ(form.Field("CallText")->text(), "K1");
    EXPECT_EQ(form.Field("DateText")->text(), "03/01/24");
    EXPECT_EQ(form.Field("TimeText")->text(), "0000");
    EXPECT_EQ(form.Field("FreqText")->text(), "14.025");
    EXPECT_EQ(form.Field("NameText")->text(), "Op 1");
    EXPECT_TRUE(form.Field("CallText")->isEnabled());
    // Both arrows share one object name and are told apart by their order alone, 0 for back and 1
    // for forward. The text check below guards that order.
    auto* next = static_cast<QPushButton*>(form.findChildren<QWidget*>("ScrollArrow").at(1));
    auto* previous = static_cast<QPushButton*>(form.findChildren<QWidget*>("ScrollArrow").at(0));
    ASSERT_EQ(next->text(), ">");
    EXPECT_TRUE(next->isEnabled());

    next->click();
    EXPECT_EQ(Status(), "Logfile mylog - Entry 2 of 1,234");
    EXPECT_EQ(form.Field("CallText")->text(), "K2");
    EXPECT_EQ(form.Field("TimeText")->text(), "0001");

    auto* bar = form.findChild<QScrollBar*>("ScrollBar");
    // Bar values are entry numbers counted from 1, so 1000 shows K1000 with no offset.
    bar->setValue(1000);
    EXPECT_EQ(Status(), "Logfile mylog - Entry 1,000 of 1,234");
    EXPECT_EQ(form.Field("CallText")->text(), "K1000");

    // ScrollTo writes the entry it really went to back into its argument, so it needs a variable:
    // 5000 comes back as 1234.
    int32_t beyond = 5000;
    form.ScrollTo(beyond);
    EXPECT_EQ(beyond, 1234);
    EXPECT_EQ(form.Field("CallText")->text(), "K1234");
    // Entries 1 and 2 are a minute apart; at that pace the last one falls 1,233 minutes after
    // midnight, at 20:33, still on the same day.
    EXPECT_EQ(form.Field("DateText")->text(), "03/01/24");
    EXPECT_EQ(bar->value(), bar->maximum());
    next->click();  // on the last entry: the same entry again
    EXPECT_EQ(Status(), "Logfile mylog - Entry 1,234 of 1,234");

    int32_t first = 1;
    form.ScrollTo(first);
    // Going back from the first entry stays there and doesn't wrap round to K1234.
    previous->click();
    EXPECT_EQ(form.Field("CallText")->text(), "K1");
    int32_t none = 0;
    form.ScrollTo(none);  // nothing moves; the status line is written again
    EXPECT_EQ(Status(), "Logfile mylog - Entry 1 of 1,234");

    form.LogFileClose();
    EXPECT_TRUE(form.Field("CallText")->text().isEmpty());
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(LogFormFilesTest, LoadAndSaveOfTheFields)
{
    LogForm& form = Load();
    LogEntry entry;
    entry.x_callsign = "W1AW";
    entry.x_notes = QString(300, 'n');
    entry.x_address(2, "  c/o Club");
    entry.x_award(9, "05/06/07");
    entry.x_oStationInfo.sMyGrid = "FN31pr";
    entry.x_qslvia = QString(60, 'v');  // longer than its typing limit
    form.LogModeSwitch(6);
    form.FieldsLoad(entry);
    // The cursor goes to the end of a short text, here after the 4 letters of W1AW.
    EXPECT_EQ(form.Field("CallText")->cursorPosition(), 4);
    EXPECT_EQ(form.Field("NotesText")->cursorPosition(), 0);  // a long note shows its start
    EXPECT_EQ(form.Field("AwardText", 9)->text(), "05/06/07");
    EXPECT_EQ(form.Field("StationGridText")->text(), "FN31pr");
    // Loading must keep all 60 characters despite the limit, since a value cut here would be lost
    // at the next save.
    EXPECT_EQ(form.Field("QSLViaText")->text().size(), 60);

    form.Field("CallText")->setText("  K1ABC  ");
    form.Field("AddressText", 2)->setText("  c/o Club  ");
    // Saving into a fresh entry proves that the values come from the fields and not from the entry
    // loaded before.
    LogEntry saved;
    form.FieldsSave(saved);
    EXPECT_EQ(saved.x_callsign, "K1ABC");
    // The callsign is trimmed at both ends, but an address line loses just its trailing spaces, so
    // an indent survives.
    EXPECT_EQ(saved.x_address(2), "  c/o Club");
    EXPECT_EQ(saved.x_award(9), "05/06/07");
    EXPECT_EQ(saved.x_oStationInfo.sMyGrid, "FN31pr");
    EXPECT_EQ(saved.x_qslvia, QString(60, 'v'));

    entry.x_notes = "short";
    form.FieldsLoad(entry);
    EXPECT_EQ(form.Field("NotesText")->cursorPosition(), 5);
}
