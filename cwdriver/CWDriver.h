#pragma once
// The CW keying core: the element ring, the element clock's tick, the key and PTT lines and the sidetone,
// behind the one entry point Func(code, a, b) that the library exports as CWFunc.
//
// The callers turn text into elements (a key state, 0 for key down, and a length in ticks, one tick being
// one dot) and queue them with code 5; the clock takes one off the ring whenever the element before has run
// its ticks out, raising PTT a lead of ticks before the first one and dropping it when the ring runs dry.
// Codes:
//    1 open port (b: 0 none, 1-16 COMn, -1/-2 LPT1/2)   2 close        3 clear ring, key up, PTT off
//    4 backlog (queued + the element being sent)         5 queue (a key state, b ticks)
//    6 keying enable (b)      7 sidetone device (b: 0 none, 1 or 2 speaker, 3 MIDI, 4 wave)
//    8 tone (b Hz)            9 clock identifier (0 stopped)     10 start clock (b ms)   11 stop clock
//   12 NT flag (a)           13 key now (a)                      14 PTT (a enable, b lead in ticks)
// Status: 0, a positive system error from code 1, -1 bad port, -2 unknown code, -3 ring full.
//
// Two threads meet here: the callers' and the clock's. One lock covers all the state; the clock's tick
// takes it for a few comparisons and at most a key and a PTT change. Message boxes are held back until
// the lock is released.

#include "cwdriver/CWDevices.h"

#include <array>
#include <cstdint>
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

    // One clock period; a tick of a clock that has since been stopped or replaced does nothing.
    void Tick(uint32_t clockId);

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
    int16_t PortOpen(int16_t port);
    void PortClose();
    void QueueClear();
    int16_t QueueElement(int16_t keyState, int16_t length);
    void ToneSet(int16_t hz);
    void TimerStart(uint32_t periodMs);
    void TimerStop();
    void TickLocked();

    // Lines and sidetone.
    void KeySet(bool down);
    void PttSet(bool on);
    void SidetoneOpen();
    void SidetoneToneSet();
    void SidetoneOn();
    void SidetoneOff();
    void SidetoneClose();
    void MidiOpen();
    void MidiClose();
    void WaveOpen();
    void WaveClose();
    void WaveBuild();
    void WaveOn();
    void SoundErrorShow(const std::string& message, int32_t status, const std::string& title);
    void ShowPendingMessages();

    Devices dev_;
    mutable std::mutex lock_;

    // Ring.
    std::array<Element, kRingSlots> ring_{};
    uint16_t writeIndex_ = 0;
    uint16_t readIndex_ = 0;
    uint16_t count_ = 0;

    // Clock.
    uint32_t periodMs_ = 0;
    uint32_t timerId_ = 0;
    uint32_t elementCountdown_ = 0;
    uint32_t leadCountdown_ = 0;

    // Settings.
    bool keyingEnabled_ = false;
    bool pttEnabled_ = false;
    uint32_t pttLead_ = 0;
    bool ntFlag_ = false;

    // Lines.
    enum class Port { None, Serial, Parallel };
    Port port_ = Port::None;
    uint16_t parallelBase_ = 0;
    bool keyDown_ = false;
    bool pttOn_ = false;

    // Sidetone.
    int16_t device_ = 0;
    bool sidetoneOpen_ = false;
    int16_t tone_ = 0;
    uint16_t speakerDivisor_ = 0;
    bool midiOpen_ = false;
    int midiNote_ = 0;
    bool waveOpen_ = false;
    std::array<WaveBuffer, 2> wave_;
    uint32_t wavePeriodBuilt_ = 0;
    int16_t waveToneBuilt_ = 0;

    struct Message {
        std::string text;
        std::string title;
    };
    std::vector<Message> pending_;
};

}  // namespace cwdriver
