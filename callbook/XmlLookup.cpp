/*
 * Loads a service's reply, judges whether it is the answer asked for, and offers the tools to read
 * it into a record. LoadChecked fills document_, and Holds and Walk read that same document, so
 * they follow a load. When a load fails, LoadChecked writes two messages and a problem code into
 * the record instead. The static helpers keep no state and turn reply texts into checked values
 * and address lines.
 */
#include "callbook/XmlLookup.h"

#include "callbook/CallbookInfo.h"
#include "callbook/CallbookText.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "logwindow/LogForm.h"

#include <QLabel>

namespace {
constexpr int kBatchChangeMode = 11;

QLabel* StatusPanel()
{
    LogForm* form = LogForm::Loaded();
    if (!form || form->iLogMode == kBatchChangeMode)
        return nullptr;
    return MStatBar::Panel(form, 1);
}

// Without exactCase only name is raised to upper case, so wanted must already be upper case:
// "Data" would match nothing.
bool NameIs(const QString& name, const QString& wanted, bool exactCase)
{
    return exactCase ? name == wanted : name.toUpper() == wanted;
}

// depth counts the path names matched so far. With path {"A", "B"}, depth 0 finds A, depth 1 finds
// B inside it, and depth 2 visits each element inside B. Every matching sibling is entered, so two
// B elements are both visited, in document order.
void WalkLevel(const QDomNode& parent, const QStringList& path, int depth,
               const std::function<void(const QString&, const QString&)>& visit, bool exactCase)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        if (depth == path.size()) {
            const QString name = exactCase ? node.nodeName() : node.nodeName().toUpper();
            // QDomElement::text() joins the text of nested elements too, so a child with children
            // of its own arrives as one string.
            visit(name, CallbookText::Clean(node.toElement().text()));
        } else if (NameIs(node.nodeName(), path[depth], exactCase)) {
            WalkLevel(node, path, depth + 1, visit, exactCase);
        }
    }
}

// Whether an element at path[depth...] lies below parent.
bool HoldsLevel(const QDomNode& parent, const QStringList& path, int depth)
{
    // The path must not be empty, as path[depth] is read for the first element found. A match
    // whose branch lacks the rest of the path does not end the search; the next sibling is tried.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement() && NameIs(node.nodeName(), path[depth], false) &&
            (depth + 1 == path.size() || HoldsLevel(node, path, depth + 1)))
            return true;
    return false;
}

}  // namespace

XmlLookup::Progress::Progress(const QString& service)
{
    if (QLabel* panel = StatusPanel()) {
        saved_ = panel->text();
        panel->setText(QStringLiteral("Contacting ") + service + QStringLiteral("..."));
        shown_ = true;
    }
}

XmlLookup::Progress::~Progress()
{
    if (!shown_ || saved_.isEmpty())
        return;
    // The panel is looked up again instead of being kept from the constructor, because the form
    // may have gone during the request. StatusPanel is not used here, so the text also comes back
    // if a batch change has begun meanwhile.
    if (LogForm* form = LogForm::Loaded())
        if (QLabel* panel = MStatBar::Panel(form, 1))
            panel->setText(saved_);
}

QString XmlLookup::BaseAddress(const QString& setting, const char* ownAddress)
{
    // A setting of " host// " gives "host", so callers can append a path that starts with "/".
    QString address = setting.trimmed().isEmpty() ? QString::fromLatin1(ownAddress) : setting.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

bool XmlLookup::LoginKnown(const QString& userId, const QString& password, const QString& firstUse,
                           CallbookInfo& record) const
{
    if (!userId.isEmpty() && !password.isEmpty())
        return true;
    // Both marks are replaced by one call of arg, so a "%1" inside the user ID stays as typed.
    const QString passwordAgain = QStringLiteral("The %1 password of User-ID %2 has to be entered again: no keyring "
                                                 "kept it from the last run.").arg(service_, userId);
    record.Failed(CallbookInfo::NotSetUp,
                  userId.isEmpty() ? QStringLiteral("No %1 User-ID and Password are set up (Options/Callbook Setup)")
                                         .arg(service_)
                                   : passwordAgain);
    // The last arg binds to the closing literal alone, not to the joined text, so passwordAgain is
    // not searched for marks again.
    const QString text = userId.isEmpty() ? firstUse
                                          : passwordAgain + QStringLiteral("\r\n\r\nUse Brevon's \"Options/Callbook "
                                                                           "Setup\" menu item to enter your %1 Password.")
                                                                .arg(service_);
    MMsgBox::ErrorMessageShow(text, nullptr, service_ + QStringLiteral(" Connect"), 48);
    return false;
}

bool XmlLookup::LoadChecked(const QUrl& url, CallbookInfo& record, const QString& context, const QString& verb,
                            const QString& root, bool emptyIsFine)
{
    const bool loaded = document_.Load(url);
    const QString name = document_.document.documentElement().nodeName();
    if (loaded && name.toUpper() == root.toUpper())
        return true;
    // The document then need not hold the root element; a caller that passes emptyIsFine must cope
    // with a walk that visits nothing.
    if (document_.failure == XmlDocument::Empty && emptyIsFine)
        return true;
    // Tested before loaded, because a web page can also be well-formed XML and would otherwise be
    // reported as another XML document. It also takes precedence over the failure codes below.
    if (document_.bWebPage || name.toUpper() == QLatin1String("HTML")) {
        NoAnswer(record, context, QStringLiteral("The reply is a web page, not a ") + service_ + QStringLiteral(" answer"));
    } else if (loaded) {
        NoAnswer(record, context,
                 QStringLiteral("The reply is another XML document, not a ") + service_ + QStringLiteral(" answer"));
    } else if (document_.failure == XmlDocument::Unreachable) {
        record.sMessage1 = QStringLiteral("Can't ") + verb + QLatin1Char(' ') + service_ + QStringLiteral(" (") + context +
                           QLatin1Char(')');
        record.sMessage2 = document_.reason;
        record.iProblem = CallbookInfo::Unreachable;
        // An address the operator set to plain http is never tried; say so rather than leave it a mystery.
        // It stays so until the operator changes it.
        if (document_.bSchemeRefused) {
            // Replaces the reason and problem code set just above, while the first message stays.
            // Only the scheme and host are shown, which keeps the URL's query out of the message.
            record.sMessage2 = QStringLiteral("The callbook address must begin with https:// (") + url.scheme() +
                               QStringLiteral("://") + url.host() + QStringLiteral(" is not used)");
            record.iProblem = CallbookInfo::NotSetUp;
        }
    } else if (document_.failure == XmlDocument::HttpError) {
        // The service was reached and refused the request: that is no "can't connect".
        record.sMessage1 = service_ + QStringLiteral(" answered with an error (") + context + QLatin1Char(')');
        record.sMessage2 = document_.reason;
        record.iProblem = CallbookInfo::HttpError;
    } else {
        QString reason = document_.reason;
        // Cuts line ends and other control characters off the end, so "bad tag\r\n" becomes "bad
        // tag".
        while (!reason.isEmpty() && reason.back() < QLatin1Char(' '))
            reason.chop(1);
        BadReply(record, context, reason);
    }
    return false;
}

void XmlLookup::BadReply(CallbookInfo& record, const QString& context, const QString& cause) const
{
    record.sMessage1 = QStringLiteral("Format error in ") + context + QStringLiteral(" data from ") + service_;
    record.sMessage2 = cause;
    record.iProblem = CallbookInfo::BadReply;
}

void XmlLookup::NoAnswer(CallbookInfo& record, const QString& context, const QString& cause) const
{
    // BadReply sets its own problem code, so the code for NoAnswer has to be set after this call.
    BadReply(record, context, cause);
    record.iProblem = CallbookInfo::NoAnswer;
}

bool XmlLookup::Holds(const QStringList& path) const
{
    return HoldsLevel(document_.document, path, 0);
}

void XmlLookup::Walk(const QStringList& path, const std::function<void(const QString&, const QString&)>& visit,
                     bool exactCase) const
{
    WalkLevel(document_.document, path, 0, visit, exactCase);
}

void XmlLookup::AddressFill(CallbookInfo& record, const QString& name, QStringList lines, const QString& state,
                            const QString& zip, const QString& country)
{
    // State and zip must be added before the name and country, while the last entry is still the
    // last address line. Name "Ann", lines "1 Elm St" and "Troy", state "NY", zip "12180" and
    // country "USA" give "Ann", "1 Elm St", "Troy, NY - 12180", "USA". Without lines the state and
    // zip are left out.
    if (!lines.isEmpty()) {
        if (!state.isEmpty())
            lines.last() += QStringLiteral(", ") + state;
        if (!zip.isEmpty())
            lines.last() += QStringLiteral(" - ") + zip;
    }
    if (!name.isEmpty())
        lines.prepend(name);
    if (!country.isEmpty())
        lines.append(country);
    // A null QString equals an empty one, so this drops both kinds. It must come before the count
    // is taken for AddressRedim; the record numbers its lines from 1.
    lines.removeAll(QString());
    record.AddressRedim(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        record.SetAddress(i + 1, lines[i]);
}

int XmlLookup::ZoneOf(const QString& text)
{
    int zone = 0;
    return MVal::IntegerParse(text, zone, 1, 40) ? zone : 0;
}

QString XmlLookup::GridOf(const QString& text)
{
    // GridVerify works on a copy, since text is const and the normal form is what goes back.
    QString grid = text;
    QString message;
    return !text.isEmpty() && MVerify::GridVerify(grid, message) ? grid : QString();
}

QString XmlLookup::QSLViaOf(const QString& text)
{
    return text.toUpper() == QLatin1String("NONE") ? QString() : text;
}

void XmlLookup::PositionSet(CallbookInfo& record, const QString& latitude, const QString& longitude)
{
    float lat = 0, lon = 0;
    // If either text fails to parse, the record keeps the position it had. "45.5" and "-75.5" are
    // stored as 45.5 and 75.5, since the record counts west as positive.
    if (MVal::LatitudeParse(latitude, lat) && MVal::LongitudeParse(longitude, lon)) {
        record.xLatitude = lat;
        record.xLongitude = -lon;
    }
}
