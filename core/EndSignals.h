#pragma once
// The signals with which a program is told to end: SIGTERM at a desktop session's end or a shutdown,
// SIGHUP when its terminal closes, SIGINT for Ctrl+C. Left to their default action they end the program
// at once, cutting long work short and leaving the options unwritten. Both programs turn them into a
// close of their main window (the one the Ui seam knows as such: Tavo's log window, Dittar's keyboard
// window), the close File > Exit makes, made without an operator (Ui::OperatorGone): whatever the close
// shows is said in the program's log and answered with its safe default, so nothing waits for an answer
// that nobody can give while the desktop ends.
//
// The handler only writes a byte into a pipe, the one thing a signal handler may safely do here; a socket
// notifier on the pipe's other end starts the close from the message loop. The close comes once no box or
// dialog is up (those up are answered) and no nested event loop is on the stack, so that no routine goes on
// after its box under a closed log; long work is the exception: it stops at the close, as for File > Exit,
// says what it did and closes the window when it has ended. A signal that comes while the start-up still
// runs closes the main window as soon as the start-up has named it.

namespace EndSignals {

// Catches the three signals from now on. Call once the application object is made.
void Install();
// The signals' default actions back, the pipe closed (tests).
void Remove();

}  // namespace EndSignals
