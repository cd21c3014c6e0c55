// Two copies of Tavo on one shared log change the same QSO, one of them through its main window's Modify
// and Select: the window's save keeps what the other copy changed meanwhile and shows the QSO as the log
// then holds it; a value both changed is the operator's to choose.

#include "app/tests/ComposedTavo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/Dao.h"

#include <QLineEdit>
#include <QPushButton>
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
