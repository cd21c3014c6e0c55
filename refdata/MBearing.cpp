/*
 * Works out the heading and distance from the home station to another one. BearingFromCall tries
 * the sources of a position in turn (given coordinates, grid, state, callbook record, country),
 * finds the home position and passes both to BearingDistance; HeadingText turns the result into a
 * line of text. Longitudes are positive to the west and change sign only inside the spherical
 * formulas. A position of 0/0 means "unknown". Settings and callbook access come through the hooks
 * in Seams, and each hook is tested before it is called.
 */
#include "refdata/MBearing.h"

#include "core/MVal.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/MVerify.h"
#include "core/Math.h"
#include "platform/RtError.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <algorithm>
#include <cmath>

namespace MBearing {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130824;
constexpr float kEarthRadiusMiles = 3959;
constexpr float kKilometresPerMile = 1.6093f;

// Whole degrees, north and west positive: {"CO", 39, 105} is 39 north, 105 west.
struct Place {
    const char* code;
    float latitude, longitude;
};

const Place kStatePlaces[] = {
    {"AK", 65, 150}, {"AL", 33, 87},  {"AR", 35, 92},  {"AZ", 34, 112}, {"CA", 38, 120}, {"CO", 39, 105},
    {"CT", 41, 73},  {"DE", 39, 75},  {"FL", 29, 83},  {"GA", 33, 83},  {"HI", 20, 157}, {"IA", 42, 93},
    {"ID", 43, 115}, {"IL", 40, 89},  {"IN", 40, 86},  {"KS", 39, 97},  {"KY", 38, 85},  {"LA", 31, 92},
    {"MA", 42, 71},  {"MD", 39, 77},  {"ME", 45, 69},  {"MI", 44, 85},  {"MN", 46, 94},  {"MO", 38, 92},
    {"MS", 33, 90},  {"MT", 47, 109}, {"NC", 35, 79},  {"ND", 47, 100}, {"NE", 41, 99},  {"NH", 44, 72},
    {"NJ", 40, 75},  {"NM", 34, 106}, {"NV", 40, 116}, {"NY", 43, 76},  {"OH", 40, 83},  {"OK", 35, 97},
    {"OR", 44, 121}, {"PA", 41, 78},  {"RI", 42, 71},  {"SC", 34, 81},  {"SD", 45, 100}, {"TN", 36, 86},
    {"TX", 32, 98},  {"UT", 40, 112}, {"VA", 38, 79},  {"VT", 44, 73},  {"WA", 47, 120}, {"WI", 45, 90},
    {"WV", 39, 80},  {"WY", 43, 107},
};

const Place kProvincePlaces[] = {
    {"AB", 53, 114}, {"BC", 53, 123}, {"MB", 51, 98},  {"NB", 46, 66},  {"NL", 52, 56},  {"NS", 45, 63},
    {"NT", 64, 105}, {"NU", 65, 95},  {"ON", 49, 85},  {"PE", 46, 63},  {"QC", 46, 73},  {"SK", 51, 105},
    {"YT", 65, 135},
};

// Codes are compared exactly, so callers normalise the text first. Without a match the outputs
// keep their old values.
template <size_t N>
bool PlaceOf(const Place (&places)[N], const QString& code, float& latitude, float& longitude)
{
    for (const Place& p : places) {
        if (code == QLatin1String(p.code)) {
            latitude = p.latitude;
            longitude = p.longitude;
            return true;
        }
    }
    return false;
}

// A settings hook replaces the program's options entirely; the two are not merged.
Settings CurrentSettings()
{
    const Hooks& hooks = Seams();
    return hooks.settings ? hooks.settings() : SettingsFromOptions();
}

// A position is missing only when both its latitude and its longitude are 0.
bool HasPosition(float latitude, float longitude)
{
    // One zero is fine: latitude 0 with longitude 30, a point on the equator, counts as a
    // position.
    return latitude != 0 || longitude != 0;
}

// A country's position from the country tables; false for a row without one.
bool CountryPosition(int row, float& latitude, float& longitude)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    // The row is checked against the sizes of both lists as well as the count before either is
    // indexed.
    if (row < 1 || row > t.iCountryCount || size_t(row) >= t.xCountryLatitude.size() ||
        size_t(row) >= t.xCountryLongitude.size())
        return false;
    if (!HasPosition(t.xCountryLatitude[row], t.xCountryLongitude[row]))
        return false;
    latitude = t.xCountryLatitude[row];
    longitude = t.xCountryLongitude[row];
    return true;
}

bool GridPosition(const QString& grid, float& latitude, float& longitude)
{
    if (grid.isEmpty())
        return false;
    // Converts into local variables, so a bad locator leaves the caller's position as it was.
    QString locator = grid, message;
    float lat = 0, lon = 0;
    if (!MVal::GridToLatLon(locator, lat, lon, message))
        return false;
    latitude = lat;
    longitude = lon;
    return true;
}

// A state text other than the home station's: the state's position, else a province's (which every
// text has).
bool StatePosition(const QString& state, const QString& homeState, float& latitude, float& longitude)
{
    if (state.isEmpty() || state == homeState)
        return false;
    // ProvinceLatLonGet falls back to a fixed point, so every text that gets this far yields a
    // position. The home state is turned away above and leaves the choice to later sources.
    if (!StateLatLonGet(state, latitude, longitude))
        ProvinceLatLonGet(state, latitude, longitude);
    return true;
}

CallbookPlace PlaceOfRecord(const CallbookInfoRef& record)
{
    const Hooks& hooks = Seams();
    if (!record || !hooks.callbookPlace)
        return {};
    return hooks.callbookPlace(*record);
}

// The home station's position: its own latitude and longitude texts when both are set, else its
// country's position.
bool HomePosition(const Settings& s, float& latitude, float& longitude)
{
    // Once both texts are set they alone decide: if one fails its check the result is false, with
    // no fallback to the country.
    if (!s.sMyLatitude.isEmpty() && !s.sMyLongitude.isEmpty()) {
        int position = 1;
        QString formatted, message;
        float lat = 0, lon = 0;
        if (!MVerify::LatitudeVerify(s.sMyLatitude, position, formatted, lat, message))
            return false;
        // Starts the longitude check at 1 again, whatever the latitude check left in the variable.
        position = 1;
        if (!MVerify::LongitudeVerify(s.sMyLongitude, position, formatted, lon, message))
            return false;
        latitude = lat;
        longitude = lon;
        return true;
    }
    return CountryPosition(s.iMyPrefixIndex, latitude, longitude);
}

}  // namespace

Hooks& Seams()
{
    static Hooks hooks;
    return hooks;
}

Settings SettingsFromOptions()
{
    const TavoInfo& options = TavoInfo::Current();
    Settings s;
    s.bUseKm = options.bUseKm;
    s.bCallbookHeadings = options.bCallbookHeadings;
    s.bCallbookIsQRZ = Seams().callbookIsQRZ && Seams().callbookIsQRZ(options.sCallbookType);
    // Without station data the texts stay empty, and HomePosition goes by the country instead.
    if (options.oStationInfo) {
        s.sMyState = options.oStationInfo->sMyState;
        s.sMyLatitude = options.oStationInfo->sMyLatitude;
        s.sMyLongitude = options.oStationInfo->sMyLongitude;
    }
    s.iMyPrefixIndex = Tavo::Get().iMyCountryIndex;
    return s;
}

bool BearingFromCall(const QString& call, int& countryIndex, float& bearing, float& distance, bool useCallbook,
                     CallbookInfoRef& callbook, float& latitude, float& longitude, const QString& grid,
                     const QString& state)
{
    bearing = 0;
    distance = 0;
    const Settings s = CurrentSettings();

    // Latitude and longitude work both ways: non-zero values on entry are used as they are,
    // otherwise the position found is returned in them.
    bool found = HasPosition(latitude, longitude);
    if (!found)
        found = GridPosition(grid, latitude, longitude);
    if (!found)
        found = StatePosition(state, s.sMyState, latitude, longitude);
    if (!found) {
        // A record passed in by the caller is used without a search. One found here goes back
        // through the same reference. Calls with a slash are not searched.
        if (!callbook && useCallbook && !call.isEmpty() && !call.contains(QLatin1Char('/')) &&
            Seams().callbookSearch)
            callbook = Seams().callbookSearch(call);
        const CallbookPlace place = PlaceOfRecord(callbook);
        if (callbook && HasPosition(place.xLatitude, place.xLongitude)) {
            latitude = place.xLatitude;
            longitude = place.xLongitude;
            // A negative index becomes 0, so the prefix lookup below fills in the country.
            countryIndex = std::max(place.iPrefixIndex, 0);
            found = true;
        }
    }

    // Runs even when the position is already known, because the caller also gets the country;
    // HeadingText gives no text without one.
    if (countryIndex == 0)
        countryIndex = MPrefixes::CallsignToPrefixIndex(call);

    // Second use of the record, for one that held no coordinates: its grid first, then its state.
    if (!found && callbook) {
        const CallbookPlace place = PlaceOfRecord(callbook);
        found = GridPosition(place.sGrid, latitude, longitude) ||
                StatePosition(place.sState, s.sMyState, latitude, longitude);
    }
    // The home country's position says nothing about where in it the station is.
    if (!found && countryIndex > 0 && countryIndex != s.iMyPrefixIndex)
        found = CountryPosition(countryIndex, latitude, longitude);
    if (!found)
        return false;

    float homeLatitude = 0, homeLongitude = 0;
    if (!HomePosition(s, homeLatitude, homeLongitude))
        return false;
    // The station goes first and home second, which makes the bearing the one from home towards
    // the station.
    BearingDistance(latitude, longitude, homeLatitude, homeLongitude, bearing, distance);
    // BearingDistance gives miles: 1000 become 1609.3 km.
    if (s.bUseKm)
        distance *= kKilometresPerMile;
    return true;
}

// Haversine distance in miles and the initial bearing from point 2 to point 1. With point 1 at
// 50/0 and point 2 at 40/0 the angle c is 10 degrees or 0.1745 radians, times 3959 about 691
// miles, and the bearing is 0, due north.
void BearingDistance(float latitude1, float longitude1, float latitude2, float longitude2, float& bearing,
                     float& distance)
{
    const float K = float(kDegreesPerRadian);
    const float phi1 = latitude1 / K;
    const float phi2 = latitude2 / K;
    const float lambda1 = -(longitude1 / K);  // east positive
    const float lambda2 = -(longitude2 / K);
    const float dPhi = phi1 - phi2;
    const float dLambda = lambda1 - lambda2;
    const float sinHalfLambda = std::sin(dLambda / 2);
    const float sinHalfPhi = std::sin(dPhi / 2);
    // Rounding can carry a a hair beyond 1 for points nearly opposite; it cannot really leave 0..1.
    const float a = std::clamp(sinHalfLambda * sinHalfLambda * std::cos(phi1) * std::cos(phi2) + sinHalfPhi * sinHalfPhi,
                               0.0f, 1.0f);
    try {
        const float c = 2 * float(Math::ArcTan2(std::sqrt(a), std::sqrt(1 - a)));
        const float d = c * kEarthRadiusMiles;
        const float y = std::sin(dLambda) * std::cos(phi1);
        const float x = std::cos(phi2) * std::sin(phi1) - std::cos(phi1) * std::sin(phi2) * std::cos(dLambda);
        float b = float(Math::ArcTan2(y, x)) * K;
        // The arc tangent runs from -180 to 180 degrees; due west comes out as -90 and becomes
        // 270.
        if (b < 0)
            b += 360;
        // Stored after both calculations have succeeded, so an error cannot leave a bearing
        // without its distance.
        bearing = b;
        distance = d;
    } catch (const RtException&) {
        bearing = 0;
        distance = 0;
    }
}

// The reverse of BearingDistance: the point reached from a start along a bearing in degrees over a
// distance in miles. From 40/0 on bearing 0, 691 miles lead to about 50/0.
void DestinationPoint(float latitude, float longitude, float bearing, float distance, float& latitudeOut,
                      float& longitudeOut)
{
    const float K = float(kDegreesPerRadian);
    const float phi1 = latitude / K;
    const float lambda1 = -(longitude / K);
    const float theta = bearing / K;
    const float delta = distance / kEarthRadiusMiles;
    // Rounding can carry the sine a hair beyond 1 at the poles; it cannot really leave -1..1.
    const float sinPhi2 = std::clamp(std::sin(delta) * std::cos(phi1) * std::cos(theta) +
                                         std::cos(delta) * std::sin(phi1),
                                     -1.0f, 1.0f);
    const float phi2 = float(Math::ArcSin(sinPhi2));
    const float y = std::sin(theta) * std::sin(delta) * std::cos(phi1);
    const float x = std::cos(delta) - std::sin(phi1) * std::sin(phi2);
    // Going nowhere from a pole leaves the longitude as it was.
    const float lambda2 = lambda1 + ((y == 0 && x == 0) ? 0.0f : float(Math::ArcTan2(y, x)));
    latitudeOut = phi2 * K;
    float L = lambda2 * K;
    // Brings the longitude back into range after crossing the 180th meridian: 170 east plus 20
    // degrees eastward is 190, which becomes -170 and is returned as 170 west.
    if (L > 180)
        L -= 360;
    else if (L < -180)
        L += 360;
    longitudeOut = -L;
}

bool StateLatLonGet(const QString& state, float& latitude, float& longitude)
{
    const QString code = MStates::StateNameNormalize(state);
    // An unknown state returns false and leaves the outputs alone, which lets StatePosition try
    // the provinces.
    return !code.isEmpty() && PlaceOf(kStatePlaces, code, latitude, longitude);
}

bool ProvinceLatLonGet(const QString& province, float& latitude, float& longitude)
{
    // An unknown province gets 52 north, 95 west, so the result is true for any text.
    if (!PlaceOf(kProvincePlaces, MStates::ProvinceNameNormalize(province), latitude, longitude)) {
        latitude = 52;
        longitude = 95;
    }
    return true;
}

// Expects 0 to 360 and stays in that range: 45 gives 225, 270 gives 90.
float ReciprocalBearing(float bearing)
{
    if (bearing == 0)
        return 180;
    if (bearing == 180)
        return 0;
    return bearing < 180 ? bearing + 180 : bearing - 180;
}

QString HeadingText(const QString& call)
{
    const Settings s = CurrentSettings();
    int countryIndex = 0;
    float bearing = 0, distance = 0, latitude = 0, longitude = 0;
    CallbookInfoRef callbook;
    // With QRZ as the callbook no search is made, and the heading rests on the country found from
    // the call.
    const bool useCallbook = s.bCallbookHeadings && !s.bCallbookIsQRZ;
    if (!BearingFromCall(call, countryIndex, bearing, distance, useCallbook, callbook, latitude, longitude,
                         QString(), QString()) ||
        countryIndex <= 0)
        return {};
    const MPrefixes::Tables& t = MPrefixes::Table();
    const QString country = size_t(countryIndex) < t.sCountryName.size() ? t.sCountryName[countryIndex] : QString();
    const QChar degree(0x00B0);
    // The casts cut off fractions instead of rounding. The reciprocal is taken from the uncut
    // bearing: 45.9 shows as 45 and 225.
    return call + QStringLiteral(" (") + country + QStringLiteral(" - ") + QString::number(qint64(bearing)) + degree +
           QLatin1Char('/') + QString::number(qint64(ReciprocalBearing(bearing))) + degree + QLatin1Char(' ') +
           QString::number(qint64(distance)) + (s.bUseKm ? QStringLiteral(" km") : QStringLiteral(" miles")) +
           QLatin1Char(')');
}

}  // namespace MBearing
