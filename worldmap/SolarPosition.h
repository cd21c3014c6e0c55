#pragma once
// Where the sun stands: its ecliptic longitude, right ascension, declination, distance and the equation
// of time for a UTC date and time, by the low-precision formulas of the astronomical almanac (good to
// about 0.01 degree between 1950 and 2050); the Greenwich mean sidereal time; and from both the
// sub-solar point, where the sun is overhead.

#include <QDateTime>

class SolarPosition {
public:
    double xSolarDays = 0;       // days from 2000 January 1, 12:00 UT
    double xSolarDistance = 0;   // astronomical units
    double xSolarLongitude = 0;  // ecliptic longitude, degrees 0-360
    double xSolarRA = 0;         // right ascension, hours 0-24
    double xSolarDec = 0;        // declination, degrees, north positive
    double xSolarEqTime = 0;     // equation of time, minutes (mean longitude - right ascension)

    // Fills the values for a UTC date and time to the minute.
    void SetSolarPosition(int iYear, int iMonth, int iDay, int iHour, int iMinutes);

    // The day number of a UTC date and time: 0 at 2000 January 1, 12:00.
    static double DayNumber(int year, int month, int day, int hour, int minutes);

private:
    double meanLongitude_ = 0;  // radians 0-2pi, of the last computation
};

namespace SolarTime {

// Greenwich mean sidereal time in hours, 0-24, of a UTC date and time.
double SiderealTime(const QDateTime& utc);

// The sub-solar point of a UTC date and time (longitude west positive, -180..180), computed with sun.
void SubSolarPoint(const QDateTime& utc, SolarPosition& sun, float& latitude, float& longitude);

}  // namespace SolarTime
