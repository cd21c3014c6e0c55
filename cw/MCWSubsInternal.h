#pragma once
// The engine's module state shared by its two source files (port and speed, queues and pump).

#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"

#include <QStringList>
#include <array>

namespace MCWSubs::Internal {

struct Module {
    bool ready = false;
    bool portOpen = false;
    bool ntFlag = true;
    bool lptWarned = false;
    int tickMs = 0;
    std::array<QString, 257> elements;  // by code-page code
    std::array<QString, 5> queues;      // 1-4 are sent; 0 never
    QString lastMessage;
    QString fileName;                   // the CW file being sent, as shown
    QStringList fileLines;              // its lines not yet queued
    bool pumpBusy = false;
    // The sidetone failed while an announcement sounded: announcements stop selecting it until the port
    // is opened again, so that every spot does not reopen a device that is not there.
    bool announceSoundFailed = false;
    // With no CW port ("None") nothing is keyed: the operator is told once per opening, at the first
    // character there is to send.
    bool noPortTold = false;
};

Module& M();
CWSettings Settings();
int16_t Lib(int code, int a = 0, int b = 0);
bool WinKeyType();
void SidetoneCodes();

}  // namespace MCWSubs::Internal
