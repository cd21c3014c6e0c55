#include "awards/tests/AwardsFixture.h"

#include "refdata/MBandsModes.h"
#include "reports/MReports.h"
#include "testsupport/WorkbookReader.h"

#include <QFile>

using AwardsTest::Fixture;

namespace {

QVariantMap One(const char* name, const QVariant& value)
{
    return {{QString::fromLatin1(name), value}};
}

}  // namespace

TEST(ChecklistText, HeadingsFollowTheAward)
{
    EXPECT_EQ(MAwards::ChecklistHeading(14), "       SSB  CW 160  80  40  30  20  17  15  12  10  6  TTY");
    EXPECT_TRUE(MAwards::ChecklistHeading(17).endsWith("  6   2  220 432 TTY"));
    EXPECT_TRUE(MAwards::ChecklistHeading(15).endsWith("  6   2  TTY"));
    EXPECT_EQ(MAwards::ChecklistColumns(17).size(), 16);
    EXPECT_EQ(MAwards::ChecklistColumns(15).size(), 14);
    EXPECT_EQ(MAwards::ChecklistColumns(14).first(), 2);
    EXPECT_EQ(MAwards::ChecklistColumns(14).last(), 4);
    EXPECT_EQ(MAwards::ChecklistRowLabel(AwardsStatus::AwardWAZ, 1), " 01");
    EXPECT_EQ(MAwards::ChecklistRowLabel(AwardsStatus::AwardWAZ, 40), " 40");
}

// The DXCC status file against its golden copy: the heading, a blank line, one line per country cut to 84
// characters, a blank line after every third and one at the end.
TEST_F(Fixture, StatusFileMatchesItsGoldenCopy)
{
    Insert(20200101, 14025, "CW", "W", One("QSLRcvd", 20200201));
    Insert(20200101, 7150, "SSB", "VE", One("QSLSent", 20200201));
    Insert(20200101, 14080, "RTTY", "XT", One("LOTWRcvd", 20200201));
    Insert(20200101, 28500, "SSB", "E6", One("ADate2", 20210101));
    Insert(19800101, 3525, "CW", "*OK", One("ADate3", 20210101));
    const QString path = DataPath("Totals");
    TestSupport::WriteBytes(path, "an older file\r\n");

    scope.ui.PushOK();  // "Include LoTW confirmations" left unchecked
    ASSERT_TRUE(MAwards::ChecklistReport(1, path, false)) << qPrintable(scope.ui.Texts().join('\n'));
    const QByteArray golden = TestSupport::ReadBytes(TestSupport::SourceDir() + "/awards/tests/Totals.golden");
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(TestSupport::ReadBytes(path), golden);
    EXPECT_TRUE(Windows().isEmpty());

    // LoTW counted: XT becomes confirmed, and the option is kept. Asked again with nothing changed, the
    // matrix is not rebuilt and the same file is written.
    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::ChecklistReport(1, path, false));
    EXPECT_TRUE(TavoInfo::Current().bReportChecklistPacketStatusIncludeLOTW);
    const QByteArray withLoTW = TestSupport::ReadBytes(path);
    EXPECT_TRUE(withLoTW.contains("XT     --- --- --- --- --- --- CNF --- --- --- --- --- CNF  Burkina"));
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::ChecklistReport(1, path, false));
    EXPECT_EQ(TestSupport::ReadBytes(path), withLoTW);

    // A cancelled run leaves the file as it was.
    scope.ui.PushCancel();
    EXPECT_FALSE(MAwards::ChecklistReport(1, path, false));
    EXPECT_EQ(TestSupport::ReadBytes(path), withLoTW);
}

// A log with no QSO yet: the status file is still written, every country needed everywhere, so the spots
// of a new operator are rated; a checklist on screen of the same empty log has nothing to show.
TEST_F(Fixture, EmptyLogWritesAStatusFileOfNothingWorked)
{
    const QString path = DataPath("Totals");
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::ChecklistReport(1, path, false)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(scope.ui.Texts(), QStringList{"ReportOptionsForm"});  // the request, and no box
    const QList<QByteArray> lines = TestSupport::ReadBytes(path).split('\n');
    int rows = 0;
    for (const QByteArray& line : lines.mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        ++rows;
        EXPECT_EQ(line.mid(7, 13 * 4), QByteArray("--- ").repeated(13)) << line.constData();
    }
    EXPECT_EQ(rows, MPrefixes::Table().iCountryCount);
    EXPECT_TRUE(Windows().isEmpty());

    scope.ui.ClearRecords();
    scope.ui.PushOK();
    EXPECT_FALSE(MAwards::ChecklistReport(1, QString(), false));
    EXPECT_EQ(scope.ui.Texts(), (QStringList{"ReportOptionsForm", "No entries found."}));
    EXPECT_TRUE(Windows().isEmpty());
}

TEST_F(Fixture, ChecklistWindowWithSources)
{
    Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}, {"eQSLRcvd", 20200201}, {"State", "CT"}});
    scope.ui.PushText("OptionCheckBox3");  // sources, on screen
    ASSERT_TRUE(MAwards::ChecklistReport(2, QString(), false)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportChecklistWASShowSources);
    const QList<ReportForm*> windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    const QStringList lines = windows.first()->PageLines();
    const QString all = lines.join('\n');
    // Connecticut: SSB, CW, 160 ... 20 m, then the rest of the 16 columns.
    EXPECT_TRUE(all.contains(" CT    --- CNF --- --- --- --- CNF --- --- --- --- --- --- --- --- ---")) << qPrintable(all);
    EXPECT_TRUE(all.contains("       --- C-E --- --- --- --- C-E --- --- --- --- --- --- --- --- ---")) << qPrintable(all);
}

// The workbook of a checklist: the label column, one column per band-mode in index order (Phone, CW,
// RTTY, then the bands), the last column when the award has one; "---" cells stay empty.
TEST_F(Fixture, ChecklistWorkbooks)
{
    const auto opened = [this] {
        QStringList paths;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style == Ui::KindOpenUrl)
                paths << r.text;
        return paths;
    };
    Insert(20200101, 14025, "CW", "W", {{"Zone", 5}, {"QSLRcvd", 20200201}, {"eQSLRcvd", 20200201}, {"State", "CT"}});

    // WAZ: the zones are numbers shown with two digits, no last column.
    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::ChecklistReport(3, QString(), false)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportChecklistWAZExcel);
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_EQ(MReports::ReportExcelCount(), 0);
    ASSERT_EQ(opened().size(), 1);
    {
        TestSupport::WorkbookReader book(opened().first());
        ASSERT_TRUE(book.ok);
        EXPECT_EQ(book.Text("A1"), "Zone");
        EXPECT_EQ(book.Text("B1"), MBandsModes::Table().sBandModeName[2]);
        EXPECT_EQ(book.Text("D1"), MBandsModes::Table().sBandModeName[4]);
        EXPECT_EQ(book.Text("N1"), MBandsModes::Table().sBandModeName[14]);
        EXPECT_FALSE(book.Has("O1"));
        EXPECT_EQ(book.cells.value("A6").type, "n");
        EXPECT_EQ(book.Text("A6"), "5");
        EXPECT_EQ(book.StyleOf("A6").numberFormat, "00");
        EXPECT_FALSE(book.Has("B6"));                  // Phone: not worked
        EXPECT_EQ(book.Text("C6"), "CNF");            // CW
        EXPECT_EQ(book.Text("I6"), "CNF");            // 20 m
        EXPECT_EQ(book.lastRow, 41);                  // 40 zones under the titles
    }

    // WAS with sources: a sources row under each state, then a blank row and the legend.
    scope.ui.ClearRecords();
    scope.ui.PushText("OptionCheckBox1,OptionCheckBox3");
    ASSERT_TRUE(MAwards::ChecklistReport(2, QString(), false)) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(opened().size(), 1);
    TestSupport::WorkbookReader book(opened().first());
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A1"), "State");
    EXPECT_EQ(book.Text("Q1"), MBandsModes::Table().sBandModeName[17]);
    EXPECT_FALSE(book.Has("R1"));
    int ct = 0;
    for (int r = 2; r <= book.lastRow && !ct; ++r)
        if (book.Text(QStringLiteral("A%1").arg(r)) == "CT")
            ct = r;
    ASSERT_GT(ct, 0);
    EXPECT_EQ(book.Text(QStringLiteral("C%1").arg(ct)), "CNF");
    EXPECT_FALSE(book.Has(QStringLiteral("A%1").arg(ct + 1)));
    EXPECT_EQ(book.Text(QStringLiteral("C%1").arg(ct + 1)), "C-E");
    EXPECT_FALSE(book.Has(QStringLiteral("B%1").arg(ct + 1)));  // "---" stays empty
    EXPECT_EQ(book.Text(QStringLiteral("A%1").arg(book.lastRow)),
              "   Confirmation status flags: C = Card, L = LoTW, E = eQSL");
    EXPECT_FALSE(book.Has(QStringLiteral("A%1").arg(book.lastRow - 1)));
}
