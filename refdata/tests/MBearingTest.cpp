// Bearing and distance against an independent great-circle computation, destination points, fixed
// positions, and where BearingFromCall takes the station's and the home station's positions from.

#include "core/ProgramOptions.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "refdata/DXCallsigns.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "testsupport/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Great circle on a sphere of 3959 miles in double precision (Vincenty's form of the central angle,
// atan2 course); longitudes west positive as the program keeps them.
void Reference(double lat1, double lon1, double lat2, double lon2, double& bearingFrom2, double& miles)
{
    const double r = kPi / 180;
    const double p1 = lat1 * r, p2 = lat2 * r, dl = (-lon1 + lon2) * r;  // east positive: l1 - l2
    const double y = std::cos(p1) * std::sin(dl);
    const double x = std::cos(p2) * std::sin(p1) - std::sin(p2) * std::cos(p1) * std::cos(dl);
    const double central = std::atan2(std::hypot(y, x), std::sin(p2) * std::sin(p1) + std::cos(p2) * std::cos(p1) * std::cos(dl));
    miles = central * 3959;
    bearingFrom2 = std::fmod(std::atan2(y, x) / r + 360, 360);
}

double AngleGap(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b + 540, 360) - 180);
    return d;
}

}  // namespace

TEST(Bearing, MatchesAnIndependentGreatCircleInEveryHemisphere)
{
    const struct {
        float lat1, lon1, lat2, lon2;
    } pairs[] = {
        {51.5f, 0.1f, 42.36f, 71.06f},      // London from Boston
        {-33.87f, -151.21f, 42.36f, 71.06f}, // Sydney from Boston
        {35.68f, -139.69f, -34.6f, 58.38f},  // Tokyo from Buenos Aires
        {-1.29f, -36.82f, 64.14f, 21.94f},   // Nairobi from Reykjavik
        {19.43f, 99.13f, -41.29f, -174.78f}, // Mexico City from Wellington
        {71.29f, 156.79f, -77.85f, -166.67f}, // Utqiagvik from McMurdo
        {10, 179.5f, 10, -179.5f},           // across the date line
        {0.5f, 0.5f, -0.5f, -0.5f},
        {40, 100, 40.01f, 100},              // a kilometre or so
    };
    for (const auto& p : pairs) {
        float bearing = -1, distance = -1;
        MBearing::BearingDistance(p.lat1, p.lon1, p.lat2, p.lon2, bearing, distance);
        double refBearing = 0, refMiles = 0;
        Reference(p.lat1, p.lon1, p.lat2, p.lon2, refBearing, refMiles);
        EXPECT_NEAR(distance, refMiles, 0.5 + refMiles * 2e-4) << p.lat1 << "," << p.lon1;
        EXPECT_LT(AngleGap(bearing, refBearing), 0.05) << p.lat1 << "," << p.lon1 << ": " << bearing << " vs " << refBearing;
        EXPECT_GE(bearing, 0);
        EXPECT_LT(bearing, 360);
    }
}

TEST(Bearing, CardinalDirectionsAndSpecialPairs)
{
    // Single precision leaves a mile or two near the antipode, where 1 - a vanishes.
    const struct {
        float lat1, lon1, lat2, lon2;
        float bearing, distance, tolerance;
    } cases[] = {
        {10, 20, 10, 20, 0, 0, 0},             // equal points
        {20, 20, 10, 20, 0, 691.0f, 0.2f},     // due north
        {0, 20, 10, 20, 180, 691.0f, 0.2f},    // due south
        {0, -10, 0, 0, 90, 691.0f, 0.2f},      // due east on the equator (east is negative)
        {0, 10, 0, 0, 270, 691.0f, 0.2f},      // due west
        {0, 180, 0, 0, -1, 12437.6f, 0.2f},    // half way round: any course
        {10, 20, -10, -160, -1, 12437.6f, 3},  // opposite points off the equator
        {-45.5f, 100.25f, 45.5f, -79.75f, -1, 12437.6f, 3},
    };
    for (const auto& c : cases) {
        float bearing = -1, distance = -1;
        MBearing::BearingDistance(c.lat1, c.lon1, c.lat2, c.lon2, bearing, distance);
        EXPECT_NEAR(distance, c.distance, c.tolerance) << c.lat1 << "," << c.lon1;
        if (c.bearing >= 0) {
            EXPECT_LT(AngleGap(bearing, c.bearing), 0.01) << c.lat1 << "," << c.lon1 << ": " << bearing;
        }
    }
}

TEST(Bearing, DestinationPointRetracesACourse)
{
    float lat = 1, lon = 1;
    MBearing::DestinationPoint(0, 0, 90, float(3959 * kPi / 2), lat, lon);
    EXPECT_NEAR(lat, 0, 1e-3);
    EXPECT_NEAR(lon, -90, 1e-3);  // 90 degrees east

    MBearing::DestinationPoint(0, 170, 270, 1000, lat, lon);  // westwards over the date line
    EXPECT_GE(lon, -180);
    EXPECT_LE(lon, 180);
    EXPECT_NEAR(lon, 170 + 1000 / 3959.0 * 180 / kPi - 360, 1e-2);

    MBearing::DestinationPoint(90, 0, 0, 0, lat, lon);  // nowhere from the pole
    EXPECT_NEAR(lat, 90, 1e-3);

    // From home along the course and distance to a station ends at the station.
    const struct {
        float lat, lon;
    } stations[] = {{51.5f, 0.1f}, {-33.87f, -151.21f}, {64.14f, 21.94f}, {-54.8f, 68.3f}};
    for (const auto& s : stations) {
        float bearing = 0, distance = 0;
        MBearing::BearingDistance(s.lat, s.lon, 42.36f, 71.06f, bearing, distance);
        MBearing::DestinationPoint(42.36f, 71.06f, bearing, distance, lat, lon);
        EXPECT_NEAR(lat, s.lat, 0.05) << s.lat;
        EXPECT_LT(AngleGap(lon, s.lon), 0.05) << s.lon << " vs " << lon;
    }
}

TEST(Bearing, ReciprocalBearing)
{
    const struct {
        float in, out;
    } cases[] = {{0, 180}, {180, 0}, {90, 270}, {270, 90}, {359.5f, 179.5f}, {360, 180}, {179.9f, 359.9f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MBearing::ReciprocalBearing(c.in), c.out) << c.in;
}

TEST(Bearing, StateAndProvincePositions)
{
    MStates::StatesInit();
    float lat = -1, lon = -1;
    EXPECT_TRUE(MBearing::StateLatLonGet("Dc", lat, lon));
    EXPECT_EQ(lat, 39);
    EXPECT_EQ(lon, 77);
    EXPECT_TRUE(MBearing::StateLatLonGet("Wyoming", lat, lon));
    EXPECT_EQ(lon, 107);
    lat = lon = -1;
    EXPECT_FALSE(MBearing::StateLatLonGet("Ontario", lat, lon));
    EXPECT_EQ(lat, -1);
    EXPECT_EQ(lon, -1);

    EXPECT_TRUE(MBearing::ProvinceLatLonGet("Ontario", lat, lon));
    EXPECT_EQ(lat, 49);
    EXPECT_EQ(lon, 85);
    EXPECT_TRUE(MBearing::ProvinceLatLonGet("Texas", lat, lon));
    EXPECT_EQ(lat, 52);
    EXPECT_EQ(lon, 95);
    EXPECT_TRUE(MBearing::ProvinceLatLonGet("PEI", lat, lon));
    EXPECT_EQ(lat, 46);
    EXPECT_EQ(lon, 63);  // Prince Edward Island lies at 63 W
}

namespace {

// Callbook records stand in as CallbookPlace values: the handle points at one and the reading hook
// reads it back; the bearing code never looks inside a record itself.
CallbookInfoRef Record(const MBearing::CallbookPlace& place)
{
    auto holder = std::make_shared<MBearing::CallbookPlace>(place);
    return CallbookInfoRef(holder, reinterpret_cast<CallbookInfo*>(holder.get()));
}

// A home station at Boston by its own position, two countries with positions and a callbook of one
// station; the country tables are emptied again afterwards.
struct FromCall : ::testing::Test {
    MBearing::Settings settings;
    QStringList searched;
    MBearing::CallbookPlace callbookAnswer;
    bool callbookKnows = true;

    void SetUp() override
    {
        MStates::StatesInit();
        MPrefixes::TablesReset();
        settings.sMyLatitude = "42 21.6 N";
        settings.sMyLongitude = "71 03.6 W";
        settings.sMyState = "MA";
        settings.iMyPrefixIndex = 1;
        CountriesSet({{"W", "United States", 37, 91}, {"VK", "Australia", -25, -135}, {"XX", "Nowhere", 0, 0}});
        auto& hooks = MBearing::Seams();
        hooks.settings = [this] { return settings; };
        hooks.callbookSearch = [this](const QString& call) {
            searched << call;
            return callbookKnows ? Record(callbookAnswer) : CallbookInfoRef();
        };
        hooks.callbookPlace = [](const CallbookInfo& r) { return *reinterpret_cast<const MBearing::CallbookPlace*>(&r); };
    }
    void TearDown() override
    {
        MBearing::Seams() = {};
        MPrefixes::TablesReset();
    }

    struct Country {
        const char* prefix;
        const char* name;
        float lat, lon;
    };
    static void CountriesSet(std::initializer_list<Country> countries)
    {
        auto& t = MPrefixes::Table();
        t.iCountryCount = int(countries.size());
        t.sCountryPrefix = {QString()};
        t.sCountryName = {QString()};
        t.xCountryLatitude = {0};
        t.xCountryLongitude = {0};
        for (const Country& c : countries) {
            t.sCountryPrefix.push_back(c.prefix);
            t.sCountryName.push_back(c.name);
            t.xCountryLatitude.push_back(c.lat);
            t.xCountryLongitude.push_back(c.lon);
        }
    }

    // BearingFromCall with the given inputs; the station's position comes back in lat and lon.
    bool Run(const QString& call, int& country, float& lat, float& lon, const QString& grid = {},
             const QString& state = {}, bool useCallbook = false, CallbookInfoRef* record = nullptr)
    {
        CallbookInfoRef none;
        CallbookInfoRef& callbook = record ? *record : none;
        return MBearing::BearingFromCall(call, country, bearing, distance, useCallbook, callbook, lat, lon, grid, state);
    }
    // Bearing and distance from Boston to a point by the independent computation.
    void ExpectFromHome(float lat, float lon, double factor = 1)
    {
        double refBearing = 0, refMiles = 0;
        Reference(lat, lon, 42.36, 71.06, refBearing, refMiles);
        EXPECT_NEAR(distance, refMiles * factor, 0.5 + refMiles * factor * 2e-4);
        EXPECT_LT(AngleGap(bearing, refBearing), 0.05) << bearing << " vs " << refBearing;
    }

    float bearing = -1, distance = -1;
};

}  // namespace

TEST_F(FromCall, AGivenPositionCountsUnlessBothAreZero)
{
    int country = 0;
    float lat = 0, lon = 10;
    ASSERT_TRUE(Run("", country, lat, lon));
    EXPECT_EQ(lon, 10);
    ExpectFromHome(0, 10);

    lat = lon = 0;
    EXPECT_FALSE(Run("", country, lat, lon));
    EXPECT_EQ(bearing, 0);
    EXPECT_EQ(distance, 0);
}

TEST_F(FromCall, GridThenStateThenCallbook)
{
    int country = 0;
    float lat = 0, lon = 0;
    ASSERT_TRUE(Run("", country, lat, lon, "JO01", "NH"));  // the locator wins over the state
    EXPECT_NEAR(lat, 51.5, 0.01);
    EXPECT_NEAR(lon, -1, 0.01);

    lat = lon = 0;
    ASSERT_TRUE(Run("", country, lat, lon, "ZZ99", "NH"));  // a refused locator gives nothing
    EXPECT_EQ(lat, 44);
    EXPECT_EQ(lon, 72);
    ExpectFromHome(44, 72);

    lat = lon = 0;
    ASSERT_TRUE(Run("", country, lat, lon, {}, "Quebec"));  // not a state: a province
    EXPECT_EQ(lon, 73);

    lat = lon = 0;
    EXPECT_FALSE(Run("", country, lat, lon, {}, "MA"));  // the home state says nothing
    EXPECT_TRUE(searched.isEmpty());
}

TEST_F(FromCall, CallbookRecordsGivenOrLookedUp)
{
    int country = 0;
    float lat = 0, lon = 0;
    CallbookInfoRef given = Record({2, -37.8f, -145.0f, {}, {}});
    ASSERT_TRUE(Run("VK3XYZ", country, lat, lon, {}, {}, false, &given));
    EXPECT_EQ(country, 2);  // the record's country
    EXPECT_FLOAT_EQ(lat, -37.8f);
    EXPECT_TRUE(searched.isEmpty());

    // Without a record of its own the flag lets the search fill one, handed back to the caller.
    callbookAnswer = {0, 0, 0, "FN42", "NH"};
    CallbookInfoRef filled;
    lat = lon = 0;
    country = 1;
    ASSERT_TRUE(Run("K1ABC", country, lat, lon, {}, {}, true, &filled));
    EXPECT_EQ(searched, QStringList{"K1ABC"});
    ASSERT_TRUE(filled);
    EXPECT_NEAR(lat, 42.5, 0.01);  // the record's locator, then (unused) its state

    callbookAnswer = {0, 0, 0, "", "NH"};
    lat = lon = 0;
    ASSERT_TRUE(Run("K1ABD", country, lat, lon, {}, {}, true));
    EXPECT_EQ(lat, 44);

    // A portable call and a failed lookup give no record.
    searched.clear();
    callbookKnows = false;
    CallbookInfoRef none;
    lat = lon = 0;
    EXPECT_FALSE(Run("K1ABC/4", country, lat, lon, {}, {}, true, &none));
    EXPECT_TRUE(searched.isEmpty());
    EXPECT_FALSE(Run("K1ABC", country, lat, lon, {}, {}, true, &none));
    EXPECT_EQ(searched, QStringList{"K1ABC"});
    EXPECT_FALSE(none);
}

TEST_F(FromCall, CountryPositionsOutsideTheHomeCountryOnly)
{
    int country = 2;
    float lat = 0, lon = 0;
    ASSERT_TRUE(Run("VK2ABC", country, lat, lon));
    EXPECT_EQ(lat, -25);  // southern and eastern: a position all the same
    EXPECT_EQ(lon, -135);
    ExpectFromHome(-25, -135);

    country = 1;
    lat = lon = 0;
    EXPECT_FALSE(Run("W1ABC", country, lat, lon));  // the home country's middle is no position

    country = 3;
    EXPECT_FALSE(Run("XX1A", country, lat, lon));  // a country at 0, 0 has none
}

TEST_F(FromCall, TheHomePosition)
{
    int country = 2;
    float lat = 0, lon = 0;

    // Without its own texts the home station stands at its country's position, in any hemisphere.
    settings.sMyLatitude.clear();
    settings.iMyPrefixIndex = 2;
    lat = 44;
    lon = 72;
    ASSERT_TRUE(Run("", country, lat, lon));
    double refBearing = 0, refMiles = 0;
    Reference(44, 72, -25, -135, refBearing, refMiles);
    EXPECT_NEAR(distance, refMiles, 0.5 + refMiles * 2e-4);

    settings.iMyPrefixIndex = 3;  // a home country at 0, 0
    EXPECT_FALSE(Run("", country, lat, lon));
    settings.iMyPrefixIndex = 0;
    EXPECT_FALSE(Run("", country, lat, lon));

    // A home text that is set but refused gives no home position, whatever the country.
    settings.iMyPrefixIndex = 2;
    settings.sMyLatitude = "42 21.6";
    settings.sMyLongitude = "71 03.6 W";
    EXPECT_FALSE(Run("", country, lat, lon));
}

TEST_F(FromCall, KilometresWhenTheOptionsAskForThem)
{
    int country = 0;
    float lat = 44, lon = 72;
    ASSERT_TRUE(Run("", country, lat, lon));
    const float miles = distance;
    settings.bUseKm = true;
    ASSERT_TRUE(Run("", country, lat, lon));
    EXPECT_FLOAT_EQ(distance, miles * 1.6093f);
}

namespace {
// The shipped prefix file loaded from the program's folder; the home station in Boston by the station
// record of the options object, its country from the start-up state.
struct Heading : ::testing::Test {
    TestSupport::ScriptedUiScope scope;
    QTemporaryDir dataFolder;
    int searches = 0;

    void SetUp() override
    {
        MStates::StatesInit();
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
        ProgramOptions::Current().sDataAreaName = dataFolder.path();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
        TavoInfo::ResetCurrent();
        Options().oStationInfo->sMyLatitude = "42 21.6 N";
        Options().oStationInfo->sMyLongitude = "71 03.6 W";
        Options().sCallbookType = "Q";
        Tavo::Get().iMyCountryIndex = MPrefixes::CallsignToPrefixIndex("W1AW");
        auto& hooks = MBearing::Seams();
        hooks.callbookIsQRZ = [](const QString& type) { return type == "Q"; };
        hooks.callbookSearch = [this](const QString&) {
            ++searches;
            return CallbookInfoRef();
        };
    }
    void TearDown() override
    {
        MBearing::Seams() = {};
        MPrefixes::TablesReset();
        DXCallsigns::ResetCurrent();
        ProgramOptions::ResetCurrent();
        TavoInfo::ResetCurrent();
        Tavo::Reset();
    }
    static TavoInfo& Options() { return TavoInfo::Current(); }
};
}  // namespace

TEST_F(Heading, NamesTheCountryWithBearingReciprocalAndDistance)
{
    const int england = MPrefixes::CallsignToPrefixIndex("G4ABC");
    ASSERT_GT(england, 0);
    const auto& t = MPrefixes::Table();
    double refBearing = 0, refMiles = 0;
    Reference(t.xCountryLatitude[england], t.xCountryLongitude[england], 42.36, 71.06, refBearing, refMiles);

    const QString text = MBearing::HeadingText("G4ABC");
    const QRegularExpression form(QStringLiteral("^G4ABC \\((.+) - (\\d+)\u00B0/(\\d+)\u00B0 (\\d+) miles\\)$"));
    const QRegularExpressionMatch m = form.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1), t.sCountryName[england]);
    EXPECT_NEAR(m.captured(2).toInt(), refBearing, 1.0);
    EXPECT_EQ((m.captured(3).toInt() + 180) % 360, m.captured(2).toInt());
    EXPECT_NEAR(m.captured(4).toInt(), refMiles, 2.0);

    Options().bUseKm = true;
    EXPECT_TRUE(MBearing::HeadingText("G4ABC").endsWith(QStringLiteral(" km)")));
    EXPECT_NEAR(MBearing::HeadingText("G4ABC").section(' ', -2, -2).toInt(), refMiles * 1.6093, 3.0);
}

TEST_F(Heading, EmptyWithoutAPositionAwayFromHome)
{
    EXPECT_EQ(MBearing::HeadingText("W1ABC"), "");  // the home country's middle is no position
    EXPECT_EQ(MBearing::HeadingText(""), "");
    Options().oStationInfo->sMyLatitude = "north";
    EXPECT_EQ(MBearing::HeadingText("G4ABC"), "");  // no home position
    EXPECT_EQ(searches, 0);
}

TEST_F(Heading, CallbookOnlyWhenAllowedAndNeverForPortableCalls)
{
    EXPECT_EQ(MBearing::HeadingText("W1ABC"), "");
    EXPECT_EQ(searches, 0);
    Options().bCallbookHeadings = true;  // but the callbook is QRZ's
    EXPECT_EQ(MBearing::HeadingText("W1ABC"), "");
    EXPECT_EQ(searches, 0);
    Options().sCallbookType = "H";
    EXPECT_EQ(MBearing::HeadingText("W1ABC"), "");
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(MBearing::HeadingText("W1ABC/4"), "");
    EXPECT_EQ(searches, 1);
}
