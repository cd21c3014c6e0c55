#include "awards/tests/AwardsFixture.h"

#include "testsupport/WorkbookReader.h"

#include <functional>

using AwardsTest::Fixture;

namespace {

// The report's lines as saved to a file (headings included, trailing blanks dropped), without line ends.
QStringList Saved(ReportForm* report, const QString& path)
{
    EXPECT_TRUE(report->ReportSaveAs(path));
    return QString::fromLatin1(TestSupport::ReadBytes(path)).split(QStringLiteral("\r\n"));
}

int IndexOfStart(const QStringList& lines, const QString& start)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

}  // namespace

TEST(TotalsCells, CountAndDeletedPart)
{
    struct Case { int32_t count, deleted; const char* padded; const char* plain; };
    const Case cases[] = {{287, 3, "  287/3  ", "287/3"},
                          {112, 0, "  112    ", "112"},
                          {1500, 1200, " 1500/999", "1500/999"},
                          {0, 0, "    0    ", "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MAwards::TotalsCellText(c.count, c.deleted, true), QString::fromLatin1(c.padded));
        EXPECT_EQ(MAwards::TotalsCellText(c.count, c.deleted, false), QString::fromLatin1(c.plain));
    }
}

// DXCC in text: mode lines, a blank line, band lines, a blank line, the summary over the bands, then the
// note because a deleted country was counted; the summary adds the band lines up.
TEST_F(Fixture, DxccTotalsWithDeletedCountries)
{
    Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}});
    Insert(20200101, 7025, "CW", "W", {{"QSLSent", 20200201}});
    Insert(20200101, 7150, "SSB", "VE");
    Insert(19800101, 3525, "CW", "*OK", {{"QSLRcvd", 19800301}});
    Insert(20200101, 14080, "RTTY", "XT", {{"LOTWRcvd", 20200201}});

    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::TotalsReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(Windows().size(), 1);
    const QStringList lines = Saved(Windows().first(), DataPath("dxcc.txt"));
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("         Worked  Confirm    Out     Unsent")) << qPrintable(all);
    EXPECT_FALSE(all.contains("Submit"));

    const int mixed = IndexOfStart(lines, " Mixed");
    ASSERT_GE(mixed, 0) << qPrintable(all);
    // W, VE, XT and the deleted OK worked; W and OK confirmed (LoTW left out); none out (W is confirmed).
    EXPECT_EQ(lines[mixed], " Mixed               4/1      2/1      0        2");
    EXPECT_TRUE(lines[mixed + 1].startsWith(" Phone "));
    EXPECT_TRUE(lines[mixed + 2].startsWith(" CW    "));
    EXPECT_TRUE(lines[mixed + 3].startsWith(" RTTY  "));
    EXPECT_TRUE(lines[mixed + 4].trimmed().isEmpty());
    EXPECT_TRUE(lines[mixed + 5].startsWith(" 160 "));
    EXPECT_EQ(lines[mixed + 6], " 80                  1/1      1/1      0        0");
    EXPECT_EQ(lines[mixed + 7], " 40                  2        0        1        1");
    EXPECT_TRUE(lines[mixed + 14].startsWith(" 6 "));
    EXPECT_TRUE(lines[mixed + 15].trimmed().isEmpty());
    // Summed over the bands: W on 40 and 20 counts twice.
    EXPECT_EQ(lines[mixed + 16], " Bands/Countries     5/1      2/1      1        2");
    EXPECT_TRUE(lines[mixed + 17].trimmed().isEmpty());
    EXPECT_EQ(lines[mixed + 18], " QSO count format: current+deleted/deleted");
}

// The Challenge has no mode lines and leaves deleted countries out, so never shows the note.
TEST_F(Fixture, ChallengeTotalsHaveBandsOnly)
{
    Insert(19800101, 3525, "CW", "*OK", {{"QSLRcvd", 19800301}});
    Insert(20200101, 14025, "CW", "W");
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::TotalsReport(7)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = Saved(Windows().first(), DataPath("challenge.txt"));
    const QString all = lines.join('\n');
    EXPECT_EQ(IndexOfStart(lines, " Mixed"), -1);
    const int first = IndexOfStart(lines, " 160 ");
    ASSERT_GE(first, 0) << qPrintable(all);
    EXPECT_TRUE(lines[first + 9].startsWith(" 6 "));
    EXPECT_TRUE(lines[first + 10].trimmed().isEmpty());
    EXPECT_EQ(lines[first + 11], " Bands/Countries     1        0        0        1");
    EXPECT_FALSE(all.contains("QSO count format"));
}

// WAS with LoTW and sources: the cards and LoTW columns follow "Unsent" under their own labels, lines
// run to 70 cm; with a submission in the log the submission columns come in between.
TEST_F(Fixture, WasTotalsWithSourcesAndSubmissions)
{
    Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}, {"State", "CT"}});
    Insert(20200101, 14030, "CW", "W", {{"LOTWRcvd", 20200201}, {"State", "IL"}});
    scope.ui.PushText("OptionCheckBox2,OptionCheckBox3");
    ASSERT_TRUE(MAwards::TotalsReport(2)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportSummaryWASIncludeLOTW);
    EXPECT_TRUE(TavoInfo::Current().bReportSummaryWASShowSources);
    QStringList lines = Saved(Windows().first(), DataPath("was.txt"));
    QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Unsent   Cards    LoTW")) << qPrintable(all);
    int band = IndexOfStart(lines, " 20 ");
    ASSERT_GE(band, 0) << qPrintable(all);
    EXPECT_EQ(lines[band], " 20                  2        2        0        0        1        1");
    EXPECT_GE(IndexOfStart(lines, " 70cm"), 0) << qPrintable(all);
    Windows().first()->Cleanup();

    // A submission date of WAS brings the submission columns, labelled, before the sources. (The insert
    // leaves no change mark, so the cached matrix is dropped by hand.)
    MAwards::AwardsStatusReset();
    Insert(20200102, 7025, "CW", "W", {{"ADate4", 20210101}, {"State", "CT"}});
    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::TotalsReport(2)) << qPrintable(scope.ui.Texts().join('\n'));
    lines = Saved(Windows().last(), DataPath("was2.txt"));
    all = lines.join('\n');
    EXPECT_TRUE(all.contains("Unsent   Submit   Accept   Reject   Cards    LoTW")) << qPrintable(all);
    band = IndexOfStart(lines, " 40 ");
    ASSERT_GE(band, 0) << qPrintable(all);
    EXPECT_EQ(lines[band], " 40                  1        1        0        0        1        0        0        0        0");
}

TEST_F(Fixture, CancelledTotalsKeepNoWindow)
{
    Insert(20200101, 14025, "CW", "W", {{"Zone", 5}});
    scope.ui.PushCancel();
    EXPECT_FALSE(MAwards::TotalsReport(3));
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_FALSE(MAwards::TotalsReport(6));
}

// The workbook form: the band-mode label and the cells unpadded ("4/1"), the same blank rows as the
// text, submission columns titled but left empty without submissions, the note after a blank row.
TEST_F(Fixture, DxccTotalsWorkbook)
{
    Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}});
    Insert(20200101, 7150, "SSB", "VE");
    Insert(19800101, 3525, "CW", "*OK", {{"QSLRcvd", 19800301}});
    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::TotalsReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportSummaryDXCCExcel);
    EXPECT_TRUE(Windows().isEmpty());
    QString path;
    for (const Ui::Record& r : scope.ui.Records())
        if (r.style == Ui::KindOpenUrl)
            path = r.text;
    TestSupport::WorkbookReader book(path);
    ASSERT_TRUE(book.ok) << qPrintable(path);
    EXPECT_EQ(book.Text("A1"), "Band/Mode");
    EXPECT_EQ(book.Text("H1"), "Rejected");
    EXPECT_FALSE(book.Has("I1"));
    EXPECT_EQ(book.Text("A2"), "Mixed");
    EXPECT_EQ(book.Text("B2"), "3/1");
    EXPECT_EQ(book.Text("C2"), "2/1");
    EXPECT_EQ(book.Text("E2"), "1");
    EXPECT_FALSE(book.Has("F2"));
    EXPECT_FALSE(book.Has("A6"));
    EXPECT_EQ(book.Text("A7"), "160");
    EXPECT_EQ(book.Text("A8"), "80");
    EXPECT_EQ(book.Text("B8"), "1/1");
    EXPECT_FALSE(book.Has("A17"));
    EXPECT_EQ(book.Text("A18"), "Bands/Countries");
    EXPECT_EQ(book.Text("B18"), "3/1");
    EXPECT_FALSE(book.Has("A19"));
    EXPECT_EQ(book.Text("A20"), " QSO count format: current+deleted/deleted");
    EXPECT_EQ(book.lastRow, 20);
}

// An award report to Excel with File chosen asks for the workbook's name and writes it there; with Screen
// too, the workbook written is the one shown; a cancel at the file dialog says nothing was saved, of a text
// report as of a workbook.
TEST_F(Fixture, AwardWorkbooksToAFileAreWrittenWhereTheOperatorSays)
{
    Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}, {"State", "CT"}});
    const struct {
        const char* destinations;
        std::function<bool()> report;
        const char* file;  // answered at the file dialog; empty: cancelled
        bool shown;
        const char* firstTitle;  // of the workbook; of a cancel, what the box names
    } cases[] = {
        {"OptionCheckBox1,-Screen,File", [] { return MAwards::TotalsReport(1); }, "totals.xlsx", false, "Band/Mode"},
        {"OptionCheckBox1,Screen,File", [] { return MAwards::TotalsReport(1); }, "shown.xlsx", true, "Band/Mode"},
        {"OptionCheckBox1,-Screen,File", [] { return MAwards::ChecklistReport(2, QString(), false); }, "was.xlsx",
         false, "State"},
        {"OptionCheckBox1,-Screen,File", [] { return MAwards::TotalsReport(1); }, "", false, "Excel report"},
        {"-OptionCheckBox1,-Screen,File", [] { return MAwards::TotalsReport(1); }, "", false, "report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.destinations) + " " + c.file);
        scope.ui.ClearRecords();
        scope.ui.PushText(c.destinations);
        const QString path = DataPath(QString::fromLatin1(c.file));
        if (*c.file)
            scope.ui.PushText(path);
        else
            scope.ui.PushCancel();
        EXPECT_TRUE(c.report()) << qPrintable(scope.ui.Texts().join('\n'));
        QStringList opened, boxes;
        for (const Ui::Record& r : scope.ui.Records()) {
            if (r.style == Ui::KindOpenUrl)
                opened << r.text;
            else if (r.style >= 0)
                boxes << r.text;
        }
        if (!*c.file) {
            EXPECT_EQ(boxes, QStringList{"No file name was chosen: the " + QString::fromLatin1(c.firstTitle) +
                                         " was not saved to a file."});
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(opened, c.shown ? QStringList{path} : QStringList());
        TestSupport::WorkbookReader book(path);
        EXPECT_TRUE(book.ok) << qPrintable(path);
        EXPECT_EQ(book.Text("A1"), c.firstTitle);
    }
}
