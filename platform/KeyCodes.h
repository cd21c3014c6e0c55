#pragma once
// Key codes as the terminal and the spot windows reason about them: the US-keyboard virtual-key numbers
// (letters 65-90, digits 48-57, F1-F12 112-123, Enter 13, PageUp 33 ...) and the shift bits 1 Shift,
// 2 Ctrl, 4 Alt. Qt's key events are turned into these in one place, so that every window that takes
// the terminal's keys agrees on them.

#include <Qt>

class QKeyEvent;

namespace KeyCodes {

enum Shift : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

enum Code : int {
    Back = 8, Tab = 9, Return = 13, ShiftOnly = 16, CtrlOnly = 17, AltOnly = 18, Pause = 19, Escape = 27,
    Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
    Insert = 45, Delete = 46, F1 = 112, F12 = 123,
};

// Whether the code is Shift, Ctrl or Alt pressed alone: such a key types nothing.
inline bool ModifierOnly(int keyCode)
{
    return keyCode == ShiftOnly || keyCode == CtrlOnly || keyCode == AltOnly;
}

// The virtual-key number of a Qt key (0 when it has none).
int FromQtKey(int qtKey);
// The shift bits of Qt modifiers.
int FromQtModifiers(Qt::KeyboardModifiers modifiers);
// Both at once for a key event.
void FromEvent(const QKeyEvent& event, int& keyCode, int& shift);

}  // namespace KeyCodes
