// DX > Validate LoTW Data chosen from the main window's menu, with the program's links in place: the
// file chooser and the report options answered, the entry left as it was.

#include "app/tests/ComposedTavo.h"
#include "platform/Clock.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QAction>
#include <QDir>

namespace {

class LoTWMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
    }
};

TEST_F(LoTWMenuTest, ValidateAndApplyItemsRunTheirCommands)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    const QString path = DataPath(QStringLiteral("report.adi"));
    TestSupport::WriteBytes(path, "<PROGRAMID:4>LoTW<eoh>\n<CALL:5>K1ABC<QSO_DATE:8>20240305<TIME_ON:4>1200"
                                  "<FREQ:6>14.025<MODE:2>CW<eor>\n");
    scope.ui.ClearRecords();
    scope.ui.PushText(path);  // the file chooser
    scope.ui.PushOK();        // the report options
    ASSERT_TRUE(form.MenuItem(QStringLiteral("ReqLOTWCheck"))->isEnabled());
    Choose(QStringLiteral("ReqLOTWCheck"));
    QStringList asked;
    for (const Ui::Record& r : scope.ui.Records())
        asked << r.title + QLatin1Char('|') + r.text;
    EXPECT_EQ(asked, QStringList({"LoTW ADIF Filename|", " Validate LoTW Data|ReportOptionsForm"}));

    // Apply answered No at its warning: nothing else happens.
    scope.ui.ClearRecords();
    Choose(QStringLiteral("ReqLOTWApply"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "LoTWWarn");
}

// Back from validating and from applying, the main window shows the entry it was on, with its place in
// the selection on the status line.
TEST_F(LoTWMenuTest, ValidateAndApplyLeaveTheCurrentEntryShown)
{
    LogForm& form = LoadWithQsos(3);
    int32_t second = 2;
    form.ScrollTo(second);
    ASSERT_EQ(form.Field(QStringLiteral("CallText"))->text(), "K2");
    const QString path = DataPath(QStringLiteral("report.adi"));
    TestSupport::WriteBytes(path, "<PROGRAMID:4>LoTW<eoh>\n<CALL:2>K2<QSO_DATE:8>20240301<TIME_ON:4>0001"
                                  "<FREQ:6>14.025<MODE:2>CW<QSL_RCVD:1>Y<GRIDSQUARE:4>FN42<eor>\n");
    for (const char* command : {"ReqLOTWCheck", "ReqLOTWApply"}) {
        if (QLatin1String(command) == QLatin1String("ReqLOTWApply"))
            scope.ui.PushYes();   // the apply warning
        scope.ui.PushText(path);  // the file chooser
        scope.ui.PushOK();        // the report options
        Choose(QLatin1String(command));
        EXPECT_EQ(form.iLogMode, 3) << command;
        EXPECT_TRUE(Status().endsWith(QStringLiteral("Entry 2 of 3"))) << command << " " << Status().toStdString();
        EXPECT_EQ(form.Field(QStringLiteral("CallText"))->text(), "K2") << command;
    }
    // The applied grid is in the entry shown.
    EXPECT_EQ(form.Field(QStringLiteral("GridText"))->text(), "FN42");
}

// The backup before an apply, on a day that has its backup already (File > Backup Log made it): the
// day's next copy, of the log as it was before the apply.
TEST_F(LoTWMenuTest, ApplyBacksTheLogUpBesideTheDaysBackup)
{
    const Clock::ScopedFixed today(QDateTime(QDate(2024, 5, 17), QTime(10, 0), Qt::UTC));
    LoadWithQsos(3);
    TavoInfo::Current().bLogBackupBeforeImport = true;
    Choose(QStringLiteral("ReqFile(5)"));
    const QDir backups(DataPath(QStringLiteral("Backups")));
    ASSERT_EQ(backups.entryList({QStringLiteral("*.log")}, QDir::Files), QStringList{"mylog_20240517.log"});
    TavoDB::BackupDueMark();

    const QString path = DataPath(QStringLiteral("report.adi"));
    TestSupport::WriteBytes(path, "<PROGRAMID:4>LoTW<eoh>\n<CALL:2>K2<QSO_DATE:8>20240301<TIME_ON:4>0001"
                                  "<FREQ:6>14.025<MODE:2>CW<QSL_RCVD:1>Y<eor>\n");
    scope.ui.ClearRecords();
    scope.ui.PushYes();       // the apply warning
    scope.ui.PushText(path);  // the file chooser
    scope.ui.PushOK();        // the report options
    Choose(QStringLiteral("ReqLOTWApply"));
    for (const QString& text : scope.ui.Texts())
        EXPECT_FALSE(text.startsWith(QLatin1String("No backup performed"))) << qPrintable(text);
    ASSERT_EQ(backups.entryList({QStringLiteral("*.log")}, QDir::Files), QStringList({"mylog_20240517.log", "mylog_20240517_2.log"}));
    const QString confirmed = QStringLiteral("SELECT COUNT(*) FROM [Tavo] WHERE [LOTWRCVD] > 0");
    auto copy = Dao::Database::Open(backups.filePath(QStringLiteral("mylog_20240517_2.log")), false, true);
    EXPECT_EQ(copy->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [Tavo]"))->Value(0).toInt(), 3);
    EXPECT_EQ(copy->OpenRecordset(confirmed)->Value(0).toInt(), 0);
    EXPECT_EQ(TavoDB::Get().oLogDatabase->OpenRecordset(confirmed)->Value(0).toInt(), 1);
}

}  // namespace
