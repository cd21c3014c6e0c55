#include "core/MVal.h"
#include "core/MStrings.h"

#include "core/MTime.h"
#include "core/MVerify.h"
#include "platform/RtError.h"
#include "platform/Twips.h"

#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>

namespace MVal {

namespace {

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsHexDigit(QChar c)
{
    const QChar u = c.toUpper();
    return IsAsciiDigit(c) || (u >= QLatin1Char('A') && u <= QLatin1Char('F'));
}

bool IsOctDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

// The value of an &H or &O literal's digits: 16 bits when short, 32 bits when long or marked with "&".
double RadixLiteralValue(const QString& digits, int radix, bool longMark)
{
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qulonglong raw = digits.toULongLong(&ok, radix);
    if (!ok || raw > 0xFFFFFFFFull)
        throw RtException(RtErr::Overflow);
    const bool shortForm = !longMark && raw <= 0xFFFF &&
                           (radix == 16 ? digits.size() <= 4 : digits.size() <= 6);
    if (shortForm)
        return double(int16_t(uint16_t(raw)));
    return double(int32_t(uint32_t(raw)));
}

// Converts a plain decimal number ("-12.5e3", built by the scanners below) whatever the process
// locale. A value too large for a double is an overflow; one too small to show reads as 0.
enum class Conversion { Ok, Overflow };

Conversion DecimalToDouble(const std::string& number, double& value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    errno = 0;
    const double v = strtod_l(number.c_str(), nullptr, cLocale);
    if (errno == ERANGE && std::isinf(v))
        return Conversion::Overflow;
    value = v;
    return Conversion::Ok;
}

double ParseDecimal(const std::string& number)
{
    double value = 0;
    if (DecimalToDouble(number, value) == Conversion::Overflow)
        throw RtException(RtErr::Overflow);
    return value;
}

enum class Scan { NotNumeric, Numeric, Overflow };

// A blank as a group separator: the plain blank, the no-break and the narrow no-break space.
bool IsBlankMark(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0xA0) || c == QChar(0x202F);
}

// The marks a written number may carry between its digits. Every locale reads "." as the decimal point
// and a lone "," as the decimal comma; the operator's locale adds its own decimal mark and its grouping of
// whole thousands (a blank group separator stands for any blank, as an operator types one).
struct NumberMarks {
    QString decimals;  // each character is a decimal mark
    QChar group;       // the group separator; null for none
    bool blankGroup = false;
    QString negative, positive;  // the locale's own signs beside "-" and "+"

    bool IsDecimal(QChar c) const { return decimals.contains(c); }
    bool IsGroup(QChar c) const { return blankGroup ? IsBlankMark(c) : !group.isNull() && c == group; }
};

// The marks of the operator's locale (the default QLocale), kept until that changes.
const NumberMarks& TypedMarks()
{
    thread_local QLocale cached = QLocale::c();
    thread_local NumberMarks marks;
    thread_local bool made = false;
    const QLocale locale;
    if (!made || !(locale == cached)) {
        cached = locale;
        made = true;
        marks = NumberMarks();
        marks.decimals = QStringLiteral(".,");
        const QString decimal = locale.decimalPoint();
        if (decimal.size() == 1 && !marks.decimals.contains(decimal[0]))
            marks.decimals += decimal;
        const QString group = locale.groupSeparator();
        if (group.size() == 1 && !IsAsciiDigit(group[0]) && group != decimal) {
            marks.group = group[0];
            marks.blankGroup = IsBlankMark(group[0]);
        }
        const QString minus = locale.negativeSign();
        const QString plus = locale.positiveSign();
        if (minus != QLatin1String("-"))
            marks.negative = minus;
        if (plus != QLatin1String("+"))
            marks.positive = plus;
    }
    return marks;
}

// The marks of numbers that other programs write, whatever the locale: "." alone.
const NumberMarks& PlainMarks()
{
    static const NumberMarks marks{QStringLiteral("."), QChar(), false, QString(), QString()};
    return marks;
}

// A separator met between the digits of a number: the count of digits before it and the character.
struct Separator {
    size_t at;
    QChar mark;
};
using Separators = QVarLengthArray<Separator, 8>;

// Where the decimal point falls in digits read with the given separators (npos: a whole number), or
// false when the separators do not make a number. One decimal mark alone is the point, also where the
// locale groups with it ("1.000" is 1 in every locale), except a "," followed by exactly three digits
// where the locale groups with ",": there "1,500" is 1500, as the operator of that locale means it, and
// "1,5" or "1,5000" stay decimal commas. Otherwise the separators must be the locale's grouping of
// whole thousands, at most one decimal mark after it: "10.368,1" under a locale that groups with "." is
// 10368.1, and "14.025.5" is no number at all, rather than 14.025.
bool DecimalPlace(const Separators& separators, size_t digits, const NumberMarks& marks, size_t& point)
{
    point = std::string::npos;
    if (separators.empty())
        return true;
    const Separator& first = separators[0];
    const bool commaGroup = first.mark == QLatin1Char(',') && marks.IsGroup(first.mark) && digits - first.at == 3;
    if (separators.size() == 1 && marks.IsDecimal(first.mark) && !commaGroup) {
        point = first.at;
        return true;
    }
    qsizetype groups = 0;
    while (groups < separators.size() && marks.IsGroup(separators[groups].mark))
        ++groups;
    if (groups == 0)
        return false;
    size_t wholeEnd = digits;
    if (groups < separators.size()) {
        const Separator& last = separators.back();
        if (groups + 1 != separators.size() || !marks.IsDecimal(last.mark))
            return false;
        point = wholeEnd = last.at;
    }
    if (separators[0].at < 1 || separators[0].at > 3)
        return false;
    for (qsizetype i = 1; i < groups; ++i)
        if (separators[i].at - separators[i - 1].at != 3)
            return false;
    return wholeEnd - separators[groups - 1].at == 3;
}

// Checks numeric text written with the given marks and gives its value, and where asked its plain
// decimal form ("-12.5e3"), from which a rounding takes the digits as written. Text whose value does not
// fit a double is not numeric text (the platform's test converts to see), but reports the overflow so
// that a conversion can say why it failed.
Scan ScanNumeric(const QString& text, const NumberMarks& marks, double& value, std::string* plain = nullptr)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return Scan::NotNumeric;
    if (s.size() >= 3 && s[0] == QLatin1Char('&') &&
        (s[1].toUpper() == QLatin1Char('H') || s[1].toUpper() == QLatin1Char('O'))) {
        const int radix = s[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        for (qsizetype i = 2; i < s.size(); ++i)
            if (!(radix == 16 ? IsHexDigit(s[i]) : IsOctDigit(s[i])))
                return Scan::NotNumeric;
        bool ok = false;
        const qulonglong raw = s.mid(2).toULongLong(&ok, radix);
        if (!ok || raw > 0xFFFFFFFFull)
            return Scan::Overflow;
        value = RadixLiteralValue(s.mid(2), radix, false);
        if (plain)
            *plain = std::to_string(int64_t(value));
        return Scan::Numeric;
    }

    qsizetype i = 0;
    bool negative = false;
    if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
        negative = s[0] == QLatin1Char('-');
        i = 1;
    } else if (!marks.negative.isEmpty() && s.startsWith(marks.negative)) {
        negative = true;
        i = marks.negative.size();
    } else if (!marks.positive.isEmpty() && s.startsWith(marks.positive)) {
        i = marks.positive.size();
    }
    std::string digits;
    Separators separators;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (IsAsciiDigit(c))
            digits += char(c.unicode());
        else if (marks.IsDecimal(c) || marks.IsGroup(c))
            separators.push_back({digits.size(), c});
        else
            break;
    }
    size_t point = 0;
    if (digits.empty() || !DecimalPlace(separators, digits.size(), marks, point))
        return Scan::NotNumeric;
    std::string number = negative ? "-" : "";
    number += point == std::string::npos ? digits : digits.substr(0, point) + '.' + digits.substr(point);
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        number += 'e';
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            number += char(s[i++].unicode());
        bool expDigits = false;
        while (i < s.size() && IsAsciiDigit(s[i])) {
            number += char(s[i++].unicode());
            expDigits = true;
        }
        if (!expDigits)
            return Scan::NotNumeric;
    }
    if (i != s.size())
        return Scan::NotNumeric;
    if (DecimalToDouble(number, value) != Conversion::Ok)
        return Scan::Overflow;
    if (plain)
        *plain = std::move(number);
    return Scan::Numeric;
}

// Integer conversion to 64 bits (halves to even; beyond 64 bits is an overflow).
int64_t ToInt64(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw RtException(RtErr::Overflow);
    return int64_t(r);
}

// The reading of ValLongOrDefault before its integer conversion: numeric text by the locale's
// rules; a number with a trailing "&" (a long literal such as &H8000&) by the leading-number value;
// anything else gives nothing.
bool LongLiteralValue(const QString& text, double& value)
{
    const QString s = MStrings::TrimBlanks(text);
    if (IsNumericText(s)) {
        value = LocaleNumberValue(s);
        return true;
    }
    if (s.endsWith(QLatin1Char('&')) && IsNumericText(s.left(s.size() - 1))) {
        value = LeadingNumberValue(s);
        return true;
    }
    return false;
}

int64_t ValInt64OrDefault(const QString& text, int64_t defaultValue)
{
    double value = 0;
    return LongLiteralValue(text, value) ? ToInt64(value) : defaultValue;
}

// A single as the runtime writes it: shortest form up to seven significant digits, no grouping.
QString SingleText(float value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(value), 'G', 7);
}

// value / 10^scale written with the given number of decimals (at most scale), rounded half away
// from zero as a format mask rounds; the locale's decimal separator and minus sign, or "." and "-".
QString FormatScaled(int64_t value, int scale, int decimals, Decimal separator)
{
    static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    const uint64_t divisor = kPow10[scale - decimals];
    uint64_t q = magnitude / divisor;
    if (divisor > 1 && magnitude % divisor >= (divisor + 1) / 2)
        ++q;
    const QLocale locale = separator == Decimal::Locale ? QLocale() : QLocale::c();
    QString text;
    if (value < 0 && q != 0)
        text = locale.negativeSign();
    text += QString::number(q / kPow10[decimals]);
    if (decimals > 0)
        text += locale.decimalPoint() +
                QString::number(q % kPow10[decimals]).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

}  // namespace

// --- shared rules --------------------------------------------------------------------------------

namespace {
// The leading-number value, and where asked its plain decimal form.
double LeadingNumber(const QString& text, std::string* plain)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s.append(c);

    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        if (kind == QLatin1Char('H') || kind == QLatin1Char('O')) {
            const int radix = kind == QLatin1Char('H') ? 16 : 8;
            qsizetype i = 2;
            while (i < s.size() && (radix == 16 ? IsHexDigit(s[i]) : IsOctDigit(s[i])))
                ++i;
            const bool longMark = i < s.size() && s[i] == QLatin1Char('&');
            const double value = RadixLiteralValue(s.mid(2, i - 2), radix, longMark);
            if (plain)
                *plain = std::to_string(int64_t(value));
            return value;
        }
        if (plain)
            *plain = "0";
        return 0;
    }

    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (IsAsciiDigit(c)) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        if (plain)
            *plain = "0";
        return 0;
    }
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += char(s[j++].unicode());
        bool expDigits = false;
        while (j < s.size() && IsAsciiDigit(s[j])) {
            exponent += char(s[j++].unicode());
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    const double value = ParseDecimal(number);
    if (plain)
        *plain = std::move(number);
    return value;
}

// ValDouble's reading, and the plain decimal form of what it read.
double ValDecimal(const QString& text, std::string* plain)
{
    // Numeric text has one value, the one its test read. Other text gives its leading number, a
    // decimal comma typed by the user counting as the point.
    double value = 0;
    if (ScanNumeric(text, TypedMarks(), value, plain) == Scan::Numeric)
        return value;
    QString s = text;
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    return LeadingNumber(s, plain);
}
}  // namespace

double LeadingNumberValue(const QString& text)
{
    return LeadingNumber(text, nullptr);
}

bool IsNumericText(const QString& text)
{
    double value = 0;
    return ScanNumeric(text, TypedMarks(), value) == Scan::Numeric;
}

double LocaleNumberValue(const QString& text, bool* decimals)
{
    double value = 0;
    std::string plain;
    switch (ScanNumeric(text, TypedMarks(), value, decimals ? &plain : nullptr)) {
    case Scan::Numeric:
        if (decimals)
            *decimals = plain.find('.') != std::string::npos;
        return value;
    case Scan::Overflow: throw RtException(RtErr::Overflow);
    case Scan::NotNumeric: break;
    }
    throw RtException(RtErr::TypeMismatch);
}

int ToInteger(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw RtException(RtErr::Overflow);
    return int(r);
}

int32_t ToLong(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        throw RtException(RtErr::Overflow);
    return int32_t(r);
}

// --- number and value parsing --------------------------------------------------------------------

int32_t ValLongOrDefault(const QString& text, int32_t defaultValue)
{
    double value = 0;
    return LongLiteralValue(text, value) ? ToLong(value) : defaultValue;
}

double ValDouble(const QString& text)
{
    return ValDecimal(text, nullptr);
}

// The range parsers read numeric text as its test does; the value is converted to the parser's type,
// and a failed conversion (overflow) leaves the out value as it was.
namespace {
template <class T, class Convert>
bool RangeParse(const QString& text, T& value, T minimum, T maximum, Convert convert)
{
    double number = 0;
    if (ScanNumeric(text, TypedMarks(), number) != Scan::Numeric)
        return false;
    try {
        value = convert(number);
    } catch (const RtException&) {
        return false;
    }
    return value >= minimum && value <= maximum;
}

float ToSingle(double value)
{
    const float single = float(value);
    if (std::isinf(single))
        throw RtException(RtErr::Overflow);
    return single;
}
}  // namespace

bool IntegerParse(const QString& text, int& value, int minimum, int maximum)
{
    return RangeParse(text, value, minimum, maximum, ToInteger);
}

bool WholeParse(const QString& text, int& value, int minimum, int maximum)
{
    return RangeParse(text, value, minimum, maximum, [](double number) {
        if (number != std::trunc(number))
            throw RtException(RtErr::TypeMismatch);
        return ToInteger(number);
    });
}

bool SpeedParse(const QString& text, int& wpm)
{
    return WholeParse(text, wpm, 1, 99);
}

bool LongParse(const QString& text, int32_t& value, int32_t minimum, int32_t maximum)
{
    return RangeParse(text, value, minimum, maximum, ToLong);
}

bool SingleParse(const QString& text, float& value, float minimum, float maximum)
{
    return RangeParse(text, value, minimum, maximum, ToSingle);
}

bool DoubleParse(const QString& text, double& value, double minimum, double maximum)
{
    return RangeParse(text, value, minimum, maximum, [](double v) { return v; });
}

float ValSingle(const QString& text)
{
    return ToSingle(ValDouble(text));
}

namespace {
// Degrees come from callbooks, written with a point: no decimal comma and no locale apply.
bool DegreesParse(const QString& text, float& value, float limit)
{
    double number = 0;
    if (ScanNumeric(text, PlainMarks(), number) != Scan::Numeric)
        return false;
    const float degrees = float(number);
    if (!(degrees >= -limit && degrees <= limit))
        return false;
    value = degrees;
    return true;
}
}  // namespace

bool LatitudeParse(const QString& text, float& value)
{
    return DegreesParse(text, value, 90.0f);
}

bool LongitudeParse(const QString& text, float& value)
{
    return DegreesParse(text, value, 180.0f);
}

bool DateParse(const QString& text, int& month, int& day, int& year, bool dayFirst, QString& errorText)
{
    errorText.clear();
    const qsizetype slash1 = text.indexOf(QLatin1Char('/'));
    const qsizetype slash2 = slash1 < 0 ? -1 : text.indexOf(QLatin1Char('/'), slash1 + 1);
    if (slash2 < 0)
        return false;
    const QString first = text.left(slash1);
    const QString second = text.mid(slash1 + 1, slash2 - slash1 - 1);
    const QString yearPart = text.mid(slash2 + 1);
    const QString& monthPart = dayFirst ? second : first;
    const QString& dayPart = dayFirst ? first : second;

    if (!IntegerParse(yearPart, year, 0, 99)) {
        errorText = QStringLiteral("year must be 00-99");
        return false;
    }
    if (!IntegerParse(monthPart, month, 1, 12)) {
        errorText = QStringLiteral("month must be 1-12");
        return false;
    }
    int length = 31;
    if (month == 2)
        length = MTime::IsLeapYear(MTime::FullYear(year)) ? 29 : 28;
    else if (month == 4 || month == 6 || month == 9 || month == 11)
        length = 30;
    if (!IntegerParse(dayPart, day, 1, length)) {
        // The length is written with its sign position, as the runtime's Str does.
        errorText = QStringLiteral("day must be 1- %1").arg(length);
        return false;
    }
    return true;
}

bool BoolParse(const QString& text)
{
    double value = 0;
    switch (ScanNumeric(text, TypedMarks(), value)) {
    case Scan::Numeric: return value != 0;
    case Scan::Overflow:
    case Scan::NotNumeric: break;
    }
    return MStrings::TrimBlanks(text).toUpper() == QLatin1String("TRUE");
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString TokenNext(const QString& text, int& position, const QString& delimiters)
{
    const qsizetype length = text.size();
    qsizetype i = position < 1 ? 0 : qsizetype(position) - 1;
    while (i < length && text[i] == QLatin1Char(' '))
        ++i;
    if (i >= length) {
        position = int(length + 1);
        return {};
    }

    if (text[i] == QLatin1Char('"')) {
        QString token;
        ++i;
        bool closed = false;
        while (i < length) {
            if (text[i] == QLatin1Char('"')) {
                if (i + 1 < length && text[i + 1] == QLatin1Char('"')) {
                    token += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            token += text[i++];
        }
        if (closed) {
            // Whatever stands between the closing quote and the next delimiter is dropped.
            while (i < length && !delimiters.contains(text[i]))
                ++i;
        }
        position = int(i < length ? i + 2 : length + 1);
        return token;
    }

    qsizetype end = i;
    while (end < length && !delimiters.contains(text[end]))
        ++end;
    position = int(end < length ? end + 2 : length + 1);
    return MStrings::TrimBlanks(text.mid(i, end - i));
}

QStringList TokensSplit(const QString& text, const QString& delimiters)
{
    QStringList tokens{QString()};
    int position = 1;
    while (position <= text.size()) {
        QString token = TokenNext(text, position, delimiters);
        if (position > text.size() && token.isEmpty())
            break;
        tokens.append(std::move(token));
    }
    return tokens;
}

float TokenNextSingle(const QString& text, int& position, float minimum, float maximum, QString& errorText)
{
    errorText.clear();
    const QString token = TokenNext(text, position, QStringLiteral(" "));
    if (token.isEmpty()) {
        errorText = QStringLiteral("Missing value");
        return 0;
    }
    float value = 0;
    if (SingleParse(token, value, minimum, maximum))
        return value;
    errorText = QLatin1Char('"') + token + QStringLiteral("\" must be ") + SingleText(minimum) +
                QStringLiteral(" - ") + SingleText(maximum);
    return 0;
}

QString LongToChars(int32_t value)
{
    // Item counts and record positions are never negative; a negative value has no character form.
    if (value < 0)
        throw RtException(RtErr::InvalidCall);
    QString chars(4, QChar(0));
    for (int i = 3; i >= 0; --i) {
        chars[i] = QChar(ushort(value % 256));
        value /= 256;
    }
    return chars;
}

int32_t CharsToLong(const QString& text)
{
    if (text.size() < 4)
        return 0;
    int64_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value * 256 + text[i].unicode();
    if (value > std::numeric_limits<int32_t>::max())
        throw RtException(RtErr::Overflow);
    return int32_t(value);
}

namespace {
int32_t RoundUpToPixel(int32_t coordinate, double twipsPerPixel)
{
    const int64_t step = ToInt64(twipsPerPixel);
    if (step == 0)
        throw RtException(RtErr::DivisionByZero);
    const int64_t r = coordinate % step;
    return r == 0 ? coordinate : ToLong(double(coordinate - r + step));
}

int32_t TruncToPixel(int32_t coordinate, double twipsPerPixel)
{
    if (twipsPerPixel == 0)
        throw RtException(RtErr::DivisionByZero);
    return ToLong(std::floor(coordinate / twipsPerPixel) * twipsPerPixel);
}
}  // namespace

void TwipsRoundToPixels(int32_t& x, int32_t& y)
{
    x = RoundUpToPixel(x, Twips::PerPixelX());
    y = RoundUpToPixel(y, Twips::PerPixelY());
}

void TwipsTruncToPixels(int32_t& x, int32_t& y)
{
    x = TruncToPixel(x, Twips::PerPixelX());
    y = TruncToPixel(y, Twips::PerPixelY());
}

// --- callsign, key, frequency and locator conversions ---------------------------------------------

namespace {
bool IsLetter(QChar c)
{
    const QChar u = c.toUpper();
    return u >= QLatin1Char('A') && u <= QLatin1Char('Z');
}

bool IsCallsignLike(const QString& part)
{
    if (part.size() < 3)
        return false;
    bool letter = false;
    bool digit = false;
    for (QChar c : part) {
        letter = letter || IsLetter(c);
        digit = digit || IsAsciiDigit(c);
    }
    return letter && digit;
}

// The part of a call that carries the station: a prefix with a letter in its first two characters (a time
// "1234Z" has none), and a letter at the end or, for special-event calls (TM100, VB2010, R100), at least
// three digits after a letter. Two digits at the end are a locator (FN42), not a call.
bool IsCallsignBase(const QString& part)
{
    if (!IsCallsignLike(part) || !(IsLetter(part.at(0)) || IsLetter(part.at(1))))
        return false;
    qsizetype digits = 0;
    while (IsAsciiDigit(part.at(part.size() - 1 - digits)))
        ++digits;
    return digits == 0 || (digits >= 3 && IsLetter(part.at(part.size() - 1 - digits)));
}
}  // namespace

bool IsCallsign(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() > 3)
        return false;
    bool base = false;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (!IsLetter(c) && !IsAsciiDigit(c))
                return false;
        base = base || IsCallsignBase(part);
    }
    return base;
}

bool CallsignSplitPortable(const QString& text, bool split, QString& callsign, QString& portable)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const QString first = slash < 0 ? text : text.left(slash);
    const QString second = slash < 0 ? QString() : text.mid(slash + 1);
    const bool firstLike = IsCallsignLike(first);
    const bool secondLike = IsCallsignLike(second);

    callsign.clear();
    portable.clear();
    if (!firstLike && !secondLike)
        return false;
    if (!split) {
        callsign = text;
    } else if (firstLike && secondLike) {
        const bool firstWins = first.size() >= second.size();
        callsign = firstWins ? first : second;
        portable = firstWins ? second : first;
    } else {
        callsign = firstLike ? first : second;
        portable = firstLike ? second : first;
    }
    return !callsign.isEmpty();
}

QString WordAtPosition(const QString& text, int position, int& wordStart, int& wordEnd, QChar extraWordChar)
{
    wordStart = 0;
    wordEnd = 0;
    if (MStrings::TrimBlanks(text).isEmpty() || position < 1 || position > text.size())
        return {};
    const auto isWordChar = [extraWordChar](QChar c) {
        const ushort u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
               (!extraWordChar.isNull() && c == extraWordChar);
    };

    qsizetype start = position - 1;  // 0-based from here on
    if (text[start] == QLatin1Char(' ')) {
        while (start < text.size() && !isWordChar(text[start]))
            ++start;
        if (start >= text.size())
            return {};
    } else {
        if (!isWordChar(text[start]))
            return {};
        while (start > 0 && isWordChar(text[start - 1]))
            --start;
    }
    qsizetype end = start;
    while (end + 1 < text.size() && isWordChar(text[end + 1]))
        ++end;
    wordStart = int(start + 1);
    wordEnd = int(end + 1);
    return text.mid(start, end - start + 1);
}

bool KeyCodeToChar(int shift, int keyCode, int& charCode)
{
    // Virtual-key codes of a US keyboard; each entry: no modifier, Shift, Control (-1: none).
    // Shift+6 gives the digit itself, not '^'.
    struct KeyChars {
        int key;
        int plain;
        int shifted;
        int control;
    };
    static constexpr KeyChars kKeys[] = {
        {48, '0', ')', -1}, {49, '1', '!', -1}, {50, '2', '@', 0},   {51, '3', '#', -1},
        {52, '4', '$', -1}, {53, '5', '%', -1}, {54, '6', '6', 30},  {55, '7', '&', -1},
        {56, '8', '*', -1}, {57, '9', '(', -1}, {186, ';', ':', -1}, {187, '=', '+', -1},
        {188, ',', '<', -1}, {189, '-', '_', 31}, {190, '.', '>', -1}, {191, '/', '?', 127},
        {192, '`', '~', -1}, {219, '[', '{', 27}, {220, '\\', '|', 28}, {221, ']', '}', 29},
        {222, '\'', '"', -1},
    };

    int code = -1;
    if (shift == 0 || shift == 1 || shift == 2) {
        if (keyCode >= 0 && keyCode <= 32) {
            if (shift == 0 || (shift == 2 && keyCode == 13))
                code = keyCode;
        } else if (keyCode >= 'A' && keyCode <= 'Z') {
            code = shift == 0 ? keyCode + 32 : shift == 1 ? keyCode : keyCode - 64;
        } else {
            for (const KeyChars& k : kKeys)
                if (k.key == keyCode)
                    code = shift == 0 ? k.plain : shift == 1 ? k.shifted : k.control;
        }
    }
    charCode = code;
    return code >= 0;
}

int64_t MHzTextToHz(const QString& text, bool kHz)
{
    const int64_t multiplier = kHz ? 1000 : 1000000;
    const int decimals = kHz ? 3 : 6;
    try {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const int64_t whole = ValInt64OrDefault(point < 0 ? text : text.left(point), 0);
        int64_t hz = 0;
        if (__builtin_mul_overflow(whole, multiplier, &hz))
            return 0;
        const QString fraction = point < 0 ? QString() : text.mid(point + 1, decimals);
        if (!fraction.isEmpty() &&
            __builtin_add_overflow(hz, ValInt64OrDefault(fraction.leftJustified(decimals, QLatin1Char('0')), 0), &hz))
            return 0;
        return hz;
    } catch (const RtException&) {
        return 0;
    }
}

double MHzToKHz(double mhz)
{
    return std::nearbyint(mhz * 1000.0);
}

double MHzTextToKHz(const QString& text, double* mhz)
{
    std::string plain;
    const double value = ValDecimal(text, &plain);
    if (mhz)
        *mhz = value;
    PlainNumber number;
    return number.Read(plain) ? number.Rounded(3) : MHzToKHz(value);
}

namespace {
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kIntegerPowers[] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};
constexpr int kKeptDigits = 19;         // 10^19 - 1 still fits 64 bits
constexpr int kExponentLimit = 100000;  // far beyond any double, and no overflow of an int
constexpr uint64_t kExactMantissa = uint64_t(1) << 53;

template <class Char>
char16_t Unit(Char c)
{
    return char16_t(static_cast<std::make_unsigned_t<Char>>(c));
}

bool IsPlainBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}
}  // namespace

bool PlainNumber::Read(QStringView text)
{
    return ReadChars(text.utf16(), text.size());
}

bool PlainNumber::Read(std::string_view bytes)
{
    return ReadChars(bytes.data(), qsizetype(bytes.size()));
}

template <class Char>
bool PlainNumber::ReadChars(const Char* text, qsizetype size)
{
    *this = PlainNumber();
    qsizetype i = 0;
    qsizetype end = size;
    while (i < end && IsPlainBlank(Unit(text[i])))
        ++i;
    while (end > i && IsPlainBlank(Unit(text[end - 1])))
        --end;
    const qsizetype start = i;
    if (i < end && (Unit(text[i]) == u'+' || Unit(text[i]) == u'-')) {
        negative_ = Unit(text[i]) == u'-';
        ++i;
    }
    bool mark = false;
    bool comma = false;
    int digits = 0;  // significant digits met
    qsizetype mantissa = 0;
    for (; i < end; ++i) {
        const char16_t c = Unit(text[i]);
        if (c >= u'0' && c <= u'9') {
            ++mantissa;
            const int d = c - u'0';
            if (digits == 0 && d == 0) {
                exponent_ -= mark ? 1 : 0;
            } else if (digits < kKeptDigits) {
                digits_ = digits_ * 10 + uint64_t(d);
                ++digits;
                exponent_ -= mark ? 1 : 0;
            } else {
                sticky_ = sticky_ || d != 0;
                exponent_ += mark ? 0 : 1;
            }
        } else if ((c == u'.' || c == u',') && !mark) {
            mark = true;
            comma = c == u',';
        } else {
            break;
        }
    }
    if (mantissa == 0)
        return false;
    bool exponentGiven = false;
    if (i < end && (Unit(text[i]) == u'e' || Unit(text[i]) == u'E')) {
        exponentGiven = true;
        ++i;
        bool minus = false;
        if (i < end && (Unit(text[i]) == u'+' || Unit(text[i]) == u'-'))
            minus = Unit(text[i++]) == u'-';
        int exponent = 0;
        qsizetype exponentDigits = 0;
        for (; i < end && Unit(text[i]) >= u'0' && Unit(text[i]) <= u'9'; ++i, ++exponentDigits)
            exponent = std::min(exponent * 10 + (Unit(text[i]) - u'0'), kExponentLimit);
        if (exponentDigits == 0)
            return false;
        exponent_ = std::clamp(exponent_ + (minus ? -exponent : exponent), -kExponentLimit, kExponentLimit);
    }
    if (i != end)
        return false;
    simple_ = !negative_ && !comma && !exponentGiven && Unit(text[start]) != u'+';
    if (digits_ == 0) {
        value_ = 0;
        return true;
    }
    // A mantissa of up to 53 bits times or over an exact power of ten is one correctly rounded
    // operation, the double nearest the text; anything else goes to the C library's conversion.
    if (!sticky_ && digits_ <= kExactMantissa && exponent_ >= -22 && exponent_ <= 22) {
        const double mantissaValue = double(digits_);
        value_ = exponent_ >= 0 ? mantissaValue * kExactPowers[exponent_] : mantissaValue / kExactPowers[-exponent_];
    } else {
        std::string plain;
        plain.reserve(size_t(end - start));
        for (qsizetype j = start; j < end; ++j)
            plain += Unit(text[j]) == u',' ? '.' : char(Unit(text[j]));
        double converted = 0;
        if (DecimalToDouble(plain, converted) != Conversion::Ok)
            return false;
        value_ = std::fabs(converted);
    }
    if (negative_)
        value_ = -value_;
    return true;
}

double PlainNumber::Rounded(int power) const
{
    if (digits_ == 0)
        return 0;
    const int shift = exponent_ + power;
    double whole = 0;
    if (shift >= 0) {
        whole = digits_ <= kExactMantissa && shift <= 22 ? double(digits_) * kExactPowers[shift]
                                                         : std::fabs(value_) * std::pow(10.0, power);
    } else if (-shift <= kKeptDigits) {
        const uint64_t unit = kIntegerPowers[-shift];
        const uint64_t quotient = digits_ / unit;
        const uint64_t rest = digits_ % unit;
        const uint64_t half = unit / 2;
        const bool up = rest > half || (rest == half && (sticky_ || quotient % 2 == 1));
        whole = double(quotient + (up ? 1 : 0));
    }
    return negative_ ? -whole : whole;
}

QString KHzToMHzText(double kHz)
{
    return QString::number(kHz / 1000.0 + 0.0, 'f', 3);  // + 0.0: no "-0.000"
}

QString HzToMHzText(int64_t hz, int decimals, Decimal separator)
{
    return FormatScaled(hz, 6, decimals >= 0 && decimals <= 6 ? decimals : 3, separator);
}

QString ThousandthsToText(int64_t value, int decimals, Decimal separator)
{
    return FormatScaled(value, 3, decimals >= 0 && decimals <= 2 ? decimals : 3, separator);
}

bool GridToLatLon(QString& locator, float& latitude, float& longitude, QString& errorText)
{
    errorText.clear();
    if (!MVerify::GridVerify(locator, errorText) || locator.size() == 2)
        return false;
    // Fields count from A, squares from 0, subsquares from a; the point is the centre of the square.
    const int f1 = locator[0].unicode() - 'A';
    const int f2 = locator[1].unicode() - 'A';
    const int s1 = locator[2].unicode() - '0';
    const int s2 = locator[3].unicode() - '0';
    double e = 1.0;
    double n = 0.5;
    if (locator.size() >= 6) {
        const int u1 = locator[4].unicode() - 'a';
        const int u2 = locator[5].unicode() - 'a';
        e = u1 * 5.0 / 60.0 + 2.5 / 60.0;
        n = u2 * 2.5 / 60.0 + 1.25 / 60.0;
    }
    longitude = float(180.0 - (20.0 * f1 + 2.0 * s1 + e));
    latitude = float(10.0 * f2 + s2 + n - 90.0);
    return true;
}

}  // namespace MVal
