/*
 * Resets, copies and compares station records by walking one list of member pointers, kValues. The
 * profile name is not in that list, so CopyTo, IsEqual and IsNull pass over it; kColumns adds it
 * for the rows of the log. A field missing from kValues would be left out of all four methods
 * without any error.
 */
#include "core/StationInfo.h"

#include "core/MStrings.h"

QString StationInfo::*const StationInfo::kValues[kValueCount] = {
    &StationInfo::sMyCallsign, &StationInfo::sMyOperator, &StationInfo::sMyLatitude, &StationInfo::sMyLongitude,
    &StationInfo::sMyIOTA,     &StationInfo::sMyGrid,     &StationInfo::sMyCQZone,   &StationInfo::sMyITUZone,
    &StationInfo::sMyCity,     &StationInfo::sMyState,    &StationInfo::sMyCounty,   &StationInfo::sMyPrefix,
    &StationInfo::sMyCountry,
};

const StationInfo::Column StationInfo::kColumns[kColumnCount] = {
    {"MyInfoName", &StationInfo::sInfoName},   {"MyCall", &StationInfo::sMyCallsign},
    {"MyOperator", &StationInfo::sMyOperator}, {"MyLatitude", &StationInfo::sMyLatitude},
    {"MyLongitude", &StationInfo::sMyLongitude}, {"MyIOTA", &StationInfo::sMyIOTA},
    {"MyGrid", &StationInfo::sMyGrid},         {"MyCQZone", &StationInfo::sMyCQZone},
    {"MyITUZone", &StationInfo::sMyITUZone},   {"MyState", &StationInfo::sMyState},
    {"MyCity", &StationInfo::sMyCity},         {"MyCounty", &StationInfo::sMyCounty},
    {"MyPrefix", &StationInfo::sMyPrefix},     {"MyCountry", &StationInfo::sMyCountry},
};

void StationInfo::Reset()
{
    // Needs its own step, as the loop over kValues does not reach the profile name.
    MStrings::EmptyKeep(sInfoName);
    for (QString StationInfo::*field : kValues)
        MStrings::EmptyKeep(this->*field);
}

void StationInfo::CopyTo(StationInfo& target, bool bReplace, bool bClear) const
{
    for (QString StationInfo::*field : kValues) {
        const QString& value = this->*field;
        QString& into = target.*field;
        // With bReplace and bClear both true an empty source empties the target; with both false
        // only empty target fields are filled.
        if ((bClear || !value.isEmpty()) && (into.isEmpty() || bReplace))
            into = value;
    }
}

bool StationInfo::IsEqual(const StationInfo& other) const
{
    for (QString StationInfo::*field : kValues)
        if ((this->*field).toUpper() != (other.*field).toUpper())
            return false;
    return true;
}

bool StationInfo::IsNull() const
{
    for (QString StationInfo::*field : kValues)
        if (!(this->*field).isEmpty())
            return false;
    return true;
}
