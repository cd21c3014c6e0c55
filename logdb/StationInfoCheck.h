#pragma once
// The checks of the station info dialog as data: from the texts of its boxes to the values it stores,
// or to the first failure with its message and the box that gets the focus. Nothing here touches a
// widget; the dialog (StationInfoForm) shows the boxes' new texts, the message and the focus.
//
// The checks run in a fixed order (call and operator case, latitude and longitude, IOTA, grid, CQ and
// ITU zone, state or province, county); a box whose check passed before a failure already shows its
// normal form. Latitude and longitude boxes keep what was typed: only the stored values are normal.

#include "core/StationInfo.h"

#include <QString>

namespace StationInfoCheck {

enum class Box { None, Call, Operator, Latitude, Longitude, IOTA, Grid, CQZone, ITUZone, City, State, County };

// The texts of the boxes.
struct Fields {
    QString sCall, sOperator, sLatitude, sLongitude, sIOTA, sGrid, sCQZone, sITUZone, sCity, sState, sCounty;
};

// The country entry a listed state or province asks for when no country is chosen.
enum class HomeCountry { None, USA, Canada };

struct Result {
    bool bOK = false;
    Fields shown;                        // what the boxes show afterwards
    StationInfo values;                  // the stored values (all but prefix and country) when bOK
    HomeCountry country = HomeCountry::None;
    QString sMessage;                    // the failure's text
    Box focus = Box::None;               // the box that gets the focus after a failure
    bool bCountyQuestion = false;        // the county is unknown: ask whether to pick it from the list
};

// Runs the checks over the typed texts; bUpperCaseCalls turns call and operator into capitals first.
// sCountryPrefix is the main prefix of the chosen country, empty while none is chosen: the state is
// checked against the US and Canadian lists, and the county against the county list, only for an entity
// that has one (or none yet).
Result Run(const Fields& typed, bool bUpperCaseCalls, const QString& sCountryPrefix);

// The help text shown after a latitude or longitude that was not accepted.
QString LatitudeHelp();
QString LongitudeHelp();

}  // namespace StationInfoCheck
