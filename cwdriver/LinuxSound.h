#pragma once
// The sidetone devices on Linux: the PC speaker (the pcspkr input device, else the console's tone ioctl),
// the first writable synth port of the ALSA sequencer, and ALSA's "default" PCM. A speaker that is absent
// stays silent without a word; MIDI and wave failures answer sound-device numbers for the failure box.
// The speaker and the MIDI note never wait on their device; the wave device may, and is called on the
// sound worker alone.

#include "cwdriver/CWDevices.h"

typedef struct _snd_seq snd_seq_t;
typedef struct _snd_pcm snd_pcm_t;

namespace cwdriver {

// ALSA keeps the configuration it parsed for the whole process. A library that is about to be unloaded
// frees it, or the memory would be lost when ALSA's own code is unloaded with it.
void AlsaConfigRelease();

class LinuxSpeaker : public Speaker {
public:
    ~LinuxSpeaker() override;
    void Sound(uint16_t divisor) override;
    void Silence() override;
    void Beep(int hz, uint32_t ms) override;

private:
    void Tone(int hz);
    bool Ready();

    bool looked_ = false;
    int inputFd_ = -1;    // the pcspkr input device
    int consoleFd_ = -1;  // a console that takes KIOCSOUND
};

class AlsaMidi : public Midi {
public:
    ~AlsaMidi() override;
    int Open() override;
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override;
    int Close() override;

private:
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
};

class AlsaWave : public Wave {
public:
    ~AlsaWave() override;
    int Open() override;
    void Reset() override;
    int Write(const uint8_t* samples, size_t count) override;
    int Close() override;

private:
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace cwdriver
