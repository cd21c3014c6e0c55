#pragma once
// What the keying core drives: the port lines, the three sidetone devices, the element clock, the place
// failure messages go and the worker that opens sound devices. The core (CWDriver.h) holds all the
// logic; these are thin. The shared library fills them with the Linux drivers, the tests with recorders,
// the benchmark with the recording lines and the real clock.
//
// Status numbers: port opens answer 0 or a system error number in the numbering the callers' messages
// expect (2 not found, 5 access denied, ...); sound devices answer 0 or a sound-device error number
// (3 not enabled, 4 already in use, 6 no driver, 8 not supported, 12 handle busy, 1 anything else).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cwdriver {

class Lines {
public:
    virtual ~Lines() = default;
    // Opens COMn (1-16) or LPTn (1-2); any port open before is closed by the core first.
    virtual int OpenSerial(int number) = 0;
    virtual int OpenParallel(int number) = 0;
    virtual void Close() = 0;
    virtual void SetDtr(bool on) = 0;
    virtual void SetRts(bool on) = 0;
    // Writes the parallel port's control register, found at the given I/O address.
    virtual void WriteControl(uint16_t address, uint8_t value) = 0;
    // Line changes fail silently. A serial port whose device went away (an adapter pulled) is let go;
    // this opens it again when its device went since it was opened, under a line change or while
    // nothing was keyed, and answers whether it did. The core calls it when a message starts and before
    // a key change of its own, so the first message after an adapter is plugged back keys whole.
    virtual bool Reopen() { return false; }
};

// The PC speaker. Sound takes the interval-timer divisor of the tone (1193181 / Hz); Beep sounds a tone
// given in Hz for a length, and may return at once.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void Sound(uint16_t divisor) = 0;
    virtual void Silence() = 0;
    virtual void Beep(int hz, uint32_t ms) = 0;
};

class Midi {
public:
    virtual ~Midi() = default;
    virtual int Open() = 0;
    virtual void Send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    virtual int Close() = 0;
};

// Unsigned 8-bit mono samples at 8000 per second. Any call may wait on the device (a sound server that
// stalls): with a worker, the core calls it there alone.
class Wave {
public:
    virtual ~Wave() = default;
    virtual int Open() = 0;
    virtual void Reset() = 0;  // stops what is playing
    // 0, or a sound-device error number when the device refused the samples: it is gone (its server or
    // the pipe under it went away). A full buffer is not a failure: the burst is dropped.
    virtual int Write(const uint8_t* samples, size_t count) = 0;
    virtual int Close() = 0;
};

// The periodic clock. Start runs it under an identifier the core chose (non-zero), replacing any run
// before, and answers false when the clock cannot run; every period it calls the core's Tick with that
// identifier and the time the tick was due, one tick at a time. The core names the run before it starts,
// so that not even the first tick can come before the core knows it. Stop returns at once; a tick
// already under way may still arrive and is told apart by its identifier.
// Times are the clock's own nanoseconds. The first tick of a run is due one period after the start, or at
// firstDueNs when that is given (above 0), at once when that time has passed: a restart at a new speed
// lets the element being keyed end when it was due.
class Clock {
public:
    virtual ~Clock() = default;
    virtual bool Start(uint32_t periodMs, uint32_t id, int64_t firstDueNs) = 0;
    virtual void Stop() = 0;
};

// Failure messages for the operator (an OK box); never called while the core holds its lock.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void Show(const std::string& text, const std::string& title) = 0;
};

// Runs what may wait on a sound device away from the callers' thread and the clock's, so that a device
// that hangs (a sound server that does not answer or stalls, a plugin writing into a pipe nobody reads)
// holds up neither the window nor the keying: the opens and closes of the sidetone devices, and the wave
// bursts. Jobs run one at a time in the order given. Run never waits; it answers whether the job starts
// at once, with no job before it still running. WaitIdle waits at most ms for every job given so far (and
// a cue) to end and answers whether they did. Overdue answers at once whether a job given ms or more ago
// has not ended (running, or waiting behind one that runs).
// The cued job is the one the element clock's thread asks for: Cue neither waits, nor allocates, nor
// takes a lock, and asks for one more run of the job set by SetCued, before the jobs waiting; cues that
// come while the cued job waits to run are run once.
class Worker {
public:
    virtual ~Worker() = default;
    virtual bool Run(std::function<void()> job) = 0;
    virtual bool WaitIdle(uint32_t ms) = 0;
    virtual bool Overdue(uint32_t ms) = 0;
    virtual void SetCued(std::function<void()> job) = 0;
    virtual void Cue() = 0;
};

struct Devices {
    Lines* lines = nullptr;
    Speaker* speaker = nullptr;
    Midi* midi = nullptr;
    Wave* wave = nullptr;
    Clock* clock = nullptr;
    Messages* messages = nullptr;
    Worker* worker = nullptr;  // none: sound devices open on the caller's thread
};

}  // namespace cwdriver
