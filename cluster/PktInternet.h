#pragma once
// The telnet driver: one TCP connection to a cluster node. PortOpen connects and waits (events go on)
// until the node answers, the link fails or the wait runs out (30 s; a timed-out attempt goes on in the
// background and its late answer is still reported). Received blocks pass through the telnet decoder and
// are reported as data; the node's negotiation is answered at once.

#include "cluster/PktPort.h"
#include "cluster/TelnetDecoder.h"

#include <QObject>
#include <memory>

class QTcpSocket;

class PktInternet : public QObject, public PktPort {
    Q_OBJECT
public:
    PktInternet();
    ~PktInternet() override;

    QString sNetAddress;           // host of the connection or attempt; empty when closed
    int iNetPort = 0;              // its port; 0 when closed
    QString sNodeFile;             // full path of the node script whose CONNECT made it; else empty
    bool bConnecting = false;      // an attempt is under way
    bool bConnectFailed = false;   // the socket reported an error during the attempt
    int iConnectWaitTicks = 300;   // the connect wait in 0.1 s steps

    bool PortOpen(const QString& address) override;
    bool PortClose() override;
    bool PutData(const QString& text) override;
    bool GetData() override;
    bool GetStatus(int& iState, int& iInCount, int& iOutCount) override;
    // True while a connection is open to the host and port an address names ("host", "host port",
    // "host:port", an IPv6 address bare or in brackets): the port written or the default one, the host
    // as NetHost::SameHost compares it.
    bool IsConnectedTo(const QString& address) const;

    // The error's own text on a new line, for the error numbers the operator can act on; else empty.
    static QString SocketErrorText(int number);
    // Splits "host", "host port" or "host:port", where host may be an IPv6 address, bare ("::1", port
    // 23) or in brackets ("[::1]", "[::1]:7300", "[::1] 7300"). False with the message to show when the
    // port is bad.
    static bool AddressSplit(const QString& address, QString& host, int& port, QString& problem);

    static PktInternet& Current();
    static void ResetCurrent();

private:
    void OnConnected();
    void OnDisconnected();
    void OnError(int qtError);
    void Report(int kind, const QString& text);

    std::unique_ptr<QTcpSocket> socket_;
    TelnetDecoder decoder_;
    int readDepth_ = 0;
    bool closing_ = false;
    bool connected_ = false;
};
