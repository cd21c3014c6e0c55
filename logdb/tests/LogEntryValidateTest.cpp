// Whether a QSO may be stored: required fields, field formats and their normal forms, the mode
// explanation, county/grid/IOTA, award dates and rules, and the own-station info.

#include "logdb/tests/LogEntryFixture.h"

namespace LogDbTest {
namespace {

// Checks LogEntry::Validate, which both judges a QSO and rewrites its fields into their normal
// form. Its flag separates the two uses: false checks the formats of what is filled in, and true
// adds the rules for storing, such as required fields, award dates that depend on each other and a
// complete position. A case starts from a good QSO or an empty one, changes a few fields, and
// reads back the result, the fields, the faults told to entryWindow and the boxes recorded in
// scope.ui. Those recordings pile up over a test, so loops that compare them clear them first.
class ValidateTest : public EntryFixture {
protected:
    // Checks a good QSO with one field set to a value, which must be refused and stay as typed. The
    // result is what the window was told: "message => marked field", "|" between several.
    QString Refusal(QString LogEntry::*field, const char* value, bool bCheckRequired)
    {
        // Without this the returned text would also carry the faults and marks of earlier
        // refusals, since all of them are joined.
        entryWindow.Clear();
        LogEntry e = Good();
        e.*field = QString::fromLatin1(value);
        EXPECT_FALSE(e.Validate(bCheckRequired)) << value;
        EXPECT_EQ(e.*field, value) << "a refused text stays as typed";
        return entryWindow.Faults().join('|') + " => " + entryWindow.fields.join('|');
    }
};

// The pointer to member lets one table run over different fields of the record, with the same
// steps for each row.
struct RefusalCase {
    QString LogEntry::*field;
    const char* value;
    const char* told;  // "message => marked field"
};

// The flag is what makes an empty field a fault: every row is refused with it and accepted without
// it.
TEST_F(ValidateTest, RequiredFieldsAreAskedForInOrderOnlyWhenRequired)
{
    const RefusalCase cases[] = {
        {&LogEntry::x_callsign, "", "Call field required => Select CallText(0)"},
        {&LogEntry::x_qsodate, "", "Date field required, use ? for unknown => Select DateText(0)"},
        {&LogEntry::x_qsotime, "", "Time field required, use ? for unknown => Select TimeText(0)"},
        {&LogEntry::x_frequency, "", "Frequency field required, use ? for unknown => Select FreqText(0)"},
        {&LogEntry::x_mode, "", "Mode field required, use ? for unknown => Select ModeText(0)"},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(Refusal(c.field, c.value, true), c.told);
        // A new record is needed here, because Refusal works on its own copy and hands back only
        // the text.
        LogEntry e = Good();
        e.*c.field = QString();
        EXPECT_TRUE(e.Validate(false)) << c.told;
    }

    // "?" counts as present; all five empty name the call first.
    LogEntry unknown = Good();
    unknown.x_qsodate = unknown.x_qsotime = unknown.x_frequency = unknown.x_mode = QStringLiteral("?");
    EXPECT_TRUE(unknown.Validate(true)) << qPrintable(entryWindow.LastComment());
    // With all five fields empty the check stops at the first, so the operator is led through them
    // one at a time, beginning with the call.
    LogEntry empty;
    EXPECT_FALSE(empty.Validate(true));
    EXPECT_EQ(entryWindow.LastComment(), "Call field required");
}

TEST_F(ValidateTest, BadFormatsAreToldWithTheirField)
{
    // Some rows pass one test only to fail the next. 7000.5 lies within 0-30000 but belongs to no
    // band, "EU" is a known continent without an island number, and "1260" has a good hour but a
    // minute of 60. The wording differs too: "13/01/24" has the right shape and is told about its
    // month, while "june" is told about the format.
    const RefusalCase cases[] = {
        {&LogEntry::x_qsodate, "13/01/24", "QSO date - month must be 1-12, use ? for unknown => Select DateText(0)"},
        {&LogEntry::x_qsodate, "june", "QSO date must be mm/dd/yy, use ? for unknown => Select DateText(0)"},
        {&LogEntry::x_qsotime, "2400", "Time must be 0000-2359, use ? for unknown => Select TimeText(0)"},
        {&LogEntry::x_qsotime_off, "1260", "Time must be 0000-2359, use ? for unknown => Select TimeOffText(0)"},
        {&LogEntry::x_frequency, "30001", "Frequency must be 0-30000.000, use ? for unknown => Select FreqText(0)"},
        {&LogEntry::x_frequency, "7000.5", "Frequency 7000.5 MHz is in no band, use ? for unknown => Select FreqText(0)"},
        {&LogEntry::x_power, "0", "Power must be greater than zero, use ? for unknown => Select PowerText(0)"},
        {&LogEntry::x_zone, "41", "Zone must be 1-40, use ? for unknown => Select ZoneText(0)"},
        {&LogEntry::x_qslsent, "1/1", "QSL Sent date must be mm/dd/yy, use ? for unknown => Select QSLSentText(0)"},
        {&LogEntry::x_qslrcvd, "1/1", "QSL Rcvd date must be mm/dd/yy, use ? for unknown => Select QSLRcvdText(0)"},
        {&LogEntry::x_lotw_sent, "1/1", "LoTW Sent date must be mm/dd/yy, use ? for unknown => Select LOTWSentText(0)"},
        {&LogEntry::x_lotw_rcvd, "1/1", "LoTW Rcvd date must be mm/dd/yy, use ? for unknown => Select LOTWRcvdText(0)"},
        {&LogEntry::x_eqsl_sent, "1/1", "eQSL Sent date must be mm/dd/yy, use ? for unknown => Select eQSLSentText(0)"},
        {&LogEntry::x_eqsl_rcvd, "1/1", "eQSL Rcvd date must be mm/dd/yy, use ? for unknown => Select eQSLRcvdText(0)"},
        // Grid and IOTA have no "?" form and no hint (nor has a county: see the county rule below).
        {&LogEntry::x_grid, "?", "Grid format must be XX, XX##, XX##YY, or XX##YY## => Select GridText(0)"},
        {&LogEntry::x_iota, "?", "IOTA should start AF, AN, AS, EU, NA, OC or SA => Select IOTAText(0)"},
        {&LogEntry::x_iota, "EU", "IOTA must be continent + island number (EU-123) => Select IOTAText(0)"},
    };
    // The flag is false, so these refusals do not depend on the QSO being stored; a filled field
    // has to be well formed in either case.
    for (const RefusalCase& c : cases)
        EXPECT_EQ(Refusal(c.field, c.value, false), c.told);

    // Day-first dates are read and told day first.
    TavoInfo::Current().bEuroDate = true;
    // Read day first, "1/13/24" has month 13 and is refused, although it would be January 13 in
    // the other order. "13/1/24" is the reverse and keeps its order when padded to "13/01/24".
    EXPECT_EQ(Refusal(&LogEntry::x_qsodate, "1/13/24", false),
              "QSO date - month must be 1-12, use ? for unknown => Select DateText(0)");
    LogEntry euro = Good();
    euro.x_qsodate = QStringLiteral("13/1/24");
    EXPECT_TRUE(euro.Validate(false));
    EXPECT_EQ(euro.x_qsodate, "13/01/24");
}

TEST_F(ValidateTest, FieldsTakeTheirNormalFormEvenWhenALaterCheckFails)
{
    // Each field is given in a loose form to show what is repaired: digits are padded ("930" to
    // "0930", "5" to "05", "eu5" to "EU-005"), a decimal comma becomes a point with three decimals
    // ("14,2" to "14.200"), and letters are upper-cased. "?" passes through unchanged.
    LogEntry e = Good();
    e.x_qsodate = QStringLiteral("6/1/24");
    e.x_qsotime = QStringLiteral("930");
    e.x_qsotime_off = QStringLiteral("?");
    e.x_frequency = QStringLiteral("14,2");
    e.x_power = QStringLiteral("100");
    e.x_zone = QStringLiteral("5");
    e.x_mode = QStringLiteral("usb");
    e.x_qslsent = QStringLiteral("?");
    e.x_grid = QStringLiteral("fn42");
    e.x_iota = QStringLiteral("eu5");
    // The county list is searched within a state of the USA, so the default English call would not
    // do; with it "dade" would be kept as typed.
    e.x_callsign = QStringLiteral("K1ABC");
    e.x_state = QStringLiteral("FL");
    e.x_county = QStringLiteral("dade");
    EXPECT_TRUE(e.Validate(true)) << qPrintable(entryWindow.LastComment());
    EXPECT_EQ(e.x_qsodate, "06/01/24");
    EXPECT_EQ(e.x_qsotime, "0930");
    EXPECT_EQ(e.x_qsotime_off, "?");
    EXPECT_EQ(e.x_frequency, "14.200");
    EXPECT_EQ(e.x_zone, "05");
    EXPECT_EQ(e.x_mode, "USB");
    EXPECT_EQ(e.x_qslsent, "?");
    EXPECT_EQ(e.x_grid, "FN42");
    EXPECT_EQ(e.x_iota, "EU-005");
    EXPECT_EQ(e.x_county, "Miami-Dade") << "the county list's spelling for the QSO's state";

    // Time is checked before zone, so it is already rewritten when zone 99 stops the check. A
    // caller must not assume that a refused record is unchanged; only the refused field itself
    // stays as typed.
    LogEntry failing = Good();
    failing.x_qsotime = QStringLiteral("930");
    failing.x_zone = QStringLiteral("99");
    EXPECT_FALSE(failing.Validate(true));
    EXPECT_EQ(failing.x_qsotime, "0930");
}

// The Alaska boroughs whose names do not fit the field are stored with its first 20 characters; a
// stored QSO with one checks again and keeps its county.
TEST_F(ValidateTest, LongAlaskaBoroughsCheckAgainUnchanged)
{
    // "Prince of Wales-Outer Ketchikan" is cut after "Oute", its 20th character. The shortened
    // "Prince of Wales..." is completed from the list first and then cut to the same text.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"Prince of Wales-Outer Ketchikan", "Prince of Wales-Oute"},
                 {"skagway-hoonah-angoon", "Skagway-Hoonah-Angoo"},
                 {"Prince of Wales...", "Prince of Wales-Oute"}};
    for (const auto& c : cases) {
        LogEntry e = Good(QStringLiteral("KL7AB"));
        e.x_state = QStringLiteral("AK");
        e.x_county = QString::fromLatin1(c.typed);
        // A failure here ends the test, because the second check below only means something if the
        // first one stored the cut name.
        ASSERT_TRUE(e.Validate(true)) << qPrintable(entryWindow.LastComment());
        EXPECT_EQ(e.x_county, c.stored);
        // The input is now the cut name, which is no full entry of the county list. The lookup has
        // to accept it, or a stored QSO could not be saved again after an edit.
        EXPECT_TRUE(e.Validate(true)) << qPrintable(entryWindow.LastComment());
        EXPECT_EQ(e.x_county, c.stored);
    }
}

// A county is checked, and spelled as the county list spells it, only for a QSO with a country of that
// list (by its prefix, else by its call) or with none known; any other country's county is kept as
// given, as far as the field holds it. A refused county has no "?" form and marks no field.
TEST_F(ValidateTest, ACountyIsCheckedOnlyWhereTheCountyListApplies)
{
    // The fault names the first character that a county may not contain, so each row with "4601"
    // expects this same text.
    const QString digit4 = QStringLiteral("County \"4601\" contains illegal character \"4\"");
    const struct {
        const char* call;
        const char* prefix;
        const char* state;
        const char* county;
        const char* kept;  // nullptr: refused, as told
        QString told;
    } cases[] = {
        {"JA1ABC", "JA", "46", "4601", "4601", ""},
        {"JA1ABC", "", "46", " 4601 ", "4601", ""},  // the call names Japan
        {"JA1ABC", "", "13", "Chiyoda-ku, Tokyo Metropolis", "Chiyoda-ku, Tokyo Me", ""},
        {"G4ABC", "G", "MA", "middlesex", "middlesex", ""},
        {"JA1ABC", "w", "FL", "dade", "Miami-Dade", ""},  // the prefix decides before the call
        {"K1ABC", "", "FL", "dade", "Miami-Dade", ""},
        {"KL7AB", "", "AK", "4601", nullptr, digit4},
        {"K1ABC", "", "46", "4601", nullptr, digit4},
        {"K1ABC", "", "MA", "Middlesex 2", nullptr, "County \"Middlesex 2\" contains illegal character \"2\""},
        {"JA1ABC", "?", "46", "4601", nullptr, digit4},  // no country known
        {"XX1ABC", "", "46", "4601", nullptr, digit4},
    };
    // A kept county is still trimmed and cut: " 4601 " loses its blanks, and "Chiyoda-ku, Tokyo
    // Metropolis" ends after 20 characters at "Tokyo Me". Case is left alone where the list does
    // not apply, so England's "middlesex" stays in lower case even with MA as the state.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.prefix + " " + c.county);
        entryWindow.Clear();
        LogEntry e = Good(QString::fromLatin1(c.call));
        e.x_prefix = QString::fromLatin1(c.prefix);
        e.x_state = QString::fromLatin1(c.state);
        e.x_county = QString::fromLatin1(c.county);
        EXPECT_EQ(e.Validate(true), c.kept != nullptr) << qPrintable(entryWindow.LastComment());
        // A refused county is compared with what was typed, so the operator finds the text
        // unchanged and can correct it.
        EXPECT_EQ(e.x_county, QString::fromLatin1(c.kept ? c.kept : c.county));
        EXPECT_EQ(entryWindow.Faults().join('|'), c.told);
        EXPECT_TRUE(entryWindow.fields.isEmpty());
    }

    // The station's own county follows its own country.
    const struct {
        // The QSO is with G4ABC in every row, so the differing results come from the station's own
        // prefix. An empty one means no country is known, and the county is then checked, just as
        // for the contact.
        const char* prefix;
        const char* county;
        const char* kept;  // nullptr: refused
    } own[] = {{"JA", "4601", "4601"}, {"W", "4601", nullptr}, {"", "4601", nullptr}, {"W", " middlesex", "Middlesex"}};
    for (const auto& c : own) {
        scope.ui.ClearRecords();
        LogEntry e = Good();
        e.x_oStationInfo.sMyPrefix = QString::fromLatin1(c.prefix);
        e.x_oStationInfo.sMyCounty = QString::fromLatin1(c.county);
        EXPECT_EQ(e.Validate(true), c.kept != nullptr) << c.prefix << " " << c.county;
        if (c.kept) {
            EXPECT_EQ(e.x_oStationInfo.sMyCounty, c.kept);
        } else {
            // The station's county fault appears in a message box and ends with a full stop, while
            // the same fault in the contact's county goes to the status line without one.
            EXPECT_EQ(scope.ui.Texts(), QStringList{digit4 + QLatin1Char('.')});
        }
    }
}

// The fault and the mark repeat on every check, but the longer explanation in a box comes once, so
// an operator who tries again is not stopped by it each time.
TEST_F(ValidateTest, UnknownModeIsExplainedOncePerRecord)
{
    LogEntry e = Good();
    e.x_mode = QStringLiteral("WARBLE");
    EXPECT_FALSE(e.Validate(true));
    EXPECT_FALSE(e.Validate(true));
    EXPECT_EQ(entryWindow.Faults(), QStringList({"Unrecognized mode, use ? for unknown",
                                                 "Unrecognized mode, use ? for unknown"}));
    EXPECT_EQ(entryWindow.fields, QStringList({"Select ModeText(0)", "Select ModeText(0)"}));
    // The lines below index the first record, so the test must end here if no box was shown.
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Invalid Mode");
    EXPECT_EQ(scope.ui.Records()[0].style, 48);
    EXPECT_EQ(scope.ui.Records()[0].text, "Right-Click on Mode field to select from a list of known modes.\r\n\r\n"
                                          "To define new modes use Edit/Define Custom Modes.");
    // The flag lives in the record itself, which is why a different QSO with the same bad mode
    // gets its own box.
    EXPECT_TRUE(e.bInvalidModeShown);

    // Reset keeps the flag; another record explains again.
    e.Reset();
    e = Good();
    LogEntry other = Good();
    // The explanation does not depend on the flag for storing; a plain format check brings it up
    // as well.
    other.x_mode = QStringLiteral("WARBLE");
    EXPECT_FALSE(other.Validate(false));
    EXPECT_EQ(scope.ui.Records().size(), 2);
}

TEST_F(ValidateTest, AwardDatesAndTheirRules)
{
    LogEntry bad = Good();
    // 2024 is a leap year, so the message allows 29 days in February and 30 is refused. The marked
    // field carries the award's own index, 5.
    bad.x_award(5, QStringLiteral("2/30/24"));
    EXPECT_FALSE(bad.Validate(false));
    EXPECT_EQ(entryWindow.Faults(), QStringList{"Date - day must be 1- 29, use ? for unknown"});
    EXPECT_EQ(entryWindow.fields, QStringList{"Select AwardText(5)"});

    LogEntry good = Good();
    // Award 2 is accepted because award 1, the submit date of its group, is set too; the table
    // below shows the refusal without it.
    good.x_award(1, QStringLiteral("1/5/24"));
    good.x_award(2, QStringLiteral("?"));
    EXPECT_TRUE(good.Validate(true)) << qPrintable(entryWindow.LastComment());
    EXPECT_EQ(good.x_award(1), "01/05/24");
    EXPECT_EQ(good.x_award(2), "?");

    const struct {
        // The awards work in groups of three, with the submit date first: 4 belongs to 6, and 7 to
        // 8. A 0 in the second place means that only one award is set. The first two rows lack a
        // submit date as well but are told about the conflict, so that rule is tested before the
        // other. A conflict marks the later of the two fields, and a lacking submit date marks the
        // field to be filled.
        int set[2];
        const char* message;
        int marked;
    } rules[] = {
        {{2, 3}, "Can't set dates for both Accept and Reject", 3},
        {{5, 6}, "Can't set dates for both Accept and Reject", 6},
        {{8, 0}, "Submit date required (use ? for unknown)", 7},
        {{6, 0}, "Submit date required (use ? for unknown)", 4},
    };
    for (const auto& r : rules) {
        entryWindow.Clear();
        LogEntry e = Good();
        for (int i : r.set) {
            // Zero only pads the pair and is no award index, so it must not reach x_award.
            if (i > 0)
                e.x_award(i, QStringLiteral("?"));
        }
        EXPECT_FALSE(e.Validate(true)) << r.message;
        EXPECT_EQ(entryWindow.Faults(), QStringList{r.message});
        EXPECT_EQ(entryWindow.fields, QStringList{QStringLiteral("Select AwardText(%1)").arg(r.marked)});
        // The same record passes without the flag, so award dates can be entered in any order
        // before the QSO is stored.
        EXPECT_TRUE(e.Validate(false)) << "the rules wait for the store";
    }
}

TEST_F(ValidateTest, OwnStationPositionNeedsBothHalvesWhenStored)
{
    LogEntry e = Good();
    // One half of the position is well formed, so only the pairing rule can refuse it. The text is
    // trimmed, upper-cased and given two decimals: " 42 21.5 n " becomes "42 21.50 N".
    e.x_oStationInfo.sMyLatitude = QStringLiteral(" 42 21.5 n ");
    EXPECT_FALSE(e.Validate(true));
    EXPECT_EQ(entryWindow.Faults(), QStringList{"If Latitude is set Longitude must also be set"});
    // The field that gets marked is the empty one, not the one that was filled in, since that is
    // where the operator has to type.
    EXPECT_EQ(entryWindow.fields, QStringList{"Select StationLongitudeText(0)"});
    EXPECT_TRUE(e.Validate(false));
    EXPECT_EQ(e.x_oStationInfo.sMyLatitude, "42 21.50 N");

    entryWindow.Clear();
    LogEntry west = Good();
    west.x_oStationInfo.sMyLongitude = QStringLiteral("71 5 W");
    EXPECT_FALSE(west.Validate(true));
    EXPECT_EQ(entryWindow.Faults(), QStringList{"If Longitude is set Latitude must also be set"});
    EXPECT_EQ(entryWindow.fields, QStringList{"Select StationLatitudeText(0)"});
}

TEST_F(ValidateTest, OwnStationFieldsAreCheckedAndNormalised)
{
    LogEntry e = Good();
    // A reference is needed: Validate rewrites the station info inside the record, and a copy
    // would still show the typed values.
    StationInfo& s = e.x_oStationInfo;
    s.sMyLatitude = QStringLiteral("42 21.5 N");
    s.sMyLongitude = QStringLiteral("71 3.6 W");
    s.sMyGrid = QStringLiteral(" fn42ab ");
    s.sMyIOTA = QStringLiteral("na1");
    s.sMyCQZone = QStringLiteral("5");
    s.sMyITUZone = QStringLiteral("8");
    s.sMyState = QStringLiteral("massachusetts");
    s.sMyCounty = QStringLiteral(" middlesex ");
    s.sMyPrefix = QStringLiteral(" w ");
    EXPECT_TRUE(e.Validate(true)) << qPrintable(entryWindow.LastComment() + scope.ui.Texts().join('\n'));
    EXPECT_EQ(s.sMyLatitude, "42 21.50 N");
    EXPECT_EQ(s.sMyLongitude, "71 03.60 W");
    // Only the first four characters are upper-cased; the last pair keeps its small letters,
    // "fn42ab" becoming "FN42ab".
    EXPECT_EQ(s.sMyGrid, "FN42ab");
    EXPECT_EQ(s.sMyIOTA, "NA-001");
    EXPECT_EQ(s.sMyCQZone, "05");
    EXPECT_EQ(s.sMyITUZone, "08");
    EXPECT_EQ(s.sMyState, "MA");
    EXPECT_EQ(s.sMyCounty, "Middlesex");
    EXPECT_EQ(s.sMyPrefix, "W");
    // The country was not set above. It is filled in from the prefix, after " w " has been trimmed
    // and upper-cased.
    EXPECT_EQ(s.sMyCountry, "USA");

    LogEntry canada = Good();
    // No prefix is given, and the province is still recognised and shortened, so a state lookup
    // without a country covers Canada as well as the USA.
    canada.x_oStationInfo.sMyState = QStringLiteral("Ontario");
    EXPECT_TRUE(canada.Validate(true));
    EXPECT_EQ(canada.x_oStationInfo.sMyState, "ON");

    // The state of an entity the tables hold is checked (the District keeps its code); any other
    // entity's subdivision is kept as given.
    const struct {
        const char* prefix;
        const char* state;
        bool ok;
        const char* kept;
    } states[] = {
        {"JA", "01", true, "01"},       {"G", "Middlesex", true, "Middlesex"}, {"W", "dc", true, "DC"},
        {"KL7", "alaska", true, "AK"},  {"VE", "01", false, "01"},           {"W", "Atlantis", false, "Atlantis"},
        {"", "01", false, "01"},
    };
    // The entity decides whether "01" is a fault: Japan keeps it, Canada refuses it, and so does
    // an empty prefix, because the state is then checked as well. A refused state stays as typed.
    for (const auto& c : states) {
        LogEntry e = Good();
        e.x_oStationInfo.sMyPrefix = QString::fromLatin1(c.prefix);
        e.x_oStationInfo.sMyState = QString::fromLatin1(c.state);
        EXPECT_EQ(e.Validate(true), c.ok) << c.prefix << " " << c.state;
        EXPECT_EQ(e.x_oStationInfo.sMyState, c.kept) << c.prefix << " " << c.state;
    }

    // No prefix: the country is never looked at.
    LogEntry none = Good();
    none.x_oStationInfo.sMyCountry = QStringLiteral("Atlantis");
    EXPECT_TRUE(none.Validate(true));
    EXPECT_EQ(none.x_oStationInfo.sMyCountry, "Atlantis");
}

TEST_F(ValidateTest, OwnStationFaults)
{
    const struct {
        // Most station faults go to the status line, but county and prefix faults open a box. The
        // zone message has no "use ? for unknown" hint, unlike the one for the contact's zone. "
        // MA" is refused because the state is not trimmed, although grid, county and prefix are.
        QString StationInfo::*field;
        const char* value;
        const char* status;  // the status line, or empty when a box tells it
        const char* box;
        const char* marked;
    } cases[] = {
        {&StationInfo::sMyGrid, "ZZ99", "Bad grid character 'Z', must be A-R", "", "StationGridText"},
        {&StationInfo::sMyIOTA, "EU", "IOTA must be continent + island number (EU-123)", "", "StationIOTAText"},
        {&StationInfo::sMyCQZone, "0", "Zone must be 1-40", "", "StationCQZoneText"},
        {&StationInfo::sMyITUZone, "91", "ITU Zone must be 1-90", "", "StationITUZoneText"},
        {&StationInfo::sMyState, "Atlantis", "Unknown state/province", "", "StationStateText"},
        {&StationInfo::sMyState, " MA", "Unknown state/province", "", "StationStateText"},
        {&StationInfo::sMyCounty, "Dade 2", "", "County \"Dade 2\" contains illegal character \"2\".",
         "StationCountyText"},
        {&StationInfo::sMyPrefix, "zz9", "", "Unknown prefix 'zz9'.", "StationPrefixText"},
    };
    for (const auto& c : cases) {
        entryWindow.Clear();
        scope.ui.ClearRecords();
        LogEntry e = Good();
        e.x_oStationInfo.*c.field = QString::fromLatin1(c.value);
        // The flag is false, so the station's fields are checked for format even when the QSO is
        // not being stored.
        EXPECT_FALSE(e.Validate(false)) << c.value;
        // Both channels are compared in each case, so a fault told twice, or in the wrong place,
        // fails here.
        EXPECT_EQ(entryWindow.Faults().join('|'), c.status);
        EXPECT_EQ(scope.ui.Texts().join('|'), c.box);
        // Without a box there may be no record at all, and indexing the first one would then be
        // invalid.
        if (*c.box) {
            EXPECT_EQ(scope.ui.Records()[0].title, "Station Info");
        }
        // The field is marked whichever way the fault was told. That includes the station's
        // county, whereas a refused county of the contact marks nothing.
        EXPECT_EQ(entryWindow.fields, QStringList{QStringLiteral("Select %1(0)").arg(c.marked)});
    }
}

}  // namespace
}  // namespace LogDbTest
