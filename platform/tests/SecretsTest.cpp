#include "platform/Secrets.h"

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
