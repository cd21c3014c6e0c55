#pragma once
// The keying lines of a real port: DTR (key) and RTS (PTT) of a serial port found through the port map,
// or the control register of a parallel port through ppdev. A port is held exclusively (TIOCEXCL and an
// flock that other programs of the system honour as well).
//
// A serial line change that fails for any reason but the port having no modem lines means the device
// has gone (a USB adapter pulled): the descriptor is closed at once, so that the system can give the
// adapter its name back when it is plugged in again, and Reopen opens the port of the same number.
// A device pulled while idle is found by Reopen itself, which looks at the lines of the descriptor it
// holds before a message keys them.

#include "cwdriver/CWDevices.h"

namespace cwdriver {

class LinuxLines : public Lines {
public:
    ~LinuxLines() override;

    int OpenSerial(int number) override;
    int OpenParallel(int number) override;
    void Close() override;
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    void WriteControl(uint16_t address, uint8_t value) override;
    bool Reopen() override;

private:
    int SerialOpen(int number);
    static bool LineFailed(int result);
    void SerialLetGo();
    void SerialLine(int bits, bool on);

    int serialFd_ = -1;
    int serialNumber_ = 0;   // of the serial port opened last, until it is closed on purpose
    bool serialLost_ = false;  // its device went away: its descriptor is closed
    int parallelFd_ = -1;
};

}  // namespace cwdriver
