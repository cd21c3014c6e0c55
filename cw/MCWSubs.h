#pragma once
// The CW sending engine, shared by the CW keyboard window and the cluster window. It keys in one of two
// ways (iCWPortType): 0, the PC makes the Morse: each character becomes timed elements (a key state, 0 down
// or 128 up, and a length in dot ticks) handed to the CW library's ring; 1, a WinKeyer times the Morse
// itself and is handed the characters.
//
// Text waits in four queues, drained in order of priority: 1 the CW keyboard's typing, 2 spot
// announcements (sounded on the sidetone only), 3 the lines of a CW file, 4 the cluster window's messages
// and typing. The pump keeps the library at most about 200 elements ahead and the keyer 20 characters.
// With PC keying an announcement (which turns keying off while it sounds) waits until nothing of the
// operator's is on its way, and then plays whole before anything of his is handed on: nothing he sends is
// keyed with keying off, and an announcement holds his text back by its own length at most.
//
// Control characters inside queued text (U+E0C8 + n stands for code 200 + n): 200 keying on, 202 keying
// off, 203 announcement tone, 204 tone back, 205 + a character of 1-30: pause that many seconds, 206 send
// the last message again, 207 + separator + name: send that file. They act only once the library has sent
// everything before them. Only the message expander, the keyboard's "#" commands and the announcement
// wrapper make them; text from anywhere else has them removed before it is queued.
//
// While a WinKeyer is stopped (it failed, or never opened) what is meant for it stays where it is: the
// input box is not taken from and the queues it would be handed from wait, until the port is opened
// again; announcements, which sound on the sidetone alone, go on.
//
// Announcements come from received spots: what the library reports while it sends them, or later about
// a sidetone device an announcement opened (a device that will not open, said when the open comes back),
// goes to the status line (platform/LibraryHooks.h), never into a box, and a sidetone that failed for
// them is not selected for them again until the port is opened again. Everywhere else the library's boxes
// stay; the library opens the sidetone with the first element it is handed, so a keyer that makes its
// own sidetone never hears of it, and its boxes stand outside the pump, which goes on sending while they
// do.
//
// Everything runs on the window thread; the windows' timers call CWTimerTick.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace MCWSubs {

// Program-wide state of the engine; Reset brings back the start-up state (tests).
struct State {
    int iCurrentSpeed = 0;   // WPM in use; 0 until the first open
    bool bKeyDown = false;   // held keyed (tune)
    bool bPaused = false;
};
State& Get();
void Reset();

// The WinKeyer as the engine reaches it: the WinKeyForm driver (again after Reset), or a test's stand-in.
struct Keyer {
    std::function<void()> PortOpen;
    std::function<void()> PortClose;
    std::function<void(int wpm)> SetSpeed;
    std::function<void(bool pause)> Pause;
    std::function<void(bool down)> KeyDown;
    std::function<void()> ClearBuffer;
    std::function<void()> SettingsLoad;  // loads the stored WinKeyer options into the running keyer
    std::function<bool(QChar c)> Send;  // False: the keyer did not take it (stopped, or failed on it)
    std::function<int()> TimerTick;  // polls the keyer; the speed its pot asks for (0: unchanged)
    std::function<bool()> Running;  // a stand-in without it counts as running
    std::function<int()> FIFOCount;
    std::function<bool()> StatusXOff;
    std::function<bool()> PaddleBreakIn;
};
Keyer& WinKeyer();

// Port, speed and elements.
bool MorseTableInit();
// Opens (again) the port with the options as stored. Text on its way when an open port is closed for it
// cannot go on (the library's ring and the keyer's buffer are emptied): all of it stops, the typing boxes
// included, and the operator is told.
bool CWPortOpen();
void CWPortClose();
void CWStop();
void CWKeyDown(bool down);
void CWPause(bool pause);
// Applies a speed: the tick length and the library clock, or the keyer's speed (clamped to its range, in
// the variable passed). A speed of 0 or below, or above 1200, is no speed and is refused: nothing changes
// and False comes back.
bool CWSpeedSet(int& speed, int weight = 0);
void CWSpeedStep(int step);
// Asks for a speed ("Set Speed") and applies it; one that is not a whole number 1-99 is refused with
// "Speed must be 1 - 99". True when a speed was applied.
bool CWSpeedPrompt(QWidget* owner);
// A speed the operator saved in the options: the speed in use from now on, at once.
void CWSpeedSaved(int speed);
// The speed the open port keys at (the keyboard's and the cluster window's speed keys change it); 0
// while no CW port is open.
int SpeedInUse();
// WinKeyer options the operator saved: a running keyer is loaded with them at once, keeping the speed
// in use.
void WinKeyerOptionsSaved();
int TickLength();
// The elements of a character as (key state, length) pairs in one text; empty when it has no Morse.
QString ElementString(QChar c);

// Queues, control codes and the pump.
void CWQueueText(const QString& text, int queue);  // outside text: control characters removed
void CWMessageSend(int number, int queue);
void CWMessageToInBox(QWidget* window, int number);
bool CWFileSend(QWidget* dialogOwner, const QString& fileName);
bool CWFileRead();
void CWFileClose();
void CWTimerTick(QWidget* window, int queue, bool showCaption, bool takeInput);
void CWQueuePump();
int CWPendingCount(int queue);

// Inspection for the windows and the tests.
QString QueueText(int queue);
// The CW keyboard's caption: the speed in use and the sending state.
QString Caption();
QString CWFileName();      // empty when no file is being sent
QString LastMessage();
bool PortOpenFlag();

// The control character of code 200-207.
inline QChar ControlChar(int code)
{
    return QChar(char16_t(0xE0C8 + (code - 200)));
}

}  // namespace MCWSubs
