// The key and PTT lines and the sidetone that follows the key. Runs under lines_, on the clock's thread
// for queued elements and on the caller's thread for the codes that key, open, close or re-tone; the
// sound worker makes the device calls handed to it (opens, wave bursts and closes) holding no lock.
#include "cwdriver/CWDriver.h"
#include "cwdriver/PosixClock.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace cwdriver {

namespace {
// The interval timer that drives the PC speaker counts a twelfth of the PC's base oscillator.
constexpr int32_t kBaseOscillatorHz = 14318180;
constexpr int kSampleRate = 8000;

const char* const kOpenTitle = "Brevon - Initialize sound card";
const char* const kCloseTitle = "Brevon - Close sound card";

struct NoteBound {
    int toneUpTo;
    int note;
};
constexpr NoteBound kNotes[] = {
    {125, 47}, {250, 54}, {400, 67}, {500, 71}, {600, 74}, {700, 77}, {800, 79},
    {900, 81}, {1000, 83}, {1200, 87}, {1500, 91}, {2000, 95}, {3000, 103}, {4000, 107},
};

// A memory failure reaches the same box as a device failure, with the system's number for it.
constexpr int32_t kNotEnoughMemory = 8;

constexpr int64_t kNsPerMs = 1000000;
// How long a burst's device calls may take before the device is said not to answer (as long as an open
// may take), and how often a device lost in play is tried again.
constexpr int64_t kBurstAnswerNs = 500 * kNsPerMs;
constexpr int64_t kWaveRetryNs = 1000 * kNsPerMs;

const char* const kPlayFailure = "Couldn't play on wave device";
const char* const kGoneAdvice =
    "\nThe device stopped taking sound: its sound server stopped or went away. The sidetone comes back by "
    "itself once the device opens again; the keying goes on without it.";
const char* const kStalled =
    "Couldn't play on wave device: the device does not answer.\nThe sidetone stays silent until it does; "
    "the keying goes on without it.";
}  // namespace

int CWDriver::MidiNoteOfTone(int tone)
{
    for (const NoteBound& bound : kNotes)
        if (bound.toneUpTo >= tone)
            return bound.note;
    return kNotes[std::size(kNotes) - 1].note;
}

uint16_t CWDriver::SpeakerDivisorOfTone(int tone)
{
    if (tone <= 0)
        return 0;
    return uint16_t((kBaseOscillatorHz / tone) / 12);
}

void CWDriver::KeySet(bool down)
{
    keyDown_ = down;
    if (keyingEnabled_) {
        if (port_ == Port::Serial)
            dev_.lines->SetDtr(down);
        else if (port_ == Port::Parallel && !ntFlag_)
            dev_.lines->WriteControl(uint16_t(parallelBase_ + 2),
                                     uint8_t(1 + (down ? 0 : 8) + (pttOn_ ? 4 : 0)));
    }
    if (device_ != 0 && tone_ != 0) {
        if (down)
            SidetoneOn();
        else
            SidetoneOff();
    }
}

void CWDriver::PttSet(bool on)
{
    pttOn_ = on;
    if (!keyingEnabled_)
        return;
    if (port_ == Port::Serial)
        dev_.lines->SetRts(on);
    else if (port_ == Port::Parallel && !ntFlag_)
        KeySet(keyDown_);  // the PTT bit lives in the same register as the key
}

void CWDriver::ToneSet(int16_t hz)
{
    // A note sounding now would otherwise be left on: its off message would name the new note.
    if (keyDown_ && device_ != 0 && tone_ != 0)
        SidetoneOff();
    if (hz == 0) {
        tone_ = 0;
        return;
    }
    tone_ = std::clamp<int16_t>(hz, 100, 4000);
    SidetoneToneSet();
}

// Under lock_ and lines_.
void CWDriver::SidetoneOpen()
{
    if (sidetoneOpen_)
        return;
    sidetoneOpen_ = true;  // also when the open fails: a failed device is not retried until reselected
    if ((device_ != 3 || !dev_.midi) && (device_ != 4 || !dev_.wave))
        return;
    if (dev_.worker) {
        openWanted_ = device_;  // handed to the worker once the call lets go of its locks
        openWantedGeneration_ = soundGeneration_;
    } else if (device_ == 3) {
        MidiOpen();
    } else {
        WaveOpen();
    }
}

// The open handed to the worker: it opens the device, then, unless the device was let go meanwhile,
// takes it up as the sidetone. It reaches the driver through the link alone, which the driver cuts as it
// goes: an open that returns after that leaves the device as it is, to the devices' owner.
std::function<void()> CWDriver::OpenJob(int16_t device, uint32_t generation, uint32_t number)
{
    Midi* const midi = device == 3 ? dev_.midi : nullptr;
    Wave* const wave = device == 4 ? dev_.wave : nullptr;
    return [link = link_, midi, wave, device, generation, number] {
        const int status = midi ? midi->Open() : wave->Open();
        bool close = false;
        {
            std::lock_guard alive(link->lock);
            if (!link->driver)
                return;
            close = link->driver->OpenReturned(device, generation, number, status);
        }
        // Let go while it opened: closed again without a word, as a close of a device not in use.
        if (close) {
            if (midi)
                midi->Close();
            else
                wave->Close();
        }
    };
}

// On the worker: the open numbered number has returned status. True when the device opened but is no
// longer wanted, and is to be closed.
bool CWDriver::OpenReturned(int16_t device, uint32_t generation, uint32_t number, int status)
{
    std::lock_guard lines(lines_);
    openReturned_.store(number, std::memory_order_release);
    if (generation != soundGeneration_ || device != device_)
        return status == 0;
    // Said as not answering: a failure now would be a second word for the same open.
    if (status != 0 && number <= openSaid_)
        return false;
    if (device == 3)
        MidiOpened(status);
    else
        WaveOpened(status);
    return false;
}

// The open numbered number has not answered in time.
void CWDriver::OpenOverdue(int16_t device, uint32_t number)
{
    std::lock_guard lines(lines_);
    if (openReturned_.load(std::memory_order_relaxed) >= number)
        return;  // it returned meanwhile and has said what it had to
    openSaid_ = number;
    if (waveLost_)
        return;  // opened again after a loss that was said: the sidetone is known to be silent
    MessageAdd(std::string(device == 3 ? "Couldn't open MIDI device" : "Couldn't open wave device") +
                   ": the device does not answer.\nThe sidetone stays silent until it does.",
               kOpenTitle);
}

void CWDriver::SidetoneToneSet()
{
    switch (device_) {
    case 1:
        speakerDivisor_ = SpeakerDivisorOfTone(tone_);
        break;
    case 3:
        midiNote_ = MidiNoteOfTone(tone_);
        break;
    case 4:
        if (tone_ != waveToneBuilt_)
            waveToneBuilt_ = 0;
        break;
    default:
        break;
    }
}

void CWDriver::SidetoneOn()
{
    switch (device_) {
    case 1:
        if (!dev_.speaker)
            break;
        if (ntFlag_)
            dev_.speaker->Beep(std::clamp<int>(tone_, 37, 32767), elementCountdown_ * periodMs_);
        else
            dev_.speaker->Sound(speakerDivisor_);
        break;
    case 3:
        if (midiOpen_)
            dev_.midi->Send(0x90, uint8_t(midiNote_), 127);
        break;
    case 4:
        WaveOn();
        break;
    default:
        break;
    }
}

void CWDriver::SidetoneOff()
{
    switch (device_) {
    case 1:
        // Also after a beep: ours do not block for their length, so key up ends them.
        if (dev_.speaker)
            dev_.speaker->Silence();
        break;
    case 3:
        if (midiOpen_)
            dev_.midi->Send(0x80, uint8_t(midiNote_), 0);
        break;
    default:
        break;  // a wave burst ends by itself
    }
}

void CWDriver::SidetoneClose()
{
    if (keyDown_ && tone_ != 0)
        SidetoneOff();
    if (device_ == 3)
        MidiClose();
    else if (device_ == 4)
        WaveClose();
    waveLost_ = false;
    sidetoneOpen_ = false;
    device_ = 0;
    ++soundGeneration_;
}

void CWDriver::MidiOpen()
{
    if (midiOpen_ || !dev_.midi)
        return;
    MidiOpened(dev_.midi->Open());
}

// Under lines_: the device's open answered status.
void CWDriver::MidiOpened(int status)
{
    if (status != 0) {
        SoundErrorShow("Couldn't open MIDI device", status, kOpenTitle);
        return;
    }
    midiOpen_ = true;
    dev_.midi->Send(0xB0, 121, 0);  // reset all controllers
    dev_.midi->Send(0xC0, 80, 0);   // program 81, a square lead
    dev_.midi->Send(0xB0, 73, 0);   // attack time
    dev_.midi->Send(0xB0, 72, 0);   // release time
}

void CWDriver::MidiClose()
{
    if (!midiOpen_)
        return;
    const int status = dev_.midi->Close();
    if (status != 0)
        SoundErrorShow("Couldn't close MIDI device", status, kCloseTitle);
    midiOpen_ = false;
}

void CWDriver::WaveOpen()
{
    if (waveOpen_ || !dev_.wave)
        return;
    WaveOpened(dev_.wave->Open());
}

// Under lines_: the device's open answered status.
void CWDriver::WaveOpened(int status)
{
    if (status != 0) {
        if (!waveLost_)  // a device lost in play and not back yet: that was said
            SoundErrorShow("Couldn't open wave device", status, kOpenTitle);
        return;
    }
    waveLost_ = false;
    stallSaid_ = false;
    waveOpen_ = true;
    for (WaveBuffer& buffer : wave_) {
        try {
            buffer.samples.assign(kWaveBufferBytes, 128);
        } catch (const std::bad_alloc&) {
            SoundErrorShow("Couldn't allocate wave buffer", kNotEnoughMemory, kOpenTitle);
            SidetoneClose();
            return;
        }
        buffer.playLength = 0;
        buffer.prepared = true;
    }
}

// Under lines_: the device refused a burst, so it is gone (its server, or the pipe under it, went away).
// Said once; the device is let go (its close is the caller's: it may wait on the device) and opened again
// with the elements queued, until it opens.
void CWDriver::WaveGone(int status)
{
    MessageAdd(SoundErrorText(kPlayFailure, status) + kGoneAdvice, kOpenTitle);
    WaveLetGo();
    waveLost_ = true;
    waveRetryNs_ = 0;
}

// Under lock_ and lines_, before an element is queued: a device lost in play is asked to open again with
// the first element of a message, and within a message once a second at most; never while an open is
// under way. A failure to open says nothing more.
void CWDriver::WaveRetry()
{
    if (!waveLost_ || device_ != 4 || openReturned_.load(std::memory_order_acquire) < openCount_)
        return;
    const int64_t now = MonotonicNs();
    if (now < waveRetryNs_ && timerId_.load() != 0)
        return;
    waveRetryNs_ = now + kWaveRetryNs;
    sidetoneOpen_ = false;  // SidetoneOpen, which follows, opens it again
}

// Under lines_: forgets the open wave device and its buffers, without a device call; false when none was
// open.
bool CWDriver::WaveLetGo()
{
    wavePeriodBuilt_ = 0;
    waveToneBuilt_ = 0;
    burstWanted_ = false;
    if (!waveOpen_)
        return false;
    for (WaveBuffer& buffer : wave_) {
        buffer.samples.clear();
        buffer.samples.shrink_to_fit();
        buffer.prepared = false;
        buffer.playLength = 0;
    }
    waveOpen_ = false;
    return true;
}

// Under lines_. With a worker the device is closed there, after what it was given before: a close that
// hangs holds up no one, and the device is never called from two threads.
void CWDriver::WaveClose()
{
    if (!WaveLetGo())
        return;
    if (dev_.worker) {
        dev_.worker->Run(WaveCloseJob());
        return;
    }
    dev_.wave->Reset();
    if (const int status = dev_.wave->Close(); status != 0)
        SoundErrorShow("Couldn't close wave device", status, kCloseTitle);
}

std::function<void()> CWDriver::WaveCloseJob()
{
    return [link = link_, wave = dev_.wave] {
        wave->Reset();
        const int status = wave->Close();
        if (status == 0)
            return;
        std::lock_guard alive(link->lock);
        if (link->driver)
            link->driver->SoundErrorShow("Couldn't close wave device", status, kCloseTitle);
    };
}

// The cued job on the worker: plays the burst the last key-down asked for, unless it comes too late or
// the device was let go meanwhile. The device calls are made holding nothing the clock's thread waits for.
std::function<void()> CWDriver::BurstJob()
{
    return [link = link_, wave = dev_.wave] {
        int count = 0;
        {
            std::lock_guard alive(link->lock);
            if (!link->driver || !link->driver->BurstTake(link->samples, count))
                return;
        }
        const int64_t since = MonotonicNs();
        link->burstSinceNs.store(since, std::memory_order_release);
        wave->Reset();
        const int status = count > 0 ? wave->Write(link->samples.data(), size_t(count)) : 0;
        link->burstSinceNs.store(0, std::memory_order_release);
        bool close = false;
        {
            std::lock_guard alive(link->lock);
            if (!link->driver)
                return;
            close = link->driver->BurstDone(status, MonotonicNs() - since);
        }
        if (close) {
            wave->Reset();
            wave->Close();  // gone: its close is not said again
        }
    };
}

// On the worker: takes the burst wanted, copying its samples (the clock's thread rebuilds them when the
// speed or the tone changes); false for none, or for one that comes too late.
bool CWDriver::BurstTake(std::vector<uint8_t>& samples, int& count)
{
    std::lock_guard lines(lines_);
    if (!std::exchange(burstWanted_, false) || !waveOpen_)
        return false;
    if (burstLatestNs_ > 0 && MonotonicNs() > burstLatestNs_)
        return false;
    const WaveBuffer& buffer = wave_[size_t(burstBuffer_)];
    if (!buffer.prepared)
        return false;
    count = std::max(buffer.playLength, 0);
    samples.assign(buffer.samples.begin(), buffer.samples.begin() + count);
    return true;
}

// On the worker: the burst's device calls answered status after tookNs. True when the device is gone and
// is to be closed. A burst that went through in good time shows a device that answers again.
bool CWDriver::BurstDone(int status, int64_t tookNs)
{
    std::lock_guard lines(lines_);
    if (status == 0) {
        if (tookNs < kBurstAnswerNs)
            stallSaid_ = false;
        return false;
    }
    if (!waveOpen_)
        return false;  // let go meanwhile: its close is on its way
    WaveGone(status);
    return true;
}

// Under lock_: a burst whose device calls have not returned in the time an open may take is said once,
// as a device that does not answer; not for a device already said to be lost.
void CWDriver::WaveStallWatch()
{
    const int64_t since = link_->burstSinceNs.load(std::memory_order_acquire);
    if (since == 0 || stallSaid_ || waveLost_ || MonotonicNs() - since < kBurstAnswerNs)
        return;
    stallSaid_ = true;
    MessageAdd(kStalled, kOpenTitle);
}

// One tick of tone in buffer 0 and three in buffer 1, rising and falling over ten samples so the key
// does not click.
void CWDriver::WaveBuild()
{
    for (size_t b = 0; b < wave_.size(); ++b) {
        WaveBuffer& buffer = wave_[b];
        if (!buffer.prepared)
            continue;
        const uint32_t factor = b == 0 ? 1 : 3;
        buffer.playLength = int(std::min<uint64_t>(uint64_t(kSampleRate / 1000) * factor * periodMs_,
                                                   uint64_t(kWaveBufferBytes)));
        const double step = double(tone_) / kSampleRate * 6.28318;
        double phase = 0;
        double amplitude = 0;
        for (int j = 0; j < buffer.playLength; ++j) {
            buffer.samples[size_t(j)] = uint8_t(int(128 + 50 * amplitude * std::sin(phase)));
            phase += step;
            if (j < 10)
                amplitude = std::min(amplitude + 0.1, 1.0);
            else if (j > buffer.playLength - 10)
                amplitude = std::max(amplitude - 0.1, 0.0);
        }
    }
}

void CWDriver::WaveOn()
{
    if (!waveOpen_)
        return;
    if (periodMs_ != wavePeriodBuilt_ || tone_ != waveToneBuilt_) {
        WaveBuild();
        wavePeriodBuilt_ = periodMs_;
        waveToneBuilt_ = tone_;
    }
    // A dot sounds one tick; every longer mark sounds three, whatever its length.
    const int b = elementCountdown_ == 1 ? 0 : 1;
    const WaveBuffer& buffer = wave_[size_t(b)];
    if (!buffer.prepared)
        return;
    if (dev_.worker) {
        // Played on the worker, no later than the end of the first tick of the mark it is for. A key-down
        // of the caller's own (code 13) has no tick to keep to.
        const int64_t due = PosixClock::DueOfTickUnderWay();
        burstWanted_ = true;
        burstBuffer_ = b;
        burstLatestNs_ = due > 0 ? due + int64_t(periodMs_) * kNsPerMs : 0;
        dev_.worker->Cue();
        return;
    }
    dev_.wave->Reset();
    if (buffer.playLength <= 0)
        return;
    if (const int status = dev_.wave->Write(buffer.samples.data(), size_t(buffer.playLength)); status != 0) {
        WaveGone(status);
        dev_.wave->Reset();
        dev_.wave->Close();
    }
}

}  // namespace cwdriver
