/*
 * Describes the entry fields of the log window as one constant table and moves their text in and
 * out of a QSO record. A row ties a control to its label, container, info frame tag and record
 * member, so code that walks Table() can treat the fields alike. Value and ValueSet use a row to
 * reach the record: address and award lines go through its indexed accessors, the other fields
 * through MemberOf, which yields a pointer to the string itself. FrameOfTag turns a row's tag into
 * an info frame number.
 */
#include "logwindow/LogFields.h"

#include "logdb/LogEntry.h"

#include <cstring>

namespace LogFields {

namespace {
using M = Member;
constexpr const char* kTop = "FrameTop";
constexpr const char* kTimeOff = "FrameTimeOff";
constexpr const char* kLocation = "FrameLocation";
constexpr const char* kSatellite = "FrameSatellite";
constexpr const char* kLog = "FrameLog";
constexpr const char* kAddress = "FrameAddress";
constexpr const char* kStation = "FrameStation";
// The tags of info frames 1 to 4, in that order. A tag belongs to the field, not to its container:
// in FrameLocation, QTH carries QSOInfo while Zone carries none.
constexpr const char* kQSO = "QSOInfo";
constexpr const char* kAwards = "AwardsInfo";
constexpr const char* kAddressTag = "AddressInfo";
constexpr const char* kStationTag = "StationInfo";
// A date box takes two characters more than its mm/dd/yy, so that a date typed or pasted with a
// four-digit year reaches the date check whole, which refuses it, instead of being cut to a two-digit
// year of another year.
constexpr int kDateLength = 10;

// Moving a row changes the tab order. kCount must equal the number of rows: one row too many does
// not compile, but one too few compiles and leaves a last row of null pointers. Labels repeat
// (Grid, County, IOTA), so control and index together identify a field. Award indexes run in
// threes per frame: index 5 is the Accept box of FrameAward(1), since (5 - 1) / 3 is 1 and the
// remainder 1 picks the second label.
const std::array<Field, kCount> kTable = {{
    {"DateText", 0, "Date", kTop, "", M::Date, kDateLength},
    {"TimeText", 0, "Time", kTop, "", M::Time, 4},
    {"TimeOffText", 0, "Time Off", kTimeOff, "", M::TimeOff, 4},
    {"CallText", 0, "Call", kTop, "", M::Call, 15},
    {"FreqText", 0, "Freq", kTop, "", M::Freq, 9},
    {"RSTOutText", 0, "RST Out", kTop, "", M::RSTOut, 7},
    {"RSTInText", 0, "RST In", kTop, "", M::RSTIn, 7},
    {"ModeText", 0, "Mode", kTop, "", M::Mode, 8},
    {"PowerText", 0, "Power", kTop, "", M::Power, 8},
    {"QTHText", 0, "QTH", kLocation, kQSO, M::QTH, 40},
    {"CountyText", 0, "County", kLocation, kQSO, M::County, 35},
    {"StateText", 0, "State/Province", kLocation, kQSO, M::State, 4},
    {"PrefixText", 0, "Country", kLocation, "", M::Prefix, 7},
    {"CountryText", 0, nullptr, kLocation, "", M::Country, 30},
    {"ZoneText", 0, "Zone", kLocation, "", M::Zone, 2},
    {"GridText", 0, "Grid", kLocation, "", M::Grid, 8},
    {"IOTAText", 0, "IOTA", kLocation, kQSO, M::IOTA, 8},
    {"SatelliteNameText", 0, "Sat  Name ", kSatellite, "", M::SatName, 0},
    {"SatelliteModeText", 0, "Sat  Mode ", kSatellite, "", M::SatMode, 0},
    {"ContestOutText", 0, "Test Out ", kSatellite, "", M::ContestOut, 0},
    {"ContestInText", 0, "Test  In   ", kSatellite, "", M::ContestIn, 0},
    {"NameText", 0, "Name", kLog, kQSO, M::Name, 40},
    {"NotesText", 0, "Notes", kLog, kQSO, M::Notes, 100},
    {"QSLSentText", 0, "QSL Sent", kLog, kQSO, M::QSLSent, kDateLength},
    {"QSLRcvdText", 0, "QSL Rcvd", kLog, kQSO, M::QSLRcvd, kDateLength},
    {"LOTWSentText", 0, "LoTW Sent", kLog, kQSO, M::LOTWSent, kDateLength},
    {"LOTWRcvdText", 0, "LoTW Rcvd", kLog, kQSO, M::LOTWRcvd, kDateLength},
    {"eQSLSentText", 0, "eQSL Sent", kLog, kQSO, M::eQSLSent, kDateLength},
    {"eQSLRcvdText", 0, "eQSL Rcvd", kLog, kQSO, M::eQSLRcvd, kDateLength},
    {"QSLViaText", 0, "QSL Via", kLog, kQSO, M::QSLVia, 40},
    {"AddressText", 1, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 2, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 3, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 4, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AddressText", 5, nullptr, kAddress, kAddressTag, M::Address, 100},
    {"AwardText", 1, "Submit", "FrameAward(0)", kAwards, M::Award, kDateLength},
    {"AwardText", 2, "Accept", "FrameAward(0)", kAwards, M::Award, kDateLength},
    {"AwardText", 3, "Reject", "FrameAward(0)", kAwards, M::Award, kDateLength},
    {"AwardText", 4, "Submit", "FrameAward(1)", kAwards, M::Award, kDateLength},
    {"AwardText", 5, "Accept", "FrameAward(1)", kAwards, M::Award, kDateLength},
    {"AwardText", 6, "Reject", "FrameAward(1)", kAwards, M::Award, kDateLength},
    {"AwardText", 7, "Submit", "FrameAward(2)", kAwards, M::Award, kDateLength},
    {"AwardText", 8, "Accept", "FrameAward(2)", kAwards, M::Award, kDateLength},
    {"AwardText", 9, "Reject", "FrameAward(2)", kAwards, M::Award, kDateLength},
    {"StationCallText", 0, "Station Call", kStation, kStationTag, M::MyCallsign, 15},
    {"StationOperatorText", 0, "Op Call", kStation, kStationTag, M::MyOperator, 15},
    {"StationLatitudeText", 0, "Lat", kStation, kStationTag, M::MyLatitude, 30},
    {"StationLongitudeText", 0, "Long", kStation, kStationTag, M::MyLongitude, 30},
    {"StationCityText", 0, "City", kStation, kStationTag, M::MyCity, 40},
    {"StationCountyText", 0, "County", kStation, kStationTag, M::MyCounty, 20},
    {"StationStateText", 0, "State/Prov.", kStation, kStationTag, M::MyState, 4},
    {"StationPrefixText", 0, "Country", kStation, kStationTag, M::MyPrefix, 7},
    {"StationCountryText", 0, nullptr, kStation, kStationTag, M::MyCountry, 30},
    {"StationCQZoneText", 0, "CQ Zone", kStation, kStationTag, M::MyCQZone, 2},
    {"StationITUZoneText", 0, "ITU Zone", kStation, kStationTag, M::MyITUZone, 2},
    {"StationGridText", 0, "Grid", kStation, kStationTag, M::MyGrid, 8},
    {"StationIOTAText", 0, "IOTA", kStation, kStationTag, M::MyIOTA, 8},
}};
}  // namespace

const std::array<Field, kCount>& Table()
{
    return kTable;
}

int FrameOfTag(const char* tag)
{
    if (!tag)
        return 0;
    // Compares the characters, not the pointers, so a tag spelled the same but stored elsewhere
    // still matches.
    if (std::strcmp(tag, kQSO) == 0)
        return 1;
    if (std::strcmp(tag, kAwards) == 0)
        return 2;
    if (std::strcmp(tag, kAddressTag) == 0)
        return 3;
    if (std::strcmp(tag, kStationTag) == 0)
        return 4;
    // Reached by the empty tag of untagged rows and by unknown text. Frame 5, the "No Info" form,
    // has no tag that leads to it.
    return 0;
}

namespace {
// The text member of a field; null for the indexed award and address lines.
QString* MemberOf(LogEntry& e, Member member)
{
    // The pointers returned below lead into this record, some into its station part, and last no
    // longer than the record does.
    StationInfo& my = e.x_oStationInfo;
    // There is no default label, so a compiler that checks enum switches can point out a Member
    // added without a case here.
    switch (member) {
    case M::Date: return &e.x_qsodate;
    case M::Time: return &e.x_qsotime;
    case M::TimeOff: return &e.x_qsotime_off;
    case M::Call: return &e.x_callsign;
    case M::Freq: return &e.x_frequency;
    case M::RSTOut: return &e.x_rstout;
    case M::RSTIn: return &e.x_rstin;
    case M::Mode: return &e.x_mode;
    case M::Power: return &e.x_power;
    case M::QTH: return &e.x_qth;
    case M::County: return &e.x_county;
    case M::State: return &e.x_state;
    case M::Prefix: return &e.x_prefix;
    case M::Country: return &e.x_country;
    case M::Zone: return &e.x_zone;
    case M::Grid: return &e.x_grid;
    case M::IOTA: return &e.x_iota;
    case M::SatName: return &e.x_satellite_name;
    case M::SatMode: return &e.x_satellite_mode;
    case M::ContestOut: return &e.x_contest_out;
    case M::ContestIn: return &e.x_contest_in;
    case M::Name: return &e.x_name;
    case M::Notes: return &e.x_notes;
    case M::QSLSent: return &e.x_qslsent;
    case M::QSLRcvd: return &e.x_qslrcvd;
    case M::LOTWSent: return &e.x_lotw_sent;
    case M::LOTWRcvd: return &e.x_lotw_rcvd;
    case M::eQSLSent: return &e.x_eqsl_sent;
    case M::eQSLRcvd: return &e.x_eqsl_rcvd;
    case M::QSLVia: return &e.x_qslvia;
    case M::MyCallsign: return &my.sMyCallsign;
    case M::MyOperator: return &my.sMyOperator;
    case M::MyLatitude: return &my.sMyLatitude;
    case M::MyLongitude: return &my.sMyLongitude;
    case M::MyCity: return &my.sMyCity;
    case M::MyCounty: return &my.sMyCounty;
    case M::MyState: return &my.sMyState;
    case M::MyPrefix: return &my.sMyPrefix;
    case M::MyCountry: return &my.sMyCountry;
    case M::MyCQZone: return &my.sMyCQZone;
    case M::MyITUZone: return &my.sMyITUZone;
    case M::MyGrid: return &my.sMyGrid;
    case M::MyIOTA: return &my.sMyIOTA;
    // An address or award line also needs its index, which a Member does not carry, so no single
    // string can be named.
    case M::Address:
    case M::Award: return nullptr;
    }
    return nullptr;
}
}  // namespace

QString Value(const LogEntry& entry, const Field& field)
{
    // The two indexed members must be tested first: MemberOf returns null for them, and its result
    // is dereferenced unchecked. For the third AddressText row this reads x_address(3).
    if (field.member == M::Address)
        return entry.x_address(field.index);
    if (field.member == M::Award)
        return entry.x_award(field.index);
    // One MemberOf serves both reading and writing, hence the cast; the record is only read here
    // and the caller gets its own QString.
    return *MemberOf(const_cast<LogEntry&>(entry), field.member);
}

void ValueSet(LogEntry& entry, const Field& field, const QString& value)
{
    // The same order as in Value, for the same null result. The text is handed on as given:
    // maxLength is not applied here, so a caller that bypasses the box must mind the length
    // itself.
    if (field.member == M::Address)
        entry.x_address(field.index, value);
    else if (field.member == M::Award)
        entry.x_award(field.index, value);
    else
        *MemberOf(entry, field.member) = value;
}

}  // namespace LogFields
