/*
 * Turns clock readings into texts, and date and time texts into numbers that can be compared and
 * stored. Formatting runs through FormatDateTimeAt, which picks local time or UTC by the format
 * code and then follows either the mask or the code's fixed layout. In the other direction PartsOf
 * cuts a date text by position, and CenturyOf adds the century through FullYear, whose window
 * moves with the current UTC year. IsoTextToDate makes the final date value for NowGMT and
 * DateTimeFromText. The only state kept between calls is the last base and increment of
 * UniqueTimeKey.
 */
#include "core/MTime.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/Clock.h"

#include <QLocale>
#include <cmath>
#include <cstdint>

namespace MTime {

namespace {
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
// Days before each month in a common year; IsoTextToDate adds the leap day itself.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The unique time key's memory.
double gLastBase = 0;
// What the last key had added to gLastBase; it goes back to 0 whenever the base changes.
double gIncrement = 0;

// Two is the least width, not a limit: 100 would stay "100", so callers reduce a year with % 100
// first.
QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString Four(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// The zone of each format code. It has to stay in step with the layouts in FormatDateTimeAt, where
// pairs such as 1 and 6 or 15 and 16 differ only in zone.
bool IsLocalCode(int code)
{
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 12: case 14: case 16: return true;
    default: return false;
    }
}

QString SlashedDate(const QDate& d, bool dayFirst)
{
    const QString yy = Two(d.year() % 100);
    return dayFirst ? Two(d.day()) + '/' + Two(d.month()) + '/' + yy : Two(d.month()) + '/' + Two(d.day()) + '/' + yy;
}

// Leading-number value of a piece of text (whole part), 0 when it cannot be read. A piece written with
// an exponent can stand for any size ("9e99"); one beyond every date or time field reads as -1, which
// each field's range check refuses.
int PieceValue(const QString& text)
{
    double value = 0;
    try {
        value = MVal::LeadingNumberValue(text);
    } catch (const RtException&) {
        return 0;
    }
    // The size is tested before the cast because converting a double outside the range of int is
    // undefined.
    if (!(value > -100000.0 && value < 100000.0))
        return -1;
    return int(value);
}

// Month, day and year texts of a date text (characters 1-2, 4-5 and the last two).
struct DateParts {
    QString month, day, year;
};

// Cuts by position without looking at the separators, so day and month must have two digits each.
// "25/12/24" with dayFirst gives day "25", month "12" and year "24"; a four-digit year gives its
// last two digits.
DateParts PartsOf(const QString& date, bool dayFirst)
{
    DateParts p;
    const QString first = date.mid(0, 2);
    const QString second = date.mid(3, 2);
    p.month = dayFirst ? second : first;
    p.day = dayFirst ? first : second;
    p.year = date.right(2);
    return p;
}

// The century (1900 or 2000) of a two-digit year text.
int CenturyOf(const QString& yearText)
{
    // A year text that cannot be read counts as 0 and so falls in the century of 2000.
    const int yy = PieceValue(yearText);
    return FullYear(yy) - yy;
}
}  // namespace

int FullYear(int twoDigitYear)
{
    // With the clock in 2030, 31 gives 2031 but 32 gives 1932. The window moves on each year, so
    // the century of a two-digit year depends on when it is read.
    const int nextYear = Clock::YearUtc() + 1;
    return 2000 + twoDigitYear <= nextYear ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

bool YearHeld(int year)
{
    // With the clock in 2030, 1931 fails: its 31 reads back as 2031. The first test keeps negative
    // years away from the remainder.
    return year >= 0 && FullYear(year % 100) == year;
}

bool IsLeapYear(int year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Walks the mask from left to right and takes each run of one letter, in either case, as one field
// whose length picks the form. Quoted text and a character after a backslash are copied as they
// stand, as is everything that is no field.
QString FormatWithMask(const QDateTime& moment, const QString& mask)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const QLocale locale;
    QString out;
    const qsizetype n = mask.size();
    // Stays set across separators, so the "mm" of "hh:mm" reads as minutes; any other field or
    // copied letter or digit clears it.
    bool lastWasHour = false;

    auto run = [&](qsizetype i, QChar c) {
        qsizetype j = i;
        while (j < n && mask[j].toLower() == c)
            ++j;
        return j - i;
    };
    // An "m" run means minutes right after an hour or right before seconds.
    auto minutesFollow = [&](qsizetype i) {
        // Looks past separators to the next letter: "mm:ss" means minutes, "mm/dd" the month.
        for (qsizetype j = i; j < n; ++j) {
            const QChar c = mask[j].toLower();
            if (c == QLatin1Char('s'))
                return true;
            if (c.isLetter())
                return false;
        }
        return false;
    };

    for (qsizetype i = 0; i < n;) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        // A backslash at the very end has nothing to protect and is copied like any other
        // character.
        if (c == QLatin1Char('\\') && i + 1 < n) {
            out += mask[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Without a closing quote, the rest of the mask is literal.
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Tested before the single letters, or the "M" would be read as a month or minute field.
        if (mask.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool upper = mask[i].isUpper();
            const QString t = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? t : t.toLower();
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            const QString t = time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += mask[i].isUpper() ? t : t.toLower();
            i += 3;
            continue;
        }
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        // The whole mask is searched, since the AM/PM mark usually stands after the hour it
        // affects.
        const bool twelveHour = mask.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                                mask.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
        const int hour = twelveHour ? hour12 : time.hour();
        if (lc == QLatin1Char('d')) {
            const qsizetype k = run(i, lc);
            if (k == 1) out += QString::number(date.day());
            else if (k == 2) out += Two(date.day());
            else if (k == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (k == 4) out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (k == 5) out += locale.toString(date, QLocale::ShortFormat);
            else out += locale.toString(date, QLocale::LongFormat);
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            const qsizetype k = run(i, lc);
            // Three or more letters are a month name wherever they stand. In "mm/dd hh:mm" the
            // first "mm" is the month and the second the minutes.
            const bool minutes = k <= 2 && (lastWasHour || minutesFollow(i + k));
            if (minutes) out += k == 1 ? QString::number(time.minute()) : Two(time.minute());
            else if (k == 1) out += QString::number(date.month());
            else if (k == 2) out += Two(date.month());
            // Month names in the language of the day names: the locale's.
            else if (k == 3) out += locale.monthName(date.month(), QLocale::ShortFormat);
            else out += locale.monthName(date.month(), QLocale::LongFormat);
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            const qsizetype k = run(i, lc);
            // One "y" is the day of the year, two or three the short year, four or more the full
            // year.
            if (k == 1) out += QString::number(date.dayOfYear());
            else if (k <= 3) out += Two(date.year() % 100);
            else out += Four(date.year());
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            const qsizetype k = run(i, lc);
            out += k == 1 ? QString::number(hour) : Two(hour);
            i += k;
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            const qsizetype k = run(i, lc);
            out += k == 1 ? QString::number(time.minute()) : Two(time.minute());
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            const qsizetype k = run(i, lc);
            out += k == 1 ? QString::number(time.second()) : Two(time.second());
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('w')) {
            const qsizetype k = run(i, lc);
            // Qt counts Monday as 1 and Sunday as 7; the remainder turns this into Sunday 1 to
            // Saturday 7. Longer runs give the week number.
            out += k == 1 ? QString::number(date.dayOfWeek() % 7 + 1) : QString::number(date.weekNumber());
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('q')) {
            // May gives (5 - 1) / 3 + 1 = 2. Letters are taken one at a time, so "qq" writes the
            // digit twice.
            out += QString::number((date.month() - 1) / 3 + 1);
            ++i;
            lastWasHour = false;
        } else {
            out += c;
            ++i;
            // A separator between the hour and a following "m" keeps the minutes reading.
            if (c.isLetterOrNumber())
                lastWasHour = false;
        }
    }
    return out;
}

QString FormatDateTime(int formatCode, bool dayFirst, const QString& mask)
{
    return FormatDateTimeAt(IsLocalCode(formatCode) ? Clock::NowLocal() : Clock::NowUtc(), formatCode, dayFirst, mask);
}

QString FormatDateTimeAt(const QDateTime& moment, int formatCode, bool dayFirst, const QString& mask)
{
    // The moment may come in either zone, as it is converted here to the one the code asks for.
    // This happens before the mask is looked at, so the code picks the zone even when a mask
    // replaces its layout.
    const QDateTime now = IsLocalCode(formatCode) ? Clock::LocalAt(moment) : moment.toUTC();
    const QDate d = now.date();
    const QTime t = now.time();
    if (!mask.isEmpty()) {
        // The mask sees the reading to the minute: seconds always show 00.
        const QDateTime minute(d, QTime(t.hour(), t.minute()));
        return FormatWithMask(minute, mask);
    }

    QString datePart;
    QString timePart;
    const QString hhmmss = Two(t.hour()) + ':' + Two(t.minute()) + ':' + Two(t.second());
    const QString iso = Four(d.year()) + '-' + Two(d.month()) + '-' + Two(d.day());
    // Gives "05-Mar-24". MonthName is English under every locale, unlike the names a mask writes.
    const QString dashed = Two(d.day()) + '-' + MonthName(d.month(), true) + '-' + Two(d.year() % 100);
    switch (formatCode) {
    case 1: case 6: datePart = SlashedDate(d, dayFirst); break;
    case 2: case 7: timePart = Two(t.hour()) + Two(t.minute()); break;
    case 3: case 8: timePart = hhmmss; break;
    case 4: case 9:
        datePart = SlashedDate(d, dayFirst);
        timePart = Two(t.hour()) + ':' + Two(t.minute());
        break;
    case 5: case 10:
        datePart = SlashedDate(d, dayFirst);
        timePart = hhmmss;
        break;
    case 11: case 12:
        datePart = dashed;
        timePart = hhmmss;
        break;
    case 13: case 14: datePart = iso; break;
    case 15: case 16:
        datePart = iso;
        timePart = hhmmss;
        break;
    case 17:
        datePart = Four(d.year()) + Two(d.month()) + Two(d.day());
        timePart = Two(t.hour()) + Two(t.minute()) + Two(t.second());
        break;
    // An unknown code gives an empty text, though with a mask it would have formatted as UTC.
    default: return {};
    }
    if (datePart.isEmpty())
        return timePart;
    if (timePart.isEmpty())
        return datePart;
    return datePart + ' ' + timePart;
}

double NowGMT()
{
    const QString text = FormatDateTime(15, false, {});
    const double value = IsoTextToDate(text);
    // 2.0 is what IsoTextToDate returns for a text it refuses, but also the true value of 1
    // January 1900, so that day is let through. A real failure shows a message and gives 0.
    if (value == 2.0 && !text.startsWith(QLatin1String("1900-01-01"))) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't convert time: ") + text, nullptr, QStringLiteral("NowGMT"), 48);
        return 0;
    }
    return value;
}

// An empty or "?" date on either side, or on both, gives -1, so -1 alone does not prove that date1
// is earlier.
int DateCompare(const QString& date1, const QString& date2, bool dayFirst)
{
    auto invalid = [](const QString& d) { return d.isEmpty() || d == QLatin1String("?"); };
    if (invalid(date1) || invalid(date2))
        return -1;
    auto key = [dayFirst](const QString& date) {
        const DateParts p = PartsOf(date, dayFirst);
        // Century, year, month and day in fixed widths sort as text in date order: 12/31/99 gives
        // "19991231", which comes before "20000101" for 01/01/00.
        return QString::number(CenturyOf(p.year) / 100) + p.year + p.month + p.day;
    };
    const QString k1 = key(date1);
    const QString k2 = key(date2);
    if (k1 == k2)
        return 0;
    return QString::compare(k1, k2) < 0 ? -1 : 1;
}

// Two hours ahead of UTC is an offset of 7200 seconds and gives -120.
int TimeZoneBiasGet()
{
    // UTC = local time + bias, for the offset in force now.
    return -Clock::UtcOffsetSeconds() / 60;
}

int32_t DateToNumber(const QString& date, bool dayFirst)
{
    if (date.isEmpty())
        return -2;
    if (date == QLatin1String("?"))
        return -1;
    const DateParts p = PartsOf(date, dayFirst);
    double digits = 0;
    try {
        digits = MVal::LeadingNumberValue(p.year + p.month + p.day);
    } catch (const RtException&) {
        return -1;  // beyond a double
    }
    // For 12/31/99 the digits are 991231, and 1900 * 10000 brings them to 19991231. The sum stays
    // a double until the range test below has passed.
    const double number = std::nearbyint(digits + CenturyOf(p.year) * 10000.0);
    if (!(number >= INT32_MIN && number <= INT32_MAX))
        return -1;
    return int32_t(number);
}

QString NumberToDate(int32_t dateNumber, bool dayFirst)
{
    // -1 turns back into "?"; 0, -2 and other negatives give an empty text.
    if (dateNumber < 1)
        return dateNumber == -1 ? QStringLiteral("?") : QString();
    // Padding to eight digits keeps the cuts below in place. The century is dropped, so 19991231
    // gives "12/31/99", and only a year that YearHeld accepts survives the way back.
    const QString s = QStringLiteral("%1").arg(dateNumber, 8, 10, QLatin1Char('0'));
    const QString yy = s.mid(2, 2);
    const QString mm = s.mid(4, 2);
    const QString dd = s.mid(6, 2);
    return dayFirst ? dd + '/' + mm + '/' + yy : mm + '/' + dd + '/' + yy;
}

int TimeToNumber(const QString& time)
{
    if (time.isEmpty())
        return -2;
    if (time == QLatin1String("?"))
        return -1;
    double value = 0;
    try {
        // Reading stops at the first character that is not part of a number: "0930" gives 930 but
        // "09:30" gives 9, so the text must come without a colon.
        value = std::nearbyint(MVal::LeadingNumberValue(time));
    } catch (const RtException&) {
        return -1;
    }
    return value >= -32768.0 && value <= 32767.0 ? int(value) : -1;
}

// Date 20240305 and time 1230 give 2024030501230; the next calls with the same pair give that plus
// 0.001, then plus 0.002. Unknown and empty parts (-1, -2) count as 0. Only calls in a row are
// told apart, since a different pair in between starts the count again.
double UniqueTimeKey(int32_t dateNumber, int timeNumber)
{
    const double base = double(std::max<int32_t>(dateNumber, 0)) * 100000.0 + double(std::max(timeNumber, 0));
    if (base != gLastBase) {
        gLastBase = base;
        gIncrement = 0;
        return base;
    }
    gIncrement += 0.001;
    return base + gIncrement;
}

void UniqueTimeKeyReset()
{
    gLastBase = 0;
    gIncrement = 0;
}

QString MonthName(int month, bool shortName)
{
    // The clamp keeps the table index in range: 0 gives January and 13 gives December.
    const QString name = QString::fromLatin1(kMonths[std::clamp(month, 1, 12) - 1]);
    return shortName ? name.left(3) : name;
}

double DateTimeFromText(const QString& date, const QString& time, bool dayFirst)
{
    const DateParts p = PartsOf(date, dayFirst);
    QString iso = QString::number(CenturyOf(p.year) / 100) + p.year + '-' + p.month + '-' + p.day;
    // Only a time of exactly four characters is used; otherwise the value is midnight. "12/31/99"
    // and "2359" become "1999-12-31 23:59", whose missing seconds IsoTextToDate reads as 0.
    if (time.size() == 4)
        iso += ' ' + time.left(2) + ':' + time.right(2);
    return IsoTextToDate(iso);
}

// Reads fields at fixed positions and ignores the separators. A date out of range gives 2.0, which
// callers must tell from a real value.
double IsoTextToDate(const QString& isoText)
{
    const int year = PieceValue(isoText.mid(0, 4));
    const int month = PieceValue(isoText.mid(5, 2));
    const int day = PieceValue(isoText.mid(8, 2));
    if (year < 1901 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31)
        return 2.0;
    // Counting a leap day every four years holds only from 1901 to 2099, the range tested above.
    // For 2000-03-01: 1 + 59 + 24 + 36500 + 1 = 36585, and the leap day below makes it 36586.
    double value = day + kDaysBefore[month - 1] + (year - 1901) / 4 + (year - 1900) * 365.0 + 2 - 1;
    if (month > 2 && IsLeapYear(year))
        value += 1;
    if (isoText.size() > 12) {
        const int hour = PieceValue(isoText.mid(11, 2));
        const int minute = PieceValue(isoText.mid(14, 2));
        const int second = PieceValue(isoText.mid(17, 2));
        // A time out of range is left out and the date still counts, as midnight.
        if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59)
            value += (second + 60.0 * minute + 3600.0 * hour) / 86400.0;
    }
    return value;
}

}  // namespace MTime
