#include "awards/tests/AwardsFixture.h"

#include "logdb/TavoDB.h"
#include "testsupport/WorkbookReader.h"

using AwardsTest::Fixture;

namespace {

QStringList Saved(ReportForm* report, const QString& path)
{
    EXPECT_TRUE(report->ReportSaveAs(path));
    return QString::fromLatin1(TestSupport::ReadBytes(path)).split(QStringLiteral("\r\n"));
}

int IndexOf(const QStringList& lines, const QString& line, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    return -1;
}

class SubmissionFixture : public Fixture {
protected:
    // W: an accepted QSO with the unknown date, a submitted one and three confirmed ones on 20 m CW;
    // E6 confirmed on 40 m CW in 1974; a rejected VE and an XT from before DXCC count nowhere.
    void Log()
    {
        Insert(20200101, 14025, "CW", "W", {{"ADate2", -1}}, "W1ACC");
        Insert(20200102, 14025, "CW", "W", {{"ADate1", 20210101}}, "W1SUB");
        Insert(20200103, 14025, "CW", "W", {{"QSLRcvd", 20200201}}, "W1CNF1");
        Insert(20200104, 14025, "CW", "W", {{"QSLRcvd", 20200201}}, "W1CNF2");
        Insert(20200105, 14025, "CW", "W", {{"QSLRcvd", 20200201}}, "W1CNF3");
        Insert(20200106, 14025, "CW", "VE", {{"QSLRcvd", 20200201}, {"ADate3", -1}}, "VE1REJ");
        Insert(19451114, 14025, "CW", "XT", {{"QSLRcvd", 19460101}}, "XT1OLD");
        Insert(19741231, 7025, "CW", "E6", {{"QSLRcvd", 19750201}}, "E6CW");
        // Mixed, CW and 20 m.
        TavoInfo::Current().lReportSubTrackingDXCCPreviousBandsModes = (1 << 0) | (1 << 2) | (1 << 8);
    }
};

}  // namespace

TEST_F(SubmissionFixture, DxccSummaryInText)
{
    Log();
    scope.ui.PushText("OptionCheckBox2");  // accepted entries included
    ASSERT_TRUE(MAwards::SubmissionSummaryReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(Windows().size(), 1);
    const QStringList lines = Saved(Windows().first(), DataPath("sub.txt"));
    const QString all = lines.join('\n');
    EXPECT_EQ(lines[0], " Prefix   Accepted              Submitted             Confirmed #1 Confirmed #2");
    const QString w = QStringLiteral(" W                ?W1ACC         01/01/21W1SUB        W1CNF3       W1CNF2");
    const QStringList mixed{"   Band/Mode: Mixed",
                            "   ================",
                            "",
                            " E6" + QString(51, ' ') + "E6CW",
                            w,
                            "",
                            " Accepted = 1, Submitted = 1, Confirmed = 2",
                            ""};
    EXPECT_EQ(lines.mid(2, mixed.size()), mixed) << qPrintable(all);
    // CW: the 1974 QSO of E6 is not a CW credit.
    const int cw = IndexOf(lines, "   Band/Mode: CW");
    ASSERT_GT(cw, 0) << qPrintable(all);
    EXPECT_EQ(lines[cw + 1], "   =============");
    EXPECT_EQ(lines[cw + 3], w);
    EXPECT_EQ(lines[cw + 5], " Accepted = 1, Submitted = 1, Confirmed = 1");
    EXPECT_GT(IndexOf(lines, "   Band/Mode: 20", cw), cw);
    EXPECT_FALSE(all.contains("VE1REJ") || all.contains("XT1OLD"));
}

// Without accepted entries a unit with an accepted QSO is not printed but still counts; with "reset"
// the main selection becomes the QSOs of the printed units.
TEST_F(SubmissionFixture, AcceptedUnitsLeftOutButCounted)
{
    Log();
    TavoInfo::Current().lReportSubTrackingDXCCPreviousBandsModes = 1 << 0;  // Mixed only
    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::SubmissionSummaryReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = Saved(Windows().first(), DataPath("sub.txt"));
    const QString all = lines.join('\n');
    EXPECT_FALSE(all.contains("W1ACC")) << qPrintable(all);
    EXPECT_TRUE(all.contains(" Accepted = 1, Submitted = 1, Confirmed = 2")) << qPrintable(all);
    EXPECT_TRUE(TavoInfo::Current().bReportSubTrackingDXCCReset);
    ASSERT_TRUE(TavoDB::Get().oMainSelection);
    EXPECT_EQ(TavoDB::Get().oMainSelection->lRecordMax, 1);  // E6CW
}

// WAZ in a workbook: six QSO columns, so all three confirmed QSOs of a zone show; WAZ has no LoTW box and
// a band-mode without anything has its header but no count line.
TEST_F(SubmissionFixture, WazWorkbook)
{
    Insert(20200103, 14025, "CW", "W", {{"Zone", 5}, {"QSLRcvd", 20200201}}, "W1CNF1");
    Insert(20200104, 14025, "CW", "W", {{"Zone", 5}, {"LOTWRcvd", 20200201}}, "W1LOTW");
    Insert(20200105, 14025, "CW", "W", {{"Zone", 5}, {"QSLRcvd", 20200201}}, "W1CNF2");
    Insert(20200106, 14025, "CW", "W", {{"Zone", 5}, {"QSLRcvd", 20200201}}, "W1CNF3");
    TavoInfo::Current().lReportSubTrackingWAZPreviousBandsModes = (1 << 8) | (1 << 6);  // 40 and 20
    scope.ui.PushText("OptionCheckBox3");
    ASSERT_TRUE(MAwards::SubmissionSummaryReport(3)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(Windows().isEmpty());
    QString path;
    for (const Ui::Record& r : scope.ui.Records())
        if (r.style == Ui::KindOpenUrl)
            path = r.text;
    TestSupport::WorkbookReader book(path);
    ASSERT_TRUE(book.ok) << qPrintable(path);
    EXPECT_EQ(book.Text("A1"), "Zone");
    EXPECT_EQ(book.Text("F1"), "Confirmed #1");
    EXPECT_EQ(book.Text("I1"), "Confirmed #4");
    EXPECT_EQ(book.Text("A3"), " Band/Mode: 40");
    EXPECT_TRUE(book.StyleOf("A3").bold && book.StyleOf("A3").underline);
    EXPECT_EQ(book.Text("A6"), " Band/Mode: 20");
    EXPECT_EQ(book.Text("A8"), "05");
    EXPECT_EQ(book.Text("F8"), "W1CNF1");
    EXPECT_EQ(book.Text("G8"), "W1CNF2");
    EXPECT_EQ(book.Text("H8"), "W1CNF3");
    EXPECT_FALSE(book.Has("I8"));
    EXPECT_EQ(book.Text("A10"), " Accepted = 0, Submitted = 0, Confirmed = 1");
}
