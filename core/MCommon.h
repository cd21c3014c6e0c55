#pragma once
// What every window shares: form set-up, the window and option toggles of the main and cluster windows'
// menus, the port-conflict check and the wait message.

#include <QString>
#include <cstdint>
#include <functional>

class QObject;
class QWidget;

namespace MCommon {

// Places a window (twips; top -1 centres it) and, unless it is the main log, cluster, report or splash
// window, paints it with the options' colours for all other windows. Every window calls it on load.
void FormSetup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width);
// FormSetup for a window that keeps its own place in the options (QSOs, world map, cluster, CW keyboard,
// rig panel, lookup, spot history): with no usable place saved it opens on the screen beside the main
// window, where the operator sees it, not centred under the main window.
void WindowSetup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width);

// A program that keeps its settings elsewhere (the standalone CW keyboard) replaces the set-up routine of
// the shared windows; an empty function restores the normal one.
using FormSetupFunction = std::function<void(QWidget*, int32_t, int32_t, int32_t, int32_t)>;
void FormSetupReplace(FormSetupFunction function);

// Window toggles. Each opens (show True) or closes its window through the window registry, then sets the
// check marks of the main window's menu item, and of the cluster window's while that window is open, from
// the window's open flag.
void QSOsWindowDisplay(bool show, const QString& callsign);
void WorldMapWindowDisplay(bool show, const QString& callsign);
void PacketWindowDisplay(bool show);
void CWKeyboardWindowDisplay(bool show);
void RigPanelWindowDisplay(bool show);

// The check mark of a menu item (by object name) of the main window and, while it is open, of the cluster
// window; the windows call it when they close themselves.
void MenuChecksSet(const char* name, bool checked);

// Option toggles: each changes its option, its check marks and writes the option file.
void LogDefaultsToggle();
void VerifyGuessesSet(bool on);
void ZonePromptsSet(bool on);

// True when the serial port number may be opened by the named kind ("CW", "Packet", "Rig", "Rotor");
// False after the conflict with another kind's port was reported. Port 0 never conflicts.
bool PortConflictCheck(const QString& portName, int portNumber);

// Shows the wait window with the message (or changes its text when it is up) and paints it at once.
void WaitMessageShow(const QString& message);

// A control of a control array: the child with the array's object name whose "index" property is index.
QWidget* ControlFind(const QObject* parent, const QString& name, int index);

}  // namespace MCommon
