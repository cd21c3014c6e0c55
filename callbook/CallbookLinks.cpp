// The callbook as the parts below it see it: the cached search behind the QSO defaults and the main
// window's fill commands, the station position behind bearings, and the main window's menu items.

#include "callbook/CallbookInfo.h"
#include "callbook/MCallbook.h"
#include "logdb/QsoSources.h"
#include "logwindow/LogForm.h"

namespace MCallbook {

namespace {

// A text of our own for a record that carries no answer; never the service's words.
QString ProblemText(const CallbookInfo& record, const QString& call)
{
    switch (record.iProblem) {
    case CallbookInfo::Unreachable:
        return QStringLiteral("Can't reach the callbook service to look up ") + call;
    case CallbookInfo::NoAnswer:  // sMessage2 holds the cause in our own words
        return QStringLiteral("The callbook service gave no usable answer for ") + call + QStringLiteral(": ") +
               record.sMessage2.left(1).toLower() + record.sMessage2.mid(1);
    case CallbookInfo::BadReply:
    case CallbookInfo::ServiceError:
        return QStringLiteral("The callbook service gave no usable answer for ") + call;
    case CallbookInfo::LoginRefused:
        return QStringLiteral("The callbook service refused the login to look up ") + call +
               QStringLiteral(": check the User-ID and Password in Options/Callbook Setup");
    case CallbookInfo::Busy:
        return QStringLiteral("The callbook is busy with another lookup; look up ") + call + QStringLiteral(" again");
    default:
        return {};
    }
}

bool FactsOf(const QString& call, QsoSources::CallbookFacts& facts)
{
    facts = QsoSources::CallbookFacts();
    CallbookInfoRef record;
    if (!CallbookSearchCached(call, record) || !record) {
        facts.bReported = true;
        return false;
    }
    const CallbookInfo& r = *record;
    facts.sName = r.sName;
    r.GetAddress(facts.sAddress);
    facts.sQSLVia = r.sQSLVia;
    facts.iPrefixIndex = r.iPrefixIndex;
    facts.iCQZone = r.iCQZone;
    facts.sState = r.sState;
    facts.sCounty = r.sCounty;
    facts.sGrid = r.sGrid;
    facts.bCountryOK = r.IsCountryOK();
    facts.bStateOK = r.IsStateOK();
    facts.sProblem = r.iAddressCount() == 0 ? ProblemText(r, call) : QString();
    return facts.sProblem.isEmpty();
}

}  // namespace

void LinksInstall()
{
    QsoSources::Seams().callbookSearchCached = FactsOf;

    MBearing::Hooks& bearing = MBearing::Seams();
    bearing.callbookIsQRZ = [](const QString& type) {
        const QString upper = type.toUpper();
        return upper == QLatin1String("QRZ-XML") || upper == QLatin1String("QRZ-WEB");
    };
    bearing.callbookSearch = [](const QString& call) {
        CallbookInfoRef record;
        CallbookSearchCached(call, record);
        return record;
    };
    bearing.callbookPlace = PlaceOf;

    LogForm::Links& log = LogForm::Seams();
    log.CallbookLookupShow = CallbookLookupShow;
    log.CallbookSetupShow = CallbookSetupShow;
    log.LookupFormUnload = LookupFormUnload;
}

}  // namespace MCallbook
