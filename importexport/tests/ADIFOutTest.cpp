// The ADIF writer: the header, the record layout, the encodings of unknown and special values, and a
// log written and read back.

#include "importexport/ADIFOut.h"
#include "importexport/tests/ADIFFixture.h"

#include <QRegularExpression>
#include <functional>

namespace ADIFTest {
namespace {

// The tests share this fixture: FullQso builds a filled QSO that a test alters, and Export sends
// QSOs through a real file. Tests that need no file call ADIFOut::RecordText for the text of one
// record instead.
class Writer : public Fixture {
protected:
    // The header test expects this version in its first line and in PROGRAMVERSION, where its
    // length, 4, is part of the expected text.
    Writer() { TavoInfo::Current().sBrevonVersion = QStringLiteral("6.74"); }

    // A QSO with every field that goes into a file filled.
    static LogEntry FullQso()
    {
        LogEntry e = Qso(QStringLiteral("K1ABC"), QStringLiteral("01/02/25"), QStringLiteral("1234"),
                         QStringLiteral("14.025"), QStringLiteral("CW"));
        e.x_qsotime_off = "1240";
        e.x_rstout = "579";
        e.x_rstin = "559";
        e.x_contest_out = "001";
        e.x_contest_in = "123";
        e.x_satellite_mode = "B";
        e.x_satellite_name = "AO-7";
        e.x_power = "100";
        e.x_zone = "05";
        e.x_qth = "Springfield";
        e.x_state = "MA";
        e.x_county = "Hampden";
        e.x_prefix = "W";
        e.x_country = "United States";
        e.x_qslvia = "BURO";
        e.x_qslsent = "01/03/25";
        e.x_qslrcvd = "?";
        e.x_lotw_sent = "01/04/25";
        // A two-digit year is placed in a century by the clock of the tests: 99 goes out as
        // 19991231, while the 25 of the QSO date goes out as 20250102.
        e.x_eqsl_rcvd = "12/31/99";
        // Four characters but five bytes in UTF-8, so a NAME length of 5 shows that bytes are
        // counted.
        e.x_name = QString::fromUtf8("J\xC3\xB6rg");
        e.x_notes = "nice chat";
        e.x_grid = "FN42ab";
        e.x_iota = "NA-046";
        // The slot number picks the award and its state, as the expected items show: 1 to 3 are
        // DXCC submitted, accepted and rejected, 6 is WAS rejected and 7 is CQWAZ submitted. Slot
        // 1 alone would write a DXCC credit as submitted, but a case that also fills slot 3
        // expects that credit to be gone.
        e.x_award(1, "02/01/25");
        // An award with an unknown date still has to be exported, so "?" goes out as the fixed
        // date 19480807, here in DXCC_ACCEPT.
        e.x_award(2, "?");
        e.x_award(6, "03/01/24");
        e.x_award(7, "04/01/24");
        // The three address lines give an ADDRESS length of 35: 8 + 9 + 14 characters and two line
        // ends of 2 bytes each. A change to one of them changes the lengths the cases expect.
        e.x_address(1, "Jo Smith");
        e.x_address(2, "1 Main St");
        e.x_address(3, "Springfield MA");
        StationInfo& my = e.x_oStationInfo;
        my.sMyCallsign = "W1AW";
        my.sMyOperator = "K1OP";
        my.sMyCQZone = "05";
        my.sMyITUZone = "08";
        my.sMyGrid = "FN31pr";
        my.sMyIOTA = "NA-001";
        // Goes out with the hemisphere first, three digits of degrees and three decimals: N041
        // 42.850. The text therefore differs from what is stored here, which is why the round trip
        // does not compare it.
        my.sMyLatitude = "41 42.85 N";
        my.sMyLongitude = "72 43.65 W";
        my.sMyCity = "Newington";
        my.sMyState = "CT";
        my.sMyCounty = "Hartford";
        // Deliberately at odds with the US call, state and county. MY_DXCC and MY_COUNTRY then
        // differ from the values of the station worked, and MY_CNTY goes out as Hartford without
        // its state; the case that sets the prefix to W expects CT,Hartford.
        my.sMyPrefix = "VE";
        my.sMyCountry = "Canada";
        return e;
    }

    // Writes the QSOs to a file and hands back its bytes.
    QByteArray Export(const std::vector<LogEntry>& qsos, QString path = {})
    {
        // The cases of RecordEncodings all write to this one file, so their checks for absent
        // items rely on each opening starting the file anew.
        if (path.isEmpty())
            path = DataPath(QStringLiteral("out.adi"));
        ADIFOut out;
        // EXPECT is used and not ASSERT, because the fatal assertions of GoogleTest return without
        // a value and so do not compile in a function that returns one.
        EXPECT_TRUE(out.ADIFOpenFile(path, QStringLiteral("ADIF Filename")));
        for (const LogEntry& e : qsos)
            EXPECT_TRUE(out.ADIFExportNext(e));
        // The file has to be closed before its bytes are read, so that the tests compare the
        // finished file.
        EXPECT_TRUE(out.ADIFCloseFile());
        return TestSupport::ReadBytes(path);
    }
};

TEST_F(Writer, HeaderLinesAndLineLengths)
{
    // The path appears in the File line of the header, followed by the date of the test clock.
    Tavo::Get().sCurrentLogPath = "/logs/my.log";
    LogEntry e = FullQso();
    // The tag with its length takes 12 characters, so 70 more make 82, just over the limit of 80.
    e.x_notes = QString(70, 'n');  // an item of 80 or more characters stands alone
    const QByteArray bytes = Export({e, FullQso()});
    // Splitting at LF alone leaves each CR at the end of its line, so a line end written without
    // CR shows up below.
    const QList<QByteArray> lines = bytes.split('\n');
    // Stops the test here if the file is too short to hold the header and a record.
    ASSERT_GT(lines.size(), 9);
    const QList<QByteArray> header = lines.mid(0, 8);
    EXPECT_EQ(header, (QList<QByteArray>{"ADIF Export from Brevon Version 6.74\r", "File: /logs/my.log - 06/01/24\r",
                                         "<PROGRAMID:6>Brevon\r", "<PROGRAMVERSION:4>6.74\r",
                                         "<CREATED_TIMESTAMP:15>20240601 120000\r", "<ADIF_VER:5>3.0.4\r",
                                         "<EOH>\r", "\r"}));
    int eors = 0;
    bool longAlone = false;
    // Records begin at index 8, after the seven header lines and the empty one that closes the
    // header.
    for (qsizetype i = 8; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // What follows the last LF is an empty element without a CR, so an empty line is let
        // through here, and the chop below takes nothing from it.
        ASSERT_TRUE(line.isEmpty() || line.endsWith('\r')) << "LF without CR in line " << i;
        line.chop(line.isEmpty() ? 0 : 1);
        if (line.endsWith(" <EOR>")) {
            ++eors;
            // Looks at the list and not at the copy, so the CR is still there; a line that holds a
            // CR alone is an empty line of the file.
            EXPECT_EQ(lines[i + 1], "\r");  // an empty line after every record
            continue;
        }
        // A blank followed by an opening bracket would be the start of a second item, so its
        // absence shows that the long item has the line to itself. The second QSO has short notes
        // and falls under the limit below.
        if (line.startsWith("<COMMENT:70>"))
            longAlone = line.size() >= 80 && !line.contains(' ' + QByteArray("<"));
        else
            EXPECT_LT(line.size(), 80) << line.constData();
    }
    EXPECT_EQ(eors, 2);
    EXPECT_TRUE(longAlone);
    // The multi-line address ends with a line end of its own, so the item after it begins a new
    // line.
    EXPECT_TRUE(bytes.contains("\r\n<STATION_CALLSIGN:4>W1AW"));
}

// One alteration of the full QSO and the pieces of text its export must and must not hold. A piece
// usually includes the declared length, so a value of the wrong length fails too.
struct Case {
    const char* name;
    std::function<void(LogEntry&)> change;
    QList<QByteArray> present;
    // The pieces are plain substrings: "FREQ" without its colon also rules out FREQ_RX. The case
    // with a Freq2 item in its notes therefore names the tag with the colon, since a receive
    // frequency may be written there.
    QList<QByteArray> absent;
};

TEST_F(Writer, RecordEncodings)
{
    // With an unknown frequency, the writer turns to the Freq and Band items of the notes. "Freq:
    // 75500.1" alone gives 75500.100 and the band 4mm, and "Band: 75G" gives 4mm without a
    // frequency. Where the two disagree the band wins: "Freq: 47300 Band: 6mm" writes BAND alone.
    const Case cases[] = {
        {"unknown frequency and mode", [](LogEntry& e) { e.x_frequency = "?"; e.x_mode = "?"; },
         {}, {"<FREQ", "<BAND", "<MODE", "<SUBMODE"}},
        {"empty frequency is not known either", [](LogEntry& e) { e.x_frequency = ""; }, {"<MODE:2>CW"},
         {"<FREQ", "<BAND"}},
        {"frequency and band", [](LogEntry&) {}, {"<FREQ:6>14.025", "<BAND:3>20M"}, {}},
        {"unknown frequency with the frequency and band its notes keep",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Freq: 47088.1 Band: 6mm"; },
         {"<FREQ:9>47088.100", "<BAND:3>6mm"}, {}},
        {"unknown frequency with a band alone", [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "tnx Band: 630m"; },
         {"<BAND:4>630M"}, {"<FREQ"}},
        {"unknown frequency with a frequency alone",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Freq: 75500.1"; },
         {"<FREQ:9>75500.100", "<BAND:3>4mm"}, {}},
        {"unknown frequency with a Cabrillo band", [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: 75G"; },
         {"<BAND:3>4mm"}, {"<FREQ"}},
        {"a band item of notes stored before, several words without quotes, names no band",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: 30m old"; }, {}, {"<FREQ", "<BAND"}},
        {"nor in quotes", [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: \"30m old\" tnx"; }, {},
         {"<FREQ", "<BAND"}},
        {"a band only a note keeps, before free text stored without quotes",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: 630m tnx fer QSO"; }, {"<BAND:4>630M"}, {"<FREQ"}},
        {"a Cabrillo band before such free text",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: 47G 73"; }, {"<BAND:3>6mm"}, {"<FREQ"}},
        {"a band item before another item names its band",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: 30m Freq2: 10.12 SAT: AO-7 x"; }, {"<BAND:3>30M"},
         {"<FREQ:"}},
        {"a quoted band item before free text names its band",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Band: \"6MM\" tnx"; }, {"<BAND:3>6mm"}, {"<FREQ"}},
        {"a noted frequency outside the noted band is left out",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Freq: 47300 Band: 6mm"; }, {"<BAND:3>6mm"}, {"<FREQ"}},
        {"a noted frequency in no band names none",
         [](LogEntry& e) { e.x_frequency = "?"; e.x_notes = "Freq: 14025000"; },
         {}, {"<FREQ", "<BAND"}},
        {"unknown dates", [](LogEntry& e) { e.x_qsodate = "?"; e.x_award(3, "?"); e.x_qslsent = "?"; },
         {"<DXCC_REJECT:8:D>19480807", "<QSL_SENT:1>Y"}, {"<QSO_DATE", "<QSLSDATE", "CREDIT_SUBMITTED:4>DXCC"}},
        {"years of this decade stay in it", [](LogEntry&) {},
         {"<QSO_DATE:8:D>20250102", "<EQSL_QSLRDATE:8:D>19991231", "<DXCC_ACCEPT:8:D>19480807",
          "<CREDIT_SUBMITTED:4>DXCC", "<CREDIT_GRANTED:4>DXCC", "<WAS_REJECT:8:D>20240301",
          "<CREDIT_SUBMITTED:5>CQWAZ"}, {"<CREDIT_SUBMITTED:3>WAS"}},
        {"Canada writes its province as a state", [](LogEntry& e) { e.x_prefix = "VE"; e.x_state = "ON"; e.x_county = ""; },
         {"<STATE:2>ON", "<DXCC:1>1"}, {"<VE_PROV", "<CNTY"}},
        {"unknown country", [](LogEntry& e) { e.x_prefix = "?"; }, {"<DXCC:1>0", "<STATE:2>MA"}, {}},
        {"county without trailing blanks, Alaska spelling of an older short form",
         [](LogEntry& e) { e.x_state = "AK  "; e.x_county = "Prince of Wales...  "; },
         {"<CNTY:34>AK,Prince of Wales-Outer Ketchikan"}, {}},
        {"modes the table lacks go with their ADIF parent", [](LogEntry& e) { e.x_mode = "FT4"; },
         {"<MODE:4>MFSK", "<SUBMODE:3>FT4"}, {}},
        {"table mode with its export form", [](LogEntry& e) { e.x_mode = "USB"; },
         {"<MODE:3>SSB", "<SUBMODE:3>USB"}, {}},
        {"own station for other programs", [](LogEntry&) {},
         {"<MY_DXCC:1>1", "<MY_COUNTRY:6>Canada", "<MY_LAT:11>N041 42.850", "<MY_LON:11>W072 43.650",
          "<MY_CNTY:8>Hartford"}, {"<MY_LONG:"}},
        {"a county of a country of the county list goes with its state",
         [](LogEntry& e) { e.x_oStationInfo.sMyPrefix = "W"; }, {"<MY_CNTY:11>CT,Hartford", "<CNTY:10>MA,Hampden"}, {}},
        {"a county of another country goes as the log holds it",
         [](LogEntry& e) { e.x_prefix = "JA"; e.x_state = "46"; e.x_county = "4601"; },
         {"<CNTY:4>4601", "<STATE:2>46"}, {"46,"}},
        {"unless a comma in it would be taken for the state's end",
         [](LogEntry& e) { e.x_prefix = "OK"; e.x_state = "PHA"; e.x_county = "Praha, zapad"; },
         {"<CNTY:16>PHA,Praha, zapad"}, {}},
        {"address lines with CR LF between them", [](LogEntry&) {},
         {"<ADDRESS:35:M>Jo Smith\r\n1 Main St\r\nSpringfield MA\r\n<STATION_CALLSIGN"}, {}},
        {"one address line", [](LogEntry& e) { e.x_address(2, ""); e.x_address(3, ""); },
         {"<ADDRESS:8>Jo Smith\r\n"}, {}},
        {"an address line after the first that begins with < goes after a blank",
         [](LogEntry& e) { e.x_address(2, "<CALL:4>W9XX"); },
         {"<ADDRESS:39:M>Jo Smith\r\n <CALL:4>W9XX\r\nSpringfield MA\r\n"}, {}},
        {"line breaks in a single-line value go as blanks", [](LogEntry& e) { e.x_notes = "two\r\nlines "; e.x_name = "Jo\nSmith"; },
         {"<COMMENT:9>two lines", "<NAME:8>Jo Smith "}, {}},
        {"tabs and other control characters go as blanks",
         [](LogEntry& e) {
             // The length is passed because the text holds a NUL, at which a conversion without a
             // length would stop. The NUL becomes a blank, so the name stays 8 characters long.
             e.x_name = QString::fromLatin1("Jo\0Smith", 8);
             // The two control characters become a blank each and are not merged with the blank
             // that follows, which gives three blanks and a length of 8.
             e.x_notes = "tnx\x1b\x07 73";
             // The tab becomes a blank inside the value; the DEL at the end becomes one too and is
             // then dropped, leaving the 7 characters of "Main St".
             e.x_qth = "Main\tSt\x7f";
             // The form feed is replaced one for one, so the address keeps its length of 35.
             e.x_address(2, "1 Main\x0cSt");
         },
         {"<NAME:8>Jo Smith", "<COMMENT:8>tnx   73", "<QTH:7>Main St",
          "<ADDRESS:35:M>Jo Smith\r\n1 Main St\r\nSpringfield MA"},
         {QByteArray(1, '\0'), "\x1b", "\x07", "\x7f", "\x0c", "\t"}},
        {"notes items", [](LogEntry& e) {
             // These fields are emptied so that what the record holds of them can come from the
             // notes alone.
             e.x_contest_in = ""; e.x_satellite_name = ""; e.x_satellite_mode = "";
             // "FREQ2: abc" is no number and must write no FREQ_RX. The satellite name ends at the
             // blank before "fine", and a name found in the notes writes SAT_NAME but no
             // PROP_MODE, unlike one held in the field.
             e.x_notes = "xIN: 5 IN: 7 SAT: AO-91 fine SEC: EMA FREQ2: abc";
         }, {"<SAT_NAME:5>AO-91", "<ARRL_SECT:3>EMA"}, {"<SRX_STRING", "<FREQ_RX", "<PROP_MODE"}},
        {"items after a quoted text that the notes start with",
         [](LogEntry& e) { e.x_satellite_mode = ""; e.x_notes = "\"MODE:X\" - MODE: FM SEC:EMA"; },
         {"<SAT_MODE:2>FM", "<ARRL_SECT:3>EMA"}, {"<SAT_MODE:1>X"}},
        {"and after an opening quote alone", [](LogEntry& e) { e.x_notes = "\"tnx SEC:EMA"; }, {"<ARRL_SECT:3>EMA"}, {}},
        {"no item in a quoted text after other notes, and items after it",
         [](LogEntry& e) {
             // With these fields filled, the writer would have values of its own for them, and an
             // item wrongly taken from the quoted text could go unnoticed.
             e.x_frequency = "?"; e.x_satellite_name = ""; e.x_satellite_mode = "";
             // The doubled quote stands for a quote inside the quoted text and does not end it;
             // the text ends after the x. SEC:EMA lies behind that and is the one item to be read.
             e.x_notes = "sked \"tnx MODE: FT8 SAT: AO-7 Band: 20m \"\"x\" SEC:EMA";
         },
         {"<ARRL_SECT:3>EMA"}, {"<SAT_", "<PROP_MODE", "<BAND", "<FREQ"}},
        {"receive frequency item", [](LogEntry& e) { e.x_notes = "FREQ2: 14.030"; },
         {"<FREQ_RX:6>14.030", "<PROP_MODE:3>SAT", "<QSL_SENT_VIA:1>E"}, {}},
        {"name in UTF-8, its length counting bytes", [](LogEntry&) {}, {"<NAME:5>J\xC3\xB6rg"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh QSO for each case, so that no alteration carries over into the next one.
        LogEntry e = FullQso();
        c.change(e);
        const QByteArray bytes = Export({e});
        for (const QByteArray& item : c.present)
            EXPECT_TRUE(bytes.contains(item)) << item.constData() << "\n" << bytes.constData();
        for (const QByteArray& item : c.absent)
            EXPECT_FALSE(bytes.contains(item)) << item.constData() << "\n" << bytes.constData();
    }
}

// BAND is the band of the ADIF band table that holds FREQ, edges included, whether or not the log
// keeps such a band; a frequency between the table's bands writes no BAND. 137.7 kHz, stored as 138,
// stays on 2190 m.
TEST_F(Writer, BandFollowsTheADIFBandTable)
{
    // Frequencies in MHz with the whole BAND item expected, or an empty text where none may be
    // written. The comparison heeds case, so "70cm" and "1.25CM" also pin down the spelling.
    const std::pair<const char*, const char*> cases[] = {
        {"0.138", "<BAND:5>2190M"}, {"0.139", ""},            {"0.475", "<BAND:4>630M"}, {"0.502", "<BAND:4>560M"},
        {"1.500", ""},              {"2.000", "<BAND:4>160M"}, {"5.059", ""},             {"5.060", "<BAND:3>60M"},
        {"5.450", "<BAND:3>60M"},   {"29.700", "<BAND:3>10M"}, {"29.701", ""},            {"40.680", "<BAND:2>8M"},
        {"54.000", "<BAND:2>6M"},   {"54.001", "<BAND:2>5M"},  {"69.900", "<BAND:2>5M"},  {"70.000", "<BAND:2>4M"},
        {"222.100", "<BAND:5>1.25M"}, {"432.100", "<BAND:4>70cm"}, {"24048.000", "<BAND:6>1.25CM"},
    };
    for (const auto& [mhz, band] : cases) {
        LogEntry e = FullQso();
        e.x_frequency = QString::fromLatin1(mhz);
        // Takes the tag and its value up to the next blank or line end, which is enough because no
        // band name holds a blank.
        const QRegularExpressionMatch written =
            QRegularExpression("<BAND:\\d+>[^ \r\n]*").match(ADIFOut::RecordText(e));
        // Without a match, captured() gives a null string, which Qt treats as equal to an empty
        // one; this is how the empty entries check that BAND is missing.
        EXPECT_EQ(written.captured(), QString::fromLatin1(band)) << mhz;
    }
}

// The values of a QSO that go into a file, own station included.
QStringList Values(const LogEntry& e)
{
    // The round trips see just what is listed here, so a field added to the export must be added
    // to this list as well, or its loss would go unnoticed.
    QStringList v = {e.x_qsodate, e.x_qsotime, e.x_qsotime_off, e.x_callsign, e.x_frequency, e.x_rstin,
                     e.x_rstout, e.x_prefix, e.x_country, e.x_power, e.x_mode, e.x_satellite_name,
                     e.x_satellite_mode, e.x_zone, e.x_qslvia, e.x_qslsent, e.x_qslrcvd, e.x_lotw_sent,
                     e.x_lotw_rcvd, e.x_eqsl_sent, e.x_eqsl_rcvd, e.x_qth, e.x_name, e.x_notes, e.x_grid,
                     e.x_iota, e.x_county, e.x_state, e.x_contest_out, e.x_contest_in};
    // Awards and address lines are numbered from 1, with the count itself as the last number.
    for (int i = 1; i <= LogEntry::kAwardCount; ++i)
        v << e.x_award(i);
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        v << e.x_address(i);
    const StationInfo& m = e.x_oStationInfo;
    // Latitude and longitude are left out, because the export rewrites them in another form;
    // LogReadsBackWithTheSameValues checks that they are present.
    v << m.sMyCallsign << m.sMyOperator << m.sMyCQZone << m.sMyITUZone << m.sMyGrid << m.sMyIOTA
      << m.sMyCity << m.sMyState << m.sMyCounty << m.sMyPrefix << m.sMyCountry;
    return v;
}

TEST_F(Writer, LogReadsBackWithTheSameValues)
{
    LogEntry full = FullQso();
    // A QSO of which little more than the call and the mode is known: the unknown date, time and
    // frequency have to come back as "?".
    LogEntry sparse = Qso(QStringLiteral("VE3XYZ"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                          QStringLiteral("FT8"));
    // An unknown country goes out as DXCC 0. It must come back as unknown and not be worked out
    // from the call, which looks Canadian.
    sparse.x_prefix = "?";
    const QString path = DataPath(QStringLiteral("trip.adi"));
    Export({full, sparse}, path);
    const Read read = ReadAll(path);
    // Fatal, because the records are indexed below.
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.broken + read.unended, 0);

    // Exceptions of a round trip: the frequency with three decimals, the country from the entity table.
    LogEntry expected = full;
    expected.x_frequency = "14.025";
    expected.x_name = QString::fromUtf8("J\xC3\xB6rg");
    const LogEntry& got = read.records[0];
    EXPECT_EQ(Values(got), Values(expected));
    // The file form of the coordinates differs from the stored text, so the test asks only that
    // they were read at all.
    EXPECT_FALSE(got.x_oStationInfo.sMyLatitude.isEmpty());
    EXPECT_FALSE(got.x_oStationInfo.sMyLongitude.isEmpty());

    const LogEntry& back = read.records[1];
    EXPECT_EQ(QStringList({back.x_callsign, back.x_qsodate, back.x_qsotime, back.x_frequency, back.x_mode,
                           back.x_prefix}),
              QStringList({"VE3XYZ", "?", "?", "?", "FT8", "?"}));
}

// What the export writes of what was read reads back the same: address lines that begin like a data
// specifier, single-line values given as lines (type M), NOTES after COMMENT (a line of it that the
// comment holds is not taken twice), a Canadian province, counties holding a comma with no state, and
// values cut to their fields where the cut falls after a blank.
TEST_F(Writer, ImportExportImportGivesTheSameRecords)
{
    // Begins and ends with a blank, so that it can be put between two items of a record.
    const QByteArray qso = " <QSO_DATE:8>20240501 <TIME_ON:4>1200 <FREQ:6>14.025 <MODE:2>CW ";
    // The counties of OK1AB begin with a comma, which stands for an empty state: the first comma
    // ends the state, and "Praha, zapad" keeps its own. The length of 13 counts both commas.
    // Without the leading one, "Praha" would be taken for the state.
    const QByteArray file =
        "<EOH>\r\n<CALL:4>K1AB" + qso +
        Item("ADDRESS", "Jo Smith\r\n <CALL:4>W9XX\r\n <EOR> Box 7\r\nSpringfield MA") + " <EOR>\r\n" +
        "<CALL:6:M>K1\nABC" + qso + "<COMMENT:13:M>first\r\nsecond <EOR>\r\n" +
        "<CALL:5>VE3XY" + qso + "<VE_PROV:2>ON <DXCC:1>1 <COMMENT:2>hi " +
        Item("NOTES", "Met at Dayton.\r\nhi\r\n\r\nQSL via bureau.") + " <EOR>\r\n" +
        "<CALL:6>JA1ABC" + qso + "<DXCC:3>339 <STATE:2>46 <CNTY:4>4601 <EOR>\r\n" +
        "<CALL:5>OK1AB" + qso + "<DXCC:3>503 <CNTY:13>,Praha, zapad <MY_DXCC:3>503 <MY_CNTY:13>,Brno, venkov <EOR>\r\n" +
        "<CALL:5>W1ABC" + qso + Item("NAME", "United Nations Amateur Radio Contest DX Club") + ' ' +
        Item("SAT_NAME", "International Space Station crew, ARISS school contact") + ' ' +
        Item("QTH", "Zürich-Oerlikon, Kanton Zürich, Schweiz und Europa") + ' ' +
        Item("COMMENT", QByteArray(99, 'c') + " end") + ' ' + Item("ADDRESS", QByteArray(99, 'a') + " z") + " <EOR>\r\n";
    const Read first = ReadBytes(file);
    ASSERT_EQ(first.records.size(), 6u);
    const LogEntry& k1ab = first.records[0];
    // The blank in front of the opening bracket is gone after reading. The writer puts one there
    // again, so repeated trips do not pile up blanks.
    EXPECT_EQ(QStringList({k1ab.x_address(1), k1ab.x_address(2), k1ab.x_address(3), k1ab.x_address(4)}),
              QStringList({"Jo Smith", "<CALL:4>W9XX", "<EOR> Box 7", "Springfield MA"}));
    EXPECT_EQ(first.records[1].x_callsign, "K1 ABC");
    EXPECT_EQ(first.records[1].x_notes, "first second");
    EXPECT_EQ(first.records[2].x_state, "ON");
    // The NOTES line "hi" is dropped because the comment already holds it, the empty line vanishes
    // and the others are joined by blanks.
    EXPECT_EQ(first.records[2].x_notes, "hi Met at Dayton. QSL via bureau.");
    EXPECT_EQ(first.records[3].x_state + ',' + first.records[3].x_county, "46,4601");
    const LogEntry& ok1ab = first.records[4];  // counties with a comma and no state
    EXPECT_EQ(QStringList({ok1ab.x_state, ok1ab.x_county, ok1ab.x_oStationInfo.sMyState, ok1ab.x_oStationInfo.sMyCounty}),
              QStringList({"", "Praha, zapad", "", "Brno, venkov"}));
    const LogEntry& w1abc = first.records[5];  // values cut to their fields keep no blank at the cut
    // The first three values are cut at 40 characters and the last two at 100, where the last
    // character kept would be a blank. Dropping it leaves 39 and 99. The umlauts of the QTH count
    // as one character each here, not as two bytes.
    EXPECT_EQ(QStringList({w1abc.x_name, w1abc.x_satellite_name, w1abc.x_qth, w1abc.x_notes, w1abc.x_address(1)}),
              QStringList({"United Nations Amateur Radio Contest DX", "International Space Station crew, ARISS",
                           "Zürich-Oerlikon, Kanton Zürich, Schweiz", QString(99, 'c'), QString(99, 'a')}));

    const QString path = DataPath(QStringLiteral("again.adi"));
    Export(first.records, path);
    const Read again = ReadAll(path);
    ASSERT_EQ(again.records.size(), first.records.size());
    EXPECT_EQ(again.broken + again.unended, 0);
    // The second reading is compared with the first and not with the text of the file: what the
    // first import cut or joined must not change any further.
    for (size_t i = 0; i < first.records.size(); ++i)
        EXPECT_EQ(Values(again.records[i]), Values(first.records[i])) << "record " << i;
}

// Names in every script go out in UTF-8, each length counting the bytes written, and come back as they
// went: the names of Windows-1252 as well as those outside it, on a line of their own, among other items
// and in the lines of a multi-line address.
TEST_F(Writer, NamesOfEveryScriptComeBackAsTheyWent)
{
    const struct {
        const char* name;
        const char* qth;
    } cases[] = {
        {"Jiří Dvořák", "Třebíč"},   {"Zbigniew Głowacki", "Łódź"}, {"Иван Петров", "Москва"},
        {"山田太郎", "東京都港区"},  {"Jörg Müller", "Köln – Süd"}, {"François Œuvrard", "Besançon"},
    };
    std::vector<LogEntry> qsos;
    for (const auto& c : cases) {
        LogEntry e = FullQso();
        e.x_name = QString::fromUtf8(c.name);
        e.x_qth = QString::fromUtf8(c.qth);
        // An item word behind text outside ASCII: the notes must come back whole, the item
        // included.
        e.x_notes = e.x_qth + QStringLiteral(" SAT: AO-7");
        e.x_address(3, e.x_qth);
        e.x_oStationInfo.sMyCity = e.x_qth;
        qsos.push_back(e);
    }
    const QString path = DataPath(QStringLiteral("names.adi"));
    const QByteArray bytes = Export(qsos, path);
    const Read read = ReadAll(path);
    ASSERT_EQ(read.records.size(), qsos.size());
    EXPECT_EQ(read.broken + read.unended, 0);
    for (size_t i = 0; i < qsos.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The expected items are built from UTF-8 bytes: "Łódź" has 4 characters but 7 bytes, so
        // its QTH must declare 7.
        for (const QByteArray& item : {Item("NAME", cases[i].name), Item("QTH", cases[i].qth),
                                       Item("COMMENT", QByteArray(cases[i].qth) + " SAT: AO-7")})
            EXPECT_TRUE(bytes.contains(item)) << item.constData();
        const LogEntry& e = read.records[i];
        EXPECT_EQ(QStringList({e.x_name, e.x_qth, e.x_notes, e.x_address(3), e.x_oStationInfo.sMyCity}),
                  QStringList({qsos[i].x_name, qsos[i].x_qth, qsos[i].x_notes, qsos[i].x_qth, qsos[i].x_qth}));
    }
}

// A submode read from a file is written back as it came: as a mode of the log wherever a mode key
// (eight characters, no blank) can hold it, also one that no list of ours knows, and also after the
// program starts again with the custom modes of its option file; from the notes where none can hold it
// ("VARA FM 1200", "OLIVIA 4/125", "JT9H FAST"). A file of them read again from its own export gives
// every MODE and SUBMODE back, its notes unchanged.
TEST_F(Writer, SubmodesComeBackAsTheyCameIn)
{
    // The submode "?" is an unknown one and writes no SUBMODE, hence "PSK/". The last entry holds
    // quotes and the text of a notes item within the submode, which must neither end it early nor
    // be taken for an item.
    const struct {
        const char* mode;
        const char* submode;
        const char* written;  // MODE/SUBMODE as the export writes them
    } cases[] = {
        {"MFSK", "FT4", "MFSK/FT4"},
        {"MFSK", "FT2", "MFSK/FT2"},
        {"NEWMODE", "NEWSUB", "NEWMODE/NEWSUB"},
        {"SSB", "USB", "SSB/USB"},
        {"PSK", "?", "PSK/"},
        {"DYNAMIC", "FREEDATA", "DYNAMIC/FREEDATA"},
        {"MFSK", "FST4W", "MFSK/FST4W"},
        {"MFSK", "JS8", "MFSK/JS8"},
        {"MFSK", "Q65", "MFSK/Q65"},
        {"DYNAMIC", "VARA HF", "DYNAMIC/VARA HF"},
        {"DYNAMIC", "VARA FM 1200", "DYNAMIC/VARA FM 1200"},
        {"DYNAMIC", "VARA FM 9600", "DYNAMIC/VARA FM 9600"},
        {"DYNAMIC", "VARA SATELLITE", "DYNAMIC/VARA SATELLITE"},
        {"OLIVIA", "OLIVIA 4/125", "OLIVIA/OLIVIA 4/125"},
        {"OLIVIA", "OLIVIA 32/1000", "OLIVIA/OLIVIA 32/1000"},
        {"JT9", "JT9E FAST", "JT9/JT9E FAST"},
        {"JT9", "JT9H FAST", "JT9/JT9H FAST"},
        {"PSK", "8PSK125FL", "PSK/8PSK125FL"},
        {"MTONE", "SCAMP_FAST", "MTONE/SCAMP_FAST"},
        {"DYNAMIC", "VARA \"FM\" MODE:FM", "DYNAMIC/VARA \"FM\" MODE:FM"},
    };
    QByteArray file;
    QStringList expected;
    for (const auto& c : cases) {
        // Each record has a comment of its own, so a submode kept in the notes has to share them
        // with other text.
        file += "<CALL:4>K1AB <FREQ:6>14.070 " + Item("MODE", c.mode) + ' ' + Item("SUBMODE", c.submode) +
                " <COMMENT:3>tnx <EOR>\r\n";
        expected << QString::fromLatin1(c.written);
    }
    // The value of an item of a record's text, by its declared length.
    const auto item = [](const QString& text, const QString& tag) {
        // The value is taken by its declared length, since a submode such as "VARA FM 1200" holds
        // blanks. The length counts bytes and mid() counts characters; the two agree because these
        // values are plain ASCII. The opening bracket keeps MODE from matching inside SUBMODE.
        const QRegularExpressionMatch m = QRegularExpression("<" + tag + ":(\\d+)>").match(text);
        // A missing item gives an empty text, so a record without SUBMODE ends in a bare slash.
        return m.hasMatch() ? text.mid(m.capturedEnd(), m.captured(1).toInt()) : QString();
    };
    // The MODE/SUBMODE each record of a file is exported with, and the records' export.
    const auto written = [&](const QByteArray& bytes, QByteArray* exported = nullptr) {
        QStringList modes;
        // The loop binds to a member of the temporary result, which keeps the whole result alive
        // until the loop ends.
        for (const LogEntry& e : ReadBytes(bytes).records) {
            const QString text = ADIFOut::RecordText(e);
            modes << item(text, "MODE") + '/' + item(text, "SUBMODE");
            if (exported)
                *exported += text.toUtf8();
        }
        return modes;
    };
    QByteArray exported;
    EXPECT_EQ(written(file, &exported), expected);
    QByteArray again;
    EXPECT_EQ(written("<PROGRAMID:6>Brevon <EOH>\r\n" + exported, &again), expected);  // read as our own export
    // The same text after a second trip shows that the export is stable: nothing is added to the
    // notes or reordered from one trip to the next.
    EXPECT_EQ(again, exported);

    // The option file keeps what the export needs of the custom modes the import made.
    const QStringList options = MBandsModes::CustomModeOptions();
    EXPECT_TRUE(options.contains("Mode=FT2,4,MFSK/FT2")) << qPrintable(options.join(' '));
    // Stands for a new start of the program: the custom modes made by the import have to come back
    // from the option lines alone.
    MBandsModes::BandsModesInit();
    // mid(5) takes off "Mode=", so the call gets "FT2,4,MFSK/FT2".
    for (const QString& line : options)
        EXPECT_TRUE(MBandsModes::CustomModeFromOption(line.mid(5))) << qPrintable(line);
    EXPECT_EQ(MBandsModes::CustomModeOptions(), options);
    // Reading the same file with the restored modes must give the same result as reading it when
    // they were first made.
    EXPECT_EQ(written(file), expected);
}

// A date the log stores is written as stored, also one of a year that its two-digit year would now put
// in the other century (the clock is at 2024: "25" reads as 2025, "27" as 1927); a date changed in
// the record follows the window.
TEST_F(Writer, StoredDatesAreWrittenAsTheLogHoldsThem)
{
    NewLog();
    // The row is written with SQL, because the two-digit dates of an entry could not express 1925
    // or 2027 under this clock.
    Db().Execute("INSERT INTO [Tavo] ([Date], [Time], [When], [Call], [Frequency], [Mhz], [Mode], [Prefix], [QSLSent], "
                 "[QSLRcvd]) VALUES (19250601, 1200, 1925060101200, 'K1ABC', 14025, 14, 'CW', 'W', 20270102, 20270102)");
    // The index is taken from the row just inserted, which ties the award dates to that QSO;
    // ADate1 is the one exported as DXCC_SUBMIT.
    Db().Execute("INSERT INTO [Awards] ([TavoIndex], [ADate1], [ADate2], [ADate3], [ADate4], [ADate5], [ADate6], [ADate7], "
                 "[ADate8], [ADate9]) SELECT [TavoIndex], 19250315, -2, -2, -2, -2, -2, -2, -2, -2 FROM [Tavo]");
    LogRecords all;
    ASSERT_TRUE(all.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    LogEntry e;
    ASSERT_TRUE(all.EntryLoadCurrent(e));
    // By its text alone this date would read as 2025, so the 1925 expected below can come only
    // from what was stored.
    ASSERT_EQ(e.x_qsodate, "06/01/25");
    // Stored as 20270102 like the sent date, but the changed text no longer matches it, so the
    // window applies and gives 19270103. The untouched sent date stays 20270102.
    e.x_qslrcvd = "01/03/27";  // typed anew
    const QString text = ADIFOut::RecordText(e);
    for (const char* item : {"<QSO_DATE:8:D>19250601", "<QSLSDATE:8:D>20270102", "<DXCC_SUBMIT:8:D>19250315",
                             "<QSLRDATE:8:D>19270103"})
        EXPECT_TRUE(text.contains(QLatin1String(item))) << item << "\n" << qPrintable(text);
}

TEST_F(Writer, RefusesWithoutEntityTable)
{
    // Without the entity table the export has no country data to work with, and opening must fail.
    MPrefixes::TablesReset();
    QString path = DataPath(QStringLiteral("none.adi"));
    ADIFOut out;
    EXPECT_FALSE(out.ADIFOpenFile(path, QStringLiteral("ADIF Filename")));
    // Fatal, since the message is read by index next; exactly one message may be shown.
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Export Log");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("Can't export, no ADIF info loaded"));
    // The refusal has to come before the file is created, so that no empty export is left behind.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace ADIFTest
