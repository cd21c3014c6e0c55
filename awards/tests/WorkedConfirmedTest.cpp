#include "awards/tests/AwardsFixture.h"

#include "logdb/TavoDB.h"
#include "refdata/MIota.h"
#include "testsupport/WorkbookReader.h"

using AwardsTest::Fixture;

namespace {

// The data lines of a section, from its header up to the blank line after its rows, and its totals line.
QStringList SectionRows(const QStringList& lines, const QString& bandMode)
{
    QStringList rows;
    qsizetype i = lines.indexOf("   Band/Mode: " + bandMode);
    if (i < 0)
        return {"no section " + bandMode};
    for (i += 3; i < lines.size() && !lines[i].isEmpty(); ++i)
        rows << lines[i];
    if (i + 1 < lines.size() && lines[i + 1].startsWith("   Confirmed = "))
        rows << lines[i + 1];
    return rows;
}

}  // namespace

// WAS on 20 m: the confirming QSO in "Confirmed", the first four worked QSOs of the walk (newest first)
// in the worked columns, "*" for a QSL sent, "$" for an accepted unit; a rejected QSO counts nowhere.
// With "accepted" entries off the accepted state is hidden and only counted. The reset box makes the
// listed QSOs the main selection.
TEST_F(Fixture, WasWorkedConfirmed)
{
    for (int day = 1; day <= 5; ++day)
        Insert(20200100 + day, 14025, "CW", "W", day == 4 ? QVariantMap{{"State", "CT"}, {"QSLSent", 20200201}}
                                                          : QVariantMap{{"State", "CT"}},
               QByteArray("C" + QByteArray::number(day)).constData());
    Insert(20200110, 14025, "CW", "W", {{"State", "IL"}, {"QSLRcvd", 20200201}}, "I1");
    Insert(20200111, 14025, "CW", "W", {{"State", "IL"}, {"ADate5", 20210101}}, "I2");
    Insert(20200112, 14025, "CW", "W", {{"State", "CA"}, {"QSLRcvd", 20200201}}, "K1");
    Insert(20200113, 14025, "CW", "W", {{"State", "DE"}, {"ADate6", 20210101}}, "D1");
    Insert(20200114, 7025, "CW", "W", {{"State", "DE"}}, "D2");  // another band

    scope.ui.PushText("OptionCheckBox2,BandMode9");
    ASSERT_TRUE(MAwards::WorkedConfirmedReport(2)) << qPrintable(scope.ui.Texts().join('\n'));
    QStringList lines = SavedLines(Windows().first(), "was.txt");
    const QString all = lines.join('\n');
    EXPECT_TRUE(lines.contains("   State    Confirmed    Worked #1    Worked #2    Worked #3    Worked #4")) << qPrintable(all);
    EXPECT_EQ(SectionRows(lines, "20"), QStringList({"   CA       K1",
                                              " * CT                    C5           C4*          C3           C2",
                                              " $ IL       I2",
                                              "   Confirmed = 2, Worked = 3, Out = 1, Accepted = 1, Submitted = 1"}))
        << qPrintable(all);
    EXPECT_TRUE(lines.contains("   QSL status: $ = Accepted, % = Submitted, * = Outstanding")) << qPrintable(all);
    Windows().first()->Cleanup();

    // Accepted entries off, reset on.
    scope.ui.PushText("OptionCheckBox1,-OptionCheckBox2,BandMode9");
    ASSERT_TRUE(MAwards::WorkedConfirmedReport(2)) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_TRUE(TavoInfo::Current().bReportWorkConfirmWASReset);
    EXPECT_FALSE(TavoInfo::Current().bReportWorkConfirmWASAccept);
    lines = SavedLines(Windows().last(), "was2.txt");
    EXPECT_EQ(SectionRows(lines, "20").last(),
              "   Confirmed = 2, Worked = 3, Out = 1, Accepted = 1 (not shown), Submitted = 1");
    EXPECT_EQ(SectionRows(lines, "20").size(), 3);
    const auto& selection = TavoDB::Get().oMainSelection;
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->lRecordMax, 5);  // K1, C5, C4, C3, C2
}

// DXCC counts from 15 November 1945, and CW only from 1975; Mixed takes every band and mode.
TEST_F(Fixture, DxccWorkedDateLimits)
{
    Insert(19451114, 14025, "CW", "W", {}, "W1OLD");
    Insert(19451115, 14200, "SSB", "VE", {}, "VE1A");
    Insert(19741231, 7025, "CW", "OK", {}, "OK1A");
    Insert(19750101, 3525, "CW", "XT", {{"QSLRcvd", 19750301}}, "XT2A");
    scope.ui.PushText("BandMode1,BandMode3,-OptionCheckBox4");
    ASSERT_TRUE(MAwards::WorkedConfirmedReport(1)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = SavedLines(Windows().first(), "dxcc.txt");
    const QString all = lines.join('\n');
    // The label heading takes 38 characters, so the cells start at column 41.
    EXPECT_TRUE(lines.contains("   Prefix/Country                       Confirmed    Worked #1    Worked #2    Worked #3"))
        << qPrintable(all);
    EXPECT_EQ(SectionRows(lines, "Mixed"), QStringList({"   OK       Czech Republic                           OK1A",
                                                 "   VE       Canada                                   VE1A",
                                                 "   XT       Burkina Faso 'Upper Volta'  XT2A",
                                                 "   Confirmed = 1, Worked = 3, Out = 0"}))
        << qPrintable(all);
    EXPECT_EQ(SectionRows(lines, "CW"), QStringList({"   XT       Burkina Faso 'Upper Volta'  XT2A",
                                              "   Confirmed = 1, Worked = 1, Out = 0"}));
}

// Grid squares: rows in order of first appearance, the key cut to the chosen length and upper-cased,
// the label in a locator's letter case; a grid too short for the key counts nowhere.
TEST_F(Fixture, GridRowsByKeyLength)
{
    Insert(20200101, 50100, "SSB", "W", {{"Grid", "fn33"}}, "G1");
    Insert(20200102, 50100, "SSB", "W", {{"Grid", "FN42"}}, "G2");
    Insert(20200103, 50100, "SSB", "W", {{"Grid", "F"}}, "G3");
    Insert(20200104, 50100, "SSB", "W", {{"Grid", "FN33VR"}}, "G4");
    Insert(20200105, 50100, "SSB", "W", {{"Grid", "fn33vr"}, {"QSLRcvd", 20200201}}, "G5");
    Insert(20200106, 50100, "SSB", "W", {{"Grid", "EM10"}}, "G6");

    struct Case { const char* answer; QStringList rows; };
    const Case cases[] = {
        {"OptionButton1,BandMode1",
         {"   EM                    G6", "   FN       G5           G1           G4           G2",
          "   Confirmed = 1, Worked = 2, Out = 0"}},
        {"OptionButton3,BandMode1", {"   FN33vr   G5           G4", "   Confirmed = 1, Worked = 1, Out = 0"}},
    };
    for (const Case& c : cases) {
        scope.ui.PushText(c.answer);
        ASSERT_TRUE(MAwards::WorkedConfirmedReport(6)) << qPrintable(scope.ui.Texts().join('\n'));
        const QStringList lines = SavedLines(Windows().last(), "grid.txt");
        EXPECT_EQ(SectionRows(lines, "Mixed"), c.rows) << c.answer << '\n' << qPrintable(lines.join('\n'));
        Windows().last()->Cleanup();
        Flush();
    }
    EXPECT_EQ(TavoInfo::Current().iReportWorkConfirmGridsType, 3);
}

// IOTA: a reference typed in lower case matches; an unknown one is left out and named in one message.
TEST_F(Fixture, IotaInvalidEntriesListed)
{
    TestSupport::WriteBytes(install.filePath(QStringLiteral("IOTA.lst")), "EU-005 Great Britain\r\nNA-001 Long Island\r\n");
    MIota::Data() = MIota::List();
    Insert(20200101, 14025, "CW", "G", {{"IOTA", "eu-005"}, {"QSLRcvd", 20200201}}, "G3AAA");
    Insert(20200102, 14025, "CW", "W", {{"IOTA", "XX-999"}}, "W1BAD");
    scope.ui.PushText("BandMode1");
    ASSERT_TRUE(MAwards::WorkedConfirmedReport(4)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = SavedLines(Windows().first(), "iota.txt");
    EXPECT_EQ(SectionRows(lines, "Mixed").first(), "   EU-005    G3AAA                                                Great Britain");
    const QStringList boxes = scope.ui.Texts();
    const QString invalid = boxes.filter("Invalid IOTA values").join('|');
    EXPECT_TRUE(invalid.contains("XX-999")) << qPrintable(boxes.join('\n'));
    EXPECT_TRUE(invalid.contains("W1BAD"));
    EXPECT_FALSE(invalid.contains("G3AAA"));
    MIota::Data() = MIota::List();
}

// In a workbook the zone reads " 05", every QSO column is a linked callsign column, two more worked
// columns than on screen, and the section heading is bold and underlined.
TEST_F(Fixture, WazWorkedConfirmedInAWorkbook)
{
    Insert(20200101, 14025, "CW", "W", {{"Zone", 5}, {"QSLSent", 20200105}}, "Z1");
    Insert(20200102, 14025, "CW", "W", {{"Zone", 0}}, "Z0");    // no zone row, and not invalid
    Insert(20200103, 14025, "CW", "W", {{"Zone", 41}}, "Z41");
    scope.ui.PushText("OptionCheckBox3,BandMode1");
    ASSERT_TRUE(MAwards::WorkedConfirmedReport(3)) << qPrintable(scope.ui.Texts().join('\n'));
    ASSERT_EQ(OpenedWorkbooks().size(), 1);
    TestSupport::WorkbookReader book(OpenedWorkbooks().first());
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.Text("A1"), "Flag");
    EXPECT_EQ(book.Text("C1"), "Confirmed");
    EXPECT_EQ(book.Text("I1"), "Worked # 6");
    EXPECT_EQ(book.Text("J1"), "");
    EXPECT_EQ(book.Text("A3"), "Band/Mode: Mixed");
    EXPECT_TRUE(book.StyleOf("A3").bold && book.StyleOf("A3").underline);
    EXPECT_EQ(book.Text("A5"), "*");
    EXPECT_EQ(book.Text("B5"), " 05");
    EXPECT_EQ(book.Text("D5"), "Z1*");
    EXPECT_EQ(book.Text("A7"), "   Confirmed = 0, Worked = 1, Out = 1");
    EXPECT_EQ(book.Text("A9"), "   QSL status: $ = Accepted, % = Submitted, * = Outstanding");
    EXPECT_TRUE(scope.ui.Texts().filter("Invalid").isEmpty());
    QFile::remove(OpenedWorkbooks().first());
}

// Counties: only US stations (W, KH6, KL7) with a state and a county count; an unknown county is left out
// and named, with its county and state, in the one "Invalid Entries" message.
TEST_F(Fixture, CountiesOfUsStationsOnly)
{
    Insert(20200101, 14025, "CW", "W", {{"State", "CT"}, {"County", "Hartford"}, {"QSLRcvd", 20200201}}, "C1");
    Insert(20200102, 14025, "CW", "VE3", {{"State", "CT"}, {"County", "Litchfield"}}, "VE3A");
    Insert(20200103, 14025, "CW", "W", {{"State", "IL"}, {"County", "Nowhere"}}, "W9BAD");
    scope.ui.PushText("BandMode1");
    ASSERT_TRUE(MAwards::WorkedConfirmedReport(5)) << qPrintable(scope.ui.Texts().join('\n'));
    const QStringList lines = SavedLines(Windows().first(), "counties.txt");
    EXPECT_EQ(SectionRows(lines, "Mixed"), QStringList({"   CT    Hartford              C1", "   Confirmed = 1, Worked = 1, Out = 0"}))
        << qPrintable(lines.join('\n'));
    const QString invalid = scope.ui.Texts().filter("Invalid counties found.").join('|');
    EXPECT_TRUE(invalid.contains("W9BAD") && invalid.contains("Nowhere, IL")) << qPrintable(scope.ui.Texts().join('\n'));
    EXPECT_FALSE(invalid.contains("VE3A"));
}
