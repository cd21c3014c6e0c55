/*
 * Carries commands to the radio over a serial port and collects the replies. RigCommandSendUntil
 * discards old input, writes the command and waits in short pauses, while RigPortReceive, called
 * by the port's signal or the timer, appends what arrives to sReply_. This works only because the
 * pauses let events run, so the port can also be closed or lost during any of them and is tested
 * again afterwards. A device error sets bLost_, and PortLostReport then closes the port and tells
 * the operator. RigResponseCheck judges the collected reply, and the dump methods show and trace
 * the traffic.
 */
#include "rig/RigExchange.h"

#include "core/MMsgBox.h"
#include "core/MTimer.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/Clock.h"
#include "platform/RtError.h"
#include "platform/SerialLines.h"
#include "platform/Stopwatch.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "rig/RigCodec.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>

namespace {

constexpr int kTimerMs = 400;
constexpr float kReplyPause = 0.25f;
// 16 pauses of 0.25 seconds give a rig about 4 seconds to complete its reply.
constexpr int kReplyPauses = 16;
constexpr float kDelayMax = 5.0f;
constexpr float kParagonCharPause = 0.075f;
const char* const kTraceName = "RigTest.out";

// Only the first letter counts, in either case, so "E" and "even" are the same. Empty or unknown
// text means no parity.
QSerialPort::Parity ParityOf(const QString& letter)
{
    const QString p = letter.trimmed().toUpper();
    if (p.startsWith(QLatin1Char('E')))
        return QSerialPort::EvenParity;
    if (p.startsWith(QLatin1Char('O')))
        return QSerialPort::OddParity;
    if (p.startsWith(QLatin1Char('M')))
        return QSerialPort::MarkParity;
    if (p.startsWith(QLatin1Char('S')))
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

// The runtime's numbering of a port that would not open.
RtError OpenFailure(const QSerialPort& port, const QString& device)
{
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return RtError::Make(8002, QStringLiteral("Invalid port number: ") + device);
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return RtError::Make(8005, QStringLiteral("Port already open: ") + device + QStringLiteral(", ") +
                                       port.errorString());
    default:
        return RtError::Make(RtErr::DeviceUnavailable, QStringLiteral("The device is not available: ") + device);
    }
}

// A static inside the function exists from its first use, whichever caller comes first. One watch
// serves all exchanges, and it stays empty until WriteWatchSet is called.
RigExchange::WriteWatch& Watch()
{
    static RigExchange::WriteWatch watch;
    return watch;
}

}  // namespace

void RigExchange::WriteWatchSet(WriteWatch watch)
{
    Watch() = std::move(watch);
}

// The timer reads the port through the same slot as the readyRead signal; it runs only after
// Start.
RigExchange::RigExchange()
{
    timer1_ = new QTimer(this);
    timer1_->setInterval(kTimerMs);
    connect(timer1_, &QTimer::timeout, this, &RigExchange::RigPortReceive);
}

// Closes at once, without the wait for queued output that PortClose makes, so no events run while
// the object is being destroyed.
RigExchange::~RigExchange()
{
    timer1_->stop();
    if (port_)
        port_->close();
}

// Sets up and opens a port that the caller owns. On failure it returns false with error filled in
// and shows no message.
bool RigExchange::SerialOpen(QSerialPort& port, const PortSettings& settings, RtError& error)
{
    port.setPortName(settings.device);
    bool numeric = false;
    const int baud = settings.baud.trimmed().toInt(&numeric);
    const int bits = settings.dataBits.trimmed().toInt();
    const QString stop = settings.stopBits.trimmed();
    // Text that is no number gives 0 data bits and is refused here, as is an empty or zero baud
    // rate, before the port is touched any further.
    if (!numeric || baud <= 0 || bits < 5 || bits > 8) {
        error = RtError::Make(RtErr::InvalidPropertyValue);
        return false;
    }
    port.setBaudRate(baud);
    port.setParity(ParityOf(settings.parity));
    // The cast is valid because Qt's enum values are the bit counts themselves and the range 5 to
    // 8 was checked above.
    port.setDataBits(QSerialPort::DataBits(bits));
    port.setStopBits(stop == QLatin1String("2")     ? QSerialPort::TwoStop
                     : stop == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop);
    // 1 is XON/XOFF, 2 and above RTS/CTS, anything else no handshake.
    port.setFlowControl(settings.flow == 1   ? QSerialPort::SoftwareControl
                        : settings.flow >= 2 ? QSerialPort::HardwareControl
                                             : QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        error = OpenFailure(port, settings.device);
        return false;
    }
    // The control lines can be set only once the port is open. RTS is left alone under hardware
    // flow control, where the handshake drives it.
    SerialLines::Set(port, SerialLines::Dtr, true);
    if (settings.rtsAlwaysOn && settings.flow < 2)
        SerialLines::Set(port, SerialLines::Rts, true);
    return true;
}

void RigExchange::SerialDrainClose(QSerialPort& port)
{
    if (!port.isOpen())
        return;
    // Let what is still queued go out, but never hang on a port that does not drain.
    const QDeadlineTimer deadline(3000);
    // Waits in steps of 0.05 seconds for at most 3 seconds. The port is tested each time round
    // because it may be closed during a pause.
    while (port.bytesToWrite() > 0 && port.isOpen() && !deadline.hasExpired()) {
        port.flush();
        if (port.bytesToWrite() > 0)
            MTimer::Pause(0.05f);
    }
    port.close();
}

// Any earlier port is closed first. Clearing bLost_ lets RigPortReceive and SerialError act again
// after a lost device.
bool RigExchange::PortOpen(const PortSettings& settings, RtError& error)
{
    PortClose();
    bLost_ = false;
    sDevice_ = settings.device;
    port_ = std::make_unique<QSerialPort>();
    // The signals are connected only after a successful open, so a failure reaches the caller
    // through error and is not also reported as a lost port.
    if (!SerialOpen(*port_, settings, error)) {
        port_.reset();
        return false;
    }
    connect(port_.get(), &QSerialPort::readyRead, this, &RigExchange::RigPortReceive);
    connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { SerialError(e); });
    return true;
}

void RigExchange::PortClose()
{
    timer1_->stop();
    if (!port_)
        return;
    // Taken out of port_ before the drain, which pauses: meanwhile IsPortOpen is false,
    // RigPortReceive does nothing and a second PortClose returns at once.
    std::unique_ptr<QSerialPort> port = std::move(port_);
    SerialDrainClose(*port);
    port->disconnect(this);
    // Deleted later, as this may run inside one of the port's own signals; as a child it goes with the
    // exchange at the latest, when no event loop runs after the close any more.
    port->setParent(this);
    port.release()->deleteLater();
}

bool RigExchange::IsPortOpen() const
{
    return port_ && port_->isOpen();
}

void RigExchange::Start()
{
    if (IsPortOpen()) {
        // Empties the driver's buffer and then Qt's own, so that polling starts without old bytes.
        port_->clear(QSerialPort::Input);
        port_->readAll();
        timer1_->start();
    }
}

void RigExchange::Pause(float seconds)
{
    MTimer::Pause(seconds);
}

bool RigExchange::RigCommandSend(const QByteArray& sCommand, int iExpectedLength, bool bSet, bool bDebug,
                                 const QString& sLabel)
{
    // A length of 0 or less means that no reply is expected: the command is sent without a test
    // and without waiting.
    if (iExpectedLength <= 0)
        return RigCommandSendUntil(sCommand, nullptr, bSet, bDebug, sLabel);
    return RigCommandSendUntil(
        sCommand, [iExpectedLength](const QByteArray& reply) { return reply.size() >= iExpectedLength; }, bSet,
        bDebug, sLabel);
}

// Returns true when the command went out and, if a reply was expected, at least one byte came
// back. A reply still incomplete after the wait also returns true; RigResponseCheck is there to
// find it too short.
bool RigExchange::RigCommandSendUntil(const QByteArray& sCommand, const ReplyTest& replyComplete, bool bSet,
                                      bool bDebug, const QString& sLabel)
{
    const QString title = QStringLiteral("Send Rig Command");
    try {
        // Setting and reading have separate delays. A delay of 7 is cut to 5 seconds, and 0 or
        // less means no pause.
        float delay = bSet ? xSetDelay : xGetDelay;
        if (delay > kDelayMax)
            delay = kDelayMax;
        if (delay > 0)
            Pause(delay);
        if (!IsPortOpen())
            throw RtException(RtErr::DeviceUnavailable);
        port_->clear(QSerialPort::Input);  // what the kernel holds as well as what was read already
        port_->readAll();
        sReply_.clear();
        // Set after the old input is gone and before the first write, so sReply_ holds only what
        // arrives for this command.
        bReplyWanted_ = true;
        if (bDebug)
            CommandDumpShow(sCommand, sLabel);
        // Tested again because the dump shows a message box, and the port may be gone by the time
        // it is dismissed.
        if (!IsPortOpen())
            throw RtException(RtErr::DeviceUnavailable);
        const bool oneByOne = sMake == QLatin1String("TENTEC") && sModel == QLatin1String("585 PARAGON-I");
        // Normally the whole command is one write. The one-by-one model gets a 5-byte command in
        // five writes with 0.075 seconds after each, about 0.4 seconds in all. The minimum of 1
        // keeps the step from being 0 for an empty command.
        const qsizetype step = oneByOne ? 1 : std::max<qsizetype>(1, sCommand.size());
        for (qsizetype at = 0; at < sCommand.size(); at += step) {
            if (Watch() && IsPortOpen())
                Watch()(Clock::MonotonicMs(), sCommand.mid(at, step));
            // port_ may be null here, if the port was closed during the pause between characters,
            // so the error text is read only when it exists.
            if (!IsPortOpen() || port_->write(sCommand.mid(at, step)) < 0)
                throw RtException(RtError::Make(RtErr::DeviceIO, port_ ? port_->errorString() : QString()));
            port_->flush();
            if (oneByOne)
                Pause(kParagonCharPause);
        }
        if (replyComplete) {
            // The test comes before each pause, so a reply that is complete ends the wait without
            // using up the remaining pauses.
            for (int i = 0; i < kReplyPauses && IsPortOpen(); ++i) {
                if (replyComplete(sReply_))
                    break;
                Pause(kReplyPause);
            }
        }
        bReplyWanted_ = false;
        // A device lost meanwhile was reported once already; a port closed by the operator says nothing.
        if (!IsPortOpen())
            return false;
        if (sReply_.isEmpty()) {
            if (!replyComplete)
                return true;
            MMsgBox::ErrorMessageShow(QStringLiteral("No response from rig"), nullptr, title, 48);
            return false;
        }
        if (bDebug)
            ReplyDumpShow(sReply_, QStringLiteral("Response"));
        return true;
    } catch (...) {
        bReplyWanted_ = false;
        // A lost device gets its own message from PortLostReport; a second one here would report
        // the same event twice.
        if (bLost_)
            return false;
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't send command to rig"), title);
        return false;
    }
}

// Bytes are read even when no reply is wanted and then dropped, so unasked traffic does not pile
// up in the port's buffer.
void RigExchange::RigPortReceive()
{
    if (!IsPortOpen() || bLost_)
        return;
    const QByteArray bytes = port_->readAll();
    if (bReplyWanted_)
        sReply_ += bytes;
}

void RigExchange::SerialError(int error)
{
    // Only these two errors count as the loss of the device; others are left to the call that
    // caused them.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (bLost_ || !IsPortOpen())
        return;
    // Set at once, not in the queued call, so further errors are ignored and no more reads are
    // tried until the next PortOpen.
    bLost_ = true;
    // Closed from the event loop, not from inside the port's own notification.
    QMetaObject::invokeMethod(this, &RigExchange::PortLostReport, Qt::QueuedConnection);
}

void RigExchange::PortLostReport()
{
    // The port's own error text is no help here: a read that ends because the device went away leaves
    // whatever errno an unrelated call set before ("No such file or directory", "Resource temporarily
    // unavailable"). Say what happened instead.
    const QString reason = QStringLiteral("Device I/O error: ") + sDevice_ +
                           QStringLiteral(" could not be read; the device was removed or stopped working");
    timer1_->stop();
    // The port may have been closed between the error and this queued call. It is closed without a
    // drain, as the device no longer takes output.
    if (port_) {
        port_->close();
        port_->disconnect(this);
        port_.release()->deleteLater();
    }
    // The callback runs before the message box, so its owner learns of the loss without waiting
    // for the operator.
    if (PortLost)
        PortLost();
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't read rig port"), RtError::Make(RtErr::DeviceIO, reason),
                              QStringLiteral("OnComm"), 48);
}

// Tests length, then head, then tail, and reports only the first that fails. A length of 0 or an
// empty head or tail skips that test. With 11 bytes expected and 5 received, the message names
// both numbers and the format is not looked at.
bool RigExchange::RigResponseCheck(const QString& sLabel, int iExpectedLength, const QByteArray& sHead,
                                   const QByteArray& sTail) const
{
    QString message;
    if (iExpectedLength > 0 && sReply_.size() < iExpectedLength)
        message = QStringLiteral("Rig response for %1 too short, received: %2, expected: %3")
                      .arg(sLabel)
                      .arg(sReply_.size())
                      .arg(iExpectedLength);
    else if (!sHead.isEmpty() && !sReply_.startsWith(sHead))
        message = QStringLiteral("Bad format in rig %1 response '%2'").arg(sLabel, QString::fromLatin1(sReply_));
    else if (!sTail.isEmpty() && !sReply_.endsWith(sTail))
        message = QStringLiteral("Bad format in rig %1 response (no EOM)").arg(sLabel);
    if (message.isEmpty())
        return true;
    MMsgBox::ErrorMessageShow(message, nullptr, QStringLiteral("Rig ") + sLabel, 48);
    return false;
}

void RigExchange::CommandDumpShow(const QByteArray& sCommand, const QString& sLabel)
{
    const QString text = RigCodec::CommandDumpText(sCommand);
    // Traced before the box is shown, so the file has the entry even while the box is still open.
    RigTraceWrite(sLabel + QStringLiteral(":\r\n\r\n") + text);
    Ui::MsgBox(text, 0, sLabel);
}

void RigExchange::ReplyDumpShow(const QByteArray& sReply, const QString& sLabel)
{
    const QString text = RigCodec::ReplyDumpText(sReply);
    RigTraceWrite(sLabel + QStringLiteral(":\r\n\r\n") + text);
    Ui::MsgBox(text, 0, sLabel);
}

// The first call creates the file, replacing an older one, and puts a heading with the rig and
// line settings before the text. Later calls append to the open file. Empty text adds nothing
// beyond that heading.
bool RigExchange::RigTraceWrite(const QString& text)
{
    const QString name = QString::fromLatin1(kTraceName);
    QString lines;
    if (!trace_) {
        auto file = std::make_unique<QFile>(QDir(ProgramOptions::Current().sDataAreaName).filePath(name));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open trace file ") + name,
                                      TextFile::OpenError(file->fileName(), true, file->error()),
                                      QStringLiteral("RigTest Trace File"), 48);
            return false;
        }
        // Kept only after a successful open, so a failed one is tried again on the next call.
        trace_ = std::move(file);
        const TavoInfo& info = TavoInfo::Current();
        lines = QStringLiteral("Brevon Version ") + info.sBrevonVersion + QStringLiteral(" - ") +
                Clock::NowLocal().toString(QStringLiteral("MM/dd/yy hh:mm")) + QStringLiteral("\r\n\r\nRig=") +
                info.sRigType;
        if (!info.sRigAddress.isEmpty())
            lines += QStringLiteral(", Address=") + info.sRigAddress;
        lines += QStringLiteral(", Port=%1, Baud=%2, DBits=%3, SBits=%4, Flow=%5\r\n")
                     .arg(info.iRigPort)
                     .arg(info.sRigBaud, info.sRigDBits, info.sRigSBits)
                     .arg(info.iRigFlow);
    }
    if (!text.isEmpty())
        lines += QStringLiteral("\r\n") + text + QStringLiteral("\r\n");
    const QByteArray bytes = lines.toUtf8();
    // The count is compared in bytes after the UTF-8 conversion, not in characters. Flushing each
    // entry hands it to the system at once and brings out write errors here.
    if (trace_->write(bytes) != bytes.size() || !trace_->flush()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write trace file ") + name,
                                  RtError::Make(RtErr::DeviceIO, trace_->errorString()),
                                  QStringLiteral("Rigtest Trace File"), 48);
        return false;
    }
    return true;
}
