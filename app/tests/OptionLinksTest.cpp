// The option file's spot filter lists and custom modes, read through the links that start-up fills: they
// reach the spot filters and the mode table, and come back from them when the file is written.

#include "app/TavoStartup.h"
#include "core/TavoInfoLinks.h"
#include "core/tests/TavoInfoFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "spots/MAlerts.h"

namespace {

// The options with their links filled, a small country table (W, VE, K, DL) for the filter keys and the
// built-in mode table.
class OptionLinksTest : public TavoInfoTest {
protected:
    void SetUp() override
    {
        TavoInfoTest::SetUp();
        TavoStartup::LinksInstall();
        MBandsModes::BandsModesInit();
        MPrefixes::TablesReset();
        MPrefixes::Tables& countries = MPrefixes::Table();
        countries.sCountryPrefix = {QString(), "W", "VE", "K", "DL"};
        countries.iCountryCount = 4;
        MPrefixes::LookupsRebuild();
    }
    void TearDown() override
    {
        MAlerts::AlertOptionsReset();
        TavoInfoLinks::Seams() = TavoInfoLinks::Links();
        MBandsModes::BandsModesInit();
        MPrefixes::TablesReset();
        TavoInfoTest::TearDown();
    }
};

}  // namespace

TEST_F(OptionLinksTest, FilterListsAndCustomModesReachTheirTables)
{
    const QStringList written = RoundTrip({"[Custom Modes]", "Mode=MYMODE,4", "Mode=CHIRP,2", "[PacketCluster Spots]",
                                           "DXInhibitCountries=VE", "DXAllowZones=3 4 5", "DXAllowUSRegions=W1 W2"});
    EXPECT_EQ(Section(written, "Custom Modes"), QStringList({"Mode=MYMODE,4", "Mode=CHIRP,2"}));
    EXPECT_EQ(MBandsModes::ModeFind("CHIRP"), MBandsModes::Table().ModeCount());
    const MAlerts::FilterTables& filters = MAlerts::Tables();
    EXPECT_TRUE(filters.bAllowZone[4]);
    EXPECT_FALSE(filters.bAllowZone[6]);
    EXPECT_TRUE(filters.bAllowCallArea[2]);
    ASSERT_EQ(filters.iInhibitCountryCount, 1);
    EXPECT_EQ(filters.iInhibitCountry[1], 2);  // VE

    // A new read starts from empty filters.
    RoundTrip({"[PacketCluster Spots]"});
    EXPECT_FALSE(MAlerts::Tables().bAllowZone[4]);
    EXPECT_FALSE(MAlerts::Tables().bAllowListsActive);
}

TEST_F(OptionLinksTest, ListsTheTablesRefuseOrRewrite)
{
    const ReadBackCase cases[] = {
        {{"DXInhibitBands=6"}, {"DXInhibitBands=vhf"}, {}},
        {{"DXINHIBIT=VHF 14.000-14.010 RTTY VE"},
         {"DXInhibitBands=VHF", "DXInhibitFrequencies=14.000-14.010", "DXInhibitModes=RTTY", "DXInhibitCountries=VE"},
         {"DXINHIBIT="}},
        {{"DXAllowZones=5 41"}, {}, {"DXAllowZones"}},
        {{"Mode=MYMODE,4", "mode=mymode,4", "Mode=OTHER,5", "Mode=,3", "Mode=NOCOMMA"}, {"Mode=MYMODE,4"}, {"Mode=OTHER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.join(" | ").toStdString());
        MBandsModes::BandsModesInit();
        const QStringList written = CheckReadBack(c);
        EXPECT_EQ(written.count("Mode=MYMODE,4"), c.present.contains("Mode=MYMODE,4") ? 1 : 0);
    }
}
