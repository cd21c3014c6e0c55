// Import/Export > Import ADIF File chosen from the main window's menu with the program's links in
// place, and the review of an entry that fails its checks answered with the window's own buttons.

#include "app/tests/ComposedTavo.h"
#include "importexport/ImportDriver.h"
#include "importexport/MImport.h"
#include "logdb/LogEntry.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace {

QByteArray Record(const char* call, const char* date)
{
    return "<CALL:" + QByteArray::number(qstrlen(call)) + '>' + call + " <QSO_DATE:8>" + date +
           " <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW <EOR>\r\n";
}

class ImportMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
        TavoInfo::Current().iImportStationInfoSource = 3;
        TavoInfo::Current().bImportIgnoreDupes = true;
    }

    int Count() const
    {
        return TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT count(*) FROM Tavo"))->Value(0).toInt();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(ImportMenuTest, ImportADIFFileAddsTheFileAndShowsTheAddedQsos)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    scope.ui.ClearRecords();
    const QString path = WriteFile(QStringLiteral("two.adi"), Record("K1AB", "20240501") + Record("W2CD", "20240502"));
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    ASSERT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_In"))->isEnabled());
    Choose(QStringLiteral("ReqADIF_In"));

    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(scope.ui.Records().last().text, "2 entries added from 'two.adi'.");
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_TRUE(form.MenuItem(QStringLiteral("ReqADIF_In"))->isEnabled());
}

TEST_F(ImportMenuTest, ReviewInTheWindowTakesSkipAndTheCorrectedFields)
{
    NewLog(QStringLiteral("mylog.log"));
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("mylog");
    LogForm& form = Load();
    const QString path = WriteFile(QStringLiteral("review.adi"),
                                   Record("K1BAD", "20241345") + Record("K2BAD", "20241345") + Record("K3OK", "20240503"));
    // The operator: skips the first entry shown for review, corrects the date of the second and includes it.
    QStringList shown;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (form.iLogMode != 7 || form.iLoadEditStatus != 1)
            return;
        shown << form.Field(QStringLiteral("CallText"))->text();
        if (shown.size() == 1) {
            form.findChild<QPushButton*>(QStringLiteral("CommandSkip"))->click();
        } else {
            form.Field(QStringLiteral("DateText"))->setText(QStringLiteral("05/02/24"));
            form.findChild<QPushButton*>(QStringLiteral("CommandSelect"))->click();
        }
    });
    operatorHand.start(5);

    ImportDriver driver(ImportDriver::TypeADIF);
    driver.Review = MImport::ReviewInWindow;
    for (int i = 0; i < 3; ++i)
        scope.ui.PushOK();
    scope.ui.PushYes();
    scope.ui.PushText(path);
    EXPECT_TRUE(driver.Run());
    EXPECT_EQ(shown, QStringList({"K1BAD", "K2BAD"}));
    EXPECT_EQ(driver.counts.lSkipped, 1);
    auto rs = TavoDB::Get().oLogDatabase->OpenRecordset(QStringLiteral("SELECT Call, Date FROM Tavo ORDER BY TavoIndex"));
    QStringList rows;
    for (; !rs->IsEOF(); rs->MoveNext())
        rows << rs->Value(0).toString() + "|" + rs->Value(1).toString();
    EXPECT_EQ(rows, QStringList({"K2BAD|20240502", "K3OK|20240503"}));
    EXPECT_EQ(form.iLogMode, 3);
}

}  // namespace
