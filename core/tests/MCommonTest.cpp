/*
 * Tests the window toggles, option switches, port conflict check and wait window of MCommon
 * without the real windows. The fixtures fill the WindowRegistry with lambdas that log what they
 * were asked to do, set the open flags or answer whether a port is open. A test then calls MCommon
 * and compares the check marks, the logged calls, the recorded message boxes and the option file.
 * Records and logged calls pile up within a test, so they are cleared before a later step counts
 * its own.
 */
#include "core/MCommon.h"
#include "core/Wait.h"
#include "core/tests/WindowsFixture.h"
#include "platform/RtError.h"

#include <QAction>
#include <QMenu>

namespace {
// A main or cluster window with the menu items the toggles keep in step.
std::unique_ptr<QWidget> MenuWindow(const char* name, bool withDefaults)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QString::fromLatin1(name));
    // The menu is a child of the window, so findChild reaches its actions through the window, and
    // they are deleted with it.
    auto* menu = new QMenu(w.get());
    QStringList items = {"ReqShowQSOs", "ReqShowWorldMap", "ReqShowPacket", "ReqShowKeyboard",
                         "ReqShowRigPanel", "ReqVPGuesses", "ReqZonePrompts"};
    // The defaults item belongs to the main window's menu alone; the cluster window is built
    // without it.
    if (withDefaults)
        items << "ReqEnableDefaults";
    for (const QString& item : items) {
        QAction* action = menu->addAction(item);
        // The toggles look items up by object name, so the name has to match exactly, while the
        // visible text does not matter.
        action->setObjectName(item);
        action->setCheckable(true);
    }
    return w;
}

// The item must exist in that window, since the result of findChild is used directly:
// "ReqEnableDefaults" may be asked of the main window but not of the cluster window.
bool Checked(const std::unique_ptr<QWidget>& w, const char* item)
{
    return w->findChild<QAction*>(QString::fromLatin1(item))->isChecked();
}
}  // namespace

class TogglesTest : public WindowsTest {
protected:
    std::unique_ptr<QWidget> log = MenuWindow("LogForm", true);
    std::unique_ptr<QWidget> pkt = MenuWindow("PktForm", false);
    QStringList calls;  // what the stand-in windows were asked to do

    void SetUp() override
    {
        // The base goes first, so that nothing it sets up can overwrite the entries filled below.
        WindowsTest::SetUp();
        WindowRegistry& r = WindowRegistry::Current();
        r.oLogForm = log.get();
        r.oPktForm = pkt.get();
        Tavo::State& t = Tavo::Get();
        r.oQSOsForm.Show = [this, &t] { calls << "qsos show"; t.bQSOsWindowOpen = true; };
        r.oQSOsForm.Unload = [this, &t] { calls << "qsos unload"; t.bQSOsWindowOpen = false; };
        r.oQSOsForm.DisplayInfo = [this](const QString& call, bool callbook) {
            calls << "qsos info " + call + (callbook ? " callbook" : "");
        };
        r.PacketStart = [this, &t] { calls << "packet start"; t.bPacketWindowOpen = true; return true; };
        r.PacketEnd = [this, &t] { calls << "packet end"; t.bPacketWindowOpen = false; };
        // arg() writes the bool as a number, hence "spot map 0" for a window being closed.
        r.SpotMapShow = [this](bool show) { calls << QString("spot map %1").arg(show); return true; };
        r.SpotHistoryShow = [this](bool show) { calls << QString("spot history %1").arg(show); return true; };
    }
};

TEST_F(TogglesTest, CheckMarksOfBothMenusFollowTheFlags)
{
    MCommon::QSOsWindowDisplay(true, "");
    EXPECT_TRUE(Checked(log, "ReqShowQSOs"));
    EXPECT_FALSE(Checked(pkt, "ReqShowQSOs"));  // the cluster window is closed: only the main menu changes

    MCommon::PacketWindowDisplay(true);
    EXPECT_TRUE(Checked(log, "ReqShowPacket"));
    EXPECT_TRUE(Checked(pkt, "ReqShowPacket"));

    MCommon::QSOsWindowDisplay(false, "");
    EXPECT_FALSE(Checked(log, "ReqShowQSOs"));
    EXPECT_FALSE(Checked(pkt, "ReqShowQSOs"));
    // The same call as at the start, but with the cluster window open it now marks both menus.
    MCommon::QSOsWindowDisplay(true, "");
    EXPECT_TRUE(Checked(pkt, "ReqShowQSOs"));

    // Closing the cluster window closes the spot windows first.
    calls.clear();
    MCommon::PacketWindowDisplay(false);
    EXPECT_EQ(calls, QStringList({"spot map 0", "spot history 0", "packet end"}));
    EXPECT_FALSE(Checked(log, "ReqShowPacket"));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(TogglesTest, QSOsWindowShowsACallOnlyWhenGiven)
{
    TavoInfo::Current().bCallbookHeadings = true;
    MCommon::QSOsWindowDisplay(true, "");
    MCommon::QSOsWindowDisplay(true, "K1ABC");
    // Show runs again although the window is already open. The empty call sign leaves DisplayInfo
    // out, and bCallbookHeadings is handed on as its second argument.
    EXPECT_EQ(calls, QStringList({"qsos show", "qsos show", "qsos info K1ABC callbook"}));
}

TEST_F(TogglesTest, AWindowThatFailsIsReportedAndShownUnchecked)
{
    WindowRegistry& r = WindowRegistry::Current();
    // Fails halfway: the flag is already true when the exception comes. Unless the window were
    // unloaded afterwards, which clears the flag, the menu would show a window that never opened.
    r.oQSOsForm.Show = [] {
        Tavo::Get().bQSOsWindowOpen = true;
        throw RtException(RtErr::ObjectNotSet);
    };
    MCommon::QSOsWindowDisplay(true, "");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Display QSOs");
    // The box holds the routine's own sentence, a line break, then the error number in brackets
    // and its text.
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't display QSO Window.\r\n(91) "));
    EXPECT_EQ(calls, QStringList({"qsos unload"}));  // unloaded after the failure
    EXPECT_FALSE(Checked(log, "ReqShowQSOs"));

    // The world map: a set-up that fails unloads the window; nothing shown, unchecked.
    r.oWorldMapForm.Load = [this] { calls << "map setup"; return false; };
    r.oWorldMapForm.Show = [this] { calls << "map show"; };
    r.oWorldMapForm.Unload = [this] { calls << "map unload"; };
    calls.clear();
    MCommon::WorldMapWindowDisplay(true, "DL1AA");
    // No "map show" in the list: a Load that returns False ends the display before Show is
    // reached.
    EXPECT_EQ(calls, QStringList({"map setup", "map unload"}));
    EXPECT_FALSE(Checked(log, "ReqShowWorldMap"));

    // The packet window: its failure is reported; nothing is unloaded.
    r.PacketStart = [] () -> bool { throw RtException(RtErr::DeviceUnavailable); };
    // Drops the QSOs window's message, so that the count below covers the packet failure alone.
    scope.ui.ClearRecords();
    calls.clear();
    MCommon::PacketWindowDisplay(true);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Display Packet");
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't display Packet Window.\r\n(8012) The device is not available.");
    EXPECT_TRUE(calls.isEmpty());

    // Closing the CW keyboard and the rig panel: their titles.
    r.oCWKBForm.Unload = [] { throw RtException(RtErr::InvalidCall); };
    r.oRigPanel.Unload = [] { throw RtException(RtErr::InvalidCall); };
    scope.ui.ClearRecords();
    // Neither exception may leave MCommon; each becomes one message box, and one that got through
    // would fail the test.
    MCommon::CWKeyboardWindowDisplay(false);
    MCommon::RigPanelWindowDisplay(false);
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[0].title, "Display CW KB");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't close CW keyboard Window."));
    EXPECT_EQ(scope.ui.Records()[1].title, "Display Rig Panel");
    EXPECT_TRUE(scope.ui.Records()[1].text.startsWith("Can't close Rig Panel Window."));
}

TEST_F(TogglesTest, WindowsNotBuiltYetStayClosed)
{
    // Throws away the entries made in SetUp and registers the main window alone, so the window
    // functions are empty. Calling an empty std::function throws, and the check for no messages at
    // the end shows that the toggles look first.
    WindowRegistry::Reset();
    WindowRegistry::Current().oLogForm = log.get();
    // Marked by hand, so that the toggle has something to clear; an unmarked item would pass even
    // if the menu were never touched.
    log->findChild<QAction*>("ReqShowWorldMap")->setChecked(true);
    MCommon::WorldMapWindowDisplay(true, "");
    MCommon::CWKeyboardWindowDisplay(true);
    EXPECT_FALSE(Checked(log, "ReqShowWorldMap"));
    EXPECT_FALSE(Checked(log, "ReqShowKeyboard"));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(TogglesTest, OptionSwitchesWriteOnlyOnChange)
{
    TavoInfo& info = TavoInfo::Current();
    info.bLogVerifyGuesses = true;
    // The option is already true, so the call returns without writing. The menu item, still
    // unchecked from its creation, shows that the menu was left alone too.
    MCommon::VerifyGuessesSet(true);
    EXPECT_FALSE(OptionFileWritten());
    EXPECT_FALSE(Checked(log, "ReqVPGuesses"));  // no menu change either

    // Opens the cluster window, so that the zone prompts switch further down has two menus to
    // mark.
    MCommon::PacketWindowDisplay(true);
    MCommon::VerifyGuessesSet(false);
    EXPECT_FALSE(info.bLogVerifyGuesses);
    EXPECT_TRUE(OptionFileWritten());

    // Removed so that the next check sees the write of this switch and not the one before.
    QFile::remove(OptionFile());
    MCommon::ZonePromptsSet(true);
    EXPECT_TRUE(info.bLogZonePrompts);
    EXPECT_TRUE(Checked(log, "ReqZonePrompts"));
    EXPECT_TRUE(Checked(pkt, "ReqZonePrompts"));
    EXPECT_TRUE(OptionFileWritten());
}

TEST_F(TogglesTest, DefaultsToggleFollowsTheMainMenu)
{
    TavoInfo& info = TavoInfo::Current();
    // Takes no argument: each call flips the option. The expectations rely on it being off at the
    // start.
    MCommon::LogDefaultsToggle();
    EXPECT_TRUE(info.bLogApplyDefaults);
    EXPECT_TRUE(Checked(log, "ReqEnableDefaults"));
    EXPECT_TRUE(OptionFileWritten());
    MCommon::LogDefaultsToggle();
    EXPECT_FALSE(info.bLogApplyDefaults);
    EXPECT_FALSE(Checked(log, "ReqEnableDefaults"));
}

// The port queries read rigOpen and rotorOpen at the time of the call, so a test can open or close
// a port between two checks.
class PortConflictTest : public WindowsTest {
protected:
    bool rigOpen = false;
    bool rotorOpen = false;
    void SetUp() override
    {
        WindowsTest::SetUp();
        WindowRegistry::Current().RigPortStatus = [this] { return rigOpen; };
        WindowRegistry::Current().RotorIsPortOpen = [this] { return rotorOpen; };
    }
    // Returns the text of the single recorded box. EXPECT_EQ lets the test go on after a failure,
    // so the empty list is handled apart instead of being indexed. Earlier records have to be
    // cleared first, or the count is wrong.
    QString Only() const
    {
        EXPECT_EQ(scope.ui.Records().size(), 1);
        return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records()[0].text;
    }
};

TEST_F(PortConflictTest, MessagesNameBothPorts)
{
    TavoInfo& info = TavoInfo::Current();
    // The CW port is kept as a name and compared by its number, so "COM3" meets the cluster's port
    // 3. Port type 0 makes the cluster's port a serial one.
    info.sCWPort = "COM3";
    info.iPktPortType = 0;
    info.iPktPort = 3;

    // The cluster's own setting is 3 as well, but a kind is not compared with itself, so the
    // message names CW.
    EXPECT_FALSE(MCommon::PortConflictCheck("Packet", 3));
    EXPECT_EQ(Only(), "The Packet and CW ports are both set to port number 3.\r\n\r\n"
                      "Use the 'Options/Port Select' menus to resolve the conflict.");
    EXPECT_EQ(scope.ui.Records()[0].title, "Open Packet port");
    EXPECT_EQ(scope.ui.Records()[0].style, 48);

    scope.ui.ClearRecords();
    EXPECT_FALSE(MCommon::PortConflictCheck("cw", 3));  // its own kind skipped whatever the case
    EXPECT_EQ(Only(), "The cw and Packet TNC ports are both set to port number 3.\r\n\r\n"
                      "Use the 'Options/Port Select' menus to resolve the conflict.");
    // The title and the text keep the caller's spelling of the kind, although the comparison
    // ignores case.
    EXPECT_EQ(scope.ui.Records()[0].title, "Open cw port");

    scope.ui.ClearRecords();
    EXPECT_TRUE(MCommon::PortConflictCheck("Packet", 0));  // port 0: no serial port
    EXPECT_TRUE(MCommon::PortConflictCheck("Rig", 4));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(PortConflictTest, RigAndRotorConflictOnlyWhileOpen)
{
    TavoInfo& info = TavoInfo::Current();
    info.sRigType = "IC-7300";
    info.iRigPort = 5;
    info.sRotorType = "Yaesu";
    info.iRotorPort = 6;

    // Ports 5 and 6 match the rig and rotor settings, yet both checks pass, because neither port
    // is open.
    EXPECT_TRUE(MCommon::PortConflictCheck("CW", 5));
    EXPECT_TRUE(MCommon::PortConflictCheck("CW", 6));
    rigOpen = rotorOpen = true;
    EXPECT_FALSE(MCommon::PortConflictCheck("CW", 5));
    EXPECT_TRUE(Only().startsWith("The CW and Rig Control ports are both set to port number 5."));
    scope.ui.ClearRecords();
    EXPECT_FALSE(MCommon::PortConflictCheck("Packet", 6));
    EXPECT_TRUE(Only().startsWith("The Packet and Rotor Control ports are both set to port number 6."));
    scope.ui.ClearRecords();
    EXPECT_TRUE(MCommon::PortConflictCheck("Rig", 5));  // the rig's own port

    // The rig server on line: the serial rig settings the dialog kept hold no port.
    info.sRigVia = "OmniRig1";
    // The rig still counts as open here and its number still matches; going through the server is
    // what lifts the conflict.
    EXPECT_TRUE(MCommon::PortConflictCheck("CW", 5));
    // Back to the direct connection, under which port 5 did conflict, so that the next pass can
    // only come from the empty rig type.
    info.sRigVia = "Brevon";

    info.sRigType.clear();  // no rig configured: no conflict even when the numbers match
    EXPECT_TRUE(MCommon::PortConflictCheck("CW", 5));
}

TEST_F(PortConflictTest, NetworkClusterAndParallelCWNeverConflict)
{
    TavoInfo& info = TavoInfo::Current();
    // With port type 1 the cluster's number is no serial port, so the rig may have port 2 too.
    info.iPktPortType = 1;
    info.iPktPort = 2;
    info.sCWPort = "LPT1";
    EXPECT_TRUE(MCommon::PortConflictCheck("Rig", 2));
    // The 1 in "LPT1" is not taken for serial port 1.
    EXPECT_TRUE(MCommon::PortConflictCheck("Rig", 1));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(WindowsTest, WaitWindowShowsAndLingers)
{
    MCommon::WaitMessageShow("Compacting log...");
    Wait* wait = Wait::Loaded();
    // ASSERT rather than EXPECT, since the lines below use the pointer.
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->windowTitle(), " Please Wait...");
    EXPECT_EQ(wait->Message(), "Compacting log...");
    EXPECT_EQ(wait->xLingerTime, 3.0f);

    MCommon::WaitMessageShow("Copying log...");  // only the text changes
    // The same address as before: the second message reuses the loaded window, and its clock runs
    // on.
    EXPECT_EQ(Wait::Loaded(), wait);
    EXPECT_EQ(wait->Message(), "Copying log...");

    EXPECT_FLOAT_EQ(wait->LingerRemaining(1.0), 2.0f);
    // 3 - 5 gives -2, which is cut off at 0, so a window shown long enough never yields a negative
    // pause.
    EXPECT_FLOAT_EQ(wait->LingerRemaining(5.0), 0.0f);
    // Also spares the test the pause of up to 3 seconds that Unload would make. After Unload the
    // local pointer is dangling, so the last check asks Loaded instead.
    wait->xLingerTime = 0;
    EXPECT_FLOAT_EQ(wait->LingerRemaining(0.0), 0.0f);
    Wait::Unload();  // no linger left: goes at once
    EXPECT_EQ(Wait::Loaded(), nullptr);
}
