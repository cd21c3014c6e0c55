// A station whose position is unknown has no heading: the QSOs window's heading row, the spot's alert
// line and the spot history's Heading column stay empty, as the main window's caption does, rather than
// showing 0°/180° 0 miles.

#include "app/tests/ComposedTavo.h"

#include "core/MCommon.h"
#include "core/Tavo.h"
#include "spots/SpotHistory.h"
#include "spots/SpotHistoryModel.h"

#include <QLabel>

namespace {

TEST_F(ComposedTavo, NoHeadingWhereAPositionIsUnknown)
{
    OptionLines(QStringLiteral("Packet Window"), QStringLiteral("PacketSpotHistoryDisplay=True"));
    ClusterSim sim;
    ASSERT_TRUE(Start());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    sim.Send("\r\n");  // ends the cluster's login prompt
    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    // The home position: the station's own, else the middle of its country.
    StationInfo& home = *TavoInfo::Current().oStationInfo;
    const QString latitude = home.sMyLatitude;
    const QString longitude = home.sMyLongitude;
    const int country = Tavo::Get().iMyCountryIndex;
    ASSERT_FALSE(latitude.isEmpty());
    ASSERT_GT(country, 0);

    const struct {
        const char* what;
        bool homeKnown;
        const char* call;  // home: England, G4XYZ
        bool heading;
    } cases[] = {
        {"a foreign call from a known home", true, "DL1ABC", true},
        {"a home-country call without grid", true, "G3ABC", false},
        {"no home position (no place, no country)", false, "DL2ABC", false},
    };
    const QString degree = QStringLiteral("\u00b0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        home.sMyLatitude = c.homeKnown ? latitude : QString();
        home.sMyLongitude = c.homeKnown ? longitude : QString();
        Tavo::Get().iMyCountryIndex = c.homeKnown ? country : 0;
        const int before = MAlerts::Recent().iRecentCount;
        sim.Send(QStringLiteral("DX de VE3EJ:     14025.0  %1 599 tnx                        1133Z\r\n")
                     .arg(QLatin1String(c.call), -12)
                     .toLatin1());
        ASSERT_TRUE(WaitFor([before] { return MAlerts::Recent().iRecentCount == before + 1; }));
        const AlertRef spot = MAlerts::RecentInOrder().back();
        ASSERT_EQ(spot->sCallsign, QLatin1String(c.call));

        // The alert line: "(Fed. Rep. of Germany, 83°/263°) ..."
        EXPECT_EQ(spot->sAlertMessage.contains(degree), c.heading) << spot->sAlertMessage.toStdString();

        const SpotHistoryModel& rows = history->Model();
        int found = -1;
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.Cell(row, SpotHistoryRows::ColCall) == QLatin1String(c.call))
                found = row;
        ASSERT_GE(found, 0);
        const QString cell = rows.Cell(found, SpotHistoryRows::ColHeading);
        EXPECT_EQ(cell.isEmpty(), !c.heading) << cell.toStdString();

        MCommon::QSOsWindowDisplay(true, QLatin1String(c.call));
        ASSERT_NE(QSOsForm::Loaded(), nullptr);
        auto* heading = QSOsForm::Loaded()->findChild<QLabel*>(QStringLiteral("HeadingText"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text().contains(QLatin1String(" miles")), c.heading) << heading->text().toStdString();
        EXPECT_EQ(heading->text().isEmpty(), !c.heading) << heading->text().toStdString();
    }
    home.sMyLatitude = latitude;
    home.sMyLongitude = longitude;
    Tavo::Get().iMyCountryIndex = country;
}

}  // namespace
