// The callbook as the parts below it see it: the cached search behind the QSO defaults and the main
// window's fill commands, the station position behind bearings, and the main window's menu items.

#include "callbook/CallbookInfo.h"
#include "callbook/MCallbook.h"
#include "core/MMsgBox.h"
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

// Why a record carries no answer, without the call: for a run over many QSOs that says it once. A
// service's refusal is given in its own words, which alone tell a lookup limit from any other.
QString CauseText(const CallbookInfo& record)
{
    switch (record.iProblem) {
    case CallbookInfo::Unreachable:
        return QStringLiteral("the callbook service could not be reached") +
               (record.sMessage2.isEmpty() ? QString() : QStringLiteral(" (") + record.sMessage2 + QLatin1Char(')'));
    case CallbookInfo::NoAnswer:
        return QStringLiteral("the callbook service gave no usable answer: ") + record.sMessage2.left(1).toLower() +
               record.sMessage2.mid(1);
    case CallbookInfo::BadReply:
        return QStringLiteral("the callbook service gave no usable answer");
    case CallbookInfo::ServiceError:
        return QStringLiteral("the callbook service answered \"") + record.sMessage1.simplified().left(120) +
               QLatin1Char('"');
    case CallbookInfo::LoginRefused:
        return QStringLiteral("the callbook service refused the login: check the User-ID and Password in "
                              "Options/Callbook Setup");
    case CallbookInfo::Busy:
        return QStringLiteral("the callbook was busy with another lookup");
    default:
        return {};
    }
}

// Whether a failure holds for the rest of a run: a service out of reach, a refused login, a limit the
// service says is reached.
bool Lasting(const CallbookInfo& record)
{
    return record.iProblem == CallbookInfo::Unreachable || record.iProblem == CallbookInfo::LoginRefused ||
           (record.iProblem == CallbookInfo::ServiceError && record.sMessage1.toUpper().contains(QLatin1String("LIMIT")));
}

bool FactsOf(const QString& call, QsoSources::CallbookFacts& facts)
{
    facts = QsoSources::CallbookFacts();
    CallbookInfoRef record;
    const quint64 said = MMsgBox::LastSaid().count;
    if (!CallbookSearchCached(call, record) || !record) {
        // The search has told the operator in a box (no login set, a library or drive that is not
        // there): the same would be told for every call after it.
        facts.bReported = true;
        facts.bLasting = true;
        facts.sCause = MMsgBox::LastSaid().count != said ? MMsgBox::LastSaid().text.simplified()
                                                         : QStringLiteral("the callbook search failed");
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
    if (r.iAddressCount() == 0) {
        facts.sProblem = ProblemText(r, call);
        facts.sCause = CauseText(r);
        facts.bLasting = Lasting(r);
    }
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
