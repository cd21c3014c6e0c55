// The cluster window's menu bar, its right-click pop-up, find and print.

#include "cluster/PktForm.h"

#include "awards/MAwards.h"
#include "callbook/MCallbook.h"
#include "cluster/MHistory.h"
#include "cluster/MNodes.h"
#include "cluster/MPacket.h"
#include "cluster/PktFormParts.h"
#include "cluster/PktInternet.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "core/MTime.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "cw/CWKBKeys.h"
#include "cw/MCWSubs.h"
#include "logwindow/LogForm.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "reports/MPrintSetup.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <initializer_list>

namespace {

TavoInfo& Info()
{
    return TavoInfo::Current();
}

// Returns a reference, so a caller can test a bit or flip one in place with ^=, as the two mode
// toggles below do.
int& Flags()
{
    return MPacket::Get().iPacketFlags;
}

// One menu line. A caption of "-" makes a separator. An empty name makes BuildMenus skip the rest
// of the entry, so such a line gets no object name, no shortcut and no handler.
struct ItemDef {
    const char* name;  // separators: "-" captions, named when something refers to them
    const char* caption;
    // Text in the form QKeySequence parses, such as "Ctrl+P"; an empty string leaves the item
    // without a shortcut.
    const char* key;
    bool checkable = false;
};

// The initializer_list only refers to its items and doesn't own them. That holds here because
// kMenus has static storage; a MenuDef copied out of a temporary would be left pointing at dead
// items.
struct MenuDef {
    const char* name;
    const char* caption;
    std::initializer_list<ItemDef> items;
};

// Menus and items appear in the order given here. Each item name is also its key in d->actions and
// d->commands, so a rename must be made in BuildMenus, in MenuStatesSet and wherever d->Action()
// asks for it. An item whose name has no command still shows, but does nothing when picked.
const MenuDef kMenus[] = {
    {"MenuFile", "&File",
     {{"ReqRecord", "&Record Session", ""}, {"ReqStop", "&Stop Recording", ""}, {"", "-", ""},
      {"ReqPrint", "&Print...", "Ctrl+P"}, {"ReqPSetup", "Print Set&up", ""}, {"", "-", ""},
      {"ReqClearHistory", "&Clear Screen History", ""}, {"", "-", ""}, {"ReqExit", "E&xit", ""}}},
    {"MenuEdit", "&Edit",
     {{"ReqFind", "&Find", "Ctrl+F"}, {"ReqFindAgain", "Find &Next", "F3"}, {"", "-", ""},
      {"ReqTNC", "&TNC Escape", "F2"}, {"", "-", ""}, {"ReqSetHim", "Set #hi&m", ""},
      {"ReqLogHim", "Create &Log Entry for #him", ""}}},
    {"MenuView", "&View",
     {{"ReqShowQSOs", "Show &QSOs + Check Call Window", "F4", true},
      {"ReqShowWorldMap", "Show &World Map", "", true},
      {"", "-", ""},
      {"ReqShowPacket", "Show &Packet Window", "", true},
      {"ReqShowSpotsMap", "Show Packet Spots &Map", "", true},
      {"ReqShowSpotsHistory", "Show Packet Spots &History", "", true},
      {"", "-", ""},
      {"ReqShowKeyboard", "Show CW &Keyboard Window", "Ctrl+K", true},
      {"BarRigPanel", "-", ""},
      {"ReqShowRigPanel", "Show RigPanel", "", true},
      {"", "-", ""},
      {"ReqShowCList", "Show &DXCC Country List", ""},
      {"ReqShowCallsigns", "Show &Callsign List", ""},
      {"ReqCountyList", "Show &U.S. County List", ""},
      {"ReqShowIOTAList", "Show &IOTA List", ""},
      {"", "-", ""},
      {"ReqLookupCB", "Show Callbook &Lookup", "Ctrl+L"},
      {"", "-", ""},
      {"ReqSplit", "Split Screen", "", true},
      {"ReqHScroll", "Horizontal Scrollbar", "", true},
      {"ReqMemories", "Memory Buttons", "", true}}},
    {"MenuNode", "Co&nnect",
     {{"ReqNode", "Start &Node File", "F5"}, {"ReqNodeStop", "&Stop Node File", ""}, {"", "-", ""},
      {"ReqInternetConnect", "Internet &Connect", ""}, {"ReqInternetDisconnect", "Internet &Disconnect", ""}}},
    {"MenuDX", "D&X",
     {{"ReqInhibit", "PacketCluster &Alert Options", ""}, {"ReqUpdatePacket", "&Update Packet DXCC Status", ""}}},
    {"MenuSend", "&Send",
     {{"ReqFileSend", "Send &File", ""}, {"ReqSendClip", "Send &Clipboard", ""},
      {"ReqFileStop", "&Stop Sending File/Clipboard", ""}, {"", "-", ""}, {"TNCMsgHdr", "Send Message...", ""},
      {"ReqMsg1", "&1:", "Shift+F1"}, {"ReqMsg2", "&2:", "Shift+F2"}, {"ReqMsg3", "&3:", "Shift+F3"},
      {"ReqMsg4", "&4:", "Shift+F4"}, {"ReqMsg5", "&5:", "Shift+F5"}, {"ReqMsg6", "&6:", "Shift+F6"},
      {"ReqMsg7", "&7:", "Shift+F7"}, {"ReqMsg8", "&8:", "Shift+F8"}}},
    {"MenuCW", "&CW",
     {{"ReqNextCWSpeed", "F&aster", "F9"}, {"ReqPreviousCWSpeed", "S&lower", "Shift+F9"},
      {"ReqSetCWSpeed", "S&et Speed", "Ctrl+F9"}, {"", "-", ""}, {"ReqTune", "Key &Down", "", true},
      {"ReqPause", "&Pause", "Ctrl+S", true}, {"ReqCWFileStop", "&Stop CW", "F12"}, {"", "-", ""},
      {"ReqCWPileup", "CW &Pileup Mode", "F11", true}, {"ReqCWKB", "CW &Keyboard Mode", "Ctrl+F11", true},
      {"", "-", ""}, {"ReqCWFileSend", "Send &File as CW", ""}, {"", "-", ""}, {"CWMsgHdr", "Send CW Message...", ""},
      {"ReqCW1", "&1:", "Ctrl+F1"}, {"ReqCW2", "&2:", "Ctrl+F2"}, {"ReqCW3", "&3:", "Ctrl+F3"},
      {"ReqCW4", "&4:", "Ctrl+F4"}, {"ReqCW5", "&5:", "Ctrl+F5"}, {"ReqCW6", "&6:", "Ctrl+F6"},
      {"ReqCW7", "&7:", "Ctrl+F7"}, {"ReqCW8", "&8:", "Ctrl+F8"}}},
    {"MenuOptions", "&Options",
     {{"ReqOptsLog", "Log Fields, &Fonts, Default File...", ""}, {"ReqOptsBackup", "Log Back&ups", ""},
      {"ReqStationInfo", "Station &Info", ""}, {"ReqVPGuesses", "&Verify Country Guesses", "", true},
      {"ReqZonePrompts", "&Enable Zone Prompts", "", true}, {"", "-", ""},
      {"ReqOptsPacket", "Packe&t Options and Port Select", ""}, {"ReqOptsCW", "&CW Options and Port Select", ""},
      {"ReqOptsRig", "&HF Rig Port Select", ""}, {"ReqOptsRotor", "&Rotor Port Select", ""}, {"", "-", ""},
      {"ReqLabelSetupQSL", "QSL &Labels Layout", ""}, {"ReqLabelSetupMail", "&Mailing Labels Layout", ""},
      {"", "-", ""}, {"ReqCBSetup", "Call&book Setup", ""}, {"ReqColor", "C&olors", ""},
      {"ReqSounds", "Soun&ds", ""}, {"ReqStatBarClock", "Status Bar Cloc&k", ""}}},
    {"Help", "&Help",
     {{"ReqHelpSearch", "Display &Help", ""}, {"ReqShortcuts", "Display Shortcut &Guide", ""}, {"", "-", ""},
      {"ReqReadMe", "Display &readme.txt", ""}, {"ReqChanges", "Display &changes.txt", ""},
      {"ReqHints", "Display hi&nts.txt", ""}, {"", "-", ""}, {"ReqHelpAbout", "&About Brevon", ""}}},
};

// Items that do what the main window's item of another name does: the window is opened from there.
const std::pair<const char*, const char*> kMainWindowItems[] = {
    {"ReqOptsLog", "ReqOptsLog"},       {"ReqOptsBackup", "ReqOptsBackup"},       {"ReqStationInfo", "ReqStationInfo"},
    {"ReqOptsCW", "ReqOptsCW"},         {"ReqOptsRig", "ReqOptsRig"},             {"ReqOptsRotor", "ReqOptionsRotor"},
    {"ReqOptsPacket", "ReqOptsPacket"}, {"ReqLabelSetupQSL", "ReqLabelSetupQSL"}, {"ReqLabelSetupMail", "ReqLabelSetupMail"},
    {"ReqColor", "ReqColor"},           {"ReqSounds", "ReqSounds"},               {"ReqStatBarClock", "ReqStatBarClock"},
    {"ReqShowCList", "ReqCList"},       {"ReqShowCallsigns", "ReqCallList"},      {"ReqCountyList", "ReqCountyList"},
    {"ReqShowIOTAList", "ReqShowIOTAList"},
};

// Reads the call being typed in the main window by finding its CallText field by object name. "
// k1abc " comes back as "K1ABC"; with no main window or no such field the result is an empty
// string.
QString MainCall()
{
    QWidget* log = WindowRegistry::Current().oLogForm;
    const QLineEdit* call = log ? log->findChild<QLineEdit*>(QStringLiteral("CallText")) : nullptr;
    return call ? call->text().toUpper().trimmed() : QString();
}

// An item that can't be found counts as enabled, so this window's own item stays usable when the
// main window isn't there to ask.
bool MainItemEnabled(const char* name)
{
    QWidget* log = WindowRegistry::Current().oLogForm;
    QAction* item = log ? log->findChild<QAction*>(QLatin1String(name)) : nullptr;
    return !item || item->isEnabled();
}

// Goes through the main window's own action, so whatever is connected there runs. QAction::trigger
// does nothing on a disabled item, and a missing window or item is passed over.
void MainItemTrigger(const char* name)
{
    QWidget* log = WindowRegistry::Current().oLogForm;
    if (QAction* item = log ? log->findChild<QAction*>(QLatin1String(name)) : nullptr)
        item->trigger();
}

// Function keys that send a CW message instead in pileup mode, when that message is set.
bool PileupRedirect(int n)
{
    // Returns true when the key press has been used up by the CW message, and the caller must then
    // leave its normal work undone. With pileup mode on and message 3 empty, F3 still means Find
    // Next.
    if (!(Flags() & MPacket::FlagPileup) || Info().sCWMsgs(n).isEmpty())
        return false;
    MCWSubs::CWMessageSend(n, 4);
    return true;
}

}  // namespace

// Works in two passes: first the actions are made from kMenus, then the commands are filled in by
// name. The handlers look their command up only when triggered, which is why they can be connected
// before any command exists.
void PktForm::BuildMenus()
{
    for (const MenuDef& def : kMenus) {
        QMenu* menu = d->menuBar->addMenu(QString::fromLatin1(def.caption));
        menu->setObjectName(QLatin1String(def.name));
        for (const ItemDef& item : def.items) {
            const QString caption = QString::fromLatin1(item.caption);
            // A separator is a QAction too, so a named one such as BarRigPanel can be found later
            // and hidden.
            QAction* action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
            if (*item.name == 0)
                continue;
            const QString name = QLatin1String(item.name);
            action->setObjectName(name);
            action->setCheckable(item.checkable);
            if (*item.key)
                action->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
            d->actions.insert(name, action);
            // The name is captured by value because the loop variable is gone by the time the item
            // is picked. For a checkable item Qt has already flipped the mark, so checked is the
            // new state, not the old one.
            connect(action, &QAction::triggered, this, [this, name](bool checked) {
                // Takes a copy of the function, so it stays alive through the call. A name without
                // a command gives an empty function, which the test below skips.
                const auto command = d->commands.value(name);
                if (command)
                    command(checked);
            });
        }
    }
    // These two lines are headings above the numbered messages, so they are greyed out and can't
    // be picked.
    for (const char* heading : {"TNCMsgHdr", "CWMsgHdr"})
        d->Action(heading)->setEnabled(false);

    auto& c = d->commands;
    // Use "on" for a command that needs the item's new check state and "on0" for one that doesn't;
    // on0 wraps the function so that both kinds fit the same map.
    const auto on = [&c](const char* name, std::function<void(bool)> f) { c.insert(QLatin1String(name), std::move(f)); };
    const auto on0 = [&c](const char* name, std::function<void()> f) {
        c.insert(QLatin1String(name), [f = std::move(f)](bool) { f(); });
    };
    for (const auto& [ours, main] : kMainWindowItems) {
        // Copied to a plain pointer because C++17 doesn't let a lambda capture a structured
        // binding. It points at a string literal, so it stays good for the life of the program.
        const char* target = main;
        on0(ours, [target] { MainItemTrigger(target); });
    }
    on0("ReqRecord", [] { MPacket::RecordStart(); });
    on0("ReqStop", [] { MPacket::RecordStop(); });
    on0("ReqPrint", [this] { WindowPrint(); });
    on0("ReqPSetup", [this] {
        // Anything thrown ends here, since Qt's event loop isn't made to carry exceptions out of a
        // handler.
        try {
            MPrintSetup::PrinterSetupDialog(this);
        } catch (...) {
        }
    });
    on0("ReqClearHistory", [this] {
        if (!MMsgBox::ClearConfirmed(QStringLiteral("packet screen history")))
            return;
        // The stored history and the screen are both cleared before the redraw, so the window is
        // drawn from the emptied state.
        MHistory::HistoryClear();
        d->screen.ClearPartial();
        RedrawForm();
    });
    on0("ReqExit", [] {
        // Exit closes the main window rather than this one.
        if (QWidget* log = WindowRegistry::Current().oLogForm)
            log->close();
    });
    on0("ReqFind", [this] { FindAsk(); });
    on0("ReqFindAgain", [this] {
        if (!PileupRedirect(3))
            FindNext();
    });
    on0("ReqTNC", [] { MPacket::SendTNCEscape(); });
    on0("ReqSetHim", [this] {
        // The prompt edits a copy, so Cancel leaves #him as it was. An answer of only blanks is
        // trimmed to nothing, which ReqLogHim then treats as not set.
        QString call = Tavo::Get().sHimCall;
        if (MPrompt::PromptText(QStringLiteral("Set #him"), QStringLiteral("Call"), call, 100, 100, this))
            Tavo::Get().sHimCall = call.trimmed();
    });
    on0("ReqLogHim", [this] {
        const QString him = Tavo::Get().sHimCall;
        if (him.isEmpty())
            SetFadeMessage(QStringLiteral("Can't create log entry, #him not set"));
        else if (LogForm* log = LogForm::Loaded())
            log->StartLogEntry(him, 0, QString());
    });
    on("ReqShowQSOs", [this](bool show) {
        if (PileupRedirect(4)) {
            // Qt flipped the check mark before this ran, but F4 went to a CW message and the
            // window didn't change. The mark is put back to the window's real state; setChecked
            // doesn't emit triggered, so this command isn't run again.
            d->Action("ReqShowQSOs")->setChecked(Tavo::Get().bQSOsWindowOpen);
            return;
        }
        MCommon::QSOsWindowDisplay(show, MainCall());
    });
    on("ReqShowWorldMap", [](bool show) { MCommon::WorldMapWindowDisplay(show, MainCall()); });
    on("ReqShowPacket", [](bool show) { MCommon::PacketWindowDisplay(show); });
    on("ReqShowSpotsMap", [](bool show) {
        // These hooks are std::function-like members that may be unset, hence the test before the
        // call.
        if (const auto& f = WindowRegistry::Current().SpotMapShow)
            f(show);
    });
    on("ReqShowSpotsHistory", [](bool show) {
        if (const auto& f = WindowRegistry::Current().SpotHistoryShow)
            f(show);
    });
    on("ReqShowKeyboard", [](bool show) { MCommon::CWKeyboardWindowDisplay(show); });
    on("ReqShowRigPanel", [](bool show) { MCommon::RigPanelWindowDisplay(show); });
    on0("ReqLookupCB", [] { MCallbook::CallbookLookupShow(QString()); });
    on0("ReqSplit", [this] { SplitToggle(); });
    on0("ReqHScroll", [this] {
        Info().bPktHScroll = !Info().bPktHScroll;
        RedrawForm();
    });
    on0("ReqMemories", [this] {
        Info().bPacketMemoriesEnabled = !Info().bPacketMemoriesEnabled;
        RedrawForm();
    });
    on0("ReqNode", [] {
        if (!PileupRedirect(5))
            MNodes::NodeMenuStart();
    });
    on0("ReqNodeStop", [] { MNodes::NodeEnd(); });
    on0("ReqInternetConnect", [] {
        QString address;
        if (!MPacket::InternetAddressPrompt(address))
            return;
        // The prompt accepts either an address or a node file. A node file is opened by MNodes;
        // anything else is handed to PktInternet as the address to connect to.
        if (MNodes::IsNodeFile(address))
            MNodes::NodeFileOpen(address);
        else
            PktInternet::Current().PortOpen(address);
    });
    on0("ReqInternetDisconnect", [] { PktInternet::Current().PortClose(); });
    // Differs from ReqOptsPacket below only in the number passed to PktEnvShow. Without that hook
    // both fall back to the same main window item.
    on0("ReqInhibit", [this] {
        if (const auto& show = PktLinks::Seams().PktEnvShow)
            show(4, this);
        else
            MainItemTrigger("ReqOptsPacket");
    });
    // Must stay after the kMainWindowItems loop: that loop also inserts a ReqOptsPacket command,
    // and this later insert takes its place.
    on0("ReqOptsPacket", [this] {
        if (const auto& show = PktLinks::Seams().PktEnvShow)
            show(1, this);
        else
            MainItemTrigger("ReqOptsPacket");
    });
    on0("ReqUpdatePacket", [] {
        // Qt keeps override cursors on a stack, so this call and restoreOverrideCursor below must
        // stay paired, or the whole application keeps the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MAwards::ChecklistReport(1, MFiles::AppFilePath(QStringLiteral("Totals"), false), false);
        if (const auto& mark = PktLinks::Seams().StatusFileMarkNotLoaded)
            mark();
        QApplication::restoreOverrideCursor();
    });
    on0("ReqFileSend", [this] {
        QString path;
        MPacket::SendFileStart(path, this);
    });
    on0("ReqSendClip", [] { MPacket::SendClipboard(); });
    on0("ReqFileStop", [] { MPacket::SendFileStop(QStringLiteral("Send: Stopped")); });
    // The number is captured by value, so each of the sixteen commands keeps its own. The names
    // built here must match ReqMsg1 to ReqMsg8 and ReqCW1 to ReqCW8 in kMenus.
    for (int n = 1; n <= 8; ++n) {
        c.insert(QStringLiteral("ReqMsg%1").arg(n), [n](bool) { MPacket::SendPacketMessage(n); });
        c.insert(QStringLiteral("ReqCW%1").arg(n), [n](bool) { MCWSubs::CWMessageSend(n, 4); });
    }
    on0("ReqNextCWSpeed", [] { MCWSubs::CWSpeedStep(2); });
    on0("ReqPreviousCWSpeed", [] { MCWSubs::CWSpeedStep(-2); });
    on0("ReqSetCWSpeed", [this] { MCWSubs::CWSpeedPrompt(this); });
    on0("ReqTune", [this] {
        // The new state comes from the keyer's own flag and not from the check mark, so the item
        // toggles correctly even if the key was last moved from elsewhere.
        const bool down = !MCWSubs::Get().bKeyDown;
        // In keyboard mode, typed text and CW being sent are dropped before the key goes down.
        // Letting the key up again skips this step.
        if ((Flags() & MPacket::FlagCWKeyboard) && down) {
            d->inBox->clear();
            MCWSubs::CWStop();
        }
        MCWSubs::CWKeyDown(down);
        // Set from the flag after the call, so the mark shows what the key really did and not
        // merely that the item was clicked.
        d->Action("ReqTune")->setChecked(MCWSubs::Get().bKeyDown);
    });
    on0("ReqPause", [this] {
        const bool pause = !MCWSubs::Get().bPaused;
        MCWSubs::CWPause(pause);
        d->Action("ReqPause")->setChecked(MCWSubs::Get().bPaused);
        SetFadeMessage(pause ? QStringLiteral("CW Paused...") : QStringLiteral("CW Restarted..."));
    });
    on0("ReqCWFileStop", [this] {
        // In keyboard mode the input box holds text meant for CW, so stopping empties it as well.
        // Outside that mode the box may hold a packet command and is left alone.
        if (Flags() & MPacket::FlagCWKeyboard)
            d->inBox->clear();
        MCWSubs::CWStop();
    });
    on0("ReqCWPileup", [this] { CWPileupModeToggle(); });
    on0("ReqCWKB", [this] { CWKeyboardModeToggle(); });
    on0("ReqCWFileSend", [this] { MCWSubs::CWFileSend(this, QString()); });
    on("ReqVPGuesses", [](bool on) { MCommon::VerifyGuessesSet(on); });
    on("ReqZonePrompts", [](bool on) { MCommon::ZonePromptsSet(on); });
    on0("ReqCBSetup", [this] { MCallbook::CallbookSetupShow(this); });
    on0("ReqHelpSearch", [] { MHelp::HelpShowContents(); });
    on0("ReqShortcuts", [] { MHelp::ShortcutGuideShow(); });
    on0("ReqReadMe", [] { MHelp::TextFileShow(QStringLiteral("ReadMe.txt"), QStringLiteral("Read Me")); });
    on0("ReqChanges", [] { MHelp::TextFileShow(QStringLiteral("Changes.txt"), QStringLiteral("Changes")); });
    on0("ReqHints", [] { MHelp::TextFileShow(QStringLiteral("Hints.txt"), QStringLiteral("Hints")); });
    on0("ReqHelpAbout", [this] { MHelp::AboutShow(this); });
}

// The starting state of the items: check marks, enabled items and the test-features items.
void PktForm::MenuStatesSet()
{
    const TavoInfo& info = Info();
    const Tavo::State& flags = Tavo::Get();
    // Setting a mark from code emits toggled but not triggered, so none of the commands run while
    // the states are set up. A name that isn't found is skipped.
    const auto set = [this](const char* name, bool checked) {
        if (QAction* a = d->Action(name))
            a->setChecked(checked);
    };
    set("ReqVPGuesses", info.bLogVerifyGuesses);
    set("ReqZonePrompts", info.bLogZonePrompts);
    set("ReqShowQSOs", flags.bQSOsWindowOpen);
    set("ReqShowWorldMap", flags.bWorldMapWindowOpen);
    set("ReqShowPacket", true);
    set("ReqShowSpotsMap", flags.bSpotMapWindowOpen);
    set("ReqShowSpotsHistory", flags.bSpotHistoryWindowOpen);
    set("ReqShowKeyboard", flags.bCWKBWindowOpen);
    set("ReqShowRigPanel", flags.bRigPanelWindowOpen);
    set("ReqCWPileup", Flags() & MPacket::FlagPileup);
    set("ReqCWKB", Flags() & MPacket::FlagCWKeyboard);
    // Copied from the main window's items as they are at this moment; a later change there shows
    // here only after another call. Note that ReqLogHim follows an item of another name,
    // ReqAddEntry.
    d->Action("ReqUpdatePacket")->setEnabled(MainItemEnabled("ReqUpdatePacket"));
    d->Action("ReqLogHim")->setEnabled(MainItemEnabled("ReqAddEntry"));
    // A port type of 0 greys out both Internet items; any other value enables both, whether or not
    // a connection is open.
    d->Action("ReqInternetConnect")->setEnabled(info.iPktPortType != 0);
    d->Action("ReqInternetDisconnect")->setEnabled(info.iPktPortType != 0);
    // The separator and the RigPanel item are shown or hidden together, so the bar never stands
    // without the item it introduces.
    d->Action("BarRigPanel")->setVisible(info.bEnableTestFeatures);
    d->Action("ReqShowRigPanel")->setVisible(info.bEnableTestFeatures);
}

// Puts a message's text on its menu line: index 3 changes ReqCW3. An index outside 1 to 8 is
// ignored, as is a call made before the items exist.
void PktForm::SetCWMessageMenuItem(int index, const QString& message)
{
    if (index >= 1 && index <= 8)
        if (QAction* item = d->actions.value(QStringLiteral("ReqCW%1").arg(index)))
            item->setText(CWKBKeys::MessageCaption(index, message));
}

// The same for the packet messages, with index 3 changing ReqMsg3. The two sets are kept apart by
// name only, as both use the numbers 1 to 8.
void PktForm::SetPacketMessageMenuItem(int index, const QString& message)
{
    if (index >= 1 && index <= 8)
        if (QAction* item = d->actions.value(QStringLiteral("ReqMsg%1").arg(index)))
            item->setText(CWKBKeys::MessageCaption(index, message));
}

// Flips only the pileup bit and leaves the other packet flags alone. The mark is then set from the
// flag, so it is right whether this was called from the menu or from other code.
void PktForm::CWPileupModeToggle()
{
    Flags() ^= MPacket::FlagPileup;
    d->Action("ReqCWPileup")->setChecked(Flags() & MPacket::FlagPileup);
}

// Works like the pileup toggle on its own bit. Neither mode turns the other off, so both can be on
// at once.
void PktForm::CWKeyboardModeToggle()
{
    Flags() ^= MPacket::FlagCWKeyboard;
    d->Action("ReqCWKB")->setChecked(Flags() & MPacket::FlagCWKeyboard);
}

void PktForm::SplitToggle()
{
    TavoInfo& info = Info();
    info.bPacketSplit = !info.bPacketSplit;
    // Text is cleared only on the way into split mode; going back leaves the input box as it is.
    if (info.bPacketSplit)
        d->inBox->clear();
    // The cursor is on only in the unsplit window, and not before the form is initialized. It must
    // be settled before the redraw and focus calls that follow.
    d->cursorEnabled = d->initialized && !info.bPacketSplit;
    RedrawForm();
    FocusInput();
}

// --- find and print --------------------------------------------------------------------------------------

void PktForm::FindAsk()
{
    QString text = d->findText;
    const bool ok = MPrompt::PromptText(QStringLiteral("Search For"), QStringLiteral("What?"), text, 100, 70, this);
    // Cancel forgets the earlier search text as well, so the next Find Next asks again instead of
    // repeating the old search.
    d->findText = ok ? text : QString();
    if (ok && !text.isEmpty())
        DisplayFind(text);
}

void PktForm::FindNext()
{
    // FindAsk runs the search itself, so this returns at once; going on would search twice for a
    // new text.
    if (d->findText.isEmpty()) {
        FindAsk();
        return;
    }
    DisplayFind(d->findText);
}

void PktForm::DisplayFind(const QString& text)
{
    // A miss is told by a beep and a fading message, with no box to close. The scroll bars are
    // updated either way.
    if (d->screen.DisplayFind(text) == PktScreen::FindNotFound) {
        PktFormShared::Beep();
        SetFadeMessage(QStringLiteral("Not Found"));
    }
    ScrollBarsUpdate();
}

void PktForm::WindowPrint()
{
    Printer& printer = Printer::Current();
    try {
        // The font comes first because the line height, and the widths that decide where lines
        // wrap, are measured with it.
        printer.SetFont(d->font);
        const double lineHeight = printer.TextHeight(QStringLiteral("0"));
        printer.xCurrentX = 0;
        printer.xCurrentY = 0;
        printer.Print(QStringLiteral("Brevon Packet Window - ") + MTime::FormatDateTime(5, Info().bEuroDate, QString()), true);
        printer.xCurrentX = 0;
        // Leaves one blank line below the heading. With a line height of 12, the heading starts at
        // 0 and the first screen line at 24.
        printer.xCurrentY = 2 * lineHeight;
        // A line wider than the page goes on over the lines below it, and lines that reach the page's
        // end go on on the next page: nothing is cut off.
        const double width = printer.ScaleWidth();
        const auto fits = [&](const QString& piece) { return printer.TextWidth(piece) <= width; };
        for (const QString& line : d->screen.ShownLines()) {
            for (const QString& piece : Printer::Wrap(line, QString(), fits)) {
                // Checked for every piece, not once per screen line, so a long wrapped line can
                // itself run over a page end.
                printer.LineRoomEnsure();
                printer.Print(piece, true);
            }
        }
        // Called this way, EndDoc reports a failure through its result. Throwing it brings that
        // failure to the same handler as errors raised while printing.
        RtError unfinished;
        if (!printer.EndDoc(&unfinished))
            throw RtException(unfinished);
    } catch (...) {
        // The document is ended here too, so a failed print doesn't leave it open. The inner catch
        // keeps a second failure from replacing the first; once it is left, the outer exception is
        // again the current one for the message below.
        try {
            printer.EndDoc();
        } catch (...) {
        }
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't print Packet Window"), QStringLiteral("Packet Window/Print"));
    }
}

// --- the right-click pop-up ------------------------------------------------------------------------------

void PktForm::PopupMenuShow()
{
    try {
        // Fills d->pick from what lies under the pointer. When it returns false there is nothing
        // to act on and no menu appears.
        if (!PointerInfoPick())
            return;
        const TavoInfo& info = Info();
        // Tells PopupLines which devices and files are set up, so the lines offered can depend on
        // them as well as on the pick.
        PktPicks::PopupOptions options;
        options.rig = info.RigConfigured();
        options.rotor = !info.sRotorType.isEmpty();
        options.callbook = !info.sCallbookType.isEmpty();
        options.logOpen = !Tavo::Get().sCurrentLogPath.isEmpty();
        const QList<Ui::MenuLine> lines = PktPicks::PopupLines(d->pick, options);
        // The pointer position is relative to the output box, while the pop-up needs a place on
        // the screen.
        const QPoint at = d->outBox->mapToGlobal(d->pointer);
        const std::optional<QString> chosen = Ui::Current().PopupMenu(QStringLiteral("PopupSelections"), lines, at, this);
        // An empty result means the menu was closed without a choice.
        if (chosen)
            PopupAction(*chosen);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display right-click menu for Packet Window"),
                                  QStringLiteral("Packet Window Popup"));
    }
}

// The order of the tests matters. Bulletin, rig and rotor come first because they need no call;
// then the empty call is dealt with, so every branch after that can rely on p.call being set.
void PktForm::PopupAction(const QString& name)
{
    const PktPick& p = d->pick;
    const auto is = [&name](const char* n) { return name == QLatin1String(n); };
    if (is("ReqPopBBS")) {
        if (p.bulletin.isEmpty())
            return;
        // In split mode the command is only put in the input box for the user to send; otherwise
        // it goes out at once. Bulletin 123 gives "r 123" in both cases.
        if (Info().bPacketSplit)
            InBoxSet(QStringLiteral("r ") + p.bulletin);
        else
            MPacket::PacketSend(QStringLiteral("r ") + p.bulletin);
    } else if (is("ReqPopRig")) {
        if (!p.freqText.isEmpty())
            RigPort::Current().RigInfoSet(p.lFreqHz, p.mode, PktFormShared::RigDebug());
    } else if (is("ReqPopRotor1") || is("ReqPopRotor2")) {
        // The two rotor items share one branch and differ only in the direction taken from the
        // pick. An empty target leaves the rotor still.
        const QString target = is("ReqPopRotor1") ? p.rotorTarget : p.rotorLongPath;
        if (!target.isEmpty())
            RotorPort::Current().RotorRotate(target);
    } else if (p.call.isEmpty()) {
        // Help is the one remaining item that makes sense without a call, so it is handled here as
        // well as at the end of the chain.
        if (is("ReqPopHelp"))
            MHelp::HelpShowContext(85);
    } else if (is("ReqPopCallbook")) {
        MCallbook::CallbookLookupShow(p.call);
    } else if (is("ReqPopQSOs")) {
        MCommon::QSOsWindowDisplay(true, p.call);
    } else if (is("ReqPopDisplayAll")) {
        if (const auto& display = LogForm::Seams().DisplayRecords)
            display(6, p.call);
    } else if (is("ReqPopAddLog")) {
        // Unlike ReqLogHim, which passes 0 and an empty mode, this also hands over the frequency
        // and mode that were picked.
        if (LogForm* log = LogForm::Loaded())
            log->StartLogEntry(p.call, p.lFreqHz, p.mode);
    } else if (is("ReqPopSetHim")) {
        Tavo::Get().sHimCall = p.call;
    } else if (is("ReqPopHelp")) {
        MHelp::HelpShowContext(85);
    }
}
