// Every window that keeps its place in the options opens where it closed, and where none is saved, on the
// screen beside the main window rather than under it. The frame around a window is the window manager's:
// of a size the program does not choose, and not there at all before the window is first shown, so the
// place a window saves and the place it is put back at are the corner of its inner area. (The offscreen
// screen of the tests draws a frame of 2 pixels: a window that saved its frame's corner and was put back
// by its inner one would creep by that at every opening; on a desktop by the height of the title bar.)

#include "app/tests/ComposedTavo.h"
#include "callbook/LookupForm.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "cw/CWKBForm.h"
#include "spots/SpotMapInfo.h"
#include "testsupport/FramingComesLate.h"
#include "worldmap/WorldMapForm.h"

#include <QScreen>
#include <QTest>

namespace {

class WindowPlaces : public ComposedTavo {
protected:
    // A place in the options (twips) as the window's inner corner on the screen (pixels).
    static QPoint Pixels(int32_t top, int32_t left) { return {Twips::ToPixelsX(left), Twips::ToPixelsY(top)}; }

    static QPoint Inner(const QWidget* window) { return window->geometry().topLeft(); }

    static std::string Text(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }

    // A window that keeps its place: how it is opened and closed, the window, and the place it saved.
    struct Placed {
        const char* name;
        std::function<void(bool)> show;
        std::function<QWidget*()> window;
        std::function<QPoint()> saved;
    };

    static std::vector<Placed> PlacedWindows()
    {
        const auto info = [] { return &TavoInfo::Current(); };
        return {
            {"QSOs", [](bool on) { MCommon::QSOsWindowDisplay(on, QString()); }, [] { return QSOsForm::Loaded(); },
             [=] { return Pixels(info()->lQSOsWindowTop, info()->lQSOsWindowLeft); }},
            {"world map", [](bool on) { MCommon::WorldMapWindowDisplay(on, QString()); },
             [] { return WorldMapForm::Loaded(); },
             [=] { return Pixels(info()->lWorldMapWindowTop, info()->lWorldMapWindowLeft); }},
            {"CW keyboard", [](bool on) { MCommon::CWKeyboardWindowDisplay(on); }, [] { return CWKBForm::Loaded(); },
             [=] { return Pixels(info()->lCWKBWindowTop, info()->lCWKBWindowLeft); }},
            {"rig panel", [](bool on) { MCommon::RigPanelWindowDisplay(on); }, [] { return RigPanel::Loaded(); },
             [=] { return Pixels(info()->lRigPanelWindowTop, info()->lRigPanelWindowLeft); }},
            {"lookup",
             [](bool on) {
                 if (on)
                     LookupForm::Show();
                 else
                     LookupForm::Loaded()->close();
             },
             [] { return LookupForm::Loaded(); },
             [=] { return Pixels(info()->lLookupWindowTop, info()->lLookupWindowLeft); }},
            {"cluster", [](bool on) { MCommon::PacketWindowDisplay(on); }, [] { return PktForm::Loaded(); },
             [=] { return Pixels(info()->lPktWindowTop, info()->lPktWindowLeft); }},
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
    }

    // Opens a window of the table and waits until it is on the screen; null when it did not get there.
    static QWidget* Open(const Placed& row)
    {
        row.show(true);
        QWidget* window = row.window();
        return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    static void Close(const Placed& row)
    {
        row.show(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cluster window connects to sim.
    static void ClusterPoint(const ClusterSim& sim)
    {
        TavoInfo& info = TavoInfo::Current();
        info.iPktPortType = 1;
        info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
    }
};

}  // namespace

TEST_F(WindowPlaces, TheMainWindowOpensAtItsSavedPlaceAndSavesWhereItStands)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogTop=1500\r\nLogLeft=1500"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(Inner(&Main()), Pixels(1500, 1500));

    // The operator drags it elsewhere and ends the program.
    Main().move(Main().pos() + QPoint(37, 23));
    const QPoint inner = Inner(&Main());
    Main().close();
    const TavoInfo& info = TavoInfo::Current();
    EXPECT_EQ(Pixels(info.lLogWindowTop, info.lLogWindowLeft), inner);
}

// Places saved on a larger screen (or written by hand) near this screen's corner, and saved sizes larger
// than this screen: the windows open with their whole frame on it, the title bar and close button too.
TEST_F(WindowPlaces, WindowsRestoredPastTheScreensEdgeComeBackOnIt)
{
    const int32_t height = MFormSetup::ScreenHeight(), width = MFormSetup::ScreenWidth();
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogTop=%1\r\nLogLeft=%2").arg(height - 75).arg(width - 75));
    OptionLines(QStringLiteral("QSO Display Window"), QStringLiteral("DisplayQSOsTop=600\r\nDisplayQSOsLeft=600\r\n"
                                                                     "DisplayQSOsHeight=30000\r\nDisplayQSOsWidth=4500"));
    OptionLines(QStringLiteral("CW"), QStringLiteral("CWPort=None\r\nCWKBTop=600\r\nCWKBLeft=600\r\nCWKBHeight=3000\r\n"
                                                     "CWKBWidth=99999"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    const QRect screen = Main().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Main().frameGeometry())) << "screen " << Text(screen) << " main " << Text(Main().frameGeometry());
    for (const auto& row : PlacedWindows()) {
        if (row.name != std::string("QSOs") && row.name != std::string("CW keyboard"))
            continue;
        SCOPED_TRACE(row.name);
        const QWidget* window = Open(row);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "screen " << Text(screen) << " window "
                                                              << Text(window->frameGeometry());
        Close(row);
    }
}

TEST_F(WindowPlaces, EveryOtherWindowOpensWhereItClosed)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    ClusterPoint(sim);
    for (const auto& row : PlacedWindows()) {
        SCOPED_TRACE(row.name);
        QWidget* window = Open(row);
        ASSERT_NE(window, nullptr);
        // The operator drags it elsewhere on the screen (towards its middle) and closes it; it saves where
        // its inner area stood.
        const QPoint middle = window->screen()->availableGeometry().center();
        const QPoint centre = window->frameGeometry().center();
        window->move(window->pos() + QPoint(centre.x() < middle.x() ? 37 : -37, centre.y() < middle.y() ? 23 : -23));
        const QPoint inner = Inner(window);
        Close(row);
        EXPECT_EQ(row.saved(), inner);

        row.show(true);
        window = row.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Inner(window), inner);
        Close(row);
    }
}

TEST_F(WindowPlaces, AWindowWithNoPlaceSavedOpensOnTheScreenBesideTheMainWindow)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    ClusterPoint(sim);
    // The test screen (800 by 800 pixels) has no room for most of these windows beside a main window in
    // its middle: the main window stands in the top left corner, as an operator may put it.
    const QRect screen = Main().screen()->availableGeometry();
    Main().move(screen.topLeft());
    const QRect main = Main().frameGeometry();
    for (const auto& row : PlacedWindows()) {
        SCOPED_TRACE(row.name);
        const QWidget* window = Open(row);
        ASSERT_NE(window, nullptr);
        const QRect frame = window->frameGeometry();
        const std::string where = "screen " + Text(screen) + " main " + Text(main) + " window " + Text(frame);
        EXPECT_TRUE(screen.contains(frame)) << where;
        // Clear of the main window where the screen has room for it beside or below the main window; else
        // the main window hides less than half of it.
        const bool room =
            frame.width() <= screen.right() - main.right() || frame.height() <= screen.bottom() - main.bottom();
        const QRect covered = frame.intersected(main);
        if (room)
            EXPECT_TRUE(covered.isEmpty()) << where;
        else
            EXPECT_LT(2 * qint64(covered.width()) * covered.height(), qint64(frame.width()) * frame.height()) << where;
        Close(row);
    }
}

// The main window saved at 0,0, low on a larger screen, near its right edge or beyond this screen comes
// back, on a desktop whose window manager frames it only as it is first drawn or later still, with its
// whole frame on the screen (moved as little as brings it on), title bar and close button too; the Exit
// saves the place where it then stands, the inner corner of that frame.
using Framing = TestSupport::FramingComesLate;
enum class Saved { AtTheCorner, LowOnALargerScreen, NearTheRightEdge, BeyondThisScreen };

class LateFramedMainWindow : public WindowPlaces, public ::testing::WithParamInterface<std::tuple<Framing::When, Saved>> {
};

TEST_P(LateFramedMainWindow, ComesBackWithItsFrameOnTheScreenAndSavesWhereItStands)
{
    const auto [when, saved] = GetParam();
    const int32_t height = MFormSetup::ScreenHeight(), width = MFormSetup::ScreenWidth();
    const QPoint place = saved == Saved::AtTheCorner          ? QPoint(0, 0)
                         : saved == Saved::LowOnALargerScreen ? QPoint(1500, height - 75)
                         : saved == Saved::NearTheRightEdge   ? QPoint(width - 75, 1500)
                                                              : QPoint(width + 3000, height + 3000);  // twips
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogTop=%1\r\nLogLeft=%2").arg(place.y()).arg(place.x()));
    Framing wm(when);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    if (when == Framing::When::OnFrame)
        wm.Frame();
    const QRect screen = Main().screen()->availableGeometry();
    const auto settled = [&](const QRect& frame) {
        switch (saved) {
        case Saved::AtTheCorner: return frame.topLeft() == screen.topLeft();
        case Saved::LowOnALargerScreen: return frame.bottom() == screen.bottom();
        case Saved::NearTheRightEdge: return frame.right() == screen.right();
        case Saved::BeyondThisScreen: break;
        }
        return screen.contains(frame);
    };
    EXPECT_TRUE(WaitFor([&] { return settled(wm.FrameOf(&Main())); })) << "screen " << Text(screen) << " main "
                                                                       << Text(wm.FrameOf(&Main()));
    const QRect frame = wm.FrameOf(&Main());
    EXPECT_TRUE(screen.contains(frame)) << "screen " << Text(screen) << " main " << Text(frame);

    Main().close();
    const TavoInfo& info = TavoInfo::Current();
    EXPECT_EQ(Pixels(info.lLogWindowTop, info.lLogWindowLeft),
              frame.topLeft() + QPoint(Framing::kDesktopFrame.left(), Framing::kDesktopFrame.top()));
}

std::string LateFramedName(const ::testing::TestParamInfo<LateFramedMainWindow::ParamType>& info)
{
    static const char* const moments[] = {"FramedAsShown", "FramedAsDrawn", "FramedLater"};
    static const char* const places[] = {"AtTheCorner", "LowOnALargerScreen", "NearTheRightEdge", "BeyondThisScreen"};
    return std::string(places[int(std::get<1>(info.param))]) + moments[int(std::get<0>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Restored, LateFramedMainWindow,
                         ::testing::Combine(::testing::Values(Framing::When::AsDrawn, Framing::When::OnFrame),
                                            ::testing::Values(Saved::AtTheCorner, Saved::LowOnALargerScreen,
                                                              Saved::NearTheRightEdge, Saved::BeyondThisScreen)),
                         LateFramedName);

// The windows open at the last Exit reopen as the program starts, over the main window where the screen
// has no room for them beside it (a smaller screen than the one they were left on); the main window comes
// in front of them all, with the keyboard.
TEST_F(WindowPlaces, TheMainWindowStandsInFrontOfTheWindowsThatReopenAtTheStart)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogTop=0\r\nLogLeft=0"));
    OptionLines(QStringLiteral("QSO Display Window"),
                QStringLiteral("DisplayQSOsEnabled=True\r\nDisplayQSOsTop=0\r\nDisplayQSOsLeft=0"));
    OptionLines(QStringLiteral("World Map Window"), QStringLiteral("WorldMapEnabled=True\r\nWorldMapTop=0\r\nWorldMapLeft=0"));
    OptionLines(QStringLiteral("CW"), QStringLiteral("CWPort=None\r\nCWKBEnabled=True\r\nCWKBTop=0\r\nCWKBLeft=0"));
    Framing wm(Framing::When::AsShown);
    ASSERT_TRUE(Start());
    ASSERT_NE(QSOsForm::Loaded(), nullptr);
    ASSERT_NE(WorldMapForm::Loaded(), nullptr);
    ASSERT_NE(CWKBForm::Loaded(), nullptr);
    const QWidget* front = wm.Front();
    EXPECT_EQ(front, &Main()) << (front ? front->objectName().toStdString() : "none");
    EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &Main(); }));
}
