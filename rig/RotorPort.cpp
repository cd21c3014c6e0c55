/*
 * Turns a heading text or a callsign into a paced series of short commands on a serial line that
 * can stay open between requests. RotorRotate resolves the text first, then has the port checked
 * and opened, and only then sends. Failures further down travel as exceptions to its one catch
 * block, which drops the port and shows the message. Because events run during the pauses, the
 * port can vanish or the options can change in mid-sequence: Send therefore tests the port before
 * each command, and a change of options is held back until the sequence has ended.
 */
#include "rig/RotorPort.h"

#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/MTimer.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "platform/AppExit.h"
#include "platform/PortMap.h"
#include "platform/RtError.h"
#include "platform/SerialLines.h"
#include "refdata/MBearing.h"
#include "rig/RigExchange.h"

#include <QSerialPort>
#include <cmath>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("Set Rotor Heading");
const QString kCheckSettings = QStringLiteral("\r\nCheck settings in 'Options/Rotor Port Select'");

// The pointer is a function-local static, built at first use, and can be emptied and filled again
// by ResetCurrent and Current.
std::unique_ptr<RotorPort>& Instance()
{
    static std::unique_ptr<RotorPort> instance;
    return instance;
}

void Refuse(const QString& message)
{
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
}

}  // namespace

RotorPort& RotorPort::Current()
{
    std::unique_ptr<RotorPort>& instance = Instance();
    if (!instance) {
        instance.reset(new RotorPort);
        // The release is registered with each instance made, so one created after ResetCurrent is
        // covered too.
        AppExit::ReleaseWithApplication(ResetCurrent);
    }
    return *instance;
}

void RotorPort::ResetCurrent()
{
    if (Instance())
        Instance()->PortClose();
    Instance().reset();
}

// Constructor and destructor are defined here because the header only forward-declares
// QSerialPort, and destroying the unique_ptr needs the complete type.
RotorPort::RotorPort() = default;
RotorPort::~RotorPort() = default;

QString RotorPort::HeadingText(float heading)
{
    // Padding gives 7 as "007"; with the default rounding mode both 89.5 and 90.5 give "090".
    return QStringLiteral("%1").arg(qlonglong(std::nearbyint(double(heading))), 3, 10, QLatin1Char('0'));
}

bool RotorPort::IsPortOpen() const
{
    return port_ && port_->isOpen();
}

void RotorPort::PortClose()
{
    // The port object is dropped even when draining throws, so IsPortOpen is false afterwards in
    // every case.
    try {
        if (port_)
            RigExchange::SerialDrainClose(*port_);
    } catch (...) {
        // Closing reports nothing.
    }
    port_.reset();
    iOpenPort_ = 0;
}

void RotorPort::RotorRotate(const QString& sRotateTo)
{
    if (bBusy_)
        return;
    // The catch below takes any exception of the sequence, so the flag is cleared after a failure
    // too; left set, it would turn away every later request.
    bBusy_ = true;
    const TavoInfo& info = TavoInfo::Current();
    try {
        float heading = 0;
        bool opened = false;
        // The chain stops at the first false, so a refused heading or a failed conflict check
        // leaves the serial port unopened.
        if (HeadingFind(sRotateTo, heading) && MCommon::PortConflictCheck(QStringLiteral("Rotor"), info.iRotorPort) &&
            PortEnsureOpen(opened)) {
            const QString type = info.sRotorType.trimmed();
            // The first blank parts make from model: "Orion 2800P-A" gives ORION and 2800P-A.
            // Without a blank the whole text is the make and the model stays empty.
            const int blank = int(type.indexOf(QLatin1Char(' ')));
            const QString make = (blank < 0 ? type : type.left(blank)).toUpper();
            const QString model = (blank < 0 ? QString() : type.mid(blank + 1)).toUpper();
            const QByteArray hhh = HeadingText(heading).toLatin1();
            if (make == QLatin1String("HY-GAIN") || make == QLatin1String("MDS")) {
                if (opened) {
                    Send(";");
                    MTimer::Pause(1);
                }
                Send("AP1" + hhh + ";");
                MTimer::Pause(1);
                Send("AM1;");
            } else if (make == QLatin1String("YAESU")) {
                Send("S\r");
                MTimer::Pause(1);
                Send("M" + hhh + "\r");
            } else if (make == QLatin1String("ORION") && model == QLatin1String("2800P-A")) {
                // This model is tested before the plain ORION branch, which would otherwise take
                // it as well. For heading 45 it gets S, A and 045 as three separate commands.
                Send("S\r");
                MTimer::Pause(1);
                Send("A\r");
                MTimer::Pause(0.5f);
                Send(hhh + "\r");
            } else if (make == QLatin1String("ORION")) {
                Send("S\r");
                MTimer::Pause(1);
                Send("A" + hhh + "\r");
            } else {
                Refuse(QStringLiteral("Can't handle rotor type \"") + info.sRotorType + QLatin1Char('"'));
            }
            InputDiscard();
        }
    } catch (...) {
        PortDrop();  // a port that failed is closed: the next request opens it again
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't set rotor heading.") + kCheckSettings, kTitle);
    }
    // bBusy_ is still set while the port closes, so a request arriving before that is done is
    // turned away.
    if (TavoInfo::Current().bRotorPortClose || std::exchange(bCloseAfterTurn_, false))
        PortClose();
    bBusy_ = false;
}

void RotorPort::OptionsChanged()
{
    // Closing during a turn would take the port from under the sequence, and its next Send would
    // throw; so only a flag is set.
    if (bBusy_)
        bCloseAfterTurn_ = true;
    else
        PortClose();
}

// Missing options are refused first, then the text is tried as a number and last as a call. A
// false result means the user has already been told why, so the caller adds no message.
bool RotorPort::HeadingFind(const QString& sRotateTo, float& heading)
{
    const TavoInfo& info = TavoInfo::Current();
    QString cleaned = sRotateTo;
    // The marks are removed only for the numeric test: "(045):" becomes "045". The lookup and its
    // message get the text as it was entered.
    for (QChar c : {QLatin1Char('('), QLatin1Char(')'), QLatin1Char(':'), QLatin1Char(' ')})
        cleaned.remove(c);
    if (info.iRotorPort == 0) {
        Refuse(QStringLiteral("Rotor port not set.") + kCheckSettings);
        return false;
    }
    if (info.sRotorType.isEmpty()) {
        Refuse(QStringLiteral("Rotor type not set.") + kCheckSettings);
        return false;
    }
    if (MVal::IsNumericText(cleaned)) {
        const double value = MVal::ValDouble(cleaned);
        if (value < 0 || value > 360) {
            Refuse(QStringLiteral("Rotor heading must be 0-360"));
            return false;
        }
        heading = value == 360 ? 0.0f : float(value);
        return true;
    }
    // A numeric heading has returned by now, so it works without a station location.
    const StationInfo* station = info.oStationInfo.get();
    if (!station || (station->sMyLatitude.isEmpty() && station->sMyLongitude.isEmpty())) {
        Refuse(QStringLiteral("To use a call or prefix as a rotor position you must set your location, use "
                              "Options/Station Info"));
        return false;
    }
    int prefixIndex = 0;
    float distance = 0;
    float latitude = 0;
    float longitude = 0;
    CallbookInfoRef callbook;
    if (!MBearing::BearingFromCall(sRotateTo, prefixIndex, heading, distance, info.bCallbookHeadings, callbook,
                                   latitude, longitude, QString(), QString())) {
        Refuse(QStringLiteral("Don't know location for \"") + sRotateTo + QLatin1Char('"'));
        return false;
    }
    return true;
}

// Returns true or throws. An open port is reused if its number is unchanged; other line settings
// are not compared here, so they take effect because OptionsChanged closes the port.
bool RotorPort::PortEnsureOpen(bool& opened)
{
    const TavoInfo& info = TavoInfo::Current();
    opened = false;
    if (IsPortOpen() && iOpenPort_ != info.iRotorPort)
        PortClose();
    if (!IsPortOpen()) {
        RigExchange::PortSettings settings;
        settings.device = PortMap::DevicePath(info.iRotorPort, ProgramOptions::Current().sDataAreaName);
        settings.baud = info.sRotorBaud;
        settings.parity = info.sRotorParity;
        settings.dataBits = info.sRotorDBits;
        settings.stopBits = info.sRotorSBits;
        settings.flow = info.iRotorFlow;
        settings.rtsAlwaysOn = true;
        port_ = std::make_unique<QSerialPort>();
        RtError error;
        if (!RigExchange::SerialOpen(*port_, settings, error)) {
            port_.reset();
            throw RtException(error);
        }
        sLostDevice_.clear();
        iOpenPort_ = info.iRotorPort;
        opened = true;
        // A device that goes away is closed from the event loop, not inside the port's own notification.
        QSerialPort* port = port_.get();
        // Connected after the open, so errors of the opening itself do not come this way. The port
        // is also the context of the queued call, which is dropped if the port is destroyed first.
        QObject::connect(port, &QSerialPort::errorOccurred, port, [this, port](QSerialPort::SerialPortError e) {
            if (SerialLines::DeviceLost(e))
                QMetaObject::invokeMethod(port, [this, port] { PortLost(port); }, Qt::QueuedConnection);
        });
    }
    InputDiscard();
    return true;
}

void RotorPort::Send(const QByteArray& bytes)
{
    if (!IsPortOpen()) {  // gone during a wait of the sequence
        if (!sLostDevice_.isEmpty())
            throw RtException(SerialLines::LostError(sLostDevice_));
        throw RtException(RtErr::DeviceUnavailable);
    }
    const bool buffered = port_->write(bytes) == bytes.size();
    if (buffered)
        port_->flush();  // to the device now, so that one that went away is found here
    // Tested before the short write, so that a vanished device is reported by name even when the
    // write failed as well.
    if (SerialLines::DeviceLost(port_->error()))
        throw RtException(SerialLines::LostError(port_->portName()));
    if (!buffered)
        throw RtException(RtError::Make(RtErr::DeviceIO, port_->errorString()));
}

// Closes the port at once, without waiting for output to drain.
void RotorPort::PortDrop()
{
    if (port_) {
        // Signals are cut before closing, so that close cannot queue another PortLost.
        port_->disconnect();
        port_->close();
        port_.release()->deleteLater();  // this may run inside a call the port queued
    }
    iOpenPort_ = 0;
}

void RotorPort::PortLost(QSerialPort* port)
{
    // The queued call may arrive after the port was dropped or replaced, while the old object
    // still awaits deletion; the new port must then stay open.
    if (port_.get() != port)
        return;
    // The name is taken first, because PortDrop gives up the port object.
    sLostDevice_ = port->portName();
    PortDrop();
}

void RotorPort::InputDiscard()
{
    if (IsPortOpen()) {
        port_->clear(QSerialPort::Input);
        port_->readAll();
    }
}
