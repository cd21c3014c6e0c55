// Keys in the started program's windows, sent as the operator presses them: a key bound twice in one
// window does nothing at all (the toolkit fires neither binding), so every window's keys must be its own
// once; and F1 in the CW keyboard window keys message 1 while its Help menu keeps the help topic.

#include "app/tests/ComposedTavo.h"

#include "core/MHelp.h"
#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"
#include "testsupport/ClusterSim.h"

#include <QAction>
#include <QLineEdit>
#include <QShortcut>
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

}  // namespace
