#pragma once
// What the pickers and prompts of the reference data ask of the main log window: its status line (with
// its beep) and its busy mouse pointer. The main window installs its own routines in Seams() once it is
// built; until then, and in tests, panel 1 of the registered main window's status bar takes the text and
// the warning beep of the options sounds.

#include <QString>
#include <functional>

namespace MainWindowLink {

// Flag bits of LogComment, as the main window's status routine takes them.
enum CommentBits : int { CommentBlink = 1, CommentBeep = 4, CommentPosition = 8 };
// Mouse pointer codes of SetMousePointer.
enum PointerCode : int { PointerNormal = 0, PointerBusy = 11 };

struct Hooks {
    std::function<void(const QString& text, int bits)> logComment;
    std::function<void(int pointerCode)> setMousePointer;
};
Hooks& Seams();

// Puts the text into the main window's status line; bit 4 sounds its warning beep.
void LogComment(const QString& text, int bits);
// The main window's mouse pointer: 11 busy, 0 normal.
void SetMousePointer(int pointerCode);

}  // namespace MainWindowLink
