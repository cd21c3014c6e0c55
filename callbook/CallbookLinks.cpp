// The callbook as the parts below it see it: the cached search behind the QSO defaults and the main
// window's fill commands, the station position behind bearings, and the main window's menu items.

#include "callbook/CallbookInfo.h"
#include "callbook/MCallbook.h"
#include "logdb/QsoSources.h"
#include "logwindow/LogForm.h"

namespace MCallbook {

namespace {

QString FirstLower(const QString& text)
{
    return text.left(1).toLower() + text.mid(1);
}

// A text of our own for a record that carries no answer; never the service's words.
QString ProblemText(const CallbookInfo& record, const QString& call)
{
    switch (record.iProblem) {
    case CallbookInfo::Unreachable:
        return QStringLiteral("Can't reach the callbook service to look up ") + call;
    case CallbookInfo::HttpError:  // sMessage2 names the status
        return QStringLiteral("The callbook service answered the lookup of ") + call + QStringLiteral(" with ") +
               record.sMessage2;
    case CallbookInfo::NoAnswer:  // sMessage2 holds the cause in our own words
        return QStringLiteral("The callbook service gave no usable answer for ") + call + QStringLiteral(": ") +
               FirstLower(record.sMessage2);
    case CallbookInfo::BadReply:
    case CallbookInfo::ServiceError:
        return QStringLiteral("The callbook service gave no usable answer for ") + call;
    case CallbookInfo::LoginRefused:
        return QStringLiteral("The callbook service refused the login to look up ") + call +
               QStringLiteral(": check the User-ID and Password in Options/Callbook Setup");
    case CallbookInfo::Busy:
        return QStringLiteral("The callbook is busy with another lookup; look up ") + call + QStringLiteral(" again");
    case CallbookInfo::NotSetUp:
    case CallbookInfo::SearchError:
        return QStringLiteral("Can't look up ") + call + QStringLiteral(": ") + FirstLower(record.sMessage2);
    default:
        return {};
    }
}

// Why a record carries no answer, without the call: for a run over many QSOs that says it once. Each
// cause is said as what it is: no answer at all is not an answer with an error status. A service's
// refusal is given in its own words, which alone tell a lookup limit from any other.
QString CauseText(const CallbookInfo& record)
{
    switch (record.iProblem) {
    case CallbookInfo::Unreachable:  // sMessage2 says what happened
        return QStringLiteral("the callbook service gave no answer") +
               (record.sMessage2.isEmpty() ? QString()
                                           : QStringLiteral(" (") + FirstLower(record.sMessage2) + QLatin1Char(')'));
    case CallbookInfo::HttpError:
        return QStringLiteral("the callbook service answered with ") + record.sMessage2;
    case CallbookInfo::NoAnswer:
        return QStringLiteral("the callbook service gave no usable answer: ") + FirstLower(record.sMessage2);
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
    case CallbookInfo::NotSetUp:
    case CallbookInfo::SearchError: {
        QString cause = FirstLower(record.sMessage2);
        while (cause.endsWith(QLatin1Char('.')))
            cause.chop(1);
        return cause.isEmpty() ? QStringLiteral("the callbook search failed") : cause;
    }
    default:
        return {};
    }
}

// Whether a failure holds from the first: what the search needs is not there, the login is refused, or
// the service says a limit is reached. Anything else (no answer, an error status, a reply that is not
// the answer, one call's error) may pass, and is for the caller to count.
bool Lasting(const CallbookInfo& record)
{
    return record.iProblem == CallbookInfo::NotSetUp || record.iProblem == CallbookInfo::LoginRefused ||
           (record.iProblem == CallbookInfo::ServiceError && record.sMessage1.toUpper().contains(QLatin1String("LIMIT")));
}

bool FactsOf(const QString& call, QsoSources::CallbookFacts& facts)
{
    facts = QsoSources::CallbookFacts();
    CallbookInfoRef record;
    SearchOutcome outcome;
    const bool ok = CallbookSearchCached(call, record, &outcome) && record;
    facts.bSearched = outcome.bSearched;
    if (!ok) {
        // The search has told the operator in a box.
        facts.bReported = true;
        facts.sCause = outcome.failed ? CauseText(*outcome.failed) : QString();
        if (facts.sCause.isEmpty())
            facts.sCause = QStringLiteral("the callbook search failed");
        facts.bLasting = outcome.failed && Lasting(*outcome.failed);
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
