#pragma once
// The sound library, as the voice player takes it step by step: the question for an output device, the
// sound effect made on it, given the word files of an announcement as one sound, played, stopped and
// deleted. Any of these calls may wait for the sound server as long as the server likes (one that never
// answers, stalls in the middle of a sound, answers late or has gone away), so the voice player makes
// every one of them, the library itself included, on a thread of its own; the window's thread never
// calls here and never waits for a call. A library that failed is deleted and a new one made for the
// next try, so that each try meets the sound server afresh.
//
// The program's own steps go to the sound system (SoundLibrary::System). Tests install steps of their
// own, any of which may block for ever, so that no test needs a sound device.

#include <QStringList>
#include <functional>
#include <memory>

class SoundLibrary {
public:
    // The end of the library (after Delete, when an effect was made), on the player's thread.
    virtual ~SoundLibrary() = default;
    // Whether the sound system has an output device to play on; asked once of each library, before
    // anything is made.
    virtual bool Device() = 0;
    // Makes the one sound effect, on that device. ended is called on the player's thread, after Play
    // returned, when the sound it was given has been played to its end (spoken) or could not be played.
    virtual void Make(std::function<void(bool spoken)> ended) = 0;
    // Gives the effect the word files, one after the other, as one sound; returns its length in
    // milliseconds, 0 when none of the files could be read (nothing is then played).
    virtual qint64 Source(const QStringList& paths) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Deletes the effect; nothing of it reports afterwards.
    virtual void Delete() = 0;

    // The sound system's own steps: a connection of its own to the desktop's sound server (SoundServer.h),
    // the word files joined into one sound.
    static std::unique_ptr<SoundLibrary> System();
};

// Makes the library on the player's thread, so that whatever it makes belongs to that thread.
using SoundLibraryMake = std::function<std::unique_ptr<SoundLibrary>()>;
