/*
 * Checks how the spots map settings file is read and written, working through the shared
 * SpotMapObjects. Lines are put into spotinfo.ini in a temporary folder and read into freshly
 * released objects; the settings, the band sets and the recorded message boxes are then compared
 * with what the lines call for. Some tests also write the objects back and compare the file, so
 * that reading and writing must agree. A read has to come before a write that is to be kept, since
 * it sets the folder and provides a current set.
 */
#include "platform/TextFile.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class SpotMapInfoTest : public ::testing::Test {
protected:
    void SetUp() override { SpotMapObjects::Release(); }
    void TearDown() override { SpotMapObjects::Release(); }

    SpotMapInfo& Info() { return SpotMapObjects::oSpotMapInfo(); }
    SpotBandSets& Sets() { return SpotMapObjects::oSpotBandSets(); }
    QString Path() const { return dir.filePath("spotinfo.ini"); }

    // Writes the lines as the settings file, reads it into fresh objects; the boxes shown.
    bool Read(const QStringList& lines, QStringList* boxes = nullptr)
    {
        // Settings that a file does not mention keep their defaults, so the objects are dropped
        // first; values from an earlier read would otherwise show through. Clearing the records
        // leaves boxes with nothing but what this read showed.
        SpotMapObjects::Release();
        TextFile::WriteLines(Path(), lines);
        ui.ui.ClearRecords();
        const bool ok = Info().SpotMapConfigRead(dir.path());
        if (boxes)
            *boxes = ui.ui.Texts();
        return ok;
    }
    // The names of a set's bands in order; a set that is not there reads as such, so that a check of it
    // fails rather than ends the run.
    static QStringList BandNames(const std::shared_ptr<SpotBandSet>& set)
    {
        if (!set)
            return {QStringLiteral("(no set)")};
        QStringList names;
        for (int i = 1; i <= set->Count(); ++i)
            names << set->Item(i)->sBandName;
        return names;
    }
    static QString CurrentTitle()
    {
        const auto& current = SpotMapObjects::oSpotBandSetCurrent();
        return current ? current->sBandsetTitle : QStringLiteral("(no current set)");
    }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(SpotMapInfoTest, MissingFileGivesDefaultsAndTheHfSetWhichRoundTrips)
{
    ASSERT_TRUE(Info().SpotMapConfigRead(dir.path()));
    const QStringList boxes = ui.ui.Texts();
    // An absent file does not make the read fail: it returns true and shows one box for the file,
    // then one for the band set it creates.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith("Can't open spots map config file " + Path() + ".\r\n(53)")) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "No bandsets defined, creating bandset \"HF\".");
    EXPECT_EQ(ui.ui.Records()[1].title, "Read Spot Info");

    EXPECT_TRUE(Info().bSpotsShowAll);
    EXPECT_FALSE(Info().bSpotsHorizontal);
    EXPECT_EQ(Info().lSpotLifetime, 1800);
    EXPECT_EQ(Info().lSpotHighlightTime, 3);
    EXPECT_EQ(Info().lSpotsMax, 100);
    EXPECT_EQ(Info().lSpotColorBack, 0xFF00);
    EXPECT_EQ(Info().oSpotFont.InfoToString(), "MS Sans Serif 8");
    EXPECT_EQ(Info().lSpotWindowTop, -1);

    ASSERT_EQ(Sets().Count(), 1);
    // The auto copies the shared pointer, so this set outlives the Release further down and can
    // still be compared with the one read back.
    const auto hf = SpotMapObjects::oSpotBandSetCurrent();
    ASSERT_TRUE(hf);
    EXPECT_EQ(hf->sBandsetTitle, "HF");
    EXPECT_EQ(BandNames(hf), QStringList({"160", "80", "40", "30", "20", "17", "15", "12", "10"}));
    QStringList enabled;
    for (int i = 1; i <= hf->Count(); ++i)
        if (hf->Item(i)->bBandEnabled)
            enabled << hf->Item(i)->sBandName;
    EXPECT_EQ(enabled, QStringList({"80", "40", "20", "15", "10"}));

    Info().bSpotsMHz = false;
    Info().lSpotColorNeedAll = 0x123456;
    Info().oSpotFont.xFontSize = 9.5f;
    // The write takes no folder: it goes to the one given to the read, even though no file was
    // found there.
    ASSERT_TRUE(Info().SpotMapConfigWrite());
    QStringList written;
    ASSERT_TRUE(TextFile::ReadLines(Path(), written));
    EXPECT_TRUE(written.contains("Spot=20,True,True,5,14000,14350"));
    EXPECT_TRUE(written.contains("SpotsmHz=False"));
    EXPECT_TRUE(written.contains("SpotColorAll=&H123456"));
    EXPECT_TRUE(written.contains("SpotColorBand=&HFF0000"));
    EXPECT_EQ(written.first(), "[Brevon Spots Map]");

    SpotMapObjects::Release();
    ui.ui.ClearRecords();
    ASSERT_TRUE(Info().SpotMapConfigRead(dir.path()));
    EXPECT_TRUE(ui.ui.Texts().isEmpty());
    EXPECT_FALSE(Info().bSpotsMHz);
    EXPECT_EQ(Info().lSpotColorNeedAll, 0x123456);
    EXPECT_FLOAT_EQ(Info().oSpotFont.xFontSize, 9.5f);
    EXPECT_EQ(BandNames(SpotMapObjects::oSpotBandSetCurrent()), BandNames(hf));
    QStringList again;
    // Writing what was just read must give the same lines again, which also covers settings not
    // checked one by one above.
    Info().SpotMapConfigWrite();
    TextFile::ReadLines(Path(), again);
    EXPECT_EQ(again.join('|').toStdString(), written.join('|').toStdString());
}

// The "spotinfo.ini" shipped for new data folders holds exactly what the program writes for its own
// defaults and "HF" band set (the version aside), and reads back without a box.
TEST_F(SpotMapInfoTest, TheShippedFileIsTheDefaultsAndReadsWithoutABox)
{
    // The list is taken by value, so the version line is cut from a copy and the shipped list is
    // still whole when it is read below.
    const auto withoutVersion = [](QStringList lines) {
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Version=")); });
        return lines;
    };
    // The folder is still empty, so this read yields the built-in defaults, and the write turns
    // them into lines to compare with.
    ASSERT_TRUE(Info().SpotMapConfigRead(dir.path()));
    ASSERT_TRUE(Info().SpotMapConfigWrite());
    QStringList defaults;
    ASSERT_TRUE(TextFile::ReadLines(Path(), defaults));

    QStringList shipped;
    ASSERT_TRUE(TextFile::ReadLines(TestSupport::SourceDir() + QStringLiteral("/data/spotinfo.ini"), shipped));
    EXPECT_EQ(withoutVersion(shipped).join('\n').toStdString(), withoutVersion(defaults).join('\n').toStdString());
    QStringList boxes;
    ASSERT_TRUE(Read(shipped, &boxes));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_TRUE(SpotMapObjects::oSpotBandSetCurrent());
    EXPECT_EQ(CurrentTitle(), "HF");
}

TEST_F(SpotMapInfoTest, SettingLinesReadByTheirRules)
{
    struct Case {
        const char* line;
        std::function<bool(const SpotMapInfo&)> holds;
    };
    // Zero is treated differently by key: it gives 50 for SpotsMax and 600 for SpotsDuration but
    // stays 0 for SpotsHighlight. A negative limit and the colour red leave the defaults, 100 and
    // &HFF00. Case is ignored in spotsmhz=false, and 1 counts as true. Colours may be decimal or
    // hex, with or without a closing &, so 16711680 equals &HFF0000&. 7200.6 is rounded to 7201,
    // and 99999999999, too large for 32 bits, ends as 0.
    const Case cases[] = {
        {"SpotsMax=0", [](const SpotMapInfo& i) { return i.lSpotsMax == 50; }},
        {"SpotsMax=-3", [](const SpotMapInfo& i) { return i.lSpotsMax == 100; }},
        {"SpotsMax=150", [](const SpotMapInfo& i) { return i.lSpotsMax == 150; }},
        {"SpotsDuration=0", [](const SpotMapInfo& i) { return i.lSpotLifetime == 600; }},
        {"SpotsHighlight=0", [](const SpotMapInfo& i) { return i.lSpotHighlightTime == 0; }},
        {"spotsmhz=false", [](const SpotMapInfo& i) { return !i.bSpotsMHz; }},
        {"SpotsHorizontal=1", [](const SpotMapInfo& i) { return i.bSpotsHorizontal; }},
        {"SpotColorFore=&HFF0000&", [](const SpotMapInfo& i) { return i.lSpotColorFore == 0xFF0000; }},
        {"SpotColorFore=16711680", [](const SpotMapInfo& i) { return i.lSpotColorFore == 0xFF0000; }},
        {"SpotColorBack=red", [](const SpotMapInfo& i) { return i.lSpotColorBack == 0xFF00; }},
        {"SpotColorBack=&HFF00", [](const SpotMapInfo& i) { return i.lSpotColorBack == 0xFF00; }},
        {"SpotColorBack=&H8000&", [](const SpotMapInfo& i) { return i.lSpotColorBack == 0x8000; }},
        {"SpotsWindowX=99999999999", [](const SpotMapInfo& i) { return i.lSpotWindowLeft == 0; }},
        {"SpotsWindowHeight=7200.6", [](const SpotMapInfo& i) { return i.lSpotWindowHeight == 7201; }},
        {"SpotFontName=Courier New", [](const SpotMapInfo& i) { return i.oSpotFont.sFontName == "Courier New"; }},
        {"REMARK=1", [](const SpotMapInfo& i) { return i.lSpotsMax == 100; }},
        {"Remove=1", [](const SpotMapInfo& i) { return i.lSpotsMax == 100; }},
    };
    for (const Case& c : cases) {
        QStringList boxes;
        // The line under test is joined by a valid set and band, because a file without a set
        // would bring up the box about creating HF and spoil the check for no boxes. The header
        // [x] is passed over silently.
        ASSERT_TRUE(Read({"[x]", c.line, "SpotSet=A", "Spot=20,True,True,5,14000,14350"}, &boxes));
        EXPECT_TRUE(c.holds(Info())) << c.line;
        EXPECT_TRUE(boxes.isEmpty()) << c.line;
    }
    // Without the lines the defaults stay.
    ASSERT_TRUE(Read({"SpotSet=A", "Spot=20,True,True,5,14000,14350"}));
    EXPECT_EQ(Info().lSpotsMax, 100);
    EXPECT_EQ(Info().lSpotLifetime, 1800);
}

TEST_F(SpotMapInfoTest, MalformedLinesAreReportedAndAddNothing)
{
    // A band line needs exactly six fields, so seven and three are refused. Positions 0 and 11 are
    // out of range, 14000 to 14020 is 20 kHz wide, under the dialog's minimum of 25, and 99 and
    // 100000 lie just outside 100 to 99999 kHz.
    const char* bad[] = {
        "=5", "NoEquals", "Spot=20,True,True,5,14000,14350,x", "Spot=20,True,True", "Spot=20,True,True,0,14000,14350",
        "Spot=20,True,True,11,14000,14350", "Spot=20,True,True,5,14000,14020", "Spot=20,True,True,5,99,14350",
        "Spot=20,True,True,5,14000,100000", "Spot=20,True,True,5,,14350",
    };
    for (const char* line : bad) {
        QStringList boxes;
        ASSERT_TRUE(Read({"SpotSet=A", "Spot=40,True,True,3,7000,7300", line}, &boxes));
        ASSERT_EQ(boxes.size(), 1) << line;
        EXPECT_EQ(boxes[0], QStringLiteral("Format error in saved spot info: ") + line + ".");
        EXPECT_EQ(BandNames(SpotMapObjects::oSpotBandSetCurrent()), QStringList({"40"})) << line;
    }
}

// A band name that holds the file's separator is written so that it reads back; a band line that cannot
// be read is named and loses its band only: its set, and every other set, stay.
TEST_F(SpotMapInfoTest, ABandNameWithACommaReadsBackAndABadLineKeepsItsSet)
{
    ASSERT_TRUE(Read({"SpotSetCurrent=WARC", "SpotSet=HF", "Spot=20,True,True,5,14000,14350", "SpotSet=WARC",
                      "Spot=17,True,True,2,18068,18168"}));
    ASSERT_TRUE(Sets().Contains("WARC"));
    // Bands are kept in the order they were added, not by position: 30,m has position 1 yet comes
    // after 17, which has position 2. Reading the file back must give the same order.
    ASSERT_TRUE(Sets().Item("WARC")->AddBand("30,m", 1, true, true, 10100, 10150));
    ASSERT_TRUE(Info().SpotMapConfigWrite());
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(Path(), lines));
    SpotMapObjects::Release();
    QStringList boxes;
    ASSERT_TRUE(Read(lines, &boxes));
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
    ASSERT_TRUE(Sets().Contains("WARC"));
    ASSERT_EQ(BandNames(Sets().Item("WARC")), QStringList({"17", "30,m"}));
    EXPECT_EQ(Sets().Item("WARC")->Item(2)->lBandLowKHz, 10100);
    EXPECT_EQ(CurrentTitle(), "WARC");

    const QString bad = QStringLiteral("Spot=30,True,True,4,10100");  // a field short
    ASSERT_TRUE(Read({"SpotSetCurrent=WARC", "SpotSet=WARC", bad, "SpotSet=HF", "Spot=20,True,True,5,14000,14350"},
                     &boxes));
    EXPECT_EQ(boxes, QStringList{"Format error in saved spot info: " + bad + "."});
    ASSERT_EQ(Sets().Count(), 2);
    ASSERT_TRUE(Sets().Contains("WARC"));
    EXPECT_EQ(Sets().Item("WARC")->Count(), 0);
    EXPECT_EQ(BandNames(Sets().Item("HF")), QStringList({"20"}));
    EXPECT_EQ(CurrentTitle(), "WARC");
}

TEST_F(SpotMapInfoTest, BandSetsDuplicatesAndTheCurrentSet)
{
    QStringList boxes;
    // A band name twice in one set: the second is reported and skipped.
    ASSERT_TRUE(Read({"SpotSet=A", "Spot=20,True,True,5,14000,14350", "Spot=20,False,True,6,14000,14100"}, &boxes));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Can't add band info (20).\r\n(457)"));
    EXPECT_EQ(ui.ui.Records()[0].title, "Spot Bandset - Add Band");

    // A title used twice is dropped wherever it stands, the last set included; the file still reads.
    for (const QStringList& file : {QStringList{"SpotSet=A", "Spot=1,True,True,1,1800,2000", "SpotSet=a",
                                               "Spot=2,True,True,1,3500,4000", "SpotSet=B", "Spot=3,True,True,1,7000,7300"},
                                    QStringList{"SpotSet=A", "Spot=1,True,True,1,1800,2000", "SpotSet=B",
                                               "Spot=3,True,True,1,7000,7300", "SpotSet=a", "Spot=2,True,True,1,3500,4000"}}) {
        // The title a repeats A apart from case, so its line and the band under it are dropped.
        // Band 2 must not slip into A, nor into B, the set before it in the second order.
        ASSERT_TRUE(Read(file, &boxes));
        EXPECT_TRUE(boxes.isEmpty());
        ASSERT_EQ(Sets().Count(), 2);
        EXPECT_EQ(BandNames(Sets().Item("A")), QStringList({"1"}));
        EXPECT_EQ(BandNames(Sets().Item("B")), QStringList({"3"}));
    }

    // A stored current title that names no set falls back to the first set, so the next write is kept.
    ASSERT_TRUE(Read({"SpotSetCurrent=Gone", "SpotSet=A", "Spot=1,True,True,1,1800,2000", "SpotSet=B",
                      "Spot=3,True,True,1,7000,7300"}, &boxes));
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(SpotMapObjects::oSpotBandSetCurrent());
    EXPECT_EQ(CurrentTitle(), "A");
    ASSERT_TRUE(Read({"SpotSetCurrent=b", "SpotSet=A", "Spot=1,True,True,1,1800,2000", "SpotSet=B",
                      "Spot=3,True,True,1,7000,7300"}));
    // The stored title is matched without regard to case, so b selects B instead of falling back
    // to A.
    EXPECT_EQ(CurrentTitle(), "B");

    // A set line with no valid band still gives its set, wherever it stands.
    ASSERT_TRUE(Read({"SpotSetCurrent=A", "SpotSet=Empty", "SpotSet=A", "Spot=1,True,True,1,1800,2000", "SpotSet=Last"}));
    ASSERT_TRUE(Sets().Contains("Empty"));
    EXPECT_EQ(Sets().Item("Empty")->Count(), 0);
    ASSERT_TRUE(Sets().Contains("Last"));
    EXPECT_EQ(Sets().Item("Last")->Count(), 0);

    // Settings without any band set still make "HF".
    ASSERT_TRUE(Read({"SpotsMax=20"}, &boxes));
    EXPECT_EQ(boxes, QStringList({"No bandsets defined, creating bandset \"HF\"."}));
    EXPECT_EQ(Info().lSpotsMax, 20);
    EXPECT_EQ(CurrentTitle(), "HF");
}

TEST_F(SpotMapInfoTest, WriteWithoutCurrentSetLeavesTheFileAndAFailedWriteIsReported)
{
    SpotMapObjects::oSpotMapInfo();
    // No read has run, so there is no current set; nothing is written and this counts as success.
    // No folder has been given either, so the next check looks in the working directory.
    EXPECT_TRUE(Info().SpotMapConfigWrite());
    EXPECT_FALSE(QFile::exists("spotinfo.ini"));

    // The folder does not exist, but the read still creates HF as the current set. Without one the
    // write would return true early and not reach the open that fails. The read's boxes are
    // cleared so that the single record left is the write's.
    Info().SpotMapConfigRead(dir.filePath("missing/folder"));
    ui.ui.ClearRecords();
    EXPECT_FALSE(Info().SpotMapConfigWrite());
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, "Save Spot Map Info");
    EXPECT_TRUE(ui.ui.Texts()[0].startsWith("Can't open spots map config file "));
}

}  // namespace
