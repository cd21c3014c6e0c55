#include "platform/Secrets.h"
#include "platform/SessionBus.h"

#include "testsupport/FakeSessionBus.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bus = TestSupport::FakeSessionBus;

// Points the session bus, where the keyring is reached, elsewhere for a scope (an empty address: none
// named, and no user's bus in the runtime folder either).
class BusAt {
public:
    explicit BusAt(const QByteArray& address)
        : old_(qgetenv("DBUS_SESSION_BUS_ADDRESS")), oldRuntime_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }
    ~BusAt()
    {
        Restore("DBUS_SESSION_BUS_ADDRESS", old_);
        Restore("XDG_RUNTIME_DIR", oldRuntime_);
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray old_;
    QByteArray oldRuntime_;
    QTemporaryDir runtime_;
};

}  // namespace

// Only the in-memory store is exercised: tests never reach the desktop keyring. It keeps a secret only
// while it answers as a keyring that stores.
TEST(Secrets, AnInstalledStoreServesForItsScope)
{
    Secrets::Store& before = Secrets::Current();
    Secrets::MemoryStore memory;
    {
        Secrets::ScopedStore scope(memory);
        Secrets::Store& store = Secrets::Current();
        EXPECT_EQ(&store, &memory);
        QString secret = "stale";
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        EXPECT_TRUE(secret.isEmpty());
        EXPECT_EQ(store.Write("LOTW:qx1ab", "pw"), Secrets::Kept::Stored);
        EXPECT_TRUE(store.Read("LOTW:qx1ab", secret));
        EXPECT_EQ(secret, "pw");
        store.Remove("LOTW:qx1ab");
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        store.Remove("never there");

        memory.kept = Secrets::Kept::NoKeyring;
        EXPECT_EQ(store.Write("LOTW:qx1ab", "pw"), Secrets::Kept::NoKeyring);
        EXPECT_TRUE(memory.entries.isEmpty());
    }
    EXPECT_EQ(&Secrets::Current(), &before);
}

// The start's conversation with the session bus, held before the first window: a bus that stops at any
// step of it (or takes no connection at all) is told from one that goes through it, each within the
// wait all told, and so is a bus that is not there or of another kind.
TEST(SessionBus, ABusThatStopsAnywhereInTheStartsConversationIsToldWithinTheWait)
{
    Bus silentA11yBus(Bus::ScriptUntil(Bus::Until::Connect));
    Bus answeringA11yBus(Bus::ScriptUntil(Bus::Until::Everything));
    QLocalServer silentAbstract;  // listens, never answers
    silentAbstract.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    const QString abstractName = QStringLiteral("brevon-test-bus-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(silentAbstract.listen(abstractName));

    struct Case {
        const char* what;
        Bus::Script script;
        SessionBus::Answer answer;
    };
    Bus::Script a11y = Bus::ScriptUntil(Bus::Until::Everything);
    a11y.a11y = true;
    Bus::Script a11ySilent = a11y;
    a11ySilent.a11yAnswers = false;
    Bus::Script a11yOn = a11y;
    a11yOn.a11yOn = true;
    a11yOn.a11yAddress = silentA11yBus.Address();
    Bus::Script a11yOnAnswering = a11yOn;
    a11yOnAnswering.a11yAddress = answeringA11yBus.Address();
    const Case cases[] = {
        {"queue of connections full", Bus::ScriptUntil(Bus::Until::Full), SessionBus::Answer::Full},
        {"takes the connection only", Bus::ScriptUntil(Bus::Until::Connect), SessionBus::Answer::Silent},
        {"authenticates, then silent", Bus::ScriptUntil(Bus::Until::Authenticate), SessionBus::Answer::Silent},
        {"greets, then silent", Bus::ScriptUntil(Bus::Until::Greet), SessionBus::Answer::Silent},
        {"accessibility service silent", a11ySilent, SessionBus::Answer::Silent},
        {"accessibility bus silent", a11yOn, SessionBus::Answer::Silent},
        {"accessibility on, its bus answers", a11yOnAnswering, SessionBus::Answer::Answers},
        {"accessibility off", a11y, SessionBus::Answer::Answers},
        {"no accessibility service", Bus::ScriptUntil(Bus::Until::Everything), SessionBus::Answer::Answers},
    };
    constexpr int kWaitMs = 600;
    for (const Case& c : cases) {
        Bus bus(c.script);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(SessionBus::Ask(bus.Address(), kWaitMs), c.answer) << c.what;
        EXPECT_LT(clock.elapsed(), kWaitMs + 400) << c.what;
    }
    EXPECT_EQ(SessionBus::Ask("unix:abstract=" + abstractName.toLatin1() + ",guid=0123", kWaitMs),
              SessionBus::Answer::Silent);
    EXPECT_EQ(SessionBus::Ask("unix:path=/nonexistent/brevon-no-bus", kWaitMs), SessionBus::Answer::NotThere);
    EXPECT_EQ(SessionBus::Ask("tcp:host=127.0.0.1,port=1", kWaitMs), SessionBus::Answer::NotThere);
}

// A bus that is full or silent at the start counts as absent for the run: the process is pointed at no
// bus, and the keyring counts as not answering (the bus was there). One that answers is left as it is.
// Run in a child process, whose run this is.
TEST(SessionBus, ABusFullOrSilentAtTheStartIsAbsentForTheRun)
{
    for (const Bus::Until until : {Bus::Until::Full, Bus::Until::Authenticate, Bus::Until::Everything}) {
        Bus bus(until);
        const BusAt at(bus.Address());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(10);
            const bool avoided = SessionBus::SilentBusAvoid();
            const bool pointedAway = qgetenv("DBUS_SESSION_BUS_ADDRESS") != bus.Address();
            const bool counted = SessionBus::Avoided() &&
                                 SessionBus::KeyringOnBus(100) == SessionBus::Keyring::Silent;
            _exit((avoided ? 1 : 0) | (pointedAway ? 2 : 0) | (counted ? 4 : 0));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), until == Bus::Until::Everything ? 0 : 7) << int(until);
    }
}

// Whether the session bus has a keyring, asked at the moment: no bus, or a bus with no keyring service
// running or startable, is no keyring; a bus that stops answering is told apart from both.
TEST(SessionBus, TheKeyringOnTheBusIsToldApartFromNoneAndFromASilentBus)
{
    Bus::Script startable = Bus::ScriptUntil(Bus::Until::Everything);
    startable.activatable = {"org.freedesktop.secrets"};
    Bus::Script running = Bus::ScriptUntil(Bus::Until::Everything);
    running.running = {"org.kde.kwalletd5"};
    Bus::Script other = Bus::ScriptUntil(Bus::Until::Everything);
    other.running = {"org.example.other"};
    other.activatable = {"org.example.startable"};
    struct Case {
        const char* what;
        Bus::Script script;
        SessionBus::Keyring keyring;
    };
    const Case cases[] = {
        {"no keyring service", other, SessionBus::Keyring::None},
        {"a keyring it can start", startable, SessionBus::Keyring::There},
        {"a keyring running", running, SessionBus::Keyring::There},
        {"greets, then silent", Bus::ScriptUntil(Bus::Until::Greet), SessionBus::Keyring::Silent},
        {"queue of connections full", Bus::ScriptUntil(Bus::Until::Full), SessionBus::Keyring::Silent},
    };
    for (const Case& c : cases) {
        Bus bus(c.script);
        const BusAt at(bus.Address());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(SessionBus::KeyringOnBus(600), c.keyring) << c.what;
        EXPECT_LT(clock.elapsed(), 1000) << c.what;
    }
    {
        const BusAt none("");
        EXPECT_EQ(SessionBus::KeyringOnBus(600), SessionBus::Keyring::None);
    }
    {
        const BusAt missing("unix:path=/nonexistent/brevon-no-bus");
        EXPECT_EQ(SessionBus::KeyringOnBus(600), SessionBus::Keyring::None);
    }
    {
        const BusAt otherKind("tcp:host=127.0.0.1,port=1");
        EXPECT_EQ(SessionBus::KeyringOnBus(600), SessionBus::Keyring::There);  // the keyring client finds out
    }
}

// The keyring store says at the moment of each request which case it met: a machine with no keyring, a
// keyring that is there and does not store (a bus that stops answering: a bounded wait once, then none),
// and never keeps a secret for itself.
TEST(Secrets, TheKeyringStoreTellsNoKeyringFromOneThatDoesNotAnswer)
{
    {
        const BusAt nowhere("unix:path=/nonexistent/brevon-no-bus");
        Secrets::KeychainStore store;
        QString secret = "stale";
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        EXPECT_TRUE(secret.isEmpty());
        EXPECT_EQ(store.Write("LOTW:qx1ab", "pw"), Secrets::Kept::NoKeyring);
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
    }
    {
        Bus::Script other = Bus::ScriptUntil(Bus::Until::Everything);
        other.running = {"org.example.other"};
        Bus bus(other);
        const BusAt noKeyring(bus.Address());
        Secrets::KeychainStore store;
        EXPECT_EQ(store.Write("LOTW:qx1ab", "pw"), Secrets::Kept::NoKeyring);
    }
    {
        // A keyring the bus can start, whose service never comes: the keyring client is told so by the
        // bus and the secret is not stored.
        Bus::Script startable = Bus::ScriptUntil(Bus::Until::Everything);
        startable.activatable = {"org.freedesktop.secrets"};
        Bus bus(startable);
        const BusAt there(bus.Address());
        Secrets::KeychainStore store;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(store.Write("LOTW:qx1ab", "pw"), Secrets::Kept::NotStored);
        EXPECT_LT(clock.elapsed(), Secrets::KeychainStore::kAnswerMs + 1000);
    }
    {
        Bus bus(Bus::ScriptUntil(Bus::Until::Greet));
        const BusAt silent(bus.Address());
        Secrets::KeychainStore store;
        QElapsedTimer clock;
        clock.start();
        QString secret;
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        EXPECT_LT(clock.elapsed(), Secrets::KeychainStore::kAnswerMs + 500);
        clock.restart();
        EXPECT_EQ(store.Write("LOTW:qx1ab", "pw"), Secrets::Kept::NotStored);
        EXPECT_EQ(store.Write("CallbookQRZ:qx1ab", "pw"), Secrets::Kept::NotStored);
        EXPECT_LT(clock.elapsed(), 300);  // counted as not answering: no further wait
        EXPECT_EQ(bus.Connections(), 1);
    }
}
