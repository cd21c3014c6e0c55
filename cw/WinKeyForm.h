#pragma once
// The WinKeyer driver: the program's side of the keyer's host protocol over its serial port (1200 baud,
// 8 data bits, 2 stop bits, no flow control). It opens and identifies the keyer, loads its settings, hands
// it text and speed, pause and tune, and polls what comes back into the few values the sending engine
// paces itself by: whether the keyer runs, how many characters it still holds, XOFF and paddle break-in.
//
// One instance for the whole run, made on first use; the engine reaches it through MCWSubs::WinKeyer().
// Everything runs on the window thread; input is polled by the CW windows' timers.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

class WinKeyForm : public QObject {
    Q_OBJECT
public:
    static WinKeyForm& Instance();

    bool bKeyerRunning = false;
    int iFIFOCount = 0;
    bool bStatusXOff = false;
    bool bPaddleBreakIn = false;

    bool WKPortOpen();
    bool WKPortClose();
    bool WKSend(const QString& sData);
    bool WKSetSpeed(int iSpeed);
    bool WKPause(bool bState);
    bool WKKeyDown(bool bState);
    void WKTimerTick(int& iNewSpeed);
    bool WKClearBuffer();
    // Loads the stored options into the running keyer (its speed the stored initial one).
    bool WKDefaultsLoad();

    bool WinKey2() const { return bWinKey2; }

private:
    WinKeyForm();
    bool WKWrite(const QByteArray& bytes);
    bool WKRead(QByteArray& bytes);
    bool PortOpen();
    bool Answer(const std::function<bool(const QByteArray&)>& good, int tries, QByteArray& got);
    void Failure(const QString& first, const QString& second, const QString& title);
    int PortNumber() const;

    QSerialPort* port_ = nullptr;
    bool bWinKey2 = false;
    bool ticking_ = false;  // a tick that reports a failure lets events run: no second tick meanwhile
};
