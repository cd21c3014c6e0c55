#pragma once
// Long work: a run over the log or a file that lets window events in while it goes on (an import, an
// export, a LoTW validation or apply, a batch change, a report, a backup, the label runs). The main
// window's close box and File > Exit stay enabled meanwhile, and closing the window closes the log: a
// close that took effect in the middle of such a run would release the log, its selections and its open
// batch under a loop that still uses them.
//
// So a close that comes while work runs waits. The main window asks CloseWhenDone, which remembers the
// window; the window then asks the work to stop as its own Stop does. The stop request stays set while
// the close waits (a run that clears it as it starts does not clear it), so every loop of the work ends
// at its next look and none runs to its end. The work ends as after a Stop, saying what it did; once the
// last run has ended, the window is closed again from the message loop and the program's shut-down runs.
//
// A routine marks its whole run with a Scope, from its first step to its last box, so that the close
// comes only after what the run says at its end. Runs may nest (the backup before an import).

class QString;
class QWidget;

namespace LongWork {

class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// A close of window: while work runs, remembers to close it again once the last work has ended and
// gives True (the close waits); otherwise False (it may go ahead).
bool CloseWhenDone(QWidget* window);

// Whether a close waits for the work to end.
bool CloseWaiting();

// The count of a run that a waiting close stopped, for runs whose count otherwise stands only in a
// window the shut-down closes (a report window, the status line): said as the import and the export
// say theirs, through the program's message box, before the close goes on. Nothing while no close waits.
void CountSay(const QString& text, const QString& title);

// Whether long work runs now.
bool Running();

}  // namespace LongWork
