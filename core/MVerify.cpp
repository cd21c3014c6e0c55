#include "core/MVerify.h"
#include "core/MStrings.h"

#include "core/MVal.h"
#include "platform/RtError.h"

#include <algorithm>
#include <cmath>

namespace MVerify {

namespace {

bool InRange(QChar c, char low, char high)
{
    return c.unicode() >= uchar(low) && c.unicode() <= uchar(high);
}

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A number with up to `decimals` decimals, written with "." and without trailing zeros.
QString TrimmedDecimals(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// One latitude or longitude: degrees, minutes, optional seconds and the hemisphere letter.
struct AngleWords {
    const char* name;       // "latitude"
    const char* sides;      // "north/south"
    const char* letters;    // "N or S"
    float maxDegrees;
    QChar positive, negative;  // hemisphere letters
};

// Earlier versions wrote an angle just short of the next degree with minutes of 60 ("41 60.00 N" for
// 41 59 59.9 N), which the minutes check refuses: such a stored position, without seconds, reads as the
// next degree, so that a station set up then can still log. Typed minutes of 60 with seconds stay refused.
bool StoredWholeDegree(const QString& text, int& position, float& degrees, float maxDegrees)
{
    int next = position;
    const QString minutes = MVal::TokenNext(text, next, QStringLiteral(" "));
    int after = next;
    if (minutes.isEmpty() || minutes.toDouble() != 60 || !MVal::IsNumericText(minutes) ||
        MVal::IsNumericText(MVal::TokenNext(text, after, QStringLiteral(" "))) || degrees + 1 > maxDegrees)
        return false;
    degrees += 1;
    position = next;
    return true;
}

bool AngleVerify(const AngleWords& w, const QString& text, int& position, float& value, QString& message)
{
    const QString name = QLatin1String(w.name);
    QString error;
    float degrees = MVal::TokenNextSingle(text, position, 0, w.maxDegrees, error);
    if (!error.isEmpty()) {
        message = "Bad " + name + " degrees value: " + error;
        return false;
    }
    degrees = std::trunc(degrees);
    // The angle as a whole goes no further than the pole or the antimeridian: at the last degree no
    // minutes remain, and the seconds only what the minutes leave.
    float minutes = 0;
    if (!StoredWholeDegree(text, position, degrees, w.maxDegrees)) {
        minutes = MVal::TokenNextSingle(text, position, 0, degrees < w.maxDegrees ? 59.99f : 0.0f, error);
        if (!error.isEmpty()) {
            message = "Bad " + name + " minutes value: " + error;
            return false;
        }
    }
    value = degrees + minutes / 60;

    int next = position;
    QString item = MVal::TokenNext(text, next, QStringLiteral(" "));
    if (MVal::IsNumericText(item)) {
        const double room = std::round(((double(w.maxDegrees) - degrees) * 3600 - double(minutes) * 60) * 100) / 100;
        const float seconds = MVal::TokenNextSingle(text, position, 0, float(std::min(room, 59.99)), error);
        if (!error.isEmpty()) {
            message = "Bad " + name + " seconds value: " + error;
            return false;
        }
        value = std::min(value + seconds / 3600, w.maxDegrees);
        next = position;
        item = MVal::TokenNext(text, next, QStringLiteral(" "));
    }
    position = next;

    const QString sides = QLatin1String(w.sides);
    const QString use = QStringLiteral(", use ") + QLatin1String(w.letters);
    const QString upper = item.toUpper();
    if (upper.isEmpty()) {
        message = "Missing " + name + " " + sides + " value" + use;
        return false;
    }
    if (upper == w.negative)
        value = -value;
    else if (upper != w.positive) {
        message = "Bad " + name + " " + sides + " value: \"" + item + "\"" + use;
        return false;
    }
    return true;
}

// Degrees and minutes with two decimals. The whole angle is rounded to hundredths of a minute before
// it is split, so 41 59 59.9 N is written 42 00.00 N: minutes of 60.00, which the check refuses, never
// appear. An angle that rounds to nothing is on the equator or the prime meridian, written as positive.
QString AngleFormat(float value, int degreeDigits, QChar positive, QChar negative)
{
    const qint64 hundredths = qint64(std::nearbyint(std::fabs(double(value)) * 6000));
    const qint64 degrees = hundredths / 6000;
    const qint64 minutes = hundredths % 6000;
    return QStringLiteral("%1 %2.%3 ")
               .arg(degrees, degreeDigits, 10, QLatin1Char('0'))
               .arg(minutes / 100, 2, 10, QLatin1Char('0'))
               .arg(minutes % 100, 2, 10, QLatin1Char('0')) +
           (value >= 0 || hundredths == 0 ? positive : negative);
}

const AngleWords kLatitude{"latitude", "north/south", "N or S", 90, QLatin1Char('N'), QLatin1Char('S')};
const AngleWords kLongitude{"longitude", "east/west", "E or W", 180, QLatin1Char('W'), QLatin1Char('E')};

}  // namespace

bool GridVerify(QString& grid, QString& message)
{
    message.clear();
    const QString text = MStrings::TrimBlanks(grid);
    if (text.size() != 2 && text.size() != 4 && text.size() != 6 && text.size() != 8) {
        message = QStringLiteral("Grid format must be XX, XX##, XX##YY, or XX##YY##");
        return false;
    }
    // Field letters, square digits, subsquare letters, and the digits of the extended square that
    // other programs export.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar upper = text[i].toUpper();
        const char* allowed = nullptr;
        if (i < 2 && !InRange(upper, 'A', 'R'))
            allowed = "A-R";
        else if ((i == 2 || i == 3 || i >= 6) && !InRange(upper, '0', '9'))
            allowed = "0-9";
        else if ((i == 4 || i == 5) && !InRange(upper, 'A', 'X'))
            allowed = "a-x";
        if (allowed) {
            message = QStringLiteral("Bad grid character '") + text[i] + QStringLiteral("', must be ") +
                      QLatin1String(allowed);
            return false;
        }
    }
    grid = text.left(2).toUpper() + text.mid(2, 2) + text.mid(4, 2).toLower() + text.mid(6);
    return true;
}

bool DateVerify(const QString& fieldName, QString& date, bool dayFirst, QString& message)
{
    message.clear();
    int month = 0, day = 0, year = 0;
    QString error;
    if (MVal::DateParse(date, month, day, year, dayFirst, error)) {
        date = dayFirst ? Two(day) + '/' + Two(month) + '/' + Two(year) : Two(month) + '/' + Two(day) + '/' + Two(year);
        return true;
    }
    const QString label = (fieldName.isEmpty() || fieldName.toUpper() == QLatin1String("DATE"))
                              ? QStringLiteral("Date")
                              : fieldName + QStringLiteral(" date");
    if (!error.isEmpty())
        message = label + QStringLiteral(" - ") + error;
    else
        message = label + (dayFirst ? QStringLiteral(" must be dd/mm/yy") : QStringLiteral(" must be mm/dd/yy"));
    return false;
}

bool TimeVerify(QString& time, QString& message)
{
    message.clear();
    int value = 0;
    if (MVal::IntegerParse(time, value, 0, 2359) && value % 100 < 60) {
        time = QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
        return true;
    }
    message = QStringLiteral("Time must be 0000-2359");
    return false;
}

bool FrequencyVerify(QString& frequency, QString& message)
{
    message.clear();
    // The text becomes the whole kHz the log will store, so that what the field shows is what is kept.
    double value = 0;
    if (MVal::DoubleParse(frequency, value, 0, 30000)) {
        frequency = MVal::KHzToMHzText(MVal::MHzTextToKHz(frequency));
        return true;
    }
    message = QStringLiteral("Frequency must be 0-30000.000");
    return false;
}

QString FrequencyFormat(const QString& frequency)
{
    double kHz = 0;
    try {
        kHz = MVal::MHzTextToKHz(frequency);
    } catch (const RtException&) {
        kHz = 0;  // no number that a frequency can be
    }
    return MVal::KHzToMHzText(std::isfinite(kHz) ? kHz : 0);
}

bool IOTAVerify(QString& reference, QString& message)
{
    message.clear();
    const QString text = MStrings::TrimBlanks(reference).toUpper();
    static const QStringList kContinents = {"EU", "AF", "AS", "AN", "NA", "SA", "OC"};
    const QString continent = text.left(2);
    if (text.size() < 2 || !kContinents.contains(continent)) {
        message = QStringLiteral("IOTA should start AF, AN, AS, EU, NA, OC or SA");
        return false;
    }
    QString digits;
    bool dashSkipped = false;
    qsizetype i = 2;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (digits.isEmpty() && !dashSkipped && c == QLatin1Char('-')) {
            dashSkipped = true;
            continue;
        }
        if (!InRange(c, '0', '9'))
            break;
        digits += c;
    }
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == QLatin1Char('0'))
        ++firstSignificant;
    const QString significant = digits.mid(firstSignificant);
    if (digits.isEmpty() || significant.isEmpty() || i < text.size()) {
        message = QStringLiteral("IOTA must be continent + island number (EU-123)");
        return false;
    }
    if (significant.size() > 4) {
        message = QStringLiteral("IOTA island number greater than 9999");
        return false;
    }
    const int number = significant.toInt();
    reference = continent + QLatin1Char('-') + QStringLiteral("%1").arg(number, number > 999 ? 4 : 3, 10, QLatin1Char('0'));
    return true;
}

bool PowerVerify(QString& power, bool fractions, QString& message)
{
    message.clear();
    if (!MVal::IsNumericText(power)) {
        message = QStringLiteral("Power must be .0001 - 1500");
        return false;
    }
    float value = 0;
    try {
        // A typed decimal comma counts as the point.
        value = MVal::ValSingle(power);
    } catch (const RtException&) {
        value = 1e30f;
    }
    if (!(value > 0)) {
        message = QStringLiteral("Power must be greater than zero");
        return false;
    }
    if (value > 1500) {
        message = QStringLiteral("Power must be less than 1500");
        return false;
    }
    const double v = value;
    if (v == std::floor(v)) {
        power = QString::number(qint64(v));
    } else if (fractions) {
        // Four decimals are kept: a power too small to show in them would be stored as 0.
        const QString kept = TrimmedDecimals(v, 4);
        if (kept == QLatin1String("0")) {
            message = QStringLiteral("Power must be greater than zero");
            return false;
        }
        power = kept;
    } else if (v >= 1) {
        power = QString::number(qint64(std::nearbyint(v)));
    } else {
        power = QStringLiteral("1");
    }
    return true;
}

bool CQZoneVerify(QString& zone, QString& message)
{
    message.clear();
    int value = 0;
    if (MVal::IntegerParse(zone, value, 1, 40)) {
        zone = Two(value);
        return true;
    }
    message = QStringLiteral("Zone must be 1-40");
    return false;
}

bool ITUZoneVerify(QString& zone, QString& message)
{
    message.clear();
    int value = 0;
    if (MVal::IntegerParse(zone, value, 1, 90)) {
        zone = Two(value);
        return true;
    }
    message = QStringLiteral("ITU Zone must be 1-90");
    return false;
}

QString DashesToSpaces(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    return s;
}

bool LatitudeVerify(const QString& text, int& position, QString& formatted, float& value, QString& message)
{
    message.clear();
    if (!AngleVerify(kLatitude, text, position, value, message)) {
        value = -1;
        formatted.clear();
        return false;
    }
    formatted = LatitudeFormat(value);
    return true;
}

QString LatitudeFormat(float value)
{
    return AngleFormat(value, 2, QLatin1Char('N'), QLatin1Char('S'));
}

bool LongitudeVerify(const QString& text, int& position, QString& formatted, float& value, QString& message)
{
    message.clear();
    if (!AngleVerify(kLongitude, text, position, value, message)) {
        value = -1;
        formatted.clear();
        return false;
    }
    formatted = LongitudeFormat(value);
    return true;
}

QString LongitudeFormat(float value)
{
    return AngleFormat(value, 2, QLatin1Char('W'), QLatin1Char('E'));
}

}  // namespace MVerify
