// The function codes, the element ring and the clock's tick. The lines and the sidetone are in
// CWSidetone.cpp.
#include "cwdriver/CWDriver.h"

#include <cstdio>
#include <thread>
#include <utility>

namespace cwdriver {

namespace {
// Windows serial port numbers the callers pass: COM1 to COM16, and -1/-2 for LPT1/LPT2.
constexpr int kSerialMax = 16;
constexpr uint16_t kLpt1Base = 0x378;
constexpr uint16_t kLpt2Base = 0x278;
constexpr int64_t kNsPerMs = 1000000;
// How long a sound device's open may take before it is said not to answer: long enough for a device that
// is there or plainly absent, short enough for the operator to hear why his sidetone stays silent.
constexpr uint32_t kOpenAnswerMs = 500;
}  // namespace

CWDriver::CWDriver(const Devices& devices) : dev_(devices), link_(std::make_shared<WorkerLink>())
{
    link_->driver = this;
    if (dev_.worker)
        dev_.worker->SetCued(BurstJob());
}

CWDriver::~CWDriver()
{
    {
        std::lock_guard alive(link_->lock);
        link_->driver = nullptr;
    }
    std::lock_guard guard(lock_);
    TimerStop();
}

int16_t CWDriver::Func(int32_t code, int32_t a, int32_t b)
{
    // What there is to say goes before the first element of a message.
    if (int16_t(code) == 5 && Idle())
        ShowPendingMessages();
    int16_t status;
    int16_t overdueDevice = 0;
    uint32_t overdueNumber = 0;
    {
        std::lock_guard guard(lock_);
        status = Dispatch(int16_t(code), int16_t(a), int16_t(b));
        // The open that the first element of a selection asked for runs on the worker; the call goes on
        // at once, the element with it, and the sidetone joins in as soon as the device is open.
        if (openWanted_ != 0) {
            openDevice_ = std::exchange(openWanted_, int16_t(0));
            ++openCount_;
            dev_.worker->Run(OpenJob(openDevice_, openWantedGeneration_, openCount_));
        }
        // An open not answered in time (or waiting behind one that hangs) is said once, at the first call
        // that finds it so.
        if (openWatched_ < openCount_) {
            if (openReturned_.load(std::memory_order_acquire) >= openCount_) {
                openWatched_ = openCount_;
            } else if (dev_.worker->Overdue(kOpenAnswerMs)) {
                openWatched_ = overdueNumber = openCount_;
                overdueDevice = openDevice_;
            }
        }
        WaveStallWatch();
    }
    if (overdueNumber != 0)
        OpenOverdue(overdueDevice, overdueNumber);
    if (Idle())
        ShowPendingMessages();
    return status;
}

// Nothing queued and nothing being sent.
bool CWDriver::Idle() const
{
    return Backlog() == 0;
}

void CWDriver::HoldingCallLock(const std::function<void()>& whileHeld)
{
    std::lock_guard guard(lock_);
    whileHeld();
}

int16_t CWDriver::Dispatch(int16_t code, int16_t a, int16_t b)
{
    switch (code) {
    case 1:
        return PortOpen(b);
    case 2:
        PortClose();
        return 0;
    case 4:
        return Backlog();
    case 5:
        return QueueElement(a, b);
    case 9:
        return int16_t(timerId_.load() & 0xFFFF);
    case 10:
        TimerStart(uint32_t(int32_t(b)));
        return 0;
    case 11:
        TimerStop();
        return 0;
    default:
        break;
    }
    std::lock_guard lines(lines_);
    return DispatchToLines(code, a, b);
}

// The codes that change the lines, the sidetone or what they follow.
int16_t CWDriver::DispatchToLines(int16_t code, int16_t a, int16_t b)
{
    switch (code) {
    case 3:
        if (a != 0)
            QueueDrop();
        else
            QueueClear();
        return 0;
    case 6:
        keyingEnabled_ = b != 0;
        return 0;
    case 7: {
        // The device opens with the first element queued after it: selected only for a keyer that makes
        // its own sidetone, or for a port set up and left, it is never opened and never says it cannot be.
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
    case 12:
        ntFlag_ = a != 0;
        return 0;
    case 13:
        LinesReopen();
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

// The count is read first: the tick sets an element's countdown before it counts the element out of the
// ring, so read in this order the element never falls between the two. A backlog of 0 tells the callers
// that sending is over, and they stop the clock on it.
int16_t CWDriver::Backlog() const
{
    const uint32_t queued = count_.load(std::memory_order_acquire);
    const uint32_t left = elementCountdown_.load(std::memory_order_acquire);
    return int16_t(queued + (left > 0 ? 1 : 0));
}

int16_t CWDriver::PortOpen(int16_t port)
{
    PortClose();
    if (port == 0)
        return 0;
    std::lock_guard lines(lines_);
    int status = 0;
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
    carryDueNs_ = 0;
    std::lock_guard lines(lines_);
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

// Under lines_, which the tick holds whenever it takes an element: the ring empties as one step.
void CWDriver::QueueClear()
{
    count_.store(0, std::memory_order_release);
    writeIndex_ = 0;
    readIndex_ = 0;
    KeySet(false);
    PttSet(false);
}

// Under lines_: the ring empties as QueueClear empties it, but the element on the air is left to end as
// it was keyed, and the tick keys up (and drops PTT) when it ends, as after a last element. A stop that
// the operator did not ask for (a port opened again under the text) so cuts no mark short.
void CWDriver::QueueDrop()
{
    count_.store(0, std::memory_order_release);
    writeIndex_ = 0;
    readIndex_ = 0;
}

int16_t CWDriver::QueueElement(int16_t keyState, int16_t length)
{
    if (waveLost_.load(std::memory_order_relaxed)) {
        std::lock_guard lines(lines_);
        WaveRetry();
    }
    if (!sidetoneOpen_) {
        std::lock_guard lines(lines_);
        SidetoneOpen();
    }
    if (count_.load(std::memory_order_acquire) >= kRingSlots)
        return -3;
    // A length of 0 or below would be an endless element on an unsigned countdown: it lasts one tick.
    ring_[writeIndex_] = Element{keyState, length > 0 ? length : int16_t(1)};
    writeIndex_ = uint16_t((writeIndex_ + 1) % kRingSlots);
    count_.fetch_add(1, std::memory_order_release);
    if (timerId_.load() == 0) {
        // A message starts (the callers stop the clock once all is sent): no tick runs meanwhile.
        {
            std::lock_guard lines(lines_);
            LinesReopen();
        }
        TimerStart(periodMs_);
    }
    return 0;
}

// Under lines_. A serial port whose device went away (under a line change, or while idle) is opened
// again, and its lines take up the key and PTT states they should show; failures stay as silent as the
// line changes themselves.
void CWDriver::LinesReopen()
{
    if (port_ != Port::Serial || !dev_.lines->Reopen() || !keyingEnabled_)
        return;
    // The open left both lines off.
    if (keyDown_)
        dev_.lines->SetDtr(true);
    if (pttOn_)
        dev_.lines->SetRts(true);
}

void CWDriver::TimerStart(uint32_t periodMs)
{
    TimerStop();
    periodMs_ = periodMs;  // no tick runs until the clock starts below
    // A period of 0, or a negative one read as a huge number, is no period to run a clock with.
    if (periodMs == 0 || periodMs > 0x7FFF || !dev_.clock)
        return;
    // Identifiers whose low 16 bits are 0 are skipped: callers read those bits as "stopped".
    do
        ++lastId_;
    while ((lastId_ & 0xFFFF) == 0);
    // What was under way when the clock last stopped (a speed change stops and restarts it) runs to the
    // end it was due, at the old speed; the new period applies from the next element on.
    if (carryDueNs_ > 0) {
        if (carryLead_)
            leadCountdown_ = 1;
        else
            elementCountdown_.store(1);
    }
    timerId_.store(lastId_);
    if (!dev_.clock->Start(periodMs, lastId_, carryDueNs_)) {
        timerId_.store(0);
        elementCountdown_.store(0);
        leadCountdown_ = 0;
    }
}

// Never called with lines_ held: the tick under way that it waits for may be waiting for lines_.
void CWDriver::TimerStop()
{
    if (timerId_.exchange(0) != 0 && dev_.clock)
        dev_.clock->Stop();
    // A tick that saw the old identifier may still be running: what it drives must not change under it.
    while (ticking_.load())
        std::this_thread::yield();
    // Note when what is under way was due to end, from the last tick of the run: lead or element ticks
    // left, each one period of this run. A run that has not ticked leaves the note as it was.
    if (const int64_t lastDue = lastDueNs_.exchange(0); lastDue > 0) {
        const uint32_t left = leadCountdown_ > 0 ? leadCountdown_ : elementCountdown_.load();
        carryLead_ = leadCountdown_ > 0;
        carryDueNs_ = left > 0 ? lastDue + int64_t(left) * int64_t(periodMs_) * kNsPerMs : 0;
    }
    elementCountdown_.store(0);
    leadCountdown_ = 0;
}

void CWDriver::Tick(uint32_t clockId, int64_t dueNs)
{
    ticking_.store(true);
    if (clockId != 0 && clockId == timerId_.load()) {
        if (dueNs > 0)
            lastDueNs_.store(dueNs, std::memory_order_relaxed);  // a stop reads it once the tick is over
        TickRun();
    }
    ticking_.store(false);
}

void CWDriver::TickRun()
{
    if (leadCountdown_ > 0) {
        --leadCountdown_;
        if (leadCountdown_ > 0)
            return;
    }
    uint32_t left = elementCountdown_.load(std::memory_order_relaxed);
    const bool ended = left == 1;
    if (left > 0) {
        elementCountdown_.store(--left, std::memory_order_relaxed);
        if (left > 0)
            return;
    }
    // An idle clock's ticks change nothing: they pass without the lines.
    if (!ended && count_.load(std::memory_order_acquire) == 0 && !pttOn_.load(std::memory_order_relaxed))
        return;
    std::lock_guard lines(lines_);
    TickLines(ended);
}

void CWDriver::TickLines(bool elementEnded)
{
    // One look at the ring: an element queued meanwhile waits for the next tick rather than follow a
    // key-up of this one by microseconds.
    const uint32_t queued = count_.load(std::memory_order_acquire);
    if (elementEnded && queued == 0)
        KeySet(false);
    if (queued > 0) {
        if (pttEnabled_ && !pttOn_) {
            PttSet(true);
            leadCountdown_ = pttLead_;
            if (leadCountdown_ > 0)
                return;
        }
        const Element element = ring_[readIndex_];
        readIndex_ = uint16_t((readIndex_ + 1) % kRingSlots);
        elementCountdown_.store(uint32_t(element.length), std::memory_order_relaxed);
        count_.fetch_sub(1, std::memory_order_release);
        KeySet(element.keyState == 0);
    } else if (pttEnabled_ && pttOn_) {
        PttSet(false);
    }
}

void CWDriver::SoundErrorShow(const std::string& message, int32_t status, const std::string& title)
{
    MessageAdd(SoundErrorText(message, status), title);
}

void CWDriver::MessageAdd(std::string text, std::string title)
{
    std::lock_guard guard(messagesLock_);
    pending_.push_back(Message{std::move(text), std::move(title)});
}

void CWDriver::ShowPendingMessages()
{
    std::vector<Message> messages;
    {
        std::lock_guard guard(messagesLock_);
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
    std::lock_guard lines(lines_);
    return keyDown_;
}

bool CWDriver::PttOn() const
{
    std::lock_guard lines(lines_);
    return pttOn_;
}

int CWDriver::SidetoneDevice() const
{
    std::lock_guard lines(lines_);
    return device_;
}

int CWDriver::Tone() const
{
    std::lock_guard lines(lines_);
    return tone_;
}

int CWDriver::MidiNote() const
{
    std::lock_guard lines(lines_);
    return midiNote_;
}

uint16_t CWDriver::SpeakerDivisor() const
{
    std::lock_guard lines(lines_);
    return speakerDivisor_;
}

int CWDriver::WavePlayLength(int buffer) const
{
    std::lock_guard lines(lines_);
    return wave_[size_t(buffer & 1)].playLength;
}

const uint8_t* CWDriver::WaveSamples(int buffer) const
{
    std::lock_guard lines(lines_);
    return wave_[size_t(buffer & 1)].samples.data();
}

}  // namespace cwdriver
