// The rig-server client: version checks and failures against a fake engine, the mode tables both ways,
// the status panel, a rig that is not on line, and the whole road through the rig port to a real
// rigctld (dummy rig) that is killed half-way and started again.

#include "rig/OmniRigSupport.h"
#include "rig/tests/RigFixture.h"

#include "core/MStatBar.h"
#include "platform/OmniRig.h"
#include "platform/RtError.h"
#include "rig/MRigRotorMemories.h"
#include "rig/RigCodec.h"
#include "testsupport/FakeRigServer.h"

#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class FakeRig : public OmniRig::Rig {
public:
    QString RigType() const override { return type; }
    int32_t Status() const override { return status; }
    int64_t FreqRx() const override { return Failing("FreqRx", frequency); }
    void SetFreqA(int64_t hz) override
    {
        frequency = Failing("SetFreqA", hz);
        ++frequencyWrites;
    }
    int32_t Mode() const override { return int32_t(Failing("Mode", mode)); }
    void SetMode(int32_t bits) override { mode = int32_t(Failing("SetMode", bits)); }

    // The member named by failing throws a device I/O error instead of answering.
    int64_t Failing(const char* member, int64_t value) const
    {
        if (failing == QLatin1String(member))
            throw RtException(57);
        return value;
    }
    QString failing;

    QString type = QStringLiteral("Fake 1");
    int32_t status = OmniRig::StOnline;
    int64_t frequency = 7010000;
    int32_t mode = OmniRig::PmCwU;
    int frequencyWrites = 0;
};

class FakeEngine : public OmniRig::Engine {
public:
    int32_t InterfaceVersion() const override { return version; }
    OmniRig::Rig* Rig1() override { return &rigs[0]; }
    OmniRig::Rig* Rig2() override { return &rigs[1]; }
    void SetDialogVisible(bool) override {}
    int32_t version = 0x210;
    FakeRig rigs[2];
};

// Each engine made is kept here for the test to drive; a failure number makes creation throw.
struct Engines {
    QList<FakeEngine*> made;
    int32_t version = 0x210;
    long failure = 0;
};

class OmniTest : public RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        OmniRig::Engine::FactorySet([this](const QString&) -> std::unique_ptr<OmniRig::Engine> {
            if (engines.failure)
                throw RtException(engines.failure);
            auto engine = std::make_unique<FakeEngine>();
            engine->version = engines.version;
            engines.made << engine.get();
            return engine;
        });
        OmniRigSupport::Install();
        window.setStatusBar(bar);
        bar->setObjectName(QStringLiteral("StatusBar1"));
        MStatBar::PanelsAdd(bar, 6);
        WindowRegistry::Current().oLogForm = &window;
    }
    void TearDown() override
    {
        RigTest::TearDown();
        OmniRig::Engine::FactorySet({});
        RigPort::OmniClientFactorySet({});
    }
    QLabel* Panel2() { return MStatBar::Panel(&window, 2); }

    Engines engines;
    QMainWindow window;
    QStatusBar* bar = new QStatusBar;
};

}  // namespace

TEST_F(OmniTest, VersionsOutsideTheRangeAndMissingServersAreRefused)
{
    struct Case {
        int32_t version;
        long failure;
        bool started;
        const char* box;
    } cases[] = {
        {256, 0, false, "OmniRig Startup|Can't start OmniRig, incompatible version 256."},
        {666, 0, false, "OmniRig Startup|Can't start OmniRig, incompatible version 666."},
        {257, 0, true, nullptr},
        {665, 0, true, nullptr},
        {0x210, 429, false, "OmniRig Startup|Can't start OmniRig, OmniRig is not installed (429)."},
        {0x210, 57, false, "OmniRig Startup|Can't start OmniRig.\r\n(57) Device I/O error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ui.ui.ClearRecords();
        engines.version = c.version;
        engines.failure = c.failure;
        OmniRigSupport client;
        EXPECT_EQ(client.OmniStart(1), c.started);
        EXPECT_EQ(Boxes(), c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList());
        EXPECT_EQ(client.iCurrentRigNumber, c.started ? 1 : 0);
    }
}

TEST_F(OmniTest, ModeBitsReadAndWrittenByTheTables)
{
    using namespace OmniRig;
    const QList<QPair<int32_t, QString>> reads = {
        {PmCwU, "CW"},     {PmCwL, "CW"}, {PmSsbU, "USB"}, {PmSsbL, "LSB"}, {PmDigU, "RTTY"},
        {PmDigL, "RTTY"}, {PmAm, "AM"},   {PmFm, "FM"},    {0, "?"},        {2, "?"},
    };
    for (const auto& [bits, text] : reads)
        EXPECT_EQ(OmniRigSupport::ModeTextOfBits(bits), text) << bits;
    using namespace RigCodec;
    const QList<QPair<int, int32_t>> writes = {
        {ModeCW, PmCwU},         {ModeCWUpper, PmCwU},   {ModeCWLower, PmCwL}, {ModeUSB, PmSsbU},
        {ModeLSB, PmSsbL},       {ModeData, PmDigU},     {ModeDataUpper, PmDigU}, {ModeDataLower, PmDigL},
        {ModeAM, PmAm},          {ModeFM, PmFm},         {ModePhone, 0},       {ModeNone, 0},
    };
    for (const auto& [index, bits] : writes)
        EXPECT_EQ(OmniRigSupport::ModeBitsOfIndex(index), bits) << index;

    OmniRigSupport client;
    ASSERT_TRUE(client.OmniStart(1));
    FakeRig& rig = engines.made[0]->rigs[0];
    int64_t hz = 0;
    QString mode;
    rig.mode = 0;
    EXPECT_TRUE(client.OmniGetRigInfo(hz, mode, false));
    EXPECT_EQ(mode, "?");
    // Index 2 tunes but sets no mode; a frequency of 0 or less is never written.
    EXPECT_FALSE(client.OmniSetRigInfo(14074000, ModePhone));
    EXPECT_EQ(rig.frequency, 14074000);
    EXPECT_TRUE(client.OmniSetRigInfo(0, ModeLSB));
    EXPECT_TRUE(client.OmniSetRigInfo(-5, ModeLSB));
    EXPECT_EQ(rig.frequencyWrites, 1);
    EXPECT_EQ(rig.frequency, 14074000);
    EXPECT_EQ(rig.mode, PmSsbL);
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(OmniTest, StatusPanelFollowsTheSelectedRigsEvents)
{
    OmniRigSupport client;
    ASSERT_TRUE(client.OmniStart(1));
    window.show();
    EXPECT_TRUE(Panel2()->isVisible());
    EXPECT_EQ(Panel2()->text(), " 7.010 CW ");
    FakeEngine& engine = *engines.made[0];
    emit engine.StatusChange(2);
    EXPECT_FALSE(Panel2()->isVisible());
    engine.rigs[0].frequency = 14025000;
    emit engine.ParamsChange(1, OmniRig::PmFreq);
    EXPECT_TRUE(Panel2()->isVisible());
    EXPECT_EQ(Panel2()->text(), " 14.025 CW ");
    engine.rigs[0].status = OmniRig::StNotResponding;
    emit engine.StatusChange(1);
    EXPECT_TRUE(Panel2()->isVisible());
    EXPECT_EQ(Panel2()->text(), " Rig 1 not responding ");
    EXPECT_FALSE(client.OmniRigOnline());

    // A second start with the same rig reuses the engine, checks no version and selects nothing new.
    engine.version = 100;
    engine.rigs[0].status = OmniRig::StOnline;
    EXPECT_TRUE(client.OmniStart(1));
    EXPECT_EQ(engines.made.size(), 1);
    EXPECT_TRUE(Panel2()->isVisible());
    client.OmniStop();
    EXPECT_FALSE(Panel2()->isVisible());
    int64_t hz = 1;
    QString mode = "x";
    EXPECT_FALSE(client.OmniGetRigInfo(hz, mode, false));
    EXPECT_EQ(hz, 0);
    EXPECT_FALSE(client.OmniSetRigInfo(7000000, RigCodec::ModeCW));
    EXPECT_EQ(Boxes(), QStringList());
}

// A failing read or set names what it was doing once: "Can't get rig mode", not "Can't get get rig mode".
TEST_F(OmniTest, FailuresNameTheStepOnce)
{
    const struct {
        const char* member;
        const char* box;
    } cases[] = {
        {"FreqRx", "OmniRig/Rig Query|Can't get rig frequency from OmniRig.\r\n(57) Device I/O error."},
        {"Mode", "OmniRig/Rig Query|Can't get rig mode from OmniRig.\r\n(57) Device I/O error."},
        {"SetFreqA", "OmniRig Set Values|Can't set rig frequency (14025.5) via OmniRig.\r\n(57) Device I/O error."},
        {"SetMode", "OmniRig Set Values|Can't set rig mode (105) via OmniRig.\r\n(57) Device I/O error."},
    };
    OmniRigSupport client;
    ASSERT_TRUE(client.OmniStart(1));
    FakeRig& rig = engines.made[0]->rigs[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        ui.ui.ClearRecords();
        rig.failing = QString::fromLatin1(c.member);
        int64_t hz = 0;
        QString mode;
        if (QByteArray(c.member).startsWith("Set"))
            EXPECT_FALSE(client.OmniSetRigInfo(14025500, RigCodec::ModeCWLower));
        else
            EXPECT_FALSE(client.OmniGetRigInfo(hz, mode, false));
        EXPECT_EQ(Boxes(), QStringList{QString::fromLatin1(c.box)});
    }
}

// A rig the server has not on line is neither read nor tuned, whatever the engine still answers: both
// fail with the server's word for it, and nothing is written.
TEST_F(OmniTest, RigNotOnLineIsNeitherReadNorTuned)
{
    OmniRigSupport client;
    ASSERT_TRUE(client.OmniStart(1));
    FakeRig& rig = engines.made[0]->rigs[0];
    rig.status = OmniRig::StNotResponding;
    int64_t hz = 1;
    QString mode = "x";
    EXPECT_FALSE(client.OmniGetRigInfo(hz, mode, false));
    EXPECT_EQ(hz, 0);
    EXPECT_EQ(mode, "");
    EXPECT_FALSE(client.OmniSetRigInfo(14100000, RigCodec::ModeCWUpper));
    EXPECT_EQ(rig.frequencyWrites, 0);
    EXPECT_EQ(rig.frequency, 7010000);
    EXPECT_EQ(Boxes(), (QStringList{
                           "OmniRig/Rig Query|Can't get rig frequency from OmniRig.\r\n(8012) The device is not "
                           "available.",
                           "OmniRig Set Values|Can't set rig frequency (14100) via OmniRig.\r\n(8012) The device "
                           "is not available.",
                       }));
}

// --- the daemon ---------------------------------------------------------------------------------------

namespace {

int FreePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// One question to the daemon on a connection of the test's own.
QString DaemonAsk(int port, const QByteArray& command)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(2000))
        return QString();
    socket.write(command + '\n');
    socket.waitForBytesWritten(1000);
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(2000))
        reply += socket.readAll();
    return QString::fromLatin1(reply).trimmed();
}

// The condition is asked once per round and its answer kept: a question to the daemon may be answered
// once and not the next time (it serves one connection at a time).
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (done())
            return true;
        if (t.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Rig 1 is the server, reached through the daemon engine, standing on hz in mode; true once the rig port
// has it on line.
bool DaemonRigOnLine(FakeRigServer& server, qint64 hz, const QByteArray& mode)
{
    OmniRig::Engine::FactorySet({});
    server.hz = hz;
    server.mode = mode;
    TavoInfo::Current().sRigVia = QStringLiteral("OmniRig1");
    return server.EndpointWrite(OmniRigSupport::IniPath()) && RigPort::Current().RigPortOpen() &&
           WaitFor([] { return RigPort::Current().RigPortStatus(); });
}

}  // namespace

TEST_F(OmniTest, DummyRigThroughTheRigPortUntilTheDaemonDiesAndAfter)
{
    OmniRig::Engine::FactorySet({});  // the daemon engine
    const int port = FreePort();
    QProcess daemon;
    auto start = [&] {
        daemon.start(QStringLiteral("rigctld"), {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
        return daemon.waitForStarted(3000) && WaitFor([&] { return !DaemonAsk(port, "f").isEmpty(); });
    };
    ASSERT_TRUE(start()) << "rigctld is needed (package libhamlib-utils)";
    ASSERT_TRUE(OmniRig::EndpointsWrite(OmniRigSupport::IniPath(), {QStringLiteral("127.0.0.1"), port}, {}));

    window.show();
    TavoInfo& info = TavoInfo::Current();
    info.sRigVia = QStringLiteral("OmniRig1");
    info.bRigOmniCWLower = true;
    ASSERT_TRUE(Port().RigPortOpen());
    ASSERT_TRUE(WaitFor([&] { return Port().RigPortStatus(); }));
    int64_t hz = 0;
    QString mode;
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 145000000);
    EXPECT_EQ(mode, "FM");

    EXPECT_TRUE(Port().RigInfoSet(14025000, QStringLiteral("CW"), false));
    EXPECT_TRUE(WaitFor([&] { return DaemonAsk(port, "f") == "14025000" && DaemonAsk(port, "m").startsWith("CWR"); }));
    EXPECT_TRUE(WaitFor([&] { return Panel2()->isVisible() && Panel2()->text() == " 14.025 CW "; }));

    EXPECT_EQ(Boxes(), QStringList());

    // The daemon gone: the panel says so, and the rig is neither read (no remembered frequency) nor
    // tuned; each fails with its box, at once rather than after a wait for the daemon.
    daemon.kill();
    daemon.waitForFinished(3000);
    EXPECT_TRUE(WaitFor([&] { return Panel2()->text() == " Rig 1 not responding "; }));
    EXPECT_TRUE(Panel2()->isVisible());
    EXPECT_FALSE(Port().RigPortStatus());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(hz, 0);
    EXPECT_EQ(mode, "");
    EXPECT_FALSE(Port().RigInfoSet(14100000, QStringLiteral("CW"), false));
    EXPECT_EQ(Boxes(), (QStringList{
                           "OmniRig/Rig Query|Can't get rig frequency from OmniRig.\r\n(8012) The device is not "
                           "available.",
                           "OmniRig Set Values|Can't set rig frequency (14100) via OmniRig.\r\n(8012) The device "
                           "is not available.",
                       }));

    // Started again (the dummy rig starts on its own frequency): the same port comes back on line.
    ui.ui.ClearRecords();
    ASSERT_TRUE(start());
    EXPECT_TRUE(WaitFor([&] { return Port().RigPortStatus(); }, 10000));
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 145000000);
    EXPECT_EQ(mode, "FM");
    EXPECT_TRUE(WaitFor([&] { return Panel2()->text() == " 145.000 FM "; }));
    EXPECT_EQ(Boxes(), QStringList());
    daemon.kill();
    daemon.waitForFinished(3000);
}

// A rig server that stalls while a memory is recalled: the frequency it does not acknowledge in time is a
// failure, said at once, and no mode is sent after it. The server carries the frequency out when it
// resumes, as the box warned it might; once it answers, the status bar and a read of the rig give what
// the rig holds, neither the memory nor the frequency before.
TEST_F(OmniTest, ASetThatDoesNotReachTheRigIsAFailureSaidAsSuch)
{
    FakeRigServer server;
    ASSERT_TRUE(DaemonRigOnLine(server, 3700000, "USB"));
    TavoInfo& info = TavoInfo::Current();
    info.iRigRotorMemoryType(7) = 1;
    info.lRigRotorMemoryValue(7) = 14025000;
    info.sRigRotorMemoryMode(7) = QStringLiteral("CW");

    window.show();
    ASSERT_TRUE(WaitFor([&] { return Panel2()->text() == " 3.700 USB "; }));
    server.Stall();
    MRigRotorMemories::MemoryRecall(7);
    server.Resume();
    EXPECT_EQ(Boxes(), QStringList{"OmniRig Set Values|Can't set rig frequency (14025) via OmniRig: Rig 1 stopped "
                                   "answering and may still carry it out; the status bar shows what the rig "
                                   "holds once it answers again.\r\n(8012) The device is not available."});
    EXPECT_EQ(server.hz, 14025000);
    EXPECT_EQ(server.mode, "USB");
    EXPECT_TRUE(WaitFor([&] { return Panel2()->text() == " 14.025 USB "; }, 8000)) << Panel2()->text().toStdString();
    int64_t hz = 0;
    QString mode;
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 14025000);
    EXPECT_EQ(mode, "USB");

    // On line again: the recall reaches the rig whole, without a box.
    ui.ui.ClearRecords();
    ASSERT_TRUE(WaitFor([&] { return Port().RigPortStatus(); }, 8000));
    MRigRotorMemories::MemoryRecall(7);
    EXPECT_EQ(server.hz, 14025000);
    EXPECT_EQ(server.mode, "CW");
    EXPECT_EQ(Boxes(), QStringList());
}

// A daemon whose rig reports a frequency in no band (a rig answering garbage): the rig port hands out
// neither frequency nor mode and says so once; the status bar says it at every poll, never in a box. A
// frequency the server's 32 bits cannot carry (a 3 cm spot) is refused before the daemon hears of it.
TEST_F(OmniTest, AFrequencyInNoBandFromTheDaemonIsNotHandedOut)
{
    FakeRigServer server;
    ASSERT_TRUE(DaemonRigOnLine(server, 699840000, "FM"));
    window.show();
    const QString said = " Rig 1 response could not be read: 699.840 MHz is in no band ";
    EXPECT_TRUE(WaitFor([&] { return Panel2()->text() == said; })) << Panel2()->text().toStdString();

    int64_t hz = -1;
    QString mode = "x";
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 0);
    EXPECT_EQ(mode, "");
    WaitFor([] { return false; }, 1200);  // polls go on
    EXPECT_EQ(Panel2()->text(), said);
    EXPECT_EQ(Boxes(), QStringList{"Get Rig Info|Rig response could not be read: 699.840 MHz is in no band."});

    ui.ui.ClearRecords();
    EXPECT_FALSE(Port().RigInfoSet(10368100000LL, QStringLiteral("USB"), false));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(server.hz, 699840000);
    EXPECT_EQ(Boxes(), QStringList{"Rig Set Freq/Mode|Can't set rig frequency 10368.100 MHz: the rig server "
                                   "carries at most 2147.483647 MHz."});
}

// What the daemon reports is read whole: a frequency beyond what the server's 32-bit fields carry is
// refused by its own value, never by what is left of it cut to 32 bits, and a frequency that is no number
// is no reading, its mode neither. Each is said once by the rig port and at every poll in the status bar.
TEST_F(OmniTest, AReadingTheServerCannotCarryIsRefusedByItsWholeValue)
{
    const QString beyond = " MHz is beyond the 2147.483647 MHz the rig server carries";
    const struct {
        qint64 hz;
        const char* text;  // the daemon's frequency line, when not hz
        QString fault;
    } cases[] = {
        {2400100000LL, "", "2400.100" + beyond},
        {77323485328LL, "", "77323.485328" + beyond},
        {14074000, "14.074.000", "the rig server's frequency \"14.074.000\" is not a number"},
    };
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        FakeRigServer server;
        server.hzText = c.text;
        RigPort::ResetCurrent();
        ASSERT_TRUE(DaemonRigOnLine(server, c.hz, "USB"));
        const QString panel = " Rig 1 response could not be read: " + c.fault + " ";
        EXPECT_TRUE(WaitFor([&] { return Panel2()->text() == panel; })) << Panel2()->text().toStdString();
        ui.ui.ClearRecords();
        int64_t hz = -1;
        QString mode = "x";
        EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
        EXPECT_EQ(hz, 0);
        EXPECT_EQ(mode, "");
        EXPECT_EQ(Boxes(), QStringList{"Get Rig Info|Rig response could not be read: " + c.fault + "."});
    }
}
