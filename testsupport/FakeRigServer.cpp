/*
 * Answers line commands over TCP in the extended reply form of Hamlib's rigctld, from a frequency
 * and a mode that the test sets and clients may change. Each connection's bytes are cut into
 * lines, which are recorded and then handed to Take, or held until Resume while the server is
 * stalled. Take sends what Answer returns.
 */
#include "testsupport/FakeRigServer.h"

#include "platform/OmniRig.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <utility>

FakeRigServer::FakeRigServer(QHostAddress::SpecialAddress where) : server_(new QTcpServer(this)), where_(where)
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            clients_ << socket;
            // One buffer per connection, kept alive by the lambda: after "+f\n+" the "+f" is
            // handled and the "+" waits for its rest.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                qsizetype end = 0;
                while ((end = buffer->indexOf('\n')) >= 0) {
                    const QByteArray line = buffer->left(end);
                    buffer->remove(0, end + 1);
                    commands << line;
                    if (stalled_)
                        held_.append({socket, line});
                    else
                        Take(socket, line);
                }
            });
        }
    });
    // Port 0 lets the system choose; the number is kept so that Start can listen on the same one
    // after Stop.
    server_->listen(where_, 0);
    port_ = server_->serverPort();
}

FakeRigServer::~FakeRigServer()
{
    Stop();
}

bool FakeRigServer::EndpointWrite(const QString& iniPath, int rigNumber) const
{
    const OmniRig::Endpoint rig{QStringLiteral("127.0.0.1"), port_};
    return rigNumber == 2 ? OmniRig::EndpointsWrite(iniPath, {}, rig) : OmniRig::EndpointsWrite(iniPath, rig, {});
}

void FakeRigServer::Stop()
{
    server_->close();
    for (const QPointer<QTcpSocket>& client : clients_)
        if (client)
            client->abort();
    clients_.clear();
}

bool FakeRigServer::Start()
{
    return server_->isListening() || server_->listen(where_, port_);
}

void FakeRigServer::Take(QTcpSocket* socket, const QByteArray& line)
{
    // Checked before Answer, so a command that arrives while quiet changes neither frequency nor
    // mode.
    if (quiet)
        return;
    const QByteArray answer = Answer(line);
    // The command has taken effect by now, even if its client has gone.
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->write(answer);
}

void FakeRigServer::Resume()
{
    stalled_ = false;
    // The list is emptied before the lines are replayed in the order they came.
    const auto held = std::exchange(held_, {});
    for (const auto& [socket, line] : held)
        Take(socket, line);
}

bool FakeRigServer::IsListening() const
{
    return server_->isListening();
}

QByteArray FakeRigServer::Answer(const QByteArray& line)
{
    // The capabilities are still answered, so the server looks alive while its rig does not.
    if (rigSilent && line != "+\\dump_caps") {
        const QByteArray command = line == "+f" ? "get_freq:" : line == "+m" ? "get_mode:" : line.mid(1);
        return command + "\nRPRT -5\n";
    }
    if (modeSilent && line == "+m")
        return "get_mode:\nRPRT -5\n";
    if (line == "+f")
        return "get_freq:\nFrequency: " + (hzText.isEmpty() ? QByteArray::number(hz) : hzText) + "\nRPRT 0\n";
    if (line == "+m")
        return "get_mode:\nMode: " + mode + "\nPassband: 500\nRPRT 0\n";
    if (line == "+\\dump_caps")
        return "dump_caps:\nModel name:\tDummy\nMfg name:\tHamlib\nRPRT 0\n";
    // "+F 14074000" sets hz to 14074000. "+M CW 500" sets the mode to "CW" and ignores the
    // passband; a refused mode leaves the old one in place.
    if (line.startsWith("+F ")) {
        hz = line.mid(3).toLongLong();
    } else if (line.startsWith("+M ")) {
        const QByteArray name = line.mid(3).split(' ').value(0);
        if (!refusedMode.isEmpty() && name == refusedMode)
            return line.mid(1) + "\nRPRT -11\n";
        mode = name;
    }
    return line.mid(1) + "\nRPRT 0\n";
}
