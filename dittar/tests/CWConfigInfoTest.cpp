// Dittar's option file: what the writer writes reads back, and the reader's tolerance and its refusals.
#include "core/FontInfo.h"
#include "core/ProgramOptions.h"
#include "dittar/CWConfigInfo.h"
#include "testsupport/EditedOptionFile.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks that options put into the CWConfigInfo singleton, written to Dittar.ini in a temporary
// folder and read by a fresh instance come back unchanged, and that hand-made lines are taken,
// corrected or reported. The fixture points ProgramOptions at that folder, and both singletons are
// reset around each test, so nothing carries over. Tests reset CWConfigInfo between write and
// read; otherwise they would compare values still in memory. Boxes raised on the way are collected
// in ui, where tests look for an exact text or for none.
class DittarIni : public ::testing::Test {
protected:
    // ProgramOptions is set up first because ConfigRead and ConfigWrite find the file through its
    // folder and file name. References obtained from Current() before a reset must not be used
    // after it.
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions& options = ProgramOptions::Current();
        options.sDataAreaName = dir.path();
        options.sIniFileName = QStringLiteral("Dittar.ini");
        CWConfigInfo::ResetCurrent();
    }
    void TearDown() override
    {
        CWConfigInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    QString Path() const { return dir.filePath(QStringLiteral("Dittar.ini")); }
    // Writes the lines (CR LF) and reads them.
    bool Read(const QStringList& lines)
    {
        // The lines pass through Latin-1, so a test with other scripts must write its bytes
        // itself. The closing CR LF ends the last line too.
        TestSupport::WriteBytes(Path(), lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        return CWConfigInfo::Current().ConfigRead();
    }
    // Each byte becomes one character, so CR LF can be matched literally, but UTF-8 text does not
    // come back as its letters. Tests of such text compare bytes or the values read.
    QString FileText() const { return QString::fromLatin1(TestSupport::ReadBytes(Path())); }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
};

TEST_F(DittarIni, NoFileGivesDefaultsAndTheFirstWriteMakesAWholeFile)
{
    CWConfigInfo& info = CWConfigInfo::Current();
    // A missing file is no failure: the read succeeds without a box and leaves the defaults in
    // place.
    EXPECT_TRUE(info.ConfigRead());
    EXPECT_TRUE(info.bConfigLoaded);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    EXPECT_EQ(info.iCWSpeed, 28);
    EXPECT_EQ(info.sCWPort, "None");
    EXPECT_EQ(info.oCWKBFont->sFontName, "MS Sans Serif");
    EXPECT_TRUE(info.oCWKBFont->bFontBold);

    ASSERT_TRUE(info.ConfigWrite());
    const QStringList lines = FileText().split(QStringLiteral("\r\n"));
    // The blanks are part of the format. Some numbers are written with one on each side (" 28 "),
    // with a minus sign taking the place of the leading one ("-1 "), while others such as
    // CWPTT_Delay have none.
    EXPECT_EQ(lines.mid(0, 13),
              (QStringList{"[Dittar]", "Version=6.67", "CWPort=None", "CWPortType=0", "CWSpeed= 28 ",
                           "CWSidetone_Device= 1 ", "CWSidetone_Enable=True", "CWPTT_Enable=False", "CWPTT_Delay=0",
                           "CWTone= 600 ", "CWWeight= 50 ", "CWKBTop=-1 ", "CWKBLeft= 0 "}));
    EXPECT_TRUE(lines.contains("CWKBFontSize=8"));
    EXPECT_TRUE(lines.contains("[WinKey]"));
    // The text ends in CR LF, so the split leaves an empty last element and the last real line is
    // at size() - 2.
    EXPECT_EQ(lines.at(lines.size() - 2), "WinKey2SidetonePaddleOnly=False");
    // An empty callsign is left out of the file altogether, not written as an empty Call line.
    EXPECT_FALSE(FileText().contains("Call="));
}

TEST_F(DittarIni, WhatIsWrittenReadsBack)
{
    CWConfigInfo& info = CWConfigInfo::Current();
    info.ConfigRead();
    info.oStationInfo->sMyCallsign = QStringLiteral("K1ABC");
    info.sCWPort = QStringLiteral("COM3");
    info.iCWPortType = 1;
    info.iCWSpeed = 35;
    info.iCWTone = 750;
    info.bCWSidetoneEnable = false;
    info.iCWSidetoneDevice = 4;
    info.bCWPTTEnable = true;
    info.iCWPTTDelay = 12;
    info.sCWMsgs(1) = QStringLiteral("CQ CQ DE #ME");
    // Blanks at both ends must survive, so neither the writer nor the reader may trim a message.
    info.sCWMsgs(8) = QStringLiteral("  TU 73 ");
    info.lCWKBWindowTop = 1200;
    info.lCWKBWindowLeft = -300;
    info.lCWKBWindowWidth = 70000;
    info.oCWKBFont->sFontName = QStringLiteral("Courier New");
    info.oCWKBFont->xFontSize = 10.5f;
    info.oCWKBFont->bFontItalic = true;
    info.iWinKeyPinout = 3;
    info.bWinKeyCTSpace = true;
    info.iWinKeyMaxWPM = 60;
    info.bWinKey2Sidetone = true;
    // Taken before the write, as the reference for the instance that reads the file back.
    const QStringList written = info.Lines();
    ASSERT_TRUE(info.ConfigWrite());
    EXPECT_TRUE(FileText().contains("\r\nCWKBFontSize=10.5\r\n"));
    EXPECT_TRUE(FileText().contains("\r\nMsgCW8=  TU 73 \r\n"));

    CWConfigInfo::ResetCurrent();
    CWConfigInfo& again = CWConfigInfo::Current();
    ASSERT_TRUE(again.ConfigRead());
    EXPECT_EQ(again.Lines(), written);
    // The port number was never set above; the reader derives it from the name, so COM3 gives 3.
    EXPECT_EQ(again.iCWPortNum, 3);
    EXPECT_EQ(again.sBrevonVersion, "6.67");
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// Messages and names in any script are written whole (UTF-8) and read back; a file of an earlier
// build, in Windows-1252, reads as it did.
TEST_F(DittarIni, TextInAnyScriptReadsBackAndOlderFilesAsBefore)
{
    CWConfigInfo& info = CWConfigInfo::Current();
    info.ConfigRead();
    info.sCWMsgs(1) = QString::fromUtf8("CQ DE Łukasz Żółć");
    info.sCWMsgs(2) = QString::fromUtf8("Иван 山田太郎");
    info.oCWKBFont->sFontName = QString::fromUtf8("Шрифт");
    ASSERT_TRUE(info.ConfigWrite());
    // Compared as raw bytes, since FileText would split each UTF-8 letter into several characters.
    EXPECT_TRUE(TestSupport::ReadBytes(Path()).contains("\r\nMsgCW2=" + QString::fromUtf8("Иван 山田太郎").toUtf8()));

    CWConfigInfo::ResetCurrent();
    CWConfigInfo& again = CWConfigInfo::Current();
    ASSERT_TRUE(again.ConfigRead());
    EXPECT_EQ(again.sCWMsgs(1), QString::fromUtf8("CQ DE Łukasz Żółć"));
    EXPECT_EQ(again.sCWMsgs(2), QString::fromUtf8("Иван 山田太郎"));
    EXPECT_EQ(again.oCWKBFont->sFontName, QString::fromUtf8("Шрифт"));

    // The byte E9 followed by a blank is not valid UTF-8, so these bytes can only be read in the
    // older code page. The byte 80 tells Windows-1252 from Latin-1: it is the euro sign in the
    // first and a control character in the second.
    TestSupport::WriteBytes(Path(), "[Dittar]\r\nMsgCW1=TNX Jos\xE9 \x80 73\r\n");
    CWConfigInfo::ResetCurrent();
    ASSERT_TRUE(CWConfigInfo::Current().ConfigRead());
    EXPECT_EQ(CWConfigInfo::Current().sCWMsgs(1), QString::fromUtf8("TNX José € 73"));
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

TEST_F(DittarIni, LinesTheReaderTakes)
{
    struct Case {
        const char* line;
        std::function<bool(CWConfigInfo&)> holds;
    };
    // The lines show how loosely keys match: a blank may stand for the equals sign, case is
    // ignored, PacketTop sets the keyboard window's top, and LPT ports get negative numbers.
    // MsgCW12 lands in message 2, not 1, and MsgCW9 is dropped without a box.
    const Case cases[] = {
        {"CWSpeed 25", [](CWConfigInfo& i) { return i.iCWSpeed == 25; }},
        {"cwspeed=31", [](CWConfigInfo& i) { return i.iCWSpeed == 31; }},
        {"CWSpeed=24.5", [](CWConfigInfo& i) { return i.iCWSpeed == 24; }},  // halves to even
        {"WinKeyWeight=60", [](CWConfigInfo& i) { return i.iWinKeyWeight == 60; }},  // under [Dittar]
        {"CWSIDETONE=0", [](CWConfigInfo& i) { return !i.bCWSidetoneEnable; }},
        {"CWSidetone_Enable=false", [](CWConfigInfo& i) { return !i.bCWSidetoneEnable; }},
        {"PacketTop=500", [](CWConfigInfo& i) { return i.lCWKBWindowTop == 500; }},
        {"MsgCW1=  two blanks", [](CWConfigInfo& i) { return i.sCWMsgs(1) == "  two blanks"; }},
        {"MsgCW12=second", [](CWConfigInfo& i) { return i.sCWMsgs(2) == "second" && i.sCWMsgs(1).isEmpty(); }},
        {"MsgCW9=none", [](CWConfigInfo& i) { return i.sCWMsgs(8).isEmpty(); }},
        {"Call=W1AW", [](CWConfigInfo& i) { return i.oStationInfo->sMyCallsign == "W1AW"; }},
        {"CWKBFontSize=12", [](CWConfigInfo& i) { return i.oCWKBFont->xFontSize == 12.0f; }},
        {"CWPort=lpt2", [](CWConfigInfo& i) { return i.iCWPortNum == -2; }},
    };
    for (const Case& c : cases) {
        CWConfigInfo::ResetCurrent();
        // Records would otherwise add up, and one case's box would fail all the cases after it.
        ui.ui.ClearRecords();
        // The line under test follows [WinKey], so keys that the writer puts under [Dittar] must
        // be taken there too. The comment, the empty line, the line without a key and MsgCW0
        // before it must all pass without a box.
        EXPECT_TRUE(Read({"[Dittar]", "; a comment", "", "=x", "MsgCW0=zero", "[WinKey]", c.line})) << c.line;
        EXPECT_TRUE(c.holds(CWConfigInfo::Current())) << c.line;
        EXPECT_TRUE(ui.ui.Records().isEmpty()) << c.line;
    }
}

TEST_F(DittarIni, EveryBadLineGetsItsOwnBoxAndTheRestIsRead)
{
    EXPECT_TRUE(Read({"[Dittar]", "Colour=red", "CWSpeed=22", "NoSuchKey", "Rig=1", "CWTone=800"}));
    const QList<Ui::Record>& boxes = ui.ui.Records();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].title, "Config Read");
    EXPECT_EQ(boxes[0].style, 48);
    EXPECT_TRUE(boxes[0].text.startsWith("Bad line in environment file " + Path() + "."));
    EXPECT_TRUE(boxes[0].text.contains("\r\nLine # 2: Colour=red"));
    EXPECT_TRUE(boxes[1].text.contains("\r\nLine # 4: NoSuchKey"));
    EXPECT_TRUE(boxes[2].text.contains("\r\nLine # 5: Rig=1"));
    EXPECT_EQ(CWConfigInfo::Current().iCWSpeed, 22);
    EXPECT_EQ(CWConfigInfo::Current().iCWTone, 800);
}

TEST_F(DittarIni, ABadPortIsNamedAndSetToNone)
{
    // There is no section header here, and the key is still taken. A refused port resets name and
    // number together, so the two never disagree.
    EXPECT_TRUE(Read({"CWPort=COM17"}));
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].text,
              "Bad CW port 'COM17' in environment file.\r\nReset it using the 'Options/CW Options' menu.");
    EXPECT_EQ(CWConfigInfo::Current().sCWPort, "None");
    EXPECT_EQ(CWConfigInfo::Current().iCWPortNum, 0);
}

// A value edited by hand beyond what its option takes is a bad line like the others: the option takes
// the nearest value its dialog allows (else its default), the rest is read, and the file as it stood is
// kept beside the one the next write makes.
TEST_F(DittarIni, ANumberTooLargeIsABadLineAndTheRestIsRead)
{
    // The three bad values lie outside the signed 16-bit range and are reported as overflow,
    // unlike a value such as 150, which gets the range message in the next test. Good lines stand
    // before and after them to show that reading goes on.
    const QStringList lines = {"CWTone=700", "CWSpeed=99999", "CWWeight=-40000", "WinKeyMaxWPM=-70000",
                               "CWKBWidth=9", "CWPTT_Delay=33"};
    EXPECT_TRUE(Read(lines));
    CWConfigInfo& info = CWConfigInfo::Current();
    EXPECT_TRUE(info.bConfigLoaded);
    EXPECT_EQ(info.iCWTone, 700);
    EXPECT_EQ(info.iCWSpeed, 99);         // its dialog's highest
    EXPECT_EQ(info.iCWWeight, 50);        // no dialog bounds it: the default
    EXPECT_EQ(info.iWinKeyMaxWPM, 1);     // its dialog's lowest
    EXPECT_EQ(info.lCWKBWindowWidth, 9);  // read past them
    EXPECT_EQ(info.iCWPTTDelay, 33);
    const QString kept = "\r\n\r\nThe file as it stands is copied to " + Path() + ".bak before it is next written.";
    EXPECT_EQ(ui.ui.Texts(),
              QStringList({"Bad line in environment file " + Path() +
                               ".\r\nLine # 2: CWSpeed=99999: (6) Overflow; CWSpeed is set to 99" + kept,
                           "Bad line in environment file " + Path() +
                               ".\r\nLine # 3: CWWeight=-40000: (6) Overflow; CWWeight is set to 50" + kept,
                           "Bad line in environment file " + Path() +
                               ".\r\nLine # 4: WinKeyMaxWPM=-70000: (6) Overflow; WinKeyMaxWPM is set to 1" + kept}));
    // Must be read before ConfigWrite, which replaces the file; the .bak copy has to match these
    // bytes.
    const QByteArray before = TestSupport::ReadBytes(Path());
    ASSERT_TRUE(info.ConfigWrite());
    EXPECT_EQ(TestSupport::ReadBytes(Path() + ".bak"), before);
    EXPECT_TRUE(FileText().contains("\r\nCWSpeed= 99 \r\n"));
    EXPECT_TRUE(FileText().contains("\r\nCWKBWidth= 9 \r\n"));
}

// Values edited by hand that fit their option's type but that its dialog would refuse (a speed of 150,
// -5 or 0, a font size of 0, a negative window size), and a font size too large for any: each is a bad
// line named once with the nearest value the dialog allows, every other key is written back at Exit as
// it was, and the file is kept as it stood, byte for byte, whatever its line ends, byte-order mark or
// code page.
TEST_F(DittarIni, AValueItsDialogWouldRefuseTakesTheNearestItAllows)
{
    // The baseline holds values other than the defaults and a non-ASCII letter, so a key that is
    // lost, reset or wrongly encoded on the way shows up in the byte comparison.
    CWConfigInfo& op = CWConfigInfo::Current();
    ASSERT_TRUE(op.ConfigRead());
    op.oStationInfo->sMyCallsign = QStringLiteral("K1ABC");
    op.iCWSpeed = 24;
    op.sCWMsgs(1) = QStringLiteral("QRL? de Jos\u00E9");
    op.lCWKBWindowTop = 1200;
    op.lCWKBWindowHeight = 3000;
    const QStringList written = op.Lines();

    // taken and writtenAs differ where the writer adds blanks: a speed of 150 is named as 99 in
    // the box and written as " 99 ". The size 1e40 is beyond what a float can hold, hence the
    // overflow text, yet it still ends at the nearest limit, 500.
    const struct {
        const char* key;
        const char* edited;     // the value typed by hand
        const char* taken;      // what its option holds after the read, as the box says it
        const char* writtenAs;  // and as Exit writes it
        const char* why;
    } cases[] = {
        {"CWSpeed", "150", "99", " 99 ", "must be 1 to 99"},
        {"CWSpeed", "-5", "1", " 1 ", "must be 1 to 99"},
        {"CWSpeed", "0", "1", " 1 ", "must be 1 to 99"},
        {"CWKBFontSize", "0", "1", "1", "must be 1 to 500"},
        {"CWKBFontSize", "1e40", "500", "500", "(6) Overflow"},
        {"CWKBHeight", "-300", "0", " 0 ", "must be 0 or more"},
        {"WinKeyWeight", "95", "90", "90", "must be 10 to 90"},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        const QString key = QLatin1String(c.key);
        const TestSupport::HandEdit e = TestSupport::EditKey(written, key, c.edited, c.writtenAs, n++);
        SCOPED_TRACE(std::string(c.key) + "=" + c.edited + ", " + e.form.name);
        // The edited key must exist among the written lines. Its index counts from 0, so the box
        // is expected to name e.at + 1.
        ASSERT_LT(e.at, written.size());
        TestSupport::PutHandEdit(Path(), e);
        ui.ui.ClearRecords();
        // Reset only after the edited file is in place, so that this case's read starts from
        // defaults and not from the previous case's values.
        CWConfigInfo::ResetCurrent();

        CWConfigInfo& read = CWConfigInfo::Current();
        EXPECT_TRUE(read.ConfigRead());
        // Each arg call fills the lowest marker left, wherever it occurs: the path goes to every
        // %1, the line number to %2, and the last call fills %3 to %6 at once. For the first case
        // the middle reads "CWSpeed=150: must be 1 to 99; CWSpeed is set to 99".
        EXPECT_EQ(ui.ui.Texts(),
                  QStringList{QStringLiteral("Bad line in environment file %1.\r\nLine # %2: %3=%4: %5; %3 is set to "
                                             "%6\r\n\r\nThe file as it stands is copied to %1.bak before it is next "
                                             "written.")
                                  .arg(Path())
                                  .arg(e.at + 1)
                                  .arg(key, c.edited, c.why, c.taken)});
        ASSERT_TRUE(read.ConfigWrite());  // as at Exit
        // Only the edited key may differ from the baseline, while the .bak file must equal the
        // hand-edited bytes exactly.
        EXPECT_EQ(TestSupport::ReadBytes(Path()), TestSupport::WrittenBack(e));
        EXPECT_EQ(TestSupport::ReadBytes(Path() + ".bak"), e.bytes);
    }
}

TEST_F(DittarIni, AFileThatCannotBeWrittenIsReported)
{
    CWConfigInfo& info = CWConfigInfo::Current();
    info.ConfigRead();
    // The folder is changed after the read, and the write uses the new one at once. It does not
    // exist and the writer does not create it, so opening the file fails: false is returned and
    // exactly one box comes.
    ProgramOptions::Current().sDataAreaName = dir.filePath(QStringLiteral("missing/folder"));
    EXPECT_FALSE(info.ConfigWrite());
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, "Config Write");
    EXPECT_TRUE(ui.ui.Records()[0].text.startsWith("Can't open options file "));
}

}  // namespace
