#pragma once
// The 57 entry fields of the main log window in tab order: control name (with its index for the address
// and award arrays), label, the container it sits in, the tag that names the info frame to bring
// forward before it takes the focus, the QSO record member it shows and its longest typed text.

#include <QString>
#include <array>

class LogEntry;

namespace LogFields {

enum class Member {
    Date, Time, TimeOff, Call, Freq, RSTOut, RSTIn, Mode, Power,
    QTH, County, State, Prefix, Country, Zone, Grid, IOTA,
    SatName, SatMode, ContestOut, ContestIn,
    Name, Notes, QSLSent, QSLRcvd, LOTWSent, LOTWRcvd, eQSLSent, eQSLRcvd, QSLVia,
    Address, Award,
    MyCallsign, MyOperator, MyLatitude, MyLongitude, MyCity, MyCounty, MyState, MyPrefix, MyCountry,
    MyCQZone, MyITUZone, MyGrid, MyIOTA,
};

struct Field {
    const char* control;  // object name; the arrays share "AddressText" and "AwardText"
    int index;            // 1-based index in its array, 0 for a single control
    const char* label;    // caption of its label, nullptr when it has none of its own
    const char* block;    // object name of its container
    const char* tag;      // "QSOInfo", "AwardsInfo", "AddressInfo", "StationInfo" or ""
    Member member;
    int maxLength;        // 0: no limit is ever set
};

constexpr int kCount = 57;
const std::array<Field, kCount>& Table();

// The info frame (1-4) a tag brings forward; 0 for none.
int FrameOfTag(const char* tag);

// The QSO record's member that a field shows (station fields: the record's own-station values).
QString Value(const LogEntry& entry, const Field& field);
void ValueSet(LogEntry& entry, const Field& field, const QString& value);

}  // namespace LogFields
