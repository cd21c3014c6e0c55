/*
 * Plays node scripts of CONNECT, MATCH, SEND and PAUSE lines against a simulated network node and
 * a simulated TNC. Two things move a script: finished lines, which act as they arrive, and Ticks,
 * which carry the unfinished line and the time, ten to the second. So a test first waits until the
 * expected text stands in the terminal and only then ticks. The outcome is read from the bytes the
 * simulator received, the terminal's messages and sNodeFileName, which is empty when no script
 * runs.
 */
#include "cluster/NodeForm.h"
#include "cluster/tests/ClusterFixture.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakeRadio.h"

namespace {

TEST_F(ClusterTest, ALoginScriptRunsAgainstANodeWhosePromptHasNoLineEnd)
{
    ClusterSim sim;
    WriteData(QStringLiteral("Home.nod"), QStringLiteral("REM log on to the local node\r\n; comment\r\n\r\n"
                                                         "CONNECT 127.0.0.1 %1\r\nMATCH login\r\nSEND K1ABC\r\n"
                                                         "MATCH >\r\nSEND sh/dx\r\n")
                                              .arg(sim.Port())
                                              .toLatin1());
    TavoInfo& info = TavoInfo::Current();
    info.iPktPortType = 1;
    // A script name in place of an address makes PacketStart run the script, whose CONNECT line
    // then supplies host and port.
    info.sPktNetPortAddress = QStringLiteral("Home.nod");
    ASSERT_TRUE(MPacket::PacketStart());
    // CONNECT is already done when PacketStart returns; the script stands at its first MATCH.
    EXPECT_EQ(MNodes::Get().iNodeWait, MNodes::WaitMatch);
    ASSERT_TRUE(WaitFor([&] { return terminal->partial == QLatin1String("login: "); }));
    // A prompt without a line end counts only at the 22nd tick, so 21 are one too few.
    Ticks(21);
    EXPECT_FALSE(sim.Received().contains("K1ABC"));  // not yet: the prompt must stand still a while
    Ticks(1);
    ASSERT_TRUE(sim.WaitForReceived("K1ABC\r\n"));

    // The first line is finished but has no '>', so the second MATCH has to wait for the prompt
    // after it.
    sim.Send("Hello K1ABC\r\nK1ABC de NODE >");
    ASSERT_TRUE(WaitFor([&] { return terminal->partial.endsWith(QLatin1Char('>')); }));
    Ticks(22);
    ASSERT_TRUE(sim.WaitForReceived("sh/dx\r\n"));
    EXPECT_EQ(sim.ReceivedLines(), (QStringList{QStringLiteral("K1ABC"), QStringLiteral("sh/dx")}));
    sim.Send("DX de W3LPL: ...\r\n");
    ASSERT_TRUE(WaitFor([&] { return terminal->messages.contains(QStringLiteral("fade:Node: Done")); }));
    EXPECT_TRUE(MNodes::Get().sNodeFileName.isEmpty());
}

// A MATCH that starts with the SEND before it tests what the node answers: a prompt that stood on the
// unfinished line before the SEND (nothing ended it: no echo) is no answer, a new one is.
TEST_F(ClusterTest, APromptStandingBeforeASendIsNoAnswerToIt)
{
    ClusterSim sim;
    sim.SetGreeting("K1ABC de NODE >");
    TavoInfo& info = TavoInfo::Current();
    info.iPktPortType = 1;
    info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
    ASSERT_TRUE(MPacket::PacketStart());
    // The prompt must be there before the script is opened: it may answer the first MATCH, which
    // has no SEND before it, but not the second.
    ASSERT_TRUE(WaitFor([&] { return terminal->partial == QLatin1String("K1ABC de NODE >"); }));
    WriteData(QStringLiteral("p.nod"), "MATCH >\r\nSEND sh/dx\r\nMATCH >\r\nSEND bye\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("p")));
    Ticks(22);
    ASSERT_TRUE(sim.WaitForReceived("sh/dx\r\n"));
    EXPECT_EQ(MNodes::Get().iNodeWait, MNodes::WaitMatch);
    // More than the 22 ticks a standing prompt needs, so silence here means that the old prompt is
    // ruled out and not just too young.
    Ticks(30);
    EXPECT_FALSE(sim.WaitForReceived("bye", 200)) << "sent on the prompt that stood before sh/dx";
    sim.Send("\r\nDX de W3LPL: ...\r\nK1ABC de NODE >");
    // The leading CR LF finishes the old prompt as one line and the DX line is the second; the new
    // prompt stays unfinished.
    ASSERT_TRUE(WaitFor([&] { return terminal->lines.size() >= 2; }));
    Ticks(22);
    EXPECT_TRUE(sim.WaitForReceived("bye\r\n"));
}

TEST_F(ClusterTest, BadScriptsAndNamesOutsideTheDataFolderAreRefused)
{
    TavoInfo::Current().iPktPortType = 1;
    // Queued before PacketStart, because the box is answered while that call runs.
    ui.ui.PushCancel();  // no address: the window opens unconnected
    ASSERT_TRUE(MPacket::PacketStart());
    ui.ui.ClearRecords();
    const QString path = data.filePath(QStringLiteral("Slow.nod"));
    struct Case {
        QByteArray script;
        QString box;
    };
    // 31 and 0 seconds are refused. REMARKS begins with REM but is no comment: the command word is
    // compared as a whole.
    const Case cases[] = {
        {"PAUSE 31\r\n", QStringLiteral("Syntax error in node file ") + path +
                             QStringLiteral(".\r\nBad value for Pause command: 31\r\nLine # 1: PAUSE 31.")},
        {"PAUSE 0\r\n", QStringLiteral("Syntax error in node file ") + path +
                            QStringLiteral(".\r\nBad value for Pause command: 0\r\nLine # 1: PAUSE 0.")},
        {"REMARKS\r\n", QStringLiteral("Syntax error in node file ") + path +
                            QStringLiteral(".\r\nUnknown command\r\nLine # 1: REMARKS.")},
    };
    for (const Case& c : cases) {
        WriteData(QStringLiteral("Slow.nod"), c.script);
        // True although a box came up: the file itself could be opened, and the bad line then
        // ended the script. False is for names that are refused.
        EXPECT_TRUE(MNodes::NodeFileOpen(QStringLiteral("Slow")));
        EXPECT_EQ(BoxTexts().value(0), c.box);
        EXPECT_TRUE(MNodes::Get().sNodeFileName.isEmpty());
        ui.ui.ClearRecords();
    }
    // The second name is the full path of a script that exists in the data folder. It is refused
    // too, since a script must be named relative to that folder.
    for (const QString& name : {QStringLiteral("../x"), data.filePath(QStringLiteral("Slow.nod"))}) {
        EXPECT_FALSE(MNodes::NodeFileOpen(name));
        EXPECT_TRUE(BoxTexts().value(0).startsWith(QStringLiteral("Can't open node file ") + name + QLatin1Char('.')))
            << BoxTexts().value(0).toStdString();
        ui.ui.ClearRecords();
    }
}

TEST_F(ClusterTest, PauseWaitsItsSecondsInTimerTicks)
{
    TavoInfo::Current().iPktPortType = 1;
    ui.ui.PushCancel();  // no address: the window opens unconnected
    ASSERT_TRUE(MPacket::PacketStart());
    WriteData(QStringLiteral("p.nod"), "PAUSE 5\r\nPAUSE 1\r\n");
    // The file is p.nod, so the letter case of the extension must not matter.
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("p.NOD")));
    EXPECT_EQ(terminal->messages.last(), QStringLiteral("Node Pause: 5"));
    // 5 seconds are 50 ticks: after 49 the script still waits, and the 50th starts the next PAUSE
    // at once.
    Ticks(49);
    EXPECT_EQ(MNodes::Get().iNodeWait, MNodes::WaitPause);
    Ticks(1);
    EXPECT_EQ(terminal->messages.last(), QStringLiteral("Node Pause: 1"));
    // A second script replaces the running one.
    WriteData(QStringLiteral("q.nod"), "PAUSE 3\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("q")));
    EXPECT_EQ(MNodes::Get().sNodeFileName, data.filePath(QStringLiteral("q.nod")));
    // 3 * 1000, with nothing left over from the pause that was running.
    EXPECT_EQ(MNodes::Get().iNodePauseMs, 3000);
}

TEST_F(ClusterTest, OnATncConnectWaitsForTheConnectedLine)
{
    FakeRadio tnc;
    // Must be written before PacketStart, since opening port 5 looks up its device in this map.
    tnc.WritePortMap(data.path(), 5);
    tnc.On("Connect K1ABC-1\r", "*** CONNECTED to K1ABC-1\r\n");
    tnc.On("Connect W1XYZ\r", "*** W1XYZ busy\r\n");
    tnc.On("NODE\r", "*** CONNECTED to K1ABC-5\r\n");
    TavoInfo& info = TavoInfo::Current();
    info.iPktPort = 5;
    info.sPktBaud = QStringLiteral("9600");
    info.sPktDBits = QStringLiteral("8");
    ASSERT_TRUE(MPacket::PacketStart());
    WriteData(QStringLiteral("tnc.nod"), "CONNECT K1ABC-1\r\nSEND sh/dx\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("tnc")));
    EXPECT_EQ(terminal->messages.last(), QStringLiteral("Node Connect: K1ABC-1"));
    // The script's CONNECT goes out as a "Connect" command, and sh/dx follows once the CONNECTED
    // line is in. Commands to a TNC end in CR alone, so 16 + 6 = 22 bytes are expected.
    ASSERT_TRUE(tnc.WaitForBytes(int(strlen("Connect K1ABC-1\rsh/dx\r"))));
    EXPECT_EQ(tnc.Received(), QByteArray("Connect K1ABC-1\rsh/dx\r"));

    WriteData(QStringLiteral("busy.nod"), "CONNECT W1XYZ\r\nSEND never\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("busy")));
    // A busy answer ends the whole script, not just the CONNECT step.
    ASSERT_TRUE(WaitFor([&] { return terminal->messages.contains(QLatin1String("fade:Node connection aborted")); }));
    EXPECT_TRUE(MNodes::Get().sNodeFileName.isEmpty());

    // Empties the record, so that the comparison below sees only this script's bytes.
    tnc.Clear();
    // After the star the first word is itself the command: NODE is sent as it stands, and K1ABC-5
    // is not sent.
    WriteData(QStringLiteral("star.nod"), "CONNECT *NODE K1ABC-5\r\nSEND hi\r\n");
    ASSERT_TRUE(MNodes::NodeFileOpen(QStringLiteral("star")));
    ASSERT_TRUE(tnc.WaitForBytes(int(strlen("NODE\rhi\r"))));
    EXPECT_EQ(tnc.Received(), QByteArray("NODE\rhi\r"));
}

TEST_F(ClusterTest, NodeNamesAndTheScriptPicker)
{
    WriteData(QStringLiteral("Home.Nod"), "SEND x\r\n");
    // No such file exists; the extension alone decides.
    EXPECT_TRUE(MNodes::IsNodeFile(QStringLiteral("anything.NOD")));
    EXPECT_TRUE(MNodes::IsNodeFile(QStringLiteral("Home")));  // "Home.nod" is looked for
    EXPECT_FALSE(MNodes::IsNodeFile(QStringLiteral("dxc.example.net 7300")));
    EXPECT_FALSE(MNodes::IsNodeFile(QStringLiteral("../Home")));
    // The path would end up inside the data folder again, but one with ".." in it is refused all
    // the same, with an empty result.
    EXPECT_TRUE(MNodes::NodePath(QStringLiteral("sub/../x")).isEmpty());
    EXPECT_EQ(MNodes::NodePath(QStringLiteral("Home.Nod")), data.filePath(QStringLiteral("Home.Nod")));

    // Makes n000.nod to n159.nod. With Home.Nod that is 161 scripts, of which the list takes 150.
    for (int i = 0; i < 160; ++i)
        WriteData(QStringLiteral("n%1.nod").arg(i, 3, 10, QLatin1Char('0')), "");
    EXPECT_EQ(NodeForm::NodeNames(data.path()).size(), 150);

    NodeForm form(nullptr);
    ASSERT_TRUE(form.Load());
    EXPECT_FALSE(form.SetText(QStringLiteral("home.txt")));
    EXPECT_EQ(BoxTexts().value(0), QStringLiteral("No file extensions other than \".nod\" allowed."));
    // An accepted name loses its extension and sets bOKFlag.
    EXPECT_TRUE(form.SetText(QStringLiteral("Home.nod")));
    EXPECT_EQ(form.sNodeName, QStringLiteral("Home"));
    EXPECT_TRUE(form.bOKFlag);
}

}  // namespace
