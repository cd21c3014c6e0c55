/*
 * Looks a call up at the QRZ XML service. CBLookup drives it: it logs in when no usable session
 * key is held, asks for the call, and logs in once more if the reply says the session is lost.
 * SessionParse stores the key, error and alert of a reply in members that the following steps
 * read, so it must run after each load and before ErrorCheck. CallParse then moves the station's
 * data into the record.
 */
#include "callbook/QRZLookup.h"

#include "callbook/CallbookInfo.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"

#include <map>

namespace {
// What the operator has to do before the first look-up.
constexpr const char* kFirstUse =
    "To access QRZ you must first go to the QRZ site and create a User-ID and Password.\r\n\r\n"
    "Then you must subscribe to their \"XML Data Access\" service.\r\n\r\n"
    "After subscribing to their \"XML Access\" use Brevon's \"Options/Callbook Setup\" menu item\r\n"
    "to set you QRZ User-ID and Password.";

constexpr const char* kOwnAddress = "https://xmldata.qrz.com";
// Compared with "more than", so a key from 10:30 is still used at 06:59 the next day (20
// boundaries) and replaced from 07:00 on (21).
constexpr int kSessionHours = 20;
constexpr int kAddressLinesMax = 8;
constexpr const char* kRoot = "QRZDatabase";

// Hour boundaries passed between two local times (10:59 to 11:00 is one).
qint64 HoursBetween(const QDateTime& from, const QDateTime& to)
{
    // From 23:50 to 00:10 the next day this gives 24 + 0 - 23 = 1.
    return from.date().daysTo(to.date()) * 24 + to.time().hour() - from.time().hour();
}

// A look-up answer that asks for a new login: the key timed out or is not (or no longer) known.
bool SessionLost(const QString& error)
{
    const QString upper = error.toUpper();
    return upper.contains(QLatin1String("TIMEOUT")) || upper.contains(QLatin1String("INVALID SESSION KEY"));
}
}  // namespace

QString QRZLookup::Address() const
{
    return BaseAddress(TavoInfo::Current().sCallbookQRZAddress, kOwnAddress) + QStringLiteral("/xml/current/");
}

// False means that the login check failed or an exception was caught. Trouble reported by the
// service returns true, with the reason in the record's message and iProblem.
bool QRZLookup::CBLookup(QString& sCall, CallbookInfo& oCallInfo)
{
    const TavoInfo& info = TavoInfo::Current();
    if (!LoginKnown(info.sCallbookQRZUserID, info.sCallbookQRZPassword, QString::fromLatin1(kFirstUse), oCallInfo))
        return false;
    Progress progress(service_);
    try {
        bool newLogin = sessionKey_.isEmpty() || !session_.IsValid() ||
                        HoursBetween(session_.Started(), session_.Now()) > kSessionHours;
        // The first try may use a key from an earlier look-up. If the service no longer accepts
        // it, the second try logs in anew; a session lost again on that try is reported as an
        // error, so the loop cannot go on for ever.
        for (int tries = 1; tries <= 2; ++tries) {
            if (newLogin) {
                // SessionParse overwrites only what the reply contains, so values left from the
                // last session would otherwise pass for the new one's.
                sessionKey_.clear();
                serviceError_.clear();
                alertText_.clear();
                session_.LoginAsked();
                if (!SessionStart(oCallInfo))
                    return true;
                SessionParse();
                if (!ErrorCheck(oCallInfo, CallbookInfo::LoginRefused))
                    return true;
                // Reached only after the login reply passed ErrorCheck, so a refused login does
                // not count as a started session.
                session_.Start();
            }
            const QUrl url = XmlDocument::BuildUrl(Address(), QString(), {{"s", sessionKey_}, {"callsign", sCall}},
                                                   QLatin1Char(';'));
            if (!LoadChecked(url, oCallInfo, QStringLiteral("callbook"), QStringLiteral("connect to"),
                             QLatin1String(kRoot)))
                return true;
            // An old error must not be read as this reply's. alertText_ is kept, so an alert from
            // the login still reaches the record when this reply brings none.
            serviceError_.clear();
            SessionParse();
            newLogin = true;
            // Tested before ErrorCheck, so that a timeout which a new login can cure does not end
            // up in the record as a message.
            if (tries < 2 && SessionLost(serviceError_))
                continue;
            if (!ErrorCheck(oCallInfo, CallbookInfo::ServiceError))
                return true;
            // A call the service does not know is said so in its error; a reply without the record and
            // without that says nothing of the call.
            if (!Holds({QStringLiteral("QRZDATABASE"), QStringLiteral("CALLSIGN")}) &&
                !serviceError_.toUpper().contains(QLatin1String("NOT FOUND"))) {
                NoAnswer(oCallInfo, QStringLiteral("callbook"),
                         QStringLiteral("The reply holds no callsign record and does not say the call is unknown"));
                return true;
            }
            CallParse(oCallInfo);
            // The alert takes the first free message field and is dropped when both are in use.
            if (!alertText_.isEmpty()) {
                const QString alert = QStringLiteral("Alert: ") + alertText_;
                if (oCallInfo.sMessage1.isEmpty())
                    oCallInfo.sMessage1 = alert;
                else if (oCallInfo.sMessage2.isEmpty())
                    oCallInfo.sMessage2 = alert;
            }
            return true;
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't lookup '") + sCall + QStringLiteral("' at QRZ"),
                                  QStringLiteral("QRZ Lookup"));
        return false;
    }
}

// Sends the login request with the stored user ID and password. The key is not taken here:
// SessionParse has to read it from the loaded reply.
bool QRZLookup::SessionStart(CallbookInfo& record)
{
    const TavoInfo& info = TavoInfo::Current();
    const QUrl url = XmlDocument::BuildUrl(Address(), QString(),
                                           {{"username", info.sCallbookQRZUserID},
                                            {"password", info.sCallbookQRZPassword},
                                            {"agent", QStringLiteral("Brevon-") + info.sBrevonVersion}},
                                           QLatin1Char(';'));
    return LoadChecked(url, record, QStringLiteral("session"), QStringLiteral("connect to"), QLatin1String(kRoot));
}

void QRZLookup::SessionParse()
{
    // Element names are compared in their exact letter case here, while CallParse compares
    // upper-case names. Alert and Message share one field, so the later of them in the reply wins.
    Walk({QStringLiteral("QRZDatabase"), QStringLiteral("Session")},
         [this](const QString& name, const QString& text) {
             if (name == QLatin1String("Key"))
                 sessionKey_ = text;
             else if (name == QLatin1String("Error"))
                 serviceError_ = text;
             else if (name == QLatin1String("Alert") || name == QLatin1String("Message"))
                 alertText_ = text;
         },
         true);
}

// "Not found" passes as true, because an unknown call is a valid answer and not a problem of the
// service. Any other error goes into the record under the problem the caller names, which tells a
// refused login from a failed look-up.
bool QRZLookup::ErrorCheck(CallbookInfo& record, int problem) const
{
    if (serviceError_.isEmpty() || serviceError_.toUpper().contains(QLatin1String("NOT FOUND")))
        return true;
    record.sMessage1 = QStringLiteral("QRZ: ") + serviceError_;
    record.iProblem = problem;
    return false;
}

// Collects the values in locals first, since the name and address are put together from several
// elements that may come in any order. Without a callsign element the locals stay empty and the
// zone stays 0.
void QRZLookup::CallParse(CallbookInfo& record) const
{
    // Keyed by line number, so the lines come out in order even if "addr2" arrives before "addr1",
    // and missing numbers leave no gap.
    std::map<int, QString> lines;
    QString first, last, county, state, zip, country, latitude, longitude, grid, qslVia;
    int zone = 0;
    Walk({QStringLiteral("QRZDATABASE"), QStringLiteral("CALLSIGN")}, [&](const QString& name, const QString& text) {
        if (name.startsWith(QLatin1String("ADDR"))) {
            // "addr1" ... "addr8"; any other "addr..." element is not an address line.
            bool number = false;
            const int n = name.mid(4).toInt(&number);
            if (number && n >= 1 && n <= kAddressLinesMax)
                lines[n] = text;
        } else if (name == QLatin1String("FNAME")) {
            first = text;
        } else if (name == QLatin1String("NAME")) {
            last = text;
        } else if (name == QLatin1String("COUNTY")) {
            // Drops values shorter than three characters or starting with a digit: "Ada" is kept,
            // "12" is not. The length test comes first, so text[0] exists.
            if (text.size() >= 3 && !text[0].isDigit())
                county = text;
        } else if (name == QLatin1String("STATE")) {
            state = text;
        } else if (name == QLatin1String("ZIP")) {
            zip = text;
        } else if (name == QLatin1String("COUNTRY")) {
            country = text;
        } else if (name == QLatin1String("LAT")) {
            latitude = text;
        } else if (name == QLatin1String("LON")) {
            longitude = text;
        } else if (name == QLatin1String("CQZONE")) {
            zone = ZoneOf(text);
        } else if (name == QLatin1String("GRID")) {
            grid = GridOf(text);
        } else if (name == QLatin1String("QSLMGR")) {
            qslVia = QSLViaOf(text);
        }
    });

    QString fullName = first;
    // The blank is added only between two names: "Ann" and "Lee" give "Ann Lee", and "Lee" alone
    // has no blank in front.
    if (!last.isEmpty())
        fullName += (first.isEmpty() ? QString() : QStringLiteral(" ")) + last;
    record.sName = fullName;
    record.sCounty = county;
    record.sState = state;
    record.sZip = zip;
    record.sCountry = country;
    QStringList kept;
    for (const auto& [n, line] : lines)
        kept.append(line);
    AddressFill(record, fullName, kept, state, zip, country);
    PositionSet(record, latitude, longitude);
    record.sGrid = grid;
    record.iCQZone = zone;
    record.sQSLVia = qslVia;
}
