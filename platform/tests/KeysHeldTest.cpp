// The hold on keys typed while a box comes up over the window the operator types into, with real boxes
// through the Qt backend, on a desktop whose window manager is busy as the box comes up: while it gives the
// box the keyboard late, what he types until then goes, through the window system, to his window, and
// reaches its field after the box, in order, before the characters he types at a note once it has the
// keyboard; a question takes its own letters, which answer it; and what is typed while another window of
// the program has the keyboard is that window's, not the entry's. A wait's own hold on the entry (a new
// entry made) keeps them in the same order. Keys typed before he can have seen the box answer nothing,
// blank and Return among them, whenever they reach it (a window manager that held them while it was busy
// hands them on later): they are the entry's too.

#include "platform/KeysHeld.h"
#include "platform/QtUi.h"
#include "testsupport/BoxWatch.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

TEST(KeysHeld, ABoxThatComesUpTakesOnlyTheKeysMeantForIt)
{
    // How the window manager brings the box up: the keyboard stays with the window until it is not busy
    // (kGiveMs), or the box has it at once; the keys typed while it is busy reach their window, or it holds
    // them until then.
    enum class Desktop { KeyboardLate, KeyboardLateKeysHeld, KeysHeld, AtOnce };
    constexpr int kGiveMs = 700;  // beyond the time a box takes to be seen
    constexpr int kAtBoxMs = kGiveMs + KeysHeld::kSeenMs + 300;  // once he has seen it
    const struct {
        const char* what;
        bool entryActive;  // the entry window had the keyboard as the box came up
        bool waiting;      // the entry waits meanwhile, with a hold of its own
        Desktop desktop;
        int style;
        const char* typedBefore;  // at 100 ms
        const char* typedAtBox;
        bool thenReturn;
        int answer;
        const char* inEntry;
    } cases[] = {
        {"note over the entry", true, false, Desktop::KeyboardLate, Ui::OKOnly | Ui::Exclamation, "K1", "AB", true,
         Ui::OK, "K1AB"},
        {"note over an entry that waits", true, true, Desktop::KeyboardLate, Ui::OKOnly | Ui::Exclamation, "K1", "AB",
         true, Ui::OK, "K1AB"},
        {"question over the entry", true, false, Desktop::KeyboardLate, Ui::YesNo | Ui::Question, "K1", "n", false,
         Ui::No, "K1"},
        {"note while another window is active", false, true, Desktop::KeyboardLate, Ui::OKOnly | Ui::Exclamation,
         "K1", "AB", true, Ui::OK, ""},
        {"note with the keyboard, the keys held a while", true, false, Desktop::KeysHeld,
         Ui::OKOnly | Ui::Exclamation, "K1 \r", "AB", true, Ui::OK, "K1 AB"},
        {"question with the keyboard late, the keys held until then", true, true, Desktop::KeyboardLateKeysHeld,
         Ui::YesNo | Ui::Question, "y", "n", false, Ui::No, "y"},
        {"note with the keyboard as it appears", true, false, Desktop::AtOnce, Ui::OKOnly | Ui::Exclamation, " X\r",
         "AB", true, Ui::OK, " XAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget entry;
        auto* field = new QLineEdit(&entry);
        QWidget other;
        other.show();
        entry.show();
        QWidget& active = c.entryActive ? entry : other;
        active.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
        field->setFocus();

        std::optional<KeysHeld> wait;
        if (c.waiting)
            wait.emplace(&entry);
        std::optional<TestSupport::KeyboardComesLate> late;
        if (c.desktop == Desktop::KeyboardLate || c.desktop == Desktop::KeyboardLateKeysHeld)
            late.emplace();
        std::optional<TestSupport::KeysHeldByWindowManager> held;
        if (c.desktop == Desktop::KeysHeld || c.desktop == Desktop::KeyboardLateKeysHeld)
            held.emplace();
        QObject timers;  // they go with the case
        QTimer::singleShot(100, &timers,
                           [&c] { TestSupport::TypeIntoKeyboardWindow(QString::fromLatin1(c.typedBefore)); });
        QTimer::singleShot(kGiveMs, &timers, [&late] {
            if (late)
                late->Give();
        });
        QTimer::singleShot(kGiveMs + 100, &timers, [&held] {
            if (held)
                held->HandOn();
        });
        QTimer::singleShot(kAtBoxMs, &timers, [&c] {
            TestSupport::FailIfStillStanding(QApplication::activeModalWidget());
            TestSupport::TypeIntoKeyboardWindow(QString::fromLatin1(c.typedAtBox));
            if (c.thenReturn)
                TestSupport::PressInKeyboardWindow(Qt::Key_Return);
        });
        EXPECT_EQ(Ui::QtBackend().MessageBox(QStringLiteral("No response from rig."), c.style, QStringLiteral("Tavo")),
                  c.answer);
        wait.reset();
        EXPECT_EQ(field->text().toStdString(), c.inEntry);
    }
}

// While a box stands and the window the operator types into still has the keyboard, a shortcut of the
// window typed among his keys takes effect after the box, in its turn, and a click on the window is kept
// from it, as the box would keep it.
TEST(KeysHeld, ShortcutsWaitTheirTurnAndClicksAreKeptWhileABoxStands)
{
    QWidget entry;
    auto* field = new QLineEdit(&entry);
    auto* button = new QPushButton(QStringLiteral("Add"), &entry);
    button->move(0, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    auto* mark = new QAction(&entry);
    mark->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    entry.addAction(mark);
    QObject::connect(mark, &QAction::triggered, [field] { field->insert(QStringLiteral("#")); });
    entry.show();
    entry.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
    field->setFocus();

    TestSupport::KeyboardComesLate late;
    QTimer::singleShot(100, &entry, [&entry, button] {
        TestSupport::TypeIntoKeyboardWindow(QStringLiteral("K1"));
        TestSupport::PressInKeyboardWindow(Qt::Key_F, Qt::ControlModifier);
        QTest::mouseClick(entry.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        TestSupport::TypeIntoKeyboardWindow(QStringLiteral("AB"));
    });
    QTimer::singleShot(200, &entry, [&late] { late.Give(); });
    QTimer::singleShot(200 + KeysHeld::kSeenMs + 300, &entry, [] {
        TestSupport::FailIfStillStanding(QApplication::activeModalWidget());
        TestSupport::PressInKeyboardWindow(Qt::Key_Return);
    });
    EXPECT_EQ(Ui::QtBackend().MessageBox(QStringLiteral("No response from rig."), Ui::OKOnly, QStringLiteral("Tavo")),
              Ui::OK);
    EXPECT_EQ(field->text().toStdString(), "K1#AB");
    EXPECT_EQ(clicks, 0);
}
