// A write of this copy on a shared log that meets another copy's write waits for it, the program's events
// running and the status line saying so, and then stores what it was to store; past the bound it fails
// and says that the log is busy in another copy. A save over a QSO the other copy deleted says that.

#include "logdb/tests/QsoFixture.h"

#include "logdb/SharedLogWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

using LogDbTest::QsoFixture;

namespace {

class SharedLog : public QsoFixture {
protected:
    void SetUp() override
    {
        QsoFixture::SetUp();
        NewLog();
        Save(Qso("K1AA", "01/15/24", "0930", "14.195", "SSB"));
        Close();
        ASSERT_TRUE(TavoDB::LogOpen(DataPath("test.log"), false, false));  // shared
        other_ = Dao::Database::Open(DataPath("test.log"), false, false);
        window.Clear();
    }
    void TearDown() override
    {
        letGo_.reset();
        meanwhile_.reset();
        other_.reset();
        Dao::LockWaitBoundSet(std::chrono::milliseconds(0));
        QsoFixture::TearDown();
    }

    // The other copy takes the log's write lock, as its long batch does, and lets go of it only from an
    // event once this copy's wait shows on the status line and at least holdMs have passed: a write that
    // waits with no events running never sees it let go. meanwhile, when given, runs first from an event
    // of the wait (a timer of this copy that writes too), and the other copy lets go while it runs.
    void OtherCopyHolds(int holdMs = 0, std::function<void()> meanwhile = {})
    {
        other_->BeginTrans();
        released_ = false;
        started_ = !meanwhile;
        held_.start();
        const auto waitShown = [this] { return window.Commented(TavoDB::SharedLogWaitText(), 0); };
        letGo_ = std::make_unique<QTimer>();
        QObject::connect(letGo_.get(), &QTimer::timeout, [this, holdMs, waitShown] {
            if (!released_ && started_ && waitShown() && held_.elapsed() >= holdMs) {
                released_ = true;
                other_->CommitTrans();
            }
        });
        letGo_->start(20);
        if (meanwhile) {
            meanwhile_ = std::make_unique<QTimer>();
            QObject::connect(meanwhile_.get(), &QTimer::timeout, [this, waitShown, meanwhile] {
                if (started_ || !waitShown())
                    return;
                started_ = true;
                meanwhile();
            });
            meanwhile_->start(20);
        }
    }

    int WaitsShown() const
    {
        int n = 0;
        for (const auto& c : window.comments)
            n += c.text == TavoDB::SharedLogWaitText();
        return n;
    }

    std::unique_ptr<Dao::Database> other_;
    std::unique_ptr<QTimer> letGo_;
    std::unique_ptr<QTimer> meanwhile_;
    QElapsedTimer held_;
    bool released_ = false;
    bool started_ = false;  // what runs meanwhile has begun, or there is none
};

}  // namespace

// Every writer of the log waits for the other copy and then does its work: nothing fails, nothing is
// lost, and the transaction is over.
TEST_F(SharedLog, EveryWriteWaitsForTheOtherCopysWriteAndThenStores)
{
    LogRecords selection;
    auto loaded = [&] {
        LogEntry e;
        EXPECT_TRUE(selection.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
        EXPECT_TRUE(selection.EntryLoadByPosition(1, e));
        return e;
    };
    const struct {
        const char* writer;
        int holdMs;  // longer than the few seconds every statement waits by itself, once
        std::function<bool()> write;
        const char* stored;  // the query that shows it
        const char* rows;
    } cases[] = {
        {"a new entry's save", 5500,
         [] { return TavoDB::Get().oLogRecords->EntrySave(Qso("G4FAB", "01/16/24", "1000", "21.230", "SSB"), 1); },
         "SELECT Call FROM Tavo ORDER BY TavoIndex", "K1AA / G4FAB"},
        {"Modify's save", 0,
         [&] {
             LogEntry e = loaded();
             e.x_name = "Ann";
             return selection.EntrySave(e, LogRecords::SaveCurrent);
         },
         "SELECT Name FROM Tavo WHERE Call = 'K1AA'", "Ann"},
        {"an edit in place (a batch's, the QSOs window's)", 0,
         [&] {
             loaded();
             return selection.EntryEdit() && selection.SetField("QTH", "Boston") && selection.EntryUpdate();
         },
         "SELECT QTH FROM Tavo WHERE Call = 'K1AA'", "Boston"},
        {"a row of the log's values", 0, [] { return TavoDB::ValueSet("Tested", "Yes"); },
         "SELECT XValue FROM [Values] WHERE XName = 'Tested'", "Yes"},
        {"a statement outside a transaction (an import's)", 0,
         [&] {
             Db().Execute("UPDATE Tavo SET Notes = 'Imported' WHERE Call = 'G4FAB'");
             return true;
         },
         "SELECT Notes FROM Tavo WHERE Call = 'G4FAB'", "Imported"},
        {"Delete", 0,
         [&] {
             LogEntry e = loaded();
             return selection.EntryDeleteCurrent(e);
         },
         "SELECT Call FROM Tavo ORDER BY TavoIndex", "G4FAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        window.Clear();
        OtherCopyHolds(c.holdMs);
        EXPECT_TRUE(c.write()) << qPrintable(scope.ui.Texts().join('\n'));
        EXPECT_TRUE(released_);
        EXPECT_EQ(WaitsShown(), 1);
        EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
        EXPECT_EQ(Rows(c.stored), c.rows);
        EXPECT_EQ(Db().TransactionLevel(), 0);
        scope.ui.ClearRecords();
    }
}

// A write that the wait's events start on the same log waits inside that wait, not in one of its own:
// the status line says it once, and both are stored.
TEST_F(SharedLog, AWriteStartedWhileAnotherWaitsWaitsWithIt)
{
    bool nested = false;
    OtherCopyHolds(0, [&] { nested = TavoDB::ValueSet("Meanwhile", "Stored"); });
    EXPECT_TRUE(TavoDB::Get().oLogRecords->EntrySave(Qso("G4FAC", "01/16/24", "1001", "21.230", "SSB"), 1))
        << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(nested) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(WaitsShown(), 1);
    EXPECT_EQ(Rows("SELECT Call FROM Tavo ORDER BY TavoIndex"), "K1AA / G4FAC");
    EXPECT_EQ(Rows("SELECT XValue FROM [Values] WHERE XName = 'Meanwhile'"), "Stored");
    EXPECT_EQ(Db().TransactionLevel(), 0);
}

// Past the bound the save fails with the one box, which says the log is busy in another copy; nothing is
// stored, and the next save, once the other copy is done, stores the QSO.
TEST_F(SharedLog, AWritePastTheBoundSaysTheLogIsBusyInAnotherCopy)
{
    Dao::LockWaitBoundSet(std::chrono::milliseconds(600));
    other_->BeginTrans();
    const LogEntry e = Qso("G4FAD", "01/16/24", "1002", "21.230", "SSB");
    EXPECT_FALSE(TavoDB::Get().oLogRecords->EntrySave(e, LogRecords::SaveNew));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    const Ui::Record& box = scope.ui.Records()[0];
    EXPECT_EQ(box.title, "Save Entry");
    EXPECT_TRUE(box.text.startsWith("Can't write log entry.\r\n(3218) The log is busy: another copy of Tavo has been "
                                    "writing to it for "))
        << qPrintable(box.text);
    EXPECT_EQ(WaitsShown(), 1);
    EXPECT_EQ(Db().TransactionLevel(), 0);
    other_->CommitTrans();
    EXPECT_EQ(Rows("SELECT Call FROM Tavo ORDER BY TavoIndex"), "K1AA");
    EXPECT_TRUE(TavoDB::Get().oLogRecords->EntrySave(e, LogRecords::SaveNew));
    EXPECT_EQ(Rows("SELECT Call FROM Tavo ORDER BY TavoIndex"), "K1AA / G4FAD");
}

// A save over a QSO that the other copy deleted since this copy read it says so, and makes nothing again.
TEST_F(SharedLog, ASaveOverAQsoTheOtherCopyDeletedSaysSo)
{
    LogRecords mine;
    ASSERT_TRUE(mine.SelectRecordsAll(&Db(), LogRecords::SelectDynaset));
    LogEntry e;
    ASSERT_TRUE(mine.EntryLoadByPosition(1, e));
    other_->Execute("DELETE FROM Tavo");
    e.x_name = "Typed";
    EXPECT_FALSE(mine.EntrySave(e, LogRecords::SaveCurrent));
    ASSERT_EQ(scope.ui.Records().size(), 1) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_EQ(scope.ui.Records()[0].title, "Save Entry");
    EXPECT_EQ(scope.ui.Records()[0].text,
              "Can't write log entry: another copy of Tavo deleted this QSO (K1AA 01/15/24 0930) from the log.");
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo"), "0");
    EXPECT_EQ(Db().TransactionLevel(), 0);
}
