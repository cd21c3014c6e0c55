// The keying core driven by hand: every tick is called by the test, every device only notes what it is
// asked to do.
#include "cwdriver/CWDriver.h"
#include "cwdriver/SoundWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

using cwdriver::CWDriver;

namespace {

// Every device in one, noting its calls as short texts in order.
class FakeDevices : public cwdriver::Lines,
                    public cwdriver::Speaker,
                    public cwdriver::Clock,
                    public cwdriver::Messages {
public:
    std::vector<std::string> events;
    std::vector<std::pair<std::string, std::string>> boxes;  // text, title
    int openStatus = 0;
    int midiOpenStatus = 0;
    int waveOpenStatus = 0;
    int waveWriteStatus = 0;
    uint32_t clockId = 0;
    uint32_t lastId = 0;
    uint32_t clockPeriod = 0;
    std::vector<uint8_t> lastBurst;

    // Sound devices may be opened on a worker's thread.
    std::mutex noting;
    void Note(const char* format, int x = 0, int y = 0, int z = 0)
    {
        char text[64];
        std::snprintf(text, sizeof text, format, x, y, z);
        std::lock_guard guard(noting);
        events.emplace_back(text);
    }
    // The events since the last call, and forget them.
    std::vector<std::string> Take()
    {
        std::lock_guard guard(noting);
        return std::exchange(events, {});
    }

    int OpenSerial(int n) override { Note("OPEN COM%d", n); return openStatus; }
    int OpenParallel(int n) override { Note("OPEN LPT%d", n); return openStatus; }
    void Close() override { Note("CLOSE"); }
    void SetDtr(bool on) override { Note("DTR %d", on); }
    void SetRts(bool on) override { Note("RTS %d", on); }
    void WriteControl(uint16_t address, uint8_t value) override { Note("CTRL %X %02X", address, value); }
    // replugged: the port's device went away and is back, so the next Reopen opens it again (its lines
    // off, as an open leaves them).
    bool replugged = false;
    int reopenAsks = 0;
    bool Reopen() override
    {
        ++reopenAsks;
        if (!std::exchange(replugged, false))
            return false;
        Note("REOPEN");
        return true;
    }

    void Sound(uint16_t divisor) override { Note("SPK %d", divisor); }
    void Silence() override { Note("SPK off"); }
    void Beep(int hz, uint32_t ms) override { Note("BEEP %d %d", hz, int(ms)); }

    void Reset() { Note("WAVE reset"); }
    int Write(const uint8_t* samples, size_t count)
    {
        lastBurst.assign(samples, samples + count);
        Note("WAVE %d", int(count));
        return waveWriteStatus;
    }

    // A clock thread may fire before the call that started it has returned; onStart plays that.
    std::function<void(uint32_t id)> onStart;
    int64_t firstDue = 0;
    bool Start(uint32_t periodMs, uint32_t id, int64_t firstDueNs) override
    {
        clockPeriod = periodMs;
        firstDue = firstDueNs;
        clockId = lastId = id;
        if (onStart)
            onStart(id);
        return true;
    }
    void Stop() override { clockId = 0; }

    void Show(const std::string& text, const std::string& title) override { boxes.emplace_back(text, title); }
};

// MIDI and wave have their own Open and Close, noted in the same list.
class MidiSide : public cwdriver::Midi {
public:
    explicit MidiSide(FakeDevices& d) : d_(d) {}
    int Open() override
    {
        d_.Note("MIDI open");
        return d_.midiOpenStatus;
    }
    void Send(uint8_t status, uint8_t d1, uint8_t d2) override { d_.Note("MIDI %02X %d %d", status, d1, d2); }
    int Close() override
    {
        d_.Note("MIDI close");
        return 0;
    }

private:
    FakeDevices& d_;
};

class WaveSide : public cwdriver::Wave {
public:
    explicit WaveSide(FakeDevices& d) : d_(d) {}
    // While hung, an open waits until Release (a plugin writing into a pipe nobody reads).
    void Hang()
    {
        std::lock_guard guard(lock_);
        hung_ = true;
    }
    void Release()
    {
        std::lock_guard guard(lock_);
        hung_ = false;
        released_.notify_all();
    }
    int Open() override
    {
        d_.Note("WAVE open");
        std::unique_lock guard(lock_);
        released_.wait(guard, [this] { return !hung_; });
        return d_.waveOpenStatus;
    }
    void Reset() override { d_.Reset(); }
    int Write(const uint8_t* s, size_t n) override { return d_.Write(s, n); }
    int Close() override { d_.Note("WAVE close"); return 0; }

private:
    FakeDevices& d_;
    std::mutex lock_;
    std::condition_variable released_;
    bool hung_ = false;
};

// A worker whose jobs run only when the test says: a device whose open takes as long as the test wants.
class HeldWorker : public cwdriver::Worker {
public:
    bool Run(std::function<void()> job) override
    {
        jobs_.push_back(std::move(job));
        return jobs_.size() == 1;
    }
    bool WaitIdle(uint32_t) override { return jobs_.empty() && !cue_; }
    // late: the jobs held have been held too long.
    bool late = false;
    bool Overdue(uint32_t) override { return late && !jobs_.empty(); }
    void SetCued(std::function<void()> job) override { cued_ = std::move(job); }
    void Cue() override { cue_ = true; }
    // The cued job first, as the worker runs it.
    void RunAll()
    {
        while (cue_ || !jobs_.empty()) {
            if (std::exchange(cue_, false)) {
                cued_();
                continue;
            }
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
    }

private:
    std::deque<std::function<void()>> jobs_;
    std::function<void()> cued_;
    bool cue_ = false;
};

class CWDriverTest : public ::testing::Test {
protected:
    FakeDevices fake;
    MidiSide midi{fake};
    WaveSide wave{fake};
    CWDriver driver{Devices()};

    cwdriver::Devices Devices()
    {
        cwdriver::Devices d;
        d.lines = &fake;
        d.speaker = &fake;
        d.midi = &midi;
        d.wave = &wave;
        d.clock = &fake;
        d.messages = &fake;
        return d;
    }
    // The devices with a worker that opens the sound devices.
    cwdriver::Devices WithWorker(cwdriver::Worker& worker)
    {
        cwdriver::Devices d = Devices();
        d.worker = &worker;
        return d;
    }
    int16_t Call(int code, int a = 0, int b = 0) { return driver.Func(code, a, b); }
    void Tick() { driver.Tick(fake.clockId); }

    // COM3 open with keying on and a 50 ms clock, the events so far forgotten.
    void OpenSerial() { OpenSerial(driver); }
    void OpenSerial(CWDriver& d)
    {
        ASSERT_EQ(d.Func(1, 0, 3), 0);
        d.Func(6, 0, 1);
        d.Func(10, 0, 50);
        fake.Take();
    }
    void Queue(std::initializer_list<std::pair<int, int>> elements)
    {
        for (auto [key, length] : elements)
            ASSERT_EQ(Call(5, key, length), 0);
    }
};

TEST_F(CWDriverTest, ElementsKeyForTheirTicksAndBacklogCountsTheOneBeingSent)
{
    OpenSerial();
    Queue({{0, 1}, {128, 1}, {0, 3}, {128, 3}});
    EXPECT_EQ(Call(4), 4);
    const int backlog[] = {4, 3, 2, 2, 2, 1, 1, 1, 0};
    const bool down[] = {true, false, true, true, true, false, false, false, false};
    for (int t = 0; t < 9; ++t) {
        Tick();
        EXPECT_EQ(Call(4), backlog[t]) << "after tick " << t + 1;
        EXPECT_EQ(driver.KeyDown(), down[t]) << "after tick " << t + 1;
    }
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"DTR 1", "DTR 0", "DTR 1", "DTR 0", "DTR 0"}));
}

TEST_F(CWDriverTest, PttLeadDelaysTheFirstElementAndPttDropsWithTheLast)
{
    struct Case {
        int lead;
        int firstKeyTick;  // the tick that takes the first element
    };
    for (const Case c : {Case{2, 3}, Case{0, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.lead);
        OpenSerial();
        Call(14, 1, c.lead);
        Queue({{0, 2}});
        for (int t = 1; t < c.firstKeyTick; ++t) {
            Tick();
            EXPECT_TRUE(driver.PttOn());
            EXPECT_FALSE(driver.KeyDown());
        }
        Tick();
        EXPECT_TRUE(driver.PttOn());
        EXPECT_TRUE(driver.KeyDown());
        Tick();
        EXPECT_TRUE(driver.KeyDown());
        Tick();  // the mark's last tick ends it: key up and PTT off on the same tick
        EXPECT_FALSE(driver.KeyDown());
        EXPECT_FALSE(driver.PttOn());
        EXPECT_EQ(fake.Take(), (std::vector<std::string>{"RTS 1", "DTR 1", "DTR 0", "RTS 0"}));
    }
}

// A stop and restart, as at a speed change, hands the clock the time the element or PTT lead under way
// was due to end (from the last tick's due time and the old period); the restarted clock's first tick
// ends it and the next element follows. With nothing under way the clock starts one period on.
TEST_F(CWDriverTest, RestartKeepsTheEndOfWhatIsUnderWay)
{
    constexpr int64_t ms = 1000000;
    struct Case {
        int lead;
        int ticks;          // before the restart, due every 50 ms from 1000 ms
        int64_t firstDue;   // handed to the restarted clock
        std::vector<std::string> firstTick;
    };
    const Case cases[] = {
        {0, 2, 1150 * ms, {"DTR 0"}},  // the dah's third tick would have been due at 1100: it ends at 1150
        {4, 2, 1200 * ms, {"DTR 1"}},  // PTT on at 1000 with a lead of 4: the dah starts at 1200 as due
        {0, 6, 0, {}},                 // everything sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        OpenSerial();
        Call(14, c.lead > 0, c.lead);
        Queue({{0, 3}, {128, 1}});
        for (int t = 0; t < c.ticks; ++t)
            driver.Tick(fake.clockId, (1000 + 50 * t) * ms);
        Call(11);
        Call(10, 0, 80);
        EXPECT_EQ(fake.firstDue, c.firstDue);
        EXPECT_EQ(fake.clockPeriod, 80u);
        fake.Take();
        Tick();
        EXPECT_EQ(fake.Take(), c.firstTick);
        Call(3);
    }
}

TEST_F(CWDriverTest, RingTakes255ElementsAndRefusesMoreUntilATickTakesOne)
{
    OpenSerial();
    for (int i = 0; i < 254; ++i)
        ASSERT_EQ(Call(5, 0, 1), 0);
    EXPECT_EQ(Call(5, 128, 1), 0);
    EXPECT_EQ(Call(5, 0, 1), -3);
    EXPECT_EQ(Call(4), 255);
    Tick();
    EXPECT_EQ(Call(5, 0, 1), 0);
    EXPECT_EQ(Call(5, 0, 1), -3);
}

TEST_F(CWDriverTest, LengthsOfZeroOrBelowLastOneTick)
{
    for (int length : {0, -1, -32768}) {
        SCOPED_TRACE(length);
        OpenSerial();
        Queue({{0, length}});
        Tick();
        EXPECT_TRUE(driver.KeyDown());
        Tick();
        EXPECT_FALSE(driver.KeyDown());
        EXPECT_EQ(Call(4), 0);
    }
}

TEST_F(CWDriverTest, ClearInAMarkKeysUpAtOnceAndTheMarkRunsOutSilently)
{
    OpenSerial();
    Call(14, 1, 0);
    Queue({{0, 3}, {128, 1}});
    Tick();
    fake.Take();
    EXPECT_EQ(Call(3), 0);
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"DTR 0", "RTS 0"}));
    EXPECT_EQ(Call(4), 1);
    Tick();
    Tick();
    EXPECT_EQ(Call(4), 1);
    Tick();
    EXPECT_EQ(Call(4), 0);
    EXPECT_EQ(fake.Take(), std::vector<std::string>{"DTR 0"}) << "no PTT for the dropped element";
}

TEST_F(CWDriverTest, ClockStartsWithTheStoredPeriodAndStopLeavesTheKeyAsItIs)
{
    // No period yet: the element waits and the clock cannot run.
    ASSERT_EQ(Call(1, 0, 3), 0);
    Queue({{0, 1}});
    EXPECT_EQ(Call(9), 0);
    for (int period : {0, -50}) {
        Call(10, 0, period);
        EXPECT_EQ(Call(9), 0) << period;
    }

    Call(10, 0, 50);
    EXPECT_NE(Call(9), 0);
    Call(3);
    Queue({{0, 3}});
    Tick();
    EXPECT_EQ(Call(11), 0);
    EXPECT_EQ(Call(9), 0);
    EXPECT_TRUE(driver.KeyDown());
    EXPECT_EQ(Call(4), 0);  // both countdowns zeroed

    // A tick of the stopped clock, late on its thread, does nothing.
    const uint32_t stale = fake.lastId;
    Queue({{128, 1}});
    EXPECT_NE(Call(9), 0);
    EXPECT_EQ(fake.clockPeriod, 50u);
    driver.Tick(stale);
    EXPECT_TRUE(driver.KeyDown());
    Tick();
    EXPECT_FALSE(driver.KeyDown());
}

TEST_F(CWDriverTest, ATickBeforeTheClocksStartHasReturnedIsKept)
{
    OpenSerial();
    Call(11);
    fake.onStart = [this](uint32_t id) { driver.Tick(id); };
    Queue({{0, 2}});  // starts the stopped clock, which ticks at once
    EXPECT_TRUE(driver.KeyDown());
    EXPECT_EQ(fake.Take(), std::vector<std::string>{"DTR 1"});
}

TEST_F(CWDriverTest, CodesOutsideTheTableAndBadPortsAreRefused)
{
    EXPECT_EQ(Call(99), -2);
    EXPECT_EQ(Call(0), -2);
    EXPECT_EQ(Call(15), -2);
    for (int port : {17, -3, 100}) {
        EXPECT_EQ(Call(1, 0, port), -1) << port;
    }
    EXPECT_EQ(Call(1, 0, 0), 0);
    // Only the low 16 bits of an argument count.
    EXPECT_EQ(Call(0x10001, 0, 0x70003), 0);
    fake.openStatus = 0x20005;
    EXPECT_EQ(Call(1, 0, 4), 5);
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"OPEN COM3", "DTR 0", "RTS 0", "CLOSE", "OPEN COM4"}));
    fake.openStatus = 0;
    Call(6, 0, 1);
    Call(13, 1);
    EXPECT_TRUE(fake.Take().empty()) << "a failed open leaves no port to key";
}

TEST_F(CWDriverTest, CloseBringsKeyUpAndPttOffToTheLinesThenLetsGo)
{
    OpenSerial();
    Call(7, 0, 3);
    Call(8, 0, 600);
    Call(5, 128, 1);  // the first element opens the device
    Call(13, 1);
    Call(14, 1, 0);
    Call(6, 0, 0);
    fake.Take();
    EXPECT_EQ(Call(2), 0);
    // The sidetone that sounded with the key goes quiet, and its device is let go.
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"DTR 0", "MIDI 80 74 0", "RTS 0", "MIDI close", "CLOSE"}));
    EXPECT_EQ(driver.SidetoneDevice(), 0);
    Call(13, 1);
    EXPECT_TRUE(fake.Take().empty());
}

// A serial port whose adapter was pulled and plugged back is opened again when a message starts on the
// stopped clock and at a key change of the caller's; the lines then take up the key and PTT states
// they had (here both on: a stop cut a mark short with PTT up). Keying off leaves them alone.
TEST_F(CWDriverTest, ARepluggedPortIsOpenedAgainAtAMessageOrKeyChangeWithItsLinesSetBack)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a message starts", [this] { Queue({{128, 1}}); }, {"REOPEN", "DTR 1", "RTS 1"}},
        {"key down now", [this] { Call(13, 1); }, {"REOPEN", "DTR 1", "RTS 1", "DTR 1"}},
        {"key up now", [this] { Call(13, 0); }, {"REOPEN", "DTR 1", "RTS 1", "DTR 0"}},
        {"keying off", [this] { Call(6, 0, 0); Queue({{128, 1}}); }, {"REOPEN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSerial();
        Call(14, 1, 0);
        Queue({{0, 3}});
        Tick();
        Call(11);
        ASSERT_TRUE(driver.KeyDown() && driver.PttOn());
        fake.Take();
        fake.replugged = true;
        c.act();
        EXPECT_EQ(fake.Take(), c.lines);
        Call(3);
    }

    // While the clock runs, an element is no message start: the port is not looked at.
    OpenSerial();
    fake.reopenAsks = 0;
    Queue({{0, 1}, {128, 1}});
    EXPECT_EQ(fake.reopenAsks, 0);
}

TEST_F(CWDriverTest, ToneIsClampedAndPicksTheMidiNoteAndSpeakerDivisor)
{
    struct Case {
        int hz;
        int tone;
        int note;
        int divisor;
    };
    const Case cases[] = {
        {50, 100, 47, 11931}, {600, 600, 74, 1988}, {601, 601, 77, 1985},
        {700, 700, 77, 1704}, {4000, 4000, 107, 298}, {5000, 4000, 107, 298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        Call(7, 0, 3);
        Call(8, 0, c.hz);
        EXPECT_EQ(driver.Tone(), c.tone);
        EXPECT_EQ(driver.MidiNote(), c.note);
        Call(7, 0, 2);  // 2 is the speaker too
        EXPECT_EQ(driver.SidetoneDevice(), 1);
        Call(8, 0, c.hz);
        EXPECT_EQ(driver.SpeakerDivisor(), c.divisor);
    }
    Call(5, 0, 1);  // opens the speaker
    Call(8, 0, 0);
    EXPECT_EQ(driver.Tone(), 0);
    EXPECT_EQ(driver.SidetoneDevice(), 1) << "tone 0 silences without closing";
}

TEST_F(CWDriverTest, ParallelControlRegisterCarriesKeyAndPtt)
{
    struct Case {
        int port;
        int ntFlag;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {-1, 0, {"CTRL 37A 09", "CTRL 37A 09", "CTRL 37A 0D", "CTRL 37A 05", "CTRL 37A 0D", "CTRL 37A 09"}},
        {-2, 0, {"CTRL 27A 09", "CTRL 27A 09", "CTRL 27A 0D", "CTRL 27A 05", "CTRL 27A 0D", "CTRL 27A 09"}},
        {-1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port * 10 + c.ntFlag);
        ASSERT_EQ(Call(1, 0, c.port), 0);
        Call(6, 0, 1);
        Call(12, c.ntFlag);
        Call(7, 0, 1);
        Call(8, 0, 600);
        Call(5, 128, 1);  // opens the speaker
        fake.Take();
        Call(3);          // key up, then PTT off rewrites the register
        Call(14, 1, 0);
        Call(10, 0, 50);
        Queue({{0, 1}});
        Tick();           // PTT on while up, then key down
        Tick();           // key up, then PTT off
        std::vector<std::string> written;
        std::vector<std::string> sound;
        for (const std::string& e : fake.Take())
            (e.rfind("CTRL", 0) == 0 ? written : sound).push_back(e);
        EXPECT_EQ(written, c.written);
        EXPECT_NE(std::find(sound.begin(), sound.end(), c.ntFlag ? "BEEP 600 50" : "SPK 1988"), sound.end());
        Call(2);
    }
}

TEST_F(CWDriverTest, KeyingOffLeavesTheLinesButTheSidetoneFollows)
{
    OpenSerial();
    Call(6, 0, 0);
    Call(7, 0, 1);
    Call(8, 0, 600);
    Call(14, 1, 0);
    Queue({{0, 1}});
    Tick();
    Tick();
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"SPK 1988", "SPK off"}));
}

TEST_F(CWDriverTest, WaveBurstIsOneTickForADotAndThreeForLongerMarks)
{
    struct Case {
        int period;
        int length;
        int samples;
    };
    const Case cases[] = {{50, 1, 400}, {50, 3, 1200}, {50, 7, 1200}, {400, 3, 8000}, {400, 1, 3200}};
    ASSERT_EQ(Call(1, 0, 3), 0);
    Call(7, 0, 4);
    Call(8, 0, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period * 100 + c.length);
        Call(10, 0, c.period);
        Queue({{0, c.length}});
        fake.Take();
        Tick();
        EXPECT_EQ(fake.Take(), (std::vector<std::string>{"WAVE reset", "WAVE " + std::to_string(c.samples)}));
        ASSERT_EQ(int(fake.lastBurst.size()), c.samples);
        EXPECT_EQ(fake.lastBurst.front(), 128);
        for (uint8_t s : fake.lastBurst)
            ASSERT_TRUE(s >= 78 && s <= 178);
        Call(11);
    }
}

// A wave device that refuses a burst is gone (the sound server or the pipe under it went away): that is
// said once, with what brings the sidetone back, and the device is let go. The next message opens it
// again; while it cannot open it stays silent without a further word, and once it opens it sounds, with
// no new selection.
TEST_F(CWDriverTest, AWaveDeviceThatRefusesABurstIsSaidOnceAndComesBackWhenItOpensAgain)
{
    OpenSerial();
    Call(7, 0, 4);
    Call(8, 0, 700);
    fake.Take();
    fake.waveWriteStatus = 1;
    Queue({{0, 1}, {128, 1}, {0, 3}, {128, 1}});
    for (int i = 0; i < 7; ++i)
        Tick();
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"WAVE open", "DTR 1", "WAVE reset", "WAVE 400", "WAVE reset",
                                                     "WAVE close", "DTR 0", "DTR 1", "DTR 0", "DTR 0"}));
    ASSERT_EQ(Call(4), 0);
    EXPECT_EQ(fake.boxes, (std::vector<std::pair<std::string, std::string>>{
                              {"Couldn't play on wave device, status = 1.\nThe device stopped taking sound: its sound "
                               "server stopped or went away. The sidetone comes back by itself once the device opens "
                               "again; the keying goes on without it.",
                               "Brevon - Initialize sound card"}}));
    Call(11);  // the message is over

    // Each message is keyed whole, in silence while the device cannot be opened, with its tone once it can.
    fake.waveWriteStatus = 0;
    const struct {
        int openStatus;
        std::vector<std::string> events;
    } messages[] = {
        {6, {"WAVE open", "DTR 1", "DTR 0"}},
        {0, {"WAVE open", "DTR 1", "WAVE reset", "WAVE 400", "DTR 0"}},
        {0, {"DTR 1", "WAVE reset", "WAVE 400", "DTR 0"}},
    };
    for (const auto& m : messages) {
        fake.waveOpenStatus = m.openStatus;
        Queue({{0, 1}});
        Tick();
        Tick();
        ASSERT_EQ(Call(4), 0);
        Call(11);
        EXPECT_EQ(fake.Take(), m.events);
    }
    EXPECT_EQ(fake.boxes.size(), 1u);
}

// A device opens with the first element queued after it was selected, never for the selection alone (a
// WinKeyer makes its own sidetone, and the library's is then selected but never used). One that refuses
// is said once the message has gone, and is not tried, nor said, again until it is selected anew.
TEST_F(CWDriverTest, ADeviceOpensWithTheFirstElementAndARefusalIsSaidOncePerSelection)
{
    ASSERT_EQ(Call(1, 0, 3), 0);
    Call(10, 0, 50);
    fake.Take();
    Call(7, 0, 3);
    Call(8, 0, 600);
    EXPECT_TRUE(fake.Take().empty()) << "opened for the selection alone";
    Queue({{0, 1}});
    Tick();
    Tick();
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"MIDI open", "MIDI B0 121 0", "MIDI C0 80 0", "MIDI B0 73 0",
                                                     "MIDI B0 72 0", "MIDI 90 74 127", "MIDI 80 74 0"}));

    fake.midiOpenStatus = 4;
    Call(7, 0, 0);
    Call(7, 0, 3);
    EXPECT_TRUE(fake.boxes.empty()) << "said for the selection alone";
    Queue({{0, 1}, {0, 1}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fake.boxes.empty()) << "said while the message is keyed";
        Tick();
    }
    ASSERT_EQ(Call(4), 0);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].first, "Couldn't open MIDI device, status = 4.\nDevice already in use.");
    EXPECT_EQ(fake.boxes[0].second, "Brevon - Initialize sound card");
    fake.Take();
    // Selected again as it is (a stop re-sends the sidetone codes) and sent again: neither tried nor said.
    Call(7, 0, 3);
    Queue({{0, 1}});
    for (int i = 0; i < 2; ++i)
        Tick();
    ASSERT_EQ(Call(4), 0);
    for (const std::string& e : fake.Take()) {
        EXPECT_EQ(e.find("MIDI 9"), std::string::npos) << "a device that failed to open stays silent";
        EXPECT_NE(e, "MIDI open") << "tried again without a new selection";
    }
    EXPECT_EQ(fake.boxes.size(), 1u);
}

TEST_F(CWDriverTest, ChangingDeviceClosesTheOpenOneAlsoAfterDeviceZero)
{
    ASSERT_EQ(Call(1, 0, 3), 0);
    Call(10, 0, 50);
    Call(7, 0, 4);
    Call(8, 0, 700);
    Queue({{128, 1}});
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"OPEN COM3", "WAVE open"}));

    Call(7, 0, 3);
    Call(8, 0, 700);
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"WAVE reset", "WAVE close"}));
    Queue({{128, 1}});
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"MIDI open", "MIDI B0 121 0", "MIDI C0 80 0", "MIDI B0 73 0",
                                                     "MIDI B0 72 0"}));

    // Announcements switch the sidetone off and on again: the flag of device 0 must not keep wave shut.
    Call(7, 0, 0);
    Queue({{128, 1}});
    Call(7, 0, 4);
    Queue({{128, 1}});
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"MIDI close", "WAVE open"}));
}

TEST_F(CWDriverTest, ToneChangeSilencesTheSoundingNoteFirst)
{
    OpenSerial();
    Call(7, 0, 3);
    Call(8, 0, 600);
    Call(5, 128, 1);
    Call(13, 1);
    fake.Take();
    Call(8, 0, 700);
    Call(13, 0);
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"MIDI 80 74 0", "DTR 0", "MIDI 80 77 0"}));
    Call(13, 1);
    Call(7, 0, 0);  // switching away while sounding
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"DTR 1", "MIDI 90 77 127", "MIDI 80 77 0", "MIDI close"}));
}

const std::string kNoAnswer = "Couldn't open wave device: the device does not answer.\nThe sidetone stays silent until it does.";
const std::string kOpenTitle = "Brevon - Initialize sound card";

// Waits (five seconds at most) until a device has noted the event: an open on the worker's thread.
void WaitForEvent(FakeDevices& fake, const std::string& event)
{
    for (int i = 0; i < 5000; ++i) {
        {
            std::lock_guard guard(fake.noting);
            if (std::find(fake.events.begin(), fake.events.end(), event) != fake.events.end())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The events without the one given.
std::vector<std::string> Without(std::vector<std::string> events, const std::string& event)
{
    events.erase(std::remove(events.begin(), events.end(), event), events.end());
    return events;
}

// A failure that becomes known while a character is being sent is said once nothing is being sent, never
// between the elements of the character: a box there would hold the rest of the character back.
TEST_F(CWDriverTest, AFailureKnownWhileSendingIsSaidOnceNothingIsSent)
{
    HeldWorker worker;
    CWDriver sending{WithWorker(worker)};
    const auto call = [&sending](int code, int a = 0, int b = 0) { return sending.Func(code, a, b); };
    OpenSerial(sending);
    call(8, 0, 700);
    call(7, 0, 4);
    fake.waveOpenStatus = 6;
    // "P": .--.
    const std::pair<int, int> p[] = {{0, 1}, {128, 1}, {0, 3}, {128, 1}, {0, 3}, {128, 1}, {0, 1}, {128, 1}, {128, 2}};
    call(5, p[0].first, p[0].second);  // asks for the device's open, which is held: it does not answer
    worker.late = true;
    for (size_t i = 1; i < std::size(p); ++i)
        ASSERT_EQ(call(5, p[i].first, p[i].second), 0);
    worker.RunAll();  // and then fails, which was said already
    int ticks = 0;
    while (call(4) > 0 && ticks++ < 100) {
        EXPECT_TRUE(fake.boxes.empty()) << "said inside the character";
        sending.Tick(fake.clockId);
    }
    ASSERT_EQ(call(4), 0);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].first, kNoAnswer);
    call(2);
}

// An open that hangs holds up neither the calls nor the keying: the call that queued the first element
// returns at once, and the device sounds once it is open. A device let go while it opened is closed again
// when its open returns, without a word of its own; an open that answers in time says nothing either.
TEST_F(CWDriverTest, AnOpenThatHangsHoldsUpNeitherTheCallsNorTheKeying)
{
    cwdriver::ThreadWorker worker;
    CWDriver sending{WithWorker(worker)};
    const auto call = [&sending](int code, int a = 0, int b = 0) { return sending.Func(code, a, b); };
    const auto tick = [&] { sending.Tick(fake.clockId); };
    OpenSerial(sending);
    wave.Hang();
    const auto start = std::chrono::steady_clock::now();
    call(7, 0, 4);
    call(8, 0, 700);
    ASSERT_EQ(call(5, 0, 1), 0);
    ASSERT_EQ(call(5, 128, 1), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "waited for the open";
    tick();
    tick();
    tick();
    WaitForEvent(fake, "WAVE open");
    EXPECT_EQ(Without(fake.Take(), "WAVE open"), (std::vector<std::string>{"DTR 1", "DTR 0", "DTR 0"}));

    wave.Release();
    ASSERT_TRUE(worker.WaitIdle(5000));
    ASSERT_EQ(call(5, 0, 3), 0);
    tick();
    ASSERT_TRUE(worker.WaitIdle(5000));
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"DTR 1", "WAVE reset", "WAVE 1200"}));
    for (int i = 0; i < 3; ++i)
        tick();
    fake.Take();

    call(7, 0, 0);
    wave.Hang();
    call(7, 0, 4);
    call(5, 128, 1);
    WaitForEvent(fake, "WAVE open");
    call(7, 0, 0);
    wave.Release();
    ASSERT_TRUE(worker.WaitIdle(5000));
    EXPECT_EQ(fake.Take(), (std::vector<std::string>{"WAVE reset", "WAVE close", "WAVE open", "WAVE close"}));
    call(2);
    EXPECT_TRUE(fake.boxes.empty());
}

// An open still under way when it is overdue is said once, as a device that does not answer, by the first
// call that finds it so; so is one asked for behind it, which cannot start before it. What the open
// answers at last says nothing more: a device that opened sounds, one that failed stays silent.
TEST_F(CWDriverTest, AnOpenThatDoesNotAnswerIsSaidOnceAndItsLateAnswerSaysNothingMore)
{
    for (const int lateStatus : {0, 6}) {
        SCOPED_TRACE(lateStatus);
        fake.boxes.clear();
        fake.waveOpenStatus = lateStatus;
        HeldWorker worker;
        CWDriver sending{WithWorker(worker)};
        const auto call = [&sending](int code, int a = 0, int b = 0) { return sending.Func(code, a, b); };
        // One element sent to its end, then the backlog asked for, as the pump does.
        const auto sendOne = [&] {
            ASSERT_EQ(call(5, 128, 1), 0);
            for (int i = 0; i < 3 && call(4) > 0; ++i)
                sending.Tick(fake.clockId);
            ASSERT_EQ(call(4), 0);
        };
        OpenSerial(sending);
        call(8, 0, 700);
        const std::pair said{kNoAnswer, kOpenTitle};
        call(7, 0, 4);
        sendOne();
        EXPECT_TRUE(fake.boxes.empty()) << "said before it was overdue";
        worker.late = true;
        sendOne();
        sendOne();
        EXPECT_EQ(fake.boxes, std::vector{said});
        call(7, 0, 0);
        call(7, 0, 4);
        sendOne();
        EXPECT_EQ(fake.boxes, (std::vector{said, said})) << "the open behind the hung one";
        worker.RunAll();
        EXPECT_EQ(fake.boxes.size(), 2u);
        fake.Take();
        ASSERT_EQ(call(5, 0, 3), 0);
        sending.Tick(fake.clockId);
        worker.RunAll();
        const std::vector<std::string> sounds{"DTR 1", "WAVE reset", "WAVE 1200"};
        const std::vector<std::string> silent{"DTR 1"};
        EXPECT_EQ(fake.Take(), lateStatus == 0 ? sounds : silent);
        for (int i = 0; i < 4; ++i)
            sending.Tick(fake.clockId);
        ASSERT_EQ(call(4), 0);
        EXPECT_EQ(fake.boxes.size(), 2u);
        call(2);
    }
}

// The driver may go while an open hangs (the program ends, or the library is loaded again): the open,
// when it returns, finds nothing of it and leaves the device to its owner. A new driver made in the very
// place of the old one shows a call into the old one: it would close the device it never opened.
TEST_F(CWDriverTest, AnOpenThatReturnsAfterTheDriverWentTouchesNothing)
{
    cwdriver::ThreadWorker worker;
    alignas(CWDriver) unsigned char place[sizeof(CWDriver)];
    CWDriver* sending = new (place) CWDriver(WithWorker(worker));
    ASSERT_EQ(sending->Func(1, 0, 3), 0);
    wave.Hang();
    sending->Func(7, 0, 4);
    sending->Func(5, 128, 1);
    WaitForEvent(fake, "WAVE open");
    sending->~CWDriver();
    CWDriver* next = new (place) CWDriver(WithWorker(worker));
    fake.Take();
    wave.Release();
    ASSERT_TRUE(worker.WaitIdle(5000));
    EXPECT_EQ(fake.Take(), std::vector<std::string>{});
    EXPECT_EQ(next->SidetoneDevice(), 0);
    next->~CWDriver();
}

TEST(SoundErrorText, ReasonFollowsTheLowFiveBits)
{
    EXPECT_EQ(CWDriver::SoundErrorText("Couldn't open wave device", 6),
              "Couldn't open wave device, status = 6.\nNo driver loaded for device.");
    EXPECT_EQ(CWDriver::SoundErrorText("X", 35), "X, status = 35.\nCan't enable device.");
    EXPECT_EQ(CWDriver::SoundErrorText("X", 2), "X, status = 2.");
    EXPECT_EQ(CWDriver::SoundErrorText("X", -1), "X, status = -1.");
}

}  // namespace
