// Two copies of Tavo on one shared log change the same QSO, one of them through its main window's Modify
// and Select: the window's save keeps what the other copy changed meanwhile and shows the QSO as the log
// then holds it; a value both changed is the operator's to choose. An entry saved by keys while the other
// copy writes waits for it, and what is typed meanwhile goes into the next entry.

#include "app/tests/ComposedTavo.h"
#include "core/LogWindowLink.h"
#include "core/MStatBar.h"
#include "logdb/SharedLogWait.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/Dao.h"
#include "reports/ReportForm.h"
#include "testsupport/WorkbookReader.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

namespace {

class SharedLogEdit : public ComposedTavo {
protected:
    // The other copy: its own connection to the log, the QSO loaded, changed and saved.
    void OtherCopySaves(const std::function<void(LogEntry&)>& change)
    {
        if (!other_)
            other_ = Dao::Database::Open(LogPath(), false, false);
        LogRecords theirs;
        ASSERT_TRUE(theirs.SelectRecordsAll(other_.get(), LogRecords::SelectDynaset));
        LogEntry e;
        ASSERT_TRUE(theirs.EntryLoadByPosition(1, e));
        change(e);
        ASSERT_TRUE(theirs.EntrySave(e, LogRecords::SaveCurrent));
    }
    void TearDown() override
    {
        other_.reset();
        ComposedTavo::TearDown();
    }
    QString Stored() { return TestSupport::Rows(*TavoDB::Get().oLogDatabase, "SELECT Name, Notes FROM Tavo"); }
    QString Calls() { return TestSupport::Rows(*TavoDB::Get().oLogDatabase, "SELECT Call FROM Tavo ORDER BY TavoIndex"); }
    QString Typed(const char* field) { return Main().Field(QString::fromLatin1(field))->text(); }

    // Types a call into the new entry and saves it with Return, as the operator does. While the save
    // waits for the other copy (the status line says so), the operator types typedMeanwhile on; once
    // that is typed, the other copy lets go of the log when letGo says so.
    void LogWhileTheOtherCopyWrites(const QString& call, const QString& typedMeanwhile, bool letGo)
    {
        bool typed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (LogWindowLink::Current().StatusText() != TavoDB::SharedLogWaitText())
                return;
            if (!typed) {
                typed = true;
                QWidget* focus = Main().focusWidget() ? Main().focusWidget() : &Main();
                QTest::keyClicks(focus, typedMeanwhile);
            } else if (letGo && other_->TransactionLevel() > 0) {
                other_->CommitTrans();
            }
        });
        poll.start(20);
        QLineEdit* field = Main().Field(QStringLiteral("CallText"));
        field->setFocus();
        QTest::keyClicks(field, call);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(typed);
    }

    std::unique_ptr<Dao::Database> other_;
};

}  // namespace

TEST_F(SharedLogEdit, TheWindowsSaveKeepsTheOtherCopysChangeAndAsksAboutTheSameValue)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True\r\nModifyButton=True"));
    ASSERT_TRUE(Start(1));
    ASSERT_FALSE(TavoDB::Get().oLogDatabase->IsExclusive());
    LogForm& main = Main();
    auto* modify = main.findChild<QPushButton*>(QStringLiteral("CommandModify"));
    auto* select = main.findChild<QPushButton*>(QStringLiteral("CommandSelect"));
    QLineEdit* name = main.Field(QStringLiteral("NameText"));
    QLineEdit* notes = main.Field(QStringLiteral("NotesText"));
    select->click();  // search keys, none given: every QSO
    select->click();
    ASSERT_EQ(main.Field(QStringLiteral("CallText"))->text(), "K1");
    scope.ui.ClearRecords();

    // The other copy changes the notes while this window modifies the name.
    modify->click();
    ASSERT_EQ(main.iLogMode, 6);
    OtherCopySaves([](LogEntry& e) { e.x_notes = QStringLiteral("From the other copy"); });
    name->setText(QStringLiteral("Mine"));
    select->click();
    ASSERT_EQ(main.iLogMode, 3) << Boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Stored(), "Mine|From the other copy");
    EXPECT_EQ(notes->text(), "From the other copy");

    // Both change the name: the window asks, and Yes keeps this window's.
    modify->click();
    OtherCopySaves([](LogEntry& e) { e.x_name = QStringLiteral("Theirs"); });
    name->setText(QStringLiteral("Mine again"));
    scope.ui.PushYes();
    select->click();
    ASSERT_EQ(main.iLogMode, 3) << Boxes().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(scope.ui.Records().size(), 1) << Boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scope.ui.Records()[0].title, "Save Entry");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Another copy of Tavo changed the Name of this QSO (K1 "));
    EXPECT_EQ(Stored(), "Mine again|From the other copy");
    EXPECT_EQ(name->text(), "Mine again");
}

// Runs over the main window's selection after the other copy deleted one of its QSOs: each passes over
// that QSO as it passes over nothing, with no failure, and does its work on the rest.
TEST_F(SharedLogEdit, RunsOverASelectionPassOverAQsoTheOtherCopyDeleted)
{
    const struct {
        const char* item;
        QStringList answers;  // "OK" for an OK, any other a text
        // The QSOs the run did its work on, as it says or leaves them.
        std::function<int()> done;
        // The main window's selection is a list of QSOs (as a search or a click on a report line leaves
        // it), not a query: the deleted QSO keeps its place in it.
        bool listed = false;
    } cases[] = {
        {"ReqADIF_Out", {"OK", "out.adi"},
         [this] {
             const QRegularExpressionMatch m = QRegularExpression("^(\\d+) entries written to ").match(Boxes().value(Boxes().size() - 1));
             return m.hasMatch() ? m.captured(1).toInt() : -1;
         }},
        {"ReqCSV_Out", {"SelectedRecords", "out.csv"},
         [this] {
             const QByteArray csv = TestSupport::ReadBytes(DataPath(QStringLiteral("out.csv")));
             return int(csv.count("\r\n")) - (csv.startsWith("Date,") ? 1 : 0);
         },
         true},
        {"ReqExcel", {"OK", "OK"},
         [this] {
             for (const Ui::Record& r : scope.ui.Records())
                 if (r.style == Ui::KindOpenUrl) {
                     const TestSupport::WorkbookReader book(r.text);
                     QFile::remove(r.text);
                     return book.ok ? book.lastRow - 1 : -1;  // the rows under the titles
                 }
             return -1;
         },
         true},
        {"ReqShort", {"OK"},
         [] {
             ReportForm* report = Shown<ReportForm>();
             const int items = report ? report->lReportItems : -1;
             if (report)
                 report->close();
             return items;
         }},
        {"ReqQslAll", {"OK"},
         [this] { return int(TestSupport::ReadBytes(DataPath(QStringLiteral("Labels.out"))).count("------")); }},
        {"ReqFrequencyChange", {"OK", "7.1", "OK"},
         [this] {
             const QRegularExpressionMatch m =
                 QRegularExpression("^(\\d+) records changed, 1 skipped \\(deleted meanwhile by another copy of Tavo\\)\\.$")
                     .match(Boxes().value(Boxes().size() - 1));
             return m.hasMatch() ? m.captured(1).toInt() : -1;
         }},
        {"ReqDeleteAll", {"OK"},
         [] {
             // Thirty QSOs, less the one the other copy deleted before each row.
             return 30 - 7 - TestSupport::Rows(*TavoDB::Get().oLogDatabase, "SELECT COUNT(*) FROM Tavo").toInt();
         }},
    };
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True"));
    ASSERT_TRUE(Start(30));
    ASSERT_FALSE(TavoDB::Get().oLogDatabase->IsExclusive());
    other_ = Dao::Database::Open(LogPath(), false, false);
    int left = 30;
    for (const auto& c : cases) {
        Dao::Database* db = TavoDB::Get().oLogDatabase.get();
        QList<int32_t> all = {0};  // a list counts from 1; the QSO about to go first
        for (int32_t n = left; n >= 1; --n)
            all << n;
        ASSERT_TRUE(c.listed ? LogForm::MainSelection().SelectRecordsByIndexList(db, all, LogRecords::SelectMain)
                             : LogForm::MainSelection().SelectRecordsAll(db, LogRecords::SelectMain));
        other_->Execute(QStringLiteral("DELETE FROM [Tavo] WHERE [TavoIndex] = %1").arg(left));
        --left;
        scope.ui.ClearRecords();
        for (const QString& answer : c.answers) {
            if (answer == QLatin1String("OK"))
                scope.ui.PushOK();
            else
                scope.ui.PushText(answer.startsWith(QLatin1String("out.")) ? DataPath(answer) : answer);
        }
        Choose(QLatin1String(c.item));
        for (const Ui::Record& r : scope.ui.Records())
            EXPECT_FALSE(r.style >= 0 && ((r.style & 0x70) == Ui::Critical || (r.style & 0x70) == Ui::Exclamation))
                << c.item << ": " << qPrintable(r.title + ": " + r.text);
        EXPECT_EQ(c.done(), left) << c.item << ": " << Boxes().join(QLatin1Char('\n')).toStdString();
    }
}

// The main window's counter and scroll bar after the other copy deleted QSOs of its selection, met by a
// move: the window passes over them in the direction of the move and counts only the entries still in the
// log, the position never past the count, and the bar spans those entries, at the one shown. Each step
// selects the QSOs left (K1 to K10 at first, in order).
TEST_F(SharedLogEdit, TheCounterCountsOnlyEntriesStillInTheLogAfterAMoveMeetsADeletedOne)
{
    const struct {
        int from;                // the entry shown before the other copy deletes
        std::vector<int> gone;   // the QSOs (Kn) it deletes
        Qt::Key key;
        const char* counter;     // the end of the status line after the move
        const char* call;        // the call the window then shows
        const char* bar;         // the scroll bar's maximum and position, or "off"
    } steps[] = {
        {1, {10, 9}, Qt::Key_End, " Entry 8 of 8", "K8", "8 8"},
        {3, {4, 5}, Qt::Key_Down, " Entry 4 of 6", "K6", "6 4"},
        {4, {3, 2}, Qt::Key_Up, " Entry 1 of 4", "K1", "4 1"},
        {4, {8}, Qt::Key_Down, " Entry 3 of 3", "K7", "3 3"},   // the last shown one, at the end: the one before
        {2, {1}, Qt::Key_Home, " Entry 1 of 2", "K6", "2 1"},
        {1, {6, 7}, Qt::Key_Down, " No entries selected", "", "off"},
    };
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True"));
    ASSERT_TRUE(Start(10));
    other_ = Dao::Database::Open(LogPath(), false, false);
    LogForm& main = Main();
    QLabel* status = MStatBar::Panel(&main, 1);
    auto* select = main.findChild<QPushButton*>(QStringLiteral("CommandSelect"));
    auto* bar = main.findChild<QScrollBar*>(QStringLiteral("ScrollBar"));
    for (const auto& s : steps) {
        ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
        int32_t from = s.from;
        main.ScrollTo(from);
        for (int n : s.gone)
            other_->Execute(QStringLiteral("DELETE FROM [Tavo] WHERE [Call] = 'K%1'").arg(n));
        scope.ui.ClearRecords();
        QTest::keyClick(select, s.key);
        EXPECT_TRUE(Boxes().isEmpty()) << s.counter << ": " << Boxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(status->text().endsWith(QLatin1String(s.counter))) << s.counter << ": " << qPrintable(status->text());
        EXPECT_EQ(main.Field(QStringLiteral("CallText"))->text(), s.call) << s.counter;
        EXPECT_LE(LogForm::MainSelection().lRecordCurrent, LogForm::MainSelection().lRecordMax) << s.counter;
        const QString shown =
            bar->isEnabled() ? QStringLiteral("%1 %2").arg(bar->maximum()).arg(bar->value()) : QStringLiteral("off");
        EXPECT_EQ(shown, QLatin1String(s.bar)) << s.counter;
    }
}

// The other copy writes to the log (a long batch) while this one saves an entry by keys: the save waits,
// the status line saying why, and is stored once the other copy is done; the next call, typed and saved
// with Return meanwhile, goes into the next entry and is stored after it. Past the bound the box says
// that the log is busy in another copy and the entry stays as typed, without what was typed meanwhile.
TEST_F(SharedLogEdit, AnEntrySavedWhileTheOtherCopyWritesWaitsForItAndKeepsTheKeysTyped)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True"));
    ASSERT_TRUE(Start(1));
    EntryDefaults();
    Main().activateWindow();
    other_ = Dao::Database::Open(LogPath(), false, false);
    Choose(QStringLiteral("ReqAddEntry"));
    ASSERT_EQ(Main().iLogMode, 8);
    const QString before = Calls();

    other_->BeginTrans();
    LogWhileTheOtherCopyWrites(QStringLiteral("G4FAB"), QStringLiteral("G4FAC\r"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Calls() == before + " / G4FAB / G4FAC"; }, 10000))
        << Calls().toStdString() << "\n" << Boxes().join('\n').toStdString();
    EXPECT_EQ(Typed("CallText"), "");
    EXPECT_EQ(Main().iLogMode, 8);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
    EXPECT_NE(LogWindowLink::Current().StatusText(), TavoDB::SharedLogWaitText());

    Dao::LockWaitBoundSet(std::chrono::milliseconds(800));
    other_->BeginTrans();
    LogWhileTheOtherCopyWrites(QStringLiteral("G4FAD"), QStringLiteral("G4FAE\t5959"), false);
    QCoreApplication::processEvents();  // anything posted for after the save
    Dao::LockWaitBoundSet(std::chrono::milliseconds(0));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("Can't write log entry.\r\n(3218) The log is busy: another copy of Tavo has been "
                                      "writing to it for "))
        << Boxes()[0].toStdString();
    EXPECT_EQ(Typed("CallText") + " " + Typed("FreqText") + " " + Typed("ModeText"), "G4FAD 14.025 CW");
    EXPECT_EQ(Main().iLogMode, 8);
    EXPECT_EQ(Calls(), before + " / G4FAB / G4FAC");
    other_->CommitTrans();
    QTest::keyClick(Main().Field(QStringLiteral("CallText")), Qt::Key_Return);
    EXPECT_EQ(Calls(), before + " / G4FAB / G4FAC / G4FAD");
}

// Modify and Select over a QSO that the other copy deleted meanwhile: the box says so, nothing is made
// again, and the entry stays as typed.
TEST_F(SharedLogEdit, ASaveOverAQsoTheOtherCopyDeletedSaysSoAndKeepsTheEntry)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogShare=True\r\nModifyButton=True"));
    ASSERT_TRUE(Start(1));
    LogForm& main = Main();
    auto* select = main.findChild<QPushButton*>(QStringLiteral("CommandSelect"));
    select->click();  // search keys, none given: every QSO
    select->click();
    ASSERT_EQ(Typed("CallText"), "K1");
    main.findChild<QPushButton*>(QStringLiteral("CommandModify"))->click();
    ASSERT_EQ(main.iLogMode, 6);
    other_ = Dao::Database::Open(LogPath(), false, false);
    other_->Execute(QStringLiteral("DELETE FROM Tavo"));
    main.Field(QStringLiteral("NameText"))->setText(QStringLiteral("Typed"));
    scope.ui.ClearRecords();
    select->click();
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("Can't write log entry: another copy of Tavo deleted this QSO (K1 "))
        << Boxes()[0].toStdString();
    EXPECT_TRUE(Boxes()[0].endsWith(") from the log.")) << Boxes()[0].toStdString();
    EXPECT_EQ(main.iLogMode, 6);
    EXPECT_EQ(Typed("CallText") + " " + Typed("NameText"), "K1 Typed");
    EXPECT_EQ(TestSupport::Rows(*TavoDB::Get().oLogDatabase, "SELECT count(*) FROM Tavo"), "0");
}
