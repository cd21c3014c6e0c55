#include "awards/tests/AwardsFixture.h"

#include "logdb/TavoDB.h"

using AwardsTest::Fixture;

namespace {

// The report's lines as saved (headings, a blank line, the lines).
QStringList Saved(ReportForm* report, const QString& path)
{
    EXPECT_TRUE(report->ReportSaveAs(path));
    return QString::fromLatin1(TestSupport::ReadBytes(path)).split(QStringLiteral("\r\n"));
}

}  // namespace

// Only W, KH6 and KL7 stations with a county are examined; a lower-case county is rewritten in the log
// and, being known, not listed; an unknown one is listed, "??" standing for an empty state.
TEST_F(Fixture, CountyValidationListsUnknownCounties)
{
    const int32_t cook = Insert(20200101, 14025, "CW", "W", {{"State", "IL"}, {"County", "cook"}}, "W9COOK");
    const int32_t bad = Insert(20200102, 14025, "CW", "W", {{"State", "CT"}, {"County", "Nowhere"}}, "W1BAD");
    Insert(20200103, 14025, "CW", "W", {{"County", "Cook"}}, "W9NOSTATE");
    Insert(20200104, 14025, "CW", "VE", {{"State", "ON"}, {"County", "Bogus"}}, "VE3X");
    Insert(20200105, 14025, "CW", "W", {{"State", "CT"}}, "W1NOCOUNTY");

    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::CountyValidationReport()) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(Windows().size(), 1);
    const QStringList lines = Saved(Windows().first(), DataPath("county.txt"));
    EXPECT_EQ(lines[0], " State County               Call         Date      Time");
    const QStringList expected{" CT    Nowhere              W1BAD        01/02/20  1200",
                               " ??    Cook                 W9NOSTATE    01/03/20  1200"};
    EXPECT_EQ(lines.mid(2, 2), expected) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.size(), 5) << qPrintable(lines.join('\n'));
    EXPECT_EQ(MReports::ReportIndexRead(Windows().first()->IndexFileNumber(), 1, 1), bad);
    EXPECT_EQ(Db().OpenRecordset(QStringLiteral("SELECT County FROM Tavo WHERE TavoIndex = %1").arg(cook),
                                 Dao::RecordsetType::Snapshot)->Value(0).toString(),
              "Cook");
    EXPECT_TRUE(TavoInfo::Current().bReportValidCountyReset);
    ASSERT_TRUE(TavoDB::Get().oMainSelection);
    EXPECT_EQ(TavoDB::Get().oMainSelection->lRecordMax, 2);
}

TEST_F(Fixture, CountyValidationWithNothingWrong)
{
    Insert(20200101, 14025, "CW", "W", {{"State", "CT"}, {"County", "Hartford"}});
    scope.ui.PushText("OptionCheckBox1");
    ASSERT_TRUE(MAwards::CountyValidationReport());
    const QStringList lines = Saved(Windows().first(), DataPath("county.txt"));
    EXPECT_EQ(lines[2], " -- No invalid counties found --");
    const auto& main = TavoDB::Get().oMainSelection;
    EXPECT_FALSE(main && main->sSourceSQL.contains("TempList"));
}

// A zone that does not fit the state's zone is listed as "logged/expected"; where the state is unknown,
// the country's zones follow in reverse order; unknown zones and countries are never listed.
TEST_F(Fixture, ZoneValidationListsWrongZones)
{
    Insert(20200101, 14025, "CW", "W", {{"State", "CT"}, {"Zone", 4}}, "W1WRONG");
    Insert(20200102, 14025, "CW", "W", {{"Zone", 6}}, "W0NOSTATE");
    Insert(20200103, 14025, "CW", "W", {{"State", "CT"}, {"Zone", 5}}, "W1RIGHT");
    Insert(20200104, 14025, "CW", "W", {{"State", "CT"}, {"Zone", -1}}, "W1UNKNOWN");
    Insert(20200105, 14025, "CW", "VE", {{"Zone", 1}, {"QTH", "Far North"}}, "VE8OK");
    Insert(20200106, 14025, "CW", "ZZ", {{"Zone", 9}}, "ZZ9NOCOUNTRY");

    scope.ui.PushOK();
    ASSERT_TRUE(MAwards::ZoneValidationReport()) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(Windows().size(), 1);
    const QStringList lines = Saved(Windows().first(), DataPath("zones.txt"));
    const QString heading = lines[0];
    for (auto [word, column] : {std::pair{"Date", 6}, std::pair{"Call", 16}, std::pair{"Freq.", 36},
                                std::pair{"Zones", 59}, std::pair{"QTH", 72}})
        EXPECT_EQ(heading.indexOf(QLatin1String(word)) + 1, column) << word;
    ASSERT_GE(lines.size(), 7) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[2], " 01/01/20 1200 W1WRONG            14.025 CW       W       04/05        CT");
    EXPECT_EQ(lines[3].indexOf("06/5,4,3"), 58) << qPrintable(lines[3]);
    EXPECT_TRUE(lines[3].contains("W0NOSTATE"));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], " Zones format: Log value/\"Correct\" values");
}
