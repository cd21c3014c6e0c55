// Tavo as its start-up composes it: every link through which a lower part of the program reaches a
// higher one is filled, and the paths that cross several parts work end to end (the "#" macros of a CW
// message, the QSOs window beside the cluster window, the DXCC status file at start-up).

#include "app/tests/ComposedTavo.h"

#include "cluster/MHistory.h"
#include "cluster/PktForm.h"
#include "core/MFiles.h"
#include "core/MMessages.h"
#include "core/WindowRegistry.h"
#include "cw/CWKBForm.h"
#include "spots/Alert.h"
#include "spots/SpotHistory.h"
#include "testsupport/ClusterSim.h"
#include "testsupport/FakeRadio.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

namespace {

// The marks (key-downs) of each character of the text, as the sending engine keys it.
QList<int> MarksPerCharacter(const QString& text)
{
    QList<int> marks;
    for (QChar c : text) {
        const QString elements = MCWSubs::ElementString(c);
        int down = 0;
        for (int i = 0; i < elements.size(); i += 2)
            down += elements.at(i).unicode() == 0 ? 1 : 0;
        if (down > 0)
            marks << down;
    }
    return marks;
}

// The marks of each character the recorded key line ("<ns> DTR 1|0" lines) keyed, read from the order of
// the changes alone: a single key-up lies between the marks of one character, more end the character.
// Times are not looked at (a busy machine stretches them), and a late typist may add key-ups between
// characters, never inside one.
QList<int> MarksPerCharacterKeyed(const QString& recording)
{
    QList<int> marks;
    int ups = 2;
    for (const QString& line : recording.split(QLatin1Char('\n'))) {
        const QString change = line.section(QLatin1Char(' '), 1);
        if (change == QLatin1String("DTR 0")) {
            ++ups;
        } else if (change == QLatin1String("DTR 1")) {
            if (ups >= 2)
                marks << 0;
            ++marks.last();
            ups = 0;
        }
    }
    return marks;
}

}  // namespace
// CW message 1 "#LOGCALL 5NN #FREQ", sent from the CW keyboard, keys the call typed into the main
// window and the rig's frequency in kHz with one decimal, and that text goes out on the CW library's
// recording lines character by character.
TEST_F(ComposedTavo, CWMessageKeysTheTypedCallAndTheRigFrequency)
{
    FakeRadio radio;
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    radio.On("IF;", "IF00014025000" + QByteArray(16, '0') + "3" + QByteArray(7, '0') + ";");
    const QString record = DataPath(QStringLiteral("keying.txt"));
    setenv("BREVON_CW_RECORD", record.toLocal8Bit().constData(), 1);
    ASSERT_TRUE(Start());
    TavoInfo& info = TavoInfo::Current();
    info.sRigType = QStringLiteral("Elecraft K2");
    info.iRigPort = 3;
    info.sRigBaud = QStringLiteral("38400");
    info.sCWPort = QStringLiteral("COM5");
    info.iCWPortNum = 5;
    info.iCWSpeed = 99;
    info.bCWSidetoneEnable = false;
    info.bCWPTTEnable = false;
    info.sCWMsgs(1) = QStringLiteral("#LOGCALL 5NN #FREQ");
    scope.ui.ClearRecords();  // the start's note of the missing "Totals"

    Choose(QStringLiteral("ReqAddEntry"));
    QTest::keyClicks(Main().Field(QStringLiteral("CallText")), QStringLiteral("K1ABC"));
    Choose(QStringLiteral("ReqShowKeyboard"));
    CWKBForm* keyboard = CWKBForm::Loaded();
    ASSERT_NE(keyboard, nullptr);
    keyboard->findChild<QAction*>(QStringLiteral("ReqMsg1"))->trigger();
    const QString sent = QStringLiteral("K1ABC 5NN 14025.0");
    EXPECT_EQ(MCWSubs::LastMessage(), sent);
    auto* inBox = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_NE(inBox, nullptr);
    EXPECT_TRUE(WaitFor([inBox] { return inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0; }, 30000));
    Choose(QStringLiteral("ReqShowKeyboard"));  // the port closes: the library writes down what it keyed
    unsetenv("BREVON_CW_RECORD");
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();

    const QString keyed = QString::fromUtf8(TestSupport::ReadBytes(record));
    EXPECT_TRUE(keyed.contains(QLatin1String(" OPEN COM5\n")));
    EXPECT_EQ(MarksPerCharacterKeyed(keyed), MarksPerCharacter(sent));
}

// The QSOs window's Note controls follow the cluster window, and its note reaches that window.
TEST_F(ComposedTavo, QSOsWindowNoteReachesTheClusterWindowAndFollowsIt)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    TavoInfo& info = TavoInfo::Current();
    info.iPktPortType = 1;
    info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());

    Choose(QStringLiteral("ReqShowQSOs"));
    QSOsForm* qsos = QSOsForm::Loaded();
    ASSERT_NE(qsos, nullptr);
    auto* note = qsos->findChild<QPushButton*>(QStringLiteral("SpotButton"));
    auto* noteItem = qsos->findChild<QAction*>(QStringLiteral("ReqNote"));
    ASSERT_TRUE(note && noteItem);
    EXPECT_FALSE(note->isEnabled());

    Choose(QStringLiteral("ReqShowPacket"));
    ASSERT_TRUE(Tavo::Get().bPacketWindowOpen);
    ASSERT_TRUE(sim.WaitForClient());
    EXPECT_TRUE(note->isEnabled());
    EXPECT_TRUE(noteItem->isEnabled());

    QTest::keyClicks(qsos->findChild<QLineEdit*>(QStringLiteral("CallText")), QStringLiteral("K1ABC"));
    note->click();
    auto lastLine = [] { return MHistory::HistoryLineGet(MHistory::Get().lHistoryLast); };
    EXPECT_TRUE(WaitFor([&] { return lastLine().startsWith(QLatin1String("K1ABC ")); })) << lastLine().toStdString();
    EXPECT_GT(lastLine().trimmed().size(), 6);

    Choose(QStringLiteral("ReqShowPacket"));
    EXPECT_FALSE(Tavo::Get().bPacketWindowOpen);
    EXPECT_FALSE(note->isEnabled());
    EXPECT_FALSE(noteItem->isEnabled());
}

// Without a "Totals" file the start says so once, in a box; spots then stay out of the spot windows
// (and nothing more is said) until DX > Update Packet DXCC Status writes the file.
TEST_F(ComposedTavo, MissingTotalsIsSaidOnceAtStartAndSpotsFlowAfterTheUpdate)
{
    ClusterSim sim;
    ASSERT_TRUE(Start(3));
    const QString path = MFiles::AppFilePath(QStringLiteral("Totals"), false);
    ASSERT_EQ(scope.ui.Records().size(), 1) << Boxes().join('\n').toStdString();
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("Read DXCC Status"));
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith(QStringLiteral("Can't read totals file ") + path))
        << scope.ui.Records()[0].text.toStdString();
    scope.ui.ClearRecords();

    TavoInfo& info = TavoInfo::Current();
    info.iPktPortType = 1;
    info.sPktNetPortAddress = QStringLiteral("127.0.0.1 %1").arg(sim.Port());
    info.bPktSpotHistoryDisplay = true;
    Choose(QStringLiteral("ReqShowPacket"));
    ASSERT_TRUE(sim.WaitForClient());
    auto shown = [](const char* call) {
        for (int32_t i = 1; i <= MHistory::Get().lHistoryCount; ++i)
            if (MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(i)).contains(QLatin1String(call)))
                return true;
        return false;
    };
    sim.Send("DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n");
    ASSERT_TRUE(WaitFor([&] { return shown("K1ABC"); }));
    EXPECT_EQ(MAlerts::Recent().iRecentCount, 0);
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();

    scope.ui.PushOK();  // the request's options
    Choose(QStringLiteral("ReqUpdatePacket"));
    ASSERT_TRUE(QFile::exists(path)) << Boxes().join('\n').toStdString();
    sim.Send("DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n");
    EXPECT_TRUE(WaitFor([] { return MAlerts::Recent().iRecentCount == 1; }));
    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Model().rowCount(), 1);
}
