#include "platform/Secrets.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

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
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevon-no-bus");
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
    if (oldBus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
}
