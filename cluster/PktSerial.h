#pragma once
// The serial driver: a TNC on a serial port, set up from the packet options (port number through the
// port map, speed, parity, data and stop bits, handshaking: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both, which
// is RTS/CTS here). Whatever the port receives is reported whole as data, unchanged. DTR and RTS go on
// at open; a port without those lines (a pseudo-terminal) is no failure.

#include "cluster/PktPort.h"

#include <QObject>
#include <memory>

class QSerialPort;

class PktSerial : public QObject, public PktPort {
    Q_OBJECT
public:
    PktSerial();
    ~PktSerial() override;

    bool PortOpen(const QString& address = QString()) override;
    bool PortClose() override;
    bool PutData(const QString& text) override;
    bool GetData() override;
    bool GetStatus(int& iState, int& iInCount, int& iOutCount) override;
    bool IsOpen() const;

    static PktSerial& Current();
    static void ResetCurrent();

private:
    std::unique_ptr<QSerialPort> port_;
    int readDepth_ = 0;
};
