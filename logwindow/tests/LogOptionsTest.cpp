// The log display options: what Save takes into the options and the main window, the date-format guard
// against an open log (at the click and again at Save), the fonts kept or put back by Cancel, and the one
// instance of the dialog.

#include "core/FontInfo.h"
#include "logdb/LogRecords.h"
#include "logwindow/LogOptions.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/QtUi.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

QRadioButton* Option(LogOptions& dialog, const char* name, int index)
{
    // The buttons of one group share an object name and differ in their "index" property. Null
    // comes back for an index the group lacks; apart from the test that expects this, callers use
    // the result unchecked.
    for (QRadioButton* option : dialog.findChildren<QRadioButton*>(name))
        if (option->property("index").toInt() == index)
            return option;
    return nullptr;
}

}  // namespace

class LogOptionsTest : public LogFormTest {
protected:
    QStringList OptionLines() const
    {
        // The file is read from disk and split at its CRLF line ends, so contains() on the list
        // matches whole lines: "Log=mylog.log" is not found inside a longer key.
        return QString::fromLatin1(TestSupport::ReadBytes(DataPath("Tavo.ini"))).split("\r\n");
    }
    QStringList Boxes() const
    {
        QStringList texts;
        // Each message box becomes "title: text", so one comparison covers the number of boxes,
        // their order and their wording.
        for (const Ui::Record& r : scope.ui.Records())
            texts << r.title + ": " + r.text;
        return texts;
    }
    void OpenLogWithEntries()
    {
        // Needs a loaded window. A failed ASSERT leaves only this helper, not the test that called
        // it.
        ASSERT_TRUE(LogForm::Loaded()->LogFileOpen(NewLog("mylog.log"), false, false));
        QsosAdd(2);
        // The main selection is filled as well, since the Modify button shows only with entries in
        // it.
        ASSERT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    }
};

TEST_F(LogOptionsTest, DefaultLogNameGetsLogOnlyWithoutAnyDot)
{
    // Spaces at both ends are dropped first. A dot anywhere in the path then keeps ".log" from
    // being added, so "/logs.old/mylog" stays as typed although its file name has no dot, and a
    // blank name stays empty.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"mylog", "mylog.log"}, {"  mylog  ", "mylog.log"}, {"/logs.old/mylog", "/logs.old/mylog"},
                 {"my.dat", "my.dat"},   {"   ", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(LogOptions::DefaultLogName(c.typed), c.stored) << c.typed;

    Load();
    TavoInfo::Current().sPktBaud = "9600";  // the option file is written only with a cluster baud rate
    LogOptions dialog;
    dialog.findChild<QLineEdit*>("LogText")->setText("mylog");
    dialog.SaveClick();
    EXPECT_EQ(TavoInfo::Current().sDefaultLogName, "mylog.log");
    EXPECT_TRUE(OptionLines().contains("Log=mylog.log"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LogOptionsTest, DateFormatChangesOnlyWhileNoLogIsOpen)
{
    LogForm& form = Load();
    {
        LogOptions dialog;
        Option(dialog, "DateOption", 2)->click();
        // Without an open log the click must go through silently; a warning would have left a
        // record here.
        EXPECT_TRUE(scope.ui.Records().isEmpty());
        dialog.SaveClick();
        EXPECT_TRUE(TavoInfo::Current().bEuroDate);
    }
    // Put back by hand, so that the second half starts from date option 1 and a wrongly accepted
    // change would show.
    TavoInfo::Current().bEuroDate = false;
    NewLog("mylog.log");
    ASSERT_TRUE(form.LogFileOpen(DataPath("mylog.log"), false, false));
    LogOptions dialog;
    Option(dialog, "DateOption", 2)->click();
    EXPECT_EQ(Boxes(), QStringList{"Date Format: You must close your log before you can change the date format."});
    // The refused click has to move the mark back to option 1. Otherwise the dialog would show a
    // format that Save does not take.
    EXPECT_TRUE(Option(dialog, "DateOption", 1)->isChecked());
    Option(dialog, "DistanceOption", 2)->click();  // no guard on distances
    dialog.SaveClick();
    EXPECT_FALSE(TavoInfo::Current().bEuroDate);
    EXPECT_TRUE(TavoInfo::Current().bUseKm);
}

TEST_F(LogOptionsTest, SaveGuardsTheDateFormatAgainstALogOpenedMeanwhile)
{
    LogForm& form = Load();
    LogOptions dialog;
    // Shown for real, because the test later reads isVisible() to see that the refused Save left
    // the dialog open.
    dialog.show();
    Option(dialog, "DateOption", 2)->click();  // allowed: no log yet
    NewLog("mylog.log");
    ASSERT_TRUE(form.LogFileOpen(DataPath("mylog.log"), false, false));
    // A harmless second change. Its absence from the options afterwards shows that the refused
    // Save stored nothing at all, not just no date format.
    dialog.findChild<QLineEdit*>("LogText")->setText("other");
    dialog.SaveClick();
    EXPECT_EQ(Boxes(), QStringList{"Date Format: You must close your log before you can change the date format."});
    EXPECT_TRUE(Option(dialog, "DateOption", 1)->isChecked());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(TavoInfo::Current().bEuroDate);
    EXPECT_TRUE(TavoInfo::Current().sDefaultLogName.isEmpty());
}

TEST_F(LogOptionsTest, SaveAppliesModifyButtonUpperCaseAndFieldGroups)
{
    LogForm& form = Load();
    auto* modify = form.findChild<QPushButton*>("CommandModify");
    {
        LogOptions dialog;
        dialog.findChild<QCheckBox*>("CheckModify")->setChecked(true);
        dialog.SaveClick();
        EXPECT_TRUE(TavoInfo::Current().bLogShowModifyButton);
        // The option is taken, but the button follows the mode table as well, which hides it as
        // long as no log is open.
        EXPECT_TRUE(modify->isHidden());  // no log open
    }
    OpenLogWithEntries();
    // Set in small letters before Save: switching on upper case must also convert what already
    // stands in the fields.
    form.Field("CallText")->setText("dl1ab");
    LogOptions dialog;
    dialog.findChild<QCheckBox*>("CheckUpper")->setChecked(true);
    Option(dialog, "OptionAwardsFields", 2)->setChecked(true);
    Option(dialog, "OptionQSOFields", 1)->setChecked(true);
    dialog.SaveClick();
    EXPECT_FALSE(modify->isHidden());
    EXPECT_EQ(form.Field("CallText")->text(), "DL1AB");
    const TavoInfo& info = TavoInfo::Current();
    EXPECT_TRUE(info.bLogHideAwards);
    EXPECT_FALSE(info.bLogShowAwards);
    EXPECT_TRUE(info.bLogShowQSO);
}

// The entry window after Save is the window a start gives from the same option keys: for a table of
// field-group settings saved in turn, the fields a new entry shows and takes, where they stand, and the
// cycle button are the same as in a window started afresh.
TEST_F(LogOptionsTest, SavedFieldGroupsLayTheWindowOutAsAStartDoes)
{
    // What the operator sees of a new entry: each field shown and enabled with its place, then the cycle
    // button's caption.
    const auto seen = [this] {
        // The window is fetched again on each call, since restart deletes the old one and a kept
        // reference would dangle.
        LogForm& form = *LogForm::Loaded();
        form.MenuItem("ReqAddEntry")->trigger();
        EXPECT_EQ(form.iLogMode, 8);
        QStringList lines;
        for (QLineEdit* field : form.findChildren<QLineEdit*>()) {
            if (field->objectName().isEmpty() || !field->isVisible())
                continue;
            const QPoint at = field->mapTo(&form, QPoint(0, 0));
            lines << QStringLiteral("%1 %2 %3,%4").arg(field->objectName()).arg(field->isEnabled()).arg(at.x()).arg(at.y());
        }
        // findChildren follows the order of creation, so the lines are sorted to compare only what
        // is shown and where. The cycle button is added after the sort and stays the last line.
        lines.sort();
        auto* cycle = form.findChild<QPushButton*>("CycleDisplayLabel");
        lines << (cycle->isVisible() ? cycle->text() : QStringLiteral("no cycle button"));
        // Cancel leaves the add mode again, so that the next dialog or restart begins from a
        // window without a half-entered record.
        form.findChild<QPushButton*>("CommandCancel")->click();
        return lines;
    };
    const auto restart = [this] {
        LogForm* old = LogForm::Loaded();
        old->LogFileClose();  // keeps the frame shown, as the close does
        // The options must be on disk before ResetCurrent drops them, and must be read back before
        // Load builds the new window. In another order the new window would start from defaults
        // and the comparison would say nothing about the saved keys.
        TavoInfo::Current().ConfigWrite();
        delete old;
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();
        Load();  // the default log opens with it
        EXPECT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    };

    TavoInfo::Current().sPktBaud = "9600";  // the option file is written only with a cluster baud rate
    LoadWithQsos(2);
    const struct {
        const char* groups;  // QSO, Address, Awards, My Station: 0 "Show" button, 1 always, 2 never
        bool noInfo;         // "Show No Info" among the "Show" button's choices
    } cases[] = {
        {"1101", true}, {"1101", false}, {"1111", true}, {"0000", true}, {"0022", false},
        {"0102", false}, {"1020", true},  {"0110", false}, {"1121", true},
    };
    const char* const groupNames[] = {"OptionQSOFields", "OptionAddressFields", "OptionAwardsFields",
                                      "OptionStationFields"};
    // The cases run one after another without a reset, so each Save starts from the layout left by
    // the one before. That is what shows leftovers of an earlier layout.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.groups) + (c.noInfo ? " with No Info" : ""));
        {
            LogOptions dialog;
            // The digit is the button's index: "1020" sets QSO to always, Address to the button,
            // Awards to never and My Station to the button.
            for (int g = 0; g < 4; ++g)
                Option(dialog, groupNames[g], c.groups[g] - '0')->setChecked(true);
            dialog.findChild<QCheckBox*>("CheckShowNoInfo")->setChecked(c.noInfo);
            dialog.SaveClick();
        }
        // Recorded before the restart; the same steps are then repeated in the new window and must
        // give the same list.
        const QStringList afterSave = seen();
        restart();
        EXPECT_EQ(afterSave, seen());
    }
}

TEST_F(LogOptionsTest, StoredHideWinsWhenTheDialogOpens)
{
    Load();
    TavoInfo& info = TavoInfo::Current();
    // Each group is stored as a pair of flags, show and hide. Hide alone selects option 2, show
    // alone option 1, and option 0 is for neither.
    info.bLogShowAwards = false;
    info.bLogHideAwards = true;
    info.bLogShowStationInfo = true;
    info.bLogHideStationInfo = false;
    LogOptions dialog;
    EXPECT_TRUE(Option(dialog, "OptionAwardsFields", 2)->isChecked());
    EXPECT_FALSE(Option(dialog, "OptionAwardsFields", 0)->isChecked());
    EXPECT_TRUE(Option(dialog, "OptionStationFields", 1)->isChecked());
    // The QSO group has no "never" choice, so the first digit in the layout table above must stay
    // 0 or 1.
    EXPECT_EQ(Option(dialog, "OptionQSOFields", 2), nullptr);
}

TEST_F(LogOptionsTest, CancelPutsBackOnlyTheLogFontAndTheTitleBarNothing)
{
    Load();
    TavoInfo& info = TavoInfo::Current();
    info.oLogFont->SetInfoFromString("Arial 10");
    info.oPrinterFont->SetInfoFromString("Arial 8");
    {
        LogOptions dialog;
        // The answer is queued before the click, because the font dialog takes it at once. The
        // typed "12,bold" comes back from InfoToString as "12/Bold".
        scope.ui.PushText("Courier New,12,bold");
        dialog.findChild<QPushButton*>("CmdLogFont")->click();
        scope.ui.PushText("Courier New,9");
        dialog.findChild<QPushButton*>("CmdPrinterFont")->click();
        EXPECT_EQ(dialog.findChild<QLineEdit*>("LogFont")->text(), "Courier New 12/Bold");
        EXPECT_EQ(info.oLogFont->InfoToString(), "Courier New 12/Bold");  // taken at once
        dialog.CancelClick();
    }
    // Both fonts were changed at the moment of choosing. Cancel restores the log font it found at
    // the start but leaves the printer font at the new value.
    EXPECT_EQ(info.oLogFont->InfoToString(), "Arial 10");
    EXPECT_EQ(info.oPrinterFont->InfoToString(), "Courier New 9");

    LogOptions dialog;
    dialog.show();
    scope.ui.PushText("Courier New,12");
    dialog.findChild<QPushButton*>("CmdLogFont")->click();
    scope.ui.PushCancel();  // a cancelled font dialog changes nothing
    dialog.findChild<QPushButton*>("CmdLogFont")->click();
    // Closing by the title bar is not Cancel: the font chosen before stays.
    dialog.close();
    EXPECT_EQ(info.oLogFont->InfoToString(), "Courier New 12");
}

TEST_F(LogOptionsTest, SaveAppliesTheLogFontOnlyWhenItChanged)
{
    LogForm& form = Load();
    TavoInfo::Current().oLogFont->SetInfoFromString("Arial 10");
    QLineEdit* call = form.Field("CallText");
    // A size no option asks for serves as a marker. If Save applied the font without a change, the
    // 20 would be lost.
    call->setFont(QFont("Courier New", 20));
    {
        LogOptions dialog;
        dialog.SaveClick();
        EXPECT_EQ(call->font().pointSize(), 20);
    }
    LogOptions dialog;
    scope.ui.PushText("Arial,11");
    dialog.findChild<QPushButton*>("CmdLogFont")->click();
    dialog.SaveClick();
    EXPECT_EQ(call->font().pointSize(), 11);
}

TEST_F(LogOptionsTest, TheMenuKeepsOneDialogAndScriptedRunsAnswerIt)
{
    Load();
    {
        // Inside this block the Qt backend replaces the scripted one, so the dialog stays open as
        // a window and can be asked for a second time.
        Ui::QtBackend qt;
        Ui::ScopedBackend real(qt);
        LogOptions* first = LogOptions::ShowFor(LogForm::Loaded());
        ASSERT_NE(first, nullptr);
        // The typed text marks this instance. Finding it again after the menu choice shows that
        // the open dialog was reused and not filled anew from the options.
        first->findChild<QLineEdit*>("LogText")->setText("typed");
        Choose("ReqOptsLog");
        EXPECT_EQ(LogOptions::ShowFor(nullptr), first);
        EXPECT_EQ(first->findChild<QLineEdit*>("LogText")->text(), "typed");
        EXPECT_EQ(first->windowTitle(), " Log Options");
        first->ShowFrame(2);
        EXPECT_EQ(first->windowTitle(), " Log Fields");
        // Closed before the block ends, so that the scripted backend does not meet a dialog that
        // is still open.
        first->CancelClick();
    }
    scope.ui.PushOK();  // Save
    // Earlier records are dropped so that the first one left belongs to the menu choice below.
    scope.ui.ClearRecords();
    Choose("ReqOptsLog");
    ASSERT_FALSE(scope.ui.Records().isEmpty());
    EXPECT_EQ(scope.ui.Records()[0].text, "LogOptions");
    // The scripted Save stored an empty name: the text typed into the cancelled dialog did not
    // carry over to the new one.
    EXPECT_TRUE(TavoInfo::Current().sDefaultLogName.isEmpty());
}
