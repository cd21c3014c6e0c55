#pragma once
// The windows of other subsystems that the core's window toggles, menu mirrors and clocks work on. Each
// window's subsystem fills its entry when it is built; an empty entry does nothing (its window stays
// closed and its flag False). Tests fill entries with stand-ins.
//
// The main log window and the cluster window are registered as widgets: the core finds their menu items
// (QAction objects named "ReqShowQSOs", "ReqShowPacket" ...), their status bar "StatusBar1" and the main
// window's "ClockTimer" and record scroll bar "ScrollBar" by object name.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class WindowRegistry {
public:
    // A window opened and closed by a toggle.
    struct Window {
        std::function<bool()> Load;        // load and set the window up; False when its set-up failed
        std::function<void()> Show;        // show it modeless (loading it first when needed)
        std::function<void()> Unload;      // close it
        std::function<void(const QString& callsign, bool useCallbook)> DisplayInfo;  // show one call
    };

    QPointer<QWidget> oLogForm;       // main log window (LogForm)
    QPointer<QWidget> oPktForm;       // cluster window (PktForm)
    QPointer<QWidget> oSpotHistory;   // spots history window (SpotHistory)

    Window oQSOsForm;       // QSOs (check call) window: sets Tavo bQSOsWindowOpen itself
    Window oWorldMapForm;   // world map: Load is its Setup, which sets bWorldMapWindowOpen
    std::function<void()> WorldMapRefresh;  // redraws the open world map (the distance unit may have changed)
    std::function<void()> PacketColorsApply;  // the cluster colours of the options to the open cluster window
    Window oCWKBForm;       // CW keyboard window: sets bCWKBWindowOpen
    Window oRigPanel;       // rig panel: sets bRigPanelWindowOpen

    std::function<bool()> PacketStart;            // opens the cluster window; sets bPacketWindowOpen last
    std::function<void()> PacketEnd;              // closes it; clears bPacketWindowOpen first
    std::function<bool(bool show)> SpotMapShow;   // spots map window
    std::function<bool(bool show)> SpotHistoryShow;

    std::function<bool()> RigPortStatus;    // True while the rig connection is open
    std::function<bool()> RotorIsPortOpen;  // True while the rotor port is open

    // The main log window's field pop-up menu for a hooked field (upper-cased name, array index or -1),
    // shown at a screen position.
    std::function<void(const QString& controlName, int index, const QPoint& at)> LogPopupDisplay;

    static WindowRegistry& Current();
    static void Reset();
};
