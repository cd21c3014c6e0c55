#include "platform/SessionBus.h"

#include "platform/BusWire.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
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

// Where a bus counted absent leaves the process: a path that no connection reaches, so that an attempt
// fails at once (no other bus is looked for, as it would be with no address at all).
const char kNoBus[] = "unix:path=/nonexistent/brevon-session-bus-silent";

const QByteArray kBus = "org.freedesktop.DBus";
const QByteArray kBusPath = "/org/freedesktop/DBus";
const QByteArray kA11y = "org.a11y.Bus";
const QByteArray kA11yPath = "/org/a11y/bus";

// The services a keyring client reaches the keyring through.
const QByteArray kKeyrings[] = {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6"};

// The session bus was there at the start of the run and did not answer.
bool avoided = false;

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

// What a step of a conversation came to.
enum class Got {
    Done,      // the step went through (the answer came)
    Closed,    // the bus closed the connection or refused: an answer, with nothing in it
    Silent,    // nothing within the wait
    NotThere,  // no bus to talk to (opening only)
    Unknown,   // an address of another kind (opening only)
    Full,      // the bus takes no more connections (opening only)
};

// One connection to a bus, every step of which waits at most until one deadline: the opening as the bus
// library makes it (credentials byte, authentication as this user, the greeting) and method calls.
class Conversation {
public:
    explicit Conversation(QDeadlineTimer deadline) : deadline_(deadline) {}
    ~Conversation()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    Got Open(const QByteArray& address)
    {
        sockaddr_un to{};
        socklen_t length = 0;
        if (!SocketAddress(address, to, length))
            return Got::Unknown;
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return Got::Unknown;
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), length) != 0) {
            // On a local socket EAGAIN is no connection in progress: the bus's queue of connections is
            // full, and a bus library's blocking connect would wait until the bus takes it, if ever.
            if (errno == EAGAIN)
                return Got::Full;
            if (errno != EINPROGRESS)
                return Got::NotThere;
        }
        const QByteArray authenticate =
            QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(getuid()).toHex() + "\r\n";
        QByteArray line;
        Got got = Send(authenticate);
        if (got == Got::Done)
            got = ReceiveLine(line);
        if (got != Got::Done)
            return got;
        if (!line.startsWith("OK "))
            return Got::Closed;  // refused: the bus answered
        BusWire::Message hello;
        return Ask(kBus, kBusPath, kBus, "Hello", {}, hello, "BEGIN\r\n");
    }

    // Calls a method and waits for its reply (or error).
    Got Ask(const QByteArray& destination, const QByteArray& path, const QByteArray& interface,
            const QByteArray& member, const QByteArrayList& texts, BusWire::Message& reply,
            const QByteArray& before = {})
    {
        const uint32_t serial = ++serial_;
        Got got = Send(before + BusWire::Call(serial, destination, path, interface, member, texts));
        while (got == Got::Done) {
            const int taken = BusWire::Take(in_, reply);
            if (taken < 0)
                return Got::Closed;
            if (taken > 0 && reply.replySerial == serial &&
                (reply.type == BusWire::MethodReturn || reply.type == BusWire::Error))
                return Got::Done;
            if (taken == 0)
                got = Fill();  // signals (the greeting's NameAcquired) and other traffic are passed over
        }
        return got;
    }

private:
    // Waits until the socket is ready for events, or the deadline.
    Got Wait(short events)
    {
        for (;;) {
            const qint64 left = deadline_.remainingTime();
            if (left == 0)
                return Got::Silent;
            pollfd ready{fd_, events, 0};
            const int n = poll(&ready, 1, int(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                return Got::Silent;
            if (n < 0 || (ready.revents & (POLLERR | POLLNVAL)))
                return Got::Closed;
            return Got::Done;  // ready, or hung up (what follows reads or writes it)
        }
    }

    Got Send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const Got ready = Wait(POLLOUT);
            if (ready != Got::Done)
                return ready;
            const ssize_t n = send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (errno != EAGAIN && errno != EINTR)
                return Got::Closed;
        }
        return Got::Done;
    }

    Got Fill()
    {
        for (;;) {
            const Got ready = Wait(POLLIN);
            if (ready != Got::Done)
                return ready;
            char bytes[4096];
            const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
            if (n > 0) {
                in_.append(bytes, n);
                return Got::Done;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                return Got::Closed;
        }
    }

    Got ReceiveLine(QByteArray& line)
    {
        qsizetype end;
        while ((end = in_.indexOf("\r\n")) < 0) {
            if (in_.size() > 4096)
                return Got::Closed;
            const Got got = Fill();
            if (got != Got::Done)
                return got;
        }
        line = in_.left(end);
        in_.remove(0, end + 2);
        return Got::Done;
    }

    QDeadlineTimer deadline_;
    int fd_ = -1;
    uint32_t serial_ = 0;
    QByteArray in_;
};

// The flag a property of the accessibility service holds; false when it answered with something else.
Got A11yFlag(Conversation& bus, const QByteArray& name, bool& on)
{
    BusWire::Message reply;
    const Got got = bus.Ask(kA11y, kA11yPath, "org.freedesktop.DBus.Properties", "Get", {"org.a11y.Status", name},
                            reply);
    bool value = false;
    on = on || (got == Got::Done && BusWire::ReadFlag(reply, value) && value);
    return got;
}

// The accessibility bridge's part of the start's conversation, on a bus whose opening went through:
// whether the accessibility service is there, whether it is on, where its bus is, and that bus's opening.
Answer A11yPart(Conversation& bus, QDeadlineTimer deadline)
{
    BusWire::Message reply;
    Got got = bus.Ask(kBus, kBusPath, kBus, "NameHasOwner", {kA11y}, reply);
    bool there = false;
    if (got == Got::Done && !(BusWire::ReadFlag(reply, there) && there))
        return Answer::Answers;
    bool on = !qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    if (got == Got::Done && !on)
        got = A11yFlag(bus, "ScreenReaderEnabled", on);
    if (got == Got::Done && !on)
        got = A11yFlag(bus, "IsEnabled", on);
    if (got == Got::Done && on)
        got = bus.Ask(kA11y, kA11yPath, kA11y, "GetAddress", {}, reply);
    if (got == Got::Silent)
        return Answer::Silent;
    QByteArray address;
    if (got != Got::Done || !on || !BusWire::ReadText(reply, address))
        return Answer::Answers;
    Conversation a11yBus(deadline);
    got = a11yBus.Open(address);
    return got == Got::Silent ? Answer::Silent : got == Got::Full ? Answer::Full : Answer::Answers;
}

}  // namespace

Answer Ask(const QByteArray& address, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    Conversation bus(deadline);
    switch (bus.Open(address)) {
    case Got::Done: return A11yPart(bus, deadline);
    case Got::Silent: return Answer::Silent;
    case Got::Full: return Answer::Full;
    case Got::Closed: return Answer::Answers;
    case Got::NotThere:
    case Got::Unknown: break;
    }
    return Answer::NotThere;
}

QByteArray Address()
{
    QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() && !qgetenv("XDG_RUNTIME_DIR").isEmpty())
        address = "unix:path=" + qgetenv("XDG_RUNTIME_DIR") + "/bus";
    return address;
}

bool SilentBusAvoid()
{
    const QByteArray address = Address();
    if (address.isEmpty())
        return false;
    const Answer answer = Ask(address);
    if (answer != Answer::Full && answer != Answer::Silent)
        return false;
    std::fprintf(stderr,
                 answer == Answer::Full ? "The session bus (%s) takes no more connections: going on without it.\n"
                                        : "The session bus (%s) does not answer: going on without it.\n",
                 address.constData());
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
    avoided = true;
    return true;
}

bool Avoided()
{
    return avoided;
}

Keyring KeyringOnBus(int waitMs)
{
    if (avoided)
        return Keyring::Silent;
    const QByteArray address = Address();
    if (address.isEmpty())
        return Keyring::None;
    Conversation bus{QDeadlineTimer(waitMs)};
    Got got = bus.Open(address);
    QByteArrayList names;  // the services running and those the bus can start
    bool listed = true;
    for (const QByteArray& member : {QByteArray("ListNames"), QByteArray("ListActivatableNames")}) {
        BusWire::Message reply;
        QByteArrayList some;
        if (got == Got::Done)
            got = bus.Ask(kBus, kBusPath, kBus, member, {}, reply);
        if (got == Got::Done && BusWire::ReadTexts(reply, some))
            names += some;
        else
            listed = false;
    }
    switch (got) {
    case Got::NotThere: return Keyring::None;
    case Got::Full:
    case Got::Silent: return Keyring::Silent;
    case Got::Done:
        if (listed)
            break;
        [[fallthrough]];  // a list came as something else
    case Got::Closed:
    case Got::Unknown: return Keyring::There;  // the keyring client finds out for itself
    }
    for (const QByteArray& keyring : kKeyrings)
        if (names.contains(keyring))
            return Keyring::There;
    return Keyring::None;
}

}  // namespace SessionBus
