/*
 * Turns one QSO into the text of a named data source. A single static table pairs each name with a
 * rule; Names lists the first halves and Value runs the matching rule, so both follow the same
 * table. Dates and frequencies go through helpers that decide what an unreadable value prints,
 * while plain fields are returned as held.
 */
#include "layouts/LayoutDataSources.h"

#include "core/MTime.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "logdb/LogEntry.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Pads with a zero to two digits, so 7 gives "07"; a longer number is not cut.
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A frequency as the log holds it: a number of MHz, "?" when unknown, or empty. The frequency sources
// print an unknown frequency as "?" and a missing one as nothing, never a made-up 0 or a failure.
std::optional<double> FrequencyMHz(const QString& frequency, QString& unknownText)
{
    // A decimal comma is accepted: "14,025" reads as 14.025.
    QString text = frequency.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double mhz = text.toDouble(&ok);
    if (ok && std::isfinite(mhz))
        return mhz;
    unknownText = text.isEmpty() ? QString() : QStringLiteral("?");
    return std::nullopt;
}

QString MHzKHz(const QString& frequency)
{
    QString unknown;
    // FrequencyMHz serves as the gate here: its number is dropped, and the original text goes to
    // the formatter only when it reads as a number.
    return FrequencyMHz(frequency, unknown) ? MVerify::FrequencyFormat(frequency) : unknown;
}

QString WholeMHz(const QString& frequency)
{
    QString unknown;
    if (!FrequencyMHz(frequency, unknown))
        return unknown;
    // The fraction is cut, not rounded, so 14.35 gives "14". The two bands whose usual name has a
    // fraction are put back below: 1.9 gives "1.8" and 3.7 gives "3.5".
    const int mhz = static_cast<int>(std::floor(MVal::ValSingle(frequency)));
    if (mhz == 1)
        return QStringLiteral("1.8");
    if (mhz == 3)
        return QStringLiteral("3.5");
    return QString::number(mhz);
}

QString BandText(const QString& frequency)
{
    QString unknown;
    const std::optional<double> mhz = FrequencyMHz(frequency, unknown);
    if (!mhz)
        return unknown;
    const double kHz = MVal::MHzToKHz(*mhz);
    // Converting a double outside the range of int32_t is undefined behaviour, so the range is
    // tested before the cast. Written as a negated test, it also catches a value that is not a
    // number.
    if (!(kHz >= INT32_MIN && kHz <= INT32_MAX))
        return QString();  // in no band
    const int band = MBandsModes::BandFromFrequency(static_cast<int32_t>(kHz));
    if (band <= 0)
        return QString();
    const QString& name = MBandsModes::Table().sBandModeName[band];
    // The metre suffix goes on table entries up to 15; names at higher indexes print as they
    // stand.
    return band <= 15 ? name + QLatin1Char('m') : name;
}

// A date source: the text of a read date, or the date unchanged when it does not read.
using DateRule = std::function<QString(int month, int day, int year)>;

QString DateText(const QString& date, const DateRule& rule)
{
    int month = 0, day = 0, year = 0;
    QString error;
    // The rule runs only on a date that was parsed, so it can rely on month, day and year being
    // filled in.
    if (!MVal::DateParse(date, month, day, year, false, error))
        return date;
    return rule(month, day, year);
}

using Rule = std::function<QString(const LogEntry&)>;

// The one table behind Names and Value. It is built at the first call and kept for the program's
// life, so the references handed out stay valid. Its order is the order of Names.
const std::vector<std::pair<QString, Rule>>& Sources()
{
    // These three helpers build rules. Each captures its argument by value, because the rules in
    // the static table outlive this call.
    auto date = [](DateRule rule) { return [rule](const LogEntry& q) { return DateText(q.x_qsodate, rule); }; };
    auto field = [](QString LogEntry::*member) { return [member](const LogEntry& q) { return q.*member; }; };
    auto address = [](int line) { return [line](const LogEntry& q) { return q.x_address(line); }; };
    static const std::vector<std::pair<QString, Rule>> sources = {
        {"QSO Date (mm/dd/yy)", date([](int m, int d, int y) { return Two(m) + '/' + Two(d) + '/' + Two(y); })},
        {"QSO Date (dd/mm/yy)", date([](int m, int d, int y) { return Two(d) + '/' + Two(m) + '/' + Two(y); })},
        {"QSO Date (01-Jan-99)",
         date([](int m, int d, int y) { return Two(d) + '-' + MTime::MonthName(m, true) + '-' + Two(y); })},
        {"QSO Date (01-Jan-1999)", date([](int m, int d, int y) {
             return Two(d) + '-' + MTime::MonthName(m, true) + '-' + QString::number(MTime::FullYear(y));
         })},
        {"QSO Month (mm)", date([](int m, int, int) { return Two(m); })},
        {"QSO Month (Jan)", date([](int m, int, int) { return MTime::MonthName(m, false); })},
        {"QSO Day", date([](int, int d, int) { return Two(d); })},
        {"QSO Year", date([](int, int, int y) { return Two(y); })},
        {"QSO Time", field(&LogEntry::x_qsotime)},
        {"Call", [](const LogEntry& q) { return q.x_callsign.toUpper(); }},
        {"Frequency (mhz.khz)", [](const LogEntry& q) { return MHzKHz(q.x_frequency); }},
        {"Frequency (mhz)", [](const LogEntry& q) { return WholeMHz(q.x_frequency); }},
        {"Frequency (band)", [](const LogEntry& q) { return BandText(q.x_frequency); }},
        {"RST-In", field(&LogEntry::x_rstin)},
        {"RST-Out", field(&LogEntry::x_rstout)},
        {"Mode", [](const LogEntry& q) { return q.x_mode.toUpper(); }},
        {"Power", field(&LogEntry::x_power)},
        {"QSL Pse/Tnx",
         [](const LogEntry& q) { return q.x_qslrcvd.isEmpty() ? QStringLiteral("Pse") : QStringLiteral("Tnx"); }},
        {"QSL Via", field(&LogEntry::x_qslvia)},
        {"Prefix", field(&LogEntry::x_prefix)},
        {"Country", field(&LogEntry::x_country)},
        {"QSL Sent", field(&LogEntry::x_qslsent)},
        {"QSL Received", field(&LogEntry::x_qslrcvd)},
        {"Zone", field(&LogEntry::x_zone)},
        {"Grid", field(&LogEntry::x_grid)},
        {"QTH", field(&LogEntry::x_qth)},
        {"County", [](const LogEntry& q) { return MCounties::CountyFullName(q.x_county); }},
        {"State/Province", field(&LogEntry::x_state)},
        {"IOTA", field(&LogEntry::x_iota)},
        {"Name", field(&LogEntry::x_name)},
        {"Notes", field(&LogEntry::x_notes)},
        {"Address 1", address(1)},
        {"Address 2", address(2)},
        {"Address 3", address(3)},
        {"Address 4", address(4)},
        {"Address 5", address(5)},
    };
    return sources;
}

}  // namespace

namespace LayoutDataSources {

const QStringList& Names()
{
    // Copied out of the table once; a source added to the table therefore appears here without a
    // second list to maintain.
    static const QStringList names = [] {
        QStringList list;
        for (const auto& source : Sources())
            list << source.first;
        return list;
    }();
    return names;
}

QString Value(const QString& source, const LogEntry& qso)
{
    // A linear search with an exact, case-sensitive comparison: "call" does not find "Call" and
    // falls through to the question mark.
    for (const auto& [name, rule] : Sources()) {
        if (name == source)
            return rule(qso);
    }
    return QStringLiteral("?");
}

}  // namespace LayoutDataSources
