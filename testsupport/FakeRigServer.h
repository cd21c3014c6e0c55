#pragma once
// A rig server for the tests of the rig-server client: one rig on 127.0.0.1 (or ::1; a free port) speaking the
// rig daemon's extended replies. It answers frequency, mode and capability questions from its state,
// takes frequency and mode sets into it, and records every command line. It can go quiet (reads, does
// not answer), stall (holds what it reads, as a daemon stopped by a signal, and carries it out when it
// resumes), be stopped (its connections dropped and its port closed, as when the daemon is stopped) and
// be started again on the same port. A mode it is told to refuse is answered "RPRT -11". Its rig can
// stop answering while the daemon goes on: every question and setting is then answered "RPRT -5", as the
// daemon does when the rig times out. Or only its mode question fails so, while the frequency is read.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

class FakeRigServer : public QObject {
    Q_OBJECT
public:
    explicit FakeRigServer(QHostAddress::SpecialAddress where = QHostAddress::LocalHost);
    ~FakeRigServer() override;

    quint16 Port() const { return port_; }
    // Writes the server's endpoints file ("OmniRig.ini") with this server as rig 1 or 2.
    bool EndpointWrite(const QString& iniPath, int rigNumber = 1) const;

    void Stop();
    bool Start();
    bool IsListening() const;
    void Stall() { stalled_ = true; }
    void Resume();

    // The rig's state: frequency in Hz and the daemon's mode name.
    qint64 hz = 14023400;
    // When not empty, the frequency as the daemon writes it in place of hz ("14.074.000").
    QByteArray hzText;
    QByteArray mode = "CW";
    bool quiet = false;
    bool rigSilent = false;
    bool modeSilent = false;  // the mode question alone is answered "RPRT -5"
    QByteArray refusedMode;
    QList<QByteArray> commands;

private:
    QByteArray Answer(const QByteArray& line);
    void Take(QTcpSocket* socket, const QByteArray& line);

    bool stalled_ = false;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> held_;

    QTcpServer* server_ = nullptr;
    QHostAddress::SpecialAddress where_;
    quint16 port_ = 0;
    QList<QPointer<QTcpSocket>> clients_;
};
