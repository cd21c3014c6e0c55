#include "platform/SessionBus.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace SessionBus {

namespace {

// Where a silent bus leaves the process: a path that no connection reaches, so that an attempt fails at
// once (no other bus is looked for, as it would be with no address at all).
const char kNoBus[] = "unix:path=/nonexistent/brevon-session-bus-silent";

// The socket address of the first entry of a D-Bus address, when that is a unix socket (by path or
// abstract name).
bool SocketAddress(const QByteArray& address, sockaddr_un& to, socklen_t& length)
{
    const QByteArray first = address.split(';').value(0).trimmed();
    if (!first.startsWith("unix:"))
        return false;
    QByteArray path;
    bool abstract = false;
    for (const QByteArray& pair : first.mid(5).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        if (key == "path" || key == "abstract") {
            path = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            abstract = key == "abstract";
        }
    }
    const size_t lead = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    if (path.isEmpty() || lead + size_t(path.size()) + 1 > sizeof to.sun_path)
        return false;
    std::memset(&to, 0, sizeof to);
    to.sun_family = AF_UNIX;
    std::memcpy(to.sun_path + lead, path.constData(), size_t(path.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + lead + size_t(path.size()) + (abstract ? 0 : 1));
    return true;
}

}  // namespace

bool Silent(const QByteArray& address, int waitMs)
{
    sockaddr_un to{};
    socklen_t length = 0;
    if (!SocketAddress(address, to, length))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool silent = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), length) == 0 || errno == EAGAIN || errno == EINPROGRESS) {
        // The opening of a connection as the bus library makes it: the credentials byte and the request
        // to be known as this user. Any reply, or the bus closing the connection, is an answer.
        const QByteArray opening =
            QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(getuid()).toHex() + "\r\n";
        qsizetype sent = 0;
        silent = true;
        QElapsedTimer clock;
        clock.start();
        for (qint64 left = waitMs; silent && left > 0; left = waitMs - clock.elapsed()) {
            const bool sending = sent < opening.size();
            pollfd ready{fd, short(sending ? POLLOUT : POLLIN), 0};
            if (poll(&ready, 1, int(left)) <= 0)
                continue;
            if (ready.revents & (POLLERR | POLLHUP)) {
                silent = false;
            } else if (sending) {
                const ssize_t n = send(fd, opening.constData() + sent, size_t(opening.size() - sent), MSG_NOSIGNAL);
                if (n > 0)
                    sent += n;
                else if (errno != EAGAIN && errno != EINTR)
                    silent = false;
            } else {
                char reply[64];
                silent = recv(fd, reply, sizeof reply, 0) < 0 && (errno == EAGAIN || errno == EINTR);
            }
        }
    }
    close(fd);
    return silent;
}

bool SilentBusAvoid()
{
    QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() && !qgetenv("XDG_RUNTIME_DIR").isEmpty())
        address = "unix:path=" + qgetenv("XDG_RUNTIME_DIR") + "/bus";
    if (address.isEmpty() || !Silent(address))
        return false;
    std::fprintf(stderr, "The session bus (%s) does not answer: going on without it.\n", address.constData());
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
    return true;
}

}  // namespace SessionBus
