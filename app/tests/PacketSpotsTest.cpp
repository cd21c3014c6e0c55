// The cluster window as start-up wires it, against a simulated node: spot lines reach the recent ring,
// the alert history database, the spot map and the spot history window.

#include "app/TavoStartup.h"
#include "cluster/MPacket.h"
#include "core/Tavo.h"
#include "core/WindowRegistry.h"
#include "importexport/tests/ADIFFixture.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/SpotHistory.h"
#include "spots/SpotWindows.h"
#include "testsupport/ClusterSim.h"

#include <QCoreApplication>
#include <sqlite3.h>

namespace ADIFTest {
namespace {

class PacketSpots : public Fixture {
protected:
    ~PacketSpots() override
    {
        MPacket::PacketEnd();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::Reset();
        TavoStartup::Seams() = TavoStartup::Links();
    }
    static bool WaitFor(const std::function<bool()>& done) { return TestSupport::WaitFor(done, 5000); }
};

TEST_F(PacketSpots, SpotLinesReachTheRingTheHistoryAndBothWindows)
{
    TavoStartup::LinksInstall();
    WriteFile(QStringLiteral("Totals"), "       SSB  CW 160  80  40  30  20  17  15  12  10   6 TTY\r\n"
                                        "W      --- CNF --- --- --- --- CNF --- --- --- --- --- ---\r\n");
    ClusterSim sim;
    TavoInfo& info = TavoInfo::Current();
    info.iPktPortType = 1;
    info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
    info.bPktSpotMapDisplay = true;
    info.bPktSpotHistoryDisplay = true;
    info.lSpotsSaved = 500;
    ASSERT_TRUE(WindowRegistry::Current().PacketStart());
    ASSERT_TRUE(sim.WaitForClient());
    ASSERT_TRUE(MAlerts::AlertDatabaseIsOpen());
    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    ASSERT_NE(MSpotWindows::SpotMap(), nullptr);

    // The first spot comes while the node's prompt waits: a bell and a carriage return write it over the prompt.
    sim.Send("K1XX de QB9NODE 10-Mar-2026 1131Z dxnode >\a\r"
             "DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n"
             "DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n");
    ASSERT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 2; }));
    EXPECT_EQ(history->Model().rowCount(), 2) << qPrintable(scope.ui.Texts().join('\n'));

    MPacket::PacketEnd();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(DataPath("Alerts.mdb").toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM Alerts", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 2);
    sqlite3_finalize(count);
    sqlite3_close(raw);
}

}  // namespace
}  // namespace ADIFTest
