#pragma once
// Program-wide values that several subsystems read, kept in one place so that tests can reset them.

#include <QString>

namespace Tavo {

struct State {
    int iWindowsVersion = 0;     // 0: a modern platform
    QString sWindowsVersion;     // operating system name and version
    bool bWindows64 = false;
    int iMyCountryIndex = 0;     // the operator's own country
    QString sCurrentLogPath;     // the open log's path
    // Stop request of long runs: File > Stop and Esc set it, and so does a close that comes while long
    // work runs (core/LongWork.h). Each run clears it as it starts (LogWindowLink::StopRequestSet), except
    // while such a close waits: then it stays set, so every run ends at its next look and the close follows.
    bool bStopRequested = false;
    QString sHimCall;            // the current "him" callsign (Set #him, a spot); empty until first set

    // Window-open flags: each window sets its own flag once it is set up and clears it when it closes.
    // The window toggles read them to learn what really happened; the menu check marks mirror them.
    bool bPacketWindowOpen = false;       // cluster (packet) window
    bool bCWKBWindowOpen = false;         // CW keyboard window
    bool bQSOsWindowOpen = false;         // QSOs (check call) window
    bool bWorldMapWindowOpen = false;     // world map
    bool bRigPanelWindowOpen = false;     // rig panel
    bool bSpotMapWindowOpen = false;      // spots map
    bool bSpotHistoryWindowOpen = false;  // spots history
};

State& Get();
void Reset();

}  // namespace Tavo
