// The library's one export. Everything else of the library is hidden.
#include "cwdriver/CWDriver.h"
#include "cwdriver/LinuxLines.h"
#include "cwdriver/LinuxSound.h"
#include "cwdriver/PosixClock.h"
#include "cwdriver/RecordingLines.h"
#include "cwdriver/SoundWorker.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace cwdriver {

namespace {
// Enough for several minutes of sending at any speed.
constexpr size_t kRecordedEdges = 1 << 18;

// The programs offer a hook that shows an OK box through their own windows (and so lands in the log of a
// scripted run); without one the message goes to stderr.
using MessageHook = void (*)(const char* text, const char* title);

class HookMessages : public Messages {
public:
    void Show(const std::string& text, const std::string& title) override
    {
        if (auto hook = reinterpret_cast<MessageHook>(dlsym(RTLD_DEFAULT, "BrevonLibraryMessageBox")))
            hook(text.c_str(), title.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
};

std::unique_ptr<RecordingLines> RecordingFromEnvironment()
{
    const char* file = std::getenv("BREVON_CW_RECORD");
    if (!file || !*file)
        return nullptr;
    return std::make_unique<RecordingLines>(kRecordedEdges, file);
}

// Members are made in order: the devices before the core that is wired to them.
struct Library {
    ~Library()
    {
        driver.Func(2, 0, 0);
        clock.Shutdown();
        if (!worker.Shutdown(1000)) {
            // A device open still hangs on the worker: the devices and ALSA's configuration stay as they
            // are for it, and go with the process.
            (void)midi.release();
            (void)wave.release();
            return;
        }
        midi->Close();
        wave->Close();
        AlsaConfigRelease();
    }

    Devices Wiring()
    {
        Devices devices;
        devices.lines = recording ? static_cast<Lines*>(recording.get()) : &lines;
        devices.speaker = &speaker;
        devices.midi = midi.get();
        devices.wave = wave.get();
        devices.clock = &clock;
        devices.messages = &messages;
        devices.worker = &worker;
        return devices;
    }

    std::unique_ptr<RecordingLines> recording = RecordingFromEnvironment();
    LinuxLines lines;
    LinuxSpeaker speaker;
    std::unique_ptr<AlsaMidi> midi = std::make_unique<AlsaMidi>();
    std::unique_ptr<AlsaWave> wave = std::make_unique<AlsaWave>();
    HookMessages messages;
    ThreadWorker worker;
    PosixClock clock{[this](uint32_t id, int64_t dueNs) { driver.Tick(id, dueNs); }};
    CWDriver driver{Wiring()};
};

Library& TheLibrary()
{
    static Library library;
    return library;
}
}  // namespace

}  // namespace cwdriver

extern "C" __attribute__((visibility("default"))) int16_t CWFunc(int32_t code, int32_t a, int32_t b)
{
    return cwdriver::TheLibrary().driver.Func(code, a, b);
}
