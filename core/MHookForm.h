#pragma once
// Hooks on the main log window's fields and its Select button: a right-button release over a field opens
// the main window's field pop-up menu, and so does the keyboard's request for it (the Menu key or
// Shift+F10) in the field that has the focus; the wheel over the Select button moves through the log one
// record per wheel step. Also the clipboard and undo commands of the edit menu and the field pop-up menu.
//
// A field of a control array (the address lines, the award fields) carries the array's name as its object
// name and its index in the dynamic property "index".

#include <QString>

class QEvent;
class QObject;
class QWidget;

namespace MHookForm {

constexpr int kMaxControls = 60;

// Hooks one field (skipped unless the program runs as the installed program). The 61st hook is refused
// with "Too many log fields defined", shown once per run.
void ControlHook(QWidget* control);
// Removes every hook.
void ControlUnhookAll();
// The number of hooked fields.
int ControlCount();

// What a hooked field does with an event; True when the event was taken (not passed to the field).
bool ControlWindowProc(QObject* control, QEvent* event);

// The edit commands on a text field; True when the field took the command. EditUndo leaves the caret at
// the end of the text; EditCanUndo tells whether there is something to undo.
bool EditCopy(QWidget* control);
bool EditCut(QWidget* control);
bool EditPaste(QWidget* control);
bool EditClear(QWidget* control);
bool EditUndo(QWidget* control);
bool EditCanUndo(QWidget* control);

// Moves a scroll bar one step per wheel message: forward (delta below 0, the wheel turned towards the
// user) by lines up to its maximum, backward down to its minimum. A disabled scroll bar is left alone.
void WheelScroll(QWidget* target, int delta, int lines);

// Forgets every hook and the table-full message (tests).
void Reset();

}  // namespace MHookForm
