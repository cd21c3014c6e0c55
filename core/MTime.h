#pragma once
// Dates and times: the format codes, date texts (mm/dd/yy or dd/mm/yy by the day-first flag), yyyymmdd
// date numbers and hhmm time numbers (-1 unknown "?", -2 empty), date values (days since 30 Dec 1899,
// the fraction the time of day), the unique time key, the clock and the UTC offset.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace MTime {

// The full year of a two-digit year: 20yy when that is at most next year, else 19yy.
int FullYear(int twoDigitYear);
// Whether a four-digit year is one the log's two-digit years stand for (FullYear gives it back): a date
// of another year cannot be held without moving it a century.
bool YearHeld(int year);
bool IsLeapYear(int year);

// The current date and/or time in the form of formatCode (1-17: local for 1-5, 12, 14 and 16, UTC for
// the others), or through mask where one is given.
QString FormatDateTime(int formatCode, bool dayFirst, const QString& mask);
// The same for a moment already read from the clock: texts that belong together (a date and a time)
// come from one reading.
QString FormatDateTimeAt(const QDateTime& moment, int formatCode, bool dayFirst, const QString& mask);
double NowGMT();
int DateCompare(const QString& date1, const QString& date2, bool dayFirst);
int TimeZoneBiasGet();
// The yyyymmdd number of a date text, the digits taken as they stand (13/45/99 gives 19991345); -2 for
// the empty text, -1 for "?" and for text whose number does not fit 32 bits ("66E"). Never throws.
int32_t DateToNumber(const QString& date, bool dayFirst);
QString NumberToDate(int32_t dateNumber, bool dayFirst);
// The hhmm number of a time text, not range-checked; -2 for the empty text, -1 for "?" and for text
// whose number does not fit 16 bits ("99999"). Never throws.
int TimeToNumber(const QString& time);
double UniqueTimeKey(int32_t dateNumber, int timeNumber);
void UniqueTimeKeyReset();
QString MonthName(int month, bool shortName);
// Formats a moment with a date mask (d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, AM/PM ...).
// Day and month names are the user's locale's, both in one language.
QString FormatWithMask(const QDateTime& moment, const QString& mask);
double DateTimeFromText(const QString& date, const QString& time, bool dayFirst);
double IsoTextToDate(const QString& isoText);

}  // namespace MTime
