#pragma once
// A session bus for tests, on a socket of its own (run on a thread of its own): it goes as far with each
// connection as its script says and then stays silent, as a bus daemon stopped part-way does, or answers
// everything it is asked in the conversation a program's start has with the bus.

#include <QByteArray>
#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace TestSupport {

class FakeSessionBus {
public:
    // How far the bus goes with a connection before it stays silent.
    enum class Until {
        Full,          // takes no connection at all: its queue of connections is full (a stopped daemon)
        Connect,       // takes the connection and never answers
        Authenticate,  // answers the authentication, then nothing
        Greet,         // answers the greeting (Hello) too, then nothing
        Everything,    // answers every question
    };
    struct Script {
        Until until = Until::Everything;
        QByteArrayList running;      // services that run on it (the bus's own name is always there)
        QByteArrayList activatable;  // services it can start
        // The accessibility service: there, on or off, answering its questions or not, and the
        // address of its own bus.
        bool a11y = false;
        bool a11yOn = false;
        bool a11yAnswers = true;
        QByteArray a11yAddress;
    };

    explicit FakeSessionBus(const Script& script);
    explicit FakeSessionBus(Until until) : FakeSessionBus(ScriptUntil(until)) {}
    // The script of a bus that goes as far as until and has no services of its own.
    static Script ScriptUntil(Until until)
    {
        Script script;
        script.until = until;
        return script;
    }
    ~FakeSessionBus();
    FakeSessionBus(const FakeSessionBus&) = delete;
    FakeSessionBus& operator=(const FakeSessionBus&) = delete;

    // Its D-Bus address ("unix:path=...").
    QByteArray Address() const { return address_; }
    // Connections it took so far.
    int Connections() const { return connections_; }

private:
    void Serve();

    Script script_;
    QTemporaryDir dir_;
    QByteArray address_;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    std::vector<int> queued_;  // connections that fill the queue of a full bus
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A program started against a bus: its input-method client connects to the bus while the application
// object is made (an IBus input method reached through its portal, as in a sandbox), so the first window
// waits for the bus's answers as it does on a desktop under Qt's accessibility bridge, which the
// offscreen platform of the tests does not load.
struct StartAgainstBus {
    bool shown = false;     // its first box came
    qint64 firstBoxMs = 0;  // from the start to the first box (or to the end of the wait)
    QByteArray errorBeforeFirstBox;  // what it had said on stderr by then
    bool ended = false;     // it came to its end afterwards
    int exitCode = -1;
    QByteArray standardError;
};
// Starts the program with the environment pointed at the bus and waits for its first box (shown() true)
// or its end, then for its end; a program still running when withinMs or endMs have passed (held for good)
// is killed.
StartAgainstBus StartAgainst(const FakeSessionBus& bus, const QString& program, const QStringList& arguments,
                             QProcessEnvironment environment, const std::function<bool()>& shown,
                             int withinMs = 60000, int endMs = 60000);
// The program said on stderr that it goes on without the bus before its first box came, and ended with
// status 0: the bus held no part of its start (the bus library, which would have held it, 25 s for each
// answer or for good, was pointed at no bus).
::testing::AssertionResult WentOnWithoutTheBus(const StartAgainstBus& start, const FakeSessionBus& bus);

// The buses that stop part-way.
constexpr FakeSessionBus::Until kBusesThatStop[] = {FakeSessionBus::Until::Connect, FakeSessionBus::Until::Full,
                                                   FakeSessionBus::Until::Authenticate, FakeSessionBus::Until::Greet};

}  // namespace TestSupport
