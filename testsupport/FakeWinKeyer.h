#pragma once
// A WinKeyer on the far side of a pseudo-terminal, for tests of the driver: it answers the host protocol
// (echo test, host open with its version byte, the 15 bytes of defaults, speed, pause, clear, key
// immediate, merged prosigns), echoes each character it would send, and can be told to send status or
// speed-pot bytes, to stay silent, or to drop the line. Every byte it receives is kept in order.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class FakeWinKeyer : public QObject {
    Q_OBJECT
public:
    explicit FakeWinKeyer(uint8_t version = 23);
    ~FakeWinKeyer() override;

    QString DevicePath() const { return slaveName_; }
    const QByteArray& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }

    void SetSilent(bool silent) { silent_ = silent; }
    void SetEcho(bool echo) { echo_ = echo; }
    // Bytes from the keyer as if it had something to say (status 0xC0 | bits, pot 0x80 | n).
    void Send(const QByteArray& bytes);
    // The line goes dead: the far side is closed.
    void CloseLine();

private:
    void ReadReady();
    void Take(uint8_t byte);

    int master_ = -1;
    int slave_ = -1;
    QString slaveName_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray received_;
    uint8_t version_;
    bool silent_ = false;
    bool echo_ = true;
    int skip_ = 0;        // argument bytes of the command still to come
    int admin_ = -1;      // admin command awaited (-1 none, 0 its code, 4 the echo byte)
    int merge_ = 0;       // letters of a merged prosign still to come
};
