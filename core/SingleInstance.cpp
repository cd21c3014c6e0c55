#include "core/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace {
constexpr int kWaitMs = 1000;
const QByteArray kRaise = QByteArrayLiteral("RAISE\n");
}  // namespace

SingleInstance::SingleInstance(std::function<void()> raise, QObject* parent)
    : QObject(parent), raise_(std::move(raise))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::Key()
{
    return QStringLiteral("Brevon-Tavo-") + QString::number(qulonglong(getuid()));
}

bool SingleInstance::ActivateRunning(const QString& key)
{
    QLocalSocket socket;
    socket.connectToServer(key);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRaise);
    const bool sent = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return sent;
}

bool SingleInstance::Listen(const QString& key)
{
    delete server_;
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
    // Qt's access options bind elsewhere and rename over the name, which would take it from a running
    // copy; so the socket is bound plainly and made the user's own afterwards.
    if (Bind(key))
        return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // A copy that answers keeps its name; one that died has left only the file behind.
    QLocalSocket probe;
    probe.connectToServer(key);
    if (probe.waitForConnected(kWaitMs)) {
        probe.disconnectFromServer();
        return false;
    }
    QLocalServer::removeServer(key);
    return Bind(key);
}

bool SingleInstance::Bind(const QString& key)
{
    if (!server_->listen(key))
        return false;
    QFile::setPermissions(server_->fullServerName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kRaise && raise_)
                raise_();
            socket->disconnectFromServer();
        });
    }
}
