#pragma once
// Where a station is and how to point at it: its position from whatever is known (a given position,
// a locator, a state or province, a callbook record, its country), the great-circle bearing and
// distance from the home station, the point reached along a bearing, the reciprocal bearing, and the
// heading text of the main window's caption.
//
// Angles are degrees: latitude north positive, longitude west positive; bearings 0 to below 360 from
// true north. Distances are statute miles on an earth of radius 3959 miles; only BearingFromCall
// turns them into kilometres, when the options ask for it.

#include "refdata/CallbookLookup.h"

#include <QString>
#include <functional>

namespace MBearing {

// What a callbook record tells of a station's whereabouts.
struct CallbookPlace {
    int iPrefixIndex = 0;  // country index, 0 or below when none
    float xLatitude = 0;   // both 0: no position
    float xLongitude = 0;
    QString sGrid;
    QString sState;
};

// What the bearing needs of the options and of the home station, read when a bearing is computed.
struct Settings {
    bool bUseKm = false;             // distances in kilometres
    bool bCallbookHeadings = false;  // the heading text may use a callbook position
    bool bCallbookIsQRZ = false;     // the configured callbook is one of the QRZ service's editions
    QString sMyState;                // the home station's state, latitude and longitude texts
    QString sMyLatitude;
    QString sMyLongitude;
    int iMyPrefixIndex = 0;          // the home station's country index
};

// The settings as the options object and the start-up state hold them now.
Settings SettingsFromOptions();

// Where the settings and the callbook come from; tests replace them. An empty hook means: settings
// from the options, a callbook type that is not QRZ's, no callbook.
struct Hooks {
    std::function<Settings()> settings;
    // Whether a callbook type code names one of the QRZ service's two editions.
    std::function<bool(const QString& callbookType)> callbookIsQRZ;
    // The cached callbook search; an empty handle when the call is not found.
    std::function<CallbookInfoRef(const QString& call)> callbookSearch;
    // The whereabouts held in a callbook record.
    std::function<CallbookPlace(const CallbookInfo& record)> callbookPlace;
};
Hooks& Seams();

// The station's position (given, or found here), its country index and bearing and distance from the
// home station. callbook is the caller's record (in) or the one a lookup made (out), empty when none.
// False when the station or the home station has no position; position, country and record come back
// in any case.
bool BearingFromCall(const QString& call, int& countryIndex, float& bearing, float& distance, bool useCallbook,
                     CallbookInfoRef& callbook, float& latitude, float& longitude, const QString& grid,
                     const QString& state);

// The initial course from point 2 towards point 1 and the distance in miles; 0 and 0 when they cannot
// be computed (two equal points).
void BearingDistance(float latitude1, float longitude1, float latitude2, float longitude2, float& bearing,
                     float& distance);

// The point reached from a start point along a bearing after a distance in miles.
void DestinationPoint(float latitude, float longitude, float bearing, float distance, float& latitudeOut,
                      float& longitudeOut);

// A state's position (whole degrees); false, outputs untouched, when the text names no state.
bool StateLatLonGet(const QString& state, float& latitude, float& longitude);
// A province's position; any other text gives the middle of Canada, 52 N 95 W. Always true.
bool ProvinceLatLonGet(const QString& province, float& latitude, float& longitude);

float ReciprocalBearing(float bearing);

// "G4ABC (England - 45°/225° 3300 miles)", or "" when the call gives no bearing.
QString HeadingText(const QString& call);

}  // namespace MBearing
