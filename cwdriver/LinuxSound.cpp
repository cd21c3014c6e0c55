#include "cwdriver/LinuxSound.h"

#include "cwdriver/ErrorNumbers.h"
#include "cwdriver/SpeakerDevice.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <cstdarg>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cwdriver {

namespace {
constexpr int kTimerHz = 1193182;

// ALSA writes its own complaints to stderr; the failure box says what the operator needs.
void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa()
{
    static const bool silenced = [] {
        snd_lib_error_set_handler(AlsaQuiet);
        return true;
    }();
    (void)silenced;
}
}  // namespace

void AlsaConfigRelease()
{
    snd_config_update_free_global();
}

LinuxSpeaker::~LinuxSpeaker()
{
    Silence();
    if (inputFd_ >= 0)
        close(inputFd_);
    if (consoleFd_ >= 0)
        close(consoleFd_);
}

bool LinuxSpeaker::Ready()
{
    if (!looked_) {
        looked_ = true;
        const SpeakerDevice::Handles handles = SpeakerDevice::Open();
        inputFd_ = handles.inputFd;
        consoleFd_ = handles.consoleFd;
    }
    return inputFd_ >= 0 || consoleFd_ >= 0;
}

void LinuxSpeaker::Tone(int hz)
{
    if (!Ready())
        return;
    if (inputFd_ >= 0) {
        input_event event{};
        event.type = EV_SND;
        event.code = SND_TONE;
        event.value = hz;
        [[maybe_unused]] ssize_t written = write(inputFd_, &event, sizeof event);
    } else {
        ioctl(consoleFd_, KIOCSOUND, hz > 0 ? kTimerHz / hz : 0);
    }
}

void LinuxSpeaker::Sound(uint16_t divisor)
{
    if (divisor > 0)
        Tone(kTimerHz / divisor);
}

void LinuxSpeaker::Silence()
{
    if (looked_)
        Tone(0);
}

// The length is the element's: the key-up at its end silences the speaker.
void LinuxSpeaker::Beep(int hz, uint32_t ms)
{
    if (ms > 0)
        Tone(hz);
}

AlsaMidi::~AlsaMidi()
{
    Close();
}

int AlsaMidi::Open()
{
    SilenceAlsa();
    if (seq_)
        return 0;
    // Non-blocking: a note is sent from the element clock's thread, which must never wait for a synth
    // that stopped taking events; a note the sequencer has no room for is dropped.
    int err = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);
    if (err < 0) {
        seq_ = nullptr;
        return SoundErrorOf(-err);
    }
    snd_seq_set_client_name(seq_, "Brevon CW");
    port_ = snd_seq_create_simple_port(seq_, "sidetone", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port_ < 0) {
        err = port_;
        Close();
        return SoundErrorOf(-err);
    }

    // The first port that takes notes and makes sound of its own.
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    const unsigned synth = SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_DIRECT_SAMPLE |
                           SND_SEQ_PORT_TYPE_SAMPLE;
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        snd_seq_port_info_set_client(port, snd_seq_client_info_get_client(client));
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0) {
            if ((snd_seq_port_info_get_capability(port) & wanted) != wanted ||
                !(snd_seq_port_info_get_type(port) & synth))
                continue;
            if (snd_seq_connect_to(seq_, port_, snd_seq_port_info_get_client(port),
                                   snd_seq_port_info_get_port(port)) == 0)
                return 0;
        }
    }
    Close();
    return SoundErrorOf(ENODEV);
}

void AlsaMidi::Send(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (!seq_)
        return;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_source(&event, port_);
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x90:
        snd_seq_ev_set_noteon(&event, channel, data1, data2);
        break;
    case 0x80:
        snd_seq_ev_set_noteoff(&event, channel, data1, data2);
        break;
    case 0xB0:
        snd_seq_ev_set_controller(&event, channel, data1, data2);
        break;
    case 0xC0:
        snd_seq_ev_set_pgmchange(&event, channel, data1);
        break;
    default:
        return;
    }
    snd_seq_event_output_direct(seq_, &event);
}

int AlsaMidi::Close()
{
    if (!seq_)
        return 0;
    const int err = snd_seq_close(seq_);
    seq_ = nullptr;
    port_ = -1;
    return err < 0 ? SoundErrorOf(-err) : 0;
}

AlsaWave::~AlsaWave()
{
    Close();
}

int AlsaWave::Open()
{
    SilenceAlsa();
    if (pcm_)
        return 0;
    // The device is kept only once it is set up: until then (a plugin may take long over it) a close
    // finds nothing to close.
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0)
        return SoundErrorOf(-err);
    // One second of buffer holds the longest burst.
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_U8, SND_PCM_ACCESS_RW_INTERLEAVED, 1, 8000, 1, 1000000);
    if (err < 0) {
        snd_pcm_close(pcm);
        return SoundErrorOf(-err);
    }
    pcm_ = pcm;
    return 0;
}

void AlsaWave::Reset()
{
    if (!pcm_)
        return;
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
}

int AlsaWave::Write(const uint8_t* samples, size_t count)
{
    if (!pcm_)
        return 0;
    snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples, count);
    // ALSA's EPIPE is an underrun, which a prepare recovers from; the same answer again is not one.
    if (written == -EPIPE && snd_pcm_prepare(pcm_) == 0)
        written = snd_pcm_writei(pcm_, samples, count);
    if (written >= 0 || written == -EAGAIN)
        return 0;
    return SoundErrorOf(int(-written));
}

int AlsaWave::Close()
{
    if (!pcm_)
        return 0;
    const int err = snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return err < 0 ? SoundErrorOf(-err) : 0;
}

}  // namespace cwdriver
