// The connection to the sound server where there is none, and where a server takes the connection and
// never answers: the wait for the output is bounded, a sound given then is said broken off, and the
// connection goes without waiting for anything.

#include "platform/SoundServer.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Points the client library at the given server for the test's length.
class ServerNamed {
public:
    explicit ServerNamed(const QString& address) : before_(qgetenv("PULSE_SERVER")), had_(qEnvironmentVariableIsSet("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address.toLocal8Bit());
    }
    ~ServerNamed()
    {
        if (had_)
            qputenv("PULSE_SERVER", before_);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    QByteArray before_;
    bool had_;
};

}  // namespace

TEST(SoundServer, NoServerOrOneThatNeverAnswersHoldsNothing)
{
    QTemporaryDir dir;
    QLocalServer silent;  // takes connections, never says a word
    ASSERT_TRUE(silent.listen(dir.filePath("native")));
    struct Case {
        const char* name;
        QString address;
        int waitMs;
    };
    const Case cases[] = {
        {"no server", "unix:" + dir.filePath("nobody-here"), 5000},
        {"a server that never answers", "unix:" + silent.fullServerName(), 300},
    };
    SoundSamples sound;
    sound.rate = 8000;
    sound.channels = 1;
    sound.data = QByteArray(1600, '\0');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerNamed named(c.address);
        QElapsedTimer took;
        took.start();
        std::atomic<int> ends = 0;
        std::atomic<bool> played = true;
        {
            SoundServer server;
            EXPECT_FALSE(server.OutputWait(c.waitMs));
            EXPECT_LT(took.elapsed(), c.waitMs + 1000);
            server.Play(sound, [&](bool p) {
                played = p;
                ++ends;
            });
            EXPECT_EQ(ends, 1);
            EXPECT_FALSE(played);
        }
        EXPECT_LT(took.elapsed(), c.waitMs + 2000);
    }
}
