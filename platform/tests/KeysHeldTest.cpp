// The hold on keys typed while a window waits (a new entry made), with a real box coming up meanwhile:
// letters typed at a note over the entry window join the entry after it; a question takes its own letters,
// which answer it; and letters typed at a note while another window of the program had the keyboard are
// the note's, not the entry's.

#include "platform/KeysHeld.h"
#include "platform/QtUi.h"
#include "testsupport/BoxWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(KeysHeld, ABoxThatComesUpTakesOnlyTheKeysMeantForIt)
{
    const struct {
        const char* what;
        const char* text;
        bool entryActive;  // the entry window had the keyboard as the hold began
        int style;
        const char* typedAtBox;
        bool thenReturn;
        int answer;
        const char* inEntry;
    } cases[] = {
        {"note over the entry", "No response from rig.", true, Ui::OKOnly | Ui::Exclamation, "k7", true, Ui::OK,
         "k7"},
        {"question over the entry", "Are you sure you want to clear your Spot History?", true,
         Ui::YesNo | Ui::Question, "n", false, Ui::No, ""},
        {"note while another window is active", "No response from rig.", false, Ui::OKOnly | Ui::Exclamation, "k7",
         true, Ui::OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget entry;
        entry.setWindowTitle(QStringLiteral("entry"));
        auto* field = new QLineEdit(&entry);
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.show();
        entry.show();
        QWidget& active = c.entryActive ? entry : other;
        active.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
        field->setFocus();

        int answer = 0;
        {
            KeysHeld hold(&entry);
            QTimer::singleShot(0, [&c] {
                QWidget* box = QApplication::activeModalWidget();
                QWidget* target = box && box->focusWidget() ? box->focusWidget() : box;
                if (!target)
                    return;
                TestSupport::FailIfStillStanding(box);
                QTest::keyClicks(target, QString::fromLatin1(c.typedAtBox));
                if (c.thenReturn)
                    QTest::keyClick(target, Qt::Key_Return);
            });
            answer = Ui::QtBackend().MessageBox(QString::fromLatin1(c.text), c.style, QStringLiteral("Tavo"));
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(field->text().toStdString(), c.inEntry);
    }
}

// A box that comes up while the operator types, on a desktop whose window manager gives it the keyboard a
// while later: what he types until then goes, through the window system, to the window he was typing
// into, and reaches its field after the box, in order, before the characters he types at a note once it
// has the keyboard; a question still takes its own letters. The box itself takes the hold as it is made.
TEST(KeysHeld, KeysTypedBeforeABoxHasTheKeyboardReachTheWindowAfterIt)
{
    const struct {
        const char* what;
        int style;
        const char* typedAtBox;
        bool thenReturn;
        int answer;
        const char* inEntry;
    } cases[] = {
        {"note", Ui::OKOnly | Ui::Exclamation, "AB", true, Ui::OK, "K1AB"},
        {"question", Ui::YesNo | Ui::Question, "n", false, Ui::No, "K1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget entry;
        auto* field = new QLineEdit(&entry);
        entry.show();
        entry.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
        field->setFocus();

        TestSupport::KeyboardComesLate late;
        QTimer::singleShot(100, [] { TestSupport::TypeIntoKeyboardWindow(QStringLiteral("K1")); });
        QTimer::singleShot(200, [&late] { late.Give(); });
        QTimer::singleShot(300, [&c] {
            TestSupport::FailIfStillStanding(QApplication::activeModalWidget());
            TestSupport::TypeIntoKeyboardWindow(QString::fromLatin1(c.typedAtBox));
            if (c.thenReturn)
                TestSupport::PressInKeyboardWindow(Qt::Key_Return);
        });
        const int answer = Ui::QtBackend().MessageBox(QStringLiteral("No response from rig."), c.style,
                                                      QStringLiteral("Tavo"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(field->text().toStdString(), c.inEntry);
    }
}
