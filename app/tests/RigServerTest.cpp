// Tavo with its rig reached through the rig server ("OminRig - Rig #1": a rig daemon on 127.0.0.1), as
// start-up composes it: the CW message macros read the rig there, and a server that goes away leaves
// nothing claiming a frequency the rig did not report, until it is back.

#include "app/tests/ComposedTavo.h"

#include "core/LogEntryDefaults.h"
#include "core/MStatBar.h"
#include "cw/CWKBForm.h"
#include "cw/MCWSubs.h"
#include "rig/RigPanel.h"
#include "testsupport/FakeRigServer.h"

#include <QLabel>
#include <QPushButton>

namespace {

class RigServerTest : public ComposedTavo {
protected:
    // Starts Tavo with the server's rig 1 as its rig and waits for the status bar to show it.
    bool StartWithServer()
    {
        if (!server.EndpointWrite(DataPath(QStringLiteral("OmniRig.ini"))))
            return false;
        OptionLines(QStringLiteral("Rig Control"), QStringLiteral("RigVia=OmniRig1"));
        if (!Start())
            return false;
        scope.ui.ClearRecords();  // the start's note of the missing "Totals"
        return WaitFor([this] { return RigStatus() == QLatin1String(" 14.023 CW "); });
    }

    // Panel 2 of the main window's status bar while it is shown, else "".
    QString RigStatus()
    {
        QLabel* panel = MStatBar::Panel(&Main(), 2);
        return panel && !panel->isHidden() ? panel->text() : QString();
    }

    FakeRigServer server;
};

}  // namespace

// "#FREQ", "#FREQMHZ" and "#MODE" of a CW message put into the keyboard window read the rig the status
// bar shows, although neither a rig type nor a serial port is set.
TEST_F(RigServerTest, CWMessageMacrosReadTheRigThroughTheServer)
{
    ASSERT_TRUE(StartWithServer()) << RigStatus().toStdString();
    TavoInfo& info = TavoInfo::Current();
    ASSERT_TRUE(info.sRigType.isEmpty());
    ASSERT_EQ(info.iRigPort, 0);
    info.bCWSidetoneEnable = false;
    info.sCWMsgs(1) = QStringLiteral("#FREQ #FREQMHZ #MODE");

    Choose(QStringLiteral("ReqShowKeyboard"));
    CWKBForm* keyboard = CWKBForm::Loaded();
    ASSERT_NE(keyboard, nullptr);
    keyboard->findChild<QAction*>(QStringLiteral("ReqMsg1"))->trigger();
    EXPECT_EQ(MCWSubs::LastMessage(), QStringLiteral("14023.4 14.023 CW"));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
}

// The server stopped: the status bar says the rig is not responding, a 100 kHz step on the rig panel
// is refused with the read's box instead of showing a frequency, and a new entry takes no frequency or
// mode. Started again, the rig is read and tuned as before.
TEST_F(RigServerTest, ServerDownGivesNoFrequencyUntilItIsBack)
{
    OptionLines(QStringLiteral("Brevon"), QStringLiteral("EnableTestFeatures=True"));
    ASSERT_TRUE(StartWithServer()) << RigStatus().toStdString();
    TavoInfo& info = TavoInfo::Current();
    info.bLogApplyDefaults = true;
    info.oLogDefaults->bUseRigFreq = info.oLogDefaults->bUseRigMode = true;
    Choose(QStringLiteral("ReqShowRigPanel"));
    RigPanel* panel = RigPanel::Loaded();
    ASSERT_NE(panel, nullptr);
    const QList<QPushButton*> ups = panel->findChildren<QPushButton*>(QStringLiteral("CmdUp"));
    ASSERT_EQ(ups.size(), 4);
    QPushButton* up100 = ups[1];  // the "100" group
    const QString caption = panel->windowTitle();

    server.Stop();
    EXPECT_TRUE(WaitFor([this] { return RigStatus() == QLatin1String(" Rig 1 not responding "); }))
        << RigStatus().toStdString();
    const QString notRead =
        QStringLiteral("Can't get rig frequency from OmniRig.\r\n(8012) The device is not available.");
    up100->click();
    EXPECT_TRUE(WaitFor([this] { return !Boxes().isEmpty(); }));
    EXPECT_EQ(Boxes(), QStringList{notRead});
    EXPECT_EQ(panel->windowTitle(), caption);
    scope.ui.ClearRecords();

    Choose(QStringLiteral("ReqAddEntry"));
    EXPECT_EQ(Main().Field(QStringLiteral("FreqText"))->text(), QString());
    EXPECT_EQ(Main().Field(QStringLiteral("ModeText"))->text(), QString());
    EXPECT_EQ(Boxes(), QStringList{notRead});
    EXPECT_FALSE(server.commands.contains("+F 14100000"));
    scope.ui.ClearRecords();

    // Back, with the rig tuned meanwhile: the status bar, the panel's step and a new entry follow it.
    server.hz = 7025000;
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(WaitFor([this] { return RigStatus() == QLatin1String(" 7.025 CW "); })) << RigStatus().toStdString();
    up100->click();
    EXPECT_TRUE(WaitFor([this] { return server.hz == 7100000; }));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("7.100 CW"));
    EXPECT_TRUE(WaitFor([this] { return RigStatus() == QLatin1String(" 7.100 CW "); })) << RigStatus().toStdString();
    Main().findChild<QPushButton*>(QStringLiteral("CommandClear"))->click();
    EXPECT_EQ(Main().Field(QStringLiteral("FreqText"))->text(), QStringLiteral("7.100"));
    EXPECT_EQ(Main().Field(QStringLiteral("ModeText"))->text(), QStringLiteral("CW"));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
}

// The server goes on answering but its rig does not (switched off): the status bar says so, and a new
// entry takes no frequency or mode from before, only the read's box. Once the rig answers, the next
// entry has what it holds; when then only its mode cannot be read, its mode is unknown.
TEST_F(RigServerTest, ARigSilentBehindTheServerGivesNoFrequency)
{
    ASSERT_TRUE(StartWithServer()) << RigStatus().toStdString();
    TavoInfo& info = TavoInfo::Current();
    info.bLogApplyDefaults = true;
    info.oLogDefaults->bUseRigFreq = info.oLogDefaults->bUseRigMode = true;
    Choose(QStringLiteral("ReqAddEntry"));
    auto shown = [this] {
        return Main().Field(QStringLiteral("FreqText"))->text() + " " + Main().Field(QStringLiteral("ModeText"))->text();
    };
    ASSERT_EQ(shown(), "14.023 CW");
    auto clear = [this] { Main().findChild<QPushButton*>(QStringLiteral("CommandClear"))->click(); };

    server.rigSilent = true;
    EXPECT_TRUE(WaitFor([this] { return RigStatus() == QLatin1String(" Rig 1 not responding "); }))
        << RigStatus().toStdString();
    clear();
    EXPECT_EQ(shown(), " ");
    EXPECT_EQ(Boxes(), QStringList{"Can't get rig frequency from OmniRig.\r\n(8012) The device is not available."});
    scope.ui.ClearRecords();

    server.rigSilent = false;
    server.hz = 7025000;
    EXPECT_TRUE(WaitFor([this] { return RigStatus() == QLatin1String(" 7.025 CW "); })) << RigStatus().toStdString();
    clear();
    EXPECT_EQ(shown(), "7.025 CW");
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();

    // Only the mode question fails: the rig stays on line with its frequency, and the status bar and a
    // new entry show the mode as unknown, not the one from before.
    server.modeSilent = true;
    EXPECT_TRUE(WaitFor([this] { return RigStatus() == QLatin1String(" 7.025 ? "); })) << RigStatus().toStdString();
    clear();
    EXPECT_EQ(shown(), "7.025 ?");
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
}
