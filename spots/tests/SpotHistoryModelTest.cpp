/*
 * Checks the steps a spot takes from an Alert to the grid: the filter decides whether it is shown,
 * RowMake turns it into cell texts and colours, and the model keeps the rows in order. No window
 * or database is involved. The filter and RowMake get their settings as parameters, so a test
 * changes a field and calls again.
 */
#include "spots/SpotHistoryModel.h"

#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/SpotHistoryInfo.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

using namespace SpotHistoryRows;

namespace {

// Some values are awkward on purpose: the spotter is in small letters, the heading has a fraction
// to cut off, and the date is 1 July so that day and month can be told apart.
Alert Spot(const char* call, int64_t hz, const char* mode = "CW", int need = Alert::NeedNeeded, int flags = 0)
{
    Alert a;
    a.sCallsign = QString::fromLatin1(call);
    a.lFreqHz = hz;
    a.sMode = QString::fromLatin1(mode);
    a.iNeedStatus = need;
    a.iFlags = flags;
    a.sSpotter = QStringLiteral("qb1aa");
    a.sPrefix = QStringLiteral("QA");
    a.xHeading = 359.7f;
    a.dWhen = QDateTime(QDate(2026, 7, 1), QTime(23, 30, 15), Qt::UTC);
    return a;
}

class SpotHistoryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MBandsModes::BandsModesInit();
        // The folder does not exist, so the defaults are loaded.
        info.SpotHistoryConfigRead(QStringLiteral("/nonexistent-folder"));
    }
    SpotHistoryInfo info;
    Filters filters;
};

TEST_F(SpotHistoryModelTest, FiltersLetThroughWhatTheyShould)
{
    filters.sFilterCalls = {QString(), "QA1", "ZZ"};
    // Both objects are captured by reference, so a switch changed further down takes effect at the
    // next call.
    const auto passes = [&](const Alert& a) { return SpotPasses(a, filters, info); };

    Alert talk = Spot("QA1AA", 14025000);
    talk.iNeedStatus = Alert::NeedTalk;
    Alert mail = Spot("QA1AA", 14025000);
    mail.iNeedStatus = Alert::NeedMail;
    Alert noTime = Spot("QA1AA", 14025000);
    noTime.dWhen = QDateTime();
    // Talk, mail and a spot without a time are refused although the test has not switched a filter
    // on yet.
    EXPECT_FALSE(passes(talk));
    EXPECT_FALSE(passes(mail));
    EXPECT_FALSE(passes(noTime));

    const Alert inhibited = Spot("QA1AA", 14025000, "CW", Alert::NeedNeeded, Alert::FlagInhibited);
    const Alert unneeded = Spot("QA1AA", 14025000, "CW", Alert::NeedNotNeeded);
    EXPECT_TRUE(passes(inhibited));
    EXPECT_TRUE(passes(unneeded));
    info.bShowInhibited = false;
    info.bShowUnNeeded = false;
    EXPECT_FALSE(passes(inhibited));
    EXPECT_FALSE(passes(unneeded));
    EXPECT_TRUE(passes(Spot("QA1AA", 14025000, "CW", Alert::NeedNeeded, Alert::FlagDuplicate)));

    filters.bFilterMode = true;
    info.bShowPhone = false;
    EXPECT_TRUE(passes(Spot("QA1AA", 14025000, "CW")));
    EXPECT_FALSE(passes(Spot("QA1AA", 14200000, "USB")));
    EXPECT_FALSE(passes(Spot("QA1AA", 14025000, "NOSUCHMD")));  // not in the mode table: never
    filters.bFilterMode = false;

    filters.bFilterBand = true;
    // BandFromFrequency takes kHz while the spot holds Hz: 14025 here and 14025000 in the spot are
    // the same frequency.
    info.lBandsSelected = MBandsModes::BandModeBit(MBandsModes::BandFromFrequency(14025));
    EXPECT_TRUE(passes(Spot("QA1AA", 14025000)));
    EXPECT_FALSE(passes(Spot("QA1AA", 7025000)));
    EXPECT_FALSE(passes(Spot("QA1AA", 12345000)));  // outside every band
    EXPECT_FALSE(passes(Spot("QA1AA", 0)));
    filters.bFilterBand = false;

    filters.bFilterCall = true;
    // A part match is enough and case is ignored. QZZ gets through by the second entry, ZZ.
    for (const char* call : {"QA1AA", "XQA1", "3B8/QA1", "qa1b", "QZZ"})
        EXPECT_TRUE(passes(Spot(call, 14025000))) << call;
    EXPECT_FALSE(passes(Spot("QB1AA", 14025000)));
    info.bFilterCallMatchExact = true;
    EXPECT_FALSE(passes(Spot("QA1AA", 14025000)));
    EXPECT_TRUE(passes(Spot("zz", 14025000)));
    // Entry 0 does not count as a callsign, so this list has one empty entry, while the list with
    // entry 0 alone further down is an empty list.
    filters.sFilterCalls = {QString(), QString()};
    EXPECT_FALSE(passes(Spot("QA1AA", 14025000)));  // an empty entry matches nothing exactly ...
    info.bFilterCallMatchExact = false;
    EXPECT_TRUE(passes(Spot("QA1AA", 14025000)));  // ... and everything in part
    filters.sFilterCalls = {QString()};
    EXPECT_TRUE(passes(Spot("QA1AA", 14025000)));  // an empty list lets every spot through
}

TEST_F(SpotHistoryModelTest, RowTexts)
{
    Alert a = Spot("qa1aa", 136000);
    a.sComment = QStringLiteral("up 2");
    Row row = RowMake(a, info, false);
    EXPECT_EQ(row.sCells[ColDate], "07/01/26");
    EXPECT_EQ(row.sCells[ColTime], "2330");
    EXPECT_EQ(row.sCells[ColCall], "QA1AA");
    EXPECT_EQ(row.sCells[ColTimeKey], "20260701233015");
    EXPECT_EQ(row.sCells[ColFrequency], ".136");
    EXPECT_EQ(row.sCells[ColHz], "136000");
    // 359.7 is cut and not rounded, so it does not come out as 360.
    EXPECT_EQ(row.sCells[ColHeading], "359");
    EXPECT_EQ(row.sCells[ColSpotter], "QB1AA");
    EXPECT_EQ(row.sCells[ColComment], "up 2");
    EXPECT_EQ(RowMake(a, info, true).sCells[ColDate], "01/07/26");

    EXPECT_EQ(FrequencyText(136000, false), "136.0");
    // MHz texts have three decimals and lose the 300 Hz; kHz texts have one decimal and keep them
    // as .3.
    EXPECT_EQ(FrequencyText(14025300, true), "14.025");
    EXPECT_EQ(FrequencyText(14025300, false), "14025.3");
    EXPECT_EQ(FrequencyText(0, true), "");
    // A negative heading means that none is known, and the cell stays empty instead of showing -1.
    a.xHeading = -1;
    EXPECT_EQ(RowMake(a, info, false).sCells[ColHeading], "");
}

TEST_F(SpotHistoryModelTest, LocalTimesUseTheOffsetOfTheSpotsOwnDate)
{
    // A null result tells an unset variable from an empty one, which decides below between
    // unsetting TZ and restoring it.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps the zone it has read, so it must be told of the change, here and again
    // after the restore.
    tzset();
    info.bUseUTC = false;
    Alert summer = Spot("QA1AA", 14025000);
    summer.dWhen = QDateTime(QDate(2026, 7, 1), QTime(10, 0), Qt::UTC);
    Alert winter = Spot("QA1AA", 14025000);
    winter.dWhen = QDateTime(QDate(2026, 1, 15), QTime(23, 30), Qt::UTC);
    // Both rows must be made while the changed zone is in force; the checks can wait until it has
    // been restored.
    const Row summerRow = RowMake(summer, info, true);
    const Row winterRow = RowMake(winter, info, true);
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    // Berlin is two hours ahead of UTC in July and one in January: 10:00 becomes 12:00, and 23:30
    // becomes 00:30 of the next day.
    EXPECT_EQ(summerRow.sCells[ColTime], "1200");
    EXPECT_EQ(winterRow.sCells[ColTime], "0030");
    EXPECT_EQ(winterRow.sCells[ColDate], "16/01/26");
    EXPECT_EQ(winterRow.sCells[ColTimeKey], "20260115233000");  // the key stays UTC
}

TEST_F(SpotHistoryModelTest, CellColoursFollowTheNeed)
{
    info.lColorNeedNone = 1;
    info.lColorNeedBand = 2;
    info.lColorNeedAll = 3;
    // In the expected colours, -1 means the cell has none of its own. The call of a needed spot
    // gets colour 2 with or without a flag, while frequency and mode need their own flag for it:
    // FlagNeededBand gives 2, 2, 1. The last row has a status without a colour rule.
    const struct {
        int need;
        int flags;
        std::array<int32_t, 5> colours;  // Call, Frequency, Mode, Prefix, Country
    } cases[] = {
        {Alert::NeedNoEntity, 0, {1, 1, 1, -1, -1}},
        {Alert::NeedNotNeeded, 0, {1, 1, 1, -1, -1}},
        {Alert::NeedNeeded, 0, {2, 1, 1, -1, -1}},
        {Alert::NeedNeeded, Alert::FlagNeededBand, {2, 2, 1, -1, -1}},
        {Alert::NeedNeeded, Alert::FlagNeededMode, {2, 1, 2, -1, -1}},
        {Alert::NeedConfirmedNowhere, 0, {3, 3, 3, 3, 3}},
        {7, 0, {-1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        const Row row = RowMake(Spot("QA1AA", 14025000, "CW", c.need, c.flags), info, false);
        const std::array<int32_t, 5> got = {row.lColors[ColCall], row.lColors[ColFrequency], row.lColors[ColMode],
                                            row.lColors[ColPrefix], row.lColors[ColCountry]};
        EXPECT_EQ(got, c.colours) << c.need << "/" << c.flags;
        EXPECT_EQ(row.lColors[ColComment], -1);
    }
}

TEST_F(SpotHistoryModelTest, LiveRowsGoToTheirPlaceAndSortsMoveWholeRows)
{
    SpotHistoryModel model;
    const char* calls[] = {"QD4DD", "QB2BB", "QC3CC"};
    int64_t hz = 14000000;
    for (const char* call : calls) {
        model.AddOlder(RowMake(Spot(call, hz += 1000, "CW", Alert::NeedConfirmedNowhere), info, false));
    }
    // Rows from AddOlder wait outside the view until Flush, so DataRows counts them and rowCount
    // does not.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.DataRows(), 3);
    model.Flush();
    EXPECT_EQ(model.Cell(0, ColCall), "QC3CC");  // read newest first, shown oldest first
    model.Sort(SortKeyOf("call"));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.Cell(0, ColCall), "QB2BB");

    // The result is the row taken: QC0AA falls between QB2BB in row 0 and QC3CC. With SortNone the
    // row goes to the end whatever its call.
    EXPECT_EQ(model.Insert(RowMake(Spot("QC0AA", 7000000), info, false), SortCall), 1);
    EXPECT_EQ(model.Insert(RowMake(Spot("QZ9ZZ", 7000000), info, false), SortCall), 4);
    EXPECT_EQ(model.Insert(RowMake(Spot("QA0AA", 7000000), info, false), SortNone), 5);
    QStringList order;
    for (int r = 0; r < model.rowCount(); ++r)
        order << model.Cell(r, ColCall);
    EXPECT_EQ(order, (QStringList{"QB2BB", "QC0AA", "QC3CC", "QD4DD", "QZ9ZZ", "QA0AA"}));

    // The three 7 MHz rows come first, then 14001000, 14002000 and 14003000 Hz, which leaves QC3CC
    // in row 5.
    model.Sort(SortFrequency);
    EXPECT_EQ(model.RowAt(0).lHz, 7000000);
    EXPECT_EQ(model.Cell(5, ColCall), "QC3CC");
    EXPECT_EQ(model.RowAt(5).lColors[ColPrefix], info.lColorNeedAll);  // colours move with the row
    EXPECT_EQ(SortKeyOf("Time"), SortDateTime);
    EXPECT_EQ(SortKeyOf("Mode"), SortNone);

    model.RemoveFirst();
    EXPECT_EQ(model.rowCount(), 5);
}

}  // namespace
