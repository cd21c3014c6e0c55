#pragma once
// A radio on the far side of a pseudo-terminal, for the rig tests. The program under test opens the
// slave device (SlavePath, or the port number that WritePortMap maps to it) as it would open a serial
// port; the fake reads the master side as bytes arrive, answers from its script and records every byte
// with the time it came.
//
// The script is a list of request -> reply pairs: when the bytes received since the last answered
// request contain a request, everything up to its end is taken and the reply goes out (after the rule's
// delay). A rule with an empty reply, or no rule, is a radio that keeps silent. Echo mode sends every
// received byte straight back first, as a CI-V bus does. The fake keeps a slave handle of its own open,
// so the program may close and reopen the device as often as it likes; Vanish closes the master and
// removes the device's name, as when an adapter is unplugged.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

class FakeRadio : public QObject {
    Q_OBJECT
public:
    FakeRadio();
    ~FakeRadio() override;

    bool IsOpen() const { return master_ >= 0; }
    QString SlavePath() const { return slavePath_; }
    // Writes "Ports.ini" into the folder with the port number mapped to this fake's device.
    void WritePortMap(const QString& dataFolder, int portNumber) const;

    // Adds or replaces the rule for a request. delayMs: how long the radio takes before it answers.
    void On(const QByteArray& request, const QByteArray& reply, int delayMs = 0);
    void ClearRules() { rules_.clear(); }
    void SetEcho(bool on) { echo_ = on; }
    // Sends bytes now, unasked.
    void Inject(const QByteArray& bytes);
    // The device disappears.
    void Vanish();

    // One read of the master side: the bytes that had arrived, and when (ms since the fake was made or
    // last cleared).
    struct Chunk {
        qint64 ms = 0;
        QByteArray bytes;
    };
    QList<Chunk> Chunks() const { return chunks_; }
    QByteArray Received() const;
    // When the byte at that position of Received() came.
    qint64 ReceivedAt(int position) const;
    // Forgets what was received and restarts the clock.
    void Clear();
    // Lets events run until at least count bytes have come, or timeoutMs passed.
    bool WaitForBytes(int count, int timeoutMs = 3000);

private:
    struct Rule {
        QByteArray request;
        QByteArray reply;
        int delayMs = 0;
    };
    void ReadMaster();
    void Answer();
    void Write(const QByteArray& bytes);

    int master_ = -1;
    int ownSlave_ = -1;
    QString slavePath_;
    QString linkFolder_;
    QSocketNotifier* notifier_ = nullptr;
    QList<Rule> rules_;
    QList<Chunk> chunks_;
    QByteArray pending_;
    QElapsedTimer clock_;
    bool echo_ = false;
};
