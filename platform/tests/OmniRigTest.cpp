// The rig-server stand-in against a scripted daemon: polls fill the cache and raise the events, a write
// goes out before the next poll, and a daemon that stops answering takes the rig off line while reads
// still answer from the cache.

#include "platform/OmniRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers "+f" and "+m" from its state and acknowledges sets, until told to go quiet.
class ScriptedDaemon : public QObject {
public:
    ScriptedDaemon()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                buffer += socket->readAll();
                int end = 0;
                while ((end = buffer.indexOf('\n')) >= 0) {
                    const QByteArray line = buffer.left(end);
                    buffer.remove(0, end + 1);
                    commands << line;
                    if (!quiet)
                        socket->write(Answer(line));
                }
            });
        });
    }
    QByteArray Answer(const QByteArray& line)
    {
        if (line == "+f")
            return "get_freq:\nFrequency: " + QByteArray::number(hz) + "\nRPRT 0\n";
        if (line == "+m")
            return "get_mode:\nMode: " + mode + "\nPassband: 500\nRPRT 0\n";
        if (line == "+\\dump_caps")
            return "dump_caps:\nModel name:\tDummy\nMfg name:\tHamlib\nRPRT 0\n";
        if (line.startsWith("+F "))
            hz = line.mid(3).toLongLong();
        if (line.startsWith("+M "))
            mode = line.mid(3).split(' ').value(0);
        return line.mid(1) + "\nRPRT 0\n";
    }
    QTcpServer server;
    QByteArray buffer;
    QList<QByteArray> commands;
    qint64 hz = 7010000;
    QByteArray mode = "CW";
    bool quiet = false;
};

bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

TEST(OmniRigDaemon, PollWriteAndTimeOut)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("OmniRig.ini");
    ScriptedDaemon daemon;
    ASSERT_TRUE(OmniRig::EndpointsWrite(ini, {"127.0.0.1", daemon.server.serverPort()}, {}));
    EXPECT_EQ(OmniRig::EndpointRead(ini, 1).port, daemon.server.serverPort());

    std::unique_ptr<OmniRig::Engine> engine = OmniRig::DaemonEngineCreate(ini);
    QList<int> statusEvents;
    int paramsEvents = 0;
    QObject::connect(engine.get(), &OmniRig::Engine::StatusChange, [&](int rig) { statusEvents << rig; });
    QObject::connect(engine.get(), &OmniRig::Engine::ParamsChange, [&](int, int) { ++paramsEvents; });
    OmniRig::Rig& rig = *engine->Rig1();
    EXPECT_EQ(engine->Rig2()->Status(), OmniRig::StNotConfigured);
    EXPECT_EQ(engine->Rig2()->RigType(), "NONE");
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StOnline; }));
    EXPECT_EQ(rig.FreqRx(), 7010000);
    EXPECT_EQ(rig.Mode(), OmniRig::PmCwU);
    EXPECT_EQ(rig.RigType(), "Hamlib Dummy");
    EXPECT_EQ(statusEvents, QList<int>{1});
    EXPECT_GE(paramsEvents, 1);

    // A write answers from the cache at once and reaches the daemon ahead of the polls.
    rig.SetFreqA(14025000);
    rig.SetMode(OmniRig::PmCwL);
    rig.SetFreqA(0);  // never written
    EXPECT_EQ(rig.FreqRx(), 14025000);
    ASSERT_TRUE(WaitFor([&] { return daemon.mode == "CWR"; }));
    EXPECT_EQ(daemon.hz, 14025000);
    EXPECT_FALSE(daemon.commands.contains("+F 0"));

    // Silent daemon: off line after the answer time-out; reads still answer.
    daemon.quiet = true;
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StNotResponding; }));
    EXPECT_EQ(statusEvents, (QList<int>{1, 1}));
    EXPECT_EQ(rig.FreqRx(), 14025000);
    daemon.quiet = false;
    EXPECT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StOnline; }, 8000));
}

TEST(OmniRigDaemon, ModeNames)
{
    using namespace OmniRig;
    for (int32_t bits : {PmCwU, PmCwL, PmSsbU, PmSsbL, PmDigU, PmDigL, PmAm, PmFm})
        EXPECT_EQ(ModeBitsFromDaemon(DaemonModeName(bits)), bits);
    EXPECT_EQ(DaemonModeName(PmCwL), "CWR");
    EXPECT_EQ(DaemonModeName(PmDigU), "PKTUSB");
    EXPECT_EQ(ModeBitsFromDaemon("RTTY"), PmDigL);
    EXPECT_EQ(ModeBitsFromDaemon("WFM"), 0);
    EXPECT_EQ(DaemonModeName(0), "");
}
