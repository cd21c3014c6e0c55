// The sort-order dialog: the stored key chooses the option, OK stores the chosen key.

#include "logdb/SortBy.h"

#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "testsupport/TestSupport.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the sort-order dialog through the value it shares with the program, TavoInfo's
// sLogSortBy. A test writes a key there and then builds a SortBy, which has the matching radio
// button checked as soon as it is constructed, so the key must be set first. OK writes the key of
// the checked option back; Cancel leaves it alone. ProgramOptions and TavoInfo are process-wide,
// so the fixture resets both around each test.
class SortByDialog : public ::testing::Test {
protected:
    SortByDialog()
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
    }
    ~SortByDialog() override
    {
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    static QRadioButton* Option(SortBy& dialog, const char* name)
    {
        return dialog.findChild<QRadioButton*>(QLatin1String(name));
    }

    TestSupport::ScriptedUiScope scope;
    QTemporaryDir data;
};

TEST_F(SortByDialog, StoredKeyChoosesTheOption)
{
    // Case does not matter: "CALL" checks Callsign and "zone" checks Zone. "Grid", which no option
    // stores, and the empty key both fall back to QSODateTime.
    const struct {
        const char* stored;
        const char* option;
    } cases[] = {{"frequency", "Frequency"}, {"Reverse", "QSODateTimeReverse"}, {"CALL", "Callsign"},
                 {"Prefix", "Prefix"},       {"zone", "Zone"},                  {"QSLSent", "QSLSent"},
                 {"Grid", "QSODateTime"},    {"", "QSODateTime"},               {"When", "QSODateTime"}};
    for (const auto& c : cases) {
        TavoInfo::Current().sLogSortBy = c.stored;
        SortBy dialog;
        EXPECT_EQ(dialog.windowTitle(), " Sort by");
        ASSERT_NE(Option(dialog, c.option), nullptr) << c.option;
        EXPECT_TRUE(Option(dialog, c.option)->isChecked()) << c.stored;
    }
}

TEST_F(SortByDialog, OkStoresTheChosenKeyAndCancelNothing)
{
    TavoInfo::Current().sLogSortBy = "Grid";
    {
        SortBy dialog;
        dialog.findChild<QPushButton*>("OKButton")->click();
        EXPECT_EQ(TavoInfo::Current().sLogSortBy, "When");  // an unknown key becomes the time order
    }
    {
        SortBy dialog;
        // The key is "When" from the block above, so a Cancel that stored would leave "Prefix"
        // here.
        Option(dialog, "Prefix")->setChecked(true);
        dialog.findChild<QPushButton*>("Cancel")->click();
        EXPECT_EQ(TavoInfo::Current().sLogSortBy, "When");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    const char* const keys[][2] = {{"Callsign", "Call"}, {"Frequency", "Frequency"}, {"Prefix", "Prefix"},
                                   {"Zone", "Zone"},     {"QSLSent", "QSLSent"},     {"QSODateTimeReverse", "Reverse"},
                                   {"QSODateTime", "When"}};
    // Each key differs from the one the previous round left, starting from "When", so an OK that
    // stored nothing fails in any round.
    for (const auto& k : keys) {
        SortBy dialog;
        Option(dialog, k[0])->setChecked(true);
        dialog.findChild<QPushButton*>("OKButton")->click();
        EXPECT_EQ(TavoInfo::Current().sLogSortBy, k[1]);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

}  // namespace
