#pragma once
// The engine's module state shared by its two source files (port and speed, queues and pump).

#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <array>
#include <deque>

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
    // The announcements in queue 2, in order, each as the count of its characters not yet handed on. The
    // first is under way once part of it was handed on: it turns keying off, so nothing of the operator's
    // goes to the library until it has turned keying on again at its end.
    std::deque<qsizetype> announcements;
    bool announcementUnderWay = false;
    // A pump run is handing announcements on: what the library says meanwhile is said for received text.
    bool announcing = false;
    // The sidetone device the library was last told to use (0 none), and whether it opens with the next
    // element handed on (the library opens a device with the first element queued after it was chosen,
    // on a worker: what that open meets is said later, at whatever call finds the library idle).
    int sidetoneDevice = 0;
    bool sidetoneOpenPending = false;
    // The device was opened for an announcement: whatever the library says from then on, until a device
    // is opened for the operator's own text, is said for received text, on the status line.
    bool sidetoneForAnnouncement = false;
    // The sidetone failed while an announcement sounded: announcements stop selecting it until the port
    // is opened again, so that every spot does not reopen a device that is not there.
    bool announceSoundFailed = false;
    // With no CW port ("None") nothing is keyed: the operator is told once per opening, at the first
    // character there is to send.
    bool noPortTold = false;
    // The typing boxes the windows' timers take text from, by queue: text still in them belongs to what
    // is on its way, and is stopped with it.
    std::array<QPointer<QLineEdit>, 5> inputBoxes;
};

Module& M();
CWSettings Settings();
int16_t Lib(int code, int a = 0, int b = 0);
bool WinKeyType();
void SidetoneCodes();
// Something typed or queued for the air is on its way: in a queue other than the announcements', in a
// CW file, in the library's ring or in the keyer's buffer. Never while a WinKeyer is stopped: then
// nothing goes out, and what waits for it waits on for the next open.
bool Sending();
// Stops everything on its way together with what waits in the typing boxes, and says so: used where the
// port must close under the text (a reopen), so that no character goes missing in the middle of it. The
// element on the air ends whole first.
void SendingStopSaid();

}  // namespace MCWSubs::Internal
