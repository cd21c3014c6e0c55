// Keys in the started program's windows, sent as the operator presses them: a key bound twice in one
// window does nothing at all (the toolkit fires neither binding), so every window's keys must be its own
// once; F1 in the CW keyboard window keys message 1 while its Help menu keeps the help topic; and F1 in
// the cluster window shows the window's help page, in either screen layout.

#include "app/tests/ComposedTavo.h"

#include "cluster/PktForm.h"
#include "core/MHelp.h"
#include "core/HelpWindow.h"
#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"
#include "spots/SpotHistory.h"
#include "spots/SpotHistoryModel.h"
#include "testsupport/ClusterSim.h"

#include <QAction>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QWindow>
#include <QTest>

namespace {

class WindowKeys : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        CWLibrary::Replace([this](int32_t code, int32_t a, int32_t b) -> int16_t {
            if (code == 5)
                queued.emplace_back(a, b);
            return 0;
        });
    }
    void TearDown() override
    {
        ComposedTavo::TearDown();
        CWLibrary::Replace({});
    }

    // The CW keyboard window opened from the main window's menu, active, as the operator has it.
    CWKBForm* KeyboardOpen()
    {
        Choose(QStringLiteral("ReqShowKeyboard"));
        CWKBForm* keyboard = CWKBForm::Loaded();
        if (keyboard) {
            keyboard->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(keyboard));
        }
        return keyboard;
    }

    std::vector<std::pair<int, int>> queued;  // the elements that reached the CW library's queue
};

TEST_F(WindowKeys, F1InTheCWKeyboardKeysMessageOneAndHelpStaysOnItsMenu)
{
    OptionLines(QStringLiteral("CW"), QStringLiteral("CWPort=None\r\nMsgCW1=E\r\nCWSidetone_Enable=False"));
    ASSERT_TRUE(Start());
    CWKBForm* keyboard = KeyboardOpen();
    ASSERT_NE(keyboard, nullptr);
    auto* inBox = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_NE(inBox, nullptr);

    QTest::keyClick(inBox, Qt::Key_F1);
    EXPECT_EQ(inBox->text(), QStringLiteral("E"));
    EXPECT_TRUE(WaitFor([&] { return inBox->text().isEmpty() && !queued.empty(); }));
    EXPECT_EQ(MHelp::HelpWindowOpen(), nullptr) << "F1 opened help";

    keyboard->findChild<QAction*>(QStringLiteral("ReqHelp"))->trigger();
    EXPECT_NE(MHelp::HelpWindowOpen(), nullptr) << Boxes().join('\n').toStdString();
}

TEST_F(WindowKeys, F1InTheClusterWindowShowsItsHelpPageWithTheScreenSplitOrNot)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    PktForm* cluster = PktForm::Loaded();
    ASSERT_NE(cluster, nullptr);
    cluster->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cluster));
    for (const bool split : {false, true}) {
        if (TavoInfo::Current().bPacketSplit != split)
            cluster->findChild<QAction*>(QStringLiteral("ReqSplit"))->trigger();
        MHelp::HelpClose();
        ASSERT_EQ(MHelp::HelpWindowOpen(), nullptr);
        const char* typedInto = split ? "InBox" : "OutBox";
        QTest::keyClick(cluster->findChild<QWidget*>(QString::fromLatin1(typedInto)), Qt::Key_F1);
        auto* help = qobject_cast<HelpWindow*>(MHelp::HelpWindowOpen());
        ASSERT_NE(help, nullptr) << "split " << split;
        EXPECT_TRUE(help->PageShown().endsWith(QStringLiteral("/PacketWindow.htm"))) << help->PageShown().toStdString();
        cluster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(cluster));
    }
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
}

// Every window the main and cluster windows open: no key sequence is taken by two menu items or by a
// menu item and a window key (the help key among them).
TEST_F(WindowKeys, NoWindowBindsAKeyTwice)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    for (const char* item : {"ReqShowSpotsMap", "ReqShowSpotsHistory", "ReqShowQSOs", "ReqShowWorldMap"})
        if (!Main().MenuItem(QString::fromLatin1(item))->isChecked())
            Choose(QString::fromLatin1(item));
    ASSERT_NE(KeyboardOpen(), nullptr);

    QStringList windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        windows << window->objectName();
        QMap<QString, QStringList> owners;  // key sequence -> what takes it
        for (QAction* action : window->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                owners[key.toString()] << action->objectName();
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            if (shortcut->isEnabled())
                owners[shortcut->key().toString()] << shortcut->objectName();
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << window->objectName().toStdString() << ": " << it.key().toStdString()
                                            << " taken by " << it.value().join(", ").toStdString();
    }
    for (const char* name : {"LogForm", "PktForm", "SpotMap", "SpotHistory", "QSOsForm", "WorldMapForm", "CWKBForm"})
        EXPECT_TRUE(windows.contains(QString::fromLatin1(name))) << windows.join(", ").toStdString();
}

// Enter on a spot history row, in the program connected to a node, opens what a double-click on the same
// cell opens (here the callbook's word that none is set up), whether the row was chosen by a click, by
// Find or by a click and then Tab, with Return or the keypad's Enter; the Enter goes to no node. The keys
// come through the window, as the desktop hands them over.
TEST_F(WindowKeys, EnterOnASpotHistoryRowOpensWhatADoubleClickOpens)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    TavoInfo& info = TavoInfo::Current();
    info.bPktSpotHistoryDisplay = true;
    info.lSpotsSaved = 500;
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    sim.Send("\r\n"  // ends the node's login prompt
             "DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n"
             "DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n");
    ASSERT_TRUE(WaitFor([&] { return history->Model().rowCount() == 2; }));
    history->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(history));
    QTableView* grid = history->Grid();
    QWindow* desktop = history->windowHandle();
    const auto cell = [&](int row, int column) { return grid->visualRect(history->Model().index(row, column)).center(); };

    // As the desktop delivers a double-click: a click, then the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(0, SpotHistoryRows::ColCall));
    scope.ui.ClearRecords();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(0, SpotHistoryRows::ColCall));
    const QStringList opened = Boxes();
    ASSERT_FALSE(opened.isEmpty());
    const qsizetype linesSent = sim.Received().count('\r');

    const struct {
        const char* way;
        std::function<void()> choose;
    } ways[] = {
        {"click", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(1, SpotHistoryRows::ColCall)); }},
        {"Find",
         [&] {
             scope.ui.PushText(QStringLiteral("W2XYZ"));
             QTest::keyClick(desktop, Qt::Key_F, Qt::ControlModifier);
             scope.ui.ClearRecords();
         }},
        {"click and Tab",
         [&] {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(0, SpotHistoryRows::ColCall));
             QTest::keyClick(desktop, Qt::Key_Tab);
         }},
    };
    for (const auto& way : ways) {
        for (const Qt::KeyboardModifiers keypad : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
            SCOPED_TRACE(std::string(way.way) + (keypad ? " keypad Enter" : " Return"));
            way.choose();
            const QModelIndex chosen = grid->currentIndex();
            ASSERT_EQ(chosen.column(), SpotHistoryRows::ColCall);
            scope.ui.ClearRecords();
            QTest::keyClick(desktop, keypad ? Qt::Key_Enter : Qt::Key_Return, keypad);
            EXPECT_EQ(Boxes(), opened);
            EXPECT_EQ(grid->currentIndex(), chosen);
        }
    }
    EXPECT_EQ(sim.Received().count('\r'), linesSent) << "Enter went to the node";
}

// Alt as the desktop hands it over, alone (its press with or without its own modifier bit) and with a
// letter, a menu's access key or none, types nothing anywhere a key goes out: not to the node from the
// cluster window without or with its input line, nor from the spot history window, which hands its keys
// on to the cluster window, and not into the CW keyboard's text. What is typed after it goes out as typed.
TEST_F(WindowKeys, AltAloneOrWithALetterTypesNothing)
{
    ClusterSim sim;
    sim.SetGreeting("login: ");
    OptionLines(QStringLiteral("Packet Window"), QStringLiteral("PacketSplit=False"));
    OptionLines(QStringLiteral("CW"), QStringLiteral("CWPort=None\r\nCWSidetone_Enable=False"));
    ASSERT_TRUE(Start());
    TavoInfo::Current().bPktSpotHistoryDisplay = true;
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    PktForm* cluster = PktForm::Loaded();
    ASSERT_NE(cluster, nullptr);
    ASSERT_FALSE(TavoInfo::Current().bPacketSplit);
    const auto altKeys = [](QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* field = window->focusWidget();
        ASSERT_NE(field, nullptr);
        QWindow* desktop = window->windowHandle();
        QTest::keyClick(desktop, Qt::Key_Alt);
        QTest::keyClick(desktop, Qt::Key_Alt, Qt::AltModifier);
        for (const Qt::Key letter : {Qt::Key_V, Qt::Key_F, Qt::Key_Q}) {
            QTest::keyClick(desktop, letter, Qt::AltModifier);
            // An access key opened its menu: Esc closes it, and the operator goes back to the field.
            for (int i = 0; i < 2 && QApplication::activePopupWidget(); ++i)
                QTest::keyClick(desktop, Qt::Key_Escape);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            field->setFocus(Qt::MouseFocusReason);
        }
    };

    altKeys(cluster);
    for (const char c : QByteArray("SH/DX"))
        QTest::keyClick(cluster->windowHandle(), c);
    QTest::keyClick(cluster->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(sim.WaitForReceived("SH/DX\r\n"));
    EXPECT_EQ(sim.Received(), "SH/DX\r\n") << sim.Received().toHex().toStdString();

    auto* history = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(history, nullptr);
    altKeys(history);
    QTest::keyClick(history->windowHandle(), 'x');
    EXPECT_TRUE(sim.WaitForReceived("SH/DX\r\nx"));
    EXPECT_EQ(sim.Received(), "SH/DX\r\nx") << sim.Received().toHex().toStdString();

    cluster->findChild<QAction*>(QStringLiteral("ReqSplit"))->trigger();
    auto* in = cluster->findChild<QLineEdit*>(QStringLiteral("InBox"));
    altKeys(cluster);
    ASSERT_TRUE(in->hasFocus());
    QTest::keyClick(cluster->windowHandle(), 'y');
    EXPECT_EQ(in->text(), "y");
    QTest::keyClick(cluster->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(sim.WaitForReceived("SH/DX\r\nxy\r\n"));
    EXPECT_EQ(sim.Received(), "SH/DX\r\nxy\r\n") << sim.Received().toHex().toStdString();

    CWKBForm* keyboard = KeyboardOpen();
    ASSERT_NE(keyboard, nullptr);
    auto* text = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    altKeys(keyboard);
    ASSERT_TRUE(text->hasFocus());
    EXPECT_EQ(text->text(), "");
    QTest::qWait(300);
    EXPECT_TRUE(queued.empty()) << queued.size() << " elements keyed";
    QTest::keyClick(keyboard->windowHandle(), 'e');
    EXPECT_TRUE(WaitFor([&] { return !queued.empty(); }, 3000));
}

}  // namespace
