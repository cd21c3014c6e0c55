// The custom-mode dialogs and the mode picker: the count line, adding and deleting custom modes with the
// checks of a new name, the option file written by OK, and the picker's groups, pages and answers.

#include "core/TavoInfoLinks.h"
#include "core/tests/WindowsFixture.h"
#include "refdata/CustomModeAdd.h"
#include "refdata/CustomModes.h"
#include "refdata/MBandsModes.h"
#include "refdata/ModeSelect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the custom-mode dialogs and the mode picker through their own widgets and checks what
// reaches the mode table, the recorded boxes and the option file. Custom modes enter the shared
// table as soon as they are added, so the fixture rebuilds the table before and after each test.
// Answers pushed to scope.ui are used up by the next dialog run through it, so they must be pushed
// before the click or the Run call that opens it.
class ModeDialogs : public WindowsTest {
protected:
    // The base fixture is set up first and torn down last, so the table and the hook change only
    // inside its lifetime.
    void SetUp() override
    {
        WindowsTest::SetUp();
        MBandsModes::BandsModesInit();
        // The options write the custom modes of the mode table, as in the program.
        TavoInfoLinks::Seams().CustomModeOptions = MBandsModes::CustomModeOptions;
    }
    void TearDown() override
    {
        // Assigning a fresh Links drops the hook set in SetUp, so later tests do not write custom
        // modes through it.
        TavoInfoLinks::Seams() = TavoInfoLinks::Links();
        MBandsModes::BandsModesInit();
        WindowsTest::TearDown();
    }

    // These helpers find widgets by object name, so a widget renamed in a dialog must be renamed
    // here as well.
    static QString Count(const CustomModes& d) { return d.findChild<QLabel*>("CustomCount")->text(); }
    static QComboBox* List(const CustomModes& d) { return d.findChild<QComboBox*>("ModesList"); }
    static void Click(QWidget& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }
};

}  // namespace

// Follows one dialog from an empty list through three additions and a deletion to OK, then opens a
// second one to see what the table kept.
TEST_F(ModeDialogs, NewAndDeleteChangeTheTableAtOnce)
{
    CustomModes d;
    d.show();
    EXPECT_EQ(d.windowTitle(), " Custom Modes");
    EXPECT_EQ(Count(d), "No custom modes currently defined.");
    EXPECT_EQ(List(d)->currentText(), "(None)");
    // With nothing to delete, the button only shows a box, and the list goes on showing "(None)".
    Click(d, "CmdDelete");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No custom modes to delete.");
    EXPECT_EQ(scope.ui.Records()[0].title, "Custom Modes");

    scope.ui.ClearRecords();
    // Answers the add dialog that New opens, as name, comma and type. The blanks around the name
    // go and it is put in capitals, so " vara ,data" becomes "VARA (Data)".
    scope.ui.PushText(" vara ,data");
    Click(d, "CmdNew");
    EXPECT_EQ(scope.ui.Records().value(0).text, "CustomModeAdd");
    EXPECT_EQ(Count(d), "1 custom mode currently defined.");
    EXPECT_EQ(List(d)->currentText(), "VARA (Data)");
    const int vara = MBandsModes::ModeFind("vara");
    // Custom rows follow the built-in ones, so a row number above the built-in count marks a
    // custom mode. ModeFind gives 0 for an unknown name; the ASSERT stops the test before such a
    // row is used as an index.
    ASSERT_GT(vara, MBandsModes::Table().iModeCountBuiltIn);
    EXPECT_EQ(MBandsModes::Table().iModeType[vara], MBandsModes::TypeData);

    scope.ui.PushText("FSQ2,CW");
    Click(d, "CmdNew");
    scope.ui.PushText("DV-X,phone");
    Click(d, "CmdNew");
    scope.ui.PushCancel();  // Cancel adds nothing
    Click(d, "CmdNew");
    EXPECT_EQ(Count(d), "3 custom modes currently defined.");
    EXPECT_EQ(List(d)->count(), 3);
    EXPECT_EQ(List(d)->currentText(), "DV-X (Phone)");

    // Typing into the list is discarded.
    QTest::keyClicks(List(d), "ZZ");
    EXPECT_EQ(List(d)->currentText(), "DV-X (Phone)");

    // The list keeps the order of adding, so item 0 is VARA. Deleting it removes the row from the
    // table as well as from the list.
    List(d)->setCurrentIndex(0);
    Click(d, "CmdDelete");
    EXPECT_EQ(MBandsModes::ModeFind("VARA"), 0);
    EXPECT_EQ(List(d)->count(), 2);
    EXPECT_EQ(List(d)->currentText(), "DV-X (Phone)");  // the last item is selected again
    // The table has changed four times by now, but the option file is not written before OK.
    EXPECT_FALSE(OptionFileWritten());

    Click(d, "CmdSave");
    EXPECT_FALSE(d.isVisible());
    const QByteArray file = TestSupport::ReadBytes(OptionFile());
    // Each line holds the name and the number of its type, here 3 for CW and 2 for phone, in the
    // order of adding. The deleted VARA leaves no line.
    EXPECT_TRUE(file.contains("[Custom Modes]\r\nMode=FSQ2,3\r\nMode=DV-X,2\r\n")) << file.toStdString();

    // Opening again lists the custom rows of the table.
    CustomModes again;
    EXPECT_EQ(List(again)->itemText(0), "FSQ2 (CW)");
    EXPECT_EQ(Count(again), "2 custom modes currently defined.");
}

// A refused name shows exactly one box and keeps the dialog open; an accepted one closes it with
// Accepted.
TEST_F(ModeDialogs, AddChecksTheNewName)
{
    // A name counts as taken if it leads to an existing row, even through an alias, and the
    // message quotes it as typed but in capitals: 'ASCII', not 'ASCI'. The comma that is refused
    // here is also what parts name from type in the option file.
    const struct {
        const char* name;
        const char* type;  // option button clicked, or none
        const char* message;
    } cases[] = {
        {"NEWMODE", nullptr, "No mode type selected."},
        {"   ", "ModeData", "No mode name given."},
        {"usb", "ModePhone", "Mode name 'USB' already exists."},
        {"ascii", "ModeData", "Mode name 'ASCII' already exists."},   // normalises to ASCI
        {"vide", "ModeData", "Mode name 'VIDE' already exists."},     // normalises to VIDEO
        {"MY MODE", "ModeCW", "Spaces not allowed in mode name."},
        {"A*B", "ModeCW", "Illegal character '*' in mode name."},
        {"Ab,C", "ModeCW", "Illegal character ',' in mode name."},
    };
    for (const auto& c : cases) {
        // Records are cleared and a new dialog is made for each case, so neither an earlier box
        // nor an earlier type choice can satisfy the checks.
        scope.ui.ClearRecords();
        CustomModeAdd add;
        add.show();
        add.ModeName()->setText(c.name);
        if (c.type)
            add.findChild<QRadioButton*>(c.type)->click();
        Click(add, "CmdSave");
        EXPECT_TRUE(add.isVisible()) << c.name;
        ASSERT_EQ(scope.ui.Records().size(), 1) << c.name;
        EXPECT_EQ(scope.ui.Records()[0].text, c.message);
        EXPECT_EQ(scope.ui.Records()[0].title, "Add Custom Mode");
    }

    CustomModeAdd add;
    add.show();
    EXPECT_EQ(add.ModeName()->maxLength(), 8);
    // The limit holds for text set by code too: QLineEdit cuts these ten letters to the first
    // eight.
    add.ModeName()->setText("abcdefghij");
    EXPECT_EQ(add.ModeName()->text(), "abcdefgh");
    // Blanks at the ends are no error, unlike the one inside "MY MODE", and "-" and "/" are
    // allowed. With its blanks the text has seven characters, so the limit does not cut it.
    add.ModeName()->setText(" t-1/b ");
    add.ModeCW()->click();
    Click(add, "CmdSave");
    EXPECT_FALSE(add.isVisible());
    EXPECT_EQ(add.result(), QDialog::Accepted);

    CustomModeAdd cancelled;
    cancelled.show();
    cancelled.ModeName()->setText("ABC");
    Click(cancelled, "CmdCancel");
    // Cancel empties the field, so whoever reads the name after the dialog closes gets nothing.
    EXPECT_EQ(cancelled.ModeName()->text(), "");
}

TEST_F(ModeDialogs, PickerPagesOfTheBuiltInModes)
{
    // The picker is never shown in this test: buttons, pages and positions are ready once it is
    // constructed.
    ModeSelect m;
    EXPECT_EQ(m.windowTitle(), "Select Mode");
    ASSERT_EQ(m.ButtonCount(), 197);
    auto* tabs = m.findChild<QTabWidget*>("TabModes");
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(5), "Page 6");

    QStringList captions;
    // Buttons count from 1 but captions from 0, so button i has the caption captions[i - 1].
    for (int i = 1; i <= m.ButtonCount(); ++i) {
        captions << m.Button(i)->text();
        EXPECT_EQ(m.Button(i)->objectName(), "OptionMode" + QString::number(i));
    }
    EXPECT_EQ(captions.mid(0, 6), QStringList({"CW", "AM", "FM", "SSB", "SSB/LSB", "SSB/USB"}));
    EXPECT_EQ(captions.mid(6, 2), QStringList({"ARDOP", "ATV"}));
    EXPECT_EQ(captions.last(), "WSPR");
    for (const char* never : {"VIDEO", "PHONE", "ASCII", "A1", "J3E"})
        EXPECT_FALSE(captions.contains(never)) << never;

    // Empty lines before SSB and before the data modes; the first column ends with CHIP/CHIP128.
    auto top = [&](int i) { return m.Button(i)->y(); };
    // One button line is 300 twips. An empty line between two groups therefore shows as a distance
    // of two lines between neighbouring buttons.
    const int line = Twips::ToPixelsY(300);
    EXPECT_EQ(top(1), Twips::ToPixelsY(180));
    EXPECT_EQ(top(4) - top(3), 2 * line);
    EXPECT_EQ(top(7) - top(6), 2 * line);
    // Adding 1 turns the list position into a button number, so captions[clo - 2] is the caption
    // of the button just before CLO.
    const int clo = int(captions.indexOf("CLO")) + 1;
    EXPECT_EQ(captions[clo - 2], "CHIP/CHIP128");
    EXPECT_EQ(m.Button(clo - 1)->x(), m.Button(1)->x());
    EXPECT_EQ(top(clo), Twips::ToPixelsY(180));
    // A column is at least 2300 twips wide and wide enough for every caption: none runs under the next.
    EXPECT_EQ(m.Button(clo)->x() - m.Button(1)->x(), m.Button(1)->width());
    EXPECT_GE(m.Button(1)->width(), Twips::ToPixelsX(2300));
    for (int i = 1; i <= m.ButtonCount(); ++i)
        EXPECT_LE(m.Button(i)->sizeHint().width(), m.Button(i)->width()) << qPrintable(captions[i - 1]);
    // CLO starts the second column at the top, yet is still on page 1, so a page holds more than
    // one column.
    EXPECT_EQ(m.ButtonPage(clo), 1);
    EXPECT_EQ(m.ButtonPage(197), 6);
}

TEST_F(ModeDialogs, PickerGroupsAndAnswers)
{
    MBandsModes::ModeAdd("MYCW", "", MBandsModes::TypeCW, "", false);
    const int custom = MBandsModes::ModeFind("MYCW");
    // A custom mode belongs to the custom group whatever its type, so MYCW is not offered a second
    // time among the CW modes.
    EXPECT_TRUE(ModeSelect::ModeOffered(custom, ModeSelect::GroupCustom));
    EXPECT_FALSE(ModeSelect::ModeOffered(custom, ModeSelect::GroupCW));
    EXPECT_TRUE(ModeSelect::ModeOffered(MBandsModes::ModeFind("SSTV"), ModeSelect::GroupData));
    EXPECT_FALSE(ModeSelect::ModeOffered(MBandsModes::ModeFind("CW"), 5));

    ModeSelect m;
    ASSERT_EQ(m.ButtonCount(), 198);
    EXPECT_EQ(m.ButtonRow(198), custom);  // after every built-in button, not in the CW group
    EXPECT_EQ(m.Button(198)->text(), "MYCW");
    EXPECT_EQ(m.Button(198)->x(), m.Button(197)->x());  // an empty line before it in the same column
    EXPECT_EQ(m.Button(198)->y() - m.Button(197)->y(), 2 * Twips::ToPixelsY(300));

    // A choice on page 1 is cleared by another page; OK without a choice says so and stays.
    m.show();
    m.Button(2)->click();
    auto* tabs = m.findChild<QTabWidget*>("TabModes");
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(m.Button(2)->isChecked());
    Click(m, "CommandOK");
    EXPECT_TRUE(m.isVisible());
    // 0 means that no mode was chosen; the refused OK leaves it so.
    EXPECT_EQ(m.iModeIndex, 0);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No mode selected. Select a mode or choose Cancel.");
    tabs->setCurrentIndex(0);
    m.Button(4)->click();
    Click(m, "CommandOK");
    EXPECT_FALSE(m.isVisible());
    // iModeIndex is a row of the mode table, not a button number: the fourth button leads to the
    // row whose key is SSB.
    EXPECT_EQ(MBandsModes::ModeKey(m.iModeIndex), "SSB");

    // Run takes its answer from the script instead of a click. A text chooses the button with that
    // caption in either case; a text without a button ends like Cancel, with index 0.
    const struct {
        Ui::Answer answer;
        const char* key;  // "" for none
    } cases[] = {
        {{Ui::Answer::Text, "usb"}, "USB"},
        {{Ui::Answer::Text, "mycw"}, "MYCW"},
        {{Ui::Answer::Text, "psk"}, "PSK"},
        {{Ui::Answer::Text, "video"}, ""},  // an alias has no button
        {{Ui::Answer::Cancel, ""}, ""},
    };
    for (const auto& c : cases) {
        scope.ui.Push(c.answer);
        ModeSelect picker;
        picker.Run();
        EXPECT_EQ(picker.iModeIndex > 0 ? MBandsModes::ModeKey(picker.iModeIndex) : QString(), c.key)
            << c.answer.text.toStdString();
    }

    ModeSelect closed;
    closed.show();
    closed.Button(1)->click();
    // Closing the window counts as Cancel, so the button already checked is not taken over.
    closed.close();
    EXPECT_EQ(closed.iModeIndex, 0);
}
