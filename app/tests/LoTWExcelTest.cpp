// The LoTW validation report written to a workbook through the program's links: the sections, the
// linked rows and the totals as sheet rows, handed to the spreadsheet program.

#include "app/TavoReportLinks.h"
#include "core/TavoInfo.h"
#include "lotw/LoTWReport.h"
#include "lotw/MLoTW.h"
#include "lotw/tests/LoTWFixture.h"
#include "reports/MReports.h"
#include "testsupport/WorkbookReader.h"

namespace {

using namespace LoTWTest;

class LoTWExcelTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        MReports::Reset();
        TavoReportLinks::Install();
        TavoInfo::Current().bReportValidLOTWExcel = true;
    }
    void TearDown() override
    {
        LoTWReport::Seams().ExcelCreate = nullptr;
        TavoInfo::Current().bReportValidLOTWExcel = false;
        MReports::Reset();
        Fixture::TearDown();
    }
    QStringList Opened() const
    {
        QStringList paths;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style == Ui::KindOpenUrl)
                paths << r.text;
        return paths;
    }
};

TEST_F(LoTWExcelTest, ReportGoesToAWorkbook)
{
    Store("K1ABC", "03/05/24", "1200", "14.025", "CW");
    const QString own = F("STATION_CALLSIGN", "N0OWN");
    QString file = WriteFile(QStringLiteral("All.adi"),
                                   LoTWFile({Rec("K1ABC", "20240305", "120000", "14.025", "CW", own),
                                             Rec("JA1ZZ", "20240305", "170000", "14.010", "CW", own)}));
    scope.ui.PushOK();  // report options
    EXPECT_TRUE(MLoTW::LoTWDataValidate(file, false)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(MReports::ReportExcelCount(), 0);
    const QStringList opened = Opened();
    ASSERT_EQ(opened.size(), 1) << qPrintable(scope.ui.Texts().join('\n'));

    TestSupport::WorkbookReader book(opened[0]);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheetName, "Brevon");
    EXPECT_TRUE(book.frozenRow1);
    const QStringList titles = {"Call", "Date", "Time", "Band", "Mode", "Problems: Log value/LoTW value"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(book.Text(QChar('A' + c) + QStringLiteral("1")), titles[c]);
    // A blank row, the section heading (merged, not bold), a blank row, then the linked row.
    EXPECT_FALSE(book.Has("A2"));
    EXPECT_EQ(book.Text("A3"), " LoTW records with no matching entry in log");
    EXPECT_FALSE(book.StyleOf("A3").bold);
    EXPECT_TRUE(book.merges.contains("A3:F3")) << qPrintable(book.merges.join(' '));
    EXPECT_EQ(book.Text("A5"), "JA1ZZ");
    EXPECT_EQ(book.cells.value("B5").type, "n");  // the date is a date cell
    EXPECT_EQ(book.Text("C5"), "1700");
    EXPECT_EQ(book.Text("D5"), "20M");
    EXPECT_EQ(book.Text("E5"), "CW");
    EXPECT_EQ(book.Text("F5"), "No matching entry in log");
    EXPECT_EQ(book.Text("A7"), " Records found: 2, Not in log: 1, Bad: 0, Conflicts: 0");
    EXPECT_EQ(book.lastRow, 7);
}

}  // namespace
