#include "core/MVal.h"

#include "platform/RtError.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace MVal {

namespace {
bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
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

double ParseDecimal(const std::string& s)
{
    if (s.empty())
        return 0;
    double value = 0;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    const auto result = std::from_chars(first, s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        throw RtException(RtErr::Overflow);
    if (result.ec != std::errc())
        return 0;
    return value;
}
}  // namespace

double LeadingNumberValue(const QString& text)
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
            return RadixLiteralValue(s.mid(2, i - 2), radix, longMark);
        }
        return 0;
    }

    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number += char(s[i++].unicode());
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += char(s[j++].unicode());
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exponent += char(s[j++].unicode());
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    if (number.front() == '-' || number.front() == '+') {
        // from_chars takes no "+"; keep "-".
    }
    return ParseDecimal(number);
}

namespace {
// Checks numeric text in the given locale and, when asked, gives its value.
bool ScanNumeric(const QString& text, const QLocale& locale, double* value)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    if (s.size() >= 3 && s[0] == QLatin1Char('&') &&
        (s[1].toUpper() == QLatin1Char('H') || s[1].toUpper() == QLatin1Char('O'))) {
        const int radix = s[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        qsizetype end = s.size();
        const bool longMark = s.endsWith(QLatin1Char('&')) && s.size() > 3;
        if (longMark)
            --end;
        if (end <= 2)
            return false;
        for (qsizetype i = 2; i < end; ++i)
            if (!(radix == 16 ? IsHexDigit(s[i]) : IsOctDigit(s[i])))
                return false;
        bool ok = false;
        const qulonglong raw = s.mid(2, end - 2).toULongLong(&ok, radix);
        if (!ok || raw > 0xFFFFFFFFull)
            return false;
        if (value)
            *value = RadixLiteralValue(s.mid(2, end - 2), radix, longMark);
        return true;
    }

    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    std::string number;
    qsizetype i = 0;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-') || s[i] == locale.negativeSign() ||
        s[i] == locale.positiveSign()) {
        number += (s[i] == QLatin1Char('-') || s[i] == locale.negativeSign()) ? '-' : '+';
        ++i;
    }
    bool digits = false;
    bool point = false;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += char(c.unicode());
            digits = true;
            ++i;
        } else if (!point && !decimal.isEmpty() && QStringView(s).mid(i).startsWith(decimal)) {
            number += '.';
            point = true;
            i += decimal.size();
        } else if (!point && !group.isEmpty() && QStringView(s).mid(i).startsWith(group)) {
            i += group.size();
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        number += 'e';
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            number += char(s[i++].unicode());
        bool expDigits = false;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            number += char(s[i++].unicode());
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != s.size())
        return false;
    if (value) {
        if (number.front() == '+')
            number.erase(0, 1);
        double v = 0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), v);
        if (result.ec == std::errc::result_out_of_range)
            throw RtException(RtErr::Overflow);
        *value = v;
    }
    return true;
}
}  // namespace

bool IsNumericText(const QString& text)
{
    return ScanNumeric(text, QLocale(), nullptr);
}

double LocaleNumberValue(const QString& text)
{
    double value = 0;
    if (!ScanNumeric(text, QLocale(), &value))
        throw RtException(RtErr::TypeMismatch);
    return value;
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

}  // namespace MVal
