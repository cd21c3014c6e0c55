/*
 * Pins the conversions between typed dates and times, their number forms, serial dates and
 * formatted text, and the keys made from them. Where the current time matters the clock is fixed,
 * with local time an hour ahead, so a mix-up of UTC and local shows in the result. Bad input is
 * answered with marker values instead of errors: -1 or -2 for numbers and 2.0 for serial dates, so
 * callers have to look for those.
 */
#include "core/MTime.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {
// 15 January 2024, 13:45:07 UTC; local time one hour ahead.
const QDateTime kNow(QDate(2024, 1, 15), QTime(13, 45, 7), Qt::UTC);

// Holds the fixed clock as a member, so it covers the whole body of each test that uses this
// fixture.
struct PinnedClock : ::testing::Test {
    Clock::ScopedFixed clock{kNow, 3600};
};
}  // namespace

TEST_F(PinnedClock, TwoDigitYearsSlideWithTheCurrentYear)
{
    // Today is 2024: up to 25 is this century, from 26 the last one.
    EXPECT_EQ(MTime::FullYear(0), 2000);
    EXPECT_EQ(MTime::FullYear(24), 2024);
    EXPECT_EQ(MTime::FullYear(25), 2025);
    EXPECT_EQ(MTime::FullYear(26), 1926);
    EXPECT_EQ(MTime::FullYear(99), 1999);
    // A four-digit year outside that window has no two-digit form.
    for (int year : {1926, 1999, 2000, 2025})
        EXPECT_TRUE(MTime::YearHeld(year)) << year;
    // 2125 and 1826 end in the same digits as 2025 and 1926; written with two digits they would be
    // read back as those years.
    for (int year : {1925, 2026, 2125, 1826})
        EXPECT_FALSE(MTime::YearHeld(year)) << year;

    EXPECT_EQ(MTime::DateToNumber("12/31/19", false), 20191231);
    EXPECT_EQ(MTime::DateToNumber("12/31/20", false), 20201231);
    EXPECT_EQ(MTime::DateToNumber("12/31/26", false), 19261231);
    EXPECT_EQ(MTime::DateToNumber("31/12/23", true), 20231231);
}

// The running clock's year, which the two-digit years follow, is the system's UTC year.
TEST(MTime, TwoDigitYearsFollowTheRunningClock)
{
    // The expected years are computed, not written out, so the test keeps working as time passes:
    // next year is the last one in the window, and the year after it falls back a hundred years.
    const int year = QDateTime::currentDateTimeUtc().date().year();
    EXPECT_EQ(Clock::YearUtc(), year);
    EXPECT_EQ(MTime::FullYear((year + 1) % 100), year + 1);
    EXPECT_EQ(MTime::FullYear((year + 2) % 100), year + 2 - 100);
}

TEST(MTime, FormatCodesReadTheRightClock)
{
    Clock::ScopedFixed clock(kNow, 3600);
    // Codes 2 to 5 show local time and 7 to 10 UTC; in the later pairs 11 and 15 are UTC, 12 and
    // 16 local. Date-only codes cannot show the difference here, since one hour does not change
    // the day. An empty mask leaves the layout to the code, and codes outside 1 to 17 give empty
    // text.
    const struct {
        int code;
        bool dayFirst;
        const char* expected;
    } cases[] = {
        {1, false, "01/15/24"},          {1, true, "15/01/24"},
        {2, false, "1445"},              {3, false, "14:45:07"},
        {4, false, "01/15/24 14:45"},    {5, true, "15/01/24 14:45:07"},
        {6, false, "01/15/24"},          {7, false, "1345"},
        {8, false, "13:45:07"},          {9, false, "01/15/24 13:45"},
        {10, false, "01/15/24 13:45:07"}, {11, false, "15-Jan-24 13:45:07"},
        {12, false, "15-Jan-24 14:45:07"}, {13, false, "2024-01-15"},
        {14, false, "2024-01-15"},       {15, false, "2024-01-15 13:45:07"},
        {16, false, "2024-01-15 14:45:07"}, {17, false, "20240115 134507"},
        {0, false, ""},                  {18, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MTime::FormatDateTime(c.code, c.dayFirst, {}), QString::fromLatin1(c.expected)) << "code " << c.code;
}

TEST_F(PinnedClock, MaskFormatsToTheMinute)
{
    // With a mask the code only chooses the clock, 11 for UTC and 12 for local time.
    EXPECT_EQ(MTime::FormatDateTime(11, false, "ddd mmm dd - hh:mm"), "Mon Jan 15 - 13:45");
    EXPECT_EQ(MTime::FormatDateTime(12, false, "ddd mmm dd - hh:mm"), "Mon Jan 15 - 14:45");
    // The seconds are dropped before formatting, so 13:45:07 prints as 13:45:00.
    EXPECT_EQ(MTime::FormatDateTime(11, false, "hh:nn:ss"), "13:45:00");
    EXPECT_EQ(MTime::FormatDateTime(11, false, "yyyy-mm-dd h:mm AM/PM"), "2024-01-15 1:45 PM");
    // Quoted text and a letter after a backslash are copied as they are, so the last h is not read
    // as an hour.
    EXPECT_EQ(MTime::FormatDateTime(11, false, "dddd, mmmm d \"at\" hh\\h"), "Monday, January 15 at 13h");
}

TEST_F(PinnedClock, DateNumbersAndTexts)
{
    EXPECT_EQ(MTime::DateToNumber("?", false), -1);
    EXPECT_EQ(MTime::DateToNumber("", false), -2);
    // Not validated: the digits are taken as they stand.
    EXPECT_EQ(MTime::DateToNumber("13/45/99", false), 19991345);

    EXPECT_EQ(MTime::NumberToDate(20240115, false), "01/15/24");
    EXPECT_EQ(MTime::NumberToDate(20240115, true), "15/01/24");
    EXPECT_EQ(MTime::NumberToDate(-1, false), "?");
    // Only -1 turns back into "?"; zero and the other negative numbers count as no date.
    for (int n : {0, -2, -5})
        EXPECT_EQ(MTime::NumberToDate(n, false), "");

    EXPECT_EQ(MTime::TimeToNumber(""), -2);
    EXPECT_EQ(MTime::TimeToNumber("?"), -1);
    EXPECT_EQ(MTime::TimeToNumber("0930"), 930);
}

// Pieces written with an exponent stand for numbers beyond every date and time field: they read as
// invalid, never as a wrapped or truncated value.
TEST_F(PinnedClock, NumbersBeyondTheirFieldAreInvalid)
{
    // The pieces are joined with the year first, so year "9E" with 99 and 99 reads as 9E9999.
    const struct {
        const char* text;
        int32_t number;
    } dates[] = {
        {"66E", -1},       // 6E66: beyond 32 bits
        {"99/99/9E", -1},  // 9E9999: beyond a double
    };
    for (const auto& c : dates)
        EXPECT_EQ(MTime::DateToNumber(c.text, false), c.number) << c.text;

    // The accepted range is that of a 16-bit integer, with both of its ends included. Whether the
    // number is a real time of day is not checked, so 2400 passes.
    const struct {
        const char* text;
        int number;
    } times[] = {{"99999", -1}, {"1e9", -1}, {"32767", 32767}, {"-32768", -32768}, {"2400", 2400}};
    for (const auto& c : times)
        EXPECT_EQ(MTime::TimeToNumber(c.text), c.number) << c.text;

    // 2.0 is the marker for an invalid date; as a serial date it is 1 January 1900.
    for (const char* iso : {"9e99-01-01", "-9e9-01-01", "1e10-01-01"})
        EXPECT_DOUBLE_EQ(MTime::IsoTextToDate(iso), 2.0) << iso;
    // The year "E9" gets the century "20": "20E9" would be 2e10.
    EXPECT_DOUBLE_EQ(MTime::DateTimeFromText("01/01/E9", "1200", false), 2.0);
}

TEST_F(PinnedClock, DateCompare)
{
    // "?" sorts after a real date although its number is -1, while an empty date sorts before one.
    EXPECT_EQ(MTime::DateCompare("01/15/24", "?", false), -1);
    EXPECT_EQ(MTime::DateCompare("", "01/15/24", false), -1);
    EXPECT_EQ(MTime::DateCompare("01/15/24", "01/15/24", false), 0);
    EXPECT_EQ(MTime::DateCompare("15/01/24", "15/01/24", true), 0);
    EXPECT_EQ(MTime::DateCompare("12/31/99", "01/01/00", false), -1);  // 1999 before 2000
    EXPECT_EQ(MTime::DateCompare("02/01/24", "01/02/24", false), 1);
    EXPECT_EQ(MTime::DateCompare("02/01/24", "01/02/24", true), -1);   // 2 Jan before 1 Feb
}

TEST(MTime, IsoTextToDate)
{
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("1901-01-01"), 367);
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("2000-03-01"), 36586);
    // 2024 has a 29 February, so the 30th rolls over by one day into March.
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("2024-02-30"), MTime::IsoTextToDate("2024-03-01"));
    // Years outside the accepted range give the marker, as the next line shows for 1900.
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("2100-01-01"), 2.0);
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("1900-06-01"), 2.0);
    // An impossible hour costs only the time part; the date is kept, at midnight.
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("2024-01-15 25:00:00"), MTime::IsoTextToDate("2024-01-15"));
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("2024-01-15 12:00"), MTime::IsoTextToDate("2024-01-15") + 0.5);
    // The serial date of the desktop platform: 15 January 2024 is 45306.
    EXPECT_DOUBLE_EQ(MTime::IsoTextToDate("2024-01-15"), 45306);
}

TEST_F(PinnedClock, DateTimeFromTextAndNow)
{
    // The fraction is the part of the day: 18 of 24 hours is 0.75.
    EXPECT_DOUBLE_EQ(MTime::DateTimeFromText("01/15/24", "1800", false), 45306.75);
    // "930" lacks its leading zero and is not taken as a time, so the result is midnight.
    EXPECT_DOUBLE_EQ(MTime::DateTimeFromText("15/01/24", "930", true), 45306);
    EXPECT_DOUBLE_EQ(MTime::NowGMT(), 45306 + (13 * 3600 + 45 * 60 + 7) / 86400.0);
}

TEST(MTime, UniqueTimeKeyCountsRepeats)
{
    // The repeat counter lives on between calls, so it has to start fresh here.
    MTime::UniqueTimeKeyReset();
    // The key is the date times 100000 plus the time: 2024011500000 + 1230. Repeats add 0.001
    // each, and a new minute starts again without a fraction.
    EXPECT_DOUBLE_EQ(MTime::UniqueTimeKey(20240115, 1230), 2024011501230.0);
    EXPECT_DOUBLE_EQ(MTime::UniqueTimeKey(20240115, 1230), 2024011501230.001);
    EXPECT_DOUBLE_EQ(MTime::UniqueTimeKey(20240115, 1230), 2024011501230.002);
    EXPECT_DOUBLE_EQ(MTime::UniqueTimeKey(20240115, 1231), 2024011501231.0);
    // A missing date and time give 0, not a key made from negative numbers.
    EXPECT_DOUBLE_EQ(MTime::UniqueTimeKey(-1, -2), 0.0);
}

TEST(MTime, MonthNamesLeapYearsAndBias)
{
    // Month numbers outside 1 to 12 are moved to the nearest end: 0 gives January, 13 December.
    EXPECT_EQ(MTime::MonthName(0, false), "January");
    EXPECT_EQ(MTime::MonthName(13, true), "Dec");
    EXPECT_EQ(MTime::MonthName(9, true), "Sep");
    EXPECT_TRUE(MTime::IsLeapYear(2000));
    EXPECT_FALSE(MTime::IsLeapYear(1900));
    EXPECT_TRUE(MTime::IsLeapYear(2024));

    Clock::ScopedFixed summer(kNow, -4 * 3600);  // four hours west of Greenwich
    // The bias is in minutes and counts from local time to UTC, so its sign is opposite to the
    // offset: -14400 seconds gives +240.
    EXPECT_EQ(MTime::TimeZoneBiasGet(), 240);
}
