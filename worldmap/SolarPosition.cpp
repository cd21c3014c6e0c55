/*
 * Computes the sun's place from a UTC time by short series in the day number counted from noon of
 * 2000 January 1. SubSolarPoint ties the parts together: it fills the caller's SolarPosition, then
 * sets right ascension against sidereal time to find the longitude where the sun is overhead.
 */
#include "worldmap/SolarPosition.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr double kFullTurn = 6.28318530717958;
constexpr double kHalfTurn = 3.14159265358979;
constexpr double kDegreesPerRadian = 57.29577951308238;

// An angle in radians brought into 0..2pi.
double Reduce(double x)
{
    const double b = x / kFullTurn;
    // trunc rounds towards zero, so a negative angle leaves a negative remainder, which a full
    // turn lifts into range.
    double r = (b - std::trunc(b)) * kFullTurn;
    if (r < 0)
        r += kFullTurn;
    return r;
}
}  // namespace

double SolarPosition::DayNumber(int year, int month, int day, int hour, int minutes)
{
    const int32_t y = year;
    // The divisions must stay integer divisions. For 2000 January 1 the terms are 734000 - 3500 +
    // 30 + 1 = 730531; less 730531.5 plus half a day, noon gives 0.
    const int32_t whole = 367 * y - (7 * (y + (month + 9) / 12)) / 4 + (275 * month) / 9 + day;
    return double(whole) - 730531.5 + (hour + minutes / 60.0) / 24;
}

void SolarPosition::SetSolarPosition(int iYear, int iMonth, int iDay, int iHour, int iMinutes)
{
    const double d = DayNumber(iYear, iMonth, iDay, iHour, iMinutes);
    const double L = Reduce(4.894967873435812 + 0.01720279239372154 * d);
    const double g = Reduce(6.240040768070281 + 0.01720197034364385 * d);
    const double lambda = Reduce(L + 0.03342305517569138 * std::sin(g) + 0.00034906585039886555 * std::sin(2 * g));
    const double epsilon = 0.4090877233749505 - 6.981317007977311e-9 * d;

    const double y = std::sin(lambda) * std::cos(epsilon);
    const double x = std::cos(lambda);
    // atan covers just the right half of the circle; the signs of x and y bring alpha into the
    // quadrant of lambda.
    double alpha = std::atan(y / x);
    if (x < 0)
        alpha += kHalfTurn;
    if (y < 0 && x > 0)
        alpha += kFullTurn;
    const double s = std::sin(epsilon) * std::sin(lambda);
    const double delta = std::atan(s / std::sqrt(1 - s * s));

    meanLongitude_ = L;
    xSolarDays = d;
    xSolarLongitude = lambda * kDegreesPerRadian;
    xSolarDistance = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g);
    xSolarRA = alpha * kDegreesPerRadian / 15;
    xSolarDec = delta * kDegreesPerRadian;
    xSolarEqTime = (L - alpha) * kDegreesPerRadian * 4;
}

namespace SolarTime {

double SiderealTime(const QDateTime& utc)
{
    const QTime time = utc.time();
    const double D = double(QDate(2000, 1, 1).daysTo(utc.date())) - 0.5 + time.hour() / 24.0 +
                     time.minute() / 1440.0 + time.second() / 86400.0;
    const double g = 18.697374558 + 24.0657098244191 * D;
    const double whole = std::floor(g);
    // Whole hours are reduced to a day and the fraction kept: 100.25 becomes 4.25.
    return (g - whole) + double(int32_t(whole) % 24);
}

void SubSolarPoint(const QDateTime& utc, SolarPosition& sun, float& latitude, float& longitude)
{
    const float theta = float(SiderealTime(utc));
    const QDate date = utc.date();
    const QTime time = utc.time();
    sun.SetSolarPosition(date.year(), date.month(), date.day(), time.hour(), time.minute());
    // An hour is 15 degrees, east positive. Right ascension 1 and sidereal time 23 give -330,
    // wrapped to 30 east, returned as -30.
    float e = (float(sun.xSolarRA) - theta) * 15;
    if (e > 180)
        e -= 360;
    else if (e < -180)
        e += 360;
    longitude = -e;
    latitude = float(sun.xSolarDec);
}

}  // namespace SolarTime
