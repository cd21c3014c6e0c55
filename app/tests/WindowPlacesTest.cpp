// Every window that keeps its place in the options opens where it closed. The frame around a window is
// the window manager's: of a size the program does not choose, and not there at all before the window
// is first shown, so the place a window saves and the place it is put back at are the corner of its
// inner area. (The offscreen screen of the tests draws a frame of 2 pixels: a window that saved its
// frame's corner and was put back by its inner one would creep by that at every opening; on a desktop
// by the height of the title bar.)

#include "app/tests/ComposedTavo.h"
#include "callbook/LookupForm.h"
#include "core/MCommon.h"
#include "cw/CWKBForm.h"
#include "spots/SpotMapInfo.h"
#include "worldmap/WorldMapForm.h"

#include <QTest>

namespace {

class WindowPlaces : public ComposedTavo {
protected:
    // A place in the options (twips) as the window's inner corner on the screen (pixels).
    static QPoint Pixels(int32_t top, int32_t left) { return {Twips::ToPixelsX(left), Twips::ToPixelsY(top)}; }

    static QPoint Inner(const QWidget* window) { return window->geometry().topLeft(); }
};

}  // namespace

TEST_F(WindowPlaces, TheMainWindowOpensAtItsSavedPlaceAndSavesWhereItStands)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogTop=1500\r\nLogLeft=3000"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(Inner(&Main()), Pixels(1500, 3000));

    // The operator drags it elsewhere and ends the program.
    Main().move(Main().pos() + QPoint(37, 23));
    const QPoint inner = Inner(&Main());
    Main().close();
    const TavoInfo& info = TavoInfo::Current();
    EXPECT_EQ(Pixels(info.lLogWindowTop, info.lLogWindowLeft), inner);
}

TEST_F(WindowPlaces, EveryOtherWindowOpensWhereItClosed)
{
    ClusterSim sim;
    TavoInfo& info = TavoInfo::Current();
    ASSERT_TRUE(Start());
    info.iPktPortType = 1;
    info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());

    const struct {
        const char* name;
        std::function<void(bool)> show;
        std::function<QWidget*()> window;
        std::function<QPoint()> saved;
    } rows[] = {
        {"QSOs", [](bool on) { MCommon::QSOsWindowDisplay(on, QString()); }, [] { return QSOsForm::Loaded(); },
         [&info] { return Pixels(info.lQSOsWindowTop, info.lQSOsWindowLeft); }},
        {"world map", [](bool on) { MCommon::WorldMapWindowDisplay(on, QString()); },
         [] { return WorldMapForm::Loaded(); },
         [&info] { return Pixels(info.lWorldMapWindowTop, info.lWorldMapWindowLeft); }},
        {"CW keyboard", [](bool on) { MCommon::CWKeyboardWindowDisplay(on); }, [] { return CWKBForm::Loaded(); },
         [&info] { return Pixels(info.lCWKBWindowTop, info.lCWKBWindowLeft); }},
        {"rig panel", [](bool on) { MCommon::RigPanelWindowDisplay(on); }, [] { return RigPanel::Loaded(); },
         [&info] { return Pixels(info.lRigPanelWindowTop, info.lRigPanelWindowLeft); }},
        {"lookup",
         [](bool on) {
             if (on)
                 LookupForm::Show();
             else
                 LookupForm::Loaded()->close();
         },
         [] { return LookupForm::Loaded(); }, [&info] { return Pixels(info.lLookupWindowTop, info.lLookupWindowLeft); }},
        {"cluster", [](bool on) { MCommon::PacketWindowDisplay(on); }, [] { return PktForm::Loaded(); },
         [&info] { return Pixels(info.lPktWindowTop, info.lPktWindowLeft); }},
        {"spot map", [](bool on) { WindowRegistry::Current().SpotMapShow(on); }, [] { return Window("map"); },
         [] {
             // The spot map lets go of its settings when it closes: they are read back from its file.
             SpotMapInfo spots;
             EXPECT_TRUE(spots.SpotMapConfigRead(ProgramOptions::Current().sDataAreaName));
             return Pixels(spots.lSpotWindowTop, spots.lSpotWindowLeft);
         }},
        {"spot history", [](bool on) { WindowRegistry::Current().SpotHistoryShow(on); },
         [] { return Window("history"); },
         [] {
             const SpotHistoryInfo& history = SpotHistoryInfo::Current();
             return Pixels(history.lWindowTop, history.lWindowLeft);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.show(true);
        QWidget* window = row.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The operator drags it elsewhere and closes it; it saves where its inner area stood.
        window->move(window->pos() + QPoint(37, 23));
        const QPoint inner = Inner(window);
        row.show(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(row.saved(), inner);

        row.show(true);
        window = row.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Inner(window), inner);
        row.show(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
