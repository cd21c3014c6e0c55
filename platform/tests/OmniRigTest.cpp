// The rig-server stand-in against a fake daemon: polls fill the cache and raise the events, a write goes
// out before the next poll, returns once the daemon has acknowledged it and fails when it refuses it, and
// a daemon that stops answering or goes away takes the rig off line: reads and writes then fail until it
// is back.

#include "platform/OmniRig.h"
#include "platform/RtError.h"
#include "testsupport/FakeRigServer.h"
#include "testsupport/TestSupport.h"
#include "testsupport/WindowLayout.h"

#include <cerrno>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    return TestSupport::WaitFor(done, ms);
}

// The failure a read or write throws, "" when it throws none.
QString Failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RtException& e) {
        return QStringLiteral("(%1) %2").arg(e.Number()).arg(e.Description());
    }
    return QString();
}

}  // namespace

TEST(OmniRigDaemon, CacheHoldsOnlyWhatTheDaemonReported)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("OmniRig.ini");
    FakeRigServer daemon;
    daemon.hz = 7010000;
    ASSERT_TRUE(daemon.EndpointWrite(ini));
    EXPECT_EQ(OmniRig::EndpointRead(ini, 1).port, daemon.Port());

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

    // A write reaches the daemon ahead of the polls and returns once the daemon has said so; the cache
    // has it then. A mode the daemon refuses is a failure and leaves the cache alone.
    rig.SetFreqA(14025000);
    EXPECT_EQ(rig.FreqRx(), 14025000);
    rig.SetMode(OmniRig::PmCwL);
    EXPECT_EQ(rig.Mode(), OmniRig::PmCwL);
    rig.SetFreqA(0);  // never written
    EXPECT_EQ(daemon.hz, 14025000);
    EXPECT_EQ(daemon.mode, "CWR");
    EXPECT_FALSE(daemon.commands.contains("+F 0"));
    daemon.refusedMode = "FM";
    EXPECT_EQ(Failure([&] { rig.SetMode(OmniRig::PmFm); }), "(380) Rig 1 refused the setting (RPRT -11)");
    EXPECT_EQ(rig.Mode(), OmniRig::PmCwL);
    EXPECT_EQ(rig.Status(), OmniRig::StOnline);

    // A silent daemon: the write it never acknowledges fails after the answer time-out, and the rig is
    // off line: reads and writes fail.
    daemon.quiet = true;
    const QString offline = QStringLiteral("(8012) Rig 1 not responding");
    EXPECT_EQ(Failure([&] { rig.SetFreqA(21025000); }), offline);
    EXPECT_TRUE(daemon.commands.contains("+F 21025000"));
    EXPECT_EQ(rig.Status(), OmniRig::StNotResponding);
    EXPECT_EQ(statusEvents, (QList<int>{1, 1}));
    EXPECT_EQ(Failure([&] { rig.FreqRx(); }), offline);
    EXPECT_EQ(Failure([&] { rig.Mode(); }), offline);
    EXPECT_EQ(Failure([&] { rig.SetFreqA(14100000); }), offline);
    EXPECT_EQ(Failure([&] { rig.SetMode(OmniRig::PmCwU); }), offline);
    daemon.quiet = false;
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StOnline; }, 8000));
    EXPECT_EQ(rig.FreqRx(), 14025000);

    // The daemon answers, its rig does not: the polls' failures empty the cache and take the rig off
    // line, and nothing from before is read; once the rig answers again, it is back with what it holds.
    daemon.rigSilent = true;
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StNotResponding; }));
    EXPECT_EQ(Failure([&] { rig.FreqRx(); }), offline);
    daemon.rigSilent = false;
    daemon.hz = 14026000;
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StOnline; }));
    EXPECT_EQ(rig.FreqRx(), 14026000);
    EXPECT_EQ(statusEvents, (QList<int>{1, 1, 1, 1, 1}));

    // The daemon stopped: off line at once, nothing sent meanwhile. Started again with the rig elsewhere:
    // on line with what it reports now.
    daemon.Stop();
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StNotResponding; }));
    EXPECT_EQ(Failure([&] { rig.FreqRx(); }), offline);
    EXPECT_FALSE(Failure([&] { rig.SetFreqA(14100000); }).isEmpty());
    daemon.hz = 3510000;
    daemon.mode = "USB";
    const int commandsWhileStopped = int(daemon.commands.size());
    ASSERT_TRUE(daemon.Start());
    ASSERT_TRUE(WaitFor([&] { return rig.Status() == OmniRig::StOnline; }, 8000));
    EXPECT_EQ(rig.FreqRx(), 3510000);
    EXPECT_EQ(rig.Mode(), OmniRig::PmSsbU);
    EXPECT_FALSE(daemon.commands.mid(commandsWhileStopped).contains("+F 14100000"));
}

// A daemon on the IPv6 loopback, its host written bare or in brackets as in a URL.
TEST(OmniRigDaemon, AnIPv6HostBareOrInBracketsComesOnLine)
{
    FakeRigServer daemon(QHostAddress::LocalHostIPv6);
    if (!daemon.IsListening())
        GTEST_SKIP() << "no IPv6 loopback here";
    QTemporaryDir dir;
    const QString ini = dir.filePath("OmniRig.ini");
    for (const QByteArray host : {"::1", "[::1]"}) {
        TestSupport::WriteBytes(ini, "[Rig1]\r\nHost=" + host + "\r\nPort=" + QByteArray::number(daemon.Port()) + "\r\n");
        EXPECT_EQ(OmniRig::EndpointRead(ini, 1).host, "::1") << host.constData();
        std::unique_ptr<OmniRig::Engine> engine = OmniRig::DaemonEngineCreate(ini);
        EXPECT_TRUE(WaitFor([&] { return engine->Rig1()->Status() == OmniRig::StOnline; })) << host.constData();
    }
}

// The engine's set-up window, as it shows: wide enough for its caption, every control readable.
TEST(OmniRigDaemon, SetupWindowShowsItsCaptionWhole)
{
    class Watcher : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (event->type() == QEvent::Show && dialog && dialog->objectName() == QLatin1String("OmniRigSetup")) {
                caption = dialog->windowTitle();
                titleFits = TestSupport::TitleFits(dialog);
                faults = TestSupport::LayoutFaults(dialog);
            }
            return false;
        }
        QString caption;
        bool titleFits = false;
        QStringList faults{QStringLiteral("not shown")};
    } watcher;
    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;  // shown, then cancelled
    std::unique_ptr<OmniRig::Engine> engine = OmniRig::DaemonEngineCreate(dir.filePath("OmniRig.ini"));
    qApp->installEventFilter(&watcher);
    engine->SetDialogVisible(true);
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.caption, "Rig Server Settings");
    EXPECT_TRUE(watcher.titleFits);
    EXPECT_EQ(watcher.faults, QStringList());
}

// Settings that cannot be saved (here a file-size limit, as on a full disk) say why, and the file stays
// as it was.
TEST(OmniRigDaemon, SettingsThatCannotBeWrittenSayWhy)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("OmniRig.ini");
    ASSERT_TRUE(OmniRig::EndpointsWrite(ini, {QStringLiteral("127.0.0.1"), 4532}, {}));
    const QByteArray before = TestSupport::ReadBytes(ini);
    QByteArray shown;
    const int code = TestSupport::WithFileSizeLimit(0, [&](QByteArray& out) {
        TestSupport::ScriptedUiScope ui;
        ui.ui.PushOK();  // the window's OK
        OmniRig::DaemonEngineCreate(ini)->SetDialogVisible(true);
        out = ui.ui.Texts().join('|').toUtf8();
        return 0;
    }, &shown);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(QString::fromUtf8(shown), "OmniRigSetup|Can't write " + ini + ".\r\n(57) " + TestSupport::SystemErrorText(EFBIG) + ".");
    EXPECT_EQ(TestSupport::ReadBytes(ini), before);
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

// The daemon's frequency text is read whole (a fraction of a hertz, as older daemons write, rounded) or
// not at all: a text that is no number gives no number, never its leading digits.
TEST(OmniRigDaemon, FrequencyTextsReadWholeOrNotAtAll)
{
    const struct {
        const char* text;
        bool read;
        int64_t hz;
    } cases[] = {
        {"14074000", true, 14074000},         {"14074000.000000", true, 14074000}, {"2400100000", true, 2400100000},
        {" 77323485328 ", true, 77323485328}, {"14.074.000", false, 0},            {"14074000Hz", false, 0},
        {"", false, 0},                       {"-14074000", false, 0},
    };
    for (const auto& c : cases) {
        int64_t hz = -1;
        EXPECT_EQ(OmniRig::DaemonFrequencyRead(QString::fromLatin1(c.text), hz), c.read) << c.text;
        EXPECT_EQ(hz, c.hz) << c.text;
    }
}
