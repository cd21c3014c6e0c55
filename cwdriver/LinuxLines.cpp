#include "cwdriver/LinuxLines.h"

#include "cwdriver/ErrorNumbers.h"
#include "cwdriver/PortMap.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace cwdriver {

namespace {
int FailWith(int fd)
{
    const int err = errno;
    close(fd);
    return PortErrorOf(err);
}
}  // namespace

LinuxLines::~LinuxLines()
{
    Close();
}

int LinuxLines::OpenSerial(int number)
{
    Close();
    const int status = SerialOpen(number);
    if (status == 0)
        serialNumber_ = number;
    return status;
}

bool LinuxLines::Reopen()
{
    // A device pulled while nothing was keyed left its descriptor behind: a look at the lines tells.
    if (serialFd_ >= 0) {
        int bits = 0;
        if (!LineFailed(ioctl(serialFd_, TIOCMGET, &bits)))
            return false;
        SerialLetGo();
    }
    if (!serialLost_)
        return false;
    serialLost_ = false;  // set again when the device is still gone, or goes at the first line change
    if (SerialOpen(serialNumber_) != 0)
        serialLost_ = true;
    return serialFd_ >= 0;
}

int LinuxLines::SerialOpen(int number)
{
    const std::string device = PortMap::SerialDevice(PortMap::DataFolderFromEnvironment(), number);
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return PortErrorOf(errno);
    if (ioctl(fd, TIOCEXCL) < 0 || flock(fd, LOCK_EX | LOCK_NB) < 0)
        return FailWith(fd);
    serialFd_ = fd;
    // Opening a tty raises DTR and RTS, which would key the transmitter until the first element.
    SerialLine(TIOCM_DTR | TIOCM_RTS, false);
    return 0;
}

int LinuxLines::OpenParallel(int number)
{
    Close();
    const std::string device = "/dev/parport" + std::to_string(number - 1);
    const int fd = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return PortErrorOf(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) < 0 || ioctl(fd, PPEXCL) < 0 || ioctl(fd, PPCLAIM) < 0)
        return FailWith(fd);
    parallelFd_ = fd;
    return 0;
}

void LinuxLines::Close()
{
    if (serialFd_ >= 0) {
        ioctl(serialFd_, TIOCNXCL);
        close(serialFd_);
        serialFd_ = -1;
    }
    serialNumber_ = 0;
    serialLost_ = false;
    if (parallelFd_ >= 0) {
        ioctl(parallelFd_, PPRELEASE);
        close(parallelFd_);
        parallelFd_ = -1;
    }
}

// A port without modem lines (a pty, some adapters) answers ENOTTY and is as good as it was; any other
// failure is a device gone (EIO once the system has hung the tty up).
bool LinuxLines::LineFailed(int result)
{
    return result < 0 && errno != ENOTTY;
}

void LinuxLines::SerialLetGo()
{
    close(serialFd_);
    serialFd_ = -1;
    serialLost_ = true;
}

// A failure here is not reported: the device is let go until Reopen.
void LinuxLines::SerialLine(int bits, bool on)
{
    if (serialFd_ >= 0 && LineFailed(ioctl(serialFd_, on ? TIOCMBIS : TIOCMBIC, &bits)))
        SerialLetGo();
}

void LinuxLines::SetDtr(bool on)
{
    SerialLine(TIOCM_DTR, on);
}

void LinuxLines::SetRts(bool on)
{
    SerialLine(TIOCM_RTS, on);
}

void LinuxLines::WriteControl(uint16_t, uint8_t value)
{
    if (parallelFd_ < 0)
        return;
    unsigned char control = value;
    ioctl(parallelFd_, PPWCONTROL, &control);
}

}  // namespace cwdriver
