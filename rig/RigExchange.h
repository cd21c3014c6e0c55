#pragma once
// The serial plumbing under every command set: the rig's serial port and its 400 ms receive timer, one
// command out and its reply gathered, the readers' reply check, and the rig-debug boxes with their trace
// file "RigTest.out" in the data folder.
//
// One exchange at a time: RigCommandSend clears the reply buffer, writes the command and, when a reply is
// expected, waits in 0.25 s pauses that keep the window alive. Bytes that arrive while no command waits
// are dropped. A device that disappears (read or resource error) is reported once, "Can't read rig port",
// and the port is closed; PortLost tells the owner.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QSerialPort;
class QTimer;
struct RtError;

class RigExchange : public QObject {
    Q_OBJECT
public:
    RigExchange();
    ~RigExchange() override;

    // The rig the commands go to, upper case: the Ten-Tec Paragon-I takes one character at a time.
    QString sMake;
    QString sModel;
    // Pause before each command of a set / read operation, seconds (cut to 5).
    float xSetDelay = 0;
    float xGetDelay = 0;

    struct PortSettings {
        QString device;      // the mapped device of the port number
        QString baud;        // "9600"
        QString parity;      // "N", "E", "O", "M", "S"
        QString dataBits;    // "5" - "8"
        QString stopBits;    // "1", "1.5", "2"
        int flow = 0;        // 0 none, 1 Xon/Xoff, 2 RTS/CTS, 3 both (RTS/CTS on this platform)
        bool rtsAlwaysOn = false;
    };
    // Configures the port, opens it and raises DTR (and RTS when asked). False with the failure in error.
    bool PortOpen(const PortSettings& settings, RtError& error);
    // The same for any serial port (the rotor's too), and its drain-then-close.
    static bool SerialOpen(QSerialPort& port, const PortSettings& settings, RtError& error);
    static void SerialDrainClose(QSerialPort& port);
    // Stops the timer; when the port is open, lets up to about 3 s of output drain, then closes it.
    void PortClose();
    bool IsPortOpen() const;
    // Drops whatever input is waiting and starts the receive timer.
    void Start();

    // Sends one command; with iExpectedLength above 0 waits for that many bytes (at most 16 pauses of
    // 0.25 s). True when anything came, or when nothing was expected; the reply stays in Reply().
    bool RigCommandSend(const QByteArray& sCommand, int iExpectedLength, bool bSet, bool bDebug,
                        const QString& sLabel);
    // The same for a reply whose end only the command set can tell (a frame of its own length, an
    // acknowledgement): waits, in the same pauses and no longer, until replyComplete says the reply so far
    // is whole. What came is left to the reader to judge.
    using ReplyTest = std::function<bool(const QByteArray& sReplySoFar)>;
    bool RigCommandSendUntil(const QByteArray& sCommand, const ReplyTest& replyComplete, bool bSet, bool bDebug,
                             const QString& sLabel);
    const QByteArray& Reply() const { return sReply_; }
    // The readers' common check of Reply(): length, then head, then tail; False after its message.
    bool RigResponseCheck(const QString& sLabel, int iExpectedLength, const QByteArray& sHead,
                          const QByteArray& sTail) const;
    // Collects received bytes into the reply while one is wanted (receive event and timer tick).
    void RigPortReceive();

    // Rig-debug aids: a box per command and reply, each also appended to the trace.
    void CommandDumpShow(const QByteArray& sCommand, const QString& sLabel);
    void ReplyDumpShow(const QByteArray& sReply, const QString& sLabel);
    bool RigTraceWrite(const QString& text);

    // Told after the port was lost and closed.
    std::function<void()> PortLost;

    // Every exchange's writes to its rig, as they go out: the bytes and the monotonic time (ms) just before
    // the write. The pacing is measured with it, as the program keeps it: a busy machine can lengthen the
    // gaps between writes, never shorten them. Empty: nobody watches.
    using WriteWatch = std::function<void(qint64 ms, const QByteArray& bytes)>;
    static void WriteWatchSet(WriteWatch watch);

private:
    void SerialError(int error);
    void PortLostReport();
    void Pause(float seconds);

    std::unique_ptr<QSerialPort> port_;
    QTimer* timer1_ = nullptr;
    QByteArray sReply_;
    bool bReplyWanted_ = false;
    bool bLost_ = false;
    QString sDevice_;  // the device the port was opened on, for the message when it goes away
    std::unique_ptr<QFile> trace_;
};
