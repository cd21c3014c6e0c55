#pragma once
// The end of the Qt objects that a module keeps for the whole run (a sound player, a socket, the printer,
// a canvas with its font). A function-static ends in the exit handlers, after main has returned and after
// the application object, the window system, the sound system and the event dispatcher are gone; an object
// destroyed then may call into what is already freed. Such objects are released with the application
// object instead: from its destructor, before it takes anything down.
//
// A module arms its release routine whenever it makes such an object; arming a routine that is already
// armed does nothing. The routines run once, the one armed last first; a program (a test run) that makes
// the objects again afterwards arms them again. Objects that a module merely creates and never deletes are
// given the application object as parent instead.

namespace AppExit {

void ReleaseWithApplication(void (*release)());

// A question to a platform service that never answered (a sound server that took the connection and
// stays silent) leaves its thread inside the service's library, holding that library's own lock. The exit
// handlers would tear the library down and wait on that lock until the service's time-out, half a minute
// after the program's work is done. A module that left such a thread says so; the program's main then ends
// through End, which skips the exit handlers in that case (everything of the program's own is closed and
// written by then: the application object has gone).
void ExitHandlersSkip();
// Ends the process with code: standard output and error flushed, the exit handlers run unless skipping
// was asked for.
[[noreturn]] void End(int code);

}  // namespace AppExit
