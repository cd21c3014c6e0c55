#pragma once
// The program's own WavePlayer: the sound library lives wholly on a thread of its own (with its own
// event loop), which makes, plays, stops and deletes the sound effect and asks for the output device.
// The window's thread only posts each word to that thread and hears, by a queued call, when the word
// ended; it never waits for the thread, not even when the player goes at the program's end.
//
// The window's thread keeps the time instead: a step the sound thread has not answered within kAnswerMs
// makes the sound system count as not answering (said once, as the other failures are), and nothing
// more is posted until the thread has answered everything it was given; a word that plays longer than
// kWordLimitMs is stopped and the next one started. A sound thread still busy when the program ends
// is left behind: the program's end then skips the exit handlers, which would wait for it.

#include "spots/MSpeech.h"
#include "spots/SoundLibrary.h"

namespace VoicePlayer {

// Longest the sound thread may take to answer a step before the sound system counts as not answering.
constexpr int kAnswerMs = 1500;
// Longest a word may take before the next one is started anyway.
constexpr int kWordLimitMs = 5000;

std::unique_ptr<WavePlayer> Make(SoundLibraryMake library);

}  // namespace VoicePlayer
