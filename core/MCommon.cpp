/*
 * Shows and closes the program's secondary windows, places and colours forms, switches log options
 * and looks for port conflicts. The window functions work through callbacks in WindowRegistry,
 * which may be empty, and run them inside Guarded so that a failure becomes a message. Afterwards
 * they set the menu ticks from the open flags in Tavo, so a tick follows the recorded state of the
 * window and not the request. The option functions change TavoInfo, bring the menu into line and
 * write the options at once.
 */
#include "core/MCommon.h"

#include "core/MFormSetup.h"
#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/Wait.h"
#include "core/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <exception>

namespace MCommon {

namespace {
// While this is set, Setup calls it in place of all its own placing and colouring; an empty
// function brings the normal path back.
FormSetupFunction gFormSetupReplacement;

// Runs one step of a toggle; a failure is reported as "Can't display ..." or "Can't close ...".
bool Guarded(const std::function<void()>& step, bool show, const QString& what, const QString& title)
{
    const QString text = QStringLiteral("Can't ") + (show ? QStringLiteral("display") : QStringLiteral("close")) +
                         QLatin1Char(' ') + what;
    // A step returns no value, so finishing without an exception counts as success.
    return MMsgBox::Guarded(text, title, [&] {
        step();
        return true;
    });
}

// Closes a window after a failure; failures of the close itself are ignored.
void QuietUnload(const WindowRegistry::Window& window)
{
    // Nothing may escape from here, because the caller still has to bring its menu tick up to
    // date.
    try {
        if (window.Unload)
            window.Unload();
    } catch (...) {
    }
}

QAction* MenuItem(QWidget* window, const char* name)
{
    return window ? window->findChild<QAction*>(QLatin1String(name)) : nullptr;
}


void OptionWrite()
{
    TavoInfo::Current().ConfigWrite();
}
}  // namespace

// Sets the tick in the log window's menu and, while the cluster window is flagged open, in its
// menu too. A window without an item of that name is skipped.
void MenuChecksSet(const char* name, bool checked)
{
    const WindowRegistry& windows = WindowRegistry::Current();
    if (QAction* item = MenuItem(windows.oLogForm, name))
        item->setChecked(checked);
    if (Tavo::Get().bPacketWindowOpen) {
        if (QAction* item = MenuItem(windows.oPktForm, name))
            item->setChecked(checked);
    }
}

void FormSetupReplace(FormSetupFunction function)
{
    gFormSetupReplacement = std::move(function);
}

namespace {
// Shared by FormSetup and WindowSetup, which differ only in clearOf. That argument goes to
// FormPlace alone; a replacement function does not receive it.
void Setup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width, const QWidget* clearOf)
{
    if (!form)
        return;
    if (gFormSetupReplacement) {
        gFormSetupReplacement(form, top, left, height, width);
        return;
    }
    MFormSetup::FormPlace(form, top, left, height, width, clearOf);
    // The object name decides the colouring, so a form must have its name before it is set up.
    // Lower case makes the comparison ignore how the name is written.
    const QString name = form->objectName().toLower();
    // The main log and cluster windows paint themselves with their own colours; the report window and the
    // splash keep their design colours.
    if (name == QLatin1String("logform") || name == QLatin1String("pktform") ||
        name == QLatin1String("reportform") || name == QLatin1String("startform"))
        return;
    const TavoInfo& info = TavoInfo::Current();
    MFormSetup::FormColorsApply(form, 24, info.lColorOtherFore, info.lColorOtherBack, info.lColorOtherFields);
}
}  // namespace

void FormSetup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width)
{
    Setup(form, top, left, height, width, nullptr);
}

void WindowSetup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width)
{
    Setup(form, top, left, height, width, WindowRegistry::Current().oLogForm);
}

void QSOsWindowDisplay(bool show, const QString& callsign)
{
    const WindowRegistry::Window& window = WindowRegistry::Current().oQSOsForm;
    const bool ok = Guarded(
        [&] {
            if (show) {
                if (window.Show)
                    window.Show();
                // The flag is read after Show, so the callsign goes only to a window that is
                // recorded as open.
                if (!callsign.isEmpty() && Tavo::Get().bQSOsWindowOpen && window.DisplayInfo)
                    window.DisplayInfo(callsign, TavoInfo::Current().bCallbookHeadings);
            } else if (window.Unload) {
                window.Unload();
            }
        },
        show, QStringLiteral("QSO Window"), QStringLiteral("Display QSOs"));
    // A failed show may leave a window partly set up, so it is unloaded; after a failed close this
    // is a second attempt. It comes before the flag is read for the tick.
    if (!ok)
        QuietUnload(window);
    MenuChecksSet("ReqShowQSOs", Tavo::Get().bQSOsWindowOpen);
}

void WorldMapWindowDisplay(bool show, const QString& callsign)
{
    const WindowRegistry::Window& window = WindowRegistry::Current().oWorldMapForm;
    const bool ok = Guarded(
        [&] {
            if (show) {
                // Load decides whether the window may appear. When it gives False, or is empty,
                // the window is unloaded and no exception is raised, so Guarded still sees a
                // success.
                const bool ready = window.Load ? window.Load() : false;
                if (ready) {
                    if (window.Show)
                        window.Show();
                    if (!callsign.isEmpty() && window.DisplayInfo)
                        window.DisplayInfo(callsign, TavoInfo::Current().bCallbookHeadings);
                } else if (window.Unload) {
                    window.Unload();
                }
            } else if (window.Unload) {
                window.Unload();
            }
        },
        show, QStringLiteral("World Map Window"), QStringLiteral("Display World Map"));
    if (!ok)
        QuietUnload(window);
    MenuChecksSet("ReqShowWorldMap", Tavo::Get().bWorldMapWindowOpen);
}

void PacketWindowDisplay(bool show)
{
    const WindowRegistry& windows = WindowRegistry::Current();
    Guarded(
        [&] {
            if (show) {
                if (windows.PacketStart)
                    windows.PacketStart();
            } else {
                // The spot windows live only with the cluster window.
                if (windows.SpotMapShow)
                    windows.SpotMapShow(false);
                if (windows.SpotHistoryShow)
                    windows.SpotHistoryShow(false);
                // Comes last, so that the spot windows are closed before the cluster window they
                // depend on.
                if (windows.PacketEnd)
                    windows.PacketEnd();
            }
        },
        show, QStringLiteral("Packet Window"), QStringLiteral("Display Packet"));
    // Once the flag is False, MenuChecksSet leaves the cluster window's menu alone and clears only
    // the log window's tick.
    MenuChecksSet("ReqShowPacket", Tavo::Get().bPacketWindowOpen);
}

namespace {
// Serves windows that need neither a callsign nor a check by Load. The result of Guarded is
// dropped, and the callers set their tick in either case.
void PlainToggle(const WindowRegistry::Window& window, bool show, const QString& what, const QString& title)
{
    Guarded(
        [&] {
            if (show) {
                if (window.Show)
                    window.Show();
            } else if (window.Unload) {
                window.Unload();
            }
        },
        show, what, title);
}
}  // namespace

void CWKeyboardWindowDisplay(bool show)
{
    PlainToggle(WindowRegistry::Current().oCWKBForm, show, QStringLiteral("CW keyboard Window"),
                QStringLiteral("Display CW KB"));
    MenuChecksSet("ReqShowKeyboard", Tavo::Get().bCWKBWindowOpen);
}

void RigPanelWindowDisplay(bool show)
{
    PlainToggle(WindowRegistry::Current().oRigPanel, show, QStringLiteral("Rig Panel Window"),
                QStringLiteral("Display Rig Panel"));
    MenuChecksSet("ReqShowRigPanel", Tavo::Get().bRigPanelWindowOpen);
}

void LogDefaultsToggle()
{
    TavoInfo& info = TavoInfo::Current();
    QAction* item = MenuItem(WindowRegistry::Current().oLogForm, "ReqEnableDefaults");
    // The menu tick takes precedence, and the stored option counts only when there is no menu
    // item. Both then receive the opposite value, so they agree even if they differed before: a
    // ticked item with the option False leaves both False.
    const bool wasChecked = item ? item->isChecked() : info.bLogApplyDefaults;
    if (item)
        item->setChecked(!wasChecked);
    info.bLogApplyDefaults = !wasChecked;
    OptionWrite();
}

void VerifyGuessesSet(bool on)
{
    TavoInfo& info = TavoInfo::Current();
    if (info.bLogVerifyGuesses == on)
        return;
    // Stored before the tick changes, so a call back into this function caused by the tick would
    // end at the comparison above.
    info.bLogVerifyGuesses = on;
    MenuChecksSet("ReqVPGuesses", on);
    OptionWrite();
}

void ZonePromptsSet(bool on)
{
    TavoInfo& info = TavoInfo::Current();
    // An unchanged value ends here, which spares a write of the options.
    if (info.bLogZonePrompts == on)
        return;
    info.bLogZonePrompts = on;
    MenuChecksSet("ReqZonePrompts", on);
    OptionWrite();
}

// Compares portNumber with the CW, packet, rig and rotor ports, in that order, leaving out the
// device that portName itself names, in any letter case. The first match ends the search, so the
// message names one other device even when several share the number. False means a conflict or a
// failed check, and a message has been shown for either.
bool PortConflictCheck(const QString& portName, int portNumber)
{
    // Number 0 is compared with nothing and passes at once.
    if (portNumber == 0)
        return true;
    const QString title = QStringLiteral("Open ") + portName + QStringLiteral(" port");
    try {
        const QString kind = portName.toUpper();
        const TavoInfo& info = TavoInfo::Current();
        const WindowRegistry& windows = WindowRegistry::Current();
        QString other;
        if (kind != QLatin1String("CW")) {
            QString error;
            // The CW port is stored as text and has to be converted first. Only a positive result
            // can conflict, and the error text is not used here.
            const int cwPort = info.ConfigCWPort(info.sCWPort, error);
            if (cwPort > 0 && cwPort == portNumber)
                other = QStringLiteral("CW");
        }
        // The packet port counts only while iPktPortType is 0. As with CW, the setting alone is
        // enough for a conflict; nobody asks whether the port is open.
        if (other.isEmpty() && kind != QLatin1String("PACKET") && info.iPktPortType == 0 && info.iPktPort == portNumber)
            other = QStringLiteral("Packet TNC");
        // A rig reached through the rig server holds no serial port, whatever port its dialog kept.
        if (other.isEmpty() && kind != QLatin1String("RIG") && !info.RigViaServer() && !info.sRigType.isEmpty() &&
            info.iRigPort == portNumber && windows.RigPortStatus && windows.RigPortStatus())
            other = QStringLiteral("Rig Control");
        // Like the rig, the rotor conflicts only while its callback reports the port open. An
        // empty callback counts as not open.
        if (other.isEmpty() && kind != QLatin1String("ROTOR") && !info.sRotorType.isEmpty() &&
            info.iRotorPort == portNumber && windows.RotorIsPortOpen && windows.RotorIsPortOpen())
            other = QStringLiteral("Rotor Control");
        if (other.isEmpty())
            return true;
        // For portName "CW" and a rotor open on port 3, the text begins "The CW and Rotor Control
        // ports are both set to port number 3."
        MMsgBox::ErrorMessageShow(QStringLiteral("The ") + portName + QStringLiteral(" and ") + other +
                                      QStringLiteral(" ports are both set to port number ") +
                                      QString::number(portNumber) +
                                      QStringLiteral(".\r\n\r\nUse the 'Options/Port Select' menus to resolve the conflict."),
                                  nullptr, title, 48);
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't check the port settings"), e.Error(), title, 48);
    }
    return false;
}

void WaitMessageShow(const QString& message)
{
    Wait& wait = Wait::Load();
    wait.MessageSet(message);
    wait.show();
    // Draws the message immediately, since the caller may go on working without returning to the
    // message loop.
    wait.repaint();
    // Clicks and keys stay queued, so no user action can start in the middle of the caller's work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Finds one member of a group of widgets that share an object name and are told apart by their
// "index" property. Nested children are searched too, and null means no match.
QWidget* ControlFind(const QObject* parent, const QString& name, int index)
{
    if (!parent)
        return nullptr;
    const QList<QWidget*> found = parent->findChildren<QWidget*>(name);
    for (QWidget* w : found) {
        const QVariant v = w->property("index");
        // Validity is tested first because a missing property converts to 0 and would pass for
        // index 0.
        if (v.isValid() && v.toInt() == index)
            return w;
    }
    return nullptr;
}

}  // namespace MCommon
