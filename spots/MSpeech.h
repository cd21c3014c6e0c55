#pragma once
// Voice announcements of needed spots: the callsign spelled letter by letter with its digits grouped
// ("12" twelve, "23" twenty three, "100" one zero zero), then "on", the band, "meter" and the mode class,
// each word a wave file in the folder "Voice" of the install folder. Operators may replace any file with
// a recording of their own under the same name.
//
// Playing never blocks the window: an announcement's files are queued and played one after the other by
// the WavePlayer, and while a few announcements wait, further ones are dropped rather than spoken
// minutes late. Tests install a WavePlayer of their own that records the paths.

#include <QAudioDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Plays one wave file at a time (the program's own plays through the sound system).
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // Why nothing can be played now (the program's own: no sound output device), empty when it can play.
    virtual QString Unplayable() { return {}; }
    // Starts playing the file and calls finished once it has ended or could not be played, never
    // before Play has returned.
    virtual void Play(const QString& path, std::function<void()> finished) = 0;
};

namespace MSpeech {

// Announcements that may wait behind the one being spoken before new ones are dropped.
constexpr int kQueuedMax = 2;

// The player in use; a sound-system player is made on first use and released, with whatever waits, when
// the application object is destroyed. Passing null puts that one back.
WavePlayer& Player();
void SetPlayer(std::unique_ptr<WavePlayer> player);

// The sound system's default output device, as the program's own player asks for it (a null device: there
// is none). A sound server that takes the connection and never answers holds the asker for good, so the
// player never asks on the window's thread: it asks once, on a thread of its own, and waits for the answer
// at most kOutputAnswerMs, at its first announcement only. Until the answer comes the sound system counts
// as absent ("the sound system does not answer", said once as the other failures are), and spots go on.
// Tests install a query of their own (one that does not return stands for a server that does not answer);
// null puts the sound system's back. It is asked by the next player made.
constexpr int kOutputAnswerMs = 1500;
using OutputQuery = std::function<QAudioDevice()>;
void SetOutputQuery(OutputQuery query);

// The folder of the word files: "Voice" in the install folder.
QString VoiceFolder();
// True when the folder is there. With report, a missing folder is shown in the error box (the cluster
// options dialog asks this way when voice alerts are switched on).
bool VoiceFolderCheck(bool report = true);

// The word files of an announcement, without folder and extension: the call's letters, "slash" and
// digit groups, then "on", the band, "meter" and "cw"/"phone"/"data" (or "meters" without a mode class)
// for bands 160 m to 6 m (band-mode indexes 5 to 14); nothing of the band for other bands.
QStringList Words(const QString& callsign, int bandIndex, int modeIndex);

// Queues the announcement of a spot. False when the folder is missing or the player cannot play (each
// said once on the cluster window's status line, until an announcement is queued again) or when too
// many announcements are waiting.
bool CallsignSpeak(const QString& callsign, int bandIndex, int modeIndex);

// Announcements queued or being spoken.
int Pending();
// Drops whatever waits (the current word plays to its end).
void Clear();

}  // namespace MSpeech
