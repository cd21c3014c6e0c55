#pragma once
// One connection to the desktop's sound server (the PulseAudio protocol, which PipeWire's server speaks
// as well), on which one sound plays at a time. The connection has a thread of its own inside the client
// library; no call here waits for the server, except OutputWait for as long as it is told. Each
// connection is a new one: a server that was restarted, or one that stalled and came back, is met afresh
// by the next object made.
//
// The sounds play on one stream kept for the connection (paused between sounds), at the server's own rate,
// made as soon as the server has named its output and asking it for a short latency, so that a sound
// starts at once and its end is heard of within a fraction of a second.

#include "platform/SoundSamples.h"

#include <functional>
#include <memory>

class SoundServer {
public:
    // Starts connecting to the server the session names (PULSE_SERVER, the user's own); returns at once.
    SoundServer();
    // Disconnects; nothing is reported afterwards.
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Waits at most waitMs for the connection and for the server to name its default output; true when
    // the server answered and has one. A connection that failed or did not answer stays unusable.
    // Asked once; a second call only looks at the answer.
    bool OutputWait(int waitMs);
    // Plays the sound (in any format: it is converted to the stream's) on the default output, once
    // OutputWait said there is one. ended is called once, on the client library's thread, with
    // true when the server has played the sound to its end and false when it broke off (the stream or the
    // connection failed). A sound given while one plays replaces it.
    void Play(const SoundSamples& sound, std::function<void(bool played)> ended);
    // Stops the sound that plays; its ended is not called.
    void Stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
