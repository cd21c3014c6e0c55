#pragma once
// The CW keying core: the element ring, the element clock's tick, the key and PTT lines and the sidetone,
// behind the one entry point Func(code, a, b) that the library exports as CWFunc.
//
// The callers turn text into elements (a key state, 0 for key down, and a length in ticks, one tick being
// one dot) and queue them with code 5; the clock takes one off the ring whenever the element before has run
// its ticks out, raising PTT a lead of ticks before the first one and dropping it when the ring runs dry.
// Codes:
//    1 open port (b: 0 none, 1-16 COMn, -1/-2 LPT1/2)   2 close
//    3 clear ring, key up, PTT off; with a non-zero, the element being sent ends as keyed first
//    4 backlog (queued + the element being sent)         5 queue (a key state, b ticks)
//    6 keying enable (b)      7 sidetone device (b: 0 none, 1 or 2 speaker, 3 MIDI, 4 wave)
//    8 tone (b Hz)            9 clock identifier (0 stopped)     10 start clock (b ms)   11 stop clock
//   12 NT flag (a)           13 key now (a)                      14 PTT (a enable, b lead in ticks)
// Status: 0, a positive system error from code 1, -1 bad port, -2 unknown code, -3 ring full.
// A speed change is a stop and a start at the new period (11, 10): the element (or PTT lead) under way
// at the stop still ends when it was due, and the new period counts from there.
//
// Two threads meet here: the callers' and the clock's, which runs at real-time priority and paces the
// Morse. The tick never waits for a caller that the system may have preempted behind busy normal threads:
// - Calls hold lock_, one call at a time. The tick never takes it, so a feeder that tops the ring up or
//   asks for the backlog never holds a tick back.
// - The ring has one writer (the calls) and one reader (the tick): a call fills a slot and then counts it
//   in, the tick reads a slot and then counts it out; count_ carries the hand-over. The countdowns are the
//   tick's; calls only read them, except a stop, which waits for a tick under way to finish first.
// - The lines, the sidetone and the settings they follow are under lines_, a priority-inheriting mutex.
//   The tick takes it only on ticks that change something (an element starts or ends, PTT), a call only
//   around its own line or sound action; a call holding it when the tick needs it runs on at the
//   clock's priority until it lets go.
// Message boxes are held back until the call has let go of lock_, and until nothing is being sent: what
// there is to say comes before a message's first element or after its last, never between the elements
// of a character, where a box that the operator reads would stop the keying in mid-character.
//
// A sidetone device opens with the first element queued after it was selected (code 7), never for the
// selection alone: a keyer that makes its own sidetone, or a port set up and closed again, leaves it
// unopened and silent about it. With a worker (CWDevices.h) the open runs there and the call that queued
// the element goes on at once; keying goes on meanwhile, the sidetone silent until the device is open. A
// device that cannot open is said once per selection: it is not tried again until it is closed (codes 1
// and 2) or another device is selected. An open still under way half a second after it was asked for (or
// waiting behind one that is) is said once, at the first call that finds it so, as a device that does not
// answer; when it returns at last the device is taken up if it opened, and nothing more is said either
// way. A device let go while it opened is closed again as soon as its open returns; one whose driver is
// gone by then is left as it is to the devices' owner.
//
// Nothing the clock's thread does waits on a sound device. With a worker, a wave key-down only notes the
// burst and cues the worker, which resets the device and writes it there; a burst the worker comes to
// more than a tick after the key-down it was for (the device held it up) is dropped, as its tone would
// sound over the space after it. The worker closes the wave device too, for every thread. The MIDI
// note and the speaker are written without waiting (their devices are opened non-blocking). A burst
// under way longer than an open may take is said once, at the first call that finds it so, as a device
// that does not answer; the bursts sound again as soon as it does. A device that refuses a burst is said
// once and let go, and is opened again, silently, with the first element of each message (and once a
// second within one) until it opens: the sidetone comes back by itself when the device or its server is.

#include "cwdriver/CWDevices.h"
#include "cwdriver/PiMutex.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cwdriver {

class CWDriver {
public:
    static constexpr int kRingSlots = 255;
    static constexpr int kWaveBufferBytes = 8000;

    explicit CWDriver(const Devices& devices);
    ~CWDriver();
    CWDriver(const CWDriver&) = delete;
    CWDriver& operator=(const CWDriver&) = delete;

    // Arguments are read as their low 16 bits, signed.
    int16_t Func(int32_t code, int32_t a, int32_t b);

    // One clock period, due at dueNs on the clock's time (0 when the clock does not say); a tick of a
    // clock that has since been stopped or replaced does nothing.
    void Tick(uint32_t clockId, int64_t dueNs = 0);

    // For tests: runs whileHeld with the callers' lock held, as a call under way holds it.
    void HoldingCallLock(const std::function<void()>& whileHeld);

    // State the tests look at.
    bool KeyDown() const;
    bool PttOn() const;
    int SidetoneDevice() const;
    int Tone() const;
    int MidiNote() const;
    uint16_t SpeakerDivisor() const;
    // The play length of wave buffer 0 (one tick) or 1 (three ticks), and its samples.
    int WavePlayLength(int buffer) const;
    const uint8_t* WaveSamples(int buffer) const;

    // The sound-device numbers and their reasons, as the failure box words them.
    static std::string SoundErrorText(const std::string& message, int32_t status);
    static int MidiNoteOfTone(int tone);
    static uint16_t SpeakerDivisorOfTone(int tone);

private:
    struct Element {
        int16_t keyState = 0;
        int16_t length = 0;
    };
    struct WaveBuffer {
        std::vector<uint8_t> samples;  // kWaveBufferBytes once the device is open
        bool prepared = false;
        int playLength = 0;
    };

    int16_t Dispatch(int16_t code, int16_t a, int16_t b);
    bool Idle() const;
    int16_t DispatchToLines(int16_t code, int16_t a, int16_t b);
    int16_t Backlog() const;
    int16_t PortOpen(int16_t port);
    void PortClose();
    void QueueClear();
    void QueueDrop();
    int16_t QueueElement(int16_t keyState, int16_t length);
    void LinesReopen();
    void ToneSet(int16_t hz);
    void TimerStart(uint32_t periodMs);
    void TimerStop();
    void TickRun();
    void TickLines(bool elementEnded);

    // Lines and sidetone.
    void KeySet(bool down);
    void PttSet(bool on);
    void SidetoneOpen();
    void SidetoneToneSet();
    void SidetoneOn();
    void SidetoneOff();
    void SidetoneClose();
    void MidiOpen();
    void MidiOpened(int status);
    void MidiClose();
    void WaveOpen();
    void WaveOpened(int status);
    std::function<void()> OpenJob(int16_t device, uint32_t generation, uint32_t number);
    std::function<void()> BurstJob();
    std::function<void()> WaveCloseJob();
    bool BurstTake(std::vector<uint8_t>& samples, int& count);
    bool BurstDone(int status, int64_t tookNs);
    void WaveStallWatch();
    bool WaveLetGo();
    void WaveRetry();
    bool OpenReturned(int16_t device, uint32_t generation, uint32_t number, int status);
    void OpenOverdue(int16_t device, uint32_t number);
    void WaveClose();
    void WaveGone(int status);
    void WaveBuild();
    void WaveOn();
    void SoundErrorShow(const std::string& message, int32_t status, const std::string& title);
    void MessageAdd(std::string text, std::string title);
    void ShowPendingMessages();

    Devices dev_;
    std::mutex lock_;         // the callers'
    mutable PiMutex lines_;   // the lines, the sidetone and their settings

    // Ring.
    std::array<Element, kRingSlots> ring_{};
    uint16_t writeIndex_ = 0;            // calls
    uint16_t readIndex_ = 0;             // under lines_
    std::atomic<uint32_t> count_{0};

    // Clock.
    uint32_t periodMs_ = 0;              // set by calls while no tick runs
    uint32_t lastId_ = 0;                // calls
    std::atomic<uint32_t> timerId_{0};
    std::atomic<bool> ticking_{false};   // a tick is under way
    std::atomic<uint32_t> elementCountdown_{0};
    uint32_t leadCountdown_ = 0;
    std::atomic<int64_t> lastDueNs_{0};  // the last tick of the run, when its clock tells; 0 before one
    // When the element (or PTT lead) under way at the last stop was due to end, 0 for none; calls only.
    int64_t carryDueNs_ = 0;
    bool carryLead_ = false;

    // Settings, under lines_.
    bool keyingEnabled_ = false;
    bool pttEnabled_ = false;
    uint32_t pttLead_ = 0;
    bool ntFlag_ = false;

    // Lines, under lines_; the tick also looks at pttOn_ without it, to pass over idle ticks.
    enum class Port { None, Serial, Parallel };
    Port port_ = Port::None;
    uint16_t parallelBase_ = 0;
    bool keyDown_ = false;
    std::atomic<bool> pttOn_{false};

    // Sidetone, under lines_.
    int16_t device_ = 0;
    bool sidetoneOpen_ = false;
    uint32_t soundGeneration_ = 0;  // counts the devices let go: an open for an earlier one is not wanted
    int16_t tone_ = 0;
    uint16_t speakerDivisor_ = 0;
    bool midiOpen_ = false;
    int midiNote_ = 0;
    bool waveOpen_ = false;
    std::array<WaveBuffer, 2> wave_;
    uint32_t wavePeriodBuilt_ = 0;
    int16_t waveToneBuilt_ = 0;
    // The burst the worker is cued to play: its buffer, and the time after which it comes too late to
    // be played (0: whenever it comes).
    bool burstWanted_ = false;
    int burstBuffer_ = 0;
    int64_t burstLatestNs_ = 0;
    // The wave device refused a burst and was let go; it is opened again with the elements queued, at
    // the earliest at waveRetryNs_ (under lock_). Read without lines_ to pass over it.
    std::atomic<bool> waveLost_{false};
    int64_t waveRetryNs_ = 0;
    std::atomic<bool> stallSaid_{false};  // a burst that does not return has been said

    struct Message {
        std::string text;
        std::string title;
    };
    std::mutex messagesLock_;
    std::vector<Message> pending_;  // under messagesLock_: the worker adds to it too

    // The open the call under way asked the worker for (a device, 0 for none), and the generation it is
    // for; under lock_.
    int16_t openWanted_ = 0;
    uint32_t openWantedGeneration_ = 0;
    // Opens handed to the worker are numbered in order; the last one's device, and the last whose answer
    // was watched for (it returned, or was said not to answer), under lock_. The last that returned is
    // written under lines_; the last said as not answering is under lines_.
    uint32_t openCount_ = 0;
    int16_t openDevice_ = 0;
    uint32_t openWatched_ = 0;
    std::atomic<uint32_t> openReturned_{0};
    uint32_t openSaid_ = 0;

    // What a job on the worker reaches the driver through: cut when the driver goes, so that a device
    // call that returns after that finds nothing. The worker's own copy of the burst it plays, and when
    // the device calls of the burst under way began (0 while none is), are kept here too.
    struct WorkerLink {
        std::mutex lock;
        CWDriver* driver = nullptr;
        std::vector<uint8_t> samples;  // the worker's
        std::atomic<int64_t> burstSinceNs{0};
    };
    std::shared_ptr<WorkerLink> link_;
};

}  // namespace cwdriver
