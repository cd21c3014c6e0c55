#include "platform/Secrets.h"
#include "platform/SessionBus.h"

#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Points the session bus, where the keyring is reached, elsewhere for a scope.
class BusAt {
public:
    explicit BusAt(const QByteArray& address) : old_(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    ~BusAt()
    {
        if (old_.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", old_);
    }

private:
    QByteArray old_;
};

}  // namespace

// Only the in-memory store is exercised: tests never reach the desktop keyring.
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
        EXPECT_TRUE(store.Write("LOTW:qx1ab", "pw"));
        EXPECT_TRUE(store.Read("LOTW:qx1ab", secret));
        EXPECT_EQ(secret, "pw");
        store.Remove("LOTW:qx1ab");
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        store.Remove("never there");
    }
    EXPECT_EQ(&Secrets::Current(), &before);
}

// With no keyring to answer, reading at start says nothing; the first password entered is kept for the
// session and the operator is told once.
TEST(Secrets, AKeyringThatDoesNotAnswerIsSaidOnceWhenAPasswordIsEntered)
{
    const BusAt nowhere("unix:path=/nonexistent/brevon-no-bus");
    TestSupport::ScriptedUiScope ui;
    {
        Secrets::KeychainStore store(5000);
        QString secret = "stale";
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        EXPECT_FALSE(store.Read("CallbookQRZ:qx1ab", secret));
        EXPECT_TRUE(secret.isEmpty());
        EXPECT_TRUE(ui.ui.Texts().isEmpty()) << ui.ui.Texts().join('|').toStdString();

        EXPECT_FALSE(store.Write("LOTW:qx1ab", "pw"));
        EXPECT_TRUE(store.Read("LOTW:qx1ab", secret));
        EXPECT_EQ(secret, "pw");
        EXPECT_FALSE(store.Write("CallbookQRZ:qx1ab", "other"));
        ASSERT_EQ(ui.ui.Texts().size(), 1);
        EXPECT_TRUE(ui.ui.Texts().first().startsWith("No keyring answered")) << ui.ui.Texts().first().toStdString();
    }
}

// A session bus that takes the keyring's request and stays silent (a stopped bus or keyring daemon): the
// start's reads and a password entered each wait a bounded while at most, the first request that goes
// unanswered leaves the keyring counted absent without further waits, and the operator is told once.
TEST(Secrets, AKeyringThatTakesTheRequestAndStaysSilentHoldsNothingLong)
{
    QTemporaryDir dir;
    QLocalServer bus;  // listens, never answers
    ASSERT_TRUE(bus.listen(dir.filePath(QStringLiteral("bus"))));
    const BusAt silent("unix:path=" + QFile::encodeName(bus.fullServerName()));
    TestSupport::ScriptedUiScope ui;
    {
        Secrets::KeychainStore store;
        QElapsedTimer held;
        held.start();
        QString secret = "stale";
        EXPECT_FALSE(store.Read("LOTW:qx1ab", secret));
        EXPECT_FALSE(store.Read("CallbookQRZ:qx1ab", secret));
        EXPECT_TRUE(secret.isEmpty());
        EXPECT_FALSE(store.Write("LOTW:qx1ab", "pw"));
        EXPECT_LT(held.elapsed(), 2 * Secrets::KeychainStore::kAnswerMs);
        EXPECT_TRUE(store.Read("LOTW:qx1ab", secret));
        EXPECT_EQ(secret, "pw");
        ASSERT_EQ(ui.ui.Texts().size(), 1);
        EXPECT_TRUE(ui.ui.Texts().first().startsWith("No keyring answered")) << ui.ui.Texts().first().toStdString();
    }
}

// The session bus, asked before the first window: one that takes the connection and stays silent is told
// from one that answers, one that is not there and an address of another kind, and a silent one leaves
// the process pointed at no bus (so that the keyring and Qt's accessibility bridge find none at once).
TEST(Secrets, ASessionBusThatStaysSilentIsToldAndAvoided)
{
    QTemporaryDir dir;
    QLocalServer silent;  // listens, never answers
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("silent"))));
    QLocalServer silentAbstract;
    silentAbstract.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    const QString abstractName = QStringLiteral("brevon-test-bus-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(silentAbstract.listen(abstractName));

    // A bus that answers the opening of a connection as a bus daemon does.
    const QByteArray answeringPath = QFile::encodeName(dir.filePath(QStringLiteral("answering")));
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path, answeringPath.constData(), size_t(answeringPath.size()));
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listening, 4), 0);
    std::thread daemon([listening] {
        const int client = accept(listening, nullptr, nullptr);
        char opening[128];
        if (client >= 0 && recv(client, opening, sizeof opening, 0) > 0)
            send(client, "OK 0123456789abcdef0123456789abcdef\r\n", 37, MSG_NOSIGNAL);
        if (client >= 0)
            close(client);
    });

    struct Case {
        QByteArray address;
        bool silent;
    };
    const Case cases[] = {
        {"unix:path=" + QFile::encodeName(silent.fullServerName()), true},
        {"unix:abstract=" + abstractName.toLatin1() + ",guid=0123", true},
        {"unix:path=" + answeringPath, false},
        {"unix:path=/nonexistent/brevon-no-bus", false},
        {"tcp:host=127.0.0.1,port=1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionBus::Silent(c.address, 500), c.silent) << c.address.toStdString();
    daemon.join();
    close(listening);

    {
        const BusAt bus("unix:path=" + QFile::encodeName(silent.fullServerName()));
        EXPECT_TRUE(SessionBus::SilentBusAvoid());
        EXPECT_TRUE(qgetenv("DBUS_SESSION_BUS_ADDRESS").startsWith("unix:path=/nonexistent/"));
        EXPECT_FALSE(SessionBus::SilentBusAvoid());  // no bus there now: nothing to wait for
    }
}
