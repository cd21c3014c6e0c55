/*
 * Plays a session bus on a Unix socket in a temporary directory and runs programs against it. The
 * constructor binds the socket and, unless the script is Full, starts a thread in Serve, which
 * polls a stop pipe, the listening socket and the clients. Each client passes from authentication
 * lines to bus messages, and is marked silent once the script's end is reached with it. The
 * destructor ends the thread through the pipe before it closes the descriptors. StartAgainst
 * points a program at the bus and records how its start and end went; WentOnWithoutTheBus judges
 * that record.
 */
#include "testsupport/FakeSessionBus.h"

#include "platform/BusWire.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace TestSupport {

namespace {

const QByteArray kBus = "org.freedesktop.DBus";
const QByteArray kA11y = "org.a11y.Bus";

struct Client {
    int fd;
    // Bytes received and not yet consumed; an authentication line cut between two reads waits here
    // for its rest.
    QByteArray in;
    bool begun = false;   // past the authentication: messages follow
    bool silent = false;  // the script's end was reached with it
    uint32_t serial = 0;
};

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed
// connection into an error instead of a SIGPIPE that would end the whole test process. On an error
// the rest is dropped.
void SendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

}  // namespace

FakeSessionBus::FakeSessionBus(const Script& script) : script_(script)
{
    const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("bus")));
    address_ = "unix:path=" + path;
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path, path.constData(), size_t(path.size()));
    bind(listening_, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    if (script_.until == Until::Full) {
        // A queue of one that is never taken from: filled, every further connection is refused for now.
        listen(listening_, 0);
        // The sockets do not block, so the connection that finds the queue full fails at once
        // instead of hanging the constructor. That first refusal ends the loop; 64 is only its
        // upper bound. The queued ones are held open until the destructor.
        for (int i = 0; i < 64; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const bool queued = connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
            if (!queued) {
                close(fd);
                break;
            }
            queued_.push_back(fd);
        }
        // No pipe and no thread exist in this case, so the destructor finds the thread not
        // joinable and both ends of the pipe still -1.
        return;
    }
    listen(listening_, 16);
    // The thread starts last, when the members it reads have been set. After that only
    // connections_ changes on one thread while another may read it, hence the atomic.
    if (pipe2(stop_, O_CLOEXEC) == 0)
        thread_ = std::thread([this] { Serve(); });
}

FakeSessionBus::~FakeSessionBus()
{
    // Joined before anything is closed, since Serve still polls these descriptors until the byte
    // in the pipe wakes it.
    if (thread_.joinable()) {
        const char stop = 's';
        (void)!write(stop_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : queued_)
        close(fd);
    for (int fd : stop_)
        if (fd >= 0)
            close(fd);
    close(listening_);
}

void FakeSessionBus::Serve()
{
    std::vector<Client> clients;
    for (;;) {
        // Rebuilt each round: entry 0 is the stop pipe, entry 1 the listening socket, and client i
        // stands at i + 2. Clients that have gone stay in the list with descriptor -1, so the two
        // lists keep matching.
        std::vector<pollfd> ready{{stop_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        // A silent client asks for no events, so its unread bytes do not wake the poll again and
        // again. A hang-up is reported all the same, and the descriptor is then read to its end
        // and closed.
        for (const Client& client : clients)
            ready.push_back({client.fd, short(client.silent ? 0 : POLLIN), 0});
        if (poll(ready.data(), nfds_t(ready.size()), -1) < 0 && errno != EINTR)
            break;
        if (ready[0].revents)
            break;
        if (ready[1].revents & POLLIN) {
            const int fd = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ++connections_;
                // With Connect the client is silent from the start, so not even its first
                // authentication line is answered.
                clients.push_back({fd, {}, false, script_.until == Until::Connect});
            }
        }
        // Only the clients that were polled: one accepted just now has no entry in `ready`.
        const size_t polled = ready.size() - 2;
        for (size_t i = 0; i < polled; ++i) {
            Client& client = clients[i];
            if (!(ready[i + 2].revents & (POLLIN | POLLHUP)))
                continue;
            char bytes[4096];
            const ssize_t n = recv(client.fd, bytes, sizeof bytes, 0);
            if (n <= 0) {
                close(client.fd);  // gone (poll passes over a negative descriptor)
                client.fd = -1;
                continue;
            }
            client.in.append(bytes, n);
            // The authentication, line by line (the credentials byte first).
            while (!client.begun && !client.silent) {
                if (client.in.startsWith('\0'))
                    client.in.remove(0, 1);
                const qsizetype end = client.in.indexOf("\r\n");
                if (end < 0)
                    break;
                const QByteArray line = client.in.left(end);
                // Only the line and its ending are removed: message bytes that came in the same
                // read as BEGIN stay and are handled by the message loop below.
                client.in.remove(0, end + 2);
                // A bare "AUTH EXTERNAL" is asked for its identity with DATA, and the client's own
                // DATA line then gets the OK. An identity on the same line, as in "AUTH EXTERNAL
                // 31303030", gets the OK at once. The identity itself is not checked.
                if (line == "BEGIN")
                    client.begun = true;
                else if (line == "AUTH EXTERNAL")
                    SendAll(client.fd, "DATA\r\n");
                else if (line.startsWith("AUTH EXTERNAL ") || line.startsWith("DATA"))
                    SendAll(client.fd, "OK 0123456789abcdef0123456789abcdef\r\n");
                else if (line.startsWith("AUTH"))
                    SendAll(client.fd, "REJECTED EXTERNAL\r\n");
                else if (line == "NEGOTIATE_UNIX_FD")
                    SendAll(client.fd, "AGREE_UNIX_FD\r\n");
                else
                    SendAll(client.fd, "ERROR\r\n");
                // Set after the reply has gone out, so with Authenticate the client gets the
                // answer to its first AUTH line and nothing more.
                client.silent = script_.until == Until::Authenticate && line.startsWith("AUTH");
            }
            // The messages.
            BusWire::Message call;
            while (client.begun && !client.silent && BusWire::Take(client.in, call) > 0) {
                // Signals and replies from the client are consumed without an answer.
                if (call.type != BusWire::MethodCall)
                    continue;
                QByteArray signature;
                QByteArray body;
                QByteArray error;
                QByteArrayList texts;
                // NameHasOwner and ListNames both use this list, so their answers agree. One
                // service in the script plus the accessibility service makes three names.
                const QByteArrayList running = script_.running + QByteArrayList{kBus} +
                                               (script_.a11y ? QByteArrayList{kA11y} : QByteArrayList{});
                if (call.destination == kBus && call.member == "Hello") {
                    signature = "s";
                    body = BusWire::TextBody(":1." + QByteArray::number(connections_));
                } else if (call.destination == kBus && call.member == "NameHasOwner") {
                    QByteArray name;
                    signature = "b";
                    body = BusWire::FlagBody(BusWire::ReadText(call, name) && running.contains(name));
                } else if (call.destination == kBus && call.member == "ListNames") {
                    signature = "as";
                    body = BusWire::TextsBody(running);
                } else if (call.destination == kBus && call.member == "ListActivatableNames") {
                    signature = "as";
                    body = BusWire::TextsBody(script_.activatable + QByteArrayList{kBus});
                } else if (call.destination == kBus && call.member == "AddMatch") {
                } else if (call.destination == kA11y && script_.a11y) {
                    // Leaves this one call unanswered without marking the client silent, so later
                    // questions to the bus on the same connection still get replies.
                    if (!script_.a11yAnswers)
                        continue;
                    // Another member than these two gets a reply with signature, body and error
                    // all empty, as AddMatch does above.
                    if (call.member == "Get") {
                        signature = "v";
                        body = BusWire::FlagVariantBody(script_.a11yOn);
                    } else if (call.member == "GetAddress") {
                        signature = "s";
                        body = BusWire::TextBody(script_.a11yAddress);
                    }
                } else {
                    // Also reached by members of the bus itself that are not handled above.
                    error = "org.freedesktop.DBus.Error.ServiceUnknown";
                }
                // The serial is raised before use, so a client's first reply carries 1; D-Bus does
                // not allow a serial of 0. The call's own serial tells the client which question
                // is answered.
                SendAll(client.fd, BusWire::Reply(++client.serial, call.serial, signature, body, error));
                client.silent = script_.until == Until::Greet && call.member == "Hello";
            }
        }
    }
    for (const Client& client : clients)
        if (client.fd >= 0)
            close(client.fd);
}

StartAgainstBus StartAgainst(const FakeSessionBus& bus, const QString& program, const QStringList& arguments,
                             QProcessEnvironment environment, const std::function<bool()>& shown, int withinMs,
                             int endMs)
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(bus.Address()));
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    environment.insert(QStringLiteral("IBUS_USE_PORTAL"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    StartAgainstBus result;
    QElapsedTimer clock;
    clock.start();
    // The clock is already running, so firstBoxMs includes the time the process takes to launch.
    process.start(program, arguments);
    // Until the first box or the program's end, however long a busy machine makes its start.
    result.shown = WaitFor([&] { return shown() || process.state() == QProcess::NotRunning; }, withinMs) && shown();
    result.firstBoxMs = clock.elapsed();
    // What the program had said on stderr by then: all of it that is in the pipe.
    process.waitForReadyRead(0);
    result.errorBeforeFirstBox = process.readAllStandardError();
    result.ended = result.shown && process.waitForFinished(endMs);
    // Reached when no box came as well as when the program did not end in time. The second wait
    // lets the killed process finish before its exit code and remaining output are read.
    if (!result.ended) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    // The first read emptied the buffer, so the earlier part is put back in front to give the
    // whole output.
    result.standardError = result.errorBeforeFirstBox + process.readAllStandardError();
    return result;
}

::testing::AssertionResult WentOnWithoutTheBus(const StartAgainstBus& start, const FakeSessionBus& bus)
{
    // The checks follow the order of events, so the failure names the first thing that went wrong.
    if (!start.shown)
        return ::testing::AssertionFailure() << "no window " << start.firstBoxMs << " ms after the start";
    if (!start.errorBeforeFirstBox.contains("The session bus (" + bus.Address() + ") "))
        return ::testing::AssertionFailure() << "not said on stderr before the first window: "
                                             << start.standardError.toStdString();
    if (!start.ended || start.exitCode != 0)
        return ::testing::AssertionFailure() << "no normal end (exit code " << start.exitCode << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace TestSupport
