#include "awards/tests/AwardsFixture.h"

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

TEST_F(Fixture, ExcelChoiceSaysTheChecklistComesAsText)
{
    Insert(20200101, 14025, "CW", "W", One("Zone", 5));
    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::ChecklistReport(3, QString(), false));
    EXPECT_TRUE(TavoInfo::Current().bReportChecklistWAZExcel);
    EXPECT_TRUE(scope.ui.Texts().join('\n').contains("not available yet"));
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_TRUE(Windows().first()->PageLines().join('\n').contains(" 05    --- wrk --- --- --- --- wrk"));
}

