// The cluster terminal window over a telnet session to the simulated node.

#include "ClusterFixture.h"
#include "cluster/PktForm.h"
#include "cluster/PktLinks.h"
#include "cluster/PktPick.h"
#include "cluster/PktScreen.h"
#include "core/StationInfo.h"
#include "cw/CWSettings.h"
#include "platform/Printer.h"
#include "platform/TextFile.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakePrintSystem.h"
#include "testsupport/FakeRadio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

class Window : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        PktForm::Register();
        CWLinks::Seams().Settings = [] { return CWSettingsOf(TavoInfo::Current()); };
        TavoInfo& info = TavoInfo::Current();
        info.iPktPortType = 1;
        info.bPacketSplit = false;
        info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
        sim.SetGreeting(QByteArray());
        ASSERT_TRUE(MPacket::PacketStart());
        form = PktForm::Loaded();
        ASSERT_TRUE(form);
        ASSERT_TRUE(sim.WaitForClient());
        form->resize(700, 500);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        ClusterTest::TearDown();  // the window and its timer go while the CW settings are still there
        PktLinks::Seams() = PktLinks::LinkSet();
        CWLinks::Seams().Settings = nullptr;
    }
    QWidget* OutBox() const { return form->findChild<QWidget*>(QStringLiteral("OutBox")); }
    QString Panel1() const { return form->findChild<QLabel*>(QStringLiteral("Panel1"))->text(); }
    bool WaitForLine(const QString& line, int timeoutMs = 3000)
    {
        return WaitFor([&] { return MHistory::HistoryLineGet(MHistory::Get().lHistoryLast) == line; }, timeoutMs);
    }

    ClusterSim sim;
    QPointer<PktForm> form;
};

TEST_F(Window, ReceivedLinesFillTheRowsFromTheTop)
{
    sim.Send("first\r\nsecond\r\nprompt>");
    ASSERT_TRUE(WaitForLine(QStringLiteral("second")));
    ASSERT_TRUE(WaitFor([&] { return form->OutPartial() == QLatin1String("prompt>"); }));
    const std::vector<PktScreen::Row> rows = form->Screen().Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_TRUE(rows[0].text.startsWith(QLatin1String("----- Start Session ")));
    EXPECT_EQ(rows[rows.size() - 3].text, "first");
    EXPECT_EQ(rows.back().text, "prompt>");
    EXPECT_TRUE(rows.back().partial);
}

TEST_F(Window, KeysGoToTheNodeAsTyped)
{
    QTest::keyClick(OutBox(), Qt::Key_A);
    QTest::keyClick(OutBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(OutBox(), Qt::Key_Return);
    EXPECT_TRUE(sim.WaitForReceived(QByteArray("a\x01\r\n"))) << sim.Received().toHex().toStdString();

    // Split mode: the input line collects the text, Enter sends it with a line end.
    form->findChild<QAction*>(QStringLiteral("ReqSplit"))->trigger();
    QLineEdit* in = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_TRUE(in->isVisibleTo(form));
    QTest::keyClicks(in, QStringLiteral("sh dx"));
    QTest::keyClick(in, Qt::Key_Return);
    EXPECT_TRUE(sim.WaitForReceived(QByteArray("sh dx\r\n")));
    EXPECT_TRUE(in->text().isEmpty());
}

// A typed character goes to the node in the line's character set (Windows-1252): one it has goes out as
// its byte, also above U+00FF ("€", AltGr+E); one it lacks goes nowhere, neither to the node nor into the
// input line, and the status line says why. Either screen layout; and a paste into the input line.
TEST_F(Window, ACharacterTheNodesCharacterSetLacksIsSaid)
{
    const auto type = [](QWidget* into, Qt::Key key, const QString& text) {
        QTest::sendKeyEvent(QTest::Press, into, key, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, into, key, text, Qt::NoModifier);
    };
    QLineEdit* in = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    for (const bool split : {false, true}) {
        if (split)
            form->findChild<QAction*>(QStringLiteral("ReqSplit"))->trigger();
        QWidget* into = split ? static_cast<QWidget*>(in) : OutBox();
        const QByteArray before = sim.Received();
        for (const QString& lacking : {QStringLiteral("\u0416"), QStringLiteral("\u4E2D"), QStringLiteral("\U0001F600")}) {
            form->SetFadeMessage(QString());
            type(into, Qt::Key_unknown, lacking);
            const QString said =
                "Can't send \"" + lacking + "\": the node's character set (Windows-1252) has no such character";
            EXPECT_TRUE(WaitFor([&] { return Panel1().startsWith(said); }))
                << "split " << split << ": " << Panel1().toStdString();
        }
        EXPECT_TRUE(in->text().isEmpty()) << in->text().toStdString();
        type(into, Qt::Key(0x20AC), QStringLiteral("\u20AC"));
        type(into, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(sim.WaitForReceived(before + "\x80\r\n")) << "split " << split << ": "
                                                                << sim.Received().toHex().toStdString();
        QTest::qWait(100);
        EXPECT_EQ(sim.Received(), before + "\x80\r\n") << "split " << split;
    }

    // Pasted into the input line, the characters it lacks are left out, and said.
    QApplication::clipboard()->setText(QStringLiteral("sh/dx \u0416\u20AC1"));
    form->SetFadeMessage(QString());
    QTest::keyClick(in, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(in->text(), QStringLiteral("sh/dx \u20AC1"));
    EXPECT_EQ(in->cursorPosition(), 8);
    EXPECT_TRUE(WaitFor([&] { return Panel1().startsWith("Can't send \"\u0416\""); })) << Panel1().toStdString();
}

// Send Clipboard and Send File put on the line what the window echoes: the characters the node's
// character set (Windows-1252) lacks are left out of both, and the status line names the first of them,
// with the send's end too. A Windows-1252 file goes out byte for byte.
TEST_F(Window, SendClipboardAndSendFileSendWhatTheyEchoAndSayWhatTheyLeaveOut)
{
    TavoInfo::Current().iPktSendPause = 0;
    const QString text = QStringLiteral("de K1XYZ Привет Łódź € ü");
    const QString sent = QStringLiteral("de K1XYZ  ód € ü");
    const QString done = QStringLiteral("Send: Done, without \"П\": the node's character set (Windows-1252) has no "
                                        "such character");
    const struct {
        const char* way;
        QByteArray file;  // empty: the clipboard holds the text
        QString echo;
        QByteArray bytes;
        QString status;
    } cases[] = {
        {"clipboard", {}, sent, "de K1XYZ  \xF3" "d \x80 \xFC\r\n", done},
        {"UTF-8 file", text.toUtf8() + "\r\n", sent, "de K1XYZ  \xF3" "d \x80 \xFC\r\n", done},
        {"Windows-1252 file", "de K1XYZ \xD3\xF3\x80\xFC\r\n", QStringLiteral("de K1XYZ Óó€ü"),
         "de K1XYZ \xD3\xF3\x80\xFC\r\n", QStringLiteral("Send: Done")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const QByteArray before = sim.Received();
        form->SetMessage(QString());
        form->SetFadeMessage(QStringLiteral("-"));
        ASSERT_TRUE(WaitFor([&] { return Panel1() == QLatin1String("-"); })) << Panel1().toStdString();
        if (c.file.isEmpty()) {
            QApplication::clipboard()->setText(text);
            form->findChild<QAction*>(QStringLiteral("ReqSendClip"))->trigger();
        } else {
            WriteData(QStringLiteral("send.txt"), c.file);
            ui.ui.PushText(data.filePath(QStringLiteral("send.txt")));
            form->findChild<QAction*>(QStringLiteral("ReqFileSend"))->trigger();
        }
        EXPECT_TRUE(sim.WaitForReceived(before + c.bytes)) << sim.Received().mid(before.size()).toHex().toStdString();
        EXPECT_TRUE(WaitForLine(c.echo)) << MHistory::HistoryLineGet(MHistory::Get().lHistoryLast).toStdString();
        EXPECT_TRUE(WaitFor([&] { return Panel1() == c.status; })) << Panel1().toStdString();
        EXPECT_EQ(sim.Received(), before + c.bytes);
    }
}

// A line of Send Clipboard or Send File that holds nothing but characters the node's character set lacks
// (and blanks) does not go out as an empty line, which the node would take as a command of its own: it is
// left out whole, the lines round it go out, and the end of the send says so.
TEST_F(Window, SendClipboardAndSendFileLeaveOutALineOfNothingTheNodeHas)
{
    TavoInfo::Current().iPktSendPause = 0;
    const QString text = QStringLiteral("sh/dx\r\n\u041F\u0440\u0438 \u0141\u017A\r\nbye");
    const QByteArray bytes = "sh/dx\r\nbye\r\n";
    const QString done = QStringLiteral("Send: Done, without \"\u041F\": the node's character set (Windows-1252) has "
                                        "no such character; a line that held nothing else was not sent");
    for (const bool clipboard : {true, false}) {
        SCOPED_TRACE(clipboard ? "clipboard" : "file");
        const QByteArray before = sim.Received();
        form->SetMessage(QString());
        form->SetFadeMessage(QStringLiteral("-"));
        ASSERT_TRUE(WaitFor([&] { return Panel1() == QLatin1String("-"); })) << Panel1().toStdString();
        if (clipboard) {
            QApplication::clipboard()->setText(text);
            form->findChild<QAction*>(QStringLiteral("ReqSendClip"))->trigger();
        } else {
            WriteData(QStringLiteral("send.txt"), text.toUtf8() + "\r\n");
            ui.ui.PushText(data.filePath(QStringLiteral("send.txt")));
            form->findChild<QAction*>(QStringLiteral("ReqFileSend"))->trigger();
        }
        EXPECT_TRUE(sim.WaitForReceived(before + bytes)) << sim.Received().mid(before.size()).toHex().toStdString();
        EXPECT_TRUE(WaitForLine(QStringLiteral("bye"))) << MHistory::HistoryLineGet(MHistory::Get().lHistoryLast).toStdString();
        EXPECT_TRUE(WaitFor([&] { return Panel1() == done; })) << Panel1().toStdString();
        EXPECT_EQ(sim.Received(), before + bytes);
    }
}

// Every other text for the node goes out the same way: a packet message, a node script's SEND line and
// the keep-alive command lose the characters the node's character set lacks, the window echoes what went
// out and the status line names the first character left out. A line that held nothing else does not go
// out as an empty line (which the node would take as a command): it is not sent, and that is said.
TEST_F(Window, EveryTextForTheNodeLeavesOutWhatItLacksAndSaysSo)
{
    TavoInfo& info = TavoInfo::Current();
    info.bPktKeepAliveEnabled = true;
    info.iPktKeepAliveMinutes = 5;
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    int scripts = 0;
    const struct {
        const char* door;
        std::function<void(const QString&)> send;
    } doors[] = {
        {"packet message", [&](const QString& text) {
             info.sPktMsgs(1) = text + QLatin1Char('\r');
             MPacket::SendPacketMessage(1);
         }},
        {"node script", [&](const QString& text) {
             const QString name = QStringLiteral("send%1").arg(++scripts);
             WriteData(name + QStringLiteral(".nod"), "SEND " + text.toUtf8() + "\r\n");
             ASSERT_TRUE(MNodes::NodeFileOpen(name));
         }},
        {"keep-alive", [&](const QString& text) {
             info.sPktKeepAliveCommand = text;
             const QString line = QStringLiteral("quiet from %1").arg(scripts++);
             sim.Send(line.toLatin1() + "\r\n");
             ASSERT_TRUE(WaitForLine(line));
             Clock::SetFixed(Clock::NowUtc().addSecs(5 * 60 + 1));
             form->PacketTimerTick();
         }},
    };
    const QString lacks = QStringLiteral("Can't send \"\u0416\": the node's character set (Windows-1252) has no "
                                         "such character");
    for (const auto& door : doors) {
        SCOPED_TRACE(door.door);
        const QByteArray before = sim.Received();
        form->SetMessage(QString());
        form->SetFadeMessage(QString());
        door.send(QStringLiteral("\u0416\u0416 \u4E2D"));
        EXPECT_TRUE(WaitFor([&] { return Panel1() == lacks + "; a line that held nothing else was not sent"; }))
            << Panel1().toStdString();
        form->SetMessage(QString());
        form->SetFadeMessage(QString());
        door.send(QStringLiteral("sh/dx \u0416\u20AC1"));
        EXPECT_TRUE(sim.WaitForReceived(before + "sh/dx \x80" "1\r\n")) << sim.Received().mid(before.size()).toHex().toStdString();
        EXPECT_TRUE(WaitForLine(QStringLiteral("sh/dx \u20AC1")))
            << MHistory::HistoryLineGet(MHistory::Get().lHistoryLast).toStdString();
        EXPECT_TRUE(WaitFor([&] { return Panel1() == lacks; })) << Panel1().toStdString();
        EXPECT_EQ(sim.Received(), before + "sh/dx \x80" "1\r\n");
    }

    // A message of several lines loses the line of nothing else alone.
    const QByteArray before = sim.Received();
    form->SetMessage(QString());
    form->SetFadeMessage(QString());
    doors[0].send(QStringLiteral("sh/dx\r\u0416\u0416\rbye"));
    EXPECT_TRUE(sim.WaitForReceived(before + "sh/dx\r\nbye\r\n")) << sim.Received().mid(before.size()).toHex().toStdString();
    EXPECT_TRUE(WaitFor([&] { return Panel1() == lacks + "; a line that held nothing else was not sent"; }))
        << Panel1().toStdString();
    EXPECT_EQ(sim.Received(), before + "sh/dx\r\nbye\r\n");
}

// "?" is a character the node has: typed, pasted or sent beside characters it lacks, it goes out with
// the rest, and the status line names a character left out, never the "?".
TEST_F(Window, AQuestionMarkGoesOutBesideCharactersTheNodeLacks)
{
    TavoInfo::Current().iPktSendPause = 0;
    const QString text = QStringLiteral("QRV? \u0141\u00F3d\u017A");
    const QByteArray bytes = "QRV? \xF3" "d\r\n";
    const QString lacks = QStringLiteral("\": the node's character set (Windows-1252) has no such character");
    QLineEdit* in = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    form->findChild<QAction*>(QStringLiteral("ReqSplit"))->trigger();
    const struct {
        const char* way;
        std::function<void()> send;
        QString status;  // after the text was put in
    } ways[] = {
        {"typed", [&] {
             for (const QChar c : text) {
                 QTest::sendKeyEvent(QTest::Press, in, Qt::Key_unknown, QString(c), Qt::NoModifier);
                 QTest::sendKeyEvent(QTest::Release, in, Qt::Key_unknown, QString(c), Qt::NoModifier);
             }
             QTest::keyClick(in, Qt::Key_Return);
         }, "Can't send \"\u017A" + lacks},
        {"pasted", [&] {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(in, Qt::Key_V, Qt::ControlModifier);
             EXPECT_EQ(in->text(), QStringLiteral("QRV? \u00F3d"));
             QTest::keyClick(in, Qt::Key_Return);
         }, "Can't send \"\u0141" + lacks},
        {"sent", [&] {
             QApplication::clipboard()->setText(text);
             form->findChild<QAction*>(QStringLiteral("ReqSendClip"))->trigger();
         }, "Send: Done, without \"\u0141" + lacks},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const QByteArray before = sim.Received();
        form->SetMessage(QString());
        form->SetFadeMessage(QString());
        way.send();
        EXPECT_TRUE(sim.WaitForReceived(before + bytes)) << sim.Received().mid(before.size()).toStdString();
        EXPECT_TRUE(WaitForLine(QStringLiteral("QRV? \u00F3d")))
            << MHistory::HistoryLineGet(MHistory::Get().lHistoryLast).toStdString();
        EXPECT_TRUE(WaitFor([&] { return Panel1() == way.status; })) << Panel1().toStdString();
        EXPECT_EQ(sim.Received(), before + bytes);
    }
}

TEST_F(Window, SplitModeKeysEditTheInputLine)
{
    form->findChild<QAction*>(QStringLiteral("ReqSplit"))->trigger();
    QLineEdit* in = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(in, k, m); };

    form->InBoxSet(QStringLiteral("one  two"));
    in->setCursorPosition(0);
    key(Qt::Key_Tab);
    EXPECT_EQ(in->cursorPosition(), 5) << "before the second word";
    key(Qt::Key_Tab);
    EXPECT_EQ(in->cursorPosition(), 8) << "from the last word to the end";
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(in->cursorPosition(), 0);

    in->setCursorPosition(3);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(in->text(), QStringLiteral("one\x02  two"));
    EXPECT_EQ(in->cursorPosition(), 4);
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(in->text().isEmpty());

    // Ctrl+Enter hands the line to the CW queue, not to the node; Esc outside pileup mode does nothing.
    QTest::keyClicks(in, QStringLiteral("test"));
    key(Qt::Key_Return, Qt::ControlModifier);
    key(Qt::Key_Escape);
    EXPECT_TRUE(in->text().isEmpty());
    QTest::qWait(200);
    EXPECT_FALSE(sim.Received().contains("test"));
}

TEST_F(Window, ScrolledBackViewStaysAndEndReturns)
{
    QByteArray lines;
    for (int i = 1; i <= 200; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    sim.Send(lines);
    ASSERT_TRUE(WaitForLine(QStringLiteral("line 200")));
    int key = 33, shift = 0;
    EXPECT_TRUE(form->PacketKeyDown(key, shift));  // PageUp
    EXPECT_TRUE(form->Screen().ScrolledBack());
    const int32_t slot = form->Screen().DisplaySlot();
    sim.Send("more\r\n");
    ASSERT_TRUE(WaitForLine(QStringLiteral("more")));
    EXPECT_EQ(form->Screen().DisplaySlot(), slot);
    form->PacketTimerTick();
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("Panel4"))->isVisibleTo(form)) << "\"Scrolled\" shows";
    QTest::keyClick(OutBox(), Qt::Key_End);
    EXPECT_FALSE(form->Screen().ScrolledBack());
}

TEST_F(Window, AFailedFindSaysNotFound)
{
    sim.Send("alpha\r\n");
    ASSERT_TRUE(WaitForLine(QStringLiteral("alpha")));
    form->DisplayFind(QStringLiteral("omega"));
    form->PacketTimerTick();
    EXPECT_TRUE(Panel1().startsWith(QLatin1String("Not Found"))) << Panel1().toStdString();
}

// Find to a call inside a highlighted spot: the match is inverted once more, so it shows plain inside
// the inverted spot, and the operator sees where it is.
TEST_F(Window, AFindInsideAHighlightedSpotShowsItsMark)
{
    TavoInfo::Current().bPktHighlight = true;
    PktLinks::Seams().SpotParse = [](const QString& line, PktSpot& spot) {
        spot.sCallsign = QStringLiteral("K1ABC");
        return line.startsWith(QLatin1String("DX de"));
    };
    const QString spot = QStringLiteral("DX de W3LPL:     14025.0  K1ABC        CQ up 2");
    sim.Send(spot.toLatin1() + "\r\n");
    ASSERT_TRUE(WaitForLine(spot));
    form->DisplayFind(QStringLiteral("k1abc"));
    const std::vector<PktScreen::Row> rows = form->Screen().Rows();
    const auto marked =
        std::find_if(rows.begin(), rows.end(), [](const PktScreen::Row& r) { return r.markLength > 0; });
    ASSERT_NE(marked, rows.end());
    ASSERT_GT(marked->highlightLength, 0);
    const int column = int(marked->text.indexOf(QLatin1String("K1ABC")));  // 0-based
    ASSERT_EQ(marked->markStart, column + 1);
    ASSERT_LT(marked->highlightStart, marked->markStart);

    // The colour most of a cell range is painted in: its background, as glyphs cover less of it.
    const QImage image = OutBox()->grab().toImage();
    const QFontMetrics metrics(OutBox()->font());
    const int top = int(marked - rows.begin()) * metrics.height();
    const auto background = [&](int from, int count) {
        const int x = metrics.horizontalAdvance(marked->text.left(from));
        const int width = metrics.horizontalAdvance(marked->text.mid(from, count));
        QMap<QRgb, int> seen;
        for (int py = top; py < top + metrics.height(); ++py)
            for (int px = x; px < x + width; ++px)
                ++seen[image.pixel(px, py)];
        QRgb most = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > seen.value(most))
                most = it.key();
        return most;
    };
    const QRgb plain = image.pixel(image.width() - 2, top + metrics.height() / 2);
    const QRgb frequency = background(marked->highlightStart - 1, 7);
    EXPECT_NE(frequency, plain) << "the spot is highlighted";
    EXPECT_EQ(background(column, 5), plain) << "the match inside it is marked";
}

// A reset between sessions (as between tests) must not let the window of the ended session, deleted
// late, take the next session for its own and end it, leaving that window open without a session.
TEST_F(Window, AnEndedSessionsWindowDeletedLateLeavesTheNextSessionAlone)
{
    QPointer<PktForm> first = form;
    MPacket::PacketEnd();
    MPacket::Reset();
    ASSERT_TRUE(first);  // its deletion is still pending
    ASSERT_TRUE(MPacket::PacketStart());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ASSERT_NE(PktForm::Loaded(), nullptr);
    EXPECT_NE(MPacket::Terminal(), nullptr);
    MPacket::PacketEnd();
    EXPECT_FALSE(PktForm::Loaded() && PktForm::Loaded()->isVisible());
}

TEST_F(Window, PrintShowsTheHeadingAndTheRows)
{
    sim.Send("QA1DDD de QB1AA\r\nsecond row\r\n");
    ASSERT_TRUE(WaitForLine(QStringLiteral("second row")));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("window.pdf"));
    Printer::Current().SetOutputFile(pdf);
    form->WindowPrint();
    Printer::Current().SetOutputFile(QString());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QLatin1String("Brevon Packet Window - "))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("QA1DDD de QB1AA")));
    EXPECT_TRUE(printed.contains(QLatin1String("second row")));

    // A file that cannot be written whole (a PDF on a full disk) is no printed window: the print says so.
    ui.ui.ClearRecords();
    Printer::Current().SetOutputFile(QStringLiteral("/dev/full"));
    form->WindowPrint();
    Printer::Current().SetOutputFile(QString());
    EXPECT_EQ(BoxTexts(), QStringList{"Can't print Packet Window.\r\n(482) Printer error: /dev/full could not be "
                                      "written whole; the disk may be full."});

    // Nor is a job that the print system did not take: the print says so, with the print server's reason.
    ui.ui.ClearRecords();
    TestSupport::FakePrintSystem system(QStringLiteral("Office"));
    system.Refuse(QStringLiteral("Destination \"Office\" is not accepting jobs."));
    form->WindowPrint();
    EXPECT_EQ(system.submitted, 1);
    EXPECT_EQ(BoxTexts(), QStringList{"Can't print Packet Window.\r\n(482) Printer error: the print system did not "
                                      "take the job for \"Office\": Destination \"Office\" is not accepting jobs."});
}

// Lines wider than the page are printed whole over as many lines as they need: a line of words goes on
// after a blank, one without blanks at the page's edge (250 characters on an A4 portrait page).
TEST_F(Window, PrintWrapsLinesWiderThanThePage)
{
    QString words;
    for (int n = 1; n <= 50; ++n)
        words += QStringLiteral("W%1 ").arg(n, 3, 10, QLatin1Char('0'));
    words.chop(1);
    QString solid;
    for (int n = 0; n < 250; ++n)
        solid += QChar(u'A' + n % 26);
    sim.Send((words + QStringLiteral("\r\n") + solid + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(WaitForLine(solid));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("window.pdf"));
    Printer::Reset();
    Printer::Current().SetOutputFile(pdf);
    Printer::Current().Device().setPageSize(QPageSize(QPageSize::A4));
    Printer::Current().Device().setPageOrientation(QPageLayout::Portrait);
    form->findChild<QAction*>(QStringLiteral("ReqPrint"))->trigger();
    Printer::Reset();
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('|').toStdString();

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" "
                                                        "xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QString printed;
    for (const QRegularExpressionMatch& m : word.globalMatch(page)) {
        EXPECT_LE(m.captured(1).toDouble(), 595.3) << "beyond the page: " << m.captured(2).toStdString();
        printed += m.captured(2);
    }
    EXPECT_TRUE(printed.contains(QString(words).remove(QLatin1Char(' ')))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(solid)) << printed.toStdString();
}

TEST_F(Window, AClickOnACallSetsTheHimCall)
{
    sim.Send("CQ de QA1DDD/P now\r\n");
    ASSERT_TRUE(WaitForLine(QStringLiteral("CQ de QA1DDD/P now")));
    const std::vector<PktScreen::Row> rows = form->Screen().Rows();
    const int row = int(rows.size()) - 2;  // the line above the unfinished row
    const QFontMetrics metrics(OutBox()->font());
    const QPoint at(metrics.horizontalAdvance(QStringLiteral("CQ de QA1")), row * metrics.height() + 2);
    QTest::mouseClick(OutBox(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Tavo::Get().sHimCall, "QA1DDD/P");
}

// A right click on a frequency offers to set the rig also when the rig is reached through the rig
// server, which sets no rig type.
TEST_F(Window, RightClickOnAFrequencyOffersTheRigServersRig)
{
    sim.Send("heard on 14025.5 now\r\n");
    ASSERT_TRUE(WaitForLine(QStringLiteral("heard on 14025.5 now")));
    TavoInfo::Current().sRigVia = QStringLiteral("OmniRig2");
    const int row = int(form->Screen().Rows().size()) - 2;
    const QFontMetrics metrics(OutBox()->font());
    const QPoint at(metrics.horizontalAdvance(QStringLiteral("heard on 140")), row * metrics.height() + 2);
    QTest::mouseClick(OutBox(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_FALSE(ui.ui.Records().isEmpty());
    EXPECT_TRUE(ui.ui.Records().back().text.startsWith(QLatin1String("Set Rig to 14025.5\n")))
        << ui.ui.Records().back().text.toStdString();
}

// A number under the pointer is a rotor heading only from 0 to 450; one too large even for a single
// (a node line of 40 digits) is none either, and neither pointer gesture nor the pop-up fails on it.
TEST_F(Window, OnlyNumbersUpTo450AreHeadingsWhateverTheirSize)
{
    TavoInfo::Current().sRotorType = QStringLiteral("YAESU");
    const struct {
        const char* word;
        float heading;
    } cases[] = {
        {"1000000000000000000000000000000000000000", -1},
        {"340000000000000000000000000000000000000", -1},  // just below the largest single
        {"450", 450},
        {"451", -1},
    };
    const QFontMetrics metrics(OutBox()->font());
    for (const auto& c : cases) {
        const QString line = QStringLiteral("bearing ") + QLatin1String(c.word) + QStringLiteral(" noted");
        sim.Send(line.toLatin1() + "\r\n");
        ASSERT_TRUE(WaitForLine(line));
        const int row = int(form->Screen().Rows().size()) - 2;
        const QPoint at(metrics.horizontalAdvance(QStringLiteral("bearing 45")), row * metrics.height() + 2);
        const QString target = c.heading >= 0 ? QString::number(int(c.heading)) : QString();
        ui.ui.ClearRecords();
        QTest::mouseDClick(OutBox(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(form->LastPick().word, QLatin1String(c.word));
        EXPECT_EQ(form->LastPick().heading, c.heading) << c.word;
        EXPECT_EQ(form->LastPick().rotorTarget, target) << c.word;
        QTest::mouseClick(OutBox(), Qt::LeftButton, Qt::ShiftModifier, at);
        EXPECT_EQ(form->LastPick().rotorTarget, target) << c.word;
        QTest::mouseClick(OutBox(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_FALSE(ui.ui.Records().isEmpty());
        const QString menu = ui.ui.Records().back().text;
        EXPECT_EQ(menu.contains(QStringLiteral("Set Rotor to 450") + QChar(0xB0) + QStringLiteral(" (short path)")),
                  c.heading >= 0)
            << c.word << ": " << menu.toStdString();
        EXPECT_EQ(menu.contains(QLatin1String("Set Rotor")), c.heading >= 0) << c.word;
        for (const auto& record : ui.ui.Records())
            EXPECT_NE(record.title, QStringLiteral("Packet Window Popup")) << c.word << ": " << record.text.toStdString();
    }
}

// What the node sends comes back unchanged from the history file and the recording, and the next
// session shows the same text. Every byte from 0x20 up is text, shown as its Windows-1252 character;
// lines end in CR LF, a lone CR, a lone LF or LF CR, and each is one line.
TEST_F(Window, ReceivedBytesComeBackUnchangedFromTheHistoryTheRecordingAndARestart)
{
    const QString recording = data.filePath(QStringLiteral("session.txt"));
    ui.ui.PushText(recording);
    MPacket::RecordStart();
    QList<QByteArray> lines = {QStringLiteral("R3ABC: Gr\u00FC\u00DFe \u20AC \u0416\u0443\u043A \u00C4").toUtf8()};
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (lines.size() == 1 || lines.back().size() == 16)
            lines << QByteArray();
        lines.back() += char(b);
    }
    const QByteArray ends[] = {"\r\n", "\r", "\n", "\n\r"};
    QByteArray block, stored;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        block += lines[i] + ends[i % 4];
        stored += lines[i] + "\r\n";
    }
    sim.Send(QByteArray(block).replace("\xFF", "\xFF\xFF"));  // a data byte 255 is doubled on telnet
    ASSERT_TRUE(WaitForLine(TextFile::DecodeCp1252(lines.back())));
    const auto shown = [this] {
        QStringList texts;
        for (const PktScreen::Row& row : form->Screen().Rows())
            if (!row.partial)
                texts << row.text;
        return texts;
    };
    const QStringList before = shown();
    ASSERT_EQ(before.size(), lines.size() + 1);  // under the session's first line
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(before[i + 1], TextFile::DecodeCp1252(lines[i]));
    EXPECT_TRUE(before.contains(QStringLiteral("\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160"
                                               "\u2039\u0152\u008D\u017D\u008F")));
    MPacket::RecordStop();
    EXPECT_EQ(TestSupport::ReadBytes(recording), stored);

    MPacket::PacketEnd();
    const QByteArray history = TestSupport::ReadBytes(data.filePath(QStringLiteral("Tavo.his")));
    EXPECT_TRUE(history.endsWith("\r\n" + stored)) << history.toHex().toStdString();

    MPacket::Reset();
    ASSERT_TRUE(MPacket::PacketStart());
    form = PktForm::Loaded();
    ASSERT_TRUE(form);
    form->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown().mid(0, before.size()), before);
}

TEST_F(Window, MessageCaptionsAndLogEntryWithoutHim)
{
    QAction* cw3 = form->findChild<QAction*>(QStringLiteral("ReqCW3"));
    form->SetCWMessageMenuItem(3, QStringLiteral("  CQ CQ CQ DE QA1DDD QA1DDD K  "));
    EXPECT_EQ(cw3->text(), "&3: CQ CQ CQ DE QA1DDD Q...");
    form->SetCWMessageMenuItem(9, QStringLiteral("x"));
    form->SetPacketMessageMenuItem(0, QStringLiteral("x"));
    form->SetPacketMessageMenuItem(2, QString());
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("ReqMsg2"))->text(), "&2: ");

    Tavo::Get().sHimCall.clear();
    form->findChild<QAction*>(QStringLiteral("ReqLogHim"))->trigger();
    form->PacketTimerTick();
    EXPECT_TRUE(Panel1().startsWith(QLatin1String("Can't create log entry, #him not set"))) << Panel1().toStdString();
}

// A passing message stays on the status line for seven seconds of the time that passes, also when the
// wall clock is set back an hour (a time server's step) while it shows.
TEST_F(Window, APassingMessageLeavesAfterSevenSeconds)
{
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    for (const int step : {0, -3600}) {
        SCOPED_TRACE(step);
        form->SetFadeMessage(QStringLiteral("CW Speed 25"));
        form->PacketTimerTick();
        ASSERT_TRUE(Panel1().startsWith(QLatin1String("CW Speed 25"))) << Panel1().toStdString();
        const QDateTime shown = Clock::NowUtc().addSecs(step);
        Clock::SetFixed(shown);
        form->PacketTimerTick();
        Clock::SetFixed(shown.addSecs(7));
        form->PacketTimerTick();
        EXPECT_TRUE(Panel1().startsWith(QLatin1String("CW Speed 25"))) << Panel1().toStdString();
        Clock::SetFixed(shown.addSecs(8));
        form->PacketTimerTick();
        EXPECT_FALSE(Panel1().contains(QLatin1String("CW Speed 25"))) << Panel1().toStdString();
    }
}

// The quiet minutes are the time that passes: a wall clock set back an hour (a time server's step) after
// the last line holds nothing back.
TEST_F(Window, KeepAliveGoesOutAfterFiveQuietMinutes)
{
    TavoInfo& info = TavoInfo::Current();
    info.bPktKeepAliveEnabled = true;
    info.iPktKeepAliveMinutes = 5;
    info.sPktKeepAliveCommand = QStringLiteral("sh/time");
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    int sent = 0;
    for (const int step : {0, -3600}) {
        SCOPED_TRACE(step);
        const QString line = QStringLiteral("hello %1").arg(step);
        sim.Send(line.toLatin1() + "\r\n");
        ASSERT_TRUE(WaitForLine(line));
        const QDateTime heard = Clock::NowUtc().addSecs(step);
        Clock::SetFixed(heard);
        form->PacketTimerTick();
        EXPECT_EQ(sim.Received().count("sh/time"), sent);
        for (int minutes : {5, 10}) {
            Clock::SetFixed(heard.addSecs(minutes * 60 + 1));
            form->PacketTimerTick();
            EXPECT_TRUE(WaitFor([&] { return sim.Received().count("sh/time\r\n") == sent + minutes / 5; }, 2000))
                << minutes;
        }
        sent += 2;
    }
}

// A flood of mixed lines: the event loop keeps answering while it is worked off in slices and the last
// line is shown. On a quiet machine the heartbeat never waits more than 100 ms and the flood is done within
// 2 s; the bounds here leave room for a busy machine and still catch a drain that holds the loop for the
// whole flood.
TEST_F(Window, AFloodIsDrainedWhileTheWindowKeepsAnswering)
{
    int spots = 0;
    PktLinks::Seams().SpotParse = [&spots](const QString& line, PktSpot& spot) {
        if (!line.startsWith(QLatin1String("DX de ")))
            return false;
        ++spots;
        spot.sCallsign = line.mid(26, 10).trimmed();
        return true;
    };
    QByteArray flood = ClusterSim::Flood(10000, {QStringLiteral("QA1DDD"), QStringLiteral("QB2EEE")});
    flood += "END OF FLOOD\r\n";
    QElapsedTimer clock, beat;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.restart());
    });
    beat.start();
    heartbeat.start();
    clock.start();
    sim.Send(flood);
    const bool drained = WaitForLine(QStringLiteral("END OF FLOOD"), 10000);
    const qint64 elapsed = clock.elapsed();
    heartbeat.stop();
    ASSERT_TRUE(drained);
    EXPECT_LE(elapsed, 8000);
    EXPECT_LE(longest, 400);
    EXPECT_GT(spots, 5000);
}

// What a script sends is shown in the window (always over telnet, with echo on for a TNC); only what the
// node sends moves the script on.
TEST_F(Window, AScriptWaitsForTheNodeNotForItsOwnEcho)
{
    WriteData(QStringLiteral("login.nod"), "MATCH login:\r\nSEND K1ABC\r\nSEND SECOND\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("login")));
    sim.Send("login:\r\n");
    ASSERT_TRUE(sim.WaitForReceived("K1ABC\r\n"));
    EXPECT_FALSE(sim.WaitForReceived("SECOND", 300)) << "sent on the echo of K1ABC";
    sim.Send("Hello K1ABC\r\n");
    EXPECT_TRUE(sim.WaitForReceived("K1ABC\r\nSECOND\r\n"));

    // A TNC with echo on: the echoed connect request must not take the script past its connect wait.
    MPacket::PacketEnd();
    QCoreApplication::processEvents();
    FakeRadio tnc;
    tnc.WritePortMap(data.path(), 5);
    tnc.On("Connect NODE\r", "*** CONNECTED to NODE\r\n");
    SerialTnc(5).bPktEcho = true;
    ASSERT_TRUE(MPacket::PacketStart());
    WriteData(QStringLiteral("tnc.nod"), "CONNECT NODE\r\nMATCH password:\r\nSEND WRONG\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("tnc")));
    ASSERT_TRUE(WaitForLine(QStringLiteral("*** CONNECTED to NODE")));
    EXPECT_FALSE(tnc.WaitForBytes(int(strlen("Connect NODE\rWRONG\r")), 300)) << tnc.Received().toStdString();
    EXPECT_EQ(MNodes::Get().iNodeWait, MNodes::WaitMatch);
    tnc.Inject("password:\r\n");
    ASSERT_TRUE(tnc.WaitForBytes(int(strlen("Connect NODE\rWRONG\r"))));
    EXPECT_EQ(tnc.Received(), QByteArray("Connect NODE\rWRONG\r"));
    MPacket::PacketEnd();
}

// The MATCH after a SEND tests the node's answer to it: a prompt without a line end (after the packet
// timer has seen it stand still), or a line. Over telnet and over a TNC with echo on.
TEST_F(Window, AMatchAfterASendTestsTheNodesAnswer)
{
    struct Link {
        std::function<void(const QByteArray&)> node;  // the node sends
        std::function<bool(const QByteArray&)> sent;  // the script's line reached the node
    };
    const auto run = [this](const char* transport, const Link& link) {
        SCOPED_TRACE(transport);
        WriteData(QStringLiteral("login.nod"), "MATCH login:\r\nSEND K1ABC\r\nMATCH password:\r\nSEND SECRET\r\n");
        ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("login")));
        link.node("Welcome\r\nlogin: ");
        ASSERT_TRUE(link.sent("K1ABC"));
        link.node("password: ");
        EXPECT_TRUE(link.sent("SECRET"));

        WriteData(QStringLiteral("line.nod"), "SEND WRONG\r\nMATCH >\r\nSEND SECOND\r\n");
        ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("line")));
        ASSERT_TRUE(link.sent("WRONG"));
        link.node("node >\r\n");
        EXPECT_TRUE(link.sent("SECOND"));
    };
    run("telnet", {[this](const QByteArray& bytes) { sim.Send(bytes); },
                   [this](const QByteArray& line) { return sim.WaitForReceived(line + "\r\n", 5000); }});

    MPacket::PacketEnd();
    QCoreApplication::processEvents();
    FakeRadio tnc;
    tnc.WritePortMap(data.path(), 5);
    SerialTnc(5).bPktEcho = true;
    ASSERT_TRUE(MPacket::PacketStart());
    run("TNC", {[&tnc](const QByteArray& bytes) { tnc.Inject(bytes); },
                [&tnc](const QByteArray& line) { return WaitFor([&] { return tnc.Received().contains(line + "\r"); }, 5000); }});
    MPacket::PacketEnd();
}

// A PAUSE runs out on the packet timer's own ticks: with a node that sends nothing the script goes on
// once its seconds have passed, over telnet and through a TNC, also where the pause follows a line the
// script sent (a log-on that sends the call, pauses and sends a command).
TEST_F(Window, APauseEndsWithANodeThatSendsNothing)
{
    const auto run = [this](const char* transport, const std::function<bool(const QByteArray&)>& sent) {
        SCOPED_TRACE(transport);
        WriteData(QStringLiteral("quiet.nod"), "PAUSE 1\r\nSEND AFTER\r\n");
        ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("quiet")));
        EXPECT_EQ(MNodes::Get().iNodeWait, MNodes::WaitPause);
        EXPECT_TRUE(sent("AFTER"));

        WriteData(QStringLiteral("logon.nod"), "SEND N0CALL\r\nPAUSE 1\r\nSEND SH/DX\r\n");
        ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("logon")));
        EXPECT_TRUE(sent("N0CALL"));
        EXPECT_EQ(MNodes::Get().iNodeWait, MNodes::WaitPause);
        EXPECT_TRUE(sent("SH/DX"));
    };
    run("telnet", [this](const QByteArray& line) { return sim.WaitForReceived(line + "\r\n", 10000); });
    {
        ClusterSim other;
        other.SetGreeting(QByteArray());
        WriteData(QStringLiteral("connect.nod"), QStringLiteral("CONNECT 127.0.0.1 %1\r\nPAUSE 1\r\nSEND AFTER\r\n").arg(other.Port()).toLatin1());
        ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("connect")));
        EXPECT_TRUE(other.WaitForReceived("AFTER\r\n", 10000)) << MNodes::Get().iNodeWait;
    }

    MPacket::PacketEnd();
    QCoreApplication::processEvents();
    FakeRadio tnc;
    tnc.WritePortMap(data.path(), 5);
    SerialTnc(5);
    ASSERT_TRUE(MPacket::PacketStart());
    run("TNC", [&tnc](const QByteArray& line) { return WaitFor([&] { return tnc.Received().contains(line + "\r"); }, 10000); });
    MPacket::PacketEnd();
}

}  // namespace
