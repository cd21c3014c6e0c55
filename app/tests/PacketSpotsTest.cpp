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

    // The first spot comes while the node's prompt waits: a bell and a carriage return end the prompt's line.
    sim.Send("K1XX de QB9NODE 10-Mar-2026 1131Z dxnode >\a\r"
             "DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n"
             "DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n");
    ASSERT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 2; }));
    EXPECT_EQ(history->Model().rowCount(), 2) << qPrintable(scope.ui.Texts().join('\n'));

    // Lines ended by CR alone, and comments in Windows-1252 (and one node's UTF-8): each spot whole, its
    // comment as the node meant it, or at least every byte as a character; control bytes, DEL too, as blanks.
    const auto spot = [](const QByteArray& head, const QByteArray& comment, const QByteArray& time) {
        return head.leftJustified(39, ' ') + comment.leftJustified(31, ' ') + time;
    };
    sim.Send(spot("DX de OK1AA:     14030.0  OK2ZZ", "d\xC4\x9Bkuji \x93Hi\x94 \x96 \x80", "1134Z\r") +
             spot("DX de SP5AA:      7010.0  SP9ZZ", "\x8Akoda 599", "1135Z\r") +
             spot("DX de W1AW:      21030.0  W1ABC", "\xD1\x8A tnx", "1136Z\r\n") +
             spot("DX de G4AA:      14031.0  G3ZZ", "CQ\x7F\x7Fup\x01" "2", "1137Z\r\n"));
    ASSERT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 6; }));
    EXPECT_EQ(history->Model().rowCount(), 6);

    MPacket::PacketEnd();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(DataPath("Alerts.mdb").toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT Callsign, Comment FROM Alerts ORDER BY AlertNumber", -1, &rows, nullptr),
              SQLITE_OK);
    QStringList stored;
    while (sqlite3_step(rows) == SQLITE_ROW)
        stored << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + QLatin1Char('|') +
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    sqlite3_finalize(rows);
    sqlite3_close(raw);
    EXPECT_EQ(stored, (QStringList{"K1ABC|CQ up 2", "W2XYZ|599 tnx",
                                   QStringLiteral("OK2ZZ|d\u00C4\u203Akuji \u201CHi\u201D \u2013 \u20AC"),
                                   QStringLiteral("SP9ZZ|\u0160koda 599"), QStringLiteral("W1ABC|\u00D1\u0160 tnx"),
                                   "G3ZZ|CQ up 2"}));
}

}  // namespace
}  // namespace ADIFTest
