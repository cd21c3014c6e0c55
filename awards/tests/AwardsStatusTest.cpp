#include "awards/tests/AwardsFixture.h"

#include "refdata/MBandsModes.h"

#include <QTimer>

using AwardsTest::Fixture;

namespace {

QVariantMap Fields(std::initializer_list<std::pair<const char*, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto& [name, value] : pairs)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

}  // namespace

TEST(AwardsStatusCells, RaisesKeepTheCounts)
{
    AwardsStatus never;
    EXPECT_EQ(never.GetStatus(5, 3), 1);
    EXPECT_EQ(never.GetConfirmInfo(5, 3), 0);

    AwardsStatus status;
    status.Initialize(AwardsStatus::AwardWAZ);
    EXPECT_EQ(status.RowCount(), 40);
    EXPECT_EQ(status.iSummaryIndex, 15);
    status.UpdateStatus(7, 3, 9, false);
    status.UpdateStatus(7, 5, 9, false);
    status.UpdateStatus(7, 4, 9, false);  // lower: no change
    EXPECT_EQ(status.GetStatus(7, 9), 5);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalWorked), 1);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalConfirmed), 1);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalOut), 0);
    EXPECT_EQ(status.GetTotal(15, AwardsStatus::TotalWorked), 0);  // the summary is a build's

    // "rej" ranks below "wrk": a worked QSO moves the item from rejected to worked.
    status.UpdateStatus(8, 2, 9, true);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalRejected), 1);
    EXPECT_EQ(status.GetTotalDeleted(9, AwardsStatus::TotalRejected), 1);
    status.UpdateStatus(8, 4, 9, true);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalRejected), 0);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalWorked), 2);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalOut), 1);
    status.UpdateStatus(8, 7, 9, true);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalOut), 0);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalSubmitted), 1);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalAccepted), 1);
    EXPECT_EQ(status.GetTotalDeleted(9, AwardsStatus::TotalAccepted), 1);

    const QString names[] = {"---", "rej", "wrk", "out", "CNF", "sub", "ACC"};
    for (int code = 1; code <= 7; ++code)
        EXPECT_EQ(AwardsStatus::GetStatusName(code), names[code - 1]);
    // Outside the matrix: the run-time error 9, never a stray read.
    auto number = [](auto&& call) {
        try {
            call();
        } catch (const RtException& e) {
            return e.Number();
        }
        return 0L;
    };
    EXPECT_EQ(number([] { AwardsStatus::GetStatusName(8); }), 9);
    EXPECT_EQ(number([&] { status.GetStatus(41, 1); }), 9);
    EXPECT_EQ(number([&] { status.GetStatus(1, 15); }), 9);
    EXPECT_EQ(number([&] { status.GetTotal(16, 1); }), 9);
    EXPECT_EQ(number([&] { status.UpdateStatus(1, 8, 1, false); }), 9);
}

TEST_F(Fixture, DatesModesAndBands)
{
    const int w = Country("W");
    const int ve = Country("VE");
    const int xt = Country("XT");
    const int yu = Country("YU");
    Insert(19451114, 14025, "SSB", "W");  // band only
    Insert(19451115, 7025, "SSB", "VE");  // band, Mixed, Phone
    Insert(19741231, 3525, "CW", "XT");   // band and Mixed, no CW
    Insert(19750101, 1830, "CW", "YU");   // and CW
    Insert(20200101, 50100, "RTTY", "YU");
    Insert(20200101, 144100, "CW", "YU");  // 2 m: beyond DXCC's columns
    Insert(20200101, 14025, "CW", "W", Fields({{"State", "CT"}}));
    Insert(19400101, 7025, "CW", "W", Fields({{"State", "CT"}}));

    const AwardsStatus dxcc = Built(AwardsStatus::AwardDXCC);
    //              Mix Ph  CW  TTY 160 80  40  30  20  17  15  12  10  6
    EXPECT_EQ(Row(dxcc, w), "wrk --- wrk --- --- --- wrk --- wrk --- --- --- --- ---");
    EXPECT_EQ(Row(dxcc, ve), "wrk wrk --- --- --- --- wrk --- --- --- --- --- --- ---");
    EXPECT_EQ(Row(dxcc, xt), "wrk --- --- --- --- wrk --- --- --- --- --- --- --- ---");
    EXPECT_EQ(Row(dxcc, yu), "wrk --- wrk wrk wrk --- --- --- --- --- --- --- --- wrk");
    EXPECT_EQ(dxcc.GetTotal(1, AwardsStatus::TotalWorked), 4);
    EXPECT_EQ(dxcc.GetTotal(3, AwardsStatus::TotalWorked), 2);
    EXPECT_EQ(dxcc.GetTotal(dxcc.iSummaryIndex, AwardsStatus::TotalWorked), 6);  // band cells over all rows

    // WAS has no date limits and keeps 2 m.
    const AwardsStatus was = Built(AwardsStatus::AwardWAS);
    const int ct = MStates::StateIndexGet(QStringLiteral("CT"), QString(), QStringLiteral("W"));
    EXPECT_EQ(AwardsStatus::GetStatusName(was.GetStatus(ct, 3)), "wrk");
    EXPECT_EQ(was.GetTotal(3, AwardsStatus::TotalWorked), 1);
}

// Today's data modes are data: two LoTW-confirmed QSOs on 20 m, FT8 and FT4 (as an import stores
// MFSK/FT4), count in Mixed, in the data column and in the status file "Totals". A mode of no class
// still counts in Mixed on a kept band, and nowhere beyond the award's bands.
TEST_F(Fixture, TodaysDataModesCountInMixedAndData)
{
    QByteArray countries = AwardsTest::Countries();
    countries.insert(countries.indexOf("E6,"), "9A,Croatia,28,15,ADIF=497,\r\n    9A,!\r\n");
    countries.insert(countries.indexOf("OK,"), "IS0,Sardinia,15,28,ADIF=225,\r\n    IS0,!\r\n");
    TestSupport::WriteBytes(install.filePath(QStringLiteral("Prefixes")), countries);
    MPrefixes::TablesReset();
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    Insert(20240601, 14074, "FT8", "IS0", Fields({{"LOTWRcvd", 20240602}}), "IS0KNG");
    Insert(20240601, 14080, "FT4", "9A", Fields({{"LOTWRcvd", 20240602}}), "9A4AA");
    Insert(20240601, 14070, "NOSUCH", "YU");
    Insert(20240601, 144100, "NOSUCH", "XT");  // 2 m: beyond DXCC's columns

    const AwardsStatus dxcc = Built(AwardsStatus::AwardDXCC, true);
    //                                   Mix Ph  CW  TTY 160 80  40  30  20  17  15  12  10  6
    EXPECT_EQ(Row(dxcc, Country("IS0")), "CNF --- --- CNF --- --- --- --- CNF --- --- --- --- ---");
    EXPECT_EQ(Row(dxcc, Country("9A")), "CNF --- --- CNF --- --- --- --- CNF --- --- --- --- ---");
    EXPECT_EQ(Row(dxcc, Country("YU")), "wrk --- --- --- --- --- --- --- wrk --- --- --- --- ---");
    EXPECT_EQ(Row(dxcc, Country("XT")), "--- --- --- --- --- --- --- --- --- --- --- --- --- ---");
    EXPECT_EQ(dxcc.GetTotal(1, AwardsStatus::TotalWorked), 3);
    EXPECT_EQ(dxcc.GetTotal(1, AwardsStatus::TotalConfirmed), 2);
    EXPECT_EQ(dxcc.GetTotal(MBandsModes::TypeData, AwardsStatus::TotalWorked), 2);
    EXPECT_EQ(dxcc.GetTotal(MBandsModes::TypeData, AwardsStatus::TotalConfirmed), 2);
    EXPECT_EQ(dxcc.GetConfirmInfo(Country("IS0"), 1), AwardsStatus::SourceLoTW);
    EXPECT_EQ(dxcc.GetConfirmInfo(Country("9A"), MBandsModes::TypeData), AwardsStatus::SourceLoTW);

    const QString path = DataPath("Totals");
    scope.ui.PushText("OptionCheckBox1");  // LoTW confirmations included
    ASSERT_TRUE(MAwards::ChecklistReport(1, path, false)) << qPrintable(scope.ui.Texts().join('\n'));
    const QString totals = QString::fromLatin1(TestSupport::ReadBytes(path));
    //                                SSB CW  160 80  40  30  20  17  15  12  10  6   TTY
    EXPECT_TRUE(totals.contains("IS0    --- --- --- --- --- --- CNF --- --- --- --- --- CNF  Sardinia")) << qPrintable(totals);
    EXPECT_TRUE(totals.contains("9A     --- --- --- --- --- --- CNF --- --- --- --- --- CNF  Croatia")) << qPrintable(totals);
}

TEST_F(Fixture, StatusFromDatesAndConfirmations)
{
    // Each QSO on 20 m CW of its own country; the status each gives, by LoTW choice.
    const struct {
        const char* prefix;
        QVariantMap fields;
        const char* without;
        const char* with;
        int sources;
    } cases[] = {
        {"W", {}, "wrk", "wrk", 0},
        {"VE", Fields({{"QSLSent", 20200102}}), "out", "out", 0},
        {"XT", Fields({{"QSLSent", 20200102}, {"LOTWRcvd", 20200103}}), "out", "CNF", 2},
        {"YU", Fields({{"QSLRcvd", -1}}), "CNF", "CNF", 1},  // "?" counts as set
        {"Z8", Fields({{"eQSLRcvd", 20200103}}), "wrk", "wrk", 4},
        {"OM", Fields({{"ADate1", 20200105}, {"QSLRcvd", 20200104}}), "sub", "sub", 1},
        {"E6", Fields({{"ADate2", 20200106}, {"ADate3", 20200107}}), "ACC", "ACC", 0},
        {"H40", Fields({{"ADate3", 20200107}, {"ADate1", 20200105}, {"QSLRcvd", 20200104}}), "rej", "rej", 1},
        {"4O", Fields({{"ADate1", 0}, {"QSLSent", -2}}), "wrk", "wrk", 0},  // 0 and -2: not set
    };
    for (const auto& c : cases)
        Insert(20200101, 14025, "CW", c.prefix, c.fields);
    for (bool lotw : {false, true}) {
        const AwardsStatus status = Built(AwardsStatus::AwardDXCC, lotw);
        for (const auto& c : cases) {
            const int row = Country(c.prefix);
            EXPECT_EQ(AwardsStatus::GetStatusName(status.GetStatus(row, 9)), lotw ? c.with : c.without) << c.prefix;
            EXPECT_EQ(status.GetConfirmInfo(row, 9), c.sources) << c.prefix;
            EXPECT_EQ(status.GetConfirmInfo(row, 3), c.sources) << c.prefix;
        }
        // The rejected row is counted by no source, whatever its bits.
        EXPECT_EQ(status.GetConfirmedByCard(9), 2);
        EXPECT_EQ(status.GetConfirmedByLoTW(9), 1);
        EXPECT_EQ(status.GetConfirmedByEQSL(9), 1);
        EXPECT_EQ(status.GetConfirmedByCard(status.iSummaryIndex), 2);
        EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalRejected), 1);
        EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalConfirmed), lotw ? 4 : 3);
    }
}

TEST_F(Fixture, ChallengeLeavesOutDeletedCountries)
{
    Insert(19900101, 14025, "CW", "*OK");
    Insert(19900101, 14025, "CW", "OK");
    const int deleted = Country("*OK");
    ASSERT_GE(deleted, MPrefixes::Table().iCountryFirstDeleted);

    const AwardsStatus dxcc = Built(AwardsStatus::AwardDXCC);
    EXPECT_EQ(dxcc.GetStatus(deleted, 9), 3);
    EXPECT_EQ(dxcc.GetTotal(9, AwardsStatus::TotalWorked), 2);
    EXPECT_EQ(dxcc.GetTotalDeleted(9, AwardsStatus::TotalWorked), 1);
    EXPECT_EQ(dxcc.GetTotalDeleted(dxcc.iSummaryIndex, AwardsStatus::TotalWorked), 1);

    const AwardsStatus challenge = Built(AwardsStatus::AwardChallenge);
    EXPECT_EQ(challenge.GetStatus(deleted, 9), 1);
    EXPECT_EQ(challenge.GetTotal(9, AwardsStatus::TotalWorked), 1);
    EXPECT_EQ(challenge.GetTotalDeleted(9, AwardsStatus::TotalWorked), 0);
}

TEST_F(Fixture, RowsOfStatesZonesAndCounties)
{
    Insert(20200101, 14025, "SSB", "W", Fields({{"State", "CT"}, {"County", "Hartford"}, {"Zone", 5}}));
    Insert(20200101, 7025, "SSB", "W", Fields({{"State", "IL"}, {"County", "cook"}, {"Zone", 41}}));
    Insert(20200101, 3525, "SSB", "W", Fields({{"State", ""}, {"QTH", "Hartford CT"}, {"County", "Litchfield"}}));
    Insert(20200101, 7025, "SSB", "KH6", Fields({{"State", "CT"}}));  // KH6 is Hawaii whatever the state says
    // Another country's county never counts, even where its texts name a US county.
    Insert(20200101, 21025, "SSB", "YU", Fields({{"State", "CT"}, {"County", "Litchfield"}}));
    const AwardsStatus was = Built(AwardsStatus::AwardWAS);
    EXPECT_EQ(was.GetTotal(2, AwardsStatus::TotalWorked), 3);
    EXPECT_EQ(was.GetStatus(MStates::Table().iStateHawaii, 7), 3);
    EXPECT_EQ(was.GetStatus(MStates::StateFromText("CT"), 6), 3);  // from the QTH when the state is empty
    const AwardsStatus waz = Built(AwardsStatus::AwardWAZ);
    EXPECT_EQ(waz.GetStatus(5, 9), 3);
    EXPECT_EQ(waz.GetTotal(1, AwardsStatus::TotalWorked), 1);  // zone 41 is none
    const AwardsStatus counties = Built(AwardsStatus::AwardCounties);
    EXPECT_EQ(counties.RowCount(), 3);
    EXPECT_EQ(counties.GetStatus(1, 9), 3);
    EXPECT_EQ(counties.GetStatus(3, 7), 3);  // "cook" in IL
    EXPECT_EQ(counties.GetStatus(2, 6), 1);  // a county needs its state field
    EXPECT_EQ(counties.GetStatus(2, 1), 1);
}

TEST_F(Fixture, UnknownPrefixesListedOnceUpToSixteen)
{
    for (int i = 1; i <= 17; ++i)
        Insert(20200100 + i, 14025, "CW", QStringLiteral("Q%1").arg(i).toLatin1().constData());
    Insert(20200101, 14025, "CW", "?");
    Insert(20200101, 14025, "CW", "");
    Insert(20200101, 14025, "CW", "q1");  // the same line as the first: listed once
    AwardsStatus status;
    status.Initialize(AwardsStatus::AwardDXCC);
    auto records = All();
    ASSERT_TRUE(status.CreateSummary(*records, false));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    const Ui::Record box = scope.ui.Records().first();
    EXPECT_EQ(box.title, "Unknown Prefixes");
    EXPECT_TRUE(box.text.startsWith("Found log entries with unknown prefixes.\r\n\r\nPlease edit these entries or use "
                                    "'Edit/Change Prefixes' to make global changes.\r\n\r\n01/01/20\t    1200\tXX1X\tQ1"))
        << qPrintable(box.text);
    EXPECT_EQ(box.text.count("\tXX1X\t"), 16);
    EXPECT_FALSE(box.text.contains("\tQ17"));

    // The same selection again, the log unchanged: no second pass, no second box.
    EXPECT_TRUE(status.CreateSummary(*records, false));
    EXPECT_EQ(scope.ui.Records().size(), 1);
    // Another LoTW choice is another build.
    EXPECT_TRUE(status.CreateSummary(*records, true));
    EXPECT_EQ(scope.ui.Records().size(), 2);
}

TEST_F(Fixture, RecordTextLines)
{
    Insert(20240315, 14025, "CW", "W", {}, "W1AW");
    Db().Execute("UPDATE [Tavo] SET [Time] = NULL");
    auto records = All();
    ASSERT_TRUE(records->MoveFirst());
    QString text;
    MAwards::RecordText(*records, text, QString(), QString());
    MAwards::RecordText(*records, text, QString(), QString());
    EXPECT_EQ(text, "\r\n03/15/24\t        \tW1AW");
    MAwards::RecordText(*records, text, "Front", "Back");
    EXPECT_EQ(text, "\r\n03/15/24\t        \tW1AW\r\nFront\t03/15/24\t        \tW1AW\tBack");
    TavoInfo::Current().bEuroDate = true;
    EXPECT_EQ(MAwards::RecordLine(20240315, 5, "K1A", QString(), QString()), "15/03/24\t    0005\tK1A");
    EXPECT_EQ(MAwards::RecordLine(-1, 5, "K1A", QString(), QString()), "        \t    0005\tK1A");
}

TEST_F(Fixture, BuildsAreReusedOnlyWhileNothingChanged)
{
    Insert(20200101, 14025, "CW", "W", Fields({{"State", "CT"}}));
    auto records = All();
    AwardsStatus& dxcc = MAwards::AwardsStatusFor(AwardsStatus::AwardDXCC);
    AwardsStatus& was = MAwards::AwardsStatusFor(AwardsStatus::AwardWAS);
    ASSERT_TRUE(dxcc.CreateSummary(*records, false));
    EXPECT_FALSE(TavoDB::Get().bChangedSinceDXUpdate);

    // A QSO saved, then WAS built first: the DXCC matrix must still see the new QSO.
    LogEntry qso = Qso("VE3AA", "02/01/20", "1300", "14.025", "CW");
    qso.x_prefix = "VE";
    Save(qso);
    EXPECT_TRUE(TavoDB::Get().bChangedSinceDXUpdate);
    auto again = All();
    ASSERT_TRUE(was.CreateSummary(*again, false));
    EXPECT_FALSE(TavoDB::Get().bChangedSinceDXUpdate);  // the log's stored flag works as before
    ASSERT_TRUE(dxcc.CreateSummary(*again, false));
    EXPECT_EQ(dxcc.GetStatus(Country("VE"), 9), 3);

    // A new list selection keeps its SQL text while its rows change: it is a change too.
    LogRecords listed;
    ASSERT_TRUE(listed.SelectRecordsByIndexList(&Db(), {0, 1}, LogRecords::SelectSnapshot));
    ASSERT_TRUE(dxcc.CreateSummary(listed, false));
    EXPECT_EQ(dxcc.GetTotal(9, AwardsStatus::TotalWorked), 1);
    ASSERT_TRUE(listed.SelectRecordsByIndexList(&Db(), {0, 1, 2}, LogRecords::SelectSnapshot));
    ASSERT_TRUE(dxcc.CreateSummary(listed, false));
    EXPECT_EQ(dxcc.GetTotal(9, AwardsStatus::TotalWorked), 2);

    // A country table that grew since the build: the matrix grows with it.
    const int before = dxcc.RowCount();
    MPrefixes::Tables& t = MPrefixes::Table();
    t.iCountryCount += 1;
    t.sCountryPrefix.push_back("ZZ");
    t.sCountryName.push_back("Testland");
    ASSERT_TRUE(dxcc.CreateSummary(listed, false));
    EXPECT_EQ(dxcc.RowCount(), before + 1);
    EXPECT_EQ(dxcc.GetStatus(before + 1, 9), 1);

    MAwards::AwardsStatusReset();
    EXPECT_EQ(MAwards::oAwardsStatus(AwardsStatus::AwardDXCC), nullptr);
}

TEST_F(Fixture, StopRequestEndsABuildThatIsNotReused)
{
    for (int i = 0; i < 50; ++i)
        Insert(20200101, 14025, "CW", i < 25 ? "W" : "VE");
    main.stopAfterPolls = 10;
    AwardsStatus status;
    status.Initialize(AwardsStatus::AwardDXCC);
    auto records = All();
    EXPECT_TRUE(status.CreateSummary(*records, false));
    EXPECT_EQ(status.GetStatus(Country("VE"), 9), 1);
    main.stopAfterPolls = -1;
    // A command run while the pass lets events run cannot start a second build.
    bool nested = true;
    QTimer::singleShot(0, [&] { nested = status.CreateSummary(*records, false); });
    EXPECT_TRUE(status.CreateSummary(*records, false));
    EXPECT_FALSE(nested);
    EXPECT_EQ(status.GetStatus(Country("VE"), 9), 3);
    EXPECT_EQ(status.GetTotal(9, AwardsStatus::TotalWorked), 2);
}
