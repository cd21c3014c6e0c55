/*
 * Drives the filter and options dialogs of the spot history through their own widgets and checks
 * what a save or a cancel leaves behind. The fixture resets the shared settings object and points
 * it at an empty temporary folder. A test then sets values, builds a dialog that shows them, edits
 * boxes found by object name and ends with SaveClick, a key press or reject. Results are looked
 * for in bOKFlag, in the settings in memory and in the bytes of histinfo.ini. Settings must be in
 * place before the dialog is built, because its boxes are filled from them.
 */
#include "spots/SpotHistoryEnv.h"
#include "spots/SpotHistoryFilter.h"
#include "spots/SpotHistoryInfo.h"

#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "refdata/MBandsModes.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SpotHistoryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MBandsModes::BandsModesInit();
        TavoInfo::ResetCurrent();
        SpotHistoryInfo::Reset();
        TavoInfo::Current().lSpotsSaved = 500;
        // The folder is still empty, so this loads the defaults and fixes where a later save
        // writes. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(info().SpotHistoryConfigRead(dir.path()));
    }
    void TearDown() override { SpotHistoryInfo::Reset(); }

    static SpotHistoryInfo& info() { return SpotHistoryInfo::Current(); }
    QByteArray File() const { return TestSupport::ReadBytes(dir.path() + "/histinfo.ini"); }
    // Looks a widget up by type and object name. EXPECT is used because the ASSERT macros need a
    // function returning void, so a missing child is reported by name and null is returned.
    template <typename T>
    static T* Child(QWidget& dialog, const QString& name)
    {
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(SpotHistoryDialogsTest, FilterDialogShowsAndSavesTheFilters)
{
    // Entry 0 is a placeholder and the calls start at 1, so QB2BB belongs in the box Callsign(2)
    // and Callsign(3) stays empty.
    info().FilterCallsSet({QString(), "QA1AA", "QB2BB"});
    info().lBandsSelected = MBandsModes::BandModeBit(9) | MBandsModes::BandModeBit(24);
    info().bShowCW = false;
    SpotHistoryFilter dialog;
    EXPECT_EQ(Child<QLineEdit>(dialog, "Callsign(2)")->text(), "QB2BB");
    EXPECT_TRUE(Child<QLineEdit>(dialog, "Callsign(3)")->text().isEmpty());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "BandMode(9)")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "BandMode(10)")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "BandMode(3)")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(dialog, "BandMode(20)")->toolTip(), "2.3 gHz");

    for (int i = 1; i <= 10; ++i)
        Child<QLineEdit>(dialog, QStringLiteral("Callsign(%1)").arg(i))->clear();
    // Blanks and small letters are put in on purpose, and boxes 1, 3 and 4 stay empty. The save
    // trims, changes to capitals and closes the gaps, so boxes 2 and 5 become entries 1 and 2.
    Child<QLineEdit>(dialog, "Callsign(2)")->setText(" qa7zz ");
    Child<QLineEdit>(dialog, "Callsign(5)")->setText("qf/QG1HH");
    for (int i = 5; i <= 24; ++i)
        Child<QCheckBox>(dialog, QStringLiteral("BandMode(%1)").arg(i))->setChecked(false);
    Child<QCheckBox>(dialog, "CheckShowInhibited")->setChecked(false);
    dialog.SaveClick();

    EXPECT_TRUE(dialog.bOKFlag);
    QStringList calls;
    info().FilterCallsGet(calls);
    EXPECT_EQ(calls, (QStringList{QString(), "QA7ZZ", "QF/QG1HH"}));
    EXPECT_EQ(info().lBandsSelected, 0);
    EXPECT_FALSE(info().bShowInhibited);
    // The line ends on both sides make this a match of a whole line. With boxes 5 to 24 unticked
    // no band bit is left, which is written as &H0.
    EXPECT_TRUE(File().contains("\r\nShowBands=&H0\r\n"));
    EXPECT_TRUE(File().contains("\r\nFilterCall=QA7ZZ\r\nFilterCall=QF/QG1HH\r\n"));
}

TEST_F(SpotHistoryDialogsTest, FilterDialogCancelAndEscapeChangeNothing)
{
    SpotHistoryFilter dialog;
    Child<QLineEdit>(dialog, "Callsign(1)")->setText("QA1AA");
    Child<QCheckBox>(dialog, "BandMode(5)")->setChecked(false);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.bOKFlag);
    // This is the default mask. Had the tick taken off box 5 gone straight to the settings, a bit
    // would be gone here.
    EXPECT_EQ(info().lBandsSelected, 0xFFFFF0);
    EXPECT_TRUE(File().isEmpty());

    SpotHistoryFilter again;
    again.show();
    QTest::keyClick(Child<QLineEdit>(again, "Callsign(1)"), Qt::Key_Return);
    EXPECT_TRUE(again.bOKFlag);  // Enter is Save
}

TEST_F(SpotHistoryDialogsTest, OptionsDialogChecksTheCountsInOrder)
{
    // The displayed count must be 1 to 10000 and the saved count 0 to 10000. The second row has
    // both wrong and expects the message about the displayed count alone, which pins the order of
    // the checks. The last row is accepted, and its 10000 and 500 are the values looked for after
    // the loop.
    const struct {
        const char* displayed;
        const char* saved;
        const char* message;  // empty: accepted
    } cases[] = {
        {"", "500", "Spot display limit must be a number."},
        {"0", "xx", "Spot display limit must be 1 to 10000."},
        {"10001", "500", "Spot display limit must be 1 to 10000."},
        {"10000", "", "Spot save limit must be a number."},
        {"1", "10001", "Spot save limit must be 0 to 10000."},
        {"1", "0", ""},
        {"10000", "500", ""},
    };
    for (const auto& c : cases) {
        ui.ui.ClearRecords();
        SpotHistoryEnv dialog;
        Child<QLineEdit>(dialog, "SpotsDisplayed")->setText(c.displayed);
        Child<QLineEdit>(dialog, "SpotsSaved")->setText(c.saved);
        dialog.SaveClick();
        const QString expected = QString::fromLatin1(c.message);
        EXPECT_EQ(dialog.bOKFlag, expected.isEmpty()) << c.displayed << " " << c.saved;
        if (expected.isEmpty()) {
            EXPECT_TRUE(ui.ui.Records().isEmpty());
        } else {
            ASSERT_EQ(ui.ui.Records().size(), 1);
            EXPECT_EQ(ui.ui.Records()[0].text, expected);
            EXPECT_EQ(ui.ui.Records()[0].title, "Set Spot Count");
        }
    }
    EXPECT_EQ(info().lSpotsDisplayed, 10000);
    EXPECT_EQ(TavoInfo::Current().lSpotsSaved, 500);
}

TEST_F(SpotHistoryDialogsTest, OptionsDialogStoresColumnsColoursAndCounts)
{
    // The saved count goes to the program's own ini file and not to histinfo.ini, so that file is
    // placed in the temporary folder too.
    ProgramOptions::Current().sIniFileName = dir.path() + "/Tavo.ini";
    TavoInfo::Current().sPktBaud = QStringLiteral("9600");
    SpotHistoryEnv dialog;
    EXPECT_FALSE(Child<QCheckBox>(dialog, "CheckShowCountry")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "CheckShowCall")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(dialog, "SpotFont")->text(), "Arial 8");
    EXPECT_EQ(dialog.SquareValue(SpotHistoryEnv::Back), 0xFF00);

    Child<QCheckBox>(dialog, "CheckShowCountry")->setChecked(true);
    Child<QCheckBox>(dialog, "CheckShowCall")->setChecked(false);
    Child<QCheckBox>(dialog, "CheckUseUTC")->setChecked(false);
    // The answer must be queued before the click, because the button asks for the colour while the
    // click is handled.
    ui.ui.PushText("#123456");
    Child<QPushButton>(dialog, "CmdNeedAll")->click();
    // Red is the low byte and blue the high one: #123456 has red 12, green 34 and blue 56, which
    // makes 0x563412.
    EXPECT_EQ(dialog.SquareValue(SpotHistoryEnv::NeedAll), 0x563412);
    Child<QLineEdit>(dialog, "SpotsSaved")->setText("42");
    dialog.SaveClick();

    EXPECT_TRUE(dialog.bOKFlag);
    EXPECT_TRUE(info().bColumnEnabled(8));
    EXPECT_FALSE(info().bColumnEnabled(2));
    EXPECT_FALSE(info().bColumnEnabled(3));  // the key columns are not offered
    EXPECT_FALSE(info().bUseUTC);
    EXPECT_EQ(info().lColorNeedAll, 0x563412);
    EXPECT_TRUE(File().contains("\r\nColorNeedAll=&H563412\r\n"));
    EXPECT_EQ(TavoInfo::Current().lSpotsSaved, 42);
    EXPECT_TRUE(TestSupport::ReadBytes(dir.path() + "/Tavo.ini").contains("SpotsSaved=42"));
    // The fixture does not reset the program options, so the path into the temporary folder is
    // taken out here.
    ProgramOptions::ResetCurrent();
}

TEST_F(SpotHistoryDialogsTest, OptionsDialogCancelSetsTheFontBack)
{
    SpotHistoryEnv dialog;
    ui.ui.PushText("Courier New,12");
    Child<QPushButton>(dialog, "CmdFont")->click();
    // Unlike the ticks and counts, a picked font reaches the settings before a save. That is why
    // Cancel has to put the old one back.
    EXPECT_EQ(info().oSpotFont.sFontName, "Courier New");
    EXPECT_EQ(Child<QLineEdit>(dialog, "SpotFont")->text(), "Courier New 12");
    Child<QPushButton>(dialog, "CmdResetWindow")->click();
    dialog.reject();
    EXPECT_FALSE(dialog.bOKFlag);
    EXPECT_EQ(info().oSpotFont.InfoToString(), "Arial 8");
    EXPECT_TRUE(File().isEmpty());
}

// A font picked, then a refused count and Cancel: the history window's text boxes keep the font they had.
TEST_F(SpotHistoryDialogsTest, ARefusedSaveLeavesTheWindowsFontForCancel)
{
    // A plain widget takes the place of the history window. It is the dialog's parent and owns the
    // text box, whose font would show a change made too early.
    QWidget window;
    auto* box = new QLineEdit(&window);
    const QFont before = box->font();
    SpotHistoryEnv dialog(&window);
    ui.ui.PushText("Courier New,20");
    Child<QPushButton>(dialog, "CmdFont")->click();
    Child<QLineEdit>(dialog, "SpotsDisplayed")->setText("0");
    dialog.SaveClick();
    EXPECT_EQ(ui.ui.Texts().last(), "Spot display limit must be 1 to 10000.");
    dialog.reject();
    EXPECT_EQ(info().oSpotFont.InfoToString(), "Arial 8");
    EXPECT_EQ(box->font(), before);
}

}  // namespace

namespace {

// The two dialogs to look at: run with --gtest_also_run_disabled_tests on a display of your own.
TEST_F(SpotHistoryDialogsTest, DISABLED_ShowBothDialogs)
{
    TavoInfo& tavo = TavoInfo::Current();  // the colours a first run has
    tavo.lColorOtherFore = int32_t(0x80000008);
    tavo.lColorOtherBack = int32_t(0x8000000F);
    tavo.lColorOtherFields = int32_t(0x80000005);
    info().FilterCallsSet({QString(), "QA7ZZ", "QF/QG1HH"});
    SpotHistoryFilter filter;
    SpotHistoryEnv options;
    filter.move(10, 10);
    filter.show();
    options.move(filter.frameGeometry().right() + 20, 10);
    options.show();
    Child<QCheckBox>(filter, "BandMode(9)")->setEnabled(false);  // how a disabled box looks
    // The result is 0 when the variable is unset or not a number, and the loop then lasts 5
    // seconds.
    const int seconds = qEnvironmentVariableIntValue("SPOTHIST_SHOW_SECONDS");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1000 * (seconds ? seconds : 5))
        QTest::qWait(50);
}

}  // namespace
