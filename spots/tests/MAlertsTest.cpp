/*
 * Checks how alert option texts are parsed into the tables that inhibit or allow spots: which
 * words are accepted, how a refused word is reported, and where the limits lie. The fixture
 * installs a small country table, and its Parse helper empties the alert tables, runs one text
 * through the parser and returns the error text. Tests then read the tables through t(), or the
 * options object for the older mixed list. The tables are shared by the whole process, so t()
 * shows the result of the latest parse.
 */
#include "core/TavoInfo.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "spots/MAlerts.h"

#include <gtest/gtest.h>

namespace {

class MAlertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MBandsModes::BandsModesInit();
        MPrefixes::TablesReset();
        MPrefixes::Tables& t = MPrefixes::Table();
        // Entry 0 is a blank placeholder because countries count from 1: X1 to X30 take indexes 1
        // to 30, and iCountryCount leaves the placeholder out.
        t.sCountryPrefix = {QString()};
        for (int n = 1; n <= 30; ++n)
            t.sCountryPrefix.push_back(QStringLiteral("X%1").arg(n));
        t.sCountryPrefix.push_back("VE");  // 31
        t.sCountryPrefix.push_back("W");   // 32
        t.iCountryCount = 32;
        // Has to come after the prefixes are filled in, so that the lookups match this table.
        MPrefixes::LookupsRebuild();
        MAlerts::AlertOptionsReset();
    }
    // The tables outlive the fixture, so without this the made-up countries would leak into later
    // tests.
    void TearDown() override
    {
        MAlerts::AlertOptionsReset();
        MPrefixes::TablesReset();
    }

    // Parses into fresh tables; the error text.
    QString Parse(const QString& text, int kind)
    {
        MAlerts::AlertOptionsReset();
        // Starts non-empty so that a successful parse must clear the text itself; success and an
        // empty error have to go together.
        QString error = "stale";
        const bool ok = MAlerts::AlertOptionsParse(text, kind, error, options);
        EXPECT_EQ(ok, error.isEmpty()) << text.toStdString();
        return error;
    }

    const MAlerts::FilterTables& t() const { return MAlerts::Tables(); }

    // Parse does not clear this, so texts from one mixed list are still here when the next is
    // parsed in the same test.
    TavoInfo options;
};

}  // namespace

TEST_F(MAlertsTest, EachKindNamesTheFirstWordItRefuses)
{
    using namespace MAlerts;
    // An empty error means the text is accepted. Refused words come back in upper case, so "5 x"
    // reports X. A range needs a low end above zero and a higher top end, and zones run from 1 to
    // 40.
    const struct {
        const char* text;
        int kind;
        const char* error;
    } cases[] = {
        {"20M 15M", KindBands, ""},
        {"20", KindBands, "PacketCluster alerts - Unknown band: 20"},
        {"vhf novice General ADVANCED extra 12mm", KindBands, ""},
        {"ALL FOO", KindBands, ""},
        {"  dxinhibit  160m  ", KindBands, ""},
        {"14.000-14.070 7,0-7,04", KindFrequencies, ""},
        {"14.1-14.0", KindFrequencies, "PacketCluster alerts - Bad frequency range: 14.1-14.0"},
        {"0-14", KindFrequencies, "PacketCluster alerts - Bad frequency range: 0-14"},
        {"14.0", KindFrequencies, "PacketCluster alerts - Bad frequency range: 14.0"},
        {"cw Phone RTTY", KindModes, ""},
        {"SSB", KindModes, "PacketCluster alerts - Bad mode: SSB"},
        {"ve w", KindInhibitCountries, ""},
        {"ZZ", KindInhibitCountries, "PacketCluster alerts - Bad country: ZZ\rOnly use prefixes from the country list."},
        {"W QQ", KindAllowCountries, "PacketCluster alerts - Bad country: QQ\rOnly use prefixes from the country list."},
        {"1 40 05", KindAllowZones, ""},
        {"5 41", KindAllowZones, "PacketCluster alerts - Bad zone: 41"},
        {"5 x", KindAllowZones, "PacketCluster alerts - Bad zone: X"},
        {"0 5", KindAllowZones, "PacketCluster alerts - Bad zone: 0"},
        {"w0 W9", KindAllowUSRegions, ""},
        {"W1 W11", KindAllowUSRegions, "PacketCluster alerts - Bad US region: W11\rUse W1, W2, etc."},
        {"K1", KindAllowUSRegions, "PacketCluster alerts - Bad US region: K1\rUse W1, W2, etc."},
        {"20M FOO", KindMixed, "PacketCluster alerts - Unknown field: FOO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text, c.kind), QString::fromLatin1(c.error)) << c.text;
}

TEST_F(MAlertsTest, WordsFillTheirTables)
{
    using namespace MAlerts;
    Parse("20M 15M", KindBands);
    // Ranges are stored from index 1, so the count is also the index of the last one.
    ASSERT_EQ(t().iInhibitRangeCount, 2);
    EXPECT_FLOAT_EQ(t().xInhibitLowMHz[1], 14.0f);
    EXPECT_FLOAT_EQ(t().xInhibitHighMHz[1], 14.35f);
    EXPECT_FLOAT_EQ(t().xInhibitLowMHz[2], 21.0f);
    EXPECT_FLOAT_EQ(t().xInhibitHighMHz[2], 21.45f);
    EXPECT_TRUE(t().bInhibitListsActive);
    EXPECT_FALSE(t().bAllowListsActive);

    Parse("GENERAL VHF", KindBands);
    EXPECT_EQ(t().iInhibitRangeCount, 15);
    EXPECT_FLOAT_EQ(t().xInhibitLowMHz[15], 50.0f);
    EXPECT_FLOAT_EQ(t().xInhibitHighMHz[15], 99999.0f);

    // ALL ends the reading: FOO is not reported as an unknown band, and a flag is set instead of
    // adding ranges.
    Parse("ALL FOO", KindBands);
    EXPECT_TRUE(t().bInhibitAll);
    EXPECT_EQ(t().iInhibitRangeCount, 0);

    // A comma works as the decimal sign, so 7,04 is read as 7.04 MHz.
    Parse("7,0-7,04", KindFrequencies);
    EXPECT_FLOAT_EQ(t().xInhibitLowMHz[1], 7.0f);
    EXPECT_FLOAT_EQ(t().xInhibitHighMHz[1], 7.04f);

    Parse("cw rtty", KindModes);
    // The mask has 24 places, blank when unset; these two words mark places 2 and 3, counted from
    // zero.
    EXPECT_EQ(t().sInhibitModeMask, QString("  xx").leftJustified(24, ' '));

    // Words before a refused one stay in force.
    Parse("5 41", KindAllowZones);
    EXPECT_TRUE(t().bAllowZone[5]);
    EXPECT_TRUE(t().bAllowListsActive);
    Parse("W1 W11", KindAllowUSRegions);
    EXPECT_TRUE(t().bAllowCallArea[1]);
    // W11 must not set another call area by way of its digits.
    EXPECT_FALSE(t().bAllowCallArea[0]);

    Parse("VE W", KindAllowCountries);
    EXPECT_EQ(t().iAllowCountryCount, 2);
    EXPECT_EQ(t().iAllowCountry[1], 31);
    EXPECT_EQ(t().iAllowCountry[2], 32);
}

TEST_F(MAlertsTest, ListsHaveLimits)
{
    QStringList countries;
    for (int n = 1; n <= 26; ++n)
        countries << QStringLiteral("X%1").arg(n);
    // All 26 names are in the fixture's table, so the last one fails on the limit and not as a bad
    // country.
    EXPECT_EQ(Parse(countries.join(' '), MAlerts::KindInhibitCountries),
              "PacketCluster alerts - Too many ignored countries, limit is 25");
    EXPECT_EQ(t().iInhibitCountryCount, 25);
    EXPECT_EQ(Parse(countries.join(' '), MAlerts::KindAllowCountries),
              "PacketCluster alerts - Too many allowed countries, limit is 25");

    // Ranges past fifty are dropped without a word.
    QStringList ranges;
    for (int n = 1; n <= 55; ++n)
        ranges << QStringLiteral("%1-%2").arg(n).arg(n + 1);
    EXPECT_EQ(Parse(ranges.join(' '), MAlerts::KindFrequencies), "");
    EXPECT_EQ(t().iInhibitRangeCount, 50);
    // Range n starts at n MHz, so a low end of 50 in the last slot shows the first fifty were
    // kept.
    EXPECT_FLOAT_EQ(t().xInhibitLowMHz[50], 50.0f);
}

// The older single list is spread over the four inhibit texts of the options, also when it ends early.
TEST_F(MAlertsTest, TheOlderMixedListFillsTheFourInhibitTexts)
{
    EXPECT_EQ(Parse("VHF 14.000-14.010 RTTY VE vhf 20M 20M", MAlerts::KindMixed), "");
    // Repeats are dropped whatever their case: vhf and the second 20M add nothing.
    EXPECT_EQ(options.sDXInhibitBands, "VHF 20M");
    EXPECT_EQ(options.sDXInhibitFrequencies, "14.000-14.010");
    EXPECT_EQ(options.sDXInhibitModes, "RTTY");
    EXPECT_EQ(options.sDXInhibitCountries, "VE");
    EXPECT_EQ(t().iInhibitCountryCount, 1);
    EXPECT_EQ(t().sInhibitModeMask[3], QLatin1Char('x'));

    EXPECT_EQ(Parse("CW 7.0-7.1 NOPE VE", MAlerts::KindMixed), "PacketCluster alerts - Unknown field: NOPE");
    // The first list left "VHF 20M" here, so an empty text shows that old values are replaced even
    // on an error. VE stays out because it follows the refused word.
    EXPECT_EQ(options.sDXInhibitBands, "");
    EXPECT_EQ(options.sDXInhibitFrequencies, "7.0-7.1");
    EXPECT_EQ(options.sDXInhibitModes, "CW");
    EXPECT_EQ(options.sDXInhibitCountries, "");
}

TEST_F(MAlertsTest, ResetEmptiesEveryTable)
{
    Parse("ALL", MAlerts::KindBands);
    QString error;
    // Calls the parser directly because Parse would empty the tables between the texts.
    MAlerts::AlertOptionsParse("VE", MAlerts::KindInhibitCountries, error, options);
    MAlerts::AlertOptionsParse("5", MAlerts::KindAllowZones, error, options);
    MAlerts::AlertOptionsParse("W3", MAlerts::KindAllowUSRegions, error, options);
    MAlerts::AlertOptionsReset();
    EXPECT_FALSE(t().bInhibitAll);
    EXPECT_FALSE(t().bInhibitListsActive);
    EXPECT_FALSE(t().bAllowListsActive);
    EXPECT_EQ(t().iInhibitCountryCount, 0);
    EXPECT_EQ(t().iInhibitRangeCount, 0);
    EXPECT_FALSE(t().bAllowZone[5]);
    EXPECT_FALSE(t().bAllowCallArea[3]);
    EXPECT_EQ(t().sInhibitModeMask, QString(24, ' '));
}
