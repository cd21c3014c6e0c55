/*
 * Turns a value into a workbook cell holding a number or text, together with the text the cell
 * displays. Typed is the entry point: numeric variants pass straight through, while other values
 * become text and are tried as number, time and date before they are kept as text. Shown then
 * renders the number in the cell's format, with dates and times counted in days and fractions of a
 * day.
 */
#include "reports/ExcelValue.h"

#include "core/MStrings.h"
#include "core/MTime.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace ExcelValue {

namespace {

const QDate& Epoch()
{
    // Day 0 of the serial numbers; counted from here, 1 March 1900 is 61, as in spreadsheet
    // programs.
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

bool Digits(QStringView text, int from, int to)
{
    if (from >= to)
        return false;
    for (int i = from; i < to; ++i)
        if (!text[i].isDigit())
            return false;
    return true;
}

// h:mm or h:mm:ss as a fraction of a day.
bool ParseTime(QStringView text, double& value)
{
    const int colon = int(text.indexOf(QLatin1Char(':')));
    // Hours may have one to four digits and aren't limited to 23: "36:30" gives 131400 / 86400,
    // about 1.52 days.
    if (colon < 1 || colon > 4 || !Digits(text, 0, colon))
        return false;
    const int second = int(text.indexOf(QLatin1Char(':'), colon + 1));
    const int minutesEnd = second < 0 ? int(text.size()) : second;
    if (minutesEnd - colon - 1 != 2 || !Digits(text, colon + 1, minutesEnd))
        return false;
    int seconds = 0;
    if (second >= 0) {
        if (text.size() - second - 1 != 2 || !Digits(text, second + 1, int(text.size())))
            return false;
        seconds = text.mid(second + 1).toInt();
    }
    const int minutes = text.mid(colon + 1, 2).toInt();
    if (minutes > 59 || seconds > 59)
        return false;
    value = (text.left(colon).toInt() * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    return true;
}

// a/b/yy or a/b/yyyy, day first or month first.
bool ParseDate(QStringView text, bool dayFirst, double& value)
{
    const int first = int(text.indexOf(QLatin1Char('/')));
    const int second = first < 0 ? -1 : int(text.indexOf(QLatin1Char('/'), first + 1));
    if (first < 1 || first > 2 || second - first - 1 < 1 || second - first - 1 > 2)
        return false;
    const int yearLength = int(text.size()) - second - 1;
    if (!Digits(text, 0, first) || !Digits(text, first + 1, second) || !Digits(text, second + 1, int(text.size())) ||
        (yearLength != 2 && yearLength != 4))
        return false;
    int a = text.left(first).toInt();
    int b = text.mid(first + 1, second - first - 1).toInt();
    int year = text.mid(second + 1).toInt();
    if (yearLength == 2)
        year = MTime::FullYear(year);
    // For 05/03/2024, day first gives 5 March (45356) and month first 3 May (45415); 31/12/2024
    // read month first has no valid month and stays text.
    const QDate date = dayFirst ? QDate(year, b, a) : QDate(year, a, b);
    if (!date.isValid() || year < 1900)
        return false;
    value = double(Epoch().daysTo(date));
    return true;
}

bool ParseNumber(const QString& text, double& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString General(double number)
{
    // Whole numbers are written in full, as ten significant digits would turn 14250000000 into
    // 1.425e+10; 1/3 takes the other way and shows 0.3333333333.
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(int64_t(number));
    return QString::number(number, 'g', 10);
}

}  // namespace

QString Shown(double number, const QString& format)
{
    if (format == QLatin1String("0.000"))
        return QString::number(number, 'f', 3);
    if (format == QLatin1String("00")) {
        const double whole = std::nearbyint(number);
        // The sign is set apart so that the padding counts digits only: -5 shows as -05, and -0.4
        // as 00.
        return (whole < 0 ? QStringLiteral("-") : QString()) +
               QStringLiteral("%1").arg(int64_t(std::fabs(whole)), 2, 10, QLatin1Char('0'));
    }
    if (format == QLatin1String("HHMM")) {
        // Only the part of the day counts, rounded to whole minutes: 12:34 is 754, shown as 1234.
        // The remainder by 1440 takes a value just short of midnight, such as 0.9999, to 0000
        // rather than 2400.
        const int64_t minutes = int64_t(std::nearbyint((number - std::floor(number)) * 1440)) % 1440;
        return QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    if (format == QLatin1String("DD/MM/YY") || format == QLatin1String("MM/DD/YY")) {
        const QDate date = Epoch().addDays(int64_t(std::floor(number)));
        return date.toString(format == QLatin1String("DD/MM/YY") ? QStringLiteral("dd/MM/yy") : QStringLiteral("MM/dd/yy"));
    }
    return General(number);
}

Workbook::Cell Typed(const QVariant& value, const QString& numberFormat, bool dayFirst)
{
    Workbook::Cell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        cell.kind = Workbook::Cell::Number;
        cell.xNumber = value.toDouble();
        cell.sText = Shown(cell.xNumber, numberFormat);
        return cell;
    default: break;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return cell;
    if (numberFormat != QLatin1String("@")) {
        const QString trimmed = text.trimmed();
        double number = 0;
        // The shapes exclude one another: a time needs a colon, a date two slashes, and a number
        // has neither. The result is used only after a success, whatever a failed attempt left in
        // it.
        if (ParseNumber(trimmed, number) || ParseTime(trimmed, number) || ParseDate(trimmed, dayFirst, number)) {
            cell.kind = Workbook::Cell::Number;
            cell.xNumber = number;
            cell.sText = Shown(number, numberFormat);
            return cell;
        }
    }
    // A tab or other control character of a value goes into the workbook as a blank.
    cell.kind = Workbook::Cell::Text;
    cell.sText = MStrings::ControlsAsBlanks(text);
    return cell;
}

}  // namespace ExcelValue
