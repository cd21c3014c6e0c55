#pragma once
// The record of a transmitting station: the operator's own station, the station given to imported
// QSOs, and the station of each QSO. Fourteen texts; an empty text means "not set". The record checks
// nothing itself: the station info dialog shapes the values it stores.

#include <QString>

class StationInfo {
public:
    QString sInfoName;  // profile name; a label only, never copied or compared
    QString sMyCallsign;
    QString sMyOperator;
    QString sMyLatitude;
    QString sMyLongitude;
    QString sMyIOTA;
    QString sMyGrid;
    QString sMyCQZone;
    QString sMyITUZone;
    QString sMyState;
    QString sMyCity;
    QString sMyCounty;
    QString sMyPrefix;
    QString sMyCountry;

    // All fourteen fields become empty.
    void Reset();

    // Copies the thirteen station values into target. A field is copied when this record's value is set
    // or bClear is given, and when the target's field is empty or bReplace is given. sInfoName stays.
    void CopyTo(StationInfo& target, bool bReplace, bool bClear) const;

    // The thirteen station values of both records are equal, letter case ignored.
    bool IsEqual(const StationInfo& other) const;

    // All thirteen station values are empty.
    bool IsNull() const;

    // The station values in the order CopyTo and IsEqual walk them.
    static constexpr int kValueCount = 13;
    static QString StationInfo::*const kValues[kValueCount];
};
