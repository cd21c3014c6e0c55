#include "cluster/PktSerial.h"

#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/AppExit.h"
#include "platform/PortMap.h"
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
    PortClose();
    const TavoInfo& info = TavoInfo::Current();
    try {
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(PortMap::DevicePath(info.iPktPort, ProgramOptions::Current().sDataAreaName));
        bool numeric = false;
        const int baud = info.sPktBaud.trimmed().toInt(&numeric);
        const int bits = info.sPktDBits.trimmed().toInt();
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
        // Line failures (a pseudo-terminal has no modem lines) are no reason to stop; whatever came in is read.
        connect(port.get(), &QSerialPort::errorOccurred, this, [this] { GetData(); });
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
    if (!port_)
        return true;
    std::unique_ptr<QSerialPort> port = std::move(port_);
    port->disconnect(this);
    if (port->isOpen())
        port->close();
    port.release()->deleteLater();
    return true;
}

bool PktSerial::GetData()
{
    if (readDepth_ > 0 || !IsOpen())
        return true;
    ++readDepth_;
    bool ok = true;
    while (IsOpen() && port_->bytesAvailable() > 0) {
        const QByteArray bytes = port_->readAll();
        if (bytes.isEmpty())
            break;
        if (Sinks().Event)
            Sinks().Event(PktPortEvent::Serial, PktPortEvent::Data, QString::fromLatin1(bytes));
    }
    --readDepth_;
    return ok;
}

bool PktSerial::PutData(const QString& text)
{
    if (!IsOpen())
        return true;
    const QByteArray bytes = TextFile::EncodeCp1252(text);
    if (port_->write(bytes) != bytes.size()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't send data to comm port ") + PortText() + QStringLiteral(" - "),
                                  RtError::Make(RtErr::DeviceIO, port_->errorString()), QStringLiteral("TNC Output"));
        return false;
    }
    return true;
}

bool PktSerial::GetStatus(int& iState, int& iInCount, int& iOutCount)
{
    if (!IsOpen()) {
        iState = 1;
        iInCount = iOutCount = 0;
        return true;
    }
    iState = 3;
    iInCount = int(std::min<qint64>(port_->bytesAvailable(), 32767));
    iOutCount = int(std::min<qint64>(port_->bytesToWrite(), 32767));
    return true;
}
