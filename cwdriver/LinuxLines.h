#pragma once
// The keying lines of a real port: DTR (key) and RTS (PTT) of a serial port found through the port map,
// or the control register of a parallel port through ppdev. A port is held exclusively (TIOCEXCL and an
// flock that other programs of the system honour as well).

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

private:
    void SerialLine(int bits, bool on);

    int serialFd_ = -1;
    int parallelFd_ = -1;
};

}  // namespace cwdriver
