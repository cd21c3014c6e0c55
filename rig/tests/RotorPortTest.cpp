// The rotor port against a recording pseudo-terminal: each family's sequence with its waits, the heading
// text, the refusals, a second request during a running one, and the close-after-every-turn option.

#include "rig/RotorEnv.h"
#include "rig/RotorPort.h"
#include "rig/tests/RigFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

class RotorTest : public RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        RotorPort::ResetCurrent();
        Rotor(QStringLiteral("Hy-Gain DCU-1"));
    }
    void Rotor(const QString& type, int port = 3)
    {
        TavoInfo& info = TavoInfo::Current();
        info.sRotorType = type;
        info.iRotorPort = port;
        info.sRotorBaud = QStringLiteral("4800");
        RotorPort::Current().PortClose();
        radio.Clear();
    }
    void Turn(const QString& to)
    {
        RotorPort::Current().RotorRotate(to);
        Settle(80);
    }
    // All a turn sends is on the line when it returns; the fake reads it as events run. Waits until the fake
    // has as many bytes as expected before it compares.
    static void ExpectReceived(FakeRadio& fake, const QByteArray& expected)
    {
        fake.WaitForBytes(int(expected.size()));
        EXPECT_EQ(fake.Received(), expected);
    }
    // The chunks as "time:text", the time after the first chunk in tenths of a second (rounded down).
    QStringList Timeline() const
    {
        QStringList lines;
        const QList<FakeRadio::Chunk> chunks = radio.Chunks();
        for (const FakeRadio::Chunk& c : chunks)
            lines << QStringLiteral("%1:%2")
                         .arg((c.ms - chunks[0].ms) / 100)
                         .arg(QString::fromLatin1(c.bytes).replace('\r', '|'));
        return lines;
    }
    // The chunks match "tenths:text" in order: the same texts, each sent no sooner than given and at most
    // half a second later (a busy machine delays the wake-ups, never shortens a wait). The times are when the
    // radio read each chunk, so a late read of the first one makes the next gap look shorter: one tenth of slack
    // below.
    void ExpectTimeline(const QStringList& expected)
    {
        qsizetype bytes = 0;
        for (const QString& chunk : expected)
            bytes += chunk.section(QLatin1Char(':'), 1).size();
        radio.WaitForBytes(int(bytes));
        const QStringList actual = Timeline();
        ASSERT_EQ(actual.size(), expected.size()) << actual.join(QLatin1Char(' ')).toStdString();
        for (qsizetype i = 0; i < actual.size(); ++i) {
            const int at = actual[i].section(QLatin1Char(':'), 0, 0).toInt();
            const int want = expected[i].section(QLatin1Char(':'), 0, 0).toInt();
            EXPECT_EQ(actual[i].section(QLatin1Char(':'), 1), expected[i].section(QLatin1Char(':'), 1));
            EXPECT_GE(at, want - 1) << actual[i].toStdString();
            EXPECT_LE(at, want + 5) << actual[i].toStdString();
        }
    }
};

}  // namespace

TEST_F(RotorTest, HyGainOpensWithASemicolonThenOnlyTheTurn)
{
    Turn(QStringLiteral("45"));
    ExpectTimeline({"0:;", "10:AP1045;", "20:AM1;"});
    EXPECT_TRUE(RotorPort::Current().IsPortOpen());
    radio.Clear();
    Turn(QStringLiteral("360"));
    ExpectReceived(radio, "AP1000;AM1;");
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(RotorTest, YaesuAndBothOrionForms)
{
    struct Case {
        const char* type;
        const char* heading;
        QStringList timeline;
    } cases[] = {
        {"Yaesu 800/1000/2700/2800", "(270:)", {"0:S|", "10:M270|"}},
        {"Orion 2800P-A", "45", {"0:S|", "10:A|", "15:045|"}},
        {"Orion 2800PX", " 359.6", {"0:S|", "10:A360|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rotor(QString::fromLatin1(c.type));
        Turn(QString::fromLatin1(c.heading));
        ExpectTimeline(c.timeline);
    }
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(RotorTest, RefusalsSendNothing)
{
    struct Case {
        const char* type;
        int port;
        const char* to;
        const char* box;
    } cases[] = {
        {"Hy-Gain DCU-1", 3, "-1", "Rotor heading must be 0-360."},
        {"Hy-Gain DCU-1", 3, "361", "Rotor heading must be 0-360."},
        {"Hy-Gain DCU-1", 0, "45", "Rotor port not set.\r\nCheck settings in 'Options/Rotor Port Select'."},
        {"", 3, "45", "Rotor type not set.\r\nCheck settings in 'Options/Rotor Port Select'."},
        {"Hy-Gain DCU-1", 3, "W1AW",
         "To use a call or prefix as a rotor position you must set your location, use Options/Station Info."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ui.ui.ClearRecords();
        Rotor(QString::fromLatin1(c.type), c.port);
        Turn(QString::fromLatin1(c.to));
        EXPECT_EQ(radio.Received(), QByteArray());
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Set Rotor Heading|") + QString::fromLatin1(c.box)});
        EXPECT_FALSE(RotorPort::Current().IsPortOpen());
    }
    // A model without a make opens the port but sends nothing.
    ui.ui.ClearRecords();
    Rotor(QStringLiteral("2800PX"));
    Turn(QStringLiteral("45"));
    EXPECT_EQ(radio.Received(), QByteArray());
    EXPECT_EQ(Boxes(), QStringList{"Set Rotor Heading|Can't handle rotor type \"2800PX\"."});
}

TEST_F(RotorTest, SecondRequestDuringASequenceIsRefused)
{
    QTimer::singleShot(300, [] { RotorPort::Current().RotorRotate(QStringLiteral("90")); });
    Turn(QStringLiteral("45"));
    ExpectReceived(radio, ";AP1045;AM1;");
    EXPECT_FALSE(RotorPort::Current().Busy());
}

TEST_F(RotorTest, ClosesAfterEveryTurnWhenAsked)
{
    TavoInfo::Current().bRotorPortClose = true;
    Turn(QStringLiteral("10"));
    Turn(QStringLiteral("20"));
    ExpectReceived(radio, ";AP1010;AM1;;AP1020;AM1;");
    EXPECT_FALSE(RotorPort::Current().IsPortOpen());
    // A missing device is reported with the failure and leaves the port closed.
    ui.ui.ClearRecords();
    Rotor(QStringLiteral("Hy-Gain DCU-1"), 30);
    Turn(QStringLiteral("10"));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("Set Rotor Heading|Can't set rotor heading.\r\nCheck settings in 'Options/Rotor Port Select'.\r\n("))
        << Boxes()[0].toStdString();
}

// A rotor whose adapter is pulled, whether the port notices while idle or only at the next turn: that
// turn says so once with the details, the port is closed (nothing keeps answering a dead device), and the
// turn after the adapter comes back at the same path reaches the rotor.
TEST_F(RotorTest, APulledRotorIsSaidOnceClosedAndOpenedAgainOnTheNextTurn)
{
    for (const bool noticedWhileIdle : {true, false}) {
        SCOPED_TRACE(noticedWhileIdle);
        auto rotor = std::make_unique<FakeRadio>();
        rotor->WritePortMap(data.path(), 3);
        Rotor(QStringLiteral("Yaesu G-800DXA"));
        ui.ui.ClearRecords();
        Turn(QStringLiteral("45"));
        ASSERT_TRUE(rotor->WaitForBytes(int(strlen("S\rM045\r"))));
        ASSERT_TRUE(RotorPort::Current().IsPortOpen());

        rotor->Vanish();
        if (noticedWhileIdle) {
            Settle(200);
            EXPECT_FALSE(RotorPort::Current().IsPortOpen()) << "a dead port left open keeps the process busy";
            EXPECT_EQ(Boxes(), QStringList());
        }
        Turn(QStringLiteral("90"));
        ASSERT_EQ(Boxes().size(), 1);
        EXPECT_TRUE(Boxes()[0].startsWith(
            "Set Rotor Heading|Can't set rotor heading.\r\nCheck settings in 'Options/Rotor Port Select'.\r\n("))
            << Boxes()[0].toStdString();
        EXPECT_FALSE(RotorPort::Current().IsPortOpen());

        rotor = std::make_unique<FakeRadio>();  // plugged in again
        rotor->WritePortMap(data.path(), 3);
        Turn(QStringLiteral("180"));
        ASSERT_TRUE(rotor->WaitForBytes(int(strlen("S\rM180\r"))));
        EXPECT_EQ(rotor->Received(), QByteArray("S\rM180\r"));
        EXPECT_EQ(Boxes().size(), 1);
    }
}

// The rotor port changed in its dialog while a turn runs: the turn finishes on the port it began on, with
// no box, and the next turn goes to the new port.
TEST_F(RotorTest, APortSavedDuringATurnLetsTheTurnFinishAndTheNextGoToTheNewPort)
{
    FakeRadio moved;
    QFile map(QDir(data.path()).filePath(QStringLiteral("Ports.ini")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    const QString ports = QStringLiteral("[Ports]\r\nCOM3=%1\r\nCOM4=%2\r\n").arg(radio.SlavePath(), moved.SlavePath());
    map.write(ports.toLocal8Bit());
    map.close();
    RotorEnv dialog;
    QTimer::singleShot(300, &dialog, [&dialog] {
        dialog.findChild<QComboBox*>(QStringLiteral("CommPortList"))->setCurrentIndex(4);
        dialog.SaveClick();
    });
    Turn(QStringLiteral("45"));
    EXPECT_EQ(TavoInfo::Current().iRotorPort, 4);
    ExpectReceived(radio, ";AP1045;AM1;");
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_FALSE(RotorPort::Current().IsPortOpen()) << "let go after the turn, for the new settings";

    Turn(QStringLiteral("90"));
    ASSERT_TRUE(moved.WaitForBytes(int(strlen(";AP1090;AM1;"))));
    EXPECT_EQ(moved.Received(), QByteArray(";AP1090;AM1;"));
    EXPECT_EQ(radio.Received(), QByteArray(";AP1045;AM1;"));
    EXPECT_EQ(Boxes(), QStringList());
}
