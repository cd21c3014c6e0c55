/*
 * Checks the sun's position and the sidereal clock against known values at fixed UTC times, from
 * the day count through to the point where the sun is overhead.
 */
#include "worldmap/SolarPosition.h"

#include <gtest/gtest.h>

namespace {

QDateTime Utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

TEST(SolarPosition, DayNumberAndSiderealTimeAtTheEpoch)
{
    EXPECT_DOUBLE_EQ(SolarPosition::DayNumber(2000, 1, 1, 12, 0), 0.0);
    // Half past midnight is 12.5 hours after the noon epoch.
    EXPECT_DOUBLE_EQ(SolarPosition::DayNumber(2000, 1, 2, 0, 30), 0.5 + 0.5 / 24);
    EXPECT_NEAR(SolarTime::SiderealTime(Utc(2000, 1, 1, 12, 0)), 18.697374558, 1e-9);
    // A whole day later the sidereal clock has gained about 3 min 56 s.
    EXPECT_NEAR(SolarTime::SiderealTime(Utc(2000, 1, 2, 12, 0)), 18.697374558 + 0.0657098244191, 1e-9);
}

TEST(SolarPosition, SubSolarPointMatchesReferenceValues)
{
    struct Case {
        QDateTime when;
        double declination;
        double longitude;  // west positive
    };
    // At 12:00 UTC the longitude is the equation of time at 4 minutes a degree: 16.4 minutes fast
    // in November puts the sun 4.1 degrees west.
    const Case cases[] = {
        {Utc(2000, 1, 1, 12, 0), -23.033, -0.826},
        {Utc(2024, 6, 20, 20, 51), 23.435, 132.302},
        {Utc(2024, 11, 3, 12, 0), -15.299, 4.110},
    };
    for (const Case& c : cases) {
        SolarPosition sun;
        float latitude = 0;
        float longitude = 0;
        SolarTime::SubSolarPoint(c.when, sun, latitude, longitude);
        EXPECT_NEAR(latitude, c.declination, 0.01) << c.when.toString(Qt::ISODate).toStdString();
        EXPECT_NEAR(longitude, c.longitude, 0.01) << c.when.toString(Qt::ISODate).toStdString();
        // Right ascension is in hours, and a full turn must come back as 0, not 24.
        EXPECT_GE(sun.xSolarRA, 0);
        EXPECT_LT(sun.xSolarRA, 24);
    }
}

TEST(SolarPosition, EquationOfTimeAndDistanceFollowTheSeasons)
{
    SolarPosition sun;
    sun.SetSolarPosition(2024, 11, 3, 12, 0);  // early November: the sun runs about 16 minutes fast
    EXPECT_NEAR(sun.xSolarEqTime, 16.4, 0.2);
    EXPECT_NEAR(sun.xSolarDistance, 0.992, 0.002);
    sun.SetSolarPosition(2024, 7, 5, 0, 0);  // aphelion
    EXPECT_NEAR(sun.xSolarDistance, 1.0167, 0.0005);
    // This is longitude along the ecliptic: 90 at the June solstice, then just under a degree a
    // day for two weeks.
    EXPECT_NEAR(sun.xSolarLongitude, 103.2, 0.3);
}

}  // namespace
