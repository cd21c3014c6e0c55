// Whether a QSO record may be stored: required fields, field formats (each verifier also rewrites its
// field into the one form the log keeps), award dates and their rules, and the own-station info. The
// first fault ends the check; it is told in the main window's status line, or in a box for the few that
// need one, and the window is told which entry field holds it.

#include "logdb/LogEntry.h"

#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "refdata/MCounties.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "refdata/MVerifyLists.h"

#include <functional>

namespace {

constexpr int kBlinkBeep = LogWindowLink::CommentBlink | LogWindowLink::CommentBeep;
const QString kStationTitle = QStringLiteral("Station Info");

// A field holds a value: neither empty nor "?" (not known).
bool Filled(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String("?");
}

bool CallCharactersValid(const QString& call)
{
    for (QChar c : call) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '/'))
            return false;
    }
    return true;
}

QString WithHint(const QString& message)
{
    return message + QStringLiteral(", use ? for unknown");
}

// Tells a fault in the status line (blink and beep), marks its entry field (none when the name is empty)
// and gives false, so that callers can end with it.
bool Fault(const QString& message, const QString& field, int index = 0)
{
    LogWindowLink& window = LogWindowLink::Current();
    window.LogComment(message, kBlinkBeep);
    if (!field.isEmpty())
        window.FieldSelect(field, index);
    return false;
}

// A fault that needs a box of its own.
bool BoxFault(const QString& message, const QString& title, const QString& field)
{
    MMsgBox::ErrorMessageShow(message, nullptr, title, 48);
    LogWindowLink::Current().FieldSelect(field, 0);
    return false;
}

using Verifier = std::function<bool(QString& text, QString& message)>;

Verifier DateOf(const QString& fieldName)
{
    return [fieldName](QString& text, QString& message) {
        return MVerify::DateVerify(fieldName, text, TavoInfo::Current().bEuroDate, message);
    };
}

}  // namespace

bool LogEntry::Validate(bool bCheckRequired)
{
    if (bCheckRequired) {
        const struct {
            const QString& value;
            const char* message;
            const char* field;
        } required[] = {
            {x_callsign, "Call field required", "CallText"},
            {x_qsodate, "Date field required, use ? for unknown", "DateText"},
            {x_qsotime, "Time field required, use ? for unknown", "TimeText"},
            {x_frequency, "Frequency field required, use ? for unknown", "FreqText"},
            {x_mode, "Mode field required, use ? for unknown", "ModeText"},
        };
        for (const auto& r : required) {
            if (r.value.isEmpty())
                return Fault(QString::fromLatin1(r.message), QString::fromLatin1(r.field));
        }
    }

    // A call is letters, digits and "/" (portable, mobile, another country's prefix); anything else is
    // no station's call.
    if (Filled(x_callsign) && !CallCharactersValid(x_callsign))
        return Fault(QStringLiteral("Call may hold only letters, digits and /"), QStringLiteral("CallText"));

    const Verifier time = [](QString& t, QString& m) { return MVerify::TimeVerify(t, m); };
    const struct {
        QString& value;
        Verifier verify;
        const char* field;
    } formats[] = {
        {x_qsodate, DateOf(QStringLiteral("QSO")), "DateText"},
        {x_qsotime, time, "TimeText"},
        {x_qsotime_off, time, "TimeOffText"},
        {x_frequency, [](QString& t, QString& m) { return MVerify::FrequencyBandVerify(t, m); }, "FreqText"},
        {x_power, [](QString& t, QString& m) { return MVerify::PowerVerify(t, TavoDB::Get().bPowerSingle, m); },
         "PowerText"},
        {x_zone, [](QString& t, QString& m) { return MVerify::CQZoneVerify(t, m); }, "ZoneText"},
        {x_mode, [](QString& t, QString& m) { return MVerify::ModeVerify(t, m); }, "ModeText"},
        {x_qslsent, DateOf(QStringLiteral("QSL Sent")), "QSLSentText"},
        {x_qslrcvd, DateOf(QStringLiteral("QSL Rcvd")), "QSLRcvdText"},
        {x_lotw_sent, DateOf(QStringLiteral("LoTW Sent")), "LOTWSentText"},
        {x_lotw_rcvd, DateOf(QStringLiteral("LoTW Rcvd")), "LOTWRcvdText"},
        {x_eqsl_sent, DateOf(QStringLiteral("eQSL Sent")), "eQSLSentText"},
        {x_eqsl_rcvd, DateOf(QStringLiteral("eQSL Rcvd")), "eQSLRcvdText"},
    };
    QString message;
    for (const auto& f : formats) {
        if (!Filled(f.value) || f.verify(f.value, message))
            continue;
        if (&f.value != &x_mode)
            return Fault(WithHint(message), QString::fromLatin1(f.field));
        // A mode the table does not know: the status line says so every time; how to pick or define a mode
        // is explained once for this record.
        Fault(WithHint(QStringLiteral("Unrecognized mode")), QStringLiteral("ModeText"));
        if (!bInvalidModeShown) {
            bInvalidModeShown = true;
            MMsgBox::ErrorMessageShow(QStringLiteral("Right-Click on Mode field to select from a list of known "
                                                     "modes.\r\n\r\nTo define new modes use Edit/Define Custom Modes"),
                                      nullptr, QStringLiteral("Invalid Mode"), 48);
        }
        return false;
    }

    // County, grid and IOTA have no "?" form: anything typed must be good. A county is held to the
    // county list's spelling only where the QSO's country is one of that list's (the US, Alaska,
    // Hawaii) or not named yet; any other country's county is kept as given.
    if (!x_county.isEmpty() && !MCounties::CountyKeptFor(x_county, x_state, CountryPrefixNamed(),
                                                         MCounties::CountyCheck::Spelling, message))
        return Fault(message, QString());
    if (!x_grid.isEmpty() && !MVerify::GridVerify(x_grid, message))
        return Fault(message, QStringLiteral("GridText"));
    if (!x_iota.isEmpty() && !MVerify::IOTAVerify(x_iota, message))
        return Fault(message, QStringLiteral("IOTAText"));

    for (int i = 1; i <= kAwardCount; ++i) {
        QString date = x_award(i);
        if (!Filled(date))
            continue;
        if (!MVerify::DateVerify(QString(), date, TavoInfo::Current().bEuroDate, message))
            return Fault(WithHint(message), QStringLiteral("AwardText"), i);
        x_award(i, date);
    }

    // Each award's dates: submitted, accepted, rejected. A decision needs a submission, and there is only
    // one decision.
    if (bCheckRequired) {
        for (int submitted = 1; submitted <= kAwardCount; submitted += 3) {
            const bool s = !x_award(submitted).isEmpty();
            const bool a = !x_award(submitted + 1).isEmpty();
            const bool r = !x_award(submitted + 2).isEmpty();
            if (a && r)
                return Fault(QStringLiteral("Can't set dates for both Accept and Reject"), QStringLiteral("AwardText"),
                             submitted + 2);
            if ((a || r) && !s)
                return Fault(QStringLiteral("Submit date required (use ? for unknown)"), QStringLiteral("AwardText"),
                             submitted);
        }
    }

    return StationInfoValidate(bCheckRequired);
}

bool LogEntry::StationInfoValidate(bool bCheckRequired)
{
    StationInfo& station = x_oStationInfo;

    // A position needs both halves (looked at as typed, blanks included).
    if (bCheckRequired && (!station.sMyLatitude.isEmpty() || !station.sMyLongitude.isEmpty())) {
        if (station.sMyLatitude.isEmpty())
            return Fault(QStringLiteral("If Longitude is set Latitude must also be set"),
                         QStringLiteral("StationLatitudeText"));
        if (station.sMyLongitude.isEmpty())
            return Fault(QStringLiteral("If Latitude is set Longitude must also be set"),
                         QStringLiteral("StationLongitudeText"));
    }

    using Check = std::function<bool(QString& text, QString& message)>;
    const auto position = [](bool latitude) -> Check {
        return [latitude](QString& text, QString& message) {
            int start = 1;
            float value = 0;
            QString formatted;
            const bool ok = latitude ? MVerify::LatitudeVerify(text, start, formatted, value, message)
                                     : MVerify::LongitudeVerify(text, start, formatted, value, message);
            if (ok)
                text = formatted;
            return ok;
        };
    };
    const struct {
        QString& value;
        Check verify;
        const char* field;
    } checks[] = {
        {station.sMyLatitude, position(true), "StationLatitudeText"},
        {station.sMyLongitude, position(false), "StationLongitudeText"},
        {station.sMyGrid, [](QString& t, QString& m) { return MVerify::GridVerify(t, m); }, "StationGridText"},
        {station.sMyIOTA, [](QString& t, QString& m) { return MVerify::IOTAVerify(t, m); }, "StationIOTAText"},
        {station.sMyCQZone, [](QString& t, QString& m) { return MVerify::CQZoneVerify(t, m); }, "StationCQZoneText"},
        {station.sMyITUZone, [](QString& t, QString& m) { return MVerify::ITUZoneVerify(t, m); },
         "StationITUZoneText"},
    };
    QString message;
    for (const auto& c : checks) {
        QString text = MStrings::TrimBlanks(c.value);
        if (text.isEmpty())
            continue;
        if (!c.verify(text, message))
            return Fault(message, QString::fromLatin1(c.field));
        c.value = text;
    }

    // Only the entities of the state, province and county lists have a list to check against; the
    // subdivisions of any other entity are kept as given.
    const QString prefix = MStrings::TrimBlanks(station.sMyPrefix);
    const int row = prefix.isEmpty() ? 0 : MPrefixes::PrefixToIndex(prefix, QString());
    const MPrefixes::Tables& t = MPrefixes::Table();
    if (!station.sMyState.isEmpty()) {
        QString kept;
        if (!MStates::StateKeptFor(station.sMyState, row > 0 ? t.sCountryPrefix[size_t(row)] : QString(), kept))
            return Fault(QStringLiteral("Unknown state/province"), QStringLiteral("StationStateText"));
        station.sMyState = kept;
    }

    QString county = MStrings::TrimBlanks(station.sMyCounty);
    if (!county.isEmpty()) {
        if (!MCounties::CountyKeptFor(county, QString(), row > 0 ? t.sCountryPrefix[size_t(row)] : QString(),
                                      MCounties::CountyCheck::Spelling, message))
            return BoxFault(message, kStationTitle, QStringLiteral("StationCountyText"));
        station.sMyCounty = county;
    }

    // The station's country, when it names one, in the prefix file's spelling.
    if (prefix.isEmpty())
        return true;
    if (row <= 0)
        return BoxFault(QStringLiteral("Unknown prefix '") + prefix + QLatin1Char('\''), kStationTitle,
                        QStringLiteral("StationPrefixText"));
    station.sMyPrefix = t.sCountryPrefix[size_t(row)];
    station.sMyCountry = t.sCountryName[size_t(row)];
    return true;
}
