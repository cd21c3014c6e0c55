// The field defaults dialog: what Save turns typed values into, which value it refuses first and with
// what words, and that nothing reaches the edited defaults until every check passes.

#include "logdb/LogDefaults.h"

#include "core/LogEntryDefaults.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Drives a real dialog without a user: the tests type into its boxes, found by object name, call
// SaveClick and then look at three things: the message boxes recorded by the scripted Ui, the
// focused box and the edited defaults. InitializeValues ties the dialog to a LogEntryDefaults that
// a successful save writes into, while bOKFlag tells whether the save went through. The
// constructor first empties the program's shared state and installs a three-country prefix table,
// and the destructor empties it again, so that no test sees another's options or countries.
class LogDefaultsDialog : public ::testing::Test {
protected:
    LogDefaultsDialog()
    {
        // The options are emptied before the data folder is set, since a reset afterwards would
        // lose the temporary path.
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        TavoDB::Reset();
        MBandsModes::BandsModesInit();
        MPrefixes::TablesReset();
        MPrefixes::Tables& countries = MPrefixes::Table();
        // Countries count from 1: the empty string fills index 0, so four entries go with a
        // country count of 3.
        countries.sCountryPrefix = {QString(), "W", "VE", "DL"};
        countries.iCountryCount = 3;
        // The lookups are built from the table, so this has to follow the filling of the prefixes
        // and the count.
        MPrefixes::LookupsRebuild();
        dialog.InitializeValues(defaults);
        dialog.show();
    }
    ~LogDefaultsDialog() override
    {
        MPrefixes::TablesReset();
        TavoDB::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }

    // findChild gives null for a name the dialog does not have, so the box names in the test
    // tables must match its object names exactly.
    QLineEdit* Box(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const Ui::Record& r : scope.ui.Records())
            texts << r.title + ": " + r.text;
        return texts;
    }
    QString Focused() const
    {
        // This asks for the dialog's own focus child, which Qt keeps even when the window is not
        // the active one, so the tests need no real keyboard focus.
        return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
    }

    // Members are destroyed in reverse order: the dialog goes first, while the defaults it edits
    // and the scripted Ui still exist.
    TestSupport::ScriptedUiScope scope;
    QTemporaryDir data;
    LogEntryDefaults defaults;
    LogDefaults dialog;
};

TEST_F(LogDefaultsDialog, SaveStoresNormalisedValuesAndTrimmedTexts)
{
    // Each row pairs a box with a pointer to the member it is saved in, so one loop can fill every
    // box and a second can check what a single save stored.
    const struct {
        const char* box;
        const char* typed;
        QString LogEntryDefaults::*field;
        const char* stored;
    } cases[] = {
        {"DateText", "1/2/3", &LogEntryDefaults::sDate, "01/02/03"},
        {"TimeText", "5", &LogEntryDefaults::sTime, "0005"},
        {"FreqText", "14.2", &LogEntryDefaults::sFreq, "14.200"},
        {"PrefixText", "  dl ", &LogEntryDefaults::sPrefix, "DL"},
        {"ModeText", "cw", &LogEntryDefaults::sMode, "CW"},
        {"PowerText", "100", &LogEntryDefaults::sPower, "100"},
        {"ZoneText", "5", &LogEntryDefaults::sZone, "05"},
        {"QSLSentText", "?", &LogEntryDefaults::sQSLSent, "?"},
        {"QSLRcvdText", "", &LogEntryDefaults::sQSLRcvd, ""},
        {"CallText", " w1aw ", &LogEntryDefaults::sCall, "w1aw"},
        {"NotesText", " a note ", &LogEntryDefaults::sNotes, "a note"},
        {"QTHText", "Main\x1bSt\r\n", &LogEntryDefaults::sQTH, "Main St"},  // control characters are blanks
    };
    for (const auto& c : cases)
        Box(c.box)->setText(c.typed);
    dialog.findChild<QCheckBox*>("OptCurrentTime")->setChecked(true);
    dialog.findChild<QCheckBox*>("OptCBAddr")->setChecked(true);
    dialog.SaveClick();

    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_TRUE(dialog.bOKFlag);
    for (const auto& c : cases)
        EXPECT_EQ(defaults.*c.field, c.stored) << c.box;
    EXPECT_TRUE(defaults.bUseCurrentTime);
    EXPECT_TRUE(defaults.bUseCBInfo);
    EXPECT_FALSE(defaults.bUseCurrentDate);
}

TEST_F(LogDefaultsDialog, TheFirstBadFieldIsReportedAndNothingIsStored)
{
    const struct {
        const char* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {"DateText", "13/1/24", "Date - month must be 1-12, use ? for unknown."},
        {"TimeText", "2400", "Time must be 0000-2359, use ? for unknown."},
        {"FreqText", "abc", "Frequency must be 0-30000.000, use ? for unknown."},
        {"FreqText", "14025", "Frequency 14025 MHz is in no band, use ? for unknown."},
        {"PrefixText", "zz9", "Undefined prefix, use ? for unknown."},
        {"PowerText", "0", "Power must be greater than zero, use ? for unknown."},
        {"ZoneText", "41", "Zone must be 1-40, use ? for unknown."},
        {"QSLSentText", "x", "QSL Sent date must be mm/dd/yy, use ? for unknown."},
        {"QSLRcvdText", "2/30/24", "QSL Rcvd date - day must be 1- 29, use ? for unknown."},
    };
    // A known time marks the defaults: if a refused save stored anything from the boxes, such as
    // "2400" in the second row, this value would be gone.
    defaults.sTime = "1200";
    for (const auto& c : cases) {
        // Loading the defaults again removes the bad text of the row before, which would otherwise
        // be reported first.
        dialog.InitializeValues(defaults);
        Box(c.box)->setText(c.typed);
        // A second mistake in the last box shows that checking stops at the first: one message
        // appears, and it belongs to the row's own box. The row that tests this box keeps its own
        // text; its day limit is 29 because 2024 is a leap year.
        Box("QSLRcvdText")->setText(qstrcmp(c.box, "QSLRcvdText") == 0 ? c.typed : "bad");  // checked last
        scope.ui.ClearRecords();
        dialog.SaveClick();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Set Field Defaults: ") + c.message}) << c.box;
        EXPECT_EQ(Focused(), c.box);
        EXPECT_FALSE(dialog.bOKFlag);
        EXPECT_EQ(defaults.sTime, "1200");
    }
}

// Every new entry takes the defaults, and a text longer than the log's field would stop every save: such
// a default is refused, naming the field and its size; a default that fills its field is taken.
TEST_F(LogDefaultsDialog, ADefaultLongerThanItsFieldIsRefusedNamingTheField)
{
    const struct {
        const char* box;
        int length;
        const char* message;  // nullptr: taken
    } cases[] = {
        {"CallText", 16, "Call can hold at most 15 characters."},
        {"CallText", 15, nullptr},
        {"RSTOutText", 8, "RST Out can hold at most 7 characters."},
        {"CountryText", 31, "Country can hold at most 30 characters."},
        {"QSLViaText", 41, "QSL Via can hold at most 40 characters."},
        {"NameText", 40, nullptr},
        {"NotesText", 101, "Notes can hold at most 100 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Every row edits fresh defaults, because a row that is taken stores its long text.
        LogEntryDefaults edited;
        dialog.InitializeValues(edited);
        // A taken row leaves the flag true, so it is cleared before the next row, which may expect
        // a refusal.
        dialog.bOKFlag = false;
        dialog.show();
        Box(c.box)->setText(QString(c.length, 'x'));
        scope.ui.ClearRecords();
        dialog.SaveClick();
        EXPECT_EQ(dialog.bOKFlag, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Set Field Defaults: ") + c.message});
            EXPECT_EQ(Focused(), c.box);
            // The two fields stand for the whole record: a refused text must not have reached the
            // defaults, not even in part.
            EXPECT_EQ(edited.sCall + edited.sNotes, "");
        } else {
            EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join('|'));
        }
    }
}

TEST_F(LogDefaultsDialog, AnUnknownModeOffersTheModeListAndWaitsForAnotherSave)
{
    Box("ModeText")->setText("foo");
    // The answers are used in the order they are pushed: Yes goes to the question and the text to
    // the picker that it opens.
    scope.ui.PushYes();
    scope.ui.PushText("RTTY");  // chosen in the picker
    dialog.SaveClick();
    ASSERT_EQ(scope.ui.Records().size(), 2);
    EXPECT_EQ(scope.ui.Records()[0].style, 36);
    EXPECT_EQ(scope.ui.Records()[0].text, "Unrecognized mode, do you want to choose from the mode list?");
    EXPECT_EQ(Box("ModeText")->text(), "RTTY");
    EXPECT_EQ(Focused(), "ModeText");
    // Choosing from the list only fills the box. The save itself has ended, so the user can look
    // at the chosen mode before saving again.
    EXPECT_FALSE(dialog.bOKFlag);
    EXPECT_TRUE(defaults.sMode.isEmpty());

    // No answer is scripted for this save, since RTTY is a known mode and raises no question.
    dialog.SaveClick();
    EXPECT_TRUE(dialog.bOKFlag);
    EXPECT_EQ(defaults.sMode, "RTTY");
}

TEST_F(LogDefaultsDialog, FieldsTakenFromElsewhereAreDisabledButStillChecked)
{
    defaults.bUseCurrentDate = true;
    // An impossible date shows that the check still runs on a disabled box: the save fails
    // although the current date would be used.
    defaults.sDate = "99/99/99";
    dialog.InitializeValues(defaults);
    EXPECT_FALSE(Box("DateText")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLabel*>("DateLabel")->isEnabled());
    dialog.SaveClick();
    EXPECT_FALSE(dialog.bOKFlag);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Date - "));

    // Clearing the option enables the box at once, without another InitializeValues.
    dialog.findChild<QCheckBox*>("OptCurrentDate")->setChecked(false);
    EXPECT_TRUE(Box("DateText")->isEnabled());
    EXPECT_TRUE(Box("ModeText")->isEnabled());
}

TEST_F(LogDefaultsDialog, DatesFollowTheDayFirstOption)
{
    // With the day first, 13/1/24 is 13 January and is stored as 13/01/24; with the month first,
    // the same text is refused for its month 13.
    TavoInfo::Current().bEuroDate = true;
    Box("DateText")->setText("13/1/24");
    dialog.SaveClick();
    EXPECT_TRUE(dialog.bOKFlag);
    EXPECT_EQ(defaults.sDate, "13/01/24");
}

TEST_F(LogDefaultsDialog, CancelLeavesTheDefaultsUntouched)
{
    Box("CallText")->setText("K1ABC");
    dialog.reject();
    EXPECT_FALSE(dialog.bOKFlag);
    EXPECT_TRUE(defaults.sCall.isEmpty());
    scope.ui.PushOK();  // the same through the menu's way of running it: Save of untouched values
    // EditFor returns true for a confirmed dialog, here with empty boxes, which are valid values
    // and leave the call empty.
    EXPECT_TRUE(LogDefaults::EditFor(defaults, nullptr));
    EXPECT_TRUE(defaults.sCall.isEmpty());
}

}  // namespace
