// The rig port's opening, dispatch and exchange against the fake radio: delays, replies that come
// short, late or never, stray input, a device that disappears, the debug trace, the extended state of
// the K3 and the rig-server path.

#include "rig/RigCommandSets.h"
#include "rig/RigExchange.h"
#include "rig/RigOmniClient.h"
#include "rig/tests/RigFixture.h"

#include "platform/RtError.h"
#include "platform/Stopwatch.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace {

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

}  // namespace

TEST_F(RigTest, PortMapOpensTheFakeAndRaisesItsLines)
{
    Rig("Elecraft K2");
    radio.On("IF;", KenwoodIF("00014025000", '3'));
    int64_t hz = 0;
    QString mode;
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 14025000);
    EXPECT_EQ(mode, "CW");
    EXPECT_TRUE(Port().RigPortStatus());
    ASSERT_EQ(lines.changes.size(), 2);
    EXPECT_EQ(lines.changes[0].line, SerialLines::Dtr);
    EXPECT_EQ(lines.changes[1].line, SerialLines::Rts);
    EXPECT_TRUE(lines.changes[0].on && lines.changes[1].on);

    // A rig type without a model never counts as open: each operation opens the port anew.
    Rig("Flex");
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(lines.changes.size(), 6);
    EXPECT_EQ(Port().Make(), "FLEX");
    EXPECT_EQ(Boxes(), QStringList());
}

// The waits before each command and between the Paragon's characters, measured on the program's own
// writes: each gap at least the wait the model asks for (a busy machine lengthens a gap, never shortens it).
TEST_F(RigTest, CommandDelaysAndTheParagonsPacing)
{
    struct Case {
        const char* type;
        const char* address;
        int64_t hz;
        const char* mode;
        QList<QByteArray> writes;
        QList<int> gapsMs;  // the least time before each write: from the set's start, then from the write before
    };
    const QList<Case> cases = {
        {"Kenwood TS-570", "", 7030000, "CW", {"FA00007030000;", "MD3;"}, {250, 250}},
        // The clear, its character pause and the set delay; then each character a pause after the one before.
        {"TenTec 585 Paragon-I", "", 7025490, "CW", {"=", "P", "0", "7", "W", "0", "2", "5", "4", "@"},
         {500, 575, 575, 75, 75, 75, 75, 75, 75, 75}},
        {"Icom IC-735", "04", 14025000, "USB", {H("FE FE 04 E0 06 01 FD"), H("FE FE 04 E0 05 00 50 02 14 00 FD")},
         {1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rig(c.type, c.address);
        for (const QByteArray& command : c.writes)
            if (c.address[0] != 0)
                radio.On(command, H("FE FE E0 04 FB FD"));
        QList<std::pair<qint64, QByteArray>> writes;
        RigExchange::WriteWatchSet([&writes](qint64 ms, const QByteArray& bytes) { writes.append({ms, bytes}); });
        const qint64 start = Clock::MonotonicMs();
        radio.Clear();
        EXPECT_TRUE(Port().RigInfoSet(c.hz, c.mode, false));
        RigExchange::WriteWatchSet({});
        ASSERT_EQ(writes.size(), c.writes.size());
        for (qsizetype i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].second, c.writes[i]) << i;
            EXPECT_GE(writes[i].first - (i == 0 ? start : writes[i - 1].first), c.gapsMs[i]) << i;
        }
        QByteArray all;
        for (const QByteArray& command : c.writes)
            all += command;
        Arrived(all.size());
        EXPECT_EQ(radio.Received(), all);
    }
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(RigTest, WhatIsSetWhenFrequencyOrModeIsMissing)
{
    Rig("Elecraft K2");
    const struct {
        int64_t hz;
        const char* mode;
        const char* sent;
    } cases[] = {
        {0, "CW", "MD3;"},                          // 0: the frequency is left alone
        {-5, "LSB", "MD1;"},                        // nor is a negative one ever written
        {14074000, "XYZZY", "FA00014074000;MD2;"},  // an unknown mode: the sideband by frequency
        {0, "XYZZY", ""},                           // nothing to say at all
        {3750000, "SSB", "FA00003750000;MD1;"},
    };
    for (const auto& c : cases) {
        radio.Clear();
        EXPECT_TRUE(Port().RigInfoSet(c.hz, c.mode, false));
        Settle();
        EXPECT_EQ(radio.Received(), QByteArray(c.sent)) << c.hz << " " << c.mode;
    }
    EXPECT_EQ(Boxes(), QStringList());
}

// Frequencies chosen while the radio is still being told another (double-clicks on two spots a tenth of a
// second apart): none is dropped without a word; the radio ends on the one chosen last.
TEST_F(RigTest, ASetChosenWhileAnotherIsSentIsSentAfterIt)
{
    Rig("Kenwood TS-570");  // a quarter of a second before each command
    radio.Clear();
    QObject context;
    QTimer::singleShot(100, &context, [this] { Port().RigInfoSet(14025000, "USB", false); });
    QTimer::singleShot(200, &context, [this] { Port().RigInfoSet(21025000, "CW", false); });
    EXPECT_TRUE(Port().RigInfoSet(7030000, "CW", false));
    const QByteArray sent("FA00007030000;MD3;FA00021025000;MD3;");
    Arrived(sent.size());
    EXPECT_EQ(radio.Received(), sent);
    EXPECT_FALSE(Port().Busy());
    EXPECT_EQ(Boxes(), QStringList());
}

// A Set Rig chosen while a read waits for the radio (the status poll, Ctrl+A, the K3's state) is sent as
// soon as the read is done, not left for whatever operation comes next.
TEST_F(RigTest, ASetChosenWhileAReadWaitsIsSentWhenTheReadEnds)
{
    Rig("Elecraft K3");
    radio.On("IF;", KenwoodIF("00014025000", '2'), 300);
    radio.On("K31;DS;K30;", "DS" + QByteArray(8, '0') + char(0x20) + char(0x00) + ';', 300);
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended state" : "frequency and mode");
        radio.Clear();
        QObject context;
        QTimer::singleShot(100, &context, [this] { Port().RigInfoSet(7030000, "CW", false); });
        int64_t hz = 0;
        QString mode;
        int32_t flags = 0;
        EXPECT_TRUE(extended ? Port().RigInfoGetExtended("USB", flags, false) : Port().RigInfoGet(hz, mode, false));
        const QByteArray sent = QByteArray(extended ? "K31;DS;K30;" : "IF;") + "FA00007030000;MD3;";
        EXPECT_TRUE(Arrived(sent.size())) << radio.Received().toStdString();
        EXPECT_EQ(radio.Received(), sent);
        EXPECT_FALSE(Port().Busy());
    }
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(RigTest, ConfigurationFailures)
{
    TavoInfo& info = TavoInfo::Current();
    int64_t hz = 1;
    QString mode = "x";
    Rig("");
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 0);
    EXPECT_EQ(mode, "");
    EXPECT_FALSE(Port().RigInfoSet(14025000, "USB", false));
    EXPECT_FALSE(Port().RigPortOpen());

    Rig("Foo Bar");
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_FALSE(Port().RigInfoSet(14025000, "USB", false));
    EXPECT_TRUE(Port().RigPortStatus()) << "the port itself opened";

    // Another kind holds the port; then a device that is not there.
    info.iPktPortType = 0;
    info.iPktPort = 3;
    Rig("Icom IC-7300", "5E");
    EXPECT_FALSE(Port().RigInfoSet(14025000, "USB", false));
    info.iPktPort = 1;
    TestSupport::WriteBytes(data.path() + "/Ports.ini", "[Ports]\r\nCOM3=/nonexistent/tty\r\n");
    EXPECT_FALSE(Port().RigInfoSet(14025000, "USB", false));
    EXPECT_FALSE(Port().RigPortStatus());

    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(boxes[0], "Rig Get Freq/Mode|No HF rig port configured.");
    EXPECT_EQ(boxes[1], "Get Rig Frequency/Mode|Unknown rig type: Foo Bar.");
    EXPECT_EQ(boxes[2], "Rig Set Freq/Mode|Unknown rig type: Foo Bar.");
    EXPECT_TRUE(boxes[3].startsWith("Open Rig port|The Rig and Packet TNC ports are both set to port number 3."));
    EXPECT_TRUE(boxes[4].startsWith("Rig Port Open|Can't open rig port: \r\nPort = 3, Baud = 9600, Parity = N\r\n"
                                    "Company = ICOM, Model = IC-7300.\r\n(8002) Invalid port number: /nonexistent/tty"))
        << boxes[4].toStdString();
}

TEST_F(RigTest, ShortReplyAndAnOverflowingOne)
{
    Rig("JRC JST-245");
    radio.On("I\r", "I0021");
    int64_t hz = 0;
    QString mode;
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(Boxes(), QStringList({"Rig Get Freq/Mode|Rig response for Get Freq/Mode too short, received: 5, "
                                    "expected: 13."}));

    // A binary frequency beyond 32 bits is read whole, never wrapped, and named as it is.
    ui.ui.ClearRecords();
    Rig("Yaesu FT-920");
    radio.On(H("00 00 00 02 10"), H("00 FF FF FF FF 00 00 01") + QByteArray(20, '\0'));
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 0);
    EXPECT_EQ(Boxes(), QStringList({"Get Rig Info|Rig response could not be read: 4294.967295 MHz is beyond the "
                                    "999.99999 MHz the rig's frequency command carries."}));
}

TEST_F(RigTest, RepliesQuickLateAndStray)
{
    Rig("Elecraft K2");
    radio.On("IF;", KenwoodIF("00014025000", '2'));
    int64_t hz = 0;
    QString mode;
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_LT(took.elapsed(), 2000) << "a reply that is there ends the wait at the next look, not after 4 s";

    // Stray bytes, whether already read or still in the line, never reach the next reply.
    radio.Inject("IF00000000001;");
    Settle();
    radio.Inject("XX;");
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 14025000);

    radio.On("IF;", KenwoodIF("00007030000", '3'), 1200);
    took.restart();
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_GE(took.elapsed(), 1200);
    EXPECT_EQ(hz, 7030000);
    EXPECT_EQ(mode, "CW");
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(RigTest, DeadRadioKeepsTheWindowAliveAndSaysSoOnce)
{
    Rig("Kenwood TS-570");
    PaintCounter canvas;
    canvas.resize(100, 100);
    QLineEdit edit;
    canvas.show();
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.paints = 0;

    int nestedRefused = 0;
    QTimer poke;
    poke.setInterval(100);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        canvas.update();
        QTest::keyClick(&edit, Qt::Key_A);
        if (Port().Busy()) {
            int64_t hz = 0;
            QString mode;
            if (!Port().RigInfoGet(hz, mode, false))
                ++nestedRefused;
        }
    });
    poke.start();
    int64_t hz = 0;
    QString mode;
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    poke.stop();
    EXPECT_GE(took.elapsed(), 4000);
    EXPECT_LT(took.elapsed(), 8000);
    EXPECT_GE(canvas.paints, 10) << "the window repainted while the radio was awaited";
    EXPECT_GE(edit.text().size(), 10) << "typing went on";
    EXPECT_GE(nestedRefused, 10) << "a second operation during the wait is refused";
    EXPECT_EQ(Boxes(), QStringList({"Send Rig Command|No response from rig."}));
}

TEST_F(RigTest, VanishedDeviceIsReportedOnceAndClosed)
{
    Rig("Elecraft K2");
    radio.On("IF;", KenwoodIF("00014025000", '2'));
    int64_t hz = 0;
    QString mode;
    ASSERT_TRUE(Port().RigInfoGet(hz, mode, false));
    radio.Vanish();
    Settle(1500);  // several receive timer ticks
    EXPECT_FALSE(Port().RigPortStatus());
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "OnComm|Can't read rig port.\r\n(57) Device I/O error: " + radio.SlavePath() +
                            " could not be read; the device was removed or stopped working.");
    EXPECT_EQ(Port().Model(), "") << "the next operation opens afresh";
}

TEST_F(RigTest, DebugModeShowsAndTracesEveryCommandAndReply)
{
    TavoInfo& info = TavoInfo::Current();
    info.oStationInfo->sMyCallsign = "trxprobe";
    info.sBrevonVersion = "6.74";
    EXPECT_TRUE(RigPort::DebugWanted());
    Rig("Elecraft K2");
    radio.On("IF;", KenwoodIF("00014025000", '2'));
    int64_t hz = 0;
    QString mode;
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, RigPort::DebugWanted()));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "Get rig freq/mode|hex: 49 46 3B \r\nstring: IF;");
    EXPECT_TRUE(boxes[1].startsWith("Response|000: 49 46 30 30 30 31 34 30 32 35 30 30 30 30 30 30 \r\n010: "));

    const QString trace = QString::fromLatin1(TestSupport::ReadBytes(data.path() + "/RigTest.out"));
    const QStringList traced = trace.split("\r\n");
    ASSERT_GE(traced.size(), 8);
    EXPECT_TRUE(traced[0].startsWith("Brevon Version 6.74 - "));
    EXPECT_EQ(traced[1], "");
    EXPECT_EQ(traced[2], "Rig=Elecraft K2, Port=3, Baud=9600, DBits=8, SBits=1, Flow=0");
    EXPECT_EQ(traced.mid(3, 5), QStringList({"", "Get rig freq/mode:", "", "hex: 49 46 3B ", "string: IF;"}));
    EXPECT_TRUE(trace.contains("\r\nResponse:\r\n\r\n000: 49 46 "));
}

// The trace keeps every character it is given: the bytes of a binary command shown as text (0x80-0x9F
// too) and a name outside Windows-1252.
TEST_F(RigTest, TraceKeepsEveryCharacter)
{
    RigExchange exchange;
    const QString text = QString::fromLatin1("string: \xFE\xFE\x94\xE0\x03") + QString::fromUtf8(" Łódź Иван");
    ASSERT_TRUE(exchange.RigTraceWrite(text));
    QString read;
    ASSERT_TRUE(TextFile::ReadText(data.path() + "/RigTest.out", read));
    EXPECT_TRUE(read.contains("\r\n\r\n" + text + "\r\n")) << read.toStdString();
}

TEST_F(RigTest, ElecraftK3ExtendedState)
{
    // Antenna 2 (bit 0x20 of byte 11), AM with sub-mode 1600 (0x08 in byte 6, 0x20 in byte 7).
    Rig("Elecraft K3");
    QByteArray display = "DS" + QByteArray(8, '0') + char(0x20) + char(0x00) + ';';
    radio.On("K31;DS;K30;", display);
    radio.On("IC;", QByteArray("IC") + "000" + char(0x08) + char(0x20) + ';');
    int32_t flags = 0;
    EXPECT_TRUE(Port().RigInfoGetExtended("AM", flags, false));
    EXPECT_EQ(flags, 0x82);
    EXPECT_TRUE(Port().RigInfoGetExtended("USB", flags, false));
    EXPECT_EQ(flags, 0x02) << "the sub-mode only in AM";

    radio.Clear();
    EXPECT_TRUE(Port().RigInfoSetExtended("AM", 0x41, false));
    Settle();
    EXPECT_EQ(radio.Received(), QByteArray("K31;DS;K30;IC;SWT26;IS 1400;"));
    radio.Clear();
    EXPECT_TRUE(Port().RigInfoSetExtended("USB", 0x00, false));
    Settle();
    EXPECT_EQ(radio.Received(), QByteArray("K31;DS;K30;")) << "wanted 0: no antenna command";

    Rig("Icom IC-7300", "5E");
    radio.Clear();
    flags = 7;
    EXPECT_TRUE(Port().RigInfoGetExtended("AM", flags, false));
    EXPECT_TRUE(Port().RigInfoSetExtended("AM", 0x41, false));
    Settle();
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(radio.Received(), QByteArray());
    EXPECT_EQ(Boxes(), QStringList());
}

namespace {

struct ServerCalls {
    int rig = 0;
    QList<std::pair<int64_t, int>> sets;
    bool online = true;
};

class FakeServerClient : public RigOmniClient {
public:
    explicit FakeServerClient(ServerCalls& calls) : calls_(calls) {}
    bool OmniStart(int iRigNumber) override
    {
        calls_.rig = iRigNumber;
        return true;
    }
    void OmniStop() override {}
    bool OmniRigOnline() const override { return calls_.online; }
    bool OmniGetRigInfo(int64_t& lRigFreq, QString& sRigMode, bool) override
    {
        lRigFreq = 145000000;
        sRigMode = "FM";
        return true;
    }
    bool OmniSetRigInfo(int64_t lFreqHz, int iModeIndex) override
    {
        calls_.sets.append({lFreqHz, iModeIndex});
        return true;
    }

private:
    ServerCalls& calls_;
};

}  // namespace

TEST_F(RigTest, RigServerPath)
{
    TavoInfo& info = TavoInfo::Current();
    info.sRigVia = "OmniRig2";
    EXPECT_FALSE(Port().RigPortOpen());
    EXPECT_EQ(Boxes(), QStringList({"Rig Port Open|Can't open OmniRig port, OmniRig is not installed (429)."}));

    ServerCalls calls;
    RigPort::OmniClientFactorySet([&calls] { return std::make_unique<FakeServerClient>(calls); });
    info.bRigOmniCWLower = true;
    info.iRigDataMode = 4;
    EXPECT_TRUE(Port().RigPortOpen());
    EXPECT_EQ(calls.rig, 2);
    EXPECT_TRUE(Port().RigPortStatus());
    calls.online = false;
    EXPECT_FALSE(Port().RigPortStatus());
    EXPECT_TRUE(Port().RigInfoSet(7030000, "CW", false));
    EXPECT_TRUE(Port().RigInfoSet(-1, "RTTY", false));
    EXPECT_EQ(calls.sets, (QList<std::pair<int64_t, int>>{{7030000, 105}, {0, 106}}));
    int64_t hz = 0;
    QString mode;
    EXPECT_TRUE(Port().RigInfoGet(hz, mode, false));
    EXPECT_EQ(hz, 145000000);
    EXPECT_EQ(mode, "FM");
    RigPort::OmniClientFactorySet(nullptr);
}

TEST_F(RigTest, IcomWithoutAnAddressSendsNothing)
{
    Rig("Icom IC-7300", "");
    EXPECT_FALSE(Port().RigInfoSet(14025000, "USB", false));
    int64_t hz = 0;
    QString mode;
    EXPECT_FALSE(Port().RigInfoGet(hz, mode, false));
    Settle();
    EXPECT_EQ(radio.Received(), QByteArray());
    EXPECT_EQ(Boxes(), QStringList({"Rig Port|No port number.", "Rig Port|No port number."}));
}
