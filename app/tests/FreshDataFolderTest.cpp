// A new operator's data folder: the settings the program ships defaults for are there from the first
// start, so the first use of a window meets only the boxes a first run is meant to show.

#include "app/tests/ComposedTavo.h"

#include "core/Tavo.h"
#include "spots/SpotMap.h"
#include "testsupport/ClusterSim.h"

#include <QFile>

namespace {

// The cluster window opens the spot map (as it does when the options say so): neither reading the spot
// settings nor the map says a word about "spotinfo.ini" or a missing band set; the map shows the shipped
// "HF" set's five enabled bands. The missing "Totals" (the log has no status yet) shows no box either.
TEST_F(ComposedTavo, TheClusterWindowAndTheSpotMapOpenWithoutASettingsBox)
{
    OptionLines(QStringLiteral("Packet Window"), QStringLiteral("PacketSpotDisplay=True"));
    ClusterSim sim;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(QFile::exists(DataPath(QStringLiteral("spotinfo.ini"))));
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    ASSERT_TRUE(WaitFor([] { return Tavo::Get().bSpotMapWindowOpen; })) << Boxes().join('\n').toStdString();
    auto* map = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Displays().Count(), 5);

    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();
}

}  // namespace
