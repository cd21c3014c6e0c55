/*
 * Tests the telnet side from the bytes up. The decoder is fed blocks cut at every position and
 * must give the same data and replies each time; address splitting and host comparison are checked
 * by tables of cases. The driver then connects over loopback to a simulated node, with the shared
 * sinks replaced by ones that gather data in one string and the other reports, in order, in a
 * list. Opening and closing report at once, while data and late answers need the event loop to
 * run, so the tests wait on conditions.
 */
#include "cluster/PktInternet.h"
#include "cluster/TelnetDecoder.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/NetHost.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// The two outputs of the decoder: what the user sees, and what has to go back to the node.
struct Decoded {
    QByteArray data, replies;
};

// One decoder takes both pieces, so a command begun in the first is finished in the second. Feed
// has to append to the replies: when the cut is at the end, the second piece is empty and the
// replies from the first must still be there.
Decoded DecodeInTwo(const QByteArray& block, qsizetype cut)
{
    TelnetDecoder decoder;
    Decoded d;
    d.data = decoder.Feed(block.left(cut), d.replies);
    d.data += decoder.Feed(block.mid(cut), d.replies);
    return d;
}

// The terminal type answer: IAC SB, option 0x18, a 0 for IS, the name, then IAC SE.
const QByteArray kTType = H("fffa1800") + "DEC-VT100" + H("fff0");

TEST(TelnetDecoder, AnswersNegotiationWholeAndAtEverySplit)
{
    struct Case {
        QByteArray in, data, replies;
    };
    // In telnet, FB is WILL, FC WONT, FD DO and FE DONT. An offer that is taken, FF FB 01, is
    // answered FF FD 01; a request that is turned down, FF FD 1F, gets FF FC 1F. WONT and DONT get
    // no reply, so the two ends cannot keep answering each other. A doubled 255 is one data byte.
    // The last row puts exactly kSubnegotiationMost filler bytes before IAC SE, and that block
    // must still be skipped whole.
    const Case cases[] = {
        {H("fffd18"), {}, H("fffb18")},
        {H("fffb01"), {}, H("fffd01")},
        {H("fffd1f"), {}, H("fffc1f")},
        {H("fffb03"), {}, H("fffe03")},
        {H("fffc01 fffe01"), {}, {}},
        {H("fff9"), {}, {}},
        {"x" + H("fffa1801fff0") + "y", "xy", kTType},
        {"A" + H("ffff") + "B", "A\xff" "B", {}},
        {H("fffa1f00500018fff0") + "login: ", "login: ", {}},  // window size skipped whole
        {"ok\r\n" + H("fffb00") + "\r\n", "ok\r\n\r\n", H("fffd00")},
        {H("fffa27") + QByteArray(TelnetDecoder::kSubnegotiationMost, 'v') + H("fff0") + "ok", "ok", {}},
    };
    for (const Case& c : cases) {
        // Both ends are included, so a three-byte command is run four times: cut before it, after
        // each of its first two bytes, and after it.
        for (qsizetype cut = 0; cut <= c.in.size(); ++cut) {
            const Decoded d = DecodeInTwo(c.in, cut);
            EXPECT_EQ(d.data, c.data) << c.in.toHex().constData() << " cut " << cut;
            EXPECT_EQ(d.replies, c.replies) << c.in.toHex().constData() << " cut " << cut;
        }
    }
}

// A sub-negotiation whose IAC SE never comes does not silence the session: past its bound, the bytes
// after SB, the option and one more byte are data again, and the commands among them are answered.
TEST(TelnetDecoder, ASubnegotiationWithoutItsEndGivesWayToTheData)
{
    const QByteArray spots = "DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n"
                             "DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n"
                             "DX de DL1AA:     21025.0  JA1XYZ       " + H("ffff") + "                  1134Z\r\n";
    const QByteArray in = H("fffa1f00500018") + spots + H("fffb01") + "end\r\n";
    // The option 1F and the 00 after it are lost, so the data starts at 50 00 18, which is P, NUL
    // and 0x18. The length 3 is given because the NUL would end the literal early. Escaped 255
    // pairs shrink to one byte, and the FF FB 01 before "end" leaves the data and shows up as the
    // reply.
    const QByteArray data = QByteArray("P\x00\x18", 3) + QByteArray(spots).replace("\xff\xff", "\xff") + "end\r\n";
    for (qsizetype cut = 0; cut <= in.size(); ++cut) {
        const Decoded d = DecodeInTwo(in, cut);
        EXPECT_EQ(d.data, data) << "cut " << cut;
        EXPECT_EQ(d.replies, H("fffd01")) << "cut " << cut;
    }
}

TEST(TelnetDecoder, EscapesOutgoing255)
{
    // The literals are broken after \xff because a hex escape takes in every hex digit that
    // follows, and b is one.
    EXPECT_EQ(TelnetDecoder::Escape("a\xff" "b"), "a\xff\xff" "b");
    EXPECT_EQ(TelnetDecoder::Escape("sh/dx\r\n"), "sh/dx\r\n");
}

TEST(TelnetAddress, SplitsHostAndPort)
{
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        int port;
        const char* problem;
    };
    // Without a port the answer is 23. One colon splits off a port, but a bare address with
    // several colons is IPv6 and needs a blank before its port: "::1 24001" gives ::1 and 24001.
    // Brackets and outer blanks are removed, while a zone such as %eth0 stays. A negative port
    // gets the same "too large" text as one above 65535.
    const Case cases[] = {
        {"dxc.example.net", true, "dxc.example.net", 23, ""},
        {"dxc.example.net 7300", true, "dxc.example.net", 7300, ""},
        {"dxc.example.net:7373", true, "dxc.example.net", 7373, ""},
        {"host abc", false, "", 0, "Bad network port address 'abc'"},
        {"host 70000", false, "", 0, "Network port address too large '70000'"},
        {"host:-1", false, "", 0, "Network port address too large '-1'"},
        {"::1", true, "::1", 23, ""},
        {"::1 24001", true, "::1", 24001, ""},
        {"[::1]:24001", true, "::1", 24001, ""},
        {"[::1] 24001", true, "::1", 24001, ""},
        {" [fe80::1%eth0] ", true, "fe80::1%eth0", 23, ""},
        {"2001:db8::7", true, "2001:db8::7", 23, ""},
        {"[::1]:x", false, "", 0, "Bad network port address 'x'"},
        {"[::1]:99999", false, "", 0, "Network port address too large '99999'"},
    };
    for (const Case& c : cases) {
        QString host, problem;
        int port = 0;
        EXPECT_EQ(PktInternet::AddressSplit(QString::fromLatin1(c.address), host, port, problem), c.ok) << c.address;
        // After a failure only the problem text is checked, so the empty host and port 0 in those
        // rows are fillers.
        if (c.ok) {
            EXPECT_EQ(host, QString::fromLatin1(c.host));
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_EQ(problem, QString::fromLatin1(c.problem));
        }
    }
}

// Whether an address names the host a connection goes to: the host as AddressSplit leaves it on both sides.
TEST(TelnetAddress, HostsCompareAsTheyNameTheServer)
{
    // Names compare without regard to case and are not looked up, so localhost differs from
    // 127.0.0.1. Addresses compare by value: short and long IPv6 forms match, and an IPv4-mapped
    // address equals its IPv4 form.
    const struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"dxc.example.net", "DXC.Example.NET", true},
        {"dxc.example.net", "dxc.example.org", false},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"::ffff:127.0.0.1", "127.0.0.1", true},
        {"::1", "0:0:0:0:0:0:0:1", true},
        {"2001:DB8::7", "2001:db8:0::7", true},
        {"::1", "127.0.0.1", false},
        {"localhost", "127.0.0.1", false},
        {"", "", true},
    };
    // Each pair is tried both ways round, since the order of the arguments must not matter.
    for (const Case& c : cases) {
        EXPECT_EQ(NetHost::SameHost(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same) << c.a << " " << c.b;
        EXPECT_EQ(NetHost::SameHost(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.same) << c.b << " " << c.a;
    }
}

// The telnet driver against the simulated node, its reports recorded.
class TelnetLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        PktInternet::ResetCurrent();
        PktPortSinks& sinks = PktPort::Sinks();
        saved = sinks;
        // Reports other than data are kept as "kind:text", so one list shows their order, kind and
        // wording. By their texts, 1 is a connection, 2 its end and 3 a status line.
        sinks.Event = [this](int source, int kind, const QString& text) {
            EXPECT_EQ(source, 1);
            if (kind == PktPortEvent::Data)
                received += text;
            else
                events << QString::number(kind) + QLatin1Char(':') + text;
        };
        sinks.Display = [this](const QString& text) { shown += text; };
        sinks.KeepAliveRestart = [this] { ++keepAliveRestarts; };
    }
    void TearDown() override
    {
        // Closing makes reports, and the sinks write to this fixture's members, so the driver is
        // reset before the old sinks return.
        PktInternet::ResetCurrent();
        PktPort::Sinks() = saved;
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    // The condition is tested once more at the end, so one that comes true during the last round
    // of events still counts.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QString Address() const { return QStringLiteral("127.0.0.1 %1").arg(sim.Port()); }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    ClusterSim sim;
    PktPortSinks saved;
    QStringList events;
    QString received;
    QString shown;
    int keepAliveRestarts = 0;
};

TEST_F(TelnetLink, ConnectsAnswersTheNodeAndSendsLines)
{
    PktInternet& net = PktInternet::Current();
    // PortOpen waits for the connection itself: both reports are there before the test has pumped
    // any events.
    ASSERT_TRUE(net.PortOpen(Address()));
    EXPECT_EQ(events.value(0), QStringLiteral("3:Connecting to: 127.0.0.1 %1").arg(sim.Port()));
    EXPECT_EQ(events.value(1), QStringLiteral("1:127.0.0.1"));
    EXPECT_EQ(keepAliveRestarts, 1);
    int state = 0, in = 0, out = 0;
    net.GetStatus(state, in, out);
    EXPECT_EQ(state, 3);

    ASSERT_TRUE(WaitFor([&] { return received.endsWith(QLatin1String("login: ")); }));
    EXPECT_EQ(received, QStringLiteral("login: "));
    // The node's opening negotiation gets three replies in a row: DO for option 01, WILL for 18
    // and WONT for 1F. None of it shows in the received text, which was just "login: ".
    ASSERT_TRUE(sim.WaitForReceived(H("fffd01fffb18fffc1f")));

    EXPECT_TRUE(net.PutData(QStringLiteral("sh/dx\r\n")));
    ASSERT_TRUE(sim.WaitForReceived("sh/dx\r\n"));
    EXPECT_EQ(sim.ReceivedLines(), QStringList{QStringLiteral("sh/dx")});

    // A block cut inside an IAC pair and a CR LF pair arrives whole.
    received.clear();
    const QByteArray text = "DX de W3LPL:     14025.0  K1ABC" + H("ffff") + "\r\nnext\r\n";
    // The text before the 255 pair is 31 characters long, so offset 32 lies between its two bytes.
    sim.SendCut(text, {32, 33, 36});
    ASSERT_TRUE(WaitFor([&] { return received.endsWith(QLatin1String("next\r\n")); }));
    EXPECT_EQ(received, QString::fromLatin1("DX de W3LPL:     14025.0  K1ABC\xff\r\nnext\r\n"));
}

// A node on the IPv6 loopback, its address written in brackets with a colon or a blank before the port.
TEST_F(TelnetLink, ConnectsToABracketedIPv6Address)
{
    ClusterSim six(QHostAddress::LocalHostIPv6);
    // A machine without IPv6 skips the test, as there is nothing to connect to.
    if (!six.IsListening())
        GTEST_SKIP() << "no IPv6 loopback here";
    for (const QString& address : {QStringLiteral("[::1]:%1"), QStringLiteral("[::1] %1")}) {
        PktInternet& net = PktInternet::Current();
        events.clear();
        received.clear();
        ASSERT_TRUE(net.PortOpen(address.arg(six.Port()))) << address.toStdString();
        EXPECT_EQ(events.value(0), QStringLiteral("3:Connecting to: ::1 %1").arg(six.Port()));
        ASSERT_TRUE(WaitFor([&] { return received.endsWith(QLatin1String("login: ")); }));
        // The same driver serves both address forms, so it is closed before the next open. The
        // reports this makes are dropped by the clear at the top of the loop.
        net.PortClose();
    }
}

TEST_F(TelnetLink, ReportsARemoteCloseAndAnExplicitClose)
{
    PktInternet& net = PktInternet::Current();
    ASSERT_TRUE(net.PortOpen(Address()));
    // Drops the reports of the connect, so the two awaited below can only come from the close.
    events.clear();
    sim.Send("bye\r\n");
    sim.Close();
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("2:127.0.0.1"), QStringLiteral("3:Disconnected")}));
    // Text sent just before the close must still be delivered.
    EXPECT_TRUE(received.endsWith(QLatin1String("bye\r\n")));
    // The address is emptied with the connection, which is why the explicit close below reports no
    // host.
    EXPECT_TRUE(net.sNetAddress.isEmpty());

    // Nothing open: both reports, the host and the status empty; sending does nothing.
    events.clear();
    EXPECT_TRUE(net.PortClose());
    EXPECT_EQ(events, (QStringList{QStringLiteral("2:"), QStringLiteral("3:")}));
    EXPECT_TRUE(net.PutData(QStringLiteral("x\r\n")));
}

TEST_F(TelnetLink, RefusedConnectionAndBadPortAreReported)
{
    // The port is read while the node still listens; once it stops, connecting there is refused.
    const quint16 port = sim.Port();
    sim.StopListening();
    PktInternet& net = PktInternet::Current();
    EXPECT_FALSE(net.PortOpen(QStringLiteral("127.0.0.1:%1").arg(port)));
    EXPECT_TRUE(shown.startsWith(QLatin1String("Network error connecting to '127.0.0.1'.\r\n"))) << shown.toStdString();
    EXPECT_EQ(net.bConnecting, false);

    // A port that cannot be parsed is reported in a message box, whereas the refused connection
    // above went to the display sink.
    EXPECT_FALSE(net.PortOpen(QStringLiteral("127.0.0.1 abc")));
    ASSERT_FALSE(ui.ui.Records().isEmpty());
    EXPECT_EQ(ui.ui.Records().last().text, QStringLiteral("Bad network port address 'abc'."));
    EXPECT_EQ(ui.ui.Records().last().title, QStringLiteral("Network Connect"));
}

TEST_F(TelnetLink, ATimedOutAttemptStillReportsItsLateAnswer)
{
    // A node that answers nothing: the connect wait is cut to nothing, so it runs out first.
    PktInternet& net = PktInternet::Current();
    net.iConnectWaitTicks = 0;
    // False here means only that the wait ran out. The attempt goes on with bConnecting set, so a
    // second open returns true and just says so. Once events run, the connection is reported as
    // usual and the flag is cleared.
    EXPECT_FALSE(net.PortOpen(Address()));
    EXPECT_EQ(ui.ui.Records().last().text, QStringLiteral("Can't connect to 127.0.0.1 - Connection request timed out."));
    EXPECT_TRUE(net.bConnecting);
    EXPECT_TRUE(net.PortOpen(Address()));  // in progress: nothing started
    EXPECT_EQ(ui.ui.Records().last().text, QStringLiteral("Connection to '127.0.0.1' in progress, please wait."));
    ASSERT_TRUE(WaitFor([&] { return events.contains(QStringLiteral("1:127.0.0.1")); }));
    EXPECT_FALSE(net.bConnecting);
}

}  // namespace
