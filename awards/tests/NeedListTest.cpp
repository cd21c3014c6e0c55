#include "awards/tests/AwardsFixture.h"

#include "refdata/MStates.h"
#include "testsupport/WorkbookReader.h"

using AwardsTest::Fixture;

namespace {

// The lines of the report from the first one starting with start, up to (not including) the next empty one.
QStringList Block(const QStringList& lines, const QString& start)
{
    QStringList block;
    qsizetype i = lines.indexOf(start);
    while (i >= 0 && i < lines.size() && !lines[i].isEmpty())
        block << lines[i++];
    return block;
}

}  // namespace

// Nine needed states read down two columns: 1, 3, 5, 7, 9 then 2, 4, 6, 8; worked and QSL-sent states
// carry their marks and bring the legend.
TEST_F(Fixture, WasNeedListLaysNineStatesInTwoLines)
{
    const QStringList needed{"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL"};
    for (int s = 1; s <= MStates::kStateCount; ++s) {
        const QString code = MStates::Table().sStateCode.at(size_t(s));
        if (!needed.contains(code))
            Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}, {"State", code}});
    }
    Insert(20200101, 14025, "CW", "W", {{"State", "AK"}});
    Insert(20200101, 14025, "CW", "W", {{"QSLSent", 20200105}, {"State", "AL"}});
    Insert(20200101, 14025, "CW", "W", {{"LOTWRcvd", 20200105}, {"State", "CT"}});  // LoTW left out

    scope.ui.PushText("BandMode9,-OptionCheckBox2");
    ASSERT_TRUE(MAwards::NeedListReport(2)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_FALSE(TavoInfo::Current().bReportNeededWASIncludeLOTW);
    EXPECT_EQ(TavoInfo::Current().lReportNeededWASPreviousBandsModes, 1 << 8);
    const QStringList lines = SavedLines(Windows().first(), "was.txt");
    EXPECT_TRUE(lines.first().startsWith("  WAS Needed State List - ")) << qPrintable(lines.join('\n'));
    const QStringList section = Block(lines, "   Band/Mode: 20");
    ASSERT_EQ(section.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_EQ(section[1], "   =============");
    const qsizetype at = lines.indexOf("   Band/Mode: 20");
    EXPECT_EQ(lines.mid(at + 3, 5), QStringList({" + AK      AR      CA    + CT      FL",
                                                 " * AL      AZ      CO      DE",
                                                 "",
                                                 "   Needed = 9  (+ = Worked, * = Outstanding)",
                                                 ""}));
}

// DXCC: a deleted country counts only once worked (then marked), a rejected one is needed without a mark,
// a confirmed one is not listed; two items to a line, sorted by prefix. A section with nothing needed
// holds only its count.
TEST_F(Fixture, DxccNeedListAndDeletedCountries)
{
    for (const char* prefix : {"OK", "OM", "T2", "VE", "W", "XT", "YU", "Z8"})
        Insert(20200101, 14025, "CW", prefix, {{"QSLRcvd", 20200201}});
    Insert(20200101, 14025, "CW", "H40", {{"QSLRcvd", 20200201}, {"ADate3", 20210101}});
    Insert(20200101, 14025, "CW", "E6", {{"LOTWRcvd", 20200201}});
    Insert(19800101, 14025, "CW", "*OK");
    for (const char* prefix : {"4O", "E6", "H40", "OK", "OM", "T2", "VE", "W", "XT", "YU", "Z8"})
        Insert(20200101, 7025, "CW", prefix, {{"QSLRcvd", 20200201}});

    scope.ui.PushText("BandMode9,BandMode7,-OptionCheckBox2");
    ASSERT_TRUE(MAwards::NeedListReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = SavedLines(Windows().first(), "dxcc.txt");
    const qsizetype at20 = lines.indexOf("   Band/Mode: 20");
    ASSERT_GE(at20, 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.mid(at20 + 3, 4),
              QStringList({" + *OK     Czechoslovakia                  + E6      Niue",
                           "   4O      Montenegro                        H40     Temotu Province",
                           "",
                           "   Needed = 4  (+ = Worked, * = Outstanding)"}));
    const qsizetype at40 = lines.indexOf("   Band/Mode: 40");
    ASSERT_GE(at40, 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.mid(at40 - 1, 6), QStringList({"", "   Band/Mode: 40", "   =============", "",
                                                   "   Needed = 0", ""}));
}

TEST_F(Fixture, NeedListCancelledOrUnknownKind)
{
    Insert(20200101, 14025, "CW", "W", {{"Zone", 5}});
    scope.ui.PushCancel();
    EXPECT_FALSE(MAwards::NeedListReport(3));
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_FALSE(MAwards::NeedListReport(4));
}

// The WAS sheet: one state a row with its name in an untitled third column.
TEST_F(Fixture, WasNeedListInAWorkbook)
{
    for (int s = 2; s <= MStates::kStateCount; ++s)
        Insert(20200101, 14025, "CW", "W", {{"QSLRcvd", 20200201}, {"State", MStates::Table().sStateCode.at(size_t(s))}});
    scope.ui.PushText("OptionCheckBox1,BandMode9");
    ASSERT_TRUE(MAwards::NeedListReport(2)) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(OpenedWorkbooks().size(), 1);
    TestSupport::WorkbookReader book(OpenedWorkbooks().first());
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("B1"), "State");
    EXPECT_EQ(book.Text("C1"), "");
    EXPECT_EQ(book.Text("A3"), " Band/Mode: 20");
    EXPECT_EQ(book.Text("B5"), MStates::Table().sStateCode.at(1));
    EXPECT_EQ(book.Text("C5"), MStates::Table().sStateName.at(1));
    EXPECT_EQ(book.Text("A7"), " Needed = 1");
    QFile::remove(OpenedWorkbooks().first());
}
