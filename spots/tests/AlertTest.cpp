// The spot record: the line's columns, the time, band and mode, entity, need status from "Totals",
// the filters, the duplicate check and the ring.

#include "awards/AwardsStatus.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/tests/PrefixTestSupport.h"
#include "platform/Clock.h"
#include "spots/Alert.h"
#include "spots/MAlerts.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A 75-character "DX de" line in the usual columns.
QString Line(const QString& spotter, const QString& freq, const QString& call, const QString& comment,
             const QString& time, const QString& zone = "Z")
{
    // The columns add up to 6 + 8 + 10 + 2 + 13 + 31 + 4 + 1 = 75. leftJustified pads but does not
    // cut, so a spotter of eight characters takes nine places with its colon and moves all that
    // follows by one; some tests use this on purpose.
    return "DX de " + (spotter + ":").leftJustified(8) + freq.rightJustified(10) + "  " + call.leftJustified(13)
           + comment.leftJustified(31) + time.rightJustified(4) + zone;
}

// The heading of a "Totals" file with all its columns. In the status matrix they are found under
// other numbers: SSB 2, CW 3, TTY 4, then the bands from 160 m as 5 to 6 m as 14.
const QByteArray kHeading = "       SSB  CW 160  80  40  30  20  17  15  12  10   6 TTY\n";

// Feeds text lines to Alert::SetInfoFromSpot and checks the filled record. The result depends on
// the tables of bands and prefixes, the "Totals" file, the filter options, the ring and the clock,
// all of them global, so SetUp puts each into a known state and TearDown undoes it.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TavoInfo::ResetCurrent();
        MBandsModes::BandsModesInit();
        // Without the prefix table no call has an entity, and nearly all checks of needs and
        // filters would mean nothing.
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
        // Forgets boxes shown while loading, so a test that expects none sees just its own.
        ui.ui.ClearRecords();
        MAlerts::AlertOptionsReset();
        MAlerts::Recent() = {};
        MAlerts::StatusFileReset();
        MAlerts::StatusReportClear();
        MAlerts::Links() = {};
        // Spots state hours and minutes alone and take their day from the clock. At 12:40 the
        // usual "1234" is six minutes old and belongs to the same day.
        Clock::SetFixed(now);
        MAlerts::Links().StatusLine = [this](const QString& text) { statusLines << text; };
        // DL is worked on 20 m and confirmed nowhere; F is confirmed on CW and on 20 m. The tests
        // of the need status rest on these two rows.
        Totals(kHeading + "DL     --- --- --- --- --- --- wrk --- --- --- --- --- ---\n"
                          "F      --- CNF --- --- --- --- CNF --- --- --- --- --- ---\n");
    }
    void TearDown() override
    {
        // The clock, the links, which hold this fixture's address, and the loaded status would
        // otherwise reach into the next test.
        Clock::Reset();
        MAlerts::Links() = {};
        MAlerts::AlertOptionsReset();
        MAlerts::Recent() = {};
        MAlerts::StatusFileMarkNotLoaded();
        TavoInfo::ResetCurrent();
    }

    // Replaces the file and marks the status as not loaded; without the mark the matrix read
    // earlier stays in use and the new text has no effect. The next spot line then reads the file.
    void Totals(const QByteArray& text)
    {
        folders.WriteData("Totals", text);
        MAlerts::StatusFileMarkNotLoaded();
    }
    // Moves the fixed clock, so it must be called before the Spot whose day depends on it.
    void At(const char* iso)
    {
        now = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
        Clock::SetFixed(now);
    }

    // Reads one line as a spot. The record is returned even when the line was refused, since
    // notices fill it too; whether it was a spot stands in last, which the next call overwrites.
    AlertRef Spot(const QString& line)
    {
        auto a = std::make_shared<Alert>();
        last = a->SetInfoFromSpot(line);
        return a;
    }

    TestSupport::ScriptedUiScope ui;
    // Built before SetUp runs, because the prefix file is loaded from there.
    PrefixTest::Folders folders{TestSupport::ShippedDir()};
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 40), Qt::UTC);
    QStringList statusLines;
    bool last = false;
};

}  // namespace

TEST_F(AlertTest, TheUsualLineGivesEveryColumn)
{
    const QString line = Line("QB7XYZ", "14025.0", "QC2ABC", "CQ up 2", "1234");
    ASSERT_EQ(line.size(), 75);
    // The second form has a node's prompt in front, which moves the columns by six places; both
    // must give the same record.
    for (const QString& text : {line, "node> " + line}) {
        const AlertRef a = Spot(text);
        ASSERT_TRUE(last) << text.toStdString();
        EXPECT_EQ(a->sSpotter, "QB7XYZ");
        EXPECT_EQ(a->sFreqKHz, "14025.0");
        EXPECT_EQ(a->lFreqHz, 14025000);
        EXPECT_EQ(a->sCallsign, "QC2ABC");
        EXPECT_EQ(a->sComment, "CQ up 2");
        // 1234 is the line's, the day is the fixed clock's.
        EXPECT_EQ(a->dWhen, QDateTime(QDate(2026, 3, 10), QTime(12, 34), Qt::UTC));
        EXPECT_EQ(a->iBandIndex, 9);
        // The comment names no mode, so 14025 kHz decides.
        EXPECT_EQ(a->sMode, "CW");
        EXPECT_EQ(a->iModeIndex, 3);
        // Three question marks in brackets, for a call without an entity. The literal is split
        // because two question marks and a closing bracket in a row form a trigraph, which some
        // compilers would replace.
        EXPECT_EQ(a->sAlertMessage, "(?" "?" "?)");
        EXPECT_EQ(a->iNeedStatus, Alert::NeedNoEntity);
        EXPECT_EQ(a->sPrefix, "?");
        EXPECT_EQ(a->xHeading, -1);  // no entity: no position, no heading
    }
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// A spotter that is missing or badly written does not spoil the spot: it is accepted and just the
// spotter stays empty.
TEST_F(AlertTest, SpotterFieldAndTheCommentCleaned)
{
    QString noColon = Line("QB7XYZ", "14025.0", "QC2ABC", "", "1234");
    // Position 12 is the colon: six characters of "DX de " and six of QB7XYZ come before it.
    noColon[12] = QLatin1Char(' ');
    const AlertRef withoutColon = Spot(noColon);
    EXPECT_TRUE(last);
    EXPECT_EQ(withoutColon->sSpotter, "");
    EXPECT_EQ(Spot(Line("", "14025.0", "QC2ABC", "", "1234"))->sSpotter, "");
    // A blank before the ":" is no part of the spotter's call.
    const QString blankBeforeColon = "DX de W4ABC :    14259.0  QC2ABC       CQ                             1234Z";
    const AlertRef blank = Spot(blankBeforeColon);
    EXPECT_TRUE(last);
    EXPECT_EQ(blank->sSpotter, "W4ABC");
    EXPECT_EQ(blank->sCallsign, "QC2ABC");
    // Control characters (below blank, and DEL) are blanks, and a run of blanks is one.
    for (const QString& comment : {QStringLiteral("FT8\t\t -12dB"), QStringLiteral("FT8\x7F\x7F -12dB"),
                                   QStringLiteral("FT8\x01\x7F" "-12dB")})
        EXPECT_EQ(Spot(Line("QB7XYZ", "14025.0", "QC2ABC", comment, "1234"))->sComment, "FT8 -12dB")
            << comment.toStdString();
}

// The line gives no date, so the day is chosen by how far the stated time lies from the clock. A
// little ahead counts as a fast clock at the node, further ahead as a time of the day before.
TEST_F(AlertTest, StatedTimeTakesTheRightDay)
{
    // The border lies between 14 and 15 minutes, counted in whole minutes. Received at 12:00:30,
    // 1214 is today, but 1215 is yesterday although it is just 14 and a half minutes ahead. Across
    // midnight it is the same: at 23:50, 0004 belongs to tomorrow and 0005 to the morning of
    // today.
    const struct {
        const char* received;
        const char* time;
        const char* zone;
        const char* expected;
    } cases[] = {
        {"2026-03-10T00:05:00Z", "2359", "Z", "2026-03-09T23:59:00Z"},
        {"2026-03-10T12:00:00Z", "1210", "Z", "2026-03-10T12:10:00Z"},
        {"2026-03-10T12:00:30Z", "1215", "Z", "2026-03-09T12:15:00Z"},
        {"2026-03-10T12:00:30Z", "1214", "Z", "2026-03-10T12:14:00Z"},
        // around midnight: a stamp a little ahead of the clock is the next day's, not a day old
        {"2026-03-10T23:59:40Z", "0001", "Z", "2026-03-11T00:01:00Z"},
        {"2026-03-10T23:59:40Z", "2359", "Z", "2026-03-10T23:59:00Z"},
        {"2026-03-10T23:50:00Z", "0004", "Z", "2026-03-11T00:04:00Z"},
        {"2026-03-10T23:50:00Z", "0005", "Z", "2026-03-10T00:05:00Z"},
        {"2026-03-11T00:00:30Z", "2359", "Z", "2026-03-10T23:59:00Z"},
        {"2026-03-11T00:00:30Z", "0000", "Z", "2026-03-11T00:00:00Z"},
        {"2026-03-11T00:00:30Z", "2345", "Z", "2026-03-10T23:45:00Z"},
        {"2026-12-31T23:58:00Z", "0003", "Z", "2027-01-01T00:03:00Z"},
        // around the hour: nothing moves a day
        {"2026-03-10T13:59:40Z", "1401", "Z", "2026-03-10T14:01:00Z"},
        {"2026-03-10T14:00:10Z", "1359", "Z", "2026-03-10T13:59:00Z"},
    };
    for (const auto& c : cases) {
        // The clock has to stand at the time of receipt before the line is read.
        At(c.received);
        const AlertRef a = Spot(Line("QB7XYZ", "14025.0", "QC2ABC", "", c.time, c.zone));
        EXPECT_EQ(a->dWhen.toString(Qt::ISODate), QString::fromLatin1(c.expected)) << c.received << " " << c.time;
    }
}

// Lines as nodes send them. The usual columns serve most; a long spotter, an extra blank, a node that
// separates its fields by one blank and skimmer lines move the fields, which are then read as words.
// Talk, announce and propagation lines that mention "DX de" are no spots, nor is a line without a time.
TEST_F(AlertTest, NodeFormsGiveTheirFieldsAndOtherLinesNoSpot)
{
    // The last number is the band index, which follows from the frequency: 3503 kHz gives 6, 7011
    // gives 7, 14025 gives 9, 21074 gives 11 and 28025.1 gives 13.
    const struct {
        QString line;
        const char* spotter;
        const char* freq;
        const char* call;
        const char* comment;
        const char* time;
        int band;
    } cases[] = {
        {Line("W3LPL", "14025.0", "DL1ABC", "CQ up 2", "1234"), "W3LPL", "14025.0", "DL1ABC", "CQ up 2", "12:34", 9},
        {Line("W3LPL", "14025.0", "DL1ABC", "CQ up 2", "1234") + " FN20", "W3LPL", "14025.0", "DL1ABC", "CQ up 2",
         "12:34", 9},
        {Line("PY2XYZ/P", "14025.0", "DL1ABC", "CQ up 2", "1234"), "PY2XYZ/P", "14025.0", "DL1ABC", "CQ up 2",
         "12:34", 9},
        {"DX de W3LPL:      21074.0  JA1ABC       FT8 -12dB                      1234Z", "W3LPL", "21074.0",
         "JA1ABC", "FT8 -12dB", "12:34", 11},
        {"DX de W3LPL: 14025.0 DL1ABC CW 599 1234Z", "W3LPL", "14025.0", "DL1ABC", "CW 599", "12:34", 9},
        {"DX de W3LPL-#:     7011.0  DL1ABC       CW    23 dB  25 WPM  CQ      1234Z", "W3LPL-#", "7011.0", "DL1ABC",
         "CW 23 dB 25 WPM CQ", "12:34", 7},
        {"DX de PY2XYZ/P-#:  28025.1  VK2/DL1ABC/P  CW 12 dB 22 WPM CQ           2359Z", "PY2XYZ/P-#", "28025.1",
         "VK2/DL1ABC/P", "CW 12 dB 22 WPM CQ", "23:59", 13},
        {"QC9ZZ de QB9NODE 10-Mar-2026 1234Z dxnode >" + Line("W3LPL", "3503.0", "DL1ABC", "", "1234"), "W3LPL",
         "3503.0", "DL1ABC", "", "12:34", 6},
        {QStringLiteral("\a \t") + Line("W3LPL", "3503.0", "DL1ABC", "", "1234"), "W3LPL", "3503.0", "DL1ABC", "",
         "12:34", 6},
        {QStringLiteral("\x7F") + Line("W3LPL", "3503.0", "DL1ABC", "", "1234"), "W3LPL", "3503.0", "DL1ABC", "",
         "12:34", 6},
        // Special-event calls that end in digits, in the usual columns, from a skimmer and word by word.
        {Line("F5XYZ", "14025.0", "TM100", "special event", "1234"), "F5XYZ", "14025.0", "TM100", "special event",
         "12:34", 9},
        {"DX de W3LPL-#:     7011.0  VB2010       CW    23 dB  25 WPM  CQ      1234Z", "W3LPL-#", "7011.0", "VB2010",
         "CW 23 dB 25 WPM CQ", "12:34", 7},
        {"DX de OK1XYZ: 14025.0 OL800 CW 599 1234Z", "OK1XYZ", "14025.0", "OL800", "CW 599", "12:34", 9},
        {"DX de UA3ABC: 14010.0 R100/P tnx QSO 1234Z", "UA3ABC", "14010.0", "R100/P", "tnx QSO", "12:34", 9},
    };
    for (const auto& c : cases) {
        const AlertRef a = Spot(c.line);
        EXPECT_TRUE(last) << c.line.toStdString();
        EXPECT_EQ(a->sSpotter, c.spotter) << c.line.toStdString();
        EXPECT_EQ(a->sFreqKHz, c.freq) << c.line.toStdString();
        EXPECT_EQ(a->sCallsign, c.call) << c.line.toStdString();
        // Runs of blanks in a skimmer's comment come out as one, so "CW    23 dB  25 WPM" reads
        // "CW 23 dB 25 WPM".
        EXPECT_EQ(a->sComment, c.comment) << c.line.toStdString();
        // Just the time of day is compared, since 2359 with the clock at 12:40 belongs to the day
        // before; the days have their own test above.
        EXPECT_EQ(a->dWhen.time().toString(QStringLiteral("HH:mm")), c.time) << c.line.toStdString();
        EXPECT_EQ(a->iBandIndex, c.band) << c.line.toStdString();
    }
    // The first two lack the time or the call in otherwise good columns. The others have a wrong
    // word in the call's place or mention "DX de" inside other text, where reading words alone
    // could find a false spot.
    const QString noSpots[] = {
        Line("W3LPL", "14025.0", "DL1ABC", "", "    "),
        Line("W3LPL", "14025.0", "", "CQ up 2", "1234"),
        // A report, a locator or a time where the call belongs.
        "DX de W3LPL: 14025.0 599 CQ 1234Z",
        "DX de W3LPL: 50313.0 FN42 FT8 1234Z",
        "DX de W3LPL: 14025.0 1233Z CQ 1234Z",
        "DX de W3LPL: hello from the cluster",
        "QC2ABC de W3LPL: heard DX de DL1ABC: 14025.0 DL1ABC up 2 1234Z",
        "To ALL de W3LPL: DX de W3LPL: 14025.0 DL1ABC 1234Z is loud here",
        "WWV de W0MU <18>:   SFI=148, A=8, K=2, No Storms -> No Storms",
        "WCY de DK0WCY-1 <18> : K=2 expK=2 A=9 R=98 SFI=151 SA=qui GMF=qui Au=no",
        "To ALL de W3LPL: anyone hear DL1ABC on 40?",
    };
    for (const QString& line : noSpots) {
        const AlertRef a = Spot(line);
        EXPECT_FALSE(last) << line.toStdString();
        // A refused line must leave the call empty as well; a call beside a false result is what
        // mail and talk notices give.
        EXPECT_TRUE(a->sCallsign.isEmpty()) << line.toStdString();
    }
}

// A data mode named in the comment wins over the frequency; words for voice or CW do not, as they
// are often part of a sentence.
TEST_F(AlertTest, ModeComesFromDataWordsOfTheCommentElseTheFrequency)
{
    // The index is the class of the mode: 2 phone, 3 CW, 4 data. PSK63 is stored as PSK31, "SSB"
    // on 14025 stays CW, and "cw please" on 14250 stays USB.
    const struct {
        const char* freq;
        const char* comment;
        const char* mode;
        int index;
    } cases[] = {
        {"14070.0", "PSK63 cq", "PSK31", 4}, {"14025.0", "SSB", "CW", 3},
        {"14250.0", "cw please", "USB", 2},  {"7150.0", "", "LSB", 2},           {"5357.0", "", "", 2},
    };
    for (const auto& c : cases) {
        const AlertRef a = Spot(Line("QB7XYZ", c.freq, "QC2ABC", c.comment, "1234"));
        EXPECT_EQ(a->iModeIndex, c.index) << c.freq << " " << c.comment;
        // An empty text in the table means that the mode's name is not checked, just its class.
        if (*c.mode) {
            EXPECT_EQ(a->sMode, c.mode) << c.freq << " " << c.comment;
        }
    }
}

// Notices of mail and talk are not spots, so the result is false, yet they fill the record: the
// need status tells which notice it is.
TEST_F(AlertTest, NoticesAndForeignLinesAreNoSpots)
{
    const AlertRef mail = Spot("You have new mail from QB7XYZ");
    EXPECT_FALSE(last);
    EXPECT_EQ(mail->iNeedStatus, Alert::NeedMail);
    // The sender of the mail takes the place of the spotted call.
    EXPECT_EQ(mail->sCallsign, "QB7XYZ");
    const AlertRef talk = Spot("DE QB7XYZ: INITIATING TALK MODE TO YOU");
    EXPECT_FALSE(last);
    EXPECT_EQ(talk->iNeedStatus, Alert::NeedTalk);
    Spot("QB7XYZ de node> hello");
    EXPECT_FALSE(last);
    // Far too long to be a spot: no box, no status line.
    Spot(Line("QB7XYZ", "14025.0", "QC2ABC", "", "1234") + QString(40000, 'x'));
    // A line of over 40000 characters is refused quietly; a box or a status line for it would let
    // a noisy node disturb the user.
    EXPECT_FALSE(last);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    EXPECT_TRUE(statusLines.isEmpty());
}

// One spot is rated twice, by its band and by its mode, from the entity's row in "Totals": 1 is
// not worked, 3 worked, 5 confirmed.
TEST_F(AlertTest, NeedStatusFollowsTheTotalsFile)
{
    // DL: worked on 20 m only.
    AlertRef dl = Spot(Line("QB7XYZ", "14025.0", "DL1ABC", "", "1234"));
    ASSERT_TRUE(last);
    // DL is worked on 20 m, but without a confirmation in any column the entity as a whole still
    // counts as confirmed nowhere.
    EXPECT_EQ(dl->iNeedStatus, Alert::NeedConfirmedNowhere);
    // The inhibit flag comes from the filters and not from "Totals", so it is masked out here.
    EXPECT_EQ(dl->iFlags & ~Alert::FlagInhibited, Alert::FlagNeededBand | Alert::FlagNeededMode | Alert::FlagWorked);
    EXPECT_EQ(dl->iStatusBand, 3);
    // The row has 20 m worked but no mode, so CW counts as not worked.
    EXPECT_EQ(dl->iStatusMode, 1);
    // The modes come first, then the bands from 160 m up. The "+" after 20 marks a band that is
    // worked but not confirmed.
    EXPECT_EQ(dl->sNeededBands, "Phone CW RTTY 160 80 40 30 20+ 17 15 12 10 6");
    EXPECT_TRUE(dl->sAlertMessage.startsWith("(Fed. Rep. of Germany")) << dl->sAlertMessage.toStdString();
    EXPECT_TRUE(dl->sAlertMessage.endsWith(") -+- Phone CW RTTY 160 80 40 30 20+ 17 15 12 10 6"));

    // F: confirmed on CW and 20 m.
    const AlertRef f = Spot(Line("QB7XYZ", "14025.0", "TM5X", "", "1234"));
    EXPECT_EQ(f->iStatusBand, 5);
    EXPECT_EQ(f->iStatusMode, 5);
    // Not needed refers to this band and mode, both confirmed; the entity's other bands still
    // stand in sNeededBands.
    EXPECT_EQ(f->iNeedStatus, Alert::NeedNotNeeded);
    EXPECT_EQ(f->iFlags & ~Alert::FlagInhibited, Alert::FlagWorked | Alert::FlagConfirmed);
    EXPECT_FALSE(f->sNeededBands.contains("20") || f->sNeededBands.contains("CW"));
    EXPECT_TRUE(f->sAlertMessage.startsWith("(F - France")) << f->sAlertMessage.toStdString();

    // On 2 m only the mode class counts.
    const AlertRef vhf = Spot(Line("QB7XYZ", "144300.0", "DL1ABC", "", "1234"));
    // 144 MHz has no column in "Totals", so the band status is 0 and the flag for a needed band
    // must stay off.
    EXPECT_EQ(vhf->iStatusBand, 0);
    EXPECT_EQ(vhf->iFlags & Alert::FlagNeededBand, 0);
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// An older file may end with a DOS end-of-file byte (^Z), which ends it.
TEST_F(AlertTest, TotalsRowsWithoutSixMetresDeletedEntitiesAndTheTotalsBlock)
{
    // This heading has no 6 m column. The VE row under "WORKED ALL" belongs to a summary: were it
    // read, the worked 40 m would turn into confirmed. After the "Band/Countries" line rows count
    // again, as Y2 shows.
    Totals("       SSB  CW 160  80  40  30  20  17  15  12  10 TTY\n"
           "VE     CNF wrk CNF CNF wrk --- --- CNF Sub --- acc cnf\n"
           "WORKED ALL\n"
           "VE     CNF CNF CNF CNF CNF CNF CNF CNF CNF CNF CNF CNF\n"
           "Band/Countries 1 2 3\n"
           "Y2     --- --- --- --- --- --- rej out --- --- --- ---\n\x1A");
    ASSERT_TRUE(MAlerts::AlertLoadStatusFile());
    const AwardsStatus& m = MAlerts::SpotAwardsStatus();
    const int ve = PrefixTest::Row("VE");
    // The star finds the deleted entity, which the file writes as plain Y2. Index 0 stands for no
    // entity, hence the check that follows.
    const int y2 = MPrefixes::PrefixToIndex("*Y2");
    ASSERT_GT(y2, 0);
    // The words map to numbers whatever their case: CNF, Sub and acc give 5, out gives 4, wrk
    // gives 3, and a dash or rej gives 1.
    EXPECT_EQ(m.GetStatus(ve, 2), 5);
    EXPECT_EQ(m.GetStatus(ve, 3), 3);
    EXPECT_EQ(m.GetStatus(ve, 7), 3);   // 40 m, not raised by the skipped block
    EXPECT_EQ(m.GetStatus(ve, 11), 5);  // 15 m "Sub"
    EXPECT_EQ(m.GetStatus(ve, 13), 5);  // 10 m "acc"
    EXPECT_EQ(m.GetStatus(ve, 14), 1);  // 6 m, the column the file lacks
    EXPECT_EQ(m.GetStatus(ve, 4), 5);   // RTTY takes the last word
    EXPECT_EQ(m.GetStatus(y2, 9), 1);   // "rej" counts for nothing
    EXPECT_EQ(m.GetStatus(y2, 10), 4);
    // The short file and no unknown prefix: one note on the status line, no box.
    EXPECT_EQ(statusLines.size(), 1);
    // VE and Y2 are counted; the second VE row in the skipped block is not.
    EXPECT_TRUE(statusLines.value(0).startsWith("Only 2 countries")) << statusLines.value(0).toStdString();
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// A wrong or outdated prefix file can make many rows unknown; they are gathered into a single line
// instead of one message each.
TEST_F(AlertTest, UnknownPrefixesGiveOneSummary)
{
    QByteArray text = kHeading;
    // QQ0 to QQ39, forty rows that match no entity.
    for (int n = 0; n < 40; ++n)
        text += "QQ" + QByteArray::number(n) + "   CNF\n";
    Totals(text);
    // Unknown rows are left out, but the load as a whole still succeeds.
    EXPECT_TRUE(MAlerts::AlertLoadStatusFile());
    ASSERT_EQ(statusLines.size(), 1);
    EXPECT_TRUE(statusLines[0].startsWith("40 unknown prefixes in the Packet DXCC Status file (QQ0, QQ1, QQ2, QQ3, QQ4, ...)"))
        << statusLines[0].toStdString();
    EXPECT_TRUE(ui.ui.Records().isEmpty());
}

// Without "Totals" every entity is confirmed nowhere and the spots go on; the status line says once that
// needs are unknown, and once the file is written the next spot reads it.
TEST_F(AlertTest, MissingTotalsRatesEverySpotNeededAndSaysSoOnceUntilUpdated)
{
    // SetUp wrote the file but nothing has read it yet, so removing it is enough to make the first
    // spot find none.
    QFile::remove(folders.DataPath("Totals"));
    for (int n = 0; n < 3; ++n) {
        const AlertRef dl = Spot(Line("QB7XYZ", "14025.0", "DL1ABC", "", "1234"));
        EXPECT_TRUE(last);
        EXPECT_EQ(dl->iNeedStatus, Alert::NeedConfirmedNowhere);
        EXPECT_EQ(dl->iStatusBand, 1);
        EXPECT_EQ(dl->sNeededBands, "Phone CW RTTY 160 80 40 30 20 17 15 12 10 6");
    }
    // A missing file still counts as loaded, with an empty matrix. So it is not looked for again
    // at each spot, and whoever writes the file has to mark the status as not loaded.
    EXPECT_EQ(MAlerts::StatusFileState(), MAlerts::StatusLoaded);
    ASSERT_EQ(statusLines.size(), 1);
    EXPECT_TRUE(statusLines[0].startsWith("Needs unknown: ")) << statusLines[0].toStdString();
    EXPECT_TRUE(ui.ui.Records().isEmpty());

    // "Update Packet DXCC Status" writes the file and marks it not loaded: the next spot reads it.
    Totals(kHeading + "DL     --- --- --- --- --- --- CNF --- --- --- --- --- ---\n");
    const AlertRef dl = Spot(Line("QB7XYZ", "14025.0", "DL1ABC", "", "1234"));
    EXPECT_TRUE(last);
    // The file just written has 20 m confirmed for DL, so the spot was rated by the new matrix and
    // not by the empty one.
    EXPECT_EQ(dl->iStatusBand, 5);
    EXPECT_EQ(statusLines.filter("Needs unknown").size(), 1);  // (the short file's own note follows)

    // A new station has no file: start-up's load shows no box, and the status line says it at the first
    // spot line after.
    QFile::remove(folders.DataPath("Totals"));
    MAlerts::StatusFileMarkNotLoaded();
    // Forgets what was reported above, so that the same text can be shown again in this part of
    // the test.
    MAlerts::StatusReportClear();
    statusLines.clear();
    // With Box, a missing file still gives true and shows nothing yet; the note waits for the
    // first spot line.
    EXPECT_TRUE(MAlerts::AlertLoadStatusFile(MAlerts::StatusReports::Box));
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    EXPECT_TRUE(statusLines.isEmpty());
    Spot(Line("QB7XYZ", "14025.0", "DL1ABC", "", "1234"));
    Spot(Line("QB7XYZ", "14025.0", "F5ABC", "", "1234"));
    EXPECT_TRUE(last);
    // Two spots, one note: the second finds it already said.
    ASSERT_EQ(statusLines.size(), 1);
    EXPECT_TRUE(statusLines[0].startsWith("Needs unknown: "));

    // A file that is there but cannot be read keeps its box.
    ASSERT_TRUE(QDir().mkpath(folders.DataPath("Totals")));
    MAlerts::StatusFileMarkNotLoaded();
    // A folder now bears the file's name: it exists but cannot be read as a file. That is a
    // failure, unlike a missing file, and gives false and a box.
    EXPECT_FALSE(MAlerts::AlertLoadStatusFile(MAlerts::StatusReports::Box));
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_TRUE(ui.ui.Records()[0].text.startsWith("Can't read totals file ")) << ui.ui.Records()[0].text.toStdString();
    QDir(folders.DataPath("Totals")).removeRecursively();
}

// SetInfo can be called with a call and no frequency, or the other way round; it fills what it can
// and must cope with an empty matrix.
TEST_F(AlertTest, SetInfoWithoutAnyLoadReadsEveryCellAsNeeded)
{
    QFile::remove(folders.DataPath("Totals"));
    MAlerts::AlertLoadStatusFile();  // no file: the matrix stays empty
    Alert a;
    a.SetInfo(QString(), "DL1ABC", QString(), QString(), QString(), false);
    EXPECT_EQ(a.iNeedStatus, Alert::NeedConfirmedNowhere);
    EXPECT_EQ(a.sNeededBands, "Phone CW RTTY 160 80 40 30 20 17 15 12 10 6");
    EXPECT_FALSE(a.sAlertMessage.isEmpty());
    Alert empty;
    empty.SetInfo(QString(), QString(), "14025", QString(), QString(), false);
    // Without a call there is no entity to speak of, so the message stays empty, but the band
    // still follows from the frequency.
    EXPECT_EQ(empty.sAlertMessage, "");
    EXPECT_EQ(empty.iBandIndex, 9);
}

// A duplicate has exactly the same call, lies close in frequency and comes within three minutes.
// The spots checked here are not added to the ring, so each is compared with the first one alone.
TEST_F(AlertTest, RespotsCloseInFrequencyAndTimeAreDuplicates)
{
    At("2026-03-10T12:34:30Z");
    MAlerts::AlertRecentAdd(Spot(Line("QB7XYZ", "14025.0", "DL1ABC", "", "1234")));
    At("2026-03-10T12:36:50Z");
    // 200 Hz away and 170 s after 12:34:00 is still a duplicate; 300 Hz away, on the next line, is
    // not.
    EXPECT_TRUE(Spot(Line("QB7XYZ", "14025.2", "DL1ABC", "", "1236"))->IsDuplicate());
    EXPECT_FALSE(Spot(Line("QB7XYZ", "14025.3", "DL1ABC", "", "1236"))->IsDuplicate());
    // The calls are compared with their case, so small letters make it another call.
    EXPECT_FALSE(Spot(Line("QB7XYZ", "14025.2", "dl1abc", "", "1236"))->IsDuplicate());
    At("2026-03-10T12:37:00Z");  // 180 s after the first one's stated minute
    EXPECT_FALSE(Spot(Line("QB7XYZ", "14025.2", "DL1ABC", "", "1237"))->IsDuplicate());
}

// The ring overwrites its oldest place, and RecentInOrder gives the records back from oldest to
// newest wherever the ring happens to begin.
TEST_F(AlertTest, RingKeepsTheLast25InOrder)
{
    std::vector<AlertRef> all;
    for (int n = 0; n < 30; ++n) {
        all.push_back(std::make_shared<Alert>());
        MAlerts::AlertRecentAdd(all.back());
    }
    EXPECT_EQ(MAlerts::Recent().iRecentCount, 25);
    EXPECT_EQ(MAlerts::Recent().iRecentLast, 5);
    // After 30 records the first five are gone, so the list runs from all[5] to all[29].
    const std::vector<AlertRef> ring = MAlerts::RecentInOrder();
    ASSERT_EQ(ring.size(), 25u);
    for (int n = 0; n < 25; ++n)
        EXPECT_EQ(ring[size_t(n)], all[size_t(n + 5)]) << n;  // the very records, no copies
}

TEST_F(AlertTest, FiltersInhibitBySpotterBandAndCall)
{
    QString error;
    // The region rule is needed in both places here: as the parsed list and as the option's text
    // in TavoInfo.
    ASSERT_TRUE(MAlerts::AlertOptionsParse("W1", MAlerts::KindAllowUSRegions, error));
    TavoInfo::Current().sDXAllowUSRegions = "W1";
    // W1AW/4 counts by the region after the stroke and not as W1, and DL1XYZ is in no allowed
    // region. The next two cases have an allowed spotter, so they are inhibited for the /MM call
    // and for the frequency of 5357 kHz.
    const struct {
        const char* spotter;
        const char* freq;
        const char* call;
        bool inhibited;
    } cases[] = {
        {"W1AW", "14025.0", "DL1ABC", false},   {"W1AW/4", "14025.0", "DL1ABC", true},
        {"W2XYZ", "14025.0", "DL1ABC", true},   {"DL1XYZ", "14025.0", "DL1ABC", true},
        {"W1AW", "14025.0", "DL1ABC/MM", true}, {"W1AW", "5357.0", "DL1ABC", true},
        {"QB7XYZ", "14025.0", "DL1ABC", false},  // no entity: the spotter rules do not apply
    };
    for (const auto& c : cases) {
        const AlertRef a = Spot(Line(c.spotter, c.freq, c.call, "", "1234"));
        ASSERT_TRUE(last) << c.spotter;
        EXPECT_EQ(a->IsInhibited(), c.inhibited) << c.spotter << " " << c.freq << " " << c.call;
    }
    // An inhibited needed spot says so with a plain "-".
    EXPECT_TRUE(Spot(Line("W2XYZ", "14025.0", "DL1ABC", "", "1234"))->sAlertMessage.contains(") - Phone"));
}

// Three kinds of filter are in force together, and one match is enough to inhibit a spot.
TEST_F(AlertTest, FiltersInhibitByModeCountryAndRange)
{
    QString error;
    ASSERT_TRUE(MAlerts::AlertOptionsParse("CW", MAlerts::KindModes, error));
    ASSERT_TRUE(MAlerts::AlertOptionsParse("F", MAlerts::KindInhibitCountries, error));
    ASSERT_TRUE(MAlerts::AlertOptionsParse("21.300-21.350", MAlerts::KindFrequencies, error));
    // 14025 falls to the CW rule and TM5X to the one for France, while DL on 14250 passes all
    // three. 21350 kHz is the upper end of the range given in MHz and still belongs to it; 21400
    // is outside.
    const struct {
        const char* freq;
        const char* call;
        bool inhibited;
    } cases[] = {
        {"14025.0", "DL1ABC", true},  {"14250.0", "DL1ABC", false}, {"14250.0", "TM5X", true},
        {"21350.0", "DL1ABC", true},  {"21400.0", "DL1ABC", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spot(Line("QB7XYZ", c.freq, c.call, "", "1234"))->IsInhibited(), c.inhibited) << c.freq << " " << c.call;
}

// Look-ups may be remembered between spots for speed. Each part here looks a call up, changes what
// the answer rests on, and looks it up again: an answer kept too long would fail.
TEST_F(AlertTest, KeptLookUpsFollowTheExceptionsTheStatusAndTheOwnStation)
{
    // Makes a new record each time, so an old answer could come just from what is kept outside the
    // record.
    auto info = [](const char* call) {
        Alert a;
        a.SetInfo(QString(), QString::fromLatin1(call), "14025", QString(), QString(), false);
        return a;
    };
    // 0 means no entity. This look-up comes before the exception on purpose, so there is an old
    // answer that could be wrongly reused.
    EXPECT_EQ(info("QC2ABC").iPrefixIndex, 0);
    DXCallsigns::Current().CallsignListAdd("QC2ABC", PrefixTest::Row("DL"));
    EXPECT_EQ(info("QC2ABC").iPrefixIndex, PrefixTest::Row("DL"));

    StationInfo& station = *TavoInfo::Current().oStationInfo;
    station.sMyLatitude = "40 0.00 N";
    station.sMyLongitude = "75 0.00 W";
    const float fromEast = info("DL1ABC").xHeading;
    station.sMyLatitude = "33 50.00 S";
    station.sMyLongitude = "151 10.00 E";
    // The station has moved from 40 N 75 W to 33 S 151 E, so the heading to the same call must be
    // worked out anew.
    EXPECT_NE(info("DL1ABC").xHeading, fromEast);

    ASSERT_TRUE(MAlerts::AlertLoadStatusFile());
    EXPECT_EQ(info("DL1ABC").iStatusBand, 3);  // 20 m worked
    Totals(kHeading + "DL     --- --- --- --- --- --- CNF --- --- --- --- --- ---\n");
    // Loaded by an explicit call, since SetInfo is used here directly and no spot line comes by to
    // read the changed file.
    ASSERT_TRUE(MAlerts::AlertLoadStatusFile());
    EXPECT_EQ(info("DL1ABC").iStatusBand, 5);
    EXPECT_FALSE(info("DL1ABC").sNeededBands.contains("20"));
}
