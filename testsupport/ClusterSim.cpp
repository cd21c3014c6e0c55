/*
 * Plays the server end of a line-based telnet session inside the test's own event loop, with no
 * thread of its own. A new connection becomes the current client, gets the greeting and has its
 * bytes gathered in one raw buffer that later connections go on filling. Outgoing bytes all pass
 * through Piece, which pushes them to the socket before it returns. The two waits run events
 * themselves, because connections and incoming bytes are noticed only while events are processed.
 */
#include "testsupport/ClusterSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

ClusterSim::ClusterSim(QHostAddress::SpecialAddress where)
{
    greeting_ = Negotiation() + QByteArrayLiteral("login: ");
    server_ = new QTcpServer(this);
    // Port 0 lets the system pick a free port, so Port() has to be asked for the number after
    // this.
    server_->listen(where, 0);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            client_ = socket;
            ++connections_;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received_ += socket->readAll(); });
            // The greeting is read as the client is taken, so SetGreeting counts only for
            // connections accepted after it; an empty one sends nothing.
            if (!greeting_.isEmpty())
                Piece(greeting_);
        }
    });
}

ClusterSim::~ClusterSim()
{
    if (client_)
        client_->abort();
}

quint16 ClusterSim::Port() const
{
    return server_->serverPort();
}

bool ClusterSim::IsListening() const
{
    return server_->isListening();
}

void ClusterSim::StopListening()
{
    server_->close();
}

QByteArray ClusterSim::Negotiation()
{
    return QByteArray::fromHex("fffb01fffd18fffd1f");
}

bool ClusterSim::WaitForClient(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Returns at once when a client was already taken; otherwise events run in slices of at most
    // 20 ms until one comes or the time is up.
    while (!client_ && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return client_ != nullptr;
}

void ClusterSim::Piece(const QByteArray& bytes)
{
    if (!client_)
        return;
    client_->write(bytes);
    client_->flush();
    // Waits for the socket to write without needing the event loop, so that a following piece
    // isn't merged with this one in Qt's write buffer.
    client_->waitForBytesWritten(1000);
}

void ClusterSim::Send(const QByteArray& bytes)
{
    Piece(bytes);
}

void ClusterSim::SendBytewise(const QByteArray& bytes)
{
    // Three bytes give the offsets 1 and 2; SendCut adds the end, 3, itself.
    QList<int> offsets;
    for (int i = 1; i < bytes.size(); ++i)
        offsets.append(i);
    SendCut(bytes, offsets);
}

// Offsets are positions in bytes and must ascend. Ten bytes cut at 3 and 7 go out as 0-2, 3-6 and
// 7-9; a repeated offset or a 0 is skipped, so no empty piece arises from it.
void ClusterSim::SendCut(const QByteArray& bytes, const QList<int>& offsets)
{
    int from = 0;
    QList<int> cuts = offsets;
    cuts.append(int(bytes.size()));
    for (const int cut : cuts) {
        if (cut <= from)
            continue;
        Piece(bytes.mid(from, cut - from));
        from = cut;
        // The client reads each piece as a block of its own.
        QThread::msleep(3);
        // Lets a client living in this thread read the piece before the next one is written.
        QCoreApplication::processEvents();
    }
}

void ClusterSim::Close()
{
    if (client_) {
        client_->flush();
        // Bytes still waiting are written before the connection closes, whereas Abort drops them.
        client_->disconnectFromHost();
    }
}

void ClusterSim::Abort()
{
    if (client_)
        client_->abort();
}

QStringList ClusterSim::ReceivedLines() const
{
    QByteArray text;
    for (qsizetype i = 0; i < received_.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(received_.at(i));
        if (b == 255 && i + 1 < received_.size()) {
            const unsigned char c = static_cast<unsigned char>(received_.at(i + 1));
            if (c == 255) {
                // A doubled 255 is one data byte of that value.
                text.append(char(255));
                ++i;
            } else if (c == 250) {
                const qsizetype end = received_.indexOf(QByteArray::fromHex("fff0"), i);
                // Stops on the last byte of the end mark, which the loop's own step then passes; a
                // subnegotiation without its end swallows the rest.
                i = end < 0 ? received_.size() : end + 1;
            } else {
                // With the loop's step this skips three bytes for 251 to 254, which carry an
                // option, and two for other commands.
                i += (c >= 251 && c <= 254) ? 2 : 1;
            }
            continue;
        }
        text.append(char(b));
    }
    QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    // Text ending in CR LF leaves an empty last entry, which is dropped; an unfinished last line
    // is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Searches the raw bytes since the start, telnet commands included, so a part that came earlier
// matches at once.
bool ClusterSim::WaitForReceived(const QByteArray& part, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!received_.contains(part) && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return received_.contains(part);
}

QByteArray ClusterSim::Flood(int lines, const QStringList& calls)
{
    static const char* const kSpotters[] = {"W3LPL", "DL8AW", "JA1ZLO", "VE3EJ", "G4BWP", "K1TTT"};
    static const int kFreqs[] = {1826, 3503, 7012, 10104, 14025, 18075, 21074, 24915, 28495, 50313};
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        const QByteArray call = calls.isEmpty() ? QByteArrayLiteral("K1ABC") : calls.at(i % calls.size()).toLatin1();
        const QByteArray time = QByteArray::number(1000 + (i / 60) % 1400).rightJustified(4, '0');
        QByteArray line;
        // Four of every 20 lines are notices, the other 16 spots. All is derived from the line
        // number, so equal arguments give equal output.
        switch (i % 20) {
        case 7:
            line = "WWV de W0MU <" + QByteArray::number(i % 24) + ">:   SFI=148, A=8, K=2, No Storms -> No Storms";
            break;
        case 13:
            line = "WCY de DK0WCY-1 <" + QByteArray::number(i % 24) + "> : K=2 expK=2 A=9 R=98 SFI=151 SA=qui GMF=qui Au=no";
            break;
        case 17:
            line = "To ALL de " + QByteArray(kSpotters[i % 6]) + ": anyone hear the " + call + " on 40?";
            break;
        case 19:
            line = "New mail has arrived for you. Read it with 'READ'";
            break;
        default: {
            const int khz = kFreqs[i % 10];
            line = "DX de " + QByteArray(kSpotters[i % 6]) + ":";
            line = line.leftJustified(16, ' ') + QByteArray::number(khz) + "." + QByteArray::number(i % 10);
            line = line.leftJustified(26, ' ') + call;
            line = line.leftJustified(39, ' ') + (i % 3 ? "CQ CQ up 2" : "tnx qso 599");
            line = line.leftJustified(70, ' ') + time + "Z";
        }
        }
        out += line + "\r\n";
    }
    return out;
}
