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

// A thread that a module left inside a platform service's library (a sound thread waiting for a server
// that never answered) may hold that library's own lock for good. The exit handlers would tear the
// library down under that thread, or wait on its lock until the service's time-out, long after the
// program's work is done. A module that makes such threads arms a test of whether any of them still
// runs (arming one already armed does nothing); the program's main then ends through End, which skips
// the exit handlers while one does (everything of the program's own is closed and written by then: the
// application object has gone). The test only looks: it never waits for a thread.
void ExitHandlersSkipWhile(bool (*running)());
// Ends the process with code: standard output and error flushed, the exit handlers run unless an armed
// test says a thread still runs.
[[noreturn]] void End(int code);

}  // namespace AppExit
