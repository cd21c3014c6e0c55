/*
 * Routes each DTR or RTS change to the installed driver or, with none installed, to one that sets
 * the real port, and sorts out which port errors mean a lost device.
 */
#include "platform/SerialLines.h"

#include "platform/RtError.h"

#include <QDateTime>
#include <QSerialPort>

namespace SerialLines {

namespace {

class PortDriver : public Driver {
public:
    void Set(QSerialPort& port, Line line, bool on) override
    {
        const bool done = line == Dtr ? port.setDataTerminalReady(on) : port.setRequestToSend(on);
        // A port without modem lines refuses; that leaves it usable, so the refusal is forgotten.
        if (!done)
            port.clearError();
    }
};

Driver* gInstalled = nullptr;

}  // namespace

void Set(QSerialPort& port, Line line, bool on)
{
    // The driver is picked anew on each call, so an Install takes effect from the next change on.
    static PortDriver normal;
    (gInstalled ? *gInstalled : static_cast<Driver&>(normal)).Set(port, line, on);
}

void Install(Driver* driver)
{
    // Only the pointer is kept, so the driver must outlive its installation.
    gInstalled = driver;
}

bool DeviceLost(int serialPortError)
{
    // Any other code, such as TimeoutError, gives false.
    return serialPortError == QSerialPort::ResourceError || serialPortError == QSerialPort::ReadError ||
           serialPortError == QSerialPort::WriteError;
}

RtError LostError(const QString& device)
{
    return RtError::Make(RtErr::DeviceIO, QStringLiteral("Device I/O error: ") + device +
                                              QStringLiteral(" was removed or stopped working"));
}

void Recording::Set(QSerialPort& port, Line line, bool on)
{
    // Wall-clock time, so differences between entries can jump when the system clock is set.
    changes.append({port.portName(), line, on, QDateTime::currentMSecsSinceEpoch()});
}

}  // namespace SerialLines
