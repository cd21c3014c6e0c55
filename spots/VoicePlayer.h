#pragma once
// The program's own WavePlayer: the sound library lives wholly on a thread of its own (with its own
// event loop), which joins an announcement's word files into one sound, plays and stops it, asks for the
// output device and makes and deletes the library. The window's thread only posts each announcement to
// that thread and hears, by a queued call, when it started (with its length) and when it ended; it never
// waits for the thread, not even when the player goes at the program's end.
//
// The window's thread keeps the time instead. A step the sound thread has not answered within kAnswerMs,
// or an announcement that has not ended kEndLateMs after its length, makes the sound system count as not
// answering; one that ended far sooner than its length counts as broken off. Each failure is said once
// (as the other causes are) and spots are refused until the sound system plays again: every kRetryMs
// the output device is asked for on a new library, which meets the sound server afresh (a server that
// came back or was started again), and on a new thread when the last one has been inside the library
// for kStuckMs. Such a thread is left behind: the program's end then skips the exit handlers, which would
// wait for it.
// Only kLeftBehindMax threads are left behind at a time; while that many still wait, no further try is
// made.

#include "spots/MSpeech.h"
#include "spots/SoundLibrary.h"

namespace VoicePlayer {

// Longest the sound thread may take to answer a step before the sound system counts as not answering.
constexpr int kAnswerMs = 1500;
// Longest an announcement may take past its length before the sound system counts as not answering.
constexpr int kEndLateMs = 3000;
// An announcement that ends more than half its length, and more than this, before its time was broken off.
constexpr int kEarlyMs = 200;
// How often the sound system is tried again while it fails.
constexpr int kRetryMs = 3000;
// A sound thread that has not answered a step this long is left behind when the sound system is tried
// again.
constexpr int kStuckMs = 6000;
// Most sound threads left behind inside the library at a time.
constexpr int kLeftBehindMax = 3;

std::unique_ptr<WavePlayer> Make(SoundLibraryMake library);

}  // namespace VoicePlayer
