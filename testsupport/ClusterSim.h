#pragma once
// A DX cluster node on 127.0.0.1 (or ::1; a free port), for the cluster connection tests. On each connection it
// sends its greeting (by default the negotiation WILL ECHO, DO TTYPE, DO NAWS and a login prompt without
// a line end), records every byte the client sends, and streams what the test gives it: whole, byte by
// byte, or cut at given offsets (each piece flushed and a few milliseconds apart, so that the client
// reads them as separate blocks). It can fall silent, close gracefully or abort.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QHostAddress>
#include <QStringList>

class QTcpServer;
#include <QTcpSocket>

class ClusterSim : public QObject {
    Q_OBJECT
public:
    explicit ClusterSim(QHostAddress::SpecialAddress where = QHostAddress::LocalHost);
    ~ClusterSim() override;

    quint16 Port() const;
    bool IsListening() const;
    // Stops listening: the next connection is refused.
    void StopListening();

    static QByteArray Negotiation();  // IAC WILL ECHO, IAC DO TTYPE, IAC DO NAWS
    void SetGreeting(const QByteArray& bytes) { greeting_ = bytes; }

    bool HasClient() const { return client_ != nullptr; }
    // The connections taken since the start.
    int Connections() const { return connections_; }
    bool WaitForClient(int timeoutMs = 3000);
    void Send(const QByteArray& bytes);
    void SendBytewise(const QByteArray& bytes);
    void SendCut(const QByteArray& bytes, const QList<int>& offsets);
    void Close();
    void Abort();

    // Everything the client sent, and its text lines (telnet commands taken out, cut at CR LF).
    QByteArray Received() const { return received_; }
    QStringList ReceivedLines() const;
    bool WaitForReceived(const QByteArray& part, int timeoutMs = 3000);

    // n lines a busy node sends: "DX de" spots of the given calls, WWV and WCY, talk and mail notices.
    static QByteArray Flood(int lines, const QStringList& calls);

private:
    void Piece(const QByteArray& bytes);

    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> client_;
    QByteArray greeting_;
    QByteArray received_;
    int connections_ = 0;
};
