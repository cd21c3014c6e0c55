// The function codes, the element ring and the clock's tick. The lines and the sidetone are in
// CWSidetone.cpp.
#include "cwdriver/CWDriver.h"

#include <cstdio>
#include <utility>

namespace cwdriver {

namespace {
// Windows serial port numbers the callers pass: COM1 to COM16, and -1/-2 for LPT1/LPT2.
constexpr int kSerialMax = 16;
constexpr uint16_t kLpt1Base = 0x378;
constexpr uint16_t kLpt2Base = 0x278;
}  // namespace

CWDriver::CWDriver(const Devices& devices) : dev_(devices) {}

CWDriver::~CWDriver()
{
    std::lock_guard guard(lock_);
    TimerStop();
}

int16_t CWDriver::Func(int32_t code, int32_t a, int32_t b)
{
    int16_t status;
    {
        std::lock_guard guard(lock_);
        status = Dispatch(int16_t(code), int16_t(a), int16_t(b));
    }
    ShowPendingMessages();
    return status;
}

int16_t CWDriver::Dispatch(int16_t code, int16_t a, int16_t b)
{
    switch (code) {
    case 1:
        return PortOpen(b);
    case 2:
        PortClose();
        return 0;
    case 3:
        QueueClear();
        return 0;
    case 4:
        return int16_t(count_ + (elementCountdown_ > 0 ? 1 : 0));
    case 5:
        return QueueElement(a, b);
    case 6:
        keyingEnabled_ = b != 0;
        return 0;
    case 7: {
        const int16_t device = b == 2 ? 1 : b;
        // A flag left by an earlier open (device 0 included) would keep the new device from opening.
        if (sidetoneOpen_ && device != device_)
            SidetoneClose();
        device_ = device;
        return 0;
    }
    case 8:
        ToneSet(b);
        return 0;
    case 9:
        return int16_t(timerId_ & 0xFFFF);
    case 10:
        TimerStart(uint32_t(int32_t(b)));
        return 0;
    case 11:
        TimerStop();
        return 0;
    case 12:
        ntFlag_ = a != 0;
        return 0;
    case 13:
        KeySet(a != 0);
        return 0;
    case 14:
        pttEnabled_ = a != 0;
        pttLead_ = b > 0 ? uint32_t(b) : 0;
        return 0;
    default:
        return -2;
    }
}

int16_t CWDriver::PortOpen(int16_t port)
{
    PortClose();
    int status = 0;
    if (port == 0)
        return 0;
    if (port >= 1 && port <= kSerialMax) {
        status = dev_.lines->OpenSerial(port);
        if (status == 0)
            port_ = Port::Serial;
    } else if (port == -1 || port == -2) {
        status = dev_.lines->OpenParallel(-port);
        if (status == 0) {
            port_ = Port::Parallel;
            parallelBase_ = port == -1 ? kLpt1Base : kLpt2Base;
        }
    } else {
        return -1;
    }
    return int16_t(status & 0xFFFF);
}

void CWDriver::PortClose()
{
    TimerStop();
    // Key up and PTT off must reach the lines before they are let go.
    keyingEnabled_ = true;
    QueueClear();
    keyingEnabled_ = false;
    SidetoneClose();
    if (port_ != Port::None)
        dev_.lines->Close();
    port_ = Port::None;
    parallelBase_ = 0;
}

void CWDriver::QueueClear()
{
    count_ = 0;
    writeIndex_ = 0;
    readIndex_ = 0;
    KeySet(false);
    PttSet(false);
}

int16_t CWDriver::QueueElement(int16_t keyState, int16_t length)
{
    if (!sidetoneOpen_)
        SidetoneOpen();
    if (count_ >= kRingSlots)
        return -3;
    // A length of 0 or below would be an endless element on an unsigned countdown: it lasts one tick.
    ring_[writeIndex_] = Element{keyState, length > 0 ? length : int16_t(1)};
    ++count_;
    writeIndex_ = uint16_t((writeIndex_ + 1) % kRingSlots);
    if (timerId_ == 0)
        TimerStart(periodMs_);
    return 0;
}

void CWDriver::TimerStart(uint32_t periodMs)
{
    periodMs_ = periodMs;
    TimerStop();
    // A period of 0, or a negative one read as a huge number, is no period to run a clock with.
    if (periodMs == 0 || periodMs > 0x7FFF || !dev_.clock)
        return;
    timerId_ = dev_.clock->Start(periodMs);
}

void CWDriver::TimerStop()
{
    if (timerId_ != 0 && dev_.clock)
        dev_.clock->Stop();
    timerId_ = 0;
    elementCountdown_ = 0;
    leadCountdown_ = 0;
}

void CWDriver::Tick(uint32_t clockId)
{
    std::lock_guard guard(lock_);
    if (clockId == 0 || clockId != timerId_)
        return;
    TickLocked();
}

void CWDriver::TickLocked()
{
    if (leadCountdown_ > 0) {
        --leadCountdown_;
        if (leadCountdown_ > 0)
            return;
    }
    if (elementCountdown_ > 0) {
        --elementCountdown_;
        if (elementCountdown_ == 0 && count_ == 0)
            KeySet(false);
    }
    if (elementCountdown_ > 0)
        return;
    if (count_ > 0) {
        if (pttEnabled_ && !pttOn_) {
            PttSet(true);
            leadCountdown_ = pttLead_;
            if (leadCountdown_ > 0)
                return;
        }
        const Element element = ring_[readIndex_];
        elementCountdown_ = uint32_t(element.length);
        --count_;
        readIndex_ = uint16_t((readIndex_ + 1) % kRingSlots);
        KeySet(element.keyState == 0);
    } else if (pttEnabled_ && pttOn_) {
        PttSet(false);
    }
}

void CWDriver::SoundErrorShow(const std::string& message, int32_t status, const std::string& title)
{
    pending_.push_back(Message{SoundErrorText(message, status), title});
}

void CWDriver::ShowPendingMessages()
{
    std::vector<Message> messages;
    {
        std::lock_guard guard(lock_);
        messages.swap(pending_);
    }
    for (const Message& m : messages) {
        if (dev_.messages)
            dev_.messages->Show(m.text, m.title);
        else
            std::fprintf(stderr, "%s: %s\n", m.title.c_str(), m.text.c_str());
    }
}

std::string CWDriver::SoundErrorText(const std::string& message, int32_t status)
{
    const char* reason = "";
    switch (status & 31) {
    case 3:
        reason = "\nCan't enable device.";
        break;
    case 4:
        reason = "\nDevice already in use.";
        break;
    case 6:
        reason = "\nNo driver loaded for device.";
        break;
    case 8:
        reason = "\nDevice does not support this function.";
        break;
    case 12:
        reason = "\nDevice busy, handle in use by another thread.";
        break;
    default:
        break;
    }
    return message + ", status = " + std::to_string(status) + "." + reason;
}

bool CWDriver::KeyDown() const
{
    std::lock_guard guard(lock_);
    return keyDown_;
}

bool CWDriver::PttOn() const
{
    std::lock_guard guard(lock_);
    return pttOn_;
}

int CWDriver::SidetoneDevice() const
{
    std::lock_guard guard(lock_);
    return device_;
}

int CWDriver::Tone() const
{
    std::lock_guard guard(lock_);
    return tone_;
}

int CWDriver::MidiNote() const
{
    std::lock_guard guard(lock_);
    return midiNote_;
}

uint16_t CWDriver::SpeakerDivisor() const
{
    std::lock_guard guard(lock_);
    return speakerDivisor_;
}

int CWDriver::WavePlayLength(int buffer) const
{
    std::lock_guard guard(lock_);
    return wave_[size_t(buffer & 1)].playLength;
}

const uint8_t* CWDriver::WaveSamples(int buffer) const
{
    std::lock_guard guard(lock_);
    return wave_[size_t(buffer & 1)].samples.data();
}

}  // namespace cwdriver
