#pragma once
// The modem control lines of a serial port (DTR, RTS). Every raising or lowering of a line passes through
// the installed driver. The normal driver sets the line on the port; a port without lines (a
// pseudo-terminal, some adapters) is no failure, the call just has no effect. Tests install the
// recording driver, which keeps every change with the device and its time and touches no port.

#include <QList>
#include <QString>

class QSerialPort;
struct RtError;

namespace SerialLines {

enum Line { Dtr, Rts };

class Driver {
public:
    virtual ~Driver() = default;
    virtual void Set(QSerialPort& port, Line line, bool on) = 0;
};

// Raises (on) or lowers a line of an open port through the installed driver.
void Set(QSerialPort& port, Line line, bool on);

// Installs a driver (null: the normal one again).
void Install(Driver* driver);

class Recording : public Driver {
public:
    struct Change {
        QString device;
        Line line = Dtr;
        bool on = false;
        qint64 msecs = 0;  // milliseconds since the epoch
    };
    void Set(QSerialPort& port, Line line, bool on) override;
    QList<Change> changes;
};

// True for the port errors (QSerialPort::SerialPortError) of a device that went away or stopped working:
// an adapter pulled, the far side of a pseudo-terminal closed. Such a port is of no more use until it is
// closed and opened again; left open, its notifications fire without end.
bool DeviceLost(int serialPortError);
// The failure to report for such a port. Its own error text is no help: a read that ends because the
// device went away leaves whatever an unrelated call set before.
RtError LostError(const QString& device);

// Installs a driver for the lifetime of the scope.
class ScopedDriver {
public:
    explicit ScopedDriver(Driver& driver) { Install(&driver); }
    ~ScopedDriver() { Install(nullptr); }
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;
};

}  // namespace SerialLines
