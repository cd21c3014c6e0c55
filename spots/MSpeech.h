#pragma once
// Voice announcements of needed spots: the callsign spelled letter by letter with its digits grouped
// ("12" twelve, "23" twenty three, "100" one zero zero), then "on", the band, "meter" and the mode class,
// each word a wave file in the folder "Voice" of the install folder. Operators may replace any file with
// a recording of their own under the same name.
//
// Playing never blocks the window: announcements are queued and each is played by the WavePlayer as one
// sound, its word files joined one after the other, and while a few announcements wait, further ones
// are dropped rather than spoken minutes late. Tests install a WavePlayer of their own that records the
// paths.

#include "spots/SoundLibrary.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Plays one announcement at a time, its wave files joined into one sound (the program's own plays
// through the sound system, VoicePlayer.h).
class WavePlayer {
public:
    // How an announcement ended: spoken, or passed over (none of its files could be read), or not played
    // or broken off because the sound system cannot play now: why says what keeps it.
    struct WordEnd {
        bool spoken = false;
        QString why;
    };
    using Ended = std::function<void(const WordEnd&)>;

    virtual ~WavePlayer() = default;
    // Why nothing can be played now (the program's own: no sound output device, a sound system that
    // does not answer), empty when it can play. Answers at once.
    virtual QString Unplayable() { return {}; }
    // Starts playing the files one after the other as one sound and calls ended once, never before Play
    // has returned.
    virtual void Play(const QStringList& paths, Ended ended) = 0;
};

namespace MSpeech {

// Announcements that may wait behind the one being spoken before new ones are dropped.
constexpr int kQueuedMax = 2;

// The player in use; the program's own is made on first use and released, with whatever waits, when
// the application object is destroyed. Passing null puts that one back.
WavePlayer& Player();
void SetPlayer(std::unique_ptr<WavePlayer> player);

// The sound library the program's own player makes on its thread (null: the sound system's). Tests
// install steps of their own; the next player made takes them.
void SetSoundLibrary(SoundLibraryMake library);

// The folder of the word files: "Voice" in the install folder.
QString VoiceFolder();
// True when the folder is there. With report, a missing folder is shown in the error box (the cluster
// options dialog asks this way when voice alerts are switched on).
bool VoiceFolderCheck(bool report = true);

// The word files of an announcement, without folder and extension: the call's letters, "slash" and
// digit groups, then "on", the band, "meter" and "cw"/"phone"/"data" (or "meters" without a mode class)
// for bands 160 m to 6 m (band-mode indexes 5 to 14); nothing of the band for other bands.
QStringList Words(const QString& callsign, int bandIndex, int modeIndex);

// Queues the announcement of a spot. False when the folder is missing or the player cannot play, or when
// too many announcements are waiting. What keeps announcements from playing, found now or when one
// ends, is said once on the cluster window's status line, until an announcement has been spoken again;
// the announcements that wait are then dropped.
bool CallsignSpeak(const QString& callsign, int bandIndex, int modeIndex);

// Announcements queued or being spoken.
int Pending();
// Drops whatever waits (the announcement being spoken plays to its end).
void Clear();

}  // namespace MSpeech
