/*
 * Runs one event-driven TCP link and turns what happens on it into calls of the port's sinks.
 * PortOpen pumps events while it waits, so the socket's handlers, and through them PortClose, can
 * run in the middle of it; bConnecting and bConnectFailed carry the outcome back to its loop.
 * Incoming bytes go from GetData through the decoder to a Data report, outgoing text through
 * PutData to the socket. Both a failure and a close by the node end in PortClose, which drops the
 * socket and resets the shared state.
 */
#include "cluster/PktInternet.h"

#include "core/MMsgBox.h"
#include "core/MTimer.h"
#include "platform/AppExit.h"
#include "platform/NetHost.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <cmath>

namespace {
const QString kConnectTitle = QStringLiteral("Network Connect");

// The socket errors in the numbering the messages use.
int ErrorNumber(int qtError)
{
    switch (QAbstractSocket::SocketError(qtError)) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::NetworkError: return 10065;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::OperationError: return 10036;
    // An error without a number of its own becomes 10000 plus Qt's value; max keeps Qt's -1 for an
    // unknown error from going below 10000.
    default: return 10000 + std::max(0, qtError);
    }
}

std::unique_ptr<PktInternet>& Instance()
{
    static std::unique_ptr<PktInternet> instance;
    return instance;
}
}  // namespace

PktInternet& PktInternet::Current()
{
    // Created on first use and released by ResetCurrent at application exit. A call after a reset
    // makes a new object, so a reference must not be kept across one.
    if (!Instance()) {
        Instance() = std::make_unique<PktInternet>();
        AppExit::ReleaseWithApplication(ResetCurrent);
    }
    return *Instance();
}

void PktInternet::ResetCurrent()
{
    Instance().reset();
}

PktInternet::PktInternet() = default;

PktInternet::~PktInternet()
{
    if (socket_) {
        // The signals are cut before abort, which could otherwise call OnDisconnected on an object
        // being destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

QString PktInternet::SocketErrorText(int number)
{
    switch (number) {
    case 10036: return QStringLiteral("\r\nConnect/Disconnect in progress.");
    case 10060: return QStringLiteral("\r\nNo response from selected address.");
    case 10065: return QStringLiteral("\r\nNo current connection to Internet.");
    case 11001: return QStringLiteral("\r\nAddress unknown or no current Internet connection.");
    default: return {};
    }
}

bool PktInternet::AddressSplit(const QString& address, QString& host, int& port, QString& problem)
{
    const QString text = address.trimmed();
    QString portText, rest;
    bool portGiven = false;
    if (NetHost::Bracketed(text, host, rest)) {
        // "[address]", "[address]:port" or "[address] port"
        portText = rest.trimmed();
        // Set while the colon is still in the text, so "[::1]:" counts as a port given but empty
        // and is refused, while "[::1]" gets the default.
        portGiven = !portText.isEmpty();
        if (portText.startsWith(QLatin1Char(':')))
            portText = portText.mid(1).trimmed();
    } else {
        // A blank separates the port; else a colon, unless there are several: that is an IPv6 address.
        qsizetype cut = text.indexOf(QLatin1Char(' '));
        // "node:7300" has one colon and is cut there; "::1" has two and stays whole, but "::1
        // 7300" is still cut at the blank.
        if (cut < 0 && text.count(QLatin1Char(':')) == 1)
            cut = text.indexOf(QLatin1Char(':'));
        portGiven = cut >= 0;
        host = portGiven ? text.left(cut).trimmed() : text;
        portText = portGiven ? text.mid(cut + 1).trimmed() : QString();
    }
    // The default is stored before the port is checked, so port holds 23 whenever the function
    // returns False; host has been written by then too.
    port = 23;
    if (!portGiven)
        return true;
    bool numeric = false;
    const double value = portText.toDouble(&numeric);
    if (!numeric || !std::isfinite(value)) {
        problem = QStringLiteral("Bad network port address '") + portText + QLatin1Char('\'');
        return false;
    }
    // Rounded before the range check: "7300.4" gives 7300 and "65535.4" still passes as 65535,
    // while "65536" is refused.
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > 65535) {
        problem = QStringLiteral("Network port address too large '") + portText + QLatin1Char('\'');
        return false;
    }
    port = int(rounded);
    return true;
}

void PktInternet::Report(int kind, const QString& text)
{
    const PktPortSinks& sinks = Sinks();
    if (sinks.Event)
        sinks.Event(PktPortEvent::Internet, kind, text);
}

bool PktInternet::PortOpen(const QString& address)
{
    // The running attempt is left alone and nothing is opened for the new address. After a
    // timed-out wait bConnecting is still set, so this branch is taken until the attempt connects,
    // fails or is closed.
    if (bConnecting) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Connection to '") + sNetAddress +
                                      QStringLiteral("' in progress, please wait"),
                                  nullptr, kConnectTitle);
        return true;
    }
    QString host, problem;
    int port = 23;
    if (!AddressSplit(address, host, port, problem)) {
        MMsgBox::ErrorMessageShow(problem, nullptr, kConnectTitle);
        return false;
    }
    QString step = QStringLiteral("Can't set up network connection");
    try {
        // The previous socket goes without a Disconnected report, because its signals are cut
        // before abort. It is deleted later, from the event loop, since this call may have started
        // in one of its own signals.
        if (socket_) {
            socket_->disconnect(this);
            socket_->abort();
            socket_.release()->deleteLater();
        }
        decoder_.Reset();
        // State is set before the report and the event run below: a PortClose in either clears
        // bConnecting, and that is how the test after processEvents notices it.
        bConnecting = true;
        bConnectFailed = false;
        sNetAddress = host;
        iNetPort = port;
        sNodeFile.clear();
        Report(PktPortEvent::Status, QStringLiteral("Connecting to: ") + host +
                                         (port != 23 ? QLatin1Char(' ') + QString::number(port) : QString()));
        QCoreApplication::processEvents();
        if (!bConnecting)
            return false;  // closed meanwhile (the window went away): nothing is started

        step = QStringLiteral("Can't connect to network");
        socket_ = std::make_unique<QTcpSocket>();
        QTcpSocket* socket = socket_.get();
        connect(socket, &QTcpSocket::connected, this, &PktInternet::OnConnected);
        connect(socket, &QTcpSocket::disconnected, this, &PktInternet::OnDisconnected);
        connect(socket, &QTcpSocket::readyRead, this, [this] { GetData(); });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError e) { OnError(int(e)); });
        socket->connectToHost(host, quint16(port));

        // 300 ticks of 0.1 s make the 30 s wait. OnConnected and PortClose end it by clearing
        // bConnecting, OnError by setting bConnectFailed as well; the second test skips the pause
        // once the event run has settled the matter.
        for (int tick = 0; tick < iConnectWaitTicks && bConnecting && !bConnectFailed; ++tick) {
            QCoreApplication::processEvents();
            if (bConnecting && !bConnectFailed)
                MTimer::Pause(0.1f);
        }
        // Tested before bConnecting, because OnError goes through PortClose, which clears that
        // flag: judged by bConnecting alone, a failed attempt would look like a finished one.
        if (bConnectFailed)
            return false;
        // The socket and bConnecting are left as they are, so a late answer still reaches
        // OnConnected.
        if (bConnecting) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't connect to ") + host +
                                          QStringLiteral(" - Connection request timed out"),
                                      nullptr, QStringLiteral("Internet Connect"));
            return false;
        }
        if (Sinks().KeepAliveRestart)
            Sinks().KeepAliveRestart();
        return true;
    } catch (...) {
        const RtError error = RtError::FromCurrentException();
        MMsgBox::ErrorMessageShow(step + QStringLiteral(" for address '") + address + QStringLiteral("'.") +
                                      SocketErrorText(int(error.number)),
                                  error, kConnectTitle);
        PortClose();
        return false;
    }
}

bool PktInternet::PortClose()
{
    // A sink called by the reports below may close the port again; the guard makes that a no-op
    // instead of a second round of reports.
    if (closing_)
        return true;
    closing_ = true;
    QString status;
    try {
        // The state is read before the socket is dropped, as it decides the status text. With
        // neither a link nor an attempt the text stays empty, but both reports are still made.
        const auto state = socket_ ? socket_->state() : QAbstractSocket::UnconnectedState;
        // A node that closed the link itself has left the socket unconnected already.
        if (state == QAbstractSocket::ConnectedState || connected_)
            status = QStringLiteral("Disconnected");
        else if (bConnecting || state == QAbstractSocket::ConnectingState || state == QAbstractSocket::HostLookupState)
            status = QStringLiteral("Connection Aborted");
        if (socket_) {
            socket_->disconnect(this);
            socket_->abort();
            // The socket may be the sender of the event that brought us here.
            socket_.release()->deleteLater();
        }
        decoder_.Reset();
        // The reports run before the fields are cleared, so a sink can still read the host and
        // port of the link that ended.
        const QString host = sNetAddress;
        Report(PktPortEvent::Disconnected, host);
        Report(PktPortEvent::Status, status);
    } catch (...) {
    }
    // Placed after the catch so that the object ends up closed, and closing_ is released, even
    // when a sink throws.
    bConnecting = false;
    connected_ = false;
    sNetAddress.clear();
    iNetPort = 0;
    sNodeFile.clear();
    closing_ = false;
    return true;
}

bool PktInternet::PutData(const QString& text)
{
    // Without an open link the text is dropped silently and the call still returns True.
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return true;
    // Encoding comes first because telnet escaping concerns bytes: 255 starts a command there, and
    // cp1252 encodes the letter ÿ as 255.
    const QByteArray bytes = TelnetDecoder::Escape(TextFile::EncodeCp1252(text));
    // write only queues the bytes, so success here does not mean that the node has received them.
    if (socket_->write(bytes) != bytes.size()) {
        const int number = ErrorNumber(int(socket_->error()));
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't send data to Internet address '") + sNetAddress +
                                      QStringLiteral("'.") + SocketErrorText(number),
                                  RtError::Make(number, socket_->errorString()), QStringLiteral("Network Send"));
        return false;
    }
    return true;
}

bool PktInternet::GetData()
{
    // A nested wait inside the report does not bring readyRead again: the outer call reads on until the
    // socket holds nothing more.
    if (readDepth_ > 0)
        return true;
    ++readDepth_;
    bool ok = true;
    // socket_ is tested on each pass because a sink called by Report may close the port, which
    // empties it. For the same reason the local pointer is not used after the report.
    while (socket_ && socket_->bytesAvailable() > 0) {
        QTcpSocket* socket = socket_.get();
        const QByteArray block = socket->readAll();
        QByteArray replies;
        const QByteArray data = decoder_.Feed(block, replies);
        // Negotiation replies go out before the data is reported, so a slow sink does not hold
        // them back. A block of pure negotiation yields no data and no report.
        if (!replies.isEmpty())
            socket->write(replies);
        if (!data.isEmpty())
            Report(PktPortEvent::Data, TextFile::DecodeCp1252(data));
    }
    --readDepth_;
    return ok;
}

bool PktInternet::GetStatus(int& iState, int& iInCount, int& iOutCount)
{
    iOutCount = 0;
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        // The states are 3 connected, 2 attempt under way and 1 closed. The count of waiting bytes
        // is capped at 32767.
        iState = 3;
        iInCount = int(std::min<qint64>(socket_->bytesAvailable(), 32767));
    } else {
        iState = bConnecting ? 2 : 1;
        iInCount = 0;
    }
    return true;
}

bool PktInternet::IsConnectedTo(const QString& address) const
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    QString host, problem;
    int port = 23;
    // A bad address simply means not connected; the problem text is dropped, not shown.
    if (!AddressSplit(address, host, port, problem))
        return false;
    return port == iNetPort && NetHost::SameHost(host, sNetAddress);
}

void PktInternet::OnConnected()
{
    QString host = socket_ ? socket_->peerName().trimmed() : QString();
    if (host.isEmpty())
        host = sNetAddress;
    // Set before the report, so that a close from within the sink reads "Disconnected".
    // bConnecting is cleared only afterwards, so a PortOpen from that sink is still turned away as
    // in progress.
    connected_ = true;
    Report(PktPortEvent::Connected, host);
    bConnecting = false;
}

void PktInternet::OnDisconnected()
{
    // Whatever the node sent before it closed is still shown.
    GetData();
    PortClose();
}

void PktInternet::OnError(int qtError)
{
    // The remote close is reported by the disconnect itself.
    if (qtError == QAbstractSocket::RemoteHostClosedError)
        return;
    const int number = ErrorNumber(qtError);
    const QString description = socket_ ? socket_->errorString() : QString();
    QString text = QStringLiteral("Network error");
    // The text is put together before PortClose, which clears the address, the socket and
    // bConnecting, all of which it uses.
    if (!sNetAddress.isEmpty())
        text += (bConnecting ? QStringLiteral(" connecting to ") : QStringLiteral(", address = ")) +
                QLatin1Char('\'') + sNetAddress + QStringLiteral("'.");
    text += SocketErrorText(number) + QStringLiteral("\r\n") + description + QStringLiteral("\r\n");
    if (Sinks().Display)
        Sinks().Display(text);
    PortClose();
    bConnectFailed = true;
}
