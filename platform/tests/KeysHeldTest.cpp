// The hold on keys typed while a box comes up over the window the operator types into, with real boxes
// through the Qt backend, on a desktop whose window manager is busy as the box comes up: while it gives the
// box the keyboard late, what he types until then goes, through the window system, to his window, and
// reaches its field after the box, in order, before the characters he types at a note once it has the
// keyboard; a question takes its own letters, which answer it; and what is typed while another window of
// the program has the keyboard is that window's, not the entry's. A wait's own hold on the entry (a new
// entry made) keeps them in the same order. Each key goes where the time it was typed says, against the
// moment the box was drawn: typed before, it is the entry's, blank and Return among them, whenever it
// reaches the box (a window manager that held the keys while it was busy hands them on later, as the
// window system hands keys on, with their stamps); typed after, a key that answers the box answers it
// once the operator can have seen it, and is dropped when it came sooner.

#include "platform/KeysHeld.h"
#include "platform/QtUi.h"
#include "platform/Ui.h"
#include "testsupport/BoxWatch.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Now on the clock of the window system's stamps and of the boxes' drawing (BoxDrawn).
qint64 MonotonicNow()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}
}  // namespace

TEST(KeysHeld, ABoxThatComesUpTakesOnlyTheKeysMeantForIt)
{
    // How the window manager brings the box up: the keyboard stays with the window until it is not busy
    // (kGiveMs), or the box has it at once; the keys typed while it is busy reach their window, or it holds
    // them until then. It draws the box at once, or only once it is not busy.
    enum class Desktop { KeyboardLate, KeyboardLateKeysHeld, KeysHeld, AtOnce };
    constexpr int kGiveMs = 700;  // beyond the time a box takes to be seen
    constexpr int kAtBoxMs = kGiveMs + KeysHeld::kReactMs + 300;  // once he has seen it
    const struct {
        const char* what;
        bool entryActive;  // the entry window had the keyboard as the box came up
        bool waiting;      // the entry waits meanwhile, with a hold of its own
        Desktop desktop;
        bool drawnLate;    // the window manager draws the box once it is not busy
        int style;
        const char* typedBefore;  // at 100 ms
        const char* typedAtBox;
        bool thenReturn;
        int answer;
        const char* inEntry;
    } cases[] = {
        {"note over the entry", true, false, Desktop::KeyboardLate, false, Ui::OKOnly | Ui::Exclamation, "K1", "AB",
         true, Ui::OK, "K1AB"},
        {"note over an entry that waits", true, true, Desktop::KeyboardLate, true, Ui::OKOnly | Ui::Exclamation, "K1",
         "AB", true, Ui::OK, "K1AB"},
        {"question over the entry", true, false, Desktop::KeyboardLate, false, Ui::YesNo | Ui::Question, "K1", "n",
         false, Ui::No, "K1"},
        {"note while another window is active", false, true, Desktop::KeyboardLate, false,
         Ui::OKOnly | Ui::Exclamation, "K1", "AB", true, Ui::OK, ""},
        {"note undrawn, the keys held until it is drawn", true, false, Desktop::KeysHeld, true,
         Ui::OKOnly | Ui::Exclamation, "K1 \r", "AB", true, Ui::OK, "K1 AB"},
        {"note drawn, the keys typed as it appeared held a while", true, false, Desktop::KeysHeld, false,
         Ui::OKOnly | Ui::Exclamation, "K1 \r", "AB", true, Ui::OK, "K1AB"},
        {"question undrawn, the keyboard late, the keys held until then", true, true, Desktop::KeyboardLateKeysHeld,
         true, Ui::YesNo | Ui::Question, "y", "n", false, Ui::No, "y"},
        {"question drawn, the keyboard late, the keys held until then", true, true, Desktop::KeyboardLateKeysHeld,
         false, Ui::YesNo | Ui::Question, "y", "n", false, Ui::No, ""},
        {"note with the keyboard as it appears", true, false, Desktop::AtOnce, false, Ui::OKOnly | Ui::Exclamation,
         " X\r", "AB", true, Ui::OK, "XAB"},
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
        std::optional<TestSupport::DrawingComesLate> drawing;
        if (c.drawnLate)
            drawing.emplace();
        std::optional<TestSupport::KeyboardComesLate> late;
        if (c.desktop == Desktop::KeyboardLate || c.desktop == Desktop::KeyboardLateKeysHeld)
            late.emplace();
        std::optional<TestSupport::KeysHeldByWindowManager> held;
        if (c.desktop == Desktop::KeysHeld || c.desktop == Desktop::KeyboardLateKeysHeld)
            held.emplace();
        QObject timers;  // they go with the case
        QTimer::singleShot(100, &timers,
                           [&c] { TestSupport::TypeIntoKeyboardWindow(QString::fromLatin1(c.typedBefore)); });
        QTimer::singleShot(kGiveMs, &timers, [&late, &drawing] {
            if (drawing)
                drawing->Draw();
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

// One key, typed at a given time against the moment the box was drawn, and handed on as a busy machine
// hands it on, late, with the stamp the window system gave it as it was typed (an X server's: the
// machine's monotonic clock). Before the box was drawn it is the entry's, Return included (it comes back
// to the field after the box); after, a key that answers the box answers it once the operator can have
// reacted (the blank and Return at a note, a button's letter at a question), also while the window
// manager has not yet given the box the keyboard (it gives it a second after it appeared), and typed
// sooner it is dropped and the box stands (until Esc); characters typed at a note, or while the entry
// has the keyboard, are the entry's; a shortcut of the entry typed after the box was drawn is never
// handed to it.
TEST(KeysHeld, AKeyGoesWhereTheTimeItWasTypedSays)
{
    constexpr int kDrawnMs = 0;  // the times of the table are from the box's drawing
    const struct {
        const char* what;
        int style;
        bool keyboardLate;  // the window manager gives the box the keyboard a second after it appeared
        int key;
        int modifiers;
        const char* text;
        int typedMs;
        bool stands;  // the box stood until Esc
        int answer;
        const char* inEntry;
        int returns;    // Returns the entry's field took
        int shortcuts;  // times the entry's shortcut took effect
    } cases[] = {
        {"letter before a note", Ui::OKOnly, false, Qt::Key_X, 0, "x", kDrawnMs - 50, true, Ui::OK, "x", 0, 0},
        {"Return before a note", Ui::OKOnly, false, Qt::Key_Return, 0, "\r", kDrawnMs - 50, true, Ui::OK, "", 1, 0},
        {"Return at a note too soon", Ui::OKOnly, false, Qt::Key_Return, 0, "\r", 100, true, Ui::OK, "", 0, 0},
        {"Return at a note", Ui::OKOnly, false, Qt::Key_Return, 0, "\r", 250, false, Ui::OK, "", 0, 0},
        {"Return at a note, later", Ui::OKOnly, false, Qt::Key_Return, 0, "\r", 600, false, Ui::OK, "", 0, 0},
        {"blank at a note too soon", Ui::OKOnly, false, Qt::Key_Space, 0, " ", 100, true, Ui::OK, "", 0, 0},
        {"letter at a note", Ui::OKOnly, false, Qt::Key_X, 0, "x", 300, true, Ui::OK, "x", 0, 0},
        {"letter before a question", Ui::YesNoCancel, false, Qt::Key_N, 0, "n", kDrawnMs - 50, true, Ui::Cancel, "n",
         0, 0},
        {"answer to a question too soon", Ui::YesNoCancel, false, Qt::Key_N, 0, "n", 100, true, Ui::Cancel, "", 0, 0},
        {"letter at a question that answers nothing", Ui::YesNoCancel, false, Qt::Key_X, 0, "x", 300, true, Ui::Cancel,
         "x", 0, 0},
        {"answer to a question", Ui::YesNoCancel, false, Qt::Key_N, 0, "n", 250, false, Ui::No, "", 0, 0},
        {"answer to a question, later", Ui::YesNoCancel, false, Qt::Key_N, 0, "n", 600, false, Ui::No, "", 0, 0},
        {"answer to a question without the keyboard", Ui::YesNoCancel, true, Qt::Key_Y, 0, "y", 250, false, Ui::Yes,
         "", 0, 0},
        {"letter at a note without the keyboard", Ui::OKOnly, true, Qt::Key_X, 0, "x", 800, true, Ui::OK, "x", 0, 0},
        {"Return at a note without the keyboard, too soon", Ui::OKOnly, true, Qt::Key_Return, 0, "\r", 150, true,
         Ui::OK, "", 0, 0},
        {"shortcut of the entry after the note", Ui::OKOnly, true, Qt::Key_F, Qt::ControlModifier, "", 300, true,
         Ui::OK, "", 0, 0},
        {"shortcut of the entry before the note", Ui::OKOnly, true, Qt::Key_F, Qt::ControlModifier, "",
         kDrawnMs - 50, true, Ui::OK, "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget entry;
        auto* field = new QLineEdit(&entry);
        int returns = 0;
        QObject::connect(field, &QLineEdit::returnPressed, [&returns] { ++returns; });
        int shortcuts = 0;
        auto* lookUp = new QAction(&entry);
        lookUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        entry.addAction(lookUp);
        QObject::connect(lookUp, &QAction::triggered, [&shortcuts] { ++shortcuts; });
        entry.show();
        entry.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
        field->setFocus();

        std::optional<TestSupport::KeyboardComesLate> late;
        if (c.keyboardLate)
            late.emplace();
        const TestSupport::BoxDrawn drawn;
        // The steps, each once the one before is done and its time has come: the key is handed on after
        // the time it was typed (and after the box was drawn), the keyboard given, and a box that still
        // stands answered with Esc.
        int step = 0;
        qint64 given = 0;
        bool stood = false;
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, [&] {
            const qint64 now = MonotonicNow();
            const qint64 at = drawn.At();
            if (at < 0)
                return;
            if (step == 0 && now >= at + std::max(c.typedMs, 0) + 50) {
                TestSupport::PressStampedInKeyboardWindow(c.key, c.modifiers, QString::fromLatin1(c.text),
                                                          TestSupport::WindowSystemStamp(at + c.typedMs));
                ++step;
            } else if (step == 1 && (!late || now >= at + 1000)) {
                if (late)
                    late->Give();
                given = now;
                ++step;
            } else if (step == 2 && now >= given + 300) {
                stood = QApplication::activeModalWidget() != nullptr;
                if (stood)
                    TestSupport::PressStampedInKeyboardWindow(Qt::Key_Escape, 0, QString(),
                                                              TestSupport::WindowSystemStamp(now));
                ++step;
            }
        });
        steps.start(5);
        QTimer::singleShot(0, &steps, [] { TestSupport::FailIfStillStanding(QApplication::activeModalWidget(), 5000); });
        EXPECT_EQ(Ui::QtBackend().MessageBox(QStringLiteral("No response from rig."), c.style, QStringLiteral("Tavo")),
                  c.answer);
        steps.stop();
        EXPECT_EQ(stood, c.stands);
        EXPECT_EQ(field->text().toStdString(), c.inEntry);
        EXPECT_EQ(returns, c.returns);
        EXPECT_EQ(shortcuts, c.shortcuts);
    }
}

// While a box stands undrawn (the window manager has not got to it) and the window the operator types
// into still has the keyboard, a shortcut of the window typed among his keys takes effect after the box,
// in its turn, and a click on the window is kept from it, as the box would keep it.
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

    TestSupport::DrawingComesLate drawing;
    TestSupport::KeyboardComesLate late;
    QTimer::singleShot(100, &entry, [&entry, button] {
        TestSupport::TypeIntoKeyboardWindow(QStringLiteral("K1"));
        TestSupport::PressInKeyboardWindow(Qt::Key_F, Qt::ControlModifier);
        QTest::mouseClick(entry.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        TestSupport::TypeIntoKeyboardWindow(QStringLiteral("AB"));
    });
    QTimer::singleShot(200, &entry, [&late, &drawing] {
        drawing.Draw();
        late.Give();
    });
    QTimer::singleShot(200 + KeysHeld::kReactMs + 300, &entry, [] {
        TestSupport::FailIfStillStanding(QApplication::activeModalWidget());
        TestSupport::PressInKeyboardWindow(Qt::Key_Return);
    });
    EXPECT_EQ(Ui::QtBackend().MessageBox(QStringLiteral("No response from rig."), Ui::OKOnly, QStringLiteral("Tavo")),
              Ui::OK);
    EXPECT_EQ(field->text().toStdString(), "K1#AB");
    EXPECT_EQ(clicks, 0);
}

// A wait that holds the window's keys, and the operator meanwhile types a call, moves to another field
// (a click into it, or Tab) and types the exchange; the waiting routine puts the focus into the call field
// as it ends (a new entry's first empty field), also once more after an inner wait of its own. The move
// takes effect in its turn: the call is in the call field, the exchange in the field he moved to, and the
// focus stays there. A click on a button meanwhile takes effect at once, as it always did.
TEST(KeysHeld, AFieldChosenDuringAWaitIsWhereTheTypingAfterItGoes)
{
    enum class Move { Click, Tab, ClickWithTheButtonDown };
    const struct {
        const char* what;
        Move move;
        bool nested;  // the wait is inside another of the same window
    } cases[] = {
        {"a click into the exchange", Move::Click, false},
        {"a click into the exchange, the wait inside another", Move::Click, true},
        {"a click let go after the wait", Move::ClickWithTheButtonDown, false},
        {"Tab", Move::Tab, false},
        {"Tab, the wait inside another", Move::Tab, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget entry;
        auto* call = new QLineEdit(&entry);
        auto* exchange = new QLineEdit(&entry);
        exchange->move(0, 40);
        auto* button = new QPushButton(QStringLiteral("Cycle"), &entry);
        button->move(0, 80);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        entry.show();
        entry.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
        call->setFocus();
        QWindow* window = entry.windowHandle();
        const QPoint inExchange = exchange->geometry().center();

        std::optional<KeysHeld> outer;
        if (c.nested)
            outer.emplace(&entry);
        {
            KeysHeld wait(&entry);
            QTest::mouseClick(window, Qt::LeftButton, {}, button->geometry().center());
            EXPECT_EQ(clicks, 1) << "a button's click takes effect at once";
            TestSupport::TypeIntoKeyboardWindow(QStringLiteral("K1"));
            if (c.move == Move::Tab)
                TestSupport::PressInKeyboardWindow(Qt::Key_Tab);
            else
                QTest::mousePress(window, Qt::LeftButton, {}, inExchange);
            if (c.move == Move::Click)
                QTest::mouseRelease(window, Qt::LeftButton, {}, inExchange);
            TestSupport::TypeIntoKeyboardWindow(QStringLiteral("22"));
            EXPECT_EQ(call->text() + exchange->text(), "") << "the keys wait for their turn";
            call->setFocus();  // the first empty field, as the routine ends
        }
        if (c.move == Move::ClickWithTheButtonDown)
            QTest::mouseRelease(window, Qt::LeftButton, {}, inExchange);
        if (outer) {
            call->setFocus();
            outer.reset();
        }
        EXPECT_EQ(call->text().toStdString(), "K1");
        EXPECT_EQ(exchange->text().toStdString(), "22");
        EXPECT_EQ(entry.focusWidget(), exchange);
    }
}

// A question of radio buttons comes up over the window the operator types into (the country of a call,
// asked as he saves it with Return and types the next call): the letters he types at it, as it comes up
// or later, answer nothing there and reach the window's field once it is answered, in order; a question
// whose focus is in a text box takes what is typed there once it was seen.
TEST(KeysHeld, LettersTypedAtAQuestionThatTakesNoneAreTheWindows)
{
    const struct {
        const char* what;
        bool textBox;
        int typedMs;  // after the question was drawn
        const char* inEntry;
        const char* inQuestion;
    } cases[] = {
        {"radio buttons, typed as it is drawn", false, 50, "DL1BAD", ""},
        {"radio buttons, typed once it was seen", false, 600, "DL1BAD", ""},
        {"a text box, typed once it was seen", true, 600, "", "DL1BAD"},
    };
    Ui::QtBackend qt;
    const Ui::ScopedBackend shown(qt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget entry;
        auto* field = new QLineEdit(&entry);
        entry.show();
        entry.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
        field->setFocus();

        QDialog question(&entry);
        auto* layout = new QVBoxLayout(&question);
        auto* guess = new QRadioButton(QStringLiteral("Use the guess"), &question);
        layout->addWidget(guess);
        layout->addWidget(new QRadioButton(QStringLiteral("Edit entry"), &question));
        auto* text = new QLineEdit(&question);
        text->setVisible(c.textBox);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &question);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &question, &QDialog::reject);
        layout->addWidget(buttons);
        guess->setChecked(true);
        (c.textBox ? static_cast<QWidget*>(text) : guess)->setFocus();

        // The letters when their time after the drawing has come, and Esc once the question was seen.
        const TestSupport::BoxDrawn drawn;
        int step = 0;
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, [&] {
            const qint64 sinceDrawn = drawn.At() < 0 ? -1 : MonotonicNow() - drawn.At();
            if (step == 0 && sinceDrawn >= c.typedMs) {
                for (const QChar letter : QStringLiteral("DL1BAD"))
                    TestSupport::PressStampedInKeyboardWindow(letter.unicode(), 0, QString(letter),
                                                              TestSupport::WindowSystemStamp());
                ++step;
            } else if (step == 1 && sinceDrawn >= c.typedMs + KeysHeld::kReactMs + 300) {
                TestSupport::PressStampedInKeyboardWindow(Qt::Key_Escape, 0, QString(), TestSupport::WindowSystemStamp());
                ++step;
            }
        });
        steps.start(5);
        QTimer::singleShot(0, &steps, [] { TestSupport::FailIfStillStanding(QApplication::activeModalWidget(), 5000); });
        EXPECT_EQ(Ui::RunModalOverTyping(question), QDialog::Rejected);
        steps.stop();
        EXPECT_EQ(field->text().toStdString(), c.inEntry);
        EXPECT_EQ(text->text().toStdString(), c.inQuestion);
    }
}
