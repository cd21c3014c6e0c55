// The ADIF reader: the public ADIF 3.1.6 test file in its three line-end forms, a table of small files
// that each show one rule of the format, and the broken and unended records.

#include "importexport/tests/ADIFFixture.h"

#include <QFileInfo>
#include <QLocale>
#include <functional>

namespace ADIFTest {
namespace {

using Reader = Fixture;

// Three line-end forms are made in memory. The CR LF form is checked against fixed numbers, then
// LF and CR are compared with it record by record, so the expected values stand once and a
// difference is reported with the index of its record.
TEST_F(Reader, OfficialTestFileReadsWholeInEveryLineEndForm)
{
    // Both variants are made by replacing LF, which rests on the file holding bare LF line ends. A
    // copy with CR LF, named through the environment variable, would become CR CR LF in one
    // variant and CR CR in the other.
    const QByteArray lf = TestSupport::ReadBytes(OfficialTestFile());
    ASSERT_FALSE(lf.isEmpty()) << "no ADIF test file at " << qPrintable(OfficialTestFile());
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace('\n', '\r');

    const Read base = ReadAll(WriteFile(QStringLiteral("crlf.adi"), crlf));
    // The count belongs to this test file and has to change with it. It is an ASSERT because
    // front() below needs at least one record.
    ASSERT_EQ(base.records.size(), 6191u);
    // The records vector also holds those the reader returned false for, so its size alone does
    // not show that they were read as QSOs. Good() leaves the false ones out, and equal counts
    // mean there were none.
    EXPECT_EQ(Good(base).size(), 6191u);
    EXPECT_EQ(base.broken, 0);
    EXPECT_EQ(base.unended, 0);
    // This counts the values whose length did not fit and that were read up to the next tag
    // instead. Zero means the lengths were taken as they stand, also with CR LF in place of LF.
    EXPECT_EQ(base.toNextTag, 0);
    const LogEntry& first = base.records.front();
    EXPECT_EQ(first.x_callsign, "VE3AAA");
    // Dates are held as text, month first with a two-digit year, and times as hours and minutes
    // without seconds. The frequency stays text too, so these are string comparisons.
    EXPECT_EQ(first.x_qsodate, "06/27/25");
    EXPECT_EQ(first.x_qsotime, "0000");
    EXPECT_EQ(first.x_frequency, "14.05");
    EXPECT_EQ(first.x_mode, "SSB");
    for (const LogEntry& e : base.records)
        ASSERT_TRUE(!e.x_mode.isEmpty() && e.x_mode != "?") << qPrintable(e.x_callsign + " " + e.x_qsodate);

    // Both forms go to the same file name in turn. That works because ReadAll has returned its
    // records by the time the next form is written.
    for (const QByteArray* other : std::initializer_list<const QByteArray*>{&lf, &cr}) {
        const Read read = ReadAll(WriteFile(QStringLiteral("other.adi"), *other));
        // The loop indexes base.records with the index of the other read, so a differing count has
        // to end the test here.
        ASSERT_EQ(read.records.size(), base.records.size());
        for (size_t i = 0; i < read.records.size(); ++i) {
            const LogEntry& a = base.records[i];
            const LogEntry& b = read.records[i];
            // Six fields compared as one list give one assertion per record, and a failure prints
            // all of them side by side. The stop at the first difference keeps one shifted record
            // from filling the log with thousands of messages.
            ASSERT_EQ(QStringList({b.x_callsign, b.x_qsodate, b.x_qsotime, b.x_frequency, b.x_mode, b.x_notes}),
                      QStringList({a.x_callsign, a.x_qsodate, a.x_qsotime, a.x_frequency, a.x_mode, a.x_notes}))
                << "record " << i;
        }
    }
}

// "call frequency | notes" of each record.
QStringList FrequencyAndNotes(const Read& r)
{
    // Empty notes still leave the separator, so an expected text such as "E 14.025 | " ends in a
    // blank. That trailing blank shows that nothing was noted.
    QStringList got;
    for (const LogEntry& e : r.records)
        got << e.x_callsign + " " + e.x_frequency + " | " + e.x_notes;
    return got;
}

// A table row carries its own check as a function, because the rows look at different fields. The
// second argument is the text of the message boxes shown during the read. FormatRules fills it,
// while ValuesAsOtherProgramsWriteThem passes an empty string, so a check there must not rely on
// it.
struct Case {
    const char* name;
    QByteArray file;
    std::function<void(const Read&, const QString& boxes)> check;
};

// For each row the bytes are written to a file and read to the end, the boxes shown meanwhile are
// gathered as text, and both go to the row's check. A row stands alone: it can be added, moved or
// removed without touching the others.
TEST_F(Reader, FormatRules)
{
    // Lengths written by hand in these rows count bytes and have to be changed together with their
    // value. With a wrong one the row would still be read, but by the rule for lengths that do not
    // fit, and would test something else. Item() works the length out by itself.
    const Case cases[] = {
        {"lower-case tags and eor", "<call:5>K1ABC <qso_date:8>20240115 <time_on:4>1234 <eor>",
         [](const Read& r, const QString&) {
             // A failed ASSERT inside a check returns from that lambda alone. It protects the
             // indexing that follows it, and the loop still goes on to the next row.
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.records[0].x_callsign, "K1ABC");
             EXPECT_EQ(r.records[0].x_qsodate, "01/15/24");
             EXPECT_EQ(r.records[0].x_qsotime, "1234");
             EXPECT_EQ(r.records[0].x_mode, "?");  // not in the record: the end-of-record rule
         }},
        {"one tag per line, blanks and a type in the brackets",
         "<CALL:5>K1ABC\r\n< FREQ : 6 >14.025\r\n<MODE:2:S>CW\r\n\r\n\r\n<EOR>\r\n",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             // The blanks around name and length are ignored, and so is the type letter after a
             // second colon, as in MODE:2:S. Line ends between the tags belong to no value.
             EXPECT_EQ(r.records[0].x_frequency, "14.025");
             EXPECT_EQ(r.records[0].x_mode, "CW");
         }},
        {"band without frequency, frequency wins, unknown band",
         "<CALL:4>W1AW<BAND:3>20M<EOR><CALL:4>W1AW<BAND:3>20m<FREQ:6>14.070<EOR><CALL:4>W1AW<BAND:4>99CM<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 3u);
             // A band alone gives the band's own frequency, 14.000 for 20M in either case of the
             // letter. The second record has both, and 14.070 stays although BAND comes first in
             // the file.
             EXPECT_EQ(r.records[0].x_frequency, "14.000");
             EXPECT_EQ(r.records[1].x_frequency, "14.070");
             EXPECT_EQ(r.records[2].x_frequency, "?");
         }},
        {"split frequency", "<CALL:4>W1AW<FREQ:13>14.025/14.030<COMMENT:2>hi<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             // The length 13 covers both halves and the slash, 6 + 1 + 6. The first half becomes
             // the frequency, and the second goes behind the comment as Freq2.
             EXPECT_EQ(r.records[0].x_frequency, "14.025");
             EXPECT_EQ(r.records[0].x_notes, "hi Freq2: 14.030");
         }},
        {"power with its unit is that many watts; other text stays for the checks",
         "<CALL:1>A<TX_PWR:3>50w<EOR><CALL:1>B<TX_PWR:3>50W<EOR><CALL:1>C<TX_PWR:3>6 w<EOR>"
         "<CALL:1>D<TX_PWR:4>0.5W<EOR><CALL:1>E<TX_PWR:3>100<EOR><CALL:1>F<TX_PWR:4>1 KW<EOR>"
         "<CALL:1>G<TX_PWR:8>50 watts<EOR><CALL:1>H<TX_PWR:1>W<EOR><CALL:1>I<TX_PWR:6>5.5.5W<EOR>"
         "<CALL:1>J<TX_PWR:9>1000.000W<EOR>",
         [](const Read& r, const QString&) {
             QStringList powers;
             for (const LogEntry& e : r.records)
                 powers << e.x_power;
             // The unit is dropped where one plain number stands before a lone W, in either case
             // and with or without a blank. "1 KW" and "50 watts" have another unit text, "W" has
             // no number and "5.5.5W" has two points, so these four stay as written.
             EXPECT_EQ(powers, QStringList({"50", "50", "6", "0.5", "100", "1 KW", "50 watts", "W", "5.5.5W",
                                            "1000.000"}));
         }},
        {"frequency above the log's range or a band without one: unknown, with the given FREQ and BAND in the notes",
         "<CALL:1>A<FREQ:7>47088.2<BAND:3>6mm<COMMENT:2>hi<EOR><CALL:1>B<BAND:5>submm<FREQ:13>300000.123456<EOR>"
         "<CALL:1>C<FREQ:5>30000<EOR><CALL:1>D<FREQ:15>75500.1/75500.2<EOR><CALL:1>E<FREQ:4>1e39<EOR>"
         "<CALL:1>F<BAND:4>630m<EOR><CALL:1>G<BAND:3>6mm<EOR><CALL:1>H<BAND:3>20m<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 8u);
             QStringList got;
             for (const LogEntry& e : r.records)
                 got << e.x_frequency + " | " + e.x_notes;
             // 30000 is kept, so the limit itself is still in range. The note has a fixed order,
             // Freq before Band, even for B where BAND comes first in the file, and a split
             // frequency above the range has both halves noted. 20m is a band of the log and needs
             // no note.
             EXPECT_EQ(got, QStringList({"? | hi Freq: 47088.2 Band: 6mm", "? | Freq: 300000.123456 Band: submm",
                                         "30000 | ", "? | Freq: 75500.1 Freq2: 75500.2", "? | Freq: 1e39",
                                         "? | Band: 630m", "? | Band: 6mm", "14.000 | "}));
         }},
        {"FREQ outside a band of the log that BAND names: read in kHz or Hz, else the band's frequency; FREQ in the notes",
         "<CALL:1>A<FREQ:8>14025000<BAND:3>20m<EOR><CALL:1>B<FREQ:1>0<BAND:3>20m<EOR><CALL:1>C<BAND:3>20m<FREQ:1>-<EOR>"
         "<CALL:1>D<FREQ:5>14025<BAND:3>20m<EOR><CALL:1>E<FREQ:6>14.025<BAND:3>20m<EOR>"
         "<CALL:1>F<FREQ:11>10368100000<BAND:3>3CM<EOR><CALL:1>G<FREQ:1>0<BAND:4>630m<EOR>",
         [](const Read& r, const QString&) {
             // With 20m, 14025000 is taken as Hz and 14025 as kHz, and both give 14.025. 0 and "-"
             // fit no unit and fall back to 14.000. E lies in the band already and gets no note.
             // For G the log has no band 630m, so there is nothing to measure the FREQ against: 0
             // stays and the band is noted.
             EXPECT_EQ(FrequencyAndNotes(r),
                       QStringList({"A 14.025 | Freq: 14025000", "B 14.000 | Freq: 0", "C 14.000 | Freq: -",
                                    "D 14.025 | Freq: 14025", "E 14.025 | ", "F 10368.100 | Freq: 10368100000",
                                    "G 0 | Band: 630m"}));
         }},
        {"2190 m keeps to its band in the log's whole kHz, the FREQ as written in the notes",
         "<CALL:1>A<FREQ:6>0.1375<BAND:5>2190m<EOR><CALL:1>B<FREQ:7>0.13775<BAND:5>2190M<EOR>"
         "<CALL:1>C<FREQ:6>0.1365<BAND:5>2190m<EOR><CALL:1>D<FREQ:6>137.75<BAND:5>2190m<EOR><CALL:1>E<FREQ:6>0.1378<EOR>"
         "<CALL:1>F<FREQ:5>0.136<BAND:5>2190m<EOR>",
         [](const Read& r, const QString&) {
             // Rounding 0.1375 or 0.13775 to the nearest kHz would give 0.138, which is above the
             // band's upper end at 137.8 kHz, so both become 0.137. C's 0.1365 raises no such
             // problem and keeps its fourth decimal without a note. D shows the same rule after a
             // reading in kHz, E without any BAND.
             EXPECT_EQ(FrequencyAndNotes(r),
                       QStringList({"A 0.137 | Freq: 0.1375", "B 0.137 | Freq: 0.13775", "C 0.1365 | ",
                                    "D 0.137 | Freq: 137.75", "E 0.137 | Freq: 0.1378", "F 0.136 | "}));
         }},
        {"the frequency and band note stays whole when the notes are cut; the free text around it is cut, where "
         "after a blank without it",
         "<CALL:1>A<FREQ:7>47088.2<BAND:3>6mm" + Item("COMMENT", QByteArray(90, 'c')) + "<EOR>"
         "<CALL:1>B<FREQ:8>14025000<BAND:3>20m<COMMENT:17>tnx for sked Hans" + Item("NOTES", QByteArray(90, 'n')) +
             "<EOR><CALL:1>C<FREQ:8>14025000<BAND:3>20m<COMMENT:17>tnx for sked Hans" +
             Item("NOTES", QByteArray(66, 'n') + " " + QByteArray(30, 'm')) + "<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 3u);
             // The notes end at 100 characters. The frequency and band note with its leading blank
             // takes 24 of them, which leaves 76 of the comment's 90.
             EXPECT_EQ(r.records[0].x_notes, QString(76, 'c') + " Freq: 47088.2 Band: 6mm");
             // The comment, the frequency note and the blanks after them take 17 + 1 + 14 + 1 = 33
             // characters, so 67 of the 90 letters remain.
             EXPECT_EQ(r.records[1].x_notes, "tnx for sked Hans Freq: 14025000 " + QString(100 - 33, 'n'));
             // After the 33 characters in front, the 66 letters reach position 99 and the 100th
             // would be the blank. It is dropped, so the notes end after a whole word with 99
             // characters.
             EXPECT_EQ(r.records[2].x_notes, "tnx for sked Hans Freq: 14025000 " + QString(66, 'n'));
         }},
        {"unknown-date marker and QSL flags",
         "<CALL:4>W1AW<DXCC_ACCEPT:8:D>19480807<QSL_RCVD:1>y<LOTW_QSL_RCVD:1>Y<LOTW_QSLRDATE:8>20240102<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             // A question mark stands for "yes, date unknown". It comes from the marker date in
             // DXCC_ACCEPT and from a QSL_RCVD of y without a date. The LoTW field has both a Y
             // and a date, and there the date wins.
             EXPECT_EQ(r.records[0].x_award(2), "?");
             EXPECT_EQ(r.records[0].x_qslrcvd, "?");
             EXPECT_EQ(r.records[0].x_lotw_rcvd, "01/02/24");
         }},
        {"old export puts the award dates one slot lower",
         "ADIF Export from Brevon Version 4.52\r\n<EOH>\r\n"
         "<CALL:4>W1AW<DXCC_SUBMIT:8>20200101<DXCC_ACCEPT:8>20210202<WAZ_REJECT:8>20220303<EOR>\r\n",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             // Version 4.52 still counts as old. The accept date lands in slot 1 instead of 2, and
             // the submit date shows up in neither slot 1 nor slot 2. WAZ_REJECT moves down the
             // same way, into slot 8.
             EXPECT_EQ(r.records[0].x_award(1), "02/02/21");
             EXPECT_EQ(r.records[0].x_award(2), "");
             EXPECT_EQ(r.records[0].x_award(8), "03/03/22");
         }},
        {"newer export keeps the slots",
         "ADIF Export from Brevon Version 4.53\r\n<EOH>\r\n"
         "<CALL:4>W1AW<DXCC_SUBMIT:8>20200101<DXCC_ACCEPT:8>20210202<EOR>\r\n",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             // Apart from the missing WAZ_REJECT, this input differs from the row before in the
             // version's last digit. The two rows together fix the border between 4.52 and 4.53,
             // so they belong together.
             EXPECT_EQ(r.records[0].x_award(1), "01/01/20");
             EXPECT_EQ(r.records[0].x_award(2), "02/02/21");
         }},
        {"UTF-8 and Windows-1252 names by their byte length",
         "<CALL:4>W1AW<NAME:9>J\xC3\xB6rg M\xC3\xBC<QTH:1>X<EOR><CALL:4>W1AW<NAME:4>Jos\xE9<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 2u);
             // The name has 7 characters but 9 bytes, as each umlaut takes two. Counted in
             // characters, length 9 would reach into the QTH tag, which the check of X on the next
             // line would show.
             EXPECT_EQ(r.records[0].x_name, QString::fromUtf8("J\xC3\xB6rg M\xC3\xBC"));
             EXPECT_EQ(r.records[0].x_qth, "X");
             // A lone byte E9 before a tag is not valid UTF-8, so this value is read as
             // Windows-1252, where it is an accented e.
             EXPECT_EQ(r.records[1].x_name, QString::fromUtf8("Jos\xC3\xA9"));
         }},
        {"free header text holding <",
         "Log of mine, 3 < 4 and <b>bold</b>\r\n<PROGRAMID:3>Foo\r\n<EOH>\r\n<CALL:4>W1AW<EOR>\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             // Neither "< 4 and <b>" nor the bold tags in the free text may be taken for the start
             // of a record or for a broken tag. The PROGRAMID after them has to be found all the
             // same.
             EXPECT_EQ(r.records[0].x_callsign, "W1AW");
             EXPECT_EQ(r.programId, "Foo");
             EXPECT_EQ(r.broken, 0);
             EXPECT_EQ(boxes, "");
         }},
        {"a huge length reads its value up to the next tag",
         "<CALL:5>K1ABC <FREQ:6>14.025 <CALL:99999>X <EOR>\r\n<CALL:4>W1AW <EOR>\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 2u);
             EXPECT_TRUE(r.results[0]);
             EXPECT_TRUE(r.results[1]);
             // CALL stands twice in this record, and the later one replaces K1ABC. Its value ends
             // before the EOR tag and loses the blank in front of it.
             EXPECT_EQ(r.records[0].x_callsign, "X");
             EXPECT_EQ(r.records[1].x_callsign, "W1AW");
             EXPECT_EQ(r.broken, 0);
             EXPECT_EQ(r.toNextTag, 1);
             EXPECT_EQ(boxes, "");
         }},
        {"< without > inside a record breaks it",
         "<CALL:5>K1ABC <FREQ:6>14.025 <MODE:2\r\n>CW <EOR>\r\n<CALL:4>W1AW <EOR>\r\n",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 2u);
             // A broken record keeps its place in the list with a false result, so the next record
             // is at index 1. The reader goes on behind the broken record's end.
             EXPECT_FALSE(r.results[0]);
             EXPECT_EQ(r.records[1].x_callsign, "W1AW");
             EXPECT_EQ(r.broken, 1);
         }},
        {"a last record without <EOR> is reported",
         "<CALL:4>W1AW <EOR>\r\n<CALL:5>K1ABC <FREQ:6>14.025\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             // Unlike a broken record, one without its end is not put into the list. It shows up
             // in this counter and in the message box.
             EXPECT_EQ(r.unended, 1);
             EXPECT_TRUE(boxes.contains("Can't read ADIF file")) << qPrintable(boxes);
         }},
        {"a last record without <EOR> that holds a stray < is counted without its end",
         "<CALL:4>W1AW <EOR>\r\n<CALL:5>K1ABC <FREQ:6>14.025 a<b\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.unended, 1);
             // The stray < must not count the same record a second time as broken.
             EXPECT_EQ(r.broken, 0);
             EXPECT_TRUE(boxes.contains("Can't read ADIF file")) << qPrintable(boxes);
         }},
        {"a record cut off before the LoTW end mark is still reported",
         "<CALL:4>W1AW <EOR>\n<CALL:5>K1ABC\n<APP_LoTW_EOF>\n<CALL:4>K2XX <EOR>\n",
         [](const Read& r, const QString& boxes) {
             // One record also shows that the end mark stops the reading: K2XX stands complete
             // after it and would make two.
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.unended, 1);
             EXPECT_TRUE(boxes.contains("Can't read ADIF file")) << qPrintable(boxes);
         }},
        {"an end-of-file tag after the last record is no record",
         "<EOH>\r\n<CALL:4>W1AW <EOR>\r\n<EOF>\r\n<eof>\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.records[0].x_callsign, "W1AW");
             // Both counters are zero or more, so a sum of zero checks the two at once. The empty
             // box text shows that the end-of-file tags brought up no message either.
             EXPECT_EQ(r.broken + r.unended, 0);
             EXPECT_EQ(boxes, "");
         }},
        {"an end-of-file tag after a record's fields leaves that record without its end",
         "<CALL:4>W1AW <EOR>\r\n<CALL:5>K1ABC <EOF>\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.unended, 1);
             EXPECT_TRUE(boxes.contains("Can't read ADIF file")) << qPrintable(boxes);
         }},
        {"a header length that is no size",
         "<A:1e400>x ADIF Export from Brevon Version 4.52\r\n<EOH>\r\n<CALL:4>W1AW<EOR>\r\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             // 1e400 is beyond what a double can hold. The header is still left behind at its end
             // mark, and the first record is read as usual.
             EXPECT_EQ(r.records[0].x_callsign, "W1AW");
             EXPECT_EQ(boxes, "");
         }},
        {"LoTW report, ended by the service's end mark",
         "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:1>1\n\n<eoh>\n\n"
         "<APP_LoTW_OWNCALL:5>K1ABC\n<STATION_CALLSIGN:5>K1ABC\n<CALL:5>VE3XY\n<BAND:3>20M\n"
         "<FREQ:8>14.07400\n<MODE:3>FT8\n<APP_LoTW_MODEGROUP:4>DATA\n<QSO_DATE:8>20240110\n"
         "<TIME_ON:6>123000\n<QSL_RCVD:1>Y\n<QSLRDATE:8>20240112\n<DXCC:1>1\n<eor>\n\n<APP_LoTW_EOF>\n",
         [](const Read& r, const QString& boxes) {
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.broken + r.unended, 0);
             EXPECT_EQ(boxes, "");
             EXPECT_EQ(r.programId, "LoTW");
             const LogEntry& e = r.records[0];
             EXPECT_EQ(e.x_oStationInfo.sMyCallsign, "K1ABC");
             EXPECT_EQ(e.x_frequency, "14.07400");
             EXPECT_EQ(e.x_mode, "FT8");
             // The seconds of 123000 are dropped, while the frequency above keeps its trailing
             // zeros. The prefix and country below come out as VE and Canada, although the record
             // gives the country just as DXCC number 1.
             EXPECT_EQ(e.x_qsotime, "1230");
             EXPECT_EQ(e.x_qslrcvd, "01/12/24");
             EXPECT_EQ(e.x_prefix, "VE");
             EXPECT_EQ(e.x_country, "Canada");
         }},
        {"modes the table lacks are kept; a submode no mode key holds goes into the notes, once",
         "<CALL:1>A<MODE:4>MFSK<SUBMODE:3>FT4<EOR><CALL:1>B<MODE:3>SSB<SUBMODE:3>USB<EOR>"
         "<CALL:1>C<MODE:6>MSK144<EOR><CALL:1>D<MODE:6>OLIVIA<SUBMODE:12>OLIVIA 8/250<EOR>"
         "<CALL:1>E<MODE:7>DYNAMIC<SUBMODE:7>Vara HF<COMMENT:3>tnx<EOR><CALL:1>F<MODE:5>MTONE<SUBMODE:10>SCAMP_FAST<EOR>"
         "<CALL:1>G<MODE:7>DYNAMIC<SUBMODE:7>VARA HF" + Item("COMMENT", "tnx Submode \"VARA HF\"") + "<EOR>"
         // Our own export, whose comment is the notes as the log keeps them.
         "<PROGRAMID:6>Brevon<CALL:1>H<MODE:7>DYNAMIC<SUBMODE:7>VARA HF" +
             Item("COMMENT", "tnx Submode \"VARA HF\"") + "<EOR>",
         [](const Read& r, const QString&) {
             QStringList got;
             for (const LogEntry& e : r.records)
                 got << e.x_callsign + " " + e.x_mode + " | " + e.x_notes;
             // FT4 and USB are modes of their own and replace the MODE; other submodes go into the
             // notes in quotes, E's in capitals. In G a comment that looks like such a note is put
             // in quotes, its inner quotes doubled, so it can't pass for the real one behind it. H
             // differs by the PROGRAMID of our own export, whose comment already holds the note,
             // and nothing is added.
             EXPECT_EQ(got, QStringList({"A FT4 | ", "B USB | ", "C MSK144 | ", "D OLIVIA | Submode \"OLIVIA 8/250\"",
                                         "E DYNAMIC | tnx Submode \"VARA HF\"", "F MTONE | Submode \"SCAMP_FAST\"",
                                         "G DYNAMIC | \"tnx Submode \"\"VARA HF\"\"\" Submode \"VARA HF\"",
                                         "H DYNAMIC | tnx Submode \"VARA HF\""}));
         }},
        {"multi-line address in every line-end form",
         "<CALL:1>A<ADDRESS:14>1 Main\rSpringf<EOR><CALL:1>B<ADDRESS:15>1 Main\r\nSpringf<EOR>"
         "<CALL:1>C<ADDRESS:14>1 Main\nSpringf<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 3u);
             // CR and LF take one character and CR LF two, hence the lengths 14 and 15. Both kinds
             // have to split the address at the same place.
             for (const LogEntry& e : r.records) {
                 EXPECT_EQ(e.x_address(1), "1 Main");
                 EXPECT_EQ(e.x_address(2), "Springf");
             }
         }},
        {"own country by number or by name, own longitude under its three names",
         "<CALL:1>A<MY_COUNTRY:6>Canada<MY_LON:11>W072 30.000<EOR><CALL:1>B<MY_COUNTRY:1>1<MY_LONG:11>E010 00.000<EOR>"
         "<CALL:1>C<MY_DXCC:3>291<MY_LONGITUDE:11>x072 30.000<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 3u);
             // MY_COUNTRY may hold the name or the number, so Canada and 1 both give VE. MY_DXCC
             // 291 gives W.
             EXPECT_EQ(r.records[0].x_oStationInfo.sMyPrefix, "VE");
             EXPECT_FALSE(r.records[0].x_oStationInfo.sMyLongitude.isEmpty());
             EXPECT_EQ(r.records[1].x_oStationInfo.sMyPrefix, "VE");
             EXPECT_FALSE(r.records[1].x_oStationInfo.sMyLongitude.isEmpty());
             EXPECT_EQ(r.records[2].x_oStationInfo.sMyPrefix, "W");
             // The direction letter x is neither E nor W, so the longitude is dropped rather than
             // stored with a guessed sign. For the other two records the test asks that something
             // was stored, not in which form.
             EXPECT_TRUE(r.records[2].x_oStationInfo.sMyLongitude.isEmpty());
         }},
        {"a province under either name",
         "<CALL:5>VE3AA<VE_PROV:2>ON<DXCC:1>1<EOR><CALL:5>VE2BB<DXCC:1>1<STATE:2>QC<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 2u);
             for (const LogEntry& e : r.records)
                 EXPECT_EQ(e.x_prefix, "VE");
             // The province stands before the DXCC tag here and after it in the second record, so
             // the result must not depend on that order.
             EXPECT_EQ(r.records[0].x_state, "ON");
             EXPECT_EQ(r.records[1].x_state, "QC");
         }},
        {"time off stands in for time on; contest id before the comments",
         "<CALL:1>A<TIME_OFF:4>2359<COMMENT:3>one<CONTEST_ID:5>CQ-WW<COMMENTS:3>two<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             EXPECT_EQ(r.records[0].x_qsotime, "2359");
             // In the file the contest id stands between the two comments. The notes put it first,
             // with a dash behind it, and join the comments with a blank.
             EXPECT_EQ(r.records[0].x_notes, "CQ-WW - one two");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded boxes outlive a read, so they have to go before the next file is read.
        // Otherwise a message from one row would fail a later row that expects none.
        scope.ui.ClearRecords();
        const Read read = ReadBytes(c.file);
        QStringList boxes;
        for (const Ui::Record& box : scope.ui.Records())
            boxes << box.title + ": " + box.text;
        c.check(read, boxes.join('\n'));
    }
}

// Values as other programs write them, taken as they mean them: eQSL's electronic QSL status by its
// VIA, IOTA "none", dates with dashes or a time, a receive frequency that is the frequency, NOTES lines
// beside a comment. Values no QSO can hold keep their text for the checks; control characters are blanks.
TEST_F(Reader, ValuesAsOtherProgramsWriteThem)
{
    const Case cases[] = {
        {"a QSL with VIA E is eQSL's, unless the eQSL fields say it already",
         "<CALL:1>A<QSL_SENT:1>Y<QSL_SENT_VIA:1>E<QSL_RCVD:1>Y<QSL_RCVD_VIA:1>e<QSLRDATE:8>20240102<EOR>"
         "<CALL:1>B<QSL_SENT:1>Y<QSL_SENT_VIA:1>B<QSL_RCVD:1>Y<EOR>"
         "<CALL:1>C<EQSL_QSLRDATE:8>20240105<QSL_RCVD:1>Y<QSL_RCVD_VIA:1>E<QSLRDATE:8>20240102<EOR>",
         [](const Read& r, const QString&) {
             QStringList got;
             for (const LogEntry& e : r.records)
                 got << QStringList({e.x_qslsent, e.x_qslrcvd, e.x_eqsl_sent, e.x_eqsl_rcvd}).join('|');
             // The fields are card sent, card received, eQSL sent and eQSL received. VIA E moves
             // A's Y and date over to the eQSL pair and leaves the card pair empty. VIA B leaves
             // them with the card. In C the eQSL date of 5 January stays, and the card date of 2
             // January is dropped instead of replacing it.
             EXPECT_EQ(got, QStringList({"||?|01/02/24", "?|?||", "|||01/05/24"}));
         }},
        {"our own export's VIA beside a card sent and a LoTW upload",
         "ADIF Export from Brevon Version 4.60\r\n<PROGRAMID:6>Brevon\r\n<EOH>\r\n"
         "<CALL:1>A<QSLSDATE:8>20240101<QSL_SENT:1>Y<LOTW_QSLSDATE:8>20240102<QSL_SENT_VIA:1>E<EOR>\r\n",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             const LogEntry& e = r.records[0];
             // The same VIA E that moves a QSL to eQSL in the row above has no such effect in this
             // export. The card keeps its date and the eQSL field stays empty.
             EXPECT_EQ(QStringList({e.x_qslsent, e.x_lotw_sent, e.x_eqsl_sent}),
                       QStringList({"01/01/24", "01/02/24", ""}));
         }},
        {"IOTA none in any case is no IOTA",
         "<CALL:1>A<IOTA:4>none<MY_IOTA:4>NONE<EOR><CALL:1>B<IOTA:6>EU-005<MY_IOTA:4>None<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 2u);
             EXPECT_EQ(r.records[0].x_iota + '|' + r.records[0].x_oStationInfo.sMyIOTA, "|");
             EXPECT_EQ(r.records[1].x_iota + '|' + r.records[1].x_oStationInfo.sMyIOTA, "EU-005|");
         }},
        {"dates with dashes or a time part",
         "<CALL:1>A<QSO_DATE:10>2024-05-12<LOTW_QSLRDATE:19>2024-05-12 11:15:41"
         "<LOTW_QSLSDATE:19>2024-05-11 08:00:00<QSLSDATE:10>2024-05-10<EQSL_QSLRDATE:20>2024-05-09T10:00:00Z"
         "<WAS_SUBMIT:15>20240508 120000<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             const LogEntry& e = r.records[0];
             // The time part is dropped whether a blank or a T comes before it. The lengths 10,
             // 15, 19 and 20 cover the whole text, so it is the date reading that has to cope with
             // the rest.
             EXPECT_EQ(QStringList({e.x_qsodate, e.x_lotw_rcvd, e.x_lotw_sent, e.x_qslsent, e.x_eqsl_rcvd,
                                    e.x_award(4)}),
                       QStringList({"05/12/24", "05/12/24", "05/11/24", "05/10/24", "05/09/24", "05/08/24"}));
         }},
        // Today is 2024: the two-digit years stand for 1926 to 2025.
        {"dates that are no date the log can hold keep their text",
         "<CALL:1>A<QSO_DATE:7>2026113<QSLRDATE:8>20300101<EOR><CALL:1>B<QSO_DATE:8>19250105<EOR>"
         "<CALL:1>C<QSO_DATE:8>20300105<DXCC_SUBMIT:8>20261201<EOR><CALL:1>D<QSO_DATE:8>19260105<EOR>",
         [](const Read& r, const QString&) {
             QStringList got;
             for (const LogEntry& e : r.records)
                 got << QStringList({e.x_qsodate, e.x_qslrcvd, e.x_award(1)}).join('|');
             // 2026113 has seven digits and is no date. 20261201 and 20300101 are dates, but 26
             // and 30 already stand for 1926 and 1930, so shortening them would put them a century
             // back. 1925 is one year too early, as 25 means 2025, and 1926 is the first year that
             // can be shortened.
             EXPECT_EQ(got, QStringList({"2026113|20300101|", "19250105||", "20300105||20261201", "01/05/26||"}));
         }},
        {"a mode no table holds keeps its text; no call stays empty",
         "<CALL:1>A<MODE:9>WEIRDMODE<EOR><QSO_DATE:8>20240101<MODE:2>CW<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 2u);
             EXPECT_EQ(r.records[0].x_mode, "WEIRDMODE");
             // The record starts right behind the EOR of the one before. An empty call shows that
             // A is not carried over into it.
             EXPECT_EQ(r.records[1].x_callsign, "");
             EXPECT_EQ(r.records[1].x_mode, "CW");
         }},
        {"a receive frequency is noted only where it differs",
         "<CALL:1>A<FREQ:6>14.074<FREQ_RX:9>14.074000<COMMENT:2>hi<EOR>"
         "<CALL:1>B<FREQ:6>14.074<FREQ_RX:6>14.079<EOR><CALL:1>C<FREQ:13>14.074/14.074<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 3u);
             // 14.074000 and 14.074 are compared as numbers, not as texts. The same goes for the
             // two halves of a split frequency in the third record.
             EXPECT_EQ(r.records[0].x_notes, "hi");
             EXPECT_EQ(r.records[1].x_notes, "Freq2: 14.079");
             EXPECT_EQ(r.records[2].x_notes, "");
         }},
        {"a NOTES line is left out only where a whole comment is it",
         "<CALL:1>A<COMMENT:9>Op Johnny<NOTES:17>Op John\r\nSKCC 123<EOR>"
         "<CALL:1>B<COMMENT:10>Dayton QSL<NOTES:11>Dayton\r\nQSL<EOR>"
         "<CALL:1>C<COMMENT:5>first<NOTES:12>first\nsecond<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 3u);
             // "Op John" is the beginning of "Op Johnny" but not the whole comment, so it is kept.
             // In B the two lines joined by a blank equal the comment and both go. In C the first
             // line equals it, and just the second is added.
             EXPECT_EQ(r.records[0].x_notes, "Op Johnny Op John SKCC 123");
             EXPECT_EQ(r.records[1].x_notes, "Dayton QSL");
             EXPECT_EQ(r.records[2].x_notes, "first second");
         }},
        {"a tab is a blank, no cut",
         "<CALL:1>A" + Item("NAME", "Tab\there") + Item("COMMENT", "tab\tin\tcomment") +
             Item("ADDRESS", "1\tMain\r\nTown") + "<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             const LogEntry& e = r.records[0];
             EXPECT_EQ(QStringList({e.x_name, e.x_notes, e.x_address(1)}),
                       QStringList({"Tab here", "tab in comment", "1 Main"}));
             // The cut flag tells of text lost to a field's size. Turning a tab into a blank loses
             // nothing and must not set it.
             EXPECT_FALSE(r.cut[0]);
         }},
        {"control characters are blanks, the line breaks of an address kept",
         "<CALL:1>A" + Item("NAME", QByteArray("A\0B\1C\x7f", 6)) + Item("ADDRESS", "1 Main\x07St\r\nTown") +
             Item("QTH", "Main\x1bSt") + Item("COMMENT", "tnx\xc2\x85" "73\xe2\x80\xa8hi") +
             Item("STATE", "\x02MA") + Item("QSL_VIA", "W1AW bureau\x1f") + "<EOR>",
         [](const Read& r, const QString&) {
             ASSERT_EQ(r.records.size(), 1u);
             const LogEntry& e = r.records[0];
             // The name's bytes are given with their size 6, because a plain literal would end at
             // its zero byte. In the comment, C2 85 and E2 80 A8 are the UTF-8 forms of the line
             // breaks U+0085 and U+2028. Its literal is split before 73, as these digits would
             // otherwise belong to the hex escape. Blanks that arise at either end of a value are
             // dropped.
             EXPECT_EQ(QStringList({e.x_name, e.x_address(1), e.x_address(2), e.x_qth, e.x_notes, e.x_state, e.x_qslvia}),
                       QStringList({"A B C", "1 Main St", "Town", "Main St", "tnx 73 hi", "MA", "W1AW bureau"}));
             EXPECT_FALSE(r.cut[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scope.ui.ClearRecords();
        const Read read = ReadBytes(c.file);
        c.check(read, QString());
    }
}

// A FREQ is read whole as one number, by the rules of a file's numbers, the same in every locale: digits
// with at most one "." (a lone "," and an exponent as the reader's own forms). One of another form is held
// as the whole kHz it makes, which every locale reads alike; one beyond the log or no number at all is
// unknown, the FREQ in the notes, never its first nine characters. The text so noted is one item, read
// back whole.
TEST_F(Reader, FrequenciesAreReadWholeTheSameInEveryLocale)
{
    // A row is one record after its CALL. Without a BAND, 000014074000 is above the log and
    // unknown; with 20m it is read as Hz and gives 14.074. 10368,1006 is rounded to whole kHz,
    // 10368.101. The exponent -400 underflows to 0.000, while +400 overflows to unknown.
    const struct {
        QByteArray items;
        const char* frequency;
        // Noted text that holds a blank is put in quotes, with quotes inside it doubled, and so is
        // a contest id that looks like a keyword with a colon, such as MODE:FM. A plain one like
        // CQ-WW-CW stays bare. A Band note gets quotes also when free text follows it.
        const char* notes;
    } cases[] = {
        {Item("FREQ", "000014074000"), "?", "Freq: 000014074000"},
        {Item("FREQ", "1.4074e+07"), "?", "Freq: 1.4074e+07"},
        {Item("FREQ", "1.4074e7"), "?", "Freq: 1.4074e7"},
        {Item("FREQ", "0000000144300"), "?", "Freq: 0000000144300"},
        {Item("FREQ", ".15205203e7"), "?", "Freq: .15205203e7"},
        {Item("FREQ", "10368,1006"), "10368.101", ""},
        {Item("FREQ", "10368.1006"), "10368.101", ""},
        {Item("FREQ", "7,024"), "7.024", ""},
        {Item("FREQ", "8.1375e0"), "8.138", ""},
        {Item("FREQ", "14.07400"), "14.07400", ""},
        {Item("FREQ", "14074e-00400"), "0.000", ""},
        {Item("FREQ", "14074e+00400"), "?", "Freq: 14074e+00400"},
        {Item("FREQ", "-14.074"), "?", "Freq: -14.074"},
        {Item("FREQ", "14,079."), "?", "Freq: 14,079."},
        {Item("FREQ", "14\t074"), "?", "Freq: \"14 074\""},
        {Item("FREQ", "&h27"), "?", "Freq: &h27"},
        {Item("FREQ", "0d-4"), "?", "Freq: 0d-4"},
        {Item("FREQ", "1,000,000"), "?", "Freq: 1,000,000"},
        {Item("FREQ", "-"), "-", ""},
        {Item("FREQ", "000014074000") + Item("BAND", "20m"), "14.074", "Freq: 000014074000"},
        {Item("FREQ", "14025.5") + Item("BAND", "20m"), "14.026", "Freq: 14025.5"},
        {Item("FREQ", "1,4025e1") + Item("BAND", "20m"), "14.025", ""},
        {Item("FREQ", "&h27") + Item("BAND", "20m"), "14.000", "Freq: &h27"},
        {Item("FREQ", "\r\n14.025") + Item("BAND", "20m"), "14.025", ""},
        {Item("FREQ", "MODE:FM") + Item("BAND", "20m"), "14.000", "Freq: MODE:FM"},
        {Item("FREQ", "1 MODE:FM") + Item("BAND", "30m old"), "?", "Freq: \"1 MODE:FM\" Band: \"30m old\""},
        {Item("FREQ", "\"x\" y"), "?", "Freq: \"\"\"x\"\" y\""},
        {Item("BAND", "30m old"), "?", "Band: \"30m old\""},
        {Item("FREQ", "14.074/x MODE:FM"), "14.074", "Freq2: \"x MODE:FM\""},
        {Item("CONTEST_ID", "CQ-WW-CW") + Item("COMMENT", "tnx"), "?", "CQ-WW-CW - tnx"},
        {Item("CONTEST_ID", "MODE:FM") + Item("COMMENT", "tnx"), "?", "\"MODE:FM\" - tnx"},
        {Item("CONTEST_ID", "x \"SAT: AO-7\""), "?", "\"x \"\"SAT: AO-7\"\"\""},
        {Item("FREQ", "14.074") + Item("FREQ_RX", "14.080") + Item("CONTEST_ID", "FREQ2:x"), "14.074",
         "\"FREQ2:x\" Freq2: 14.080"},
        {Item("MODE", "DYNAMIC") + Item("SUBMODE", "VARA \" MODE:FM"), "?", "Submode \"VARA \"\" MODE:FM\""},
        {Item("BAND", "6mm") + Item("NOTES", "tnx"), "?", "Band: \"6mm\" tnx"},
    };
    // All rows go into one file as one record each, in table order, so record i belongs to row i.
    QByteArray file;
    for (const auto& c : cases)
        file += "<CALL:4>W1AW" + c.items + "<EOR>\r\n";
    // The row's own data specifiers stand in front of the result. When the lists differ, the
    // failure then names the input and not just a position.
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::fromLatin1(c.items) + " -> " + c.frequency + " | " + c.notes;
    for (const char* locale : {"C", "en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        // The default locale holds for the whole process. The four differ in decimal and group
        // signs: a German comma is a decimal sign, while an English one separates thousands.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const Read read = ReadBytes(file);
        // The reset comes before the assertions, since a failed ASSERT leaves the test and would
        // otherwise let later tests run in this locale.
        QLocale::setDefault(QLocale::c());
        ASSERT_EQ(read.records.size(), std::size(cases));
        QStringList got;
        for (size_t i = 0; i < read.records.size(); ++i)
            got << QString::fromLatin1(cases[i].items) + " -> " + read.records[i].x_frequency + " | " +
                       read.records[i].x_notes;
        EXPECT_EQ(got, expected);
    }
}

// A data specifier whose length counts the characters of its UTF-8 value, as some programs write it.
QByteArray CharItem(const char* tag, const QByteArray& value)
{
    // QString::size() counts UTF-16 units, which equal characters for the letters used in these
    // tests. The name Jiří gets length 4 here, while Item() gives it 6.
    return QByteArray("<") + tag + ':' + QByteArray::number(QString::fromUtf8(value).size()) + '>' + value;
}

// Lengths count bytes; a file whose lengths count characters reads whole too. Its byte cut ends inside a
// character or before more text of the value, and there the length is read as characters. A file in
// Windows-1252 reads by its bytes, also where text follows a value. Each file ends where readable memory
// ends, so that a read past its last byte crashes the test.
TEST_F(Reader, LengthsCountingBytesOrCharacters)
{
    // The character rows hit both kinds of byte cut. Třebíč with length 6 is cut inside the í,
    // whose two bytes are the 6th and 7th. The comment of 14 characters is cut after 14 bytes,
    // exactly behind its first word of seven two-byte letters, so the text that follows has to
    // give the wrong count away.
    const struct {
        const char* what;
        QByteArray items;  // of a record after its CALL
        const char* name;
        const char* qth;
        const char* notes;
        QByteArray after = {};  // what follows the record's <EOR> up to the end of the file
    } cases[] = {
        {"Czech, bytes, side by side", Item("NAME", "Jiří") + Item("QTH", "Třebíč"), "Jiří", "Třebíč", ""},
        {"Czech, characters, side by side", CharItem("NAME", "Jiří") + CharItem("QTH", "Třebíč"), "Jiří", "Třebíč",
         ""},
        {"Polish, bytes, blanks", Item("NAME", "Głowacki") + ' ' + Item("QTH", "Łódź") + ' ', "Głowacki", "Łódź", ""},
        {"Polish, characters, blanks", CharItem("NAME", "Głowacki") + ' ' + CharItem("QTH", "Łódź") + ' ',
         "Głowacki", "Łódź", ""},
        {"Cyrillic, bytes, one per line",
         Item("NAME", "Иван") + '\n' + Item("QTH", "Москва") + '\n' + Item("COMMENT", "Спасибо за QSO") + '\n',
         "Иван", "Москва", "Спасибо за QSO"},
        // The byte cut of the comment ends before a blank, with more of the comment after it.
        {"Cyrillic, characters, one per line",
         CharItem("NAME", "Иван") + '\n' + CharItem("QTH", "Москва") + '\n' + CharItem("COMMENT", "Спасибо за QSO") +
             '\n',
         "Иван", "Москва", "Спасибо за QSO"},
        {"Japanese, bytes, CR LF", Item("NAME", "山田") + "\r\n" + Item("QTH", "東京都港区") + "\r\n", "山田",
         "東京都港区", ""},
        {"Japanese, characters, CR LF", CharItem("NAME", "山田") + "\r\n" + CharItem("QTH", "東京都港区") + "\r\n",
         "山田", "東京都港区", ""},
        {"a name over two lines, characters", CharItem("NAME", "Jörg\r\nMüller") + Item("QTH", "Köln"), "Jörg Müller",
         "Köln", ""},
        {"Windows-1252 names", "<NAME:10>Fran\xE7ois \x8C<QTH:10>K\xF6ln \x96 S\xFC" "d", "François Œ",
         "Köln – Süd", ""},
        // Text between a value and the next tag is the value's, whatever its length says.
        {"Windows-1252 with text after a value", "<NAME:4>Jos\xE9x <QTH:5>\xC7" "ar\xE7\xE9y", "Joséx", "Çarçéy", ""},
        {"UTF-8 text after a value whose bytes are right", Item("NAME", "Jörg") + " (op) " + Item("QTH", "Köln"),
         "Jörg (op)", "Köln", ""},
        {"Windows-1252 names in UTF-8, characters",
         CharItem("NAME", "Jörg Müller") + CharItem("QTH", "Köln – Süd") + ' ' + CharItem("COMMENT", "Grüße, €5 QSL"),
         "Jörg Müller", "Köln – Süd", "Grüße, €5 QSL"},
        // The file ends inside a value whose length, read as characters, runs past the end: the walk
        // stops at the last byte, the byte cut stands and the record is reported without its end.
        {"a value cut at the end of the file, characters past it",
         Item("NAME", "Иван") + ' ' + Item("QTH", "Москва") + ' ', "Иван", "Москва", "", "<COMMENT:5>ЖЖЖЖ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadBytes("<CALL:4>OK1A " + c.items + "<EOR>\r\n" + c.after);
        ASSERT_EQ(read.records.size(), 1u);
        EXPECT_EQ(read.broken, 0);
        // The extra text after the EOR starts a record that never ends. It is counted here and
        // adds nothing to the list, so the size above stays 1.
        EXPECT_EQ(read.unended, c.after.isEmpty() ? 0 : 1);
        const LogEntry& e = read.records[0];
        EXPECT_EQ(QStringList({e.x_name, e.x_qth, e.x_notes}),
                  QStringList({QString::fromUtf8(c.name), QString::fromUtf8(c.qth), QString::fromUtf8(c.notes)}));
    }

    // A multi-line address whose length counts characters, its line end among them.
    const Read address = ReadBytes("<CALL:4>OK1A " + CharItem("ADDRESS", "Dvořákova 12\r\nTřebíč") + "<EOR>\r\n");
    ASSERT_EQ(address.records.size(), 1u);
    EXPECT_EQ(address.records[0].x_address(1), QString::fromUtf8("Dvořákova 12"));
    // Counted in characters the length is 12 + 2 + 6 = 20, but the value has 25 bytes. Taken as
    // bytes, 20 would end the second line after "Tře".
    EXPECT_EQ(address.records[0].x_address(2), QString::fromUtf8("Třebíč"));
}

// A length that fits neither as bytes nor as characters (one off, counted in another encoding, far past
// its record, below zero, past the end of the file) gives the value up to the next tag: no value runs
// into a tag, no text before one is lost, every record is read and each such value is counted. A right
// length around tag-like text keeps it in the value.
TEST_F(Reader, LengthsThatDoNotFitReadUpToTheNextTag)
{
    // In the row with every length one too long, five of the six lengths in a record are wrong and
    // RST_SENT's 3 is right, so two records count 10. In the row of short lengths, the call and
    // both names make 3.
    const struct {
        const char* what;
        QByteArray file;
        QStringList records;  // call|name|notes|address of each record, all of the QSO of QsoItems()
        int32_t toNextTag;
    } cases[] = {
        {"Windows-1252 name counted in UTF-8 bytes, one too long on the last field",
         QsoItems("DL1AB") + "<NAME:7>J\xFCrgen<EOR>" + QsoItems("DL2CD") + "<NAME:4>Hans<EOR>",
         {"DL1AB|Jürgen||", "DL2CD|Hans||"}, 1},
        {"every length one too long",
         "<CALL:6>G4XYZ<QSO_DATE:9>20240115<TIME_ON:5>1200<MODE:3>CW<FREQ:6>7.025<RST_SENT:3>599<EOR>\r\n"
         "<CALL:6>G4ABC<QSO_DATE:9>20240115<TIME_ON:5>1200<MODE:3>CW<FREQ:6>7.025<RST_SENT:3>599<EOR>\r\n",
         {"G4XYZ|||", "G4ABC|||"}, 10},
        {"one too short, and none given",
         "<CALL:5>DL1ABC<QSO_DATE:8>20240115<TIME_ON:4>1200<FREQ:5>7.025<MODE:2>CW<NAME:5>Juergen<EOR>" + QsoItems("DL3EF") +
             "<NAME:0>Juergen <EOR>",
         {"DL1ABC|Juergen||", "DL3EF|Juergen||"}, 3},
        {"far past its record, below zero, past the end of the file", LengthsPastTheirRecords(),
         {"K1AA|||", "K2BB|" + QString(40, 'n') + "||", "K3CC|abc||", "K4DD||" + QString(100, 'c') + "|", "K5EE|Bob||"}, 3},
        {"a length past the line end, the record's end on that line",
         QsoItems("K1AA") + "<COMMENT:10>hi <EOR>\r\n" + QsoItems("K2BB") + "<EOR>\r\n", {"K1AA||hi|", "K2BB|||"}, 1},
        // A right length past the line ends of a value of one line reads it whole, its line ends as
        // blanks, and what looks like a tag inside it is its text.
        {"a right length past the line end of a value of one line reads it whole",
         QsoItems("K1AA") + Item("COMMENT", "first\r\nsecond") + "<EOR>\r\n", {"K1AA||first second|"}, 0},
        {"a value of one line over a line end, tag-like text after it, then the next record",
         QsoItems("K1AA") + "<COMMENT:10>hi\r\n<3 all<EOR>\r\n" + QsoItems("K2BB") + "<EOR>\r\n",
         {"K1AA||hi <3 all|", "K2BB|||"}, 0},
        {"a name over two lines", QsoItems("K1AA") + "<NAME:9>John\r\nDoe<EOR>", {"K1AA|John Doe||"}, 0},
        {"a name over lines of LF, blanks around them", QsoItems("K1AA") + Item("NAME", "John \n\n Doe ") + "<EOR>",
         {"K1AA|John Doe||"}, 0},
        // A data specifier inside a right length past the line end: the value is its first line.
        {"a right length past the line end over the next tag", QsoItems("K1AA") + "<COMMENT:15>hi\r\n<NAME:3>Bob<EOR>",
         {"K1AA|Bob|hi|"}, 0},
        {"a remark after a blank up to the line end is no part of the value",
         QsoItems("W1AW") + "\r\n<NAME:4>Hans // op\r\n<EOR>", {"W1AW|Hans||"}, 0},
        {"a tag with blanks inside ends the value before it",
         "<CALL:6>K1ABC< QSO_DATE : 8 >20240115<TIME_ON:4>1200<FREQ:5>7.025<MODE:2>CW<EOR>", {"K1ABC|||"}, 1},
        {"a multi-line value a line too short",
         QsoItems("W1AW") + "<ADDRESS:14>1 Main St\r\nSpringfield MA\r\n<EOR>", {"W1AW|||1 Main St/Springfield MA"}, 1},
        {"right lengths around tag-like text",
         QsoItems("W1AW") + Item("COMMENT", "see <b>QSL</b> <CALL:4>K1AB soon, a<b <3 all") + "<EOR>",
         {"W1AW||see <b>QSL</b> <CALL:4>K1AB soon, a<b <3 all|"}, 0},
        // A value never ends with a whole record's end: the length took it, and the record ends there.
        {"a length that takes the record's end up to the line end",
         QsoItems("K1AA") + "<MODE:2>CW<NAME:8>Bob<EOR>\r\n" + QsoItems("K2BB") + "<EOR>\r\n",
         {"K1AA|Bob||", "K2BB|||"}, 1},
        {"a length that takes the record's end in small letters, the next record after it",
         QsoItems("K1AA") + "<NAME:10>Bob < eor>" + QsoItems("K2BB") + "<EOR>\n", {"K1AA|Bob||", "K2BB|||"}, 1},
        {"an address that takes the record's end and the line end",
         QsoItems("K1AA") + Item("ADDRESS", "1 Main St<EOR>\r") + "\n" + QsoItems("K2BB") + "<EOR>\r\n",
         {"K1AA|||1 Main St", "K2BB|||"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadBytes(c.file);
        QStringList got;
        for (const LogEntry& e : read.records) {
            // These four fields are the same in all rows. A value that ran over into the next tag
            // would spoil one of them, which the call and the name alone might not show.
            EXPECT_EQ(QStringList({e.x_qsodate, e.x_qsotime, e.x_frequency, e.x_mode}),
                      QStringList({"01/15/24", "1200", "7.025", "CW"}));
            // The slash appears only with a second address line, so a one-line address compares
            // without it.
            got << QStringList({e.x_callsign, e.x_name, e.x_notes,
                                e.x_address(1) + (e.x_address(2).isEmpty() ? "" : "/" + e.x_address(2))})
                       .join('|');
        }
        EXPECT_EQ(got, c.records);
        EXPECT_EQ(Good(read).size(), read.records.size());
        // A length that does not fit is no error of the record: it raises its own counter below
        // and leaves these two alone.
        EXPECT_EQ(read.broken + read.unended, 0);
        EXPECT_EQ(read.toNextTag, c.toNextTag);
    }

    // Text taken for a tag never holds a record's end: a comment one too long leaves "<3 all" after its
    // line end as text, which breaks its record; the record is counted and the next one read.
    const Read tagLike =
        ReadBytes(QsoItems("K1AA") + "<COMMENT:11>hi\r\n<3 all<EOR>\r\n" + QsoItems("K2BB") + "<EOR>\r\n");
    // "hi", the line end and "<3 all" make 10 characters. The row above with length 10 reads them
    // whole, while 11 also takes the < of the record's end, so the length no longer fits.
    ASSERT_EQ(tagLike.records.size(), 2u);
    EXPECT_EQ(tagLike.broken, 1);
    EXPECT_EQ(tagLike.toNextTag, 1);
    ASSERT_EQ(Good(tagLike).size(), 1u);
    EXPECT_EQ(Good(tagLike)[0].x_callsign + "|" + Good(tagLike)[0].x_notes, "K2BB|");

    // The header's end taken by a length ends the header all the same.
    const Read header = ReadBytes("Log\r\n<PROGRAMID:8>Log<EOH>\r\n" + QsoItems("K1AA") + "<EOR>\r\n");
    // Length 8 covers "Log" and the five characters of the EOH tag exactly. If it were trusted,
    // the program id would hold the mark and the header would have no end.
    EXPECT_EQ(header.programId, "Log");
    EXPECT_EQ(header.toNextTag, 1);
}

// A value of one line never holds the end of its record (or of the header), however well its length
// fits: the length took the mark in, so the value ends before it and counts as read to the next tag, and
// what follows the mark is read as the file has it. No QSO takes another's values, none is lost.
TEST_F(Reader, AValueOfOneLineNeverHoldsARecordsEnd)
{
    // The first row's length 22 fits by its count: John 4, the EOR tag 5, and the next CALL with
    // its value 13, ending right before the QSO_DATE tag. Nothing but the record's end inside the
    // value shows that it is wrong. In the third row " x" is left between two EOR marks, which
    // makes a record without a field, read as no QSO.
    const struct {
        const char* what;
        QByteArray file;
        QStringList records;  // call|name|notes of each record, "!" before one read as no QSO
        int32_t toNextTag = 1;
    } cases[] = {
        {"a length that ends right before a later tag",
         "<CALL:5>K1ABC<QSO_DATE:8>20240115<TIME_ON:4>1200<BAND:3>40m<MODE:2>CW<NAME:22>John<EOR>"
         "<CALL:5>K2DEF<QSO_DATE:8>20240116<TIME_ON:4>1300<BAND:3>20m<MODE:3>SSB<EOR>\r\n" +
             QsoItems("K3GHI") + "<EOR>\r\n",
         {"K1ABC|John|", "K2DEF||", "K3GHI||"}},
        {"the mark in small letters, blanks inside",
         QsoItems("K1ABC") + "<NAME:11>Bob < eor >" + QsoItems("K2DEF") + "<EOR>", {"K1ABC|Bob|", "K2DEF||"}},
        {"a comment around a record's end with a word after it",
         QsoItems("W1AW") + Item("COMMENT", "ends <EOR> x") + "\r\n<EOR>\r\n", {"W1AW||ends", "!||"}},
        {"a comment around a record's end and a tag",
         QsoItems("W1AW") + Item("COMMENT", "see <b>QSL</b> <EOR> <CALL:4>K1AB soon") + "<EOR>",
         {"W1AW||see <b>QSL</b>", "K1AB soon||"}, 2},  // the call's length did not fit " soon" either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadBytes(c.file);
        QStringList got;
        // The loop goes by index because the results lie beside the records in a vector of their
        // own.
        for (size_t i = 0; i < read.records.size(); ++i) {
            const LogEntry& e = read.records[i];
            got << (read.results[i] ? "" : "!") + QStringList({e.x_callsign, e.x_name, e.x_notes}).join('|');
        }
        EXPECT_EQ(got, c.records);
        EXPECT_EQ(read.toNextTag, c.toNextTag);
        // Even the record marked as no QSO is counted neither as broken nor as unended.
        EXPECT_EQ(read.broken + read.unended, 0);
    }

    // The first record keeps its own date, time, band and mode.
    const Read read = ReadBytes(cases[0].file);
    ASSERT_EQ(read.records.size(), 3u);
    QStringList got;
    for (const LogEntry& e : read.records)
        got << QStringList({e.x_callsign, e.x_qsodate, e.x_qsotime, e.x_frequency, e.x_mode}).join('|');
    // The second record has a date, time, band and mode of its own. Any of them in the first line
    // would show that K1ABC's record had run on past its end. 7.000 and 14.000 come from the
    // bands, as these two have no FREQ.
    EXPECT_EQ(got, QStringList({"K1ABC|01/15/24|1200|7.000|CW", "K2DEF|01/16/24|1300|14.000|SSB",
                                "K3GHI|01/15/24|1200|7.025|CW"}));
}

// The reader is used directly here, since the reset has to come between two reads, while the
// fixture's helpers read a file to its end in one go.
TEST_F(Reader, ResetReadsAgainAndHeaderOnlyFileIsEmpty)
{
    QString path = WriteFile(QStringLiteral("r.adi"), "<PROGRAMID:4>LoTW<EOH><CALL:1>A<EOR><CALL:1>B<EOR>");
    ADIFIn in;
    ASSERT_TRUE(in.ADIFOpenFile(path, QString()));
    LogEntry e;
    bool eof = false;
    EXPECT_TRUE(in.ADIFImportNext(e, eof));
    EXPECT_EQ(e.x_callsign, "A");
    // Two records are in the file, so without the reset the next read would give B.
    ASSERT_TRUE(in.ADIFResetFile());
    // A fresh entry is used so that the A checked below can't be left over from the first read.
    LogEntry again;
    EXPECT_TRUE(in.ADIFImportNext(again, eof));
    EXPECT_EQ(again.x_callsign, "A");
    EXPECT_EQ(in.sProgramID, "LoTW");

    const Read header = ReadBytes("Header text\r\n<PROGRAMID:3>Foo\r\n<EOH>\r\n");
    EXPECT_TRUE(header.records.empty());
    // The header's PROGRAMID tag has no EOR behind it, yet it must not count as a record without
    // its end.
    EXPECT_EQ(header.unended, 0);
}

}  // namespace
}  // namespace ADIFTest
