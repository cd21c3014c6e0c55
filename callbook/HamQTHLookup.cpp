/*
 * Looks up one callsign at HamQTH and turns the XML replies into a CallbookInfo. CBLookup drives
 * everything: it logs in when no usable session is at hand, asks for the call, and repeats both
 * steps once when the reply says the session has expired. SessionParse and CallParse take no
 * document as a parameter; they walk the reply loaded last, so they must run before the next
 * LoadChecked. The session id and its clock live in the object and carry over from one look-up to
 * the next. What goes wrong at the service ends up in the record, not in the return value.
 */
#include "callbook/HamQTHLookup.h"

#include "callbook/CallbookInfo.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"

namespace {
// What the operator has to do before the first look-up.
constexpr const char* kFirstUse =
    "To access HamQTH you must first go to the HamQTH site and create a User-ID and Password.\r\n\r\n"
    "After subscribing to HamQTH use Brevon's \"Options/Callbook Setup\" menu item\r\n"
    "and set you HamQTH User-ID and Password.";

constexpr const char* kOwnAddress = "https://www.hamqth.com";
// Compared with "greater than": a session 50 minutes old is still used, one of 51 minutes gets a
// new login first.
constexpr int kSessionMinutes = 50;
constexpr int kAddressLinesMax = 9;
constexpr const char* kRoot = "HamQTH";

// Minute boundaries passed between two local times.
qint64 MinutesBetween(const QDateTime& from, const QDateTime& to)
{
    const QTime a = from.time(), b = to.time();
    // The day count carries the result over midnight: from 23:58 to 00:03 the next day is 1440 + 3
    // - 1438 = 5. Seconds are left out, so 10:59:50 to 11:00:10 counts as 1.
    return from.date().daysTo(to.date()) * 24 * 60 + (b.hour() * 60 + b.minute()) - (a.hour() * 60 + a.minute());
}

// The service's own words for what it refused; problem says what it refused (CallbookInfo::Problem).
void ServiceError(CallbookInfo& record, const QString& error, int problem = CallbookInfo::ServiceError)
{
    // The service's text goes into sMessage1 unchanged after the prefix, because CallbookLinks.cpp
    // quotes it and looks for "LIMIT" in it to tell a lasting refusal from a passing one.
    record.sMessage1 = QStringLiteral("HamQTH: ") + error;
    record.iProblem = problem;
}
}  // namespace

QString HamQTHLookup::Address() const
{
    // The address in the options is a base only; the script name is appended to it here.
    return BaseAddress(TavoInfo::Current().sCallbookHamQTHAddress, kOwnAddress) + QStringLiteral("/xml.php");
}

bool HamQTHLookup::CBLookup(QString& sCall, CallbookInfo& oCallInfo)
{
    const TavoInfo& info = TavoInfo::Current();
    if (!LoginKnown(info.sCallbookHamQTHUserID, info.sCallbookHamQTHPassword, QString::fromLatin1(kFirstUse), oCallInfo))
        return false;
    Progress progress(service_);
    try {
        // The id is tested as well as the clock, since SessionParse empties it before reading a
        // login reply: after a refused login the next look-up logs in again.
        bool newLogin = sessionId_.isEmpty() || !session_.IsValid() ||
                        MinutesBetween(session_.Started(), session_.Now()) > kSessionMinutes;
        QString error;
        // At most two rounds. With a session at hand, "expired" in round 1 leads to a login and a
        // second request in round 2; "expired" again ends the loop and is reported as a service
        // error.
        for (int tries = 1; tries <= 2; ++tries) {
            if (newLogin) {
                session_.LoginAsked();
                const QUrl login = XmlDocument::BuildUrl(
                    Address(), QString(), {{"u", info.sCallbookHamQTHUserID}, {"p", info.sCallbookHamQTHPassword}},
                    QLatin1Char('&'));
                // A login reply that can't be used ends the look-up with true all the same: false
                // is kept for a missing login and for a failure shown in a box.
                if (!LoadChecked(login, oCallInfo, QStringLiteral("session"), QStringLiteral("connect to"),
                                 QLatin1String(kRoot)))
                    return true;
                const QString loginError = SessionParse();
                if (!loginError.isEmpty()) {
                    ServiceError(oCallInfo, loginError, CallbookInfo::LoginRefused);
                    return true;
                }
                // The clock starts only once the login is accepted, so that a refusal doesn't
                // count as a session.
                session_.Start();
            }
            const QUrl url = XmlDocument::BuildUrl(
                Address(), QString(), {{"id", sessionId_}, {"callsign", sCall}, {"prg", QStringLiteral("Brevon")}},
                QLatin1Char('&'));
            if (!LoadChecked(url, oCallInfo, QStringLiteral("callbook"), QStringLiteral("connect to"),
                             QLatin1String(kRoot)))
                return true;
            // The record's fields are set even when the reply holds nothing but an error; they are
            // then empty and the zone 0.
            error = CallParse(sCall, oCallInfo);
            newLogin = false;
            // A call the service does not know is said so in its error; a reply without the record and
            // without that says nothing of the call.
            if (error.toUpper().contains(QLatin1String("NOT FOUND")))
                return true;
            if (error.isEmpty()) {
                if (!Holds({QStringLiteral("HAMQTH"), QStringLiteral("SEARCH")}))
                    NoAnswer(oCallInfo, QStringLiteral("callbook"),
                             QStringLiteral("The reply holds no station record and does not say the call is unknown"));
                return true;
            }
            if (!error.toUpper().contains(QLatin1String("EXPIRED")))
                break;
            // Only an expired session is worth another round; other errors leave the loop above
            // and are reported at once.
            newLogin = true;
        }
        // A service error, or a session that expired again right after a new login.
        ServiceError(oCallInfo, error);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't lookup '") + sCall + QStringLiteral("' at HamQTH"),
                                  QStringLiteral("HamQTH Lookup"));
        return false;
    }
}

QString HamQTHLookup::SessionParse()
{
    // Cleared first, so that a reply without an id can't leave the previous session's id in use.
    sessionId_.clear();
    QString error;
    Walk({QStringLiteral("HAMQTH"), QStringLiteral("SESSION")}, [&](const QString& name, const QString& text) {
        if (name == QLatin1String("SESSION_ID"))
            sessionId_ = text;
        else if (name == QLatin1String("ERROR"))
            error = text;
    });
    return error;
}

QString HamQTHLookup::CallParse(QString& sCall, CallbookInfo& record) const
{
    QString error, nick, addressName, zip, country, state, county, grid, qslVia;
    QStringList lines;
    int zone = 0;
    // One visitor serves both walks in CallParse: the station's fields come from SEARCH, the error
    // text from SESSION. Where several elements set the same variable, the last one visited wins,
    // as with COUNTRY and ADR_COUNTRY.
    auto visit = [&](const QString& name, const QString& text) {
        if (name == QLatin1String("CALLSIGN")) {
            // The caller's sCall changes only when the reply names a callsign; otherwise it keeps
            // the spelling that was asked for.
            sCall = text.toUpper();
        } else if (name == QLatin1String("NICK")) {
            nick = text;
        } else if (name == QLatin1String("ADR_NAME")) {
            addressName = text;
        } else if (name == QLatin1String("ADR_STREET1") || name == QLatin1String("ADR_STREET2") ||
                   name == QLatin1String("ADR_STREET3") || name == QLatin1String("ADR_CITY")) {
            // Street and city lines keep the order of the reply. Empty ones are skipped, so that
            // they leave no gaps in the address.
            if (!text.isEmpty() && lines.size() < kAddressLinesMax)
                lines.append(text);
        } else if (name == QLatin1String("ADR_ZIP")) {
            zip = text;
        } else if (name == QLatin1String("COUNTRY") || name == QLatin1String("ADR_COUNTRY")) {
            country = text;
        } else if (name == QLatin1String("US_STATE")) {
            state = text;
        } else if (name == QLatin1String("US_COUNTY")) {
            county = text;
        } else if (name == QLatin1String("CQ")) {
            zone = ZoneOf(text);
        } else if (name == QLatin1String("GRID")) {
            grid = GridOf(text);
        } else if (name == QLatin1String("QSL_VIA")) {
            qslVia = QSLViaOf(text);
        } else if (name == QLatin1String("ERROR")) {
            error = text;
        }
    };
    Walk({QStringLiteral("HAMQTH"), QStringLiteral("SEARCH")}, visit);
    Walk({QStringLiteral("HAMQTH"), QStringLiteral("SESSION")}, visit);

    // A nickname alone names the operator but is no line of a postal address.
    record.sName = addressName.isEmpty() ? nick : addressName;
    record.sCounty = county;
    record.sState = state;
    record.sZip = zip;
    record.sCountry = country;
    // The address gets addressName, not sName, which may be just the nickname.
    AddressFill(record, addressName, lines, state, zip, country);
    record.sGrid = grid;
    record.iCQZone = zone;
    record.sQSLVia = qslVia;
    return error;
}
