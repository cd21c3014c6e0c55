#pragma once
// The serial driver: a TNC on a serial port, set up from the packet options (port number through the
// port map, speed, parity, data and stop bits, handshaking: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both, which
// is RTS/CTS here). Whatever the port receives is reported whole as data, unchanged. DTR and RTS go on
// at open; a port without those lines (a pseudo-terminal) is no failure.
//
// A TNC that goes away (an adapter pulled, a read or write that fails) is said once, "Can't get data
// from comm port n" or "Can't send data to comm port n", and its port is closed, so that nothing polls
// or retries a dead device; the next send opens it again.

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
    void PortLost(const QString& failure, const QString& title);

    std::unique_ptr<QSerialPort> port_;
    int readDepth_ = 0;
    bool lost_ = false;  // closed after a failure: the next send opens the port again
};
