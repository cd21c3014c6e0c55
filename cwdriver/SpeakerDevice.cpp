/*
 * Probes candidates by opening each for writing and asking the kernel about tones; the first
 * descriptor that passes is kept, a failing one closed. Open tries consoles only without an input
 * device, so at most one handle is set, and its caller must close it.
 */
#include "cwdriver/SpeakerDevice.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cwdriver::SpeakerDevice {

namespace {
bool HasToneCapability(int fd)
{
    unsigned long bits = 0;
    if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof bits), &bits) < 0)
        return false;
    // SND_TONE is 2, so a mask of 4 (binary 100) gives true.
    return (bits >> SND_TONE) & 1;
}

int InputOpen()
{
    DIR* dir = opendir("/dev/input");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent* entry = readdir(dir)) {
        if (std::string(entry->d_name).rfind("event", 0) != 0)
            continue;
        const std::string path = std::string("/dev/input/") + entry->d_name;
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (HasToneCapability(fd)) {
            found = fd;
            break;
        }
        close(fd);
    }
    closedir(dir);
    return found;
}

int ConsoleOpen()
{
    for (const char* console : {"/dev/console", "/dev/tty0"}) {
        const int fd = open(console, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Zero means tone off, so the probe makes no sound.
        if (ioctl(fd, KIOCSOUND, 0) == 0)
            return fd;
        close(fd);
    }
    return -1;
}
}  // namespace

Handles Open()
{
    Handles handles;
    handles.inputFd = InputOpen();
    if (handles.inputFd < 0)
        handles.consoleFd = ConsoleOpen();
    return handles;
}

bool Present()
{
    const Handles handles = Open();
    if (handles.inputFd >= 0)
        close(handles.inputFd);
    if (handles.consoleFd >= 0)
        close(handles.consoleFd);
    // Closing leaves the numbers in handles unchanged, so Found still reports what was opened.
    return handles.Found();
}

}  // namespace cwdriver::SpeakerDevice
