/*
 * Drives the band and options dialogs of the spots map by putting text into named child widgets
 * and calling the click handlers directly. The scripted UI answers prompts from a queue and
 * records the message boxes, so a test pushes its answers before the click and reads the last box
 * after it. What a save did is then checked in the shared SpotMapObjects, in spotinfo.ini, or in a
 * second dialog opened on the same settings.
 */
#include "core/ProgramOptions.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotMapBandsEnv.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "spots/SpotMapTimeEnv.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class SpotMapDialogsTest : public ::testing::Test {
protected:
    // The shared objects outlive a single test, so they are released here and again in TearDown.
    // The file gives the starting point the tests rely on: one set, HF, with band 20 in row 5,
    // shown in kHz. Boxes from this read are cleared so that LastBox reports the test's own.
    void SetUp() override
    {
        SpotMapObjects::Release();
        TextFile::WriteLines(dir.filePath("spotinfo.ini"),
                             {"SpotsmHz=False", "SpotSetCurrent=HF", "SpotSet=HF", "Spot=20,True,True,5,14000,14350"});
        ASSERT_TRUE(Info().SpotMapConfigRead(dir.path()));
        ui.ui.ClearRecords();
    }
    void TearDown() override { SpotMapObjects::Release(); }

    SpotMapInfo& Info() { return SpotMapObjects::oSpotMapInfo(); }
    SpotBandSet& Current() { return *SpotMapObjects::oSpotBandSetCurrent(); }
    template <typename T>
    static T* Child(QWidget& dialog, const QString& name)
    {
        T* child = dialog.findChild<T*>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    static void Type(QWidget& dialog, const QString& name, const QString& text)
    {
        Child<QLineEdit>(dialog, name)->setText(text);
    }
    // An empty string means that no box was shown since the last ClearRecords, which lets a table
    // row with an empty message stand for a silent save.
    QString LastBox() const { return ui.ui.Texts().isEmpty() ? QString() : ui.ui.Texts().last(); }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(SpotMapDialogsTest, BandRowsAreCheckedInOrder)
{
    struct Case {
        bool mhz;
        const char* low;
        const char* high;
        const char* message;  // empty: saved
    };
    // Widths from 25 to 1000 kHz pass, both ends included: 14025 - 14000 = 25 is saved, 15001 -
    // 14000 = 1001 is refused. Equal ends get the minimum range message, while 500 to 400 gets the
    // one about order. The last two rows are in mHz: 0.1 is 100 kHz, the lowest allowed, and 100
    // is 100000 kHz, one above the limit.
    const Case cases[] = {
        {false, "14000", "14000", "Minimum frequency range is 25 kHz."},
        {false, "14000", "14025", ""},
        {false, "14000", "15000", ""},
        {false, "14000", "15001", "Maximum frequency range is 1000 kHz."},
        {false, "99", "500", "Low frequency must be 100 to 99999 kHz."},
        {false, "100", "500", ""},
        {false, "99500", "100000", "High frequency must be 100 to 99999 kHz."},
        {false, "", "500", "Need a low frequency."},
        {false, "abc", "500", "Low frequency must be a number."},
        {false, "400", "", "Need a high frequency."},
        {false, "400", "x", "High frequency must be a number."},
        {false, "500", "400", "High frequency must be greater than low."},
        {true, "0.1", "0.5", ""},
        {true, "100", "101", "Low frequency must be 0.1 to 99.999 mHz."},
    };
    for (const Case& c : cases) {
        SpotMapBandsEnv dialog;
        // The unit must be chosen before the boxes are filled, because switching it converts
        // numbers already in them. A saved case also leaves its unit behind for the next dialog.
        Child<QRadioButton>(dialog, c.mhz ? "mHzkHz0" : "mHzkHz1")->setChecked(true);
        Type(dialog, "BName5", "20");
        Type(dialog, "BLow5", c.low);
        Type(dialog, "BHigh5", c.high);
        ui.ui.ClearRecords();
        dialog.CmdSaveClick();
        EXPECT_EQ(LastBox(), QString::fromLatin1(c.message)) << c.low << "-" << c.high;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !*c.message) << c.low << "-" << c.high;
        if (*c.message) {
            EXPECT_EQ(ui.ui.Records().last().title, "Define Bands");
        }
    }
}

TEST_F(SpotMapDialogsTest, SaveStoresRowsAndUnitAndWritesTheFile)
{
    SpotMapBandsEnv dialog;
    EXPECT_EQ(Child<QLineEdit>(dialog, "BLow5")->text(), "14000");
    Child<QRadioButton>(dialog, "mHzkHz0")->setChecked(true);
    EXPECT_EQ(Child<QLineEdit>(dialog, "BLow5")->text(), "14.000");
    Type(dialog, "BName2", " 40 ");
    // 7.0254 mHz is 7025.4 kHz, which is stored as the whole number 7025.
    Type(dialog, "BLow2", "7.0254");
    Type(dialog, "BHigh2", "7.3");
    Child<QCheckBox>(dialog, "BCheck2")->setChecked(true);
    Type(dialog, "BLow7", "21");  // no name: dropped
    // Names equal but for case and blanks: the later row is quoted as typed.
    Type(dialog, "BName9", "20 ");
    Type(dialog, "BLow9", "28");
    Type(dialog, "BHigh9", "28.5");
    dialog.CmdSaveClick();
    EXPECT_EQ(LastBox(), "You've already used the name '20 '.");
    Type(dialog, "BName9", "10");
    dialog.CmdSaveClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Rows 2, 5 and 9 are stored in row order. Item counts from 1, while iBandIndex holds the row
    // in the dialog, so item 3 has index 9.
    ASSERT_EQ(Current().Count(), 3);
    const auto forty = Current().Item(1);
    EXPECT_EQ(forty->sBandName, "40");
    EXPECT_EQ(forty->iBandIndex, 2);
    EXPECT_EQ(forty->lBandLowKHz, 7025);
    EXPECT_TRUE(forty->bBandEnabled);
    EXPECT_EQ(Current().Item(2)->iBandIndex, 5);
    EXPECT_EQ(Current().Item(3)->iBandIndex, 9);
    EXPECT_FALSE(Current().Item(3)->bBandEnabled);
    EXPECT_TRUE(Info().bSpotsMHz);
    QStringList lines;
    TextFile::ReadLines(dir.filePath("spotinfo.ini"), lines);
    EXPECT_TRUE(lines.contains("Spot=40,True,True,2,7025,7300"));
    EXPECT_TRUE(lines.contains("SpotsmHz=True"));

    // Rows come back where they were saved; the unit switch goes there and back.
    SpotMapBandsEnv again;
    EXPECT_EQ(Child<QLineEdit>(again, "BName2")->text(), "40");
    EXPECT_EQ(Child<QLineEdit>(again, "BHigh9")->text(), "28.500");
    // Text that is not a number passes through the unit switch unchanged, whereas 7.025 in row 2
    // becomes 7025.
    Type(again, "BLow1", "n/a");
    Child<QRadioButton>(again, "mHzkHz1")->setChecked(true);
    EXPECT_EQ(Child<QLineEdit>(again, "BLow2")->text(), "7025");
    EXPECT_EQ(Child<QLineEdit>(again, "BLow1")->text(), "n/a");
}

TEST_F(SpotMapDialogsTest, NewDeleteAndChoosingSets)
{
    SpotMapBandsEnv dialog;
    dialog.CmdDeleteClick();
    EXPECT_EQ(LastBox(), "You can't delete the last bandset.");
    EXPECT_EQ(SpotMapObjects::oSpotBandSets().Count(), 1);

    ui.ui.PushText("hf");
    dialog.CmdNewClick();
    EXPECT_EQ(LastBox(), "You already have a bandset named 'hf'.");
    // Blanks around the title are cut off. The new set is added and made current at once, before
    // any save, and its rows start empty, which is why the save that follows is refused.
    ui.ui.PushText("  VHF ");
    dialog.CmdNewClick();
    ASSERT_EQ(SpotMapObjects::oSpotBandSets().Count(), 2);
    EXPECT_EQ(Current().sBandsetTitle, "VHF");
    EXPECT_EQ(Child<QComboBox>(dialog, "SetNames")->currentText(), "VHF");
    EXPECT_TRUE(Child<QLineEdit>(dialog, "BName5")->text().isEmpty());
    dialog.CmdSaveClick();
    EXPECT_EQ(LastBox(), "You must define at least one band for this bandset.");

    // Choosing HF shows its stored bands; deleting it asks first.
    auto* names = Child<QComboBox>(dialog, "SetNames");
    names->setCurrentIndex(0);
    dialog.SetNamesClick();
    EXPECT_EQ(Current().sBandsetTitle, "HF");
    EXPECT_EQ(Child<QLineEdit>(dialog, "BName5")->text(), "20");
    // Cancel keeps both sets, the still empty VHF among them. With OK the current set, HF, goes
    // and the remaining one becomes current.
    ui.ui.PushCancel();
    dialog.CmdDeleteClick();
    EXPECT_EQ(SpotMapObjects::oSpotBandSets().Count(), 2);
    ui.ui.PushOK();
    dialog.CmdDeleteClick();
    EXPECT_EQ(ui.ui.Records().last().text, "Are you sure you want to delete bandset 'HF'?");
    ASSERT_EQ(SpotMapObjects::oSpotBandSets().Count(), 1);
    EXPECT_EQ(Current().sBandsetTitle, "VHF");
}

TEST_F(SpotMapDialogsTest, OptionsShowTheSettingsAndCheckSave)
{
    Info().SetDefaults();
    struct Case {
        const char* spotsMax;
        const char* durMin;
        const char* durSec;
        const char* hiMin;
        const char* hiSec;
        const char* message;
    };
    // Minutes and seconds are added before the limits apply: 59:61 is 3601 seconds, one over the
    // hour, and 10:01 is 601, one over the ten minutes for a highlight. That row also exceeds its
    // lifetime of 600 seconds, so the fixed limit is checked first. A highlight equal to the
    // lifetime passes. Time boxes may be left empty, as in the last two rows, but the spot limit
    // may not.
    const Case cases[] = {
        {"201", "0", "30", "0", "3", "Spot limit must be 1 to 200."},
        {"0", "0", "30", "0", "3", "Spot limit must be 1 to 200."},
        {"", "0", "30", "0", "3", "Spot limit must be a number."},
        {"200", "60", "1", "0", "3", "Spot lifetime limit is 60 minutes, 0 seconds."},
        {"200", "59", "61", "0", "3", "Spot lifetime limit is 60 minutes, 0 seconds."},
        {"200", "-1", "0", "0", "0", "Spot lifetime limit is 60 minutes, 0 seconds."},
        {"200", "x", "0", "0", "0", "Spot lifetime must be a number."},
        {"200", "10", "0", "10", "1", "Spot highlight limit is 10 minutes, 0 seconds."},
        {"200", "0", "30", "0", "31", "Highlight time be less than or equal to spot lifetime."},
        {"200", "0", "30", "0", "30", ""},
        {"200", "60", "0", "", "", ""},
        {"200", "1.5", "", "0", "3", ""},
    };
    for (const Case& c : cases) {
        SpotMapTimeEnv dialog;
        Type(dialog, "SpotsMax", c.spotsMax);
        Type(dialog, "DurationMin", c.durMin);
        Type(dialog, "DurationSec", c.durSec);
        Type(dialog, "HighlightMin", c.hiMin);
        Type(dialog, "HighlightSec", c.hiSec);
        ui.ui.ClearRecords();
        dialog.CmdExitClick();
        EXPECT_EQ(LastBox(), QString::fromLatin1(c.message)) << c.durMin << ":" << c.durSec;
    }
    EXPECT_EQ(Info().lSpotLifetime, 90);
    EXPECT_EQ(Info().lSpotHighlightTime, 3);
    EXPECT_EQ(Info().lSpotsMax, 200);

    // 90 seconds shows as 1 minute 30 at the next opening.
    SpotMapTimeEnv dialog;
    EXPECT_EQ(Child<QLineEdit>(dialog, "DurationMin")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(dialog, "DurationSec")->text(), "30");
    EXPECT_EQ(Child<QLineEdit>(dialog, "SpotFont")->text(), "MS Sans Serif 8");
    EXPECT_TRUE(Child<QCheckBox>(dialog, "ShowUnNeeded")->isChecked());
}

TEST_F(SpotMapDialogsTest, ColoursWaitForSaveAndCancelRestoresTheFont)
{
    Info().SetDefaults();
    {
        SpotMapTimeEnv dialog;
        ui.ui.PushText("&HFF");
        dialog.ColourPick(4);
        EXPECT_EQ(dialog.SquareColour(4), 0xFF);
        ui.ui.PushText("Courier New,12");
        dialog.CmdFontClick();
        // Unlike a colour, a picked font goes into the shared settings at once, so reject has to
        // put the earlier one back.
        EXPECT_EQ(Info().oSpotFont.sFontName, "Courier New");
        EXPECT_EQ(Child<QLineEdit>(dialog, "SpotFont")->text(), "Courier New 12");
        dialog.reject();
    }
    EXPECT_EQ(Info().lSpotColorBack, SpotMapInfo::kColorBack);
    EXPECT_EQ(Info().oSpotFont.InfoToString(), "MS Sans Serif 8");

    SpotMapTimeEnv dialog;
    ui.ui.PushText("&HFF");
    dialog.ColourPick(0);
    dialog.findChild<QPushButton*>("CmdReset")->click();
    EXPECT_EQ(dialog.SquareColour(0), 0);
    EXPECT_EQ(dialog.SquareColour(1), SpotMapInfo::kColorNeedBand);
    ui.ui.PushText("&H123456");
    dialog.ColourPick(3);
    // CmdExitClick is the handler that saves, and the value stored by it shows that square 3
    // stands for the foreground colour.
    dialog.CmdExitClick();
    EXPECT_EQ(Info().lSpotColorFore, 0x123456);
}

// A font picked, then a refused entry and Cancel: the map's text boxes keep the font they had.
TEST_F(SpotMapDialogsTest, ARefusedSaveLeavesTheMapsFontForCancel)
{
    Info().SetDefaults();
    QWidget map;
    auto* box = new QLineEdit(&map);
    const QFont before = box->font();
    SpotMapTimeEnv dialog(&map);
    ui.ui.PushText("Courier New,20");
    dialog.CmdFontClick();
    Type(dialog, "SpotsMax", "201");
    // The spot limit refuses this save after the new font has been picked. The refusal must not
    // turn that font into the one that reject goes back to.
    dialog.CmdExitClick();
    EXPECT_EQ(LastBox(), "Spot limit must be 1 to 200.");
    dialog.reject();
    EXPECT_EQ(Info().oSpotFont.InfoToString(), "MS Sans Serif 8");
    EXPECT_EQ(box->font(), before);
}

}  // namespace
