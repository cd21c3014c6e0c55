#pragma once
// A sound as the sound server takes it: interleaved signed 16-bit samples in the machine's byte order,
// read from RIFF wave files and joined one after the other into one sound.

#include <QByteArray>
#include <QString>

struct SoundSamples {
    int rate = 0;      // frames a second
    int channels = 0;  // 0 while empty
    QByteArray data;

    bool IsEmpty() const { return channels == 0 || data.isEmpty(); }
    qint64 Frames() const { return channels > 0 ? data.size() / (2 * qint64(channels)) : 0; }
    // How long the sound plays, in milliseconds.
    qint64 LengthMs() const { return rate > 0 ? Frames() * 1000 / rate : 0; }
};

namespace Sound {

// The samples of a wave file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples; empty when
// the file cannot be read or holds nothing of these. A data chunk that claims more than the file holds
// ends where the file ends.
SoundSamples WaveFileRead(const QString& path);
// The sound at another rate and number of channels: one channel is spread over several, several are
// mixed into one and spread again.
SoundSamples Converted(const SoundSamples& sound, int rate, int channels);
// Appends a sound to another, converted to the other's rate and channels (an empty one takes the
// appended sound's own).
void Append(SoundSamples& to, const SoundSamples& sound);

}  // namespace Sound
