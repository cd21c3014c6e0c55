/*
 * Keeps one serial port open, read and written through a shared object. PortOpen sets up a port
 * aside and moves it into port_ only once it is open, so a failed open leaves port_ null. Received
 * bytes come by signal to GetData, which hands them decoded to the Event sink, and PutData writes
 * the other way. When either finds the device gone, PortLost closes the port and sets lost_, the
 * flag on which the next PutData reopens it.
 */
#include "cluster/PktSerial.h"

#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/AppExit.h"
#include "platform/PortMap.h"
#include "platform/RtError.h"
#include "platform/SerialLines.h"
#include "platform/TextFile.h"

#include <QSerialPort>

namespace {
std::unique_ptr<PktSerial>& Instance()
{
    static std::unique_ptr<PktSerial> instance;
    return instance;
}

QString PortText()
{
    return QString::number(TavoInfo::Current().iPktPort);
}

// Blanks and letter case don't matter: " e " gives even parity. An empty or unknown letter means
// no parity, not an error.
QSerialPort::Parity ParityOf(const QString& letter)
{
    const QString p = letter.trimmed().toUpper();
    if (p == QLatin1String("E"))
        return QSerialPort::EvenParity;
    if (p == QLatin1String("O"))
        return QSerialPort::OddParity;
    return QSerialPort::NoParity;
}
}  // namespace

PktSerial& PktSerial::Current()
{
    if (!Instance()) {
        Instance() = std::make_unique<PktSerial>();
        // Registered for each instance that is made, so also for one made after a ResetCurrent.
        AppExit::ReleaseWithApplication(ResetCurrent);
    }
    return *Instance();
}

void PktSerial::ResetCurrent()
{
    Instance().reset();
}

PktSerial::PktSerial() = default;

PktSerial::~PktSerial()
{
    PortClose();
}

bool PktSerial::IsOpen() const
{
    return port_ && port_->isOpen();
}

bool PktSerial::PortOpen(const QString&)
{
    // Comes first because QSerialPort opens a device exclusively: the old handle would block the
    // new one.
    PortClose();
    const TavoInfo& info = TavoInfo::Current();
    try {
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(PortMap::DevicePath(info.iPktPort, ProgramOptions::Current().sDataAreaName));
        bool numeric = false;
        const int baud = info.sPktBaud.trimmed().toInt(&numeric);
        const int bits = info.sPktDBits.trimmed().toInt();
        // Text that is no number leaves bits at 0, which the range check refuses, so only the
        // speed needs the flag. 5 to 8 are the values of QSerialPort::DataBits, which the cast
        // below relies on.
        if (!numeric || baud <= 0 || bits < 5 || bits > 8)
            throw RtException(RtErr::InvalidPropertyValue);
        port->setBaudRate(baud);
        port->setParity(ParityOf(info.sPktParity));
        port->setDataBits(QSerialPort::DataBits(bits));
        port->setStopBits(info.sPktSBits.trimmed() == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop);
        port->setFlowControl(info.iPktFlow == 1   ? QSerialPort::SoftwareControl
                             : info.iPktFlow >= 2 ? QSerialPort::HardwareControl
                                                  : QSerialPort::NoFlowControl);
        if (!port->open(QIODevice::ReadWrite))
            throw RtException(RtErr::DeviceUnavailable, port->errorString() + QStringLiteral(": ") + port->portName());
        SerialLines::Set(*port, SerialLines::Dtr, true);
        SerialLines::Set(*port, SerialLines::Rts, true);
        connect(port.get(), &QSerialPort::readyRead, this, [this] { GetData(); });
        // Other failures are no reason to stop; whatever came in is read. A device that went away is
        // reported and closed from the event loop, not from inside the port's own notification.
        QSerialPort* opened = port.get();
        // The opened pointer is compared, never dereferenced: a queued call that finds port_ empty
        // or holding another port does nothing.
        connect(opened, &QSerialPort::errorOccurred, this, [this, opened](QSerialPort::SerialPortError error) {
            if (!SerialLines::DeviceLost(error)) {
                GetData();
                return;
            }
            QMetaObject::invokeMethod(
                this,
                [this, opened] {
                    if (port_.get() == opened)
                        GetData();
                },
                Qt::QueuedConnection);
        });
        port_ = std::move(port);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open packet comm port ") + PortText() +
                                      QStringLiteral(" - Check port settings in 'Options/Packet Options'"),
                                  QStringLiteral("TNC Open"));
        return false;
    }
}

bool PktSerial::PortClose()
{
    // A plain close ends the wish to reopen. PortLost therefore sets the flag after calling here,
    // not before.
    lost_ = false;
    if (!port_)
        return true;
    std::unique_ptr<QSerialPort> port = std::move(port_);
    // Cut before close(), so that no signal from closing reaches GetData.
    port->disconnect(this);
    if (port->isOpen())
        port->close();
    // PortClose can run inside a signal of this very port (readyRead, GetData, PortLost), so the
    // object must outlive the call.
    port.release()->deleteLater();
    return true;
}

bool PktSerial::GetData()
{
    // A sink that runs an event loop can bring readyRead in again. The nested call leaves the
    // bytes to the outer loop, which keeps the blocks in order.
    if (readDepth_ > 0 || !IsOpen())
        return true;
    ++readDepth_;
    // The sink may close the port, hence the test on each turn.
    while (IsOpen() && port_->bytesAvailable() > 0) {
        const QByteArray bytes = port_->readAll();
        if (bytes.isEmpty())
            break;
        if (Sinks().Event)
            Sinks().Event(PktPortEvent::Serial, PktPortEvent::Data, TextFile::DecodeCp1252(bytes));
    }
    --readDepth_;
    // Checked after the loop, so that what arrived before the loss is still delivered.
    if (IsOpen() && SerialLines::DeviceLost(port_->error())) {
        PortLost(QStringLiteral("Can't get data from comm port "), QStringLiteral("TNC Input"));
        return false;
    }
    return true;
}

bool PktSerial::PutData(const QString& text)
{
    if (!IsOpen()) {
        if (!lost_)
            return true;  // never opened or closed on purpose: nothing to send to
        if (!PortOpen()) {  // it has said why
            // PortOpen cleared the flag through PortClose; without setting it again, later sends
            // would be dropped silently.
            lost_ = true;
            return false;
        }
    }
    const QByteArray bytes = TextFile::EncodeCp1252(text);
    const bool buffered = port_->write(bytes) == bytes.size();
    if (buffered)
        port_->flush();  // to the device now, so that one that went away is found here and not later
    if (!buffered || SerialLines::DeviceLost(port_->error())) {
        PortLost(QStringLiteral("Can't send data to comm port "), QStringLiteral("TNC Output"));
        return false;
    }
    return true;
}

// Closes the port first, so that nothing polls it while the box waits, then says what failed.
void PktSerial::PortLost(const QString& failure, const QString& title)
{
    // The port name must be taken before PortClose empties port_.
    const RtError error = SerialLines::LostError(port_->portName());
    PortClose();
    lost_ = true;
    MMsgBox::ErrorMessageShow(failure + PortText() + QStringLiteral(" - "), error, title);
}

bool PktSerial::GetStatus(int& iState, int& iInCount, int& iOutCount)
{
    if (!IsOpen()) {
        iState = 1;
        iInCount = iOutCount = 0;
        return true;
    }
    iState = 3;
    // Counts are capped: 40000 waiting bytes are reported as 32767.
    iInCount = int(std::min<qint64>(port_->bytesAvailable(), 32767));
    iOutCount = int(std::min<qint64>(port_->bytesToWrite(), 32767));
    return true;
}
