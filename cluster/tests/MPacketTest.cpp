/*
 * Drives packet sessions end to end and checks three sides of each: what reaches the other end of
 * the link, what the terminal shows, and what the boxes say. Telnet cases talk to a simulated node
 * on loopback, serial ones to a fake TNC found through a port map, and a further fixture keeps a
 * recording running. Settings live in shared singletons and have to be in place before
 * PacketStart, and answers to prompts are queued before the call that asks. Data arrives
 * asynchronously, so the tests wait for a line or a byte count before they compare.
 */
#include "cluster/tests/ClusterFixture.h"
#include "core/MMessages.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakeRadio.h"
#include "testsupport/StuckFifo.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTimer>

namespace {

// The simulated node is a member, so it exists and has its port before SetUp writes the address.
// PacketStart is left to the tests, which may first change a setting or replace a seam.
class PacketOverTelnet : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        TavoInfo& info = TavoInfo::Current();
        info.iPktPortType = 1;
        // Host and port share one string, parted by a blank. The port part is checked on its own
        // when the session starts, as the bad port test shows.
        info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
    }
    ClusterSim sim;
};

TEST_F(PacketOverTelnet, StartConnectsSendsEchoesAndReportsTheRemoteClose)
{
    ASSERT_TRUE(MPacket::PacketStart());
    ASSERT_TRUE(terminal);
    EXPECT_TRUE(terminal->started);
    EXPECT_TRUE(Tavo::Get().bPacketWindowOpen);
    EXPECT_TRUE(terminal->messages.contains(QStringLiteral("Connecting to: 127.0.0.1 %1").arg(sim.Port())));
    EXPECT_TRUE(terminal->messages.contains(QStringLiteral("Connected to 127.0.0.1")));
    // The greeting ends in a prompt without a line end, so it is awaited in the raw received text;
    // the list of finished lines does not hold it yet.
    ASSERT_TRUE(WaitFor([&] { return terminal->received.endsWith(QLatin1String("login: ")); }));

    MPacket::PacketSend(QStringLiteral("sh/dx\r"));
    // Over telnet the CR goes out as CR LF, and the echo shows the same pair. The TNC tests expect
    // a bare CR on the wire.
    ASSERT_TRUE(sim.WaitForReceived("sh/dx\r\n"));
    EXPECT_EQ(terminal->echoed, QStringLiteral("sh/dx\r\n"));

    sim.Send("DX de W3LPL:     14025.0  K1ABC        CQ                        1200Z\r\n");
    // The close follows the spot at once, so the checks below also prove that data sent just ahead
    // of a close still reaches the terminal.
    sim.Close();
    ASSERT_TRUE(WaitFor([&] { return !terminal->shownLines.isEmpty(); }));
    EXPECT_EQ(terminal->shownLines, QStringList{QStringLiteral("*** Disconnected from 127.0.0.1")});
    // The login prompt had no line end: the spot completes its line.
    EXPECT_TRUE(terminal->lines.value(0).startsWith(QLatin1String("login: DX de W3LPL")));
    EXPECT_EQ(terminal->messages.last(), QStringLiteral("Disconnected"));
}

TEST_F(PacketOverTelnet, FileLinesGoOutPausedThenSendDone)
{
    const QDateTime t0(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
    // With the clock fixed, the two-second pause depends only on the times set below, not on how
    // fast the test runs.
    Clock::ScopedFixed clock(t0);
    TavoInfo::Current().iPktSendPause = 2;
    ASSERT_TRUE(MPacket::PacketStart());
    ASSERT_TRUE(WaitFor([&] { return terminal->received.endsWith(QLatin1String("login: ")); }));
    // Line ends of every kind.
    WriteData(QStringLiteral("cmds.txt"), "one\r\ntwo\nthree\r");
    QString name = QStringLiteral("cmds.txt");
    ASSERT_TRUE(MPacket::SendFileStart(name, nullptr));
    EXPECT_TRUE(MPacket::Get().iPacketFlags & MPacket::FlagSending);
    // The first line leaves within SendFileStart itself, before any step, hence time 0.
    QStringList sentAt{QStringLiteral("0=") + terminal->echoed.trimmed()};
    // An hour set back (a time server's step) after the first line: the pause is the time that passes.
    const QDateTime back = t0.addSecs(-3600);
    Clock::SetFixed(back);
    // Sixty steps of 100 ms cover six seconds, enough for lines at 0, 2 and 4 and for the end of
    // the send. Step 20 gives 20 / 10.0, written as "2"; a line one step late would show as "2.1"
    // and fail the comparison.
    for (int tenths = 1; tenths <= 60; ++tenths) {
        Clock::SetFixed(back.addMSecs(tenths * 100));
        const QString before = terminal->echoed;
        MPacket::SendFileStep();
        if (terminal->echoed != before)
            sentAt << QString::number(tenths / 10.0) + QLatin1Char('=') + terminal->echoed.mid(before.size()).trimmed();
    }
    EXPECT_EQ(sentAt, (QStringList{QStringLiteral("0=one"), QStringLiteral("2=two"), QStringLiteral("4=three")}));
    EXPECT_TRUE(MPacket::Get().sSendFileName.isEmpty());
    EXPECT_EQ(terminal->messages.last(), QStringLiteral("fade:Send: Done"));
    ASSERT_TRUE(sim.WaitForReceived("three\r\n"));
    // The operator's own file survives the send, unlike the transfer file that a clipboard send
    // makes and removes.
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("cmds.txt"))));
}

// A named pipe in the data folder named as the file to send is refused without being opened (an open
// would wait for a writer): its box says why, and nothing is sent.
TEST_F(PacketOverTelnet, ASendFileThatIsAPipeIsRefusedUnopened)
{
    ASSERT_TRUE(MPacket::PacketStart());
    ASSERT_TRUE(WaitFor([&] { return terminal->received.endsWith(QLatin1String("login: ")); }));
    const QByteArray before = sim.Received();
    const StuckFifo fifo(data.filePath(QStringLiteral("pipe")));
    ASSERT_FALSE(fifo.Path().isEmpty());
    QString name = QStringLiteral("pipe");
    EXPECT_FALSE(MPacket::SendFileStart(name, nullptr));
    EXPECT_FALSE(fifo.Opened());
    EXPECT_EQ(BoxTexts(), QStringList{"Can't open file pipe.\r\n(75) '" + fifo.Path() + "' is not a regular file."});
    EXPECT_FALSE(MPacket::Get().iPacketFlags & MPacket::FlagSending);
    EXPECT_TRUE(MPacket::Get().sSendFileName.isEmpty());
    // A step after the refused start must find nothing to send; the events are then processed so
    // that any stray output would get its chance to show.
    MPacket::SendFileStep();
    QCoreApplication::processEvents();
    EXPECT_EQ(sim.Received(), before);
}

TEST_F(PacketOverTelnet, ClosingTheWindowDuringTheConnectWaitEndsTheStart)
{
    // The replacement has to be in place before PacketStart creates its window. It stores the
    // window in the fixture's own pointer, which turns null once the window is deleted.
    MPacket::Seams().TerminalCreate = [this] {
        terminal = new FakeTerminal;
        // The operator closes the window while the connection is being made.
        terminal->onMessage = [this](const QString& text) {
            if (text.startsWith(QLatin1String("Connecting to:"))) {
                FakeTerminal* window = terminal.data();
                // The deletion is put off to the event loop, because deleting the window here
                // would destroy the object whose callback is still running. It then happens while
                // PacketStart waits for the connection.
                QTimer::singleShot(0, [window] { delete window; });
            }
        };
        // The cast makes the lambda return the base class pointer instead of the fake's type.
        return static_cast<PacketTerminal*>(terminal.data());
    };
    EXPECT_FALSE(MPacket::PacketStart());
    EXPECT_FALSE(terminal);
    EXPECT_FALSE(Tavo::Get().bPacketWindowOpen);
    EXPECT_EQ(MPacket::Terminal(), nullptr);
    int state = 0, in = 0, out = 0;
    PktInternet::Current().GetStatus(state, in, out);
    EXPECT_EQ(state, 1);
    // The node's greeting after that has nowhere to go and is dropped.
    sim.Send("late line\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(MPacket::Get().iPacketFlags, 0);
}

// A bad port costs only the connection: PacketStart still returns true and leaves a usable window,
// whereas a window closed during the wait makes it return false.
TEST_F(PacketOverTelnet, ABadPortIsReportedAndTheWindowStillOpens)
{
    TavoInfo::Current().sPktNetPortAddress = QStringLiteral("127.0.0.1 abc");
    EXPECT_TRUE(MPacket::PacketStart());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Bad network port address 'abc'.")});
    EXPECT_TRUE(Tavo::Get().bPacketWindowOpen);
    MPacket::PacketSend(QStringLiteral("sh/dx\r"));
    EXPECT_EQ(terminal->echoed, QString()) << "nothing was sent, so nothing is shown as sent";
}

TEST_F(PacketOverTelnet, AnEmptyAddressAsksAndRemembersTheAnswer)
{
    TavoInfo& info = TavoInfo::Current();
    info.sPktNetPortAddress.clear();
    for (int i = 1; i <= 10; ++i)
        info.sPktAddresses(i) = QStringLiteral("node%1.example").arg(i);
    ui.ui.PushText(QStringLiteral("127.0.0.1 %1").arg(sim.Port()));
    ASSERT_TRUE(MPacket::PacketStart());
    EXPECT_TRUE(terminal->messages.contains(QStringLiteral("Connected to 127.0.0.1")));
    EXPECT_EQ(info.sPktAddresses(1), QStringLiteral("127.0.0.1 %1").arg(sim.Port()));
    // The new address takes slot 1 and the others move down one: node9 goes from 9 to 10, and
    // node10 drops off the end of the list.
    EXPECT_EQ(info.sPktAddresses(10), QStringLiteral("node9.example"));
    EXPECT_EQ(info.sPktAddressLast, info.sPktAddresses(1));
    // Already listed in another letter case: it keeps its place.
    MPacket::InternetAddressRemember(QStringLiteral("NODE5.example"));
    // node5 had already moved from slot 5 to 6. Remembering it again changes neither its slot nor
    // its spelling, while the last address takes the spelling just given.
    EXPECT_EQ(info.sPktAddresses(6), QStringLiteral("node5.example"));
    EXPECT_EQ(info.sPktAddressLast, QStringLiteral("NODE5.example"));

    // Cancelled: no connection, the window opens all the same.
    MPacket::PacketEnd();
    // The second start asks again although an address is now remembered, and this queued cancel is
    // its answer.
    ui.ui.PushCancel();
    ASSERT_TRUE(MPacket::PacketStart());
    EXPECT_TRUE(terminal->messages.contains(QStringLiteral("No Connection")));
}

TEST(PacketMessages, ControlSequencesAreStrippedWithTheirArguments)
{
    using namespace MMessages;
    // The file code takes its name up to the closing blank, so the "20" behind it stays as text.
    // The character 5 goes with the pause code, and the repeat and first codes go too, leaving
    // "sh/dx", "20" and the CR.
    const QString text = QStringLiteral("sh/dx") + QChar(kCodeFile) + QStringLiteral(" spots.txt ") +
                         QStringLiteral("20") + QChar(kCodePause) + QChar(char16_t(5)) + QChar(kCodeRepeat) +
                         QChar(kCodeFirst) + QStringLiteral("\r");
    EXPECT_EQ(MPacket::ControlSequencesStrip(text), QStringLiteral("sh/dx20\r"));
    // A file code at the very end has no name after it and must still yield an empty text.
    EXPECT_EQ(MPacket::ControlSequencesStrip(QString(QChar(kCodeFile))), QString());
}

TEST_F(ClusterTest, SplitModeSendsWholeLinesAndLeavesTheRestToFinish)
{
    FakeRadio tnc;
    // The port map ties port 5 to the fake TNC, so it is written before PacketStart opens that
    // port.
    tnc.WritePortMap(data.path(), 5);
    TavoInfo& info = TavoInfo::Current();
    info.iPktPort = 5;
    info.sPktBaud = QStringLiteral("9600");
    info.sPktParity = QStringLiteral("N");
    info.sPktDBits = QStringLiteral("8");
    info.sPktSBits = QStringLiteral("1");
    info.bPacketSplit = true;
    info.sPktMsgs(1) = QStringLiteral("sh/dx\rtalk ");
    info.sPktMsgs(2) = QStringLiteral("bye #FILE x.txt \r");
    ASSERT_TRUE(MPacket::PacketStart());
    EXPECT_EQ(terminal->messages.value(0), QStringLiteral("fade:Port 5, 9600 baud"));
    MPacket::SendPacketMessage(1);
    // "sh/dx" ended in a CR and went out; "talk " has no line end, so it waits in the input line
    // for the operator to finish.
    EXPECT_EQ(terminal->inBox, QStringLiteral("talk "));
    MPacket::SendPacketMessage(2);
    EXPECT_EQ(terminal->inBox, QString());
    // Six bytes of "sh/dx" with its CR and five of "bye " with its CR make 11. The waiting "talk "
    // is not among them: the second message emptied the input line without sending it.
    ASSERT_TRUE(tnc.WaitForBytes(11));
    EXPECT_EQ(tnc.Received(), QByteArray("sh/dx\rbye \r"));
    EXPECT_TRUE(terminal->echoed.isEmpty());  // no echo to a TNC unless asked
}

// A TNC that goes away, found by the poll of the idle port or by the next send: one box, the port closed
// (nothing polls or retries it), nothing echoed as sent; a TNC plugged in again takes the next line.
TEST_F(ClusterTest, ATncThatGoesAwayIsSaidOnceClosedAndOpenedAgainOnTheNextSend)
{
    struct Case {
        bool sendAtOnce;  // typed before the poll saw the loss
        QString box;
        QString title;
    };
    const Case cases[] = {
        {false, QStringLiteral("Can't get data from comm port 7 - "), QStringLiteral("TNC Input")},
        {true, QStringLiteral("Can't send data to comm port 7 - "), QStringLiteral("TNC Output")},
    };
    // Echo is off for a TNC unless asked for. Without it the checks for an empty echo would prove
    // nothing, and the echo expected after plugging in again would not come.
    SerialTnc(7).bPktEcho = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto tnc = std::make_unique<FakeRadio>();
        tnc->WritePortMap(data.path(), 7);
        ASSERT_TRUE(MPacket::PacketStart());
        // Cleared here so that the count of two below covers just the loss and the failed attempt
        // to open the port again.
        ui.ui.ClearRecords();
        tnc->Vanish();
        if (c.sendAtOnce)
            MPacket::PacketSend(QStringLiteral("sh/wwv\r"));
        for (int i = 0; i < 10; ++i) {  // the packet timer's polls
            // A condition that is never true makes this a plain wait of 30 ms between polls.
            WaitFor([] { return false; }, 30);
            int state = 0, in = 0, out = 0;
            // Data is fetched only while the port reports state 3. Once the loss has closed the
            // port, the remaining rounds leave it alone, so no second box appears.
            if (PktSerial::Current().GetStatus(state, in, out) && state == 3)
                PktSerial::Current().GetData();
        }
        MPacket::PacketSend(QStringLiteral("sh/wwv\r"));
        WaitFor([] { return false; }, 100);
        ASSERT_EQ(ui.ui.Records().size(), 2) << ui.ui.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.ui.Records()[0].text.startsWith(c.box)) << ui.ui.Records()[0].text.toStdString();
        EXPECT_EQ(ui.ui.Records()[0].title, c.title);
        EXPECT_TRUE(ui.ui.Records()[1].text.startsWith(QLatin1String("Can't open packet comm port 7")))
            << "the next send tries the port again";
        EXPECT_FALSE(PktSerial::Current().IsOpen());
        EXPECT_TRUE(terminal->echoed.isEmpty()) << terminal->echoed.toStdString();

        // Plugged in again at the same port: the next line goes out and is echoed.
        tnc = std::make_unique<FakeRadio>();
        // The map is written again so that port 7 leads to the new fake instead of the one that
        // vanished.
        tnc->WritePortMap(data.path(), 7);
        MPacket::PacketSend(QStringLiteral("sh/wwv\r"));
        ASSERT_TRUE(tnc->WaitForBytes(7));
        EXPECT_EQ(tnc->Received(), QByteArray("sh/wwv\r"));
        EXPECT_EQ(terminal->echoed, QStringLiteral("sh/wwv\r\n"));
        // Still two: opening the port again succeeds without a box.
        EXPECT_EQ(ui.ui.Records().size(), 2);
        MPacket::PacketEnd();
        QCoreApplication::processEvents();
    }
}

TEST_F(ClusterTest, ClipboardTextIsSentLineByLineAndItsFileRemoved)
{
    FakeRadio tnc;
    tnc.WritePortMap(data.path(), 5);
    TavoInfo& info = TavoInfo::Current();
    info.iPktPort = 5;
    info.sPktBaud = QStringLiteral("9600");
    info.sPktDBits = QStringLiteral("8");
    info.iPktSendPause = 0;
    ASSERT_TRUE(MPacket::PacketStart());
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\n"));
    MPacket::SendClipboard();
    const QString transfer = data.filePath(QStringLiteral("Clipbord.txt"));
    // The transfer file ends its lines in CR LF whatever the clipboard used: "one" came with a
    // lone LF.
    EXPECT_EQ(TestSupport::ReadBytes(transfer), QByteArray("one\r\ntwo\r\n"));
    MPacket::SendFileStep();
    MPacket::SendFileStep();
    EXPECT_FALSE(QFile::exists(transfer));
    // Each line goes out as three letters and a CR, so two lines make 8 bytes.
    ASSERT_TRUE(tnc.WaitForBytes(8));
    EXPECT_EQ(tnc.Received(), QByteArray("one\rtwo\r"));

    QGuiApplication::clipboard()->clear();
    MPacket::SendClipboard();
    EXPECT_EQ(BoxTexts().value(0), QStringLiteral("No text currently in clipboard."));
}

// A session over the serial TNC with a recording to session.txt running.
class Recording : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        tnc.WritePortMap(data.path(), 5);
        TavoInfo& info = TavoInfo::Current();
        info.iPktPort = 5;
        info.sPktBaud = QStringLiteral("9600");
        info.sPktDBits = QStringLiteral("8");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // session.
        ASSERT_TRUE(MPacket::PacketStart());
        ui.ui.PushText(data.filePath(QStringLiteral("session.txt")));
        MPacket::RecordStart();
    }
    QByteArray Recorded() const { return TestSupport::ReadBytes(data.filePath(QStringLiteral("session.txt"))); }
    FakeRadio tnc;
};

TEST_F(Recording, ReceivedLinesAreRecordedUntilStopped)
{
    // The answer was a full path, but for a file in the data folder only the name is kept.
    EXPECT_EQ(MPacket::Get().sRecordFileName, QStringLiteral("session.txt"));
    tnc.Inject("first\r\nsecond\r\npart");
    // Both finished lines must have arrived before the stop, or they could miss the recording.
    ASSERT_TRUE(WaitFor([&] { return terminal->lines.size() == 2; }));
    MPacket::RecordStop();
    // This line end completes "part" after the stop, so the terminal counts four lines while the
    // recording keeps two; the unfinished text is not written.
    tnc.Inject("\r\nthird\r\n");
    ASSERT_TRUE(WaitFor([&] { return terminal->lines.size() == 4; }));
    EXPECT_EQ(Recorded(), QByteArray("first\r\nsecond\r\n"));
    EXPECT_FALSE(MPacket::Get().iPacketFlags & MPacket::FlagRecording);
}

// The recording holds the received lines as they came, byte for byte.
TEST_F(Recording, TheRecordingKeepsEveryReceivedByte)
{
    QByteArray every;
    // The counter is an int because a char could not pass 0xFF to end the loop. Bytes below 0x20
    // are left out, as CR and LF among them would split the line.
    for (int b = 0x20; b <= 0xFF; ++b)
        every += char(b);
    const QByteArray utf8 = QStringLiteral("R3ABC: Gr\u00FC\u00DFe \u20AC \u0416\u0443\u043A \u00C4").toUtf8();
    // One line is valid UTF-8 and the other, with its 224 single byte values, is not, so a
    // recording that converted text on the way would change at least one of them.
    tnc.Inject(utf8 + "\r\n" + every + "\r\n");
    ASSERT_TRUE(WaitFor([&] { return terminal->lines.size() == 2; }));
    MPacket::RecordStop();
    EXPECT_EQ(Recorded(), utf8 + "\r\n" + every + "\r\n");
}

}  // namespace
