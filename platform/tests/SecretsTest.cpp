#include "platform/Secrets.h"

#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
