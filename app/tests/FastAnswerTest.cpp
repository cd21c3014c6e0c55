// Boxes that come up while the operator works the composed main window, answered as a practised operator
// answers them, on a desktop whose window manager gives a box the keyboard as it appears and draws it only
// 0.3 s later, when it gets to it (the moment the box was drawn is not the moment it came up): the
// callbook's failure note after Ctrl+F in a new entry's Notes, and the question a save on a shared log
// asks when the other copy changed the same value. Each key carries the stamp the window system gave it as it was typed
// (an X server's: the machine's monotonic clock) and is handed on 0.3 s after, as a busy machine hands
// keys on: a key typed before the box was drawn is the window's; one of the box's answers typed 0.1 s
// after it was drawn is dropped and the box stands, typed 0.25 s or 0.6 s after, it answers the box; none
// of them reaches a field, and none saves the entry. A Return typed before the question was drawn, handed
// to the window after it, starts no second save inside the one that asked.

#include "app/tests/ComposedTavo.h"

#include "callbook/tests/FakeHttpServer.h"
#include "core/LogEntryDefaults.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/Dao.h"
#include "platform/QtUi.h"
#include "testsupport/BoxWatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

qint64 MonotonicNow()
{
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference();
}

// A key: its code, its text and the modifiers held.
struct Key {
    int code;
    const char* text;
    int modifiers = 0;
};
const Key kReturn{Qt::Key_Return, "\r"};

class FastAnswer : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        // Every box stands as the program's own does, and its answer is the program's; one left standing
        // fails the test in seconds.
        scope.ui.standing = [](const QString& title, const QString& text, int style) {
            QTimer::singleShot(0, [] { TestSupport::FailIfStillStanding(QApplication::activeModalWidget(), 5000); });
            return Ui::QtBackend().MessageBox(text, style, title);
        };
    }

    void TearDown() override
    {
        scope.ui.standing = nullptr;
        ComposedTavo::TearDown();
    }

    // The operator's key at the next box that comes up, which the window manager draws kDrawnAfterMs after
    // it came up: typed typedMs after the box was drawn (before it when negative) and handed on 0.3 s after
    // that; where the box still stands 0.3 s later, he answers it with close, typed then. stood_ tells
    // whether it did.
    void AtNextBox(const Key& key, int typedMs, const Key& close)
    {
        drawing_.emplace();
        drawn_.emplace();
        upAt_ = -1;
        step_ = 0;
        stood_ = false;
        handedOn_ = 0;
        steps_.disconnect();
        QObject::connect(&steps_, &QTimer::timeout, [this, key, typedMs, close] {
            const qint64 now = MonotonicNow();
            const qint64 at = drawn_->At();
            if (at < 0) {
                if (upAt_ < 0 && QApplication::activeModalWidget())
                    upAt_ = now;
                if (upAt_ >= 0 && now >= upAt_ + kDrawnAfterMs)
                    drawing_->Draw();
                return;
            }
            if (step_ == 0 && now >= at + std::max(typedMs, 0) + 300) {
                handedOn_ = now;
                ++step_;
                TestSupport::PressStampedInKeyboardWindow(key.code, key.modifiers, QString::fromLatin1(key.text),
                                                          TestSupport::WindowSystemStamp(at + typedMs));
            } else if (step_ == 1 && now >= handedOn_ + 300) {
                ++step_;
                stood_ = QApplication::activeModalWidget() != nullptr;
                if (stood_)
                    TestSupport::PressStampedInKeyboardWindow(close.code, close.modifiers,
                                                              QString::fromLatin1(close.text),
                                                              TestSupport::WindowSystemStamp(now));
            } else if (step_ == 2) {
                steps_.stop();
            }
        });
        steps_.start(5);
    }

    // A key the operator types now into the window that has the keyboard.
    static void Press(const Key& key)
    {
        TestSupport::PressStampedInKeyboardWindow(key.code, key.modifiers, QString::fromLatin1(key.text),
                                                  TestSupport::WindowSystemStamp());
    }

    bool MainActive()
    {
        Main().activateWindow();
        return WaitFor([this] { return Main().isActiveWindow(); });
    }

    QLineEdit* Field(const char* name) { return Main().Field(QString::fromLatin1(name)); }
    QString Stored() { return TestSupport::Rows(*TavoDB::Get().oLogDatabase, "SELECT Call, Name, Notes FROM Tavo"); }

    static constexpr int kDrawnAfterMs = 300;
    std::optional<TestSupport::DrawingComesLate> drawing_;
    std::optional<TestSupport::BoxDrawn> drawn_;
    qint64 upAt_ = -1;
    QTimer steps_;
    int step_ = 0;
    qint64 handedOn_ = 0;
    bool stood_ = false;
};

}  // namespace

TEST_F(FastAnswer, AKeyAtTheCallbooksFailureNoteGoesWhereTheTimeItWasTypedSays)
{
    FakeHttpServer callbook;
    callbook.handler = [](const QString&) { return FakeHttpServer::Xml(FakeHttpServer::kHtmlPage); };
    OptionLines(QStringLiteral("Callbook"),
                QStringLiteral("CallbookType=QV5ZK-XML\r\nCallbookQV5ZKAddress=") + callbook.Address());
    ASSERT_TRUE(Start());
    const struct {
        const char* what;
        Key key;
        int typedMs;
        bool stands;
        const char* notes;
    } rows[] = {
        {"a letter typed before the note was drawn", {Qt::Key_X, "x"}, -50, true, "Hellox"},
        {"Return 0.1 s after", kReturn, 100, true, "Hello"},
        {"Return 0.25 s after", kReturn, 250, false, "Hello"},
        {"Return 0.6 s after", kReturn, 600, false, "Hello"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Main().findChild<QPushButton*>(QStringLiteral("CommandCancel"))->click();  // back to browsing
        Choose(QStringLiteral("ReqAddEntry"));
        ASSERT_EQ(Main().iLogMode, 8);
        Field("CallText")->setText(QStringLiteral("W1ABC"));
        Field("NotesText")->setText(QStringLiteral("Hello"));
        Field("NotesText")->setFocus();
        ASSERT_TRUE(MainActive());
        scope.ui.ClearRecords();

        AtNextBox(row.key, row.typedMs, kReturn);
        Press({Qt::Key_F, "", Qt::ControlModifier});
        EXPECT_TRUE(WaitFor([this] { return step_ == 2 && !QApplication::activeModalWidget(); }));
        QCoreApplication::processEvents();

        EXPECT_EQ(Boxes().size(), 1) << Boxes().join('\n').toStdString();
        EXPECT_EQ(stood_, row.stands);
        EXPECT_EQ(Field("NotesText")->text().toStdString(), row.notes);
        EXPECT_EQ(Main().iLogMode, 8) << "the entry is still being added";
        EXPECT_EQ(Stored().toStdString(), "") << "saved by a key held from the note";
    }
}

TEST_F(FastAnswer, AKeyAtTheQuestionOfASaveGoesWhereTheTimeItWasTypedSays)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True\r\nModifyButton=True"));
    ASSERT_TRUE(Start(1));
    LogForm& main = Main();
    auto* modify = main.findChild<QPushButton*>(QStringLiteral("CommandModify"));
    auto* select = main.findChild<QPushButton*>(QStringLiteral("CommandSelect"));
    select->click();  // search keys, none given: every QSO
    select->click();
    ASSERT_EQ(Field("CallText")->text(), "K1");
    std::unique_ptr<Dao::Database> other = Dao::Database::Open(LogPath(), false, false);
    ASSERT_TRUE(other);

    const Key yes{Qt::Key_Y, "y"};
    const Key no{Qt::Key_N, "n"};
    const struct {
        const char* what;
        Key key;
        int typedMs;
        bool stands;
        const char* kept;  // whose name the log keeps
    } rows[] = {
        {"Return typed again before the question was drawn", kReturn, -50, true, "Mine"},
        {"No 0.1 s after", no, 100, true, "Mine"},
        {"No 0.25 s after", no, 250, false, "Theirs"},
        {"No 0.6 s after", no, 600, false, "Theirs"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString mine = QStringLiteral("Mine %1").arg(++n);
        const QString theirs = QStringLiteral("Theirs %1").arg(n);
        modify->click();
        ASSERT_EQ(main.iLogMode, 6);
        {
            // The other copy changes the name meanwhile.
            LogRecords copy;
            ASSERT_TRUE(copy.SelectRecordsAll(other.get(), LogRecords::SelectDynaset));
            LogEntry e;
            ASSERT_TRUE(copy.EntryLoadByPosition(1, e));
            e.x_name = theirs;
            ASSERT_TRUE(copy.EntrySave(e, LogRecords::SaveCurrent));
        }
        Field("NameText")->setText(mine);
        Field("NameText")->setFocus();
        ASSERT_TRUE(MainActive());
        scope.ui.ClearRecords();

        AtNextBox(row.key, row.typedMs, yes);
        Press(kReturn);  // Select
        EXPECT_TRUE(WaitFor([this] { return step_ == 2 && !QApplication::activeModalWidget(); }));
        QCoreApplication::processEvents();

        ASSERT_EQ(Boxes().size(), 1) << Boxes().join('\n').toStdString();
        EXPECT_TRUE(Boxes()[0].contains(QLatin1String("Keep yours?"))) << Boxes()[0].toStdString();
        EXPECT_EQ(stood_, row.stands);
        EXPECT_EQ(main.iLogMode, 3) << "saved once, back to browsing";
        const QString kept = QString::fromLatin1(row.kept) == QLatin1String("Mine") ? mine : theirs;
        EXPECT_EQ(Stored(), QStringLiteral("K1|") + kept + QLatin1Char('|'));
        EXPECT_EQ(Field("NameText")->text(), kept);
    }
}
