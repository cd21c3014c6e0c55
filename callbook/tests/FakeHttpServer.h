#pragma once
// A web service on 127.0.0.1 for the callbook tests: it records the target of every request it gets
// ("/xml/current/?s=...") and answers each from the test's handler: a status and a body (at once, or a
// while later), silence (no answer at all), or a connection closed at once.

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

class FakeHttpServer : public QObject {
public:
    struct Reply {
        enum Mode { Answer, Silent, Close };
        int status = 200;
        QByteArray body;
        Mode mode = Answer;
        int afterMs = 0;  // the answer is written this long after the request came
    };
    static Reply Xml(const QByteArray& body) { return Reply{200, body, Reply::Answer}; }

    // Replies with status 200 that are no service's answer: the login page of a network that holds every
    // request until the operator signs in (XHTML), a web page that is no XML, and another kind of document.
    static inline const QByteArray kLoginPage =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
        "<title>Sign in</title></head><body><form action=\"/login\"><input name=\"user\"/></form></body></html>";
    static inline const QByteArray kHtmlPage =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Guest network</title></head>"
        "<body><p>Accept the terms to go on<br></body></html>";
    static inline const QByteArray kOtherDocument =
        "<?xml version=\"1.0\"?><response><status>maintenance</status></response>";

    FakeHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                Accept(socket);
        });
    }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    // The address of a port where nobody listens.
    static QString ClosedAddress()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    std::function<Reply(const QString& target)> handler;
    QStringList requests;

private:
    void Accept(QTcpSocket* socket)
    {
        socket->setParent(this);
        // The request so far lives as long as the socket's connection to its handler.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            buffer->clear();
            requests << target;
            const Reply reply = handler ? handler(target) : Reply{404, {}, Reply::Answer};
            if (reply.mode == Reply::Silent)
                return;
            if (reply.mode == Reply::Close) {
                socket->abort();
                return;
            }
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: text/xml\r\n"
                              "Content-Length: " + QByteArray::number(reply.body.size()) +
                              "\r\nConnection: close\r\n\r\n";
            const auto write = [socket, answer = head + reply.body] {
                socket->write(answer);
                connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                    if (socket->bytesToWrite() == 0)
                        socket->disconnectFromHost();
                });
            };
            if (reply.afterMs > 0)
                QTimer::singleShot(reply.afterMs, socket, write);
            else
                write();
        });
    }

    QTcpServer server_;
};
