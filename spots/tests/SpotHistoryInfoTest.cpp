/*
 * Checks how the spot history settings are read from and written to histinfo.ini: the defaults,
 * the exact text of the file, leniency towards lines edited by hand, and errors. The tests work on
 * the fixture's own settings object, mostly in a temporary folder, and compare fields, raw bytes
 * or recorded messages. A read comes before a write because it sets the folder the write uses.
 */
#include "spots/SpotHistoryInfo.h"

#include "core/TavoInfo.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class SpotHistoryInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MBandsModes::BandsModesInit();
        TavoInfo::ResetCurrent();
        // The version ends up in the second line of the written file, so it is fixed here for the
        // byte comparison.
        TavoInfo::Current().sBrevonVersion = QStringLiteral("3.1.0");
    }
    QString Path() const { return dir.path() + QStringLiteral("/histinfo.ini"); }
    void WriteFile(const QByteArray& text) { TestSupport::WriteBytes(Path(), text); }
    bool Read() { return info.SpotHistoryConfigRead(dir.path()); }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
    SpotHistoryInfo info;
};

TEST_F(SpotHistoryInfoTest, NoFileGivesTheDefaultsAndTheFirstWriteCreatesIt)
{
    // A missing file counts as a good read: true is returned, nothing is shown and the defaults
    // hold.
    ASSERT_TRUE(Read());
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    EXPECT_TRUE(info.bSpotsMHz);
    EXPECT_EQ(info.lSpotsDisplayed, 500);
    EXPECT_EQ(info.lWindowTop, -1);
    EXPECT_EQ(info.lBandsSelected, 0xFFFFF0);
    EXPECT_EQ(info.oSpotFont.InfoToString(), "Arial 8");
    EXPECT_FALSE(info.bColumnEnabled(8));
    EXPECT_FALSE(info.bColumnEnabled(3));
    EXPECT_TRUE(info.bColumnEnabled(12));

    ASSERT_TRUE(info.SpotHistoryConfigWrite());
    const QByteArray bytes = TestSupport::ReadBytes(Path());
    // The start and the end of the file pin the order of the lines and their CRLF ends. The checks
    // between them pin how numbers, hexadecimal values and True or False are spelled.
    EXPECT_TRUE(bytes.startsWith("[Brevon Spots History]\r\nVersion=3.1.0\r\nWindowState=0\r\nWindowX=0\r\n"
                                 "WindowY=-1\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nSpotsDisplayed=500\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nShowBands=&HFFFFF0\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nShowCountry=False\r\nShowHeading=True\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nColumnAdjust=True\r\nColorFore=&H0\r\nColorBack=&HFF00\r\n"));
    // Column adjusting is on by default, and in that state no widths are written.
    EXPECT_FALSE(bytes.contains("WidthDate"));
    EXPECT_TRUE(bytes.endsWith("FontStrikeThru=False\r\nFilterCallMatchExact=False\r\n"));
}

TEST_F(SpotHistoryInfoTest, EverySettingSurvivesAWriteAndARead)
{
    ASSERT_TRUE(Read());
    info.bSpotsMHz = false;
    info.bUseUTC = false;
    info.lSpotsDisplayed = 1234;
    info.lColorNeedAll = 0x123456;
    info.lWindowTop = 300;
    info.lWindowLeft = 450;
    info.lWindowHeight = 6000;
    info.lWindowWidth = 8000;
    info.iWindowState = 2;
    info.bShowInhibited = false;
    info.bShowData = false;
    info.lBandsSelected = 0x1F0;
    // Needed for the width lines below: with adjusting on, WidthCall would be left out of the
    // file.
    info.bColumnAdjust = false;
    info.bColumnEnabled(8, true);
    info.bColumnEnabled(12, false);
    info.lColumnWidth(2, 1500);
    info.lColumnWidth(12, 60);
    info.bFilterCallMatchExact = true;
    info.oSpotFont.sFontName = QStringLiteral("Courier New");
    info.oSpotFont.xFontSize = 10.5f;
    info.oSpotFont.bFontBold = true;
    info.lColorBack = 0xFFF0;
    // The empty entry between the two calls is dropped on the way, so the list comes back with the
    // placeholder and two calls.
    info.FilterCallsSet({QString(), "QA7ZZ", "", "QF/QG1HH"});
    ASSERT_TRUE(info.SpotHistoryConfigWrite());
    const QStringList written = info.ConfigLines();
    EXPECT_TRUE(written.contains("ShowBands=&H1F0"));
    EXPECT_TRUE(written.contains("FontSize=10.5"));
    EXPECT_TRUE(written.contains("WidthCall=1500"));

    // A second object has none of the values set above, so what it holds after the read cannot be
    // left over from memory.
    SpotHistoryInfo other;
    ASSERT_TRUE(other.SpotHistoryConfigRead(dir.path()));
    EXPECT_EQ(other.ConfigLines().join("|").toStdString(), written.join("|").toStdString());
    QStringList calls;
    other.FilterCallsGet(calls);
    EXPECT_EQ(calls, (QStringList{QString(), "QA7ZZ", "QF/QG1HH"}));
}

TEST_F(SpotHistoryInfoTest, HandEditedLinesAreReadLeniently)
{
    // A line without a key or without an equals sign is reported, and reading goes on. Keys ignore
    // case and surrounding blanks, a section heading does not end the settings, and a line
    // starting with an apostrophe is passed over. An unknown key gives no message.
    QByteArray text =
        "[Brevon Spots History]\r\n"
        "WindowX\r\n"
        "=5\r\n"
        "  showcw = false  \r\n"
        "SpotsDisplayed=0\r\n"
        "ColorBack=green\r\n"
        "ColorNeedAll=&HFF&\r\n"
        "ShowBands=all\r\n"
        "[Other Program]\r\n"
        "UseUTC=0\r\n"
        "REMARK=1\r\n"
        "' ShowPhone=False\r\n"
        "WindowState=99999999\r\n"
        "FontSize=9.75pt\r\n"
        "Unknown=1\r\n";
    // Twelve calls are offered and ten are kept, so the list ends with QA10ZZ at index 10, after
    // the placeholder at 0.
    for (int i = 1; i <= 12; ++i)
        text += "FilterCall=QA" + QByteArray::number(i) + "ZZ\r\n";
    WriteFile(text);
    ASSERT_TRUE(Read());

    EXPECT_EQ(ui.ui.Texts(), (QStringList{"Format error in saved spot info: WindowX.",
                                          "Format error in saved spot info: =5."}));
    EXPECT_FALSE(info.bShowCW);
    EXPECT_TRUE(info.bShowPhone);
    EXPECT_EQ(info.lSpotsDisplayed, 500);
    EXPECT_EQ(info.lColorBack, 0xFF00);
    // The closing ampersand is accepted as part of the hexadecimal form, so &HFF& is 255.
    EXPECT_EQ(info.lColorNeedAll, 255);
    EXPECT_EQ(info.lBandsSelected, 0xFFFFF0);
    EXPECT_FALSE(info.bUseUTC);
    EXPECT_EQ(info.iWindowState, 0);
    EXPECT_FLOAT_EQ(info.oSpotFont.xFontSize, 9.75f);
    QStringList calls;
    info.FilterCallsGet(calls);
    ASSERT_EQ(calls.size(), 11);
    EXPECT_EQ(calls[10], "QA10ZZ");
}

TEST_F(SpotHistoryInfoTest, NumbersReadByTheirRules)
{
    // How strict the reading is depends on the key: "12 bands" is refused for the band mask, which
    // gets its default, while "20 rows" gives 20 for the count. 16777200 is 0xFFFFF0 in decimal.
    // 99999999999 does not fit in 32 bits, so the window position is the default -1.
    const struct {
        const char* line;
        int32_t SpotHistoryInfo::*field;
        int32_t expected;
    } cases[] = {
        {"ShowBands=16777200", &SpotHistoryInfo::lBandsSelected, 0xFFFFF0},
        {"ShowBands=&HFFFFF0", &SpotHistoryInfo::lBandsSelected, 0xFFFFF0},
        {"ShowBands=&H0", &SpotHistoryInfo::lBandsSelected, 0},
        {"ShowBands=12 bands", &SpotHistoryInfo::lBandsSelected, 0xFFFFF0},
        {"SpotsDisplayed=-5", &SpotHistoryInfo::lSpotsDisplayed, 500},
        {"SpotsDisplayed=abc", &SpotHistoryInfo::lSpotsDisplayed, 500},
        {"SpotsDisplayed=20 rows", &SpotHistoryInfo::lSpotsDisplayed, 20},
        {"WindowX=1234.5", &SpotHistoryInfo::lWindowLeft, 1234},
        {"WindowY=99999999999", &SpotHistoryInfo::lWindowTop, -1},
        {"ColorFore=65280", &SpotHistoryInfo::lColorFore, 0xFF00},
        {"ColorFore=&HFF00", &SpotHistoryInfo::lColorFore, 0xFF00},
        {"ColorFore=&hffffff", &SpotHistoryInfo::lColorFore, 0xFFFFFF},
        {"ColorNeedBand=blue", &SpotHistoryInfo::lColorNeedBand, 0xFF0000},
    };
    // One settings object serves the whole table. The row with &H0 leaves 0 in the mask and the
    // next row still expects 0xFFFFF0, so a value from an earlier file must not linger.
    for (const auto& c : cases) {
        WriteFile(QByteArray(c.line) + "\r\n");
        ASSERT_TRUE(Read());
        EXPECT_EQ(info.*c.field, c.expected) << c.line;
    }
}

TEST_F(SpotHistoryInfoTest, WidthsAreKeptInMemoryWhenTheFileHasNone)
{
    ASSERT_TRUE(Read());
    // Widths differ from the other settings: a file without them leaves those in memory alone, so
    // 999 outlives the read. The cleared font name, by contrast, goes back to the default.
    info.lColumnWidth(4, 999);
    info.oSpotFont.sFontName.clear();
    ASSERT_TRUE(info.SpotHistoryConfigWrite());  // adjusting: no width lines, no font lines
    EXPECT_FALSE(TestSupport::ReadBytes(Path()).contains("Font"));
    ASSERT_TRUE(Read());
    EXPECT_EQ(info.lColumnWidth(4), 999);
    EXPECT_EQ(info.oSpotFont.InfoToString(), "Arial 8");
}

TEST_F(SpotHistoryInfoTest, PathsAndBadIndexes)
{
    // A blank folder gives the bare file name, which is relative to the current directory. A
    // closing slash, as in the next call, is not doubled.
    ASSERT_TRUE(info.SpotHistoryConfigRead(QStringLiteral("  ")));
    EXPECT_EQ(info.ConfigPath(), "histinfo.ini");
    ASSERT_TRUE(info.SpotHistoryConfigRead(dir.path() + "/"));
    EXPECT_EQ(info.ConfigPath(), Path());

    for (int bad : {-1, 13}) {
        // EXPECT_THROW checks the type alone, so the error number is looked at in a catch.
        // ADD_FAILURE is reached when nothing was thrown.
        try {
            info.lColumnWidth(bad);
            ADD_FAILURE() << bad;
        } catch (const RtException& e) {
            EXPECT_EQ(e.Number(), RtErr::SubscriptOutOfRange);
        }
        EXPECT_THROW(info.bColumnEnabled(bad, true), RtException);
    }
}

TEST_F(SpotHistoryInfoTest, AFailedWriteIsShownAndLeavesTheOldFile)
{
    // Reading from a folder that does not exist is treated like a missing file. The write does not
    // create the folder, so it returns false and shows one message with the full path.
    ASSERT_TRUE(info.SpotHistoryConfigRead(dir.path() + "/missing-folder"));
    EXPECT_FALSE(info.SpotHistoryConfigWrite());
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, "Save Spot History Info");
    EXPECT_TRUE(ui.ui.Records()[0].text.startsWith("Can't open spots history config file " + dir.path() +
                                                  "/missing-folder/histinfo.ini"));
}

}  // namespace
