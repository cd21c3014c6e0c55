// The hold on keys typed while a box comes up over the window the operator types into, with real boxes
// through the Qt backend, on a desktop whose window manager gives a box the keyboard a while after it came
// up: what he types until then goes, through the window system, to his window, and reaches its field
// after the box, in order, before the characters he types at a note once it has the keyboard; a question
// takes its own letters, which answer it; and what is typed while another window of the program has the
// keyboard is that window's, not the entry's. A wait's own hold on the entry (a new entry made) keeps
// them in the same order.

#include "platform/KeysHeld.h"
#include "platform/QtUi.h"
#include "testsupport/BoxWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

TEST(KeysHeld, ABoxThatComesUpTakesOnlyTheKeysMeantForIt)
{
    const struct {
        const char* what;
        bool entryActive;  // the entry window had the keyboard as the box came up
        bool waiting;      // the entry waits meanwhile, with a hold of its own
        int style;
        const char* typedAtBox;
        bool thenReturn;
        int answer;
        const char* inEntry;
    } cases[] = {
        {"note over the entry", true, false, Ui::OKOnly | Ui::Exclamation, "AB", true, Ui::OK, "K1AB"},
        {"note over an entry that waits", true, true, Ui::OKOnly | Ui::Exclamation, "AB", true, Ui::OK, "K1AB"},
        {"question over the entry", true, false, Ui::YesNo | Ui::Question, "n", false, Ui::No, "K1"},
        {"note while another window is active", false, true, Ui::OKOnly | Ui::Exclamation, "AB", true, Ui::OK, ""},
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
        TestSupport::KeyboardComesLate late;
        QTimer::singleShot(100, [] { TestSupport::TypeIntoKeyboardWindow(QStringLiteral("K1")); });
        QTimer::singleShot(200, [&late] { late.Give(); });
        QTimer::singleShot(300, [&c] {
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
