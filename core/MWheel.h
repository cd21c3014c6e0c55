#pragma once
// Mouse-wheel support for whole windows: the wheel anywhere over a hooked window scrolls one chosen control
// of it (a scroll bar, a list or a grid) by a fixed number of lines per wheel message, whatever the size of
// the wheel step.

class QEvent;
class QObject;
class QWidget;

namespace MWheel {

constexpr int kMaxWindows = 100;

// Hooks a window (skipped unless the program runs as the installed program); the lowest free slot is
// taken. When all slots are in use, "Too many scroll bars defined" is shown once per run.
void FormHook(QWidget* window, QWidget* target, int lines);
// Unhooks a window; every window that hooks itself unhooks before it is destroyed.
void FormUnhook(QWidget* window);

// What a hooked window does with an event aimed at it or at one of its controls; True when taken.
bool FormWindowProc(QObject* receiver, QEvent* event);

// Scrolls the target: a grid by its top row, a list by its top index, a scroll bar or slider by its value.
// Forward (delta below 0) moves down by lines, backward up.
void WheelScroll(QWidget* target, int delta, int lines);

// The slot a window is hooked in (1-100), 0 when none; the highest slot ever used.
int SlotOf(const QWidget* window);
int HighWater();

// Forgets every hook and the table-full message (tests).
void Reset();

}  // namespace MWheel
