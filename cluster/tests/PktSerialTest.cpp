/*
 * Checks the serial packet port over a pseudo-terminal, with a fake radio playing the TNC at the
 * far end. The fixture writes the settings and the port map first and then resets the port, so the
 * one a test opens works from them. Incoming text comes back through the shared event sink into
 * one string, and the tests pump Qt events until enough of it is there.
 */
#include "cluster/PktSerial.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "platform/SerialLines.h"
#include "platform/TextFile.h"
#include "testsupport/FakeRadio.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A TNC on the far side of a pseudo-terminal mapped to port 4, at 9600 8N1.
class TncLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tnc.IsOpen());
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        TavoInfo& info = TavoInfo::Current();
        info.iPktPort = 4;
        info.sPktBaud = QStringLiteral("9600");
        info.sPktParity = QStringLiteral("N");
        info.sPktDBits = QStringLiteral("8");
        info.sPktSBits = QStringLiteral("1");
        info.iPktFlow = 0;
        tnc.WritePortMap(data.path(), 4);
        PktSerial::ResetCurrent();
        saved = PktPort::Sinks();
        // Reports must come from source 0 as kind 4, so one of another kind fails whichever test
        // is running. The sink captures this fixture and has to be replaced before the fixture
        // goes.
        PktPort::Sinks().Event = [this](int source, int kind, const QString& text) {
            EXPECT_EQ(source, 0);
            EXPECT_EQ(kind, 4);
            received += text;
        };
    }
    void TearDown() override
    {
        // The port is reset first, while the sink still points at a live fixture.
        PktSerial::ResetCurrent();
        PktPort::Sinks() = saved;
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    // Counts characters, which equals bytes because the code page is single-byte. It gives up
    // after 3 seconds, so a silent link fails the test instead of hanging it.
    bool WaitForReceived(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (received.size() < count && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return received.size() >= count;
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    SerialLines::Recording lines;
    SerialLines::ScopedDriver lineScope{lines};
    FakeRadio tnc;
    PktPortSinks saved;
    QString received;
};

TEST_F(TncLink, PassesEveryByteBothWaysUnchanged)
{
    PktSerial& port = PktSerial::Current();
    ASSERT_TRUE(port.PortOpen());
    ASSERT_EQ(lines.changes.size(), 2);
    EXPECT_TRUE(lines.changes[0].line == SerialLines::Dtr && lines.changes[0].on);
    EXPECT_TRUE(lines.changes[1].line == SerialLines::Rts && lines.changes[1].on);

    QByteArray all;
    // The full range takes in NUL, CR and the XON and XOFF codes, 0x11 and 0x13, which a terminal
    // driver may change or swallow unless it is in raw mode.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    tnc.Inject(all);
    ASSERT_TRUE(WaitForReceived(256));
    EXPECT_EQ(received, TextFile::DecodeCp1252(all)) << "each byte read as its Windows-1252 character";

    // Sent text is Windows-1252: the first 128 codes go out as they are.
    const QString ascii = QString::fromLatin1(all.left(128));
    EXPECT_TRUE(port.PutData(ascii));
    ASSERT_TRUE(tnc.WaitForBytes(128));
    EXPECT_EQ(tnc.Received(), all.left(128));
    int state = 0, in = -1, out = -1;
    port.GetStatus(state, in, out);
    EXPECT_EQ(state, 3);
}

TEST_F(TncLink, TheTncAnswersConnectAndBusy)
{
    tnc.On("C K1ABC-1\r", "*** CONNECTED to K1ABC-1\r");
    tnc.On("C W1XYZ\r", "*** W1XYZ busy\r*** DISCONNECTED\r");
    PktSerial& port = PktSerial::Current();
    ASSERT_TRUE(port.PortOpen());
    port.PutData(QStringLiteral("C K1ABC-1\r"));
    ASSERT_TRUE(WaitForReceived(25));
    EXPECT_EQ(received, QStringLiteral("*** CONNECTED to K1ABC-1\r"));
    // The first answer is 25 characters with its CR, the second 15 + 17 = 32. Without this clear,
    // 25 old characters and 7 new ones would already end the second wait.
    received.clear();
    port.PutData(QStringLiteral("C W1XYZ\r"));
    ASSERT_TRUE(WaitForReceived(32));
    EXPECT_EQ(received, QStringLiteral("*** W1XYZ busy\r*** DISCONNECTED\r"));
}

TEST_F(TncLink, AMissingPortIsReportedAndLeftClosed)
{
    TavoInfo::Current().iPktPort = 9;  // not in the map: a device that does not exist here
    ProgramOptions::Current().sDataAreaName = data.path();
    QFile::remove(data.filePath(QStringLiteral("Ports.ini")));
    QFile map(data.filePath(QStringLiteral("Ports.ini")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("[Ports]\r\nCOM9=/dev/brevon-no-such-tnc\r\n");
    map.close();
    PktSerial& port = PktSerial::Current();
    EXPECT_FALSE(port.PortOpen());
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_TRUE(ui.ui.Records()[0].text.startsWith(
        QLatin1String("Can't open packet comm port 9 - Check port settings in 'Options/Packet Options'.")));
    EXPECT_EQ(ui.ui.Records()[0].title, QStringLiteral("TNC Open"));
    EXPECT_FALSE(port.IsOpen());
    // Sending on a closed port still returns true, so the result does not tell whether anything
    // went out. The state does tell the two apart: 1 here, 3 on an open port.
    EXPECT_TRUE(port.PutData(QStringLiteral("x")));
    int state = 0, in = 0, out = 0;
    port.GetStatus(state, in, out);
    EXPECT_EQ(state, 1);
}

}  // namespace
