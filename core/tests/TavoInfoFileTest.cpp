// The option file as a whole: what a first write holds, that a read and a write keep every key, and how
// each value form and each older key comes back.

#include "TavoInfoFixture.h"

#include "core/FontInfo.h"
#include "core/StationInfo.h"
#include "core/LayoutPageInfo.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// The headings the writer puts out, in file order. The first test compares the whole list, so a
// section that is missing, extra or moved fails it; sections without keys, such as [Custom Modes]
// and [Rotor Control] on a first run, still have to show their heading. The file built in
// EveryKnownKeySurvivesReadAndWrite follows the same order, so a new section has to go into both
// places.
const QStringList kSectionOrder = {
    "[Brevon]", "[Station Info]", "[Callbook]", "[Clock]", "[Colors]", "[CW]", "[WinKey]",
    "[QSO Display Window]", "[QSO and Mailing Labels]", "[Log Window]", "[Log Backups]",
    "[Log Field Defaults]", "[Log Import/Export]", "[Lookup Window]", "[LOTW]", "[Custom Modes]",
    "[Packet Window]", "[PacketCluster Spots]", "[Packet History]", "[Fonts]", "[Reports]", "[Rig Control]",
    "[Rig Panel]", "[Rotor Control]", "[World Map Window]",
};

}  // namespace

// Reads with no file present, writes the start-up values, then checks the result as raw bytes for
// line ends and as lines, section by section. Comparing a whole section, or its size, also catches
// keys that should not be there. A changed default, or a new key that is written by default, has
// to be entered in these lists.
TEST_F(TavoInfoTest, FirstWriteOfDefaults)
{
    // A missing file is no error: ConfigRead returns true and leaves the start-up values in place.
    // The check that no file exists has to stand before ConfigWrite, which creates it.
    ASSERT_TRUE(o.ConfigRead());
    EXPECT_FALSE(QFileInfo::exists(Path()));  // a first run creates nothing until the first write
    EXPECT_EQ(o.sCWPort, "None");
    EXPECT_EQ(o.iCWPortNum, 0);
    EXPECT_FALSE(o.bEnableTestFeatures);
    EXPECT_FALSE(o.bCallbookHeadings);

    ASSERT_TRUE(o.ConfigWrite());
    const QByteArray bytes = TestSupport::ReadBytes(Path());
    // Version gets a line even with an empty value, while the station and callbook keys get none,
    // so the next three headings follow one another directly.
    EXPECT_TRUE(bytes.startsWith("[Brevon]\r\nVersion=\r\n[Station Info]\r\n[Callbook]\r\n[Clock]\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));  // every line ends in CR LF
    // The mask 0x7777 keeps the read, write and execute bits of owner, current user, group and
    // others. Only 0x6600 may be left: reading and writing for the owner, who is also the current
    // user here, and nothing for group and others.
    EXPECT_EQ(QFileInfo(Path()).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ReadUser | QFileDevice::WriteUser);

    const QStringList lines = FileLines();
    QStringList sections;
    for (const QString& line : lines)
        if (line.startsWith('['))
            sections << line;
    EXPECT_EQ(sections, kSectionOrder);

    EXPECT_EQ(Section(lines, "Clock"), QStringList({"ClockUTC=True", "ClockFormat=ddd mmm dd - hh:mm", "ClockLog=True",
                                                    "ClockPacket=True", "ClockHistory=True"}));
    // Colours are written as the unsigned hexadecimal form of a signed 32-bit member, so a value
    // with the top bit set gets no minus sign: &H80000008 stands for a member that holds
    // -2147483640.
    EXPECT_EQ(Section(lines, "Colors").first(), "ColorLogFore=&H80000008");
    EXPECT_EQ(Section(lines, "Colors").at(7), "ColorOtherBack=&H8000000F");
    // Comparing the whole section also shows what is left out: there is no MsgCW line for an empty
    // message, and no CWKBTop, CWKBLeft, CWKBHeight or CWKBWidth until they are given a value.
    EXPECT_EQ(Section(lines, "CW"),
              QStringList({"CWPort=None", "CWPortType=0", "CWSpeed=20", "CWSidetone_Device=4", "CWSidetone_Enable=True",
                           "CWPTT_Enable=False", "CWPTT_Delay=0", "CWTone=600", "CWWeight=50", "CWKBEnabled=False",
                           "CWKBFontName=MS Sans Serif", "CWKBFontSize=8", "CWKBFontBold=True",
                           "CWKBFontItalic=False", "CWKBFontUnderline=False", "CWKBFontStrikeThru=False"}));
    // The full list in the next test has the same 21 WinKey keys, so none of them is left out at
    // its default.
    EXPECT_EQ(Section(lines, "WinKey").size(), 21);
    EXPECT_EQ(Section(lines, "QSO Display Window"),
              QStringList({"DisplayQSOsEnabled=False", "DisplayQSOsShowList=True", "DisplayQSOsShowName=True",
                           "DisplayQSOsShowQTH=True", "DisplayQSOsShowPrompt=True", "DisplayQSOsShowInfo=True",
                           "DisplayQSOsShowButtons=False", "DisplayQSOsIncludeLOTW=True"}));
    // The section holds four general keys, then 16 keys for each of two layouts. Taking 17 lines
    // from index 4 covers the first layout and the first key of the second, which proves that
    // LabelQSLCustom, whose place is between the two, has no line by default. The size check, 4 +
    // 2 * 16 = 36, does the same for LabelMailCustom.
    const QStringList labels = Section(lines, "QSO and Mailing Labels");
    EXPECT_EQ(labels.mid(4, 17),
              QStringList({"LabelFontName=Arial", "LabelFontSize=9", "LabelFontBold=False", "LabelFontItalic=False",
                           "LabelFontUnderline=False", "LabelFontStrikeThru=False", "LabelInches=True",
                           "LabelLandscape=False", "LabelHCount=2", "LabelHSpace=3.5", "LabelHMargin=0.5",
                           "LabelVCount=7", "LabelVSpace=1.35", "LabelVMargin=0.5", "LabelHPage=8.5", "LabelVPage=11",
                           "LabelMailFontName=Arial"}));
    EXPECT_EQ(labels.size(), 4 + 2 * 16);
    // LogBackupLocation gets its line even when empty, unlike texts such as LogDefCall or
    // LabelQSLCustom, which have no line until they are set.
    EXPECT_EQ(Section(lines, "Log Backups"),
              QStringList({"LogBackupPeriodic=True", "LogBackupBeforeImport=True", "LogBackupPeriod=14",
                           "LogBackupCount=5", "LogBackupLocation=", "LogBackupOptions=True"}));
    EXPECT_EQ(Section(lines, "Log Field Defaults"),
              QStringList({"LogDefaultFields=False", "LogDefaultStationInfo=True", "LogDefUseCurrentDate=False",
                           "LogDefUseCurrentTime=False", "LogDefUseRigFreq=False", "LogDefUseRigMode=False",
                           "LogDefUseCBInfo=False"}));
    EXPECT_EQ(Section(lines, "Log Import/Export"),
              QStringList({"LogImportVerifyGuesses=False", "LogImportIgnoreDupes=True", "LogImportDefaultFields=False",
                           "LogImportStationInfoSource=1"}));
    EXPECT_EQ(Section(lines, "LOTW"), QStringList({"LOTWDownloadURL=https://lotw.arrl.org/lotwuser/lotwreport.adi"}));
    EXPECT_TRUE(Section(lines, "Custom Modes").isEmpty());
    const QStringList packet = Section(lines, "Packet Window");
    EXPECT_TRUE(packet.contains("CommBaud=9600"));
    // Addresses, messages and the keep-alive command are left out while empty. The check goes by
    // the start of the line, so PacketAddress covers PacketAddressLast and the numbered addresses,
    // and Msg covers each numbered message.
    for (const QString& line : packet)
        EXPECT_FALSE(line.startsWith("PacketNetPortAddress") || line.startsWith("PacketCommPortAddress") ||
                     line.startsWith("NodeLast") || line.startsWith("PacketAddress") ||
                     line.startsWith("PacketKeepAliveCommand") || line.startsWith("Msg"))
            << line.toStdString();
    EXPECT_EQ(Section(lines, "PacketCluster Spots"),
              QStringList({"CWSpots=1", "VoiceSpots=False", "DXInhibitAlertInfo=False", "DXInhibitBandMode=False",
                           "DXInhibitWorked=False", "DXInhibitOutstanding=False"}));
    EXPECT_EQ(Section(lines, "Packet History"), QStringList({"History=True", "HistoryLines=1000", "SpotsSaved=500"}));
    EXPECT_EQ(Section(lines, "Fonts").first(), "PrinterFontName=Courier New");
    const QStringList reports = Section(lines, "Reports");
    // The section is too long to list here, so its size stands for the whole: a report key that is
    // added or dropped changes the 103. The three lines checked by name show the forms that occur:
    // a bit set, written even when it is 0, a switch and a number.
    EXPECT_EQ(reports.size(), 103);
    EXPECT_TRUE(reports.contains("ReportCriticalDXCCLastBandsModes=&H0"));
    EXPECT_TRUE(reports.contains("ReportNeededDXCCIncludeLoTW=True"));
    EXPECT_TRUE(reports.contains("ReportWorkConfirmGridsType=2"));
    // The port, its line settings and the memories have no line until they are set. RigDataMode is
    // written with its default of 2, which matters for the value 0: see
    // ChosenValuesSurviveASaveAndARestart.
    EXPECT_EQ(Section(lines, "Rig Control"), QStringList({"RigVia=Brevon", "RigOmniCWLower=False", "RigOmniDataLower=False",
                                                          "RigMemoriesEnabled=False", "RigDataMode=2"}));
    EXPECT_EQ(Section(lines, "Rig Panel"), QStringList({"RigPanelEnabled=False"}));
    EXPECT_TRUE(Section(lines, "Rotor Control").isEmpty());
    EXPECT_EQ(Section(lines, "World Map Window"),
              QStringList({"WorldMapEnabled=False", "WorldMapGreatCircleMap=True", "WorldMapShowGrayLine=True",
                           "WorldMapUpdateInterval=15", "WorldMapDisplayToolbar=True", "WorldMapDisplayPopup=True"}));
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // A defaults file reads back into the same file.
    TavoInfo again;
    // The lines compared below were taken before this object writes, so the check sets two writes
    // against each other with a read in between. A default that the reader takes differently from
    // the writer shows up here.
    ASSERT_TRUE(again.ConfigRead());
    ASSERT_TRUE(again.ConfigWrite());
    EXPECT_EQ(FileLines(), lines);
}

// A file in the writer's own order with a value other than the default wherever one can be: written
// back, it must come out line for line the same.
TEST_F(TavoInfoTest, EveryKnownKeySurvivesReadAndWrite)
{
    // Everything before [Reports]. Some keys are written in one state only, so their values here
    // are not free: LogShare has a line only when True, LogUpperCase only when False, and
    // CallbookForHeadings only with a callbook type chosen. Address and Mode may repeat, and the
    // order of their lines counts. The blanks around MsgCW3 and Msg8 have to stay, and the second
    // equals sign in ClockFormat belongs to the value, since only the first one ends the key.
    const QStringList head = {
        "[Brevon]", "Version=2.1", "EnableTestFeatures=True",
        "[Station Info]", "Call=QX1AB", "MyOperator=QX1CD", "Location=43 53.50 N 72 11.25 W", "MyIOTA=NA-001",
        "MyGrid=FN42hn", "MyCQZone=05", "MyITUZone=08", "MyCity=Hanover", "MyState=NH", "MyCounty=Grafton",
        "MyPrefix=W", "MyCountry=United States", "Address=1 Main St", "Address=", "Address=Hanover NH 03755",
        "[Callbook]", "CallbookType=QRZXML", "CallbookLoc=/media/cd", "CallbookForHeadings=True",
        "CallbookQRZUserID=qx1ab", "CallbookHamQTHUserID=qx1cd",
        "[Clock]", "ClockUTC=False", "ClockFormat=hh:mm = x", "ClockLog=False", "ClockPacket=True", "ClockHistory=False",
        "[Colors]", "ColorLogFore=&HFF", "ColorLogBack=&HFFFF", "ColorLogFields=&HFFFFFF", "ColorPktFore=&H80000008",
        "ColorPktBack=&H0", "ColorPktFields=&H10", "ColorOtherFore=&H8000000F", "ColorOtherBack=&H123456",
        "ColorOtherFields=&H80000005",
        "[CW]", "CWPort=COM3", "CWPortType=1", "CWSpeed=25", "CWSidetone_Device=3", "CWSidetone_Enable=False",
        "CWPTT_Enable=True", "CWPTT_Delay=10", "CWTone=700", "CWWeight=55", "MsgCW1=CQ CQ DE #ME", "MsgCW3=  TU  ",
        "MsgCW8=73", "CWKBEnabled=True", "CWKBTop=0", "CWKBLeft=200", "CWKBHeight=3000", "CWKBWidth=4000",
        "CWKBFontName=Courier New", "CWKBFontSize=10.5", "CWKBFontBold=False", "CWKBFontItalic=True",
        "CWKBFontUnderline=True", "CWKBFontStrikeThru=True",
        "[WinKey]", "WinKeyType=2", "WinKeyPaddleType=3", "WinKeySideTone=7", "WinKeyPinout=2",
        "WinKeyPaddleReverse=True", "WinKeyPaddleWatchdog=False", "WinKeyAutoSpace=True", "WinKeyCTSpace=True",
        "WinKeyWeight=60", "WinKeyExtension=10", "WinKeyCompensation=20", "WinKeyPTTLead=30", "WinKeyPTTTail=40",
        "WinKeyMinWPM=10", "WinKeyMaxWPM=40", "WinKeyPotRange=128", "WinKey2Key1Out=False", "WinKey2Key2Out=True",
        "WinKey2PTT=False", "WinKey2Sidetone=True", "WinKey2SidetonePaddleOnly=True",
        "[QSO Display Window]", "DisplayQSOsEnabled=True", "DisplayQSOsShowList=False", "DisplayQSOsShowName=False",
        "DisplayQSOsShowQTH=False", "DisplayQSOsShowPrompt=False", "DisplayQSOsShowInfo=False",
        "DisplayQSOsShowButtons=True", "DisplayQSOsTop=-15", "DisplayQSOsLeft=30", "DisplayQSOsHeight=2000",
        "DisplayQSOsWidth=3000", "DisplayQSOsIncludeLOTW=False",
        "[QSO and Mailing Labels]", "LabelAddCallSign=True", "LabelCombineMailAndQSL=True", "LabelUpdateQSLSent=False",
        "LabelPromptForStart=False", "LabelFontName=Arial", "LabelFontSize=10", "LabelFontBold=True",
        "LabelFontItalic=False", "LabelFontUnderline=False", "LabelFontStrikeThru=False", "LabelInches=False",
        "LabelLandscape=True", "LabelHCount=3", "LabelHSpace=7.5", "LabelHMargin=0.8", "LabelVCount=8",
        "LabelVSpace=3.4", "LabelVMargin=1.2", "LabelHPage=21", "LabelVPage=29.7", "LabelQSLCustom=My QSL",
        "LabelMailFontName=Courier New", "LabelMailFontSize=12", "LabelMailFontBold=False",
        "LabelMailFontItalic=True", "LabelMailFontUnderline=False", "LabelMailFontStrikeThru=False",
        "LabelMailInches=True", "LabelMailLandscape=False", "LabelMailHCount=1", "LabelMailHSpace=4",
        "LabelMailHMargin=0.25", "LabelMailVCount=1", "LabelMailVSpace=4.125", "LabelMailVMargin=0.75",
        "LabelMailHPage=9.5", "LabelMailVPage=4.125", "LabelMailCustom=Envelope",
        "[Log Window]", "Log=/home/op/my.log", "ModifyButton=False", "LogAutoSelect=False", "UseUTC=False",
        "VerifyGuesses=True", "ZonePrompts=True", "LogTop=1000", "LogLeft=2000", "LogState=2", "LogInfoFrame=3",
        "LogShowQSO=True", "LogShowAddress=True", "LogShowAwards=True", "LogHideAwards=True",
        "LogShowStationInfo=True", "LogHideStationInfo=False", "LogShowNoInfo=False", "LogHideLastFrame=True",
        "LogShowTimeOff=True", "LogShowSatellite=True", "LogShowContest=True", "LogStationInfoPrompts=3",
        "LogEuroDate=True", "LogKM=True", "LogShare=True", "LogSortBy=Call", "LogUpperCase=False",
        "LogBeepType=16", "LogFontName=Liberation Sans", "LogFontSize=9", "LogFontBold=False",
        "LogFontItalic=False", "LogFontUnderline=True", "LogFontStrikeThru=False",
        "[Log Backups]", "LogBackupPeriodic=False", "LogBackupBeforeImport=False", "LogBackupPeriod=7",
        "LogBackupCount=9", "LogBackupLocation=/home/op/Backups", "LogBackupOptions=False",
        "[Log Field Defaults]", "LogDefaultFields=True", "LogDefaultStationInfo=False", "LogDefUseCurrentDate=True",
        "LogDefUseCurrentTime=True", "LogDefUseRigFreq=True", "LogDefUseRigMode=False", "LogDefUseCBInfo=True",
        "LogDefDate=01/02/24", "LogDefTime=1200", "LogDefCall=#HIM", "LogDefFreq=14.025", "LogDefRSTIn=599",
        "LogDefRSTOut=579", "LogDefPrefix=W", "LogDefCountry=United States", "LogDefMode=CW", "LogDefPower=100",
        "LogDefQSLSent=Y", "LogDefQSLRcvd=N", "LogDefZone=05", "LogDefQSLVia=bureau", "LogDefQTH=Boston",
        "LogDefName=Al", "LogDefNotes=tnx",
        "[Log Import/Export]", "LogImportVerifyGuesses=True", "LogImportIgnoreDupes=False",
        "LogImportDefaultFields=True", "LogImportDefUseCurrentDate=True", "LogImportDefUseRigMode=True",
        "LogImportDefUseCBInfo=True", "LogImportDefCall=X", "LogImportDefNotes=imported",
        "LogImportStationInfoSource=2", "LogImportStationInfoCallsign=QX1AB", "LogImportStationInfoLatitude=43 53.50 N",
        "LogImportStationInfoCity=Hanover", "LogImportStationInfoState=NH", "LogImportStationInfoCountry=United States",
        "[Lookup Window]", "LookupTop=300", "LookupLeft=400", "LookupIncludeLOTW=False",
        "[LOTW]", "LOTWUserID=qx1ab", "LOTWFolder=/home/op/lotw", "LOTWFilename=lotw.adi",
        "LOTWDownloadURL=https://example.org/report.adi",
        "[Custom Modes]", "Mode=MYMODE,4", "Mode=CHIRP,2",
        "[Packet Window]", "PacketPortType=1", "CommPort=3", "CommBaud=4800", "CommParity=E", "CommDataBits=7",
        "CommStopBits=2", "CommFlow=3", "CommEcho=True", "CommBeep=False", "PacketNetPortAddress=dx.example.net:7300",
        "PacketCommPortAddress=node.scr", "NodeLast=last.scr", "PacketAddressLast=dx2.example.net:23",
        "PacketAddress1=dx.example.net:7300", "PacketAddress10=dx3.example.net:8000", "PacketHighlight=False",
        "PacketAuto=True", "PacketSpotDisplay=True", "PacketSpotHistoryDisplay=True", "PacketHScroll=False",
        "PacketSplit=False", "PacketBeepType=48", "PacketKeepAliveEnabled=True", "PacketKeepAliveMinutes=7",
        "PacketKeepAliveCommand=sh/dx 1", "PacketKeepAliveEnabled2=True", "PacketKeepAliveMinutes2=20",
        "PacketTop=100", "PacketLeft=200", "PacketHeight=5000", "PacketWidth=8000", "PacketState=2",
        "PacketFontName=Liberation Mono", "PacketFontSize=11", "PacketFontBold=True", "PacketFontItalic=False",
        "PacketFontUnderline=False", "PacketFontStrikeThru=False", "SendPause=2", "TNCEscape=27", "Msg1=sh/dx",
        "Msg8= bye ",
        "[PacketCluster Spots]", "CWSpots=2", "VoiceSpots=True", "DXInhibitAlertInfo=True", "DXInhibitBandMode=True",
        "DXInhibitWorked=True", "DXInhibitOutstanding=True", "DXInhibitBands=vhf 160M",
        "DXInhibitFrequencies=14.000-14.070", "DXInhibitModes=RTTY", "DXInhibitCountries=VE", "DXAllowCountries=W K",
        "DXAllowZones=3 4 5", "DXAllowUSRegions=W1 W2",
        "[Packet History]", "History=False", "HistoryLines=2000", "SpotsSaved=0",
        "[Fonts]", "PrinterFontName=Arial", "PrinterFontSize=8.25", "PrinterFontBold=True", "PrinterFontItalic=True",
        "PrinterFontUnderline=False", "PrinterFontStrikeThru=False",
    };
    // Everything after [Reports]. The RigMemory lines show each shape the writer uses. A title
    // with a comma is put in quotes, and a quote inside it is doubled, so Say "hi" becomes "Say
    // ""hi""". Flags without a title leave an empty field, as in LSB,,&H10, and a line with
    // neither ends after the mode. Memory numbers run from 1 to 100 and the lines stand in rising
    // order; a number outside that range, such as 0 or 101, is dropped on reading and would make
    // this comparison fail.
    const QStringList tail = {
        "[Rig Control]", "RigVia=OmniRig2", "RigOmniCWLower=True", "RigOmniDataLower=True", "RigType=IC-7300",
        "RigPort=2", "RigAddress=94", "RigBaud=19200", "RigParity=E", "RigFlow=2", "RigDataBits=7", "RigStopBits=2",
        "RigRTSAlwaysOn=False", "RigMemoriesEnabled=True", "RigMemory=3,1,14025000,CW",
        "RigMemory=4,1,7040000,LSB,,&H10", "RigMemory=5,2,270,None,\"Beam, long path\"",
        "RigMemory=6,1,3500000,CW,\"Say \"\"hi\"\"\",&H8", "RigMemory=100,1,50313000,FT8", "RigPortClose=True",
        "RigDataMode=101",
        "[Rig Panel]", "RigPanelEnabled=True", "RigPanelTop=0", "RigPanelLeft=15", "RigPanelState=1",
        "RigPanelCurrentBank=2", "RigPanelButtonCount=20", "RigPanelScrollType=1",
        "RigPanelShowFrequencyControls=False", "RigPanelInputFormat=khz", "RigPanelInputMode=cw",
        "[Rotor Control]", "RotorType=Yaesu GS-232", "RotorPort=4", "RotorBaud=9600", "RotorParity=N", "RotorFlow=1",
        "RotorDataBits=8", "RotorStopBits=1", "RotorPortClose=True",
        "[World Map Window]", "WorldMapEnabled=True", "WorldMapTop=-20", "WorldMapLeft=10", "WorldMapHeight=5000",
        "WorldMapWidth=7000", "WorldMapGreatCircleMap=False", "WorldMapShowGrayLine=False", "WorldMapUpdateInterval=30",
        "WorldMapDisplayToolbar=False", "WorldMapDisplayPopup=False",
    };

    // [Reports]: the defaults with every choice turned round and every bit set filled.
    ASSERT_TRUE(o.ConfigRead());
    ASSERT_TRUE(o.ConfigWrite());
    // The section is built from what the writer just put out, so its keys and their order need not
    // be listed here, and a new True or False report key is covered without a change. The heading
    // is added by hand because Section returns only the lines below it.
    QStringList reports = {"[Reports]"};
    for (QString line : Section(FileLines(), "Reports")) {
        // The branches exclude one another on purpose: a line just turned from True to False must
        // not be turned back by the next test. The bit sets get &H8000001F, the top bit and the
        // five lowest, so a negative 32-bit value makes the round trip as well. A line that fits
        // no branch goes in unchanged.
        if (line.endsWith("=True"))
            line.replace("=True", "=False");
        else if (line.endsWith("=False"))
            line.replace("=False", "=True");
        else if (line.endsWith("LastBandsModes=&H0"))
            line.replace("=&H0", "=&H8000001F");
        else if (line == "ReportWorkConfirmGridsType=2")
            line = "ReportWorkConfirmGridsType=3";
        reports << line;
    }

    const QStringList full = head + reports + tail;
    TavoInfo read;
    // This replaces the defaults file that o wrote to the same path. The object that reads it is a
    // new one, so no value can look right merely because it was left over from o.
    WriteFile(full);
    ASSERT_TRUE(read.ConfigRead());
    // Checked before the write, so a box counted here comes from reading: the reader has to accept
    // each line of the file silently.
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join("|").toStdString();
    ASSERT_TRUE(read.ConfigWrite());
    const QStringList written = FileLines();
    EXPECT_EQ(written, full);
    // The comparison above already fails on a difference; this loop only makes it easy to find by
    // naming the first one with its line number, counted from 1. It stops there because one
    // missing line shifts all that follow. The loop ends with the shorter list, so a file that is
    // merely cut short is reported by the comparison alone.
    for (qsizetype i = 0; i < std::min(written.size(), full.size()); ++i) {
        if (written[i] != full[i]) {
            ADD_FAILURE() << "first difference at line " << i + 1 << ": " << written[i].toStdString() << " != "
                          << full[i].toStdString();
            break;
        }
    }

    // A few of the members behind those lines.
    EXPECT_EQ(read.lColorLogBack, 0xFFFF);  // four hexadecimal digits stay a 32-bit value
    EXPECT_EQ(read.lColorPktFore, int32_t(0x80000008));
    // The three Address lines become one text joined by CR LF. The empty one in the middle stays
    // as an empty line, while an empty Address line at the start is dropped, as a row of the next
    // test shows.
    EXPECT_EQ(read.sMyAddress, "1 Main St\r\n\r\nHanover NH 03755");
    EXPECT_EQ(read.sCWMsgs(3), "  TU  ");
    // The number is derived from the port name: COM3 gives 3, while the default None gives 0.
    EXPECT_EQ(read.iCWPortNum, 3);
    EXPECT_EQ(read.sRigRotorMemoryTitle(5), "Beam, long path");
    EXPECT_EQ(read.sRigRotorMemoryTitle(6), "Say \"hi\"");
    EXPECT_EQ(read.lRigRotorMemoryFlags(4), 16);
    EXPECT_FLOAT_EQ(read.oPrinterFont->xFontSize, 8.25f);
    // Layout 2 is the one behind the LabelMail keys, and layout 1 the one behind the plain Label
    // keys. Both numbers compared as floats here, 8.25 and 4.125, are exact in binary.
    EXPECT_FLOAT_EQ(read.oLayoutPageInfo(2).xVSpace, 4.125f);
    // The key says Last where the member says Previous: this is the value of
    // ReportCriticalDXCCLastBandsModes.
    EXPECT_EQ(read.lReportCriticalDXCCPreviousBandsModes, int32_t(0x8000001F));
}

// Lines of older files and of every value form, each read into a new object and written back.
TEST_F(TavoInfoTest, ValueFormsAndOlderKeysComeBackUnderCurrentNames)
{
    // Each row gives the lines of the file to read, the lines expected after writing it back, and
    // what must not be in the result. Where several lines set the same value the last one wins,
    // and an older key counts like its current one: UseUTC=False followed by TIMEOFFSET=-5 gives
    // True. AutoDate sets both date and time, so a later LogDefUseCurrentTime=False takes back
    // only the time. A new older key should get a row for its current name and one for its place
    // in that order.
    const ReadBackCase cases[] = {
        // older keys
        {{"OPERATOR=qx1ab"}, {"MyOperator=qx1ab"}, {"OPERATOR"}},
        {{"TIMEOFFSET=0"}, {"UseUTC=False"}, {"TIMEOFFSET"}},
        {{"UseUTC=False", "TIMEOFFSET=-5"}, {"UseUTC=True"}, {}},
        {{"TIMEDST=1"}, {"UseUTC=True"}, {"TIMEDST"}},
        {{"GUESSPREFIX=True"}, {"VerifyGuesses=True"}, {}},
        {{"CWSIDETONE=False"}, {"CWSidetone_Enable=False"}, {}},
        {{"CWSidetone_Enable=False", "CWSIDETONE=True"}, {"CWSidetone_Enable=True"}, {}},
        {{"ClockFormLog=hh:mm"}, {"ClockFormat=hh:mm"}, {}},
        {{"ScreenFontSize=10", "ScreenFontName=Arial"}, {"ReportFontName=Arial", "ReportFontSize=10"}, {"Screen"}},
        {{"PacketPortAddress=dx.example.net:7300"}, {"PacketNetPortAddress=dx.example.net:7300"}, {}},
        {{"ANSI=0"}, {"PacketHighlight=False"}, {}},
        {{"PacketAnsi=0", "PacketStatBar=1", "PacketCheckCallTop=5"}, {"PacketHighlight=False"}, {"PacketStatBar", "PacketCheckCall"}},
        {{"DXInhibitBands=6"}, {"DXInhibitBands=vhf"}, {}},
        {{"DXINHIBIT=VHF 14.000-14.010 RTTY VE"}, {}, {"DXINHIBIT=", "DXInhibitBands"}},  // no spot filters to split it
        {{"DXAllowZones=5 41"}, {"DXAllowZones=5 41"}, {}},  // nor to judge it: kept as read
        {{"AutoDate=True"}, {"LogDefUseCurrentDate=True", "LogDefUseCurrentTime=True"}, {}},
        {{"AutoDate=True", "LogDefUseCurrentTime=False"}, {"LogDefUseCurrentDate=True", "LogDefUseCurrentTime=False"}, {}},
        {{"LogDefUseCBAddr=True", "LogDefUseCBInfo=False"}, {"LogDefUseCBInfo=True"}, {}},
        {{"LogImportDefUseCBName=True"}, {"LogImportDefUseCBInfo=True"}, {}},
        {{"LogImportDefUseRigFreq=False"}, {}, {"LogImportDefUseRigFreq"}},
        {{"CallbookType=QRZXML", "CALLBOOKFORROTOR=1"}, {"CallbookForHeadings=True"}, {}},
        {{"CallbookType=QRZXML", "CALLBOOKFORALERTS=0"}, {}, {"CallbookForHeadings"}},
        {{"CallbookForHeadings=True"}, {}, {"CallbookForHeadings"}},  // no callbook chosen
        {{"ReportIncludeLOTWDXCC=True", "RigGetDelay=5"}, {}, {"ReportIncludeLOTW", "RigGetDelay"}},
        // numbers, booleans and colours
        {{"CWSpeed=20.5"}, {"CWSpeed=20"}, {}},
        {{"CWSpeed=21.5"}, {"CWSpeed=22"}, {}},
        {{"CWSpeed=25wpm"}, {"CWSpeed=25"}, {}},  // a word alone reads 0, which its dialog refuses: a bad line
        {{"CWSpeed=10", "CWSpeed=30"}, {"CWSpeed=30"}, {}},
        {{"CWTone=0"}, {"CWTone=600"}, {}},
        {{"CWTone=loud"}, {"CWTone=600"}, {}},
        {{"CWTone=10"}, {"CWTone=10"}, {}},
        {{"CWSidetone_Device=2"}, {"CWSidetone_Device=1"}, {}},
        {{"WinKeyType=1"}, {"WinKeyType=1"}, {}},
        {{"LogKM=true"}, {"LogKM=True"}, {}},
        {{"LogKM=-1"}, {"LogKM=True"}, {}},
        {{"LogKM=1"}, {"LogKM=True"}, {}},
        {{"LogKM=yes"}, {"LogKM=False"}, {}},
        {{"LogKM="}, {"LogKM=False"}, {}},
        {{"LogShare=False"}, {}, {"LogShare"}},
        {{"LogUpperCase=True"}, {}, {"LogUpperCase"}},
        {{"ColorLogFore=255"}, {"ColorLogFore=&HFF"}, {}},
        {{"ColorLogFore=-2147483643"}, {"ColorLogFore=&H80000005"}, {}},
        {{"ReportCriticalDXCCLastBandsModes=&H1F0"}, {"ReportCriticalDXCCLastBandsModes=&H1F0"}, {}},
        {{"ReportCriticalDXCCLastBandsModes=496"}, {"ReportCriticalDXCCLastBandsModes=&H1F0"}, {}},
        // fonts and lengths
        {{"LogFontSize=9,5"}, {"LogFontSize=9"}, {}},
        {{"LogFontSize=9.5"}, {"LogFontSize=9.5"}, {}},
        // a font without a name keeps its empty name; its other keys still hold the defaults
        {{"LogFontName="}, {"LogFontName="}, {"LogFontSize", "LogFontBold"}},
        {{"LabelMailFontName="}, {"LabelFontName=Arial", "LabelMailFontName="}, {"LabelMailFontSize"}},
        {{"LabelHSpace=3,5"}, {"LabelHSpace=3.5"}, {}},
        {{"LabelFontSize=9,5"}, {"LabelFontSize=9"}, {}},
        // texts, lists and lines of their own
        {{"CALL qx1ab"}, {"Call=qx1ab"}, {}},
        {{" call = qx1ab "}, {"Call=qx1ab"}, {}},
        {{"Call=qx1ab", "Call="}, {}, {"Call"}},
        {{"Call=qx1ab", "[Anything]", "CALL=qx2ab"}, {"Call=qx2ab"}, {"[Anything]"}},
        {{";Call=qx1ab"}, {}, {"Call"}},
        {{"ClockFormat=hh=mm"}, {"ClockFormat=hh=mm"}, {}},
        {{"LogImportStationInfoCallsign=QX1AB"}, {"LogImportStationInfoSource=1", "LogImportStationInfoCallsign=QX1AB"}, {}},
        {{"LogDefNotes= tnx "}, {"LogDefNotes=tnx"}, {}},
        {{"Address=", "Address=Second"}, {"Address=Second"}, {}},
        {{"MsgCW2=  hi  "}, {"MsgCW2=  hi  "}, {}},
        {{"MsgCW3="}, {}, {"MsgCW"}},
        {{"MsgCW9=x", "MsgCW10=y", "MsgCWx1=one"}, {"MsgCW1=one"}, {"MsgCW9", "MsgCW10", "MsgCW0"}},
        {{"Msg12=two", "Msg9=x", "MsgX=y"}, {"Msg2=two"}, {"Msg9", "MsgX", "Msg1"}},
        {{"PacketAddress10=a:1", "PacketAddress0=b:1", "PacketAddress11=c:1", "PacketAddressLast=d:1"},
         {"PacketAddressLast=d:1", "PacketAddress10=a:1"}, {"PacketAddress0", "PacketAddress11", "PacketAddress1="}},
        // outside their group, keys are written only where they differ from the start-up values
        {{"DisplayQSOsTop=50", "DisplayQSOsHeight=0"}, {"DisplayQSOsTop=50"}, {"DisplayQSOsHeight", "DisplayQSOsLeft"}},
        {{"CWKBTop=-1", "CWKBHeight=500"}, {"CWKBHeight=500"}, {"CWKB" "Top", "CWKBWidth"}},
        {{"RigPanelTop=-5", "RigPanelButtonCount=20"}, {"RigPanelTop=-5", "RigPanelButtonCount=20"}, {"RigPanelState"}},
        {{"RigPort=0", "RigType=IC-7300"}, {"RigType=IC-7300"}, {"RigPort", "RigBaud"}},
        {{"RigVia=omnirig1"}, {"RigVia=Brevon"}, {}},
        {{"RigVia=OmniRig"}, {"RigVia=OmniRig"}, {}},
        {{"RigMemory=101,1,7000000,CW", "RigMemory=0,1,7000000,CW", "RigMemory=5,1,7000000"}, {}, {"RigMemory"}},
        {{"RigMemory=5,2,270,None"}, {"RigMemory=5,2,270,None"}, {}},
        {{"RigMemory=3,1,7000000,SSB", "RigMemory=3,x,14025000,CW"}, {"RigMemory=3,1,14025000,CW"}, {}},
        {{"RigMemory=7,1,7000000,CW,,-5"}, {"RigMemory=7,1,7000000,CW"}, {}},
        {{"RigDataMode=0"}, {"RigDataMode=0"}, {}},
        {{"Mode=MYMODE,4", "mode=mymode,4"}, {"Mode=MYMODE,4", "Mode=mymode,4"}, {}},  // no mode table: kept as read
        {{"LOTWDownloadURL="}, {"LOTWDownloadURL="}, {}},
    };

    // The number rows fix some rules that are easy to break. Halves go to the even neighbour, so
    // CWSpeed 20.5 gives 20 and 21.5 gives 22. Text after the digits is ignored, so 25wpm gives
    // 25. A comma ends a font size, so 9,5 gives 9, but in a label length it is a decimal sign, so
    // 3,5 gives 3.5. As a switch, true, 1 and -1 mean True, while yes and an empty value mean
    // False.
    for (const auto& c : cases) {
        // Puts the input lines of the row into each failure message, since the checks themselves
        // run in a shared helper and would not show which row failed.
        SCOPED_TRACE(c.in.join(" | ").toStdString());
        // For message keys the last character alone gives the number, and it has to be 1 to 8:
        // Msg12 comes back as Msg2 and MsgCWx1 as MsgCW1, while MsgCW9 and MsgCW10 are dropped.
        // Packet addresses use the whole number instead, from 1 to 10, so PacketAddress10 is kept
        // and 0 and 11 are not.
        CheckReadBack(c);
    }
}

// A value the operator chose comes back after a save and a restart, also where the writer usually
// leaves a key out (0, an empty text, a key outside its group).
TEST_F(TavoInfoTest, ChosenValuesSurviveASaveAndARestart)
{
    ASSERT_TRUE(o.ConfigRead());
    // The start-up value is 2, so if the writer left out the 0, the restarted program would come
    // back with 2.
    o.iRigDataMode = 0;
    // For a font without a name only the empty name is written, and its size and style keys are
    // left out. The reader must take the empty name as a choice and not put Arial back.
    o.oLayoutPageInfo(1).oStandardFont->sFontName.clear();
    o.oLogFont->sFontName.clear();
    o.sLogSortBy.clear();
    // The default is a full URL, so the empty text needs a line of its own; without it the default
    // would return at the next start.
    o.sLOTWDownloadURL.clear();
    o.sRigBaud = "9600";  // no rig port chosen
    o.iRigPanelButtonCount = 20;  // the panel not placed
    ASSERT_TRUE(o.ConfigWrite());
    const QStringList saved = FileLines();

    TavoInfo restarted;
    ASSERT_TRUE(restarted.ConfigRead());
    EXPECT_EQ(restarted.iRigDataMode, 0);
    EXPECT_EQ(restarted.oLayoutPageInfo(1).oStandardFont->sFontName, "");
    // No size was in the file for this font, so the 9 comes from the start-up values of the new
    // object.
    EXPECT_FLOAT_EQ(restarted.oLayoutPageInfo(1).oStandardFont->xFontSize, 9);
    // The second layout was not touched, so it must keep its name: the two layouts may not share
    // one font object.
    EXPECT_EQ(restarted.oLayoutPageInfo(2).oStandardFont->sFontName, "Arial");
    EXPECT_EQ(restarted.oLogFont->sFontName, "");
    EXPECT_EQ(restarted.sLogSortBy, "");
    EXPECT_EQ(restarted.sLOTWDownloadURL, "");
    EXPECT_EQ(restarted.sRigBaud, "9600");
    // The saved baud rate must not bring a port with it: the port is still unchosen after the
    // restart.
    EXPECT_EQ(restarted.iRigPort, 0);
    EXPECT_EQ(restarted.iRigPanelButtonCount, 20);
    ASSERT_TRUE(restarted.ConfigWrite());
    // One save is enough to settle the file: reading it and writing it again must neither add nor
    // lose a line.
    EXPECT_EQ(FileLines(), saved);
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join("|").toStdString();
}

// Sizes and lengths go into the file with a decimal point whatever the locale, and read back whole.
TEST_F(TavoInfoTest, NumbersAreWrittenWithAPointInAnyLocale)
{
    ASSERT_TRUE(o.ConfigRead());
    o.oLogFont->xFontSize = 8.25f;
    o.oLayoutPageInfo(1).xVSpace = 1.35f;
    // German writes 8.25 as 8,25. Such a comma in the file would do harm later, because a font
    // size is read only up to the comma and would come back as 8.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The result is kept and tested only after the default locale is set back. A failing
    // ASSERT_TRUE leaves the test at once, and the German default, which holds for the whole
    // process, would stay on for the tests that follow.
    const bool written = o.ConfigWrite();
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(written);
    const QStringList lines = FileLines();
    EXPECT_TRUE(lines.contains("LogFontSize=8.25"));
    // 1.35 has no exact float form, so this also shows that the writer uses the short text and not
    // digits such as 1.35000002.
    EXPECT_TRUE(lines.contains("LabelVSpace=1.35"));

    TavoInfo again;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    again.ConfigRead();
    QLocale::setDefault(QLocale::c());
    // In German the point separates groups of digits, so a reader that went by the default locale
    // would not get 8.25 from the text in the file.
    EXPECT_FLOAT_EQ(again.oLogFont->xFontSize, 8.25f);
    EXPECT_FLOAT_EQ(again.oLayoutPageInfo(1).xVSpace, 1.35f);
}

// Paths and names in any script come back whole after a save and a restart, and the file is UTF-8; an
// option file of an earlier build, in Windows-1252, still reads as it was meant.
TEST_F(TavoInfoTest, TextInAnyScriptSurvivesASaveAndARestart)
{
    // A row names a string member of TavoInfo by pointer, so the same table serves to set the
    // values before the save and to check them after the restart. Another path is covered by
    // adding one row.
    struct Case {
        QString TavoInfo::*member;
        QString value;
    };
    // Windows-1252 has no Cyrillic, Greek or Japanese letters and no Polish Ł, so these values
    // would not come through a save in that code page.
    const Case cases[] = {
        {&TavoInfo::sDefaultLogName, QString::fromUtf8("/home/op/Łączności/Иван.log")},
        {&TavoInfo::sLOTWFolder, QString::fromUtf8("/home/op/山田太郎/LoTW")},
        {&TavoInfo::sCallbookLocation, QString::fromUtf8("/media/Ελλάδα €")},
    };
    ASSERT_TRUE(o.ConfigRead());
    for (const Case& c : cases)
        o.*c.member = c.value;
    ASSERT_TRUE(o.ConfigWrite());
    const QByteArray bytes = TestSupport::ReadBytes(Path());
    // Looks at the raw bytes, because a writer and a reader that shared the same wrong encoding
    // would still agree with each other. The line ends on both sides make sure that the whole line
    // is matched.
    EXPECT_TRUE(bytes.contains("\r\nLog=/home/op/" + QString::fromUtf8("Łączności/Иван.log").toUtf8() + "\r\n"));

    TavoInfo restarted;
    ASSERT_TRUE(restarted.ConfigRead());
    for (const Case& c : cases)
        EXPECT_EQ(restarted.*c.member, c.value);

    // Bytes as an older file holds them. They are not valid UTF-8: 0xEB would have to be followed
    // by continuation bytes, not by a slash. The literal is split after \x93 because a hexadecimal
    // escape takes in all hexadecimal digits that follow, and the C, a and f of the name are such
    // digits.
    TestSupport::WriteBytes(Path(), "[Log Window]\r\nLog=/home/op/Zo\xEB/\x93" "Caf\xE9\x94 \x80.log\r\n"
                                    "[LOTW]\r\nLOTWFolder=/home/op/\xC5rhus\r\n");
    TavoInfo older;
    ASSERT_TRUE(older.ConfigRead());
    // The curly quotes (0x93, 0x94) and the euro sign (0x80) tell Windows-1252 from Latin-1, where
    // these bytes are control characters; ë and é are the same in both.
    EXPECT_EQ(older.sDefaultLogName, QString::fromUtf8("/home/op/Zoë/“Café” €.log"));
    EXPECT_EQ(older.sLOTWFolder, QString::fromUtf8("/home/op/Århus"));
    // Reading the older encoding is no event for the operator: it happens without a box.
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << scope.ui.Texts().join("|").toStdString();
}
