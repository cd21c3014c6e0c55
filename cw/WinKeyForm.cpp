/*
 * Runs the keyer over one serial port and publishes its state in public fields. WKPortOpen comes
 * first: it opens the port, proves by an echo that a keyer is there, reads its version and loads
 * the options, and only then sets bKeyerRunning, without which text, speed, pause and key-down are
 * refused. WKSend raises iFIFOCount and WKTimerTick lowers it from the keyer's echoes, so the
 * count is only as fresh as the last tick. A failed read or write closes the port and clears
 * bKeyerRunning until WKPortOpen succeeds again.
 */
#include "cw/WinKeyForm.h"

#include "core/MMsgBox.h"
#include "core/MTimer.h"
#include "cw/CWSettings.h"
#include "cw/WinKeyProtocol.h"
#include "platform/RtError.h"

#include <QSerialPort>
#include <algorithm>

namespace {
const QString kPort = QStringLiteral("WinKey on port COM");
const QString kRestart = QStringLiteral("Check WinKey port settings using 'Options/Packet Options'\r\n"
                                        "and select the 'Save' button to restart the WinKeyer");

CWSettings Settings()
{
    return CWLinks::Seams().Settings ? CWLinks::Seams().Settings() : CWSettings{};
}

// The runtime's numbers for a serial port that cannot be set up.
RtError PortError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return RtError::Make(8002, QStringLiteral("Invalid port number"));
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return RtError::Make(8005, QStringLiteral("Port already open"));
    default:
        return RtError::Make(RtErr::DeviceUnavailable, QStringLiteral("Device unavailable"));
    }
}
}  // namespace

// The object is never deleted, so no destructor closes the port at exit; telling the keyer goodbye
// takes a call to WKPortClose.
WinKeyForm& WinKeyForm::Instance()
{
    static WinKeyForm* form = new WinKeyForm;
    return *form;
}

WinKeyForm::WinKeyForm()
{
    setObjectName(QStringLiteral("WinKeyForm"));
    port_ = new QSerialPort(this);
    port_->setObjectName(QStringLiteral("WinKeyPort"));
}

int WinKeyForm::PortNumber() const
{
    return *Settings().iCWPortNum;
}

void WinKeyForm::Failure(const QString& first, const QString& second, const QString& title)
{
    MMsgBox::ErrorMessageShow(first + QString::number(PortNumber()) + QStringLiteral(".\r\n") + second, nullptr,
                              title, 48);
}

bool WinKeyForm::PortOpen()
{
    const int number = PortNumber();
    // A number below 1, an unset hook and an empty device name all skip the open and end in the
    // invalid port number prepared below.
    const QString device = number >= 1 && CWLinks::Seams().SerialDevice ? CWLinks::Seams().SerialDevice(number)
                                                                       : QString();
    RtError error = RtError::Make(8002, QStringLiteral("Invalid port number"));
    if (!device.isEmpty()) {
        port_->setPortName(device);
        port_->setBaudRate(1200);
        port_->setParity(QSerialPort::NoParity);
        port_->setDataBits(QSerialPort::Data8);
        port_->setStopBits(QSerialPort::TwoStop);
        port_->setFlowControl(QSerialPort::NoFlowControl);
        // An error left behind by the modem line calls would make the first WKWrite fail, since it
        // demands NoError; hence the clearError.
        if (port_->open(QIODevice::ReadWrite)) {
            // A pseudo-terminal has no modem lines: failing to set them is no failure.
            if (!port_->setDataTerminalReady(true) || !port_->setRequestToSend(false))
                port_->clearError();
            return true;
        }
        error = PortError(port_->error());
        port_->clearError();
    }
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't open ") + kPort + QString::number(number) +
                                  QStringLiteral(".\r\nCheck port settings using 'Options/Packet Options'"),
                              error, QStringLiteral("WinKey Open"), 48);
    return false;
}

// A closed port counts as success and nothing is sent, so callers that must know whether a keyer
// is there test bKeyerRunning or the port first. A write that takes fewer bytes than given counts
// as a failure.
bool WinKeyForm::WKWrite(const QByteArray& bytes)
{
    if (!port_->isOpen())
        return true;
    if (port_->write(bytes) == bytes.size() && port_->error() == QSerialPort::NoError) {
        port_->flush();
        return true;
    }
    port_->clearError();
    // Let go first: a dead device left open would keep waking the event loop of the box below. One box,
    // and a keyer of either generation that fails stays closed until it is opened again.
    WKPortClose();
    Failure(QStringLiteral("Can't send data to ") + kPort, kRestart, QStringLiteral("WinKey Output"));
    return false;
}

bool WinKeyForm::WKRead(QByteArray& bytes)
{
    bytes.clear();
    if (!port_->isOpen())
        return true;
    port_->waitForReadyRead(0);  // a poll: takes in what has arrived, never waits
    const QSerialPort::SerialPortError error = port_->error();
    // A poll that finds nothing ends in TimeoutError, which is the normal case and not a fault.
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
        port_->clearError();
        WKPortClose();  // before the box, as for a failed write
        Failure(QStringLiteral("Can't get data from ") + kPort, kRestart, QStringLiteral("WinKey Input"));
        return false;
    }
    // Without this the timeout of an idle poll would linger and the next WKWrite would take it for
    // a failed write.
    port_->clearError();
    bytes = port_->readAll();
    return true;
}

// Polls at intervals of 0.1 s, so 10 tries allow about a second. Each read replaces got, so good
// sees only the newest bytes. False means either no answer, with the port still open, or a failed
// read that has closed it.
bool WinKeyForm::Answer(const std::function<bool(const QByteArray&)>& good, int tries, QByteArray& got)
{
    for (int i = 0; i < tries; ++i) {
        if (!WKRead(got))
            return false;
        if (good(got))
            return true;
        MTimer::Pause(0.1f);
    }
    got.clear();
    return false;
}

bool WinKeyForm::WKPortOpen()
{
    WKPortClose();
    bKeyerRunning = false;
    bStatusXOff = false;
    bPaddleBreakIn = false;
    iFIFOCount = 0;
    if (!PortOpen())
        return false;
    auto fail = [this] {
        WKPortClose();
        return false;
    };
    // A keyer that does not answer is let go, then named. When the port is closed already, a failed read
    // has said so.
    auto unanswered = [this](const QString& why) {
        const bool said = !port_->isOpen();
        WKPortClose();
        if (!said)
            Failure(QStringLiteral("Can't initialize ") + kPort,
                    why + QStringLiteral("\r\nCheck PC/WinKey cable and port settings using 'Options/Packet Options'"),
                    QStringLiteral("WinKey Open"));
        return false;
    };
    MTimer::Pause(0.5f);
    QByteArray got;
    // Takes in and drops whatever arrived before the dialogue starts, so stale bytes are not read
    // as answers.
    if (!WKRead(got))
        return fail();
    for (int i = 0; i < 4; ++i)
        if (!WKWrite(QByteArray(1, 0x13)))
            return fail();
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    if (!WKWrite(QByteArray("\x00\x04\x55", 3)))
        return fail();
    // Looks for the echoed byte anywhere in the read, since other bytes may arrive along with it.
    if (!Answer([](const QByteArray& b) { return b.contains(char(0x55)); }, 10, got))
        return unanswered(QStringLiteral("Echo test failed."));
    if (!WKWrite(QByteArray("\x00\x02", 2)))
        return fail();
    if (!Answer([](const QByteArray& b) { return !b.isEmpty(); }, 5, got))
        return unanswered(QStringLiteral("HostOpen did not return firmware version."));
    // Answer only succeeds on a read with content, so the first byte exists. A version byte of 23
    // means WinKey 2, one of 10 does not. This must be settled before the load below, whose pin
    // and sidetone bytes depend on it.
    bWinKey2 = uint8_t(got.at(0)) >= 20;
    if (!WKDefaultsLoad())
        return fail();
    bKeyerRunning = true;
    return true;
}

bool WinKeyForm::WKPortClose()
{
    // Cleared before WKClearBuffer, which then only zeroes the count and sends nothing. Otherwise
    // a failed write would loop from WKWrite to here and back. The closing bytes below bypass
    // WKWrite for the same reason.
    bKeyerRunning = false;
    if (!port_->isOpen())
        return true;
    WKClearBuffer();
    port_->write(QByteArray("\x00\x03", 2));
    port_->flush();
    port_->close();
    port_->clearError();
    return true;
}

// Tests the port and not bKeyerRunning, because WKPortOpen calls this before it sets that flag.
bool WinKeyForm::WKDefaultsLoad()
{
    if (!port_->isOpen())
        return false;
    return WKWrite(WinKeyProtocol::DefaultsBlock(Settings(), bWinKey2));
}

bool WinKeyForm::WKSend(const QString& sData)
{
    if (!bKeyerRunning)
        return false;
    int added = 0;
    const QByteArray bytes = WinKeyProtocol::TextBytes(sData, added);
    // Counted before the write; should the write fail, WKPortClose sets the count back to zero.
    // Text with nothing to send returns true without touching the port.
    iFIFOCount += added;
    return bytes.isEmpty() || WKWrite(bytes);
}

bool WinKeyForm::WKSetSpeed(int iSpeed)
{
    if (!bKeyerRunning)
        return false;
    const CWSettings s = Settings();
    // With limits of 10 and 35, a request for 50 becomes 35 and one for 5 becomes 10.
    const int speed = std::max(std::min(iSpeed, *s.iWinKeyMaxWPM), *s.iWinKeyMinWPM);
    return WKWrite(QByteArray(1, 0x02) + char(uint8_t(speed)));
}

bool WinKeyForm::WKPause(bool bState)
{
    if (!bKeyerRunning)
        return false;
    return WKWrite(QByteArray(1, 0x06) + char(bState ? 1 : 0));
}

// Both directions empty the keyer's buffer first. Releasing the key sends nothing more than that
// clear command; pressing it adds the key-down command.
bool WinKeyForm::WKKeyDown(bool bState)
{
    if (!bKeyerRunning || !WKClearBuffer())
        return false;
    return !bState || WKWrite(QByteArray("\x0B\x01", 2));
}

bool WinKeyForm::WKClearBuffer()
{
    iFIFOCount = 0;
    if (!bKeyerRunning)
        return true;
    return WKWrite(QByteArray(1, 0x0A));
}

void WinKeyForm::WKTimerTick(int& iNewSpeed)
{
    iNewSpeed = 0;
    if (!bKeyerRunning || ticking_)
        return;
    ticking_ = true;
    QByteArray got;
    if (WKRead(got)) {
        // Decode works on a copy that is stored back only after a good read, so the zero count
        // left by a failed read's close is not overwritten. An iNewSpeed of 0 tells the caller
        // that no speed-pot byte came.
        WinKeyProtocol::KeyerState state{iFIFOCount, bStatusXOff, bPaddleBreakIn};
        iNewSpeed = WinKeyProtocol::Decode(got, *Settings().iWinKeyMinWPM, state);
        iFIFOCount = state.iFIFOCount;
        bStatusXOff = state.bStatusXOff;
        bPaddleBreakIn = state.bPaddleBreakIn;
    }
    ticking_ = false;
}
