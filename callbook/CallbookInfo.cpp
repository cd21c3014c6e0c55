// The lookup record itself and the search of the configured callbook: reset, the search its type code
// names, then the completion from the program's own country, province and bearing data.

#include "callbook/CallbookInfo.h"

#include "callbook/HamQTHLookup.h"
#include "callbook/MCallbook.h"
#include "callbook/QRZLookup.h"
#include "callbook/QV5ZKLookup.h"
#include "callbook/XmlLookup.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <memory>

// === the record ==========================================================================================

void CallbookInfo::Reset(const QString& sTheCall)
{
    // Saved across the assignment below, which sets the other fields to their defaults. A record
    // that is used again thus still carries its earlier messages and problem class after a Reset.
    const QString messages[2] = {sMessage1, sMessage2};
    const int problem = iProblem;
    *this = CallbookInfo();
    sMessage1 = messages[0];
    sMessage2 = messages[1];
    iProblem = problem;
    sCallsignSupplied = sTheCall.toUpper();
    // A text that cannot be split leaves both parts empty, and an empty sCallsign is what makes
    // SearchCallbook stop early.
    if (!MVal::CallsignSplitPortable(sCallsignSupplied, true, sCallsign, sCallSlash)) {
        sCallsign.clear();
        sCallSlash.clear();
    }
    // -1 marks an unknown heading or distance, because 0 is a valid value for both.
    xHeading = -1;
    xDistance = -1;
}

// The cause is cut at its first line feed and simplified() removes the carriage return, so "No
// type defined.\r\nUse Options" leaves "No type defined." in sMessage2.
void CallbookInfo::Failed(int problem, const QString& cause)
{
    iProblem = problem;
    sMessage1 = QStringLiteral("Can't search the callbook");
    // A box's first line says what failed; the lines after it say what to do.
    sMessage2 = cause.section(QLatin1Char('\n'), 0, 0).simplified();
}

void CallbookInfo::GetAddress(QStringList& sAddressOut) const
{
    sAddressOut = address_;
}

// Lines are counted from 1, unlike the list behind them; 0 or a number past the end throws.
QString CallbookInfo::sAddress(int i) const
{
    if (i < 1 || i > address_.size())
        throw RtException(RtErr::SubscriptOutOfRange);
    return address_[i - 1];
}

// Replaces a line that exists and does not extend the list, so AddressRedim has to make room
// first.
void CallbookInfo::SetAddress(int i, const QString& sLine)
{
    if (i < 1 || i > address_.size())
        throw RtException(RtErr::SubscriptOutOfRange);
    address_[i - 1] = sLine;
}

void CallbookInfo::AddressRedim(int iCount)
{
    // A negative count empties the address. Otherwise lines within the new size keep their text
    // and added ones are empty.
    iCount = std::max(iCount, 0);
    while (address_.size() > iCount)
        address_.removeLast();
    while (address_.size() < iCount)
        address_.append(QString());
}

// Tells whether the part after the slash leaves the station in its own country: a number such as
// "4" does, and so do the listed suffixes or none at all.
bool CallbookInfo::IsCountryOK() const
{
    if (sCallsign.isEmpty())
        return false;
    static const QStringList kSameCountry = {QString(), "P", "QRP", "QRPP", "B", "BCN", "SIX", "EME"};
    bool number = false;
    sCallSlash.toLong(&number);
    return number || kSameCountry.contains(sCallSlash);
}

// Stricter than IsCountryOK: "4" or "P" keeps the country but may mean another state, so just the
// two power suffixes pass.
bool CallbookInfo::IsStateOK() const
{
    if (sCallsign.isEmpty())
        return false;
    return sCallSlash.isEmpty() || sCallSlash == QLatin1String("QRP") || sCallSlash == QLatin1String("QRPP");
}

// The destination keeps the call it was asked for, so a record copied to answer another spelling
// of the call does not change what was supplied.
void CallbookInfo::CopyInfo(CallbookInfo& oDest) const
{
    const QString supplied = oDest.sCallsignSupplied;
    oDest = *this;
    oDest.sCallsignSupplied = supplied;
}

// === the search ==========================================================================================

namespace {

enum class Kind { None, Buck, QRZXml, QV5ZK, HamQTH, QRZCD, Horse };

// The comparison is exact, so the code must be in upper case, as SearchCallbook passes it. An
// unknown code gives None, with which SearchCallbook searches nothing, skips the country step and
// still works out the heading.
Kind KindOfType(const QString& type)
{
    static const struct {
        const char* code;
        Kind kind;
    } kTypes[] = {{"BUCK", Kind::Buck},     {"QRZ-XML", Kind::QRZXml}, {"QRZ-WEB", Kind::QRZXml},
                  {"QV5ZK-XML", Kind::QV5ZK}, {"HAMQTH-XML", Kind::HamQTH}, {"QRZ", Kind::QRZCD},
                  {"HORSE", Kind::Horse}};
    for (const auto& t : kTypes)
        if (type == QLatin1String(t.code))
            return t.kind;
    return Kind::None;
}

// One client per service for the whole run, so that a login lasts from one lookup to the next.
struct Clients {
    std::unique_ptr<QRZLookup> qrz;
    std::unique_ptr<HamQTHLookup> hamqth;
    std::unique_ptr<QV5ZKLookup> qv5zk;
};
// Built at the first call and shared by the three XML searches; the clients inside are made one by
// one when ClientOf first needs them.
Clients& TheClients()
{
    static Clients clients;
    return clients;
}

template <typename Client>
Client& ClientOf(std::unique_ptr<Client>& slot)
{
    if (!slot)
        slot = std::make_unique<Client>();
    return *slot;
}

// An XML step: the client's look-up, with a failure that escapes it reported under the service's name.
template <typename Client>
bool XmlSearch(std::unique_ptr<Client>& slot, CallbookInfo& record, const QString& where, const QString& title)
{
    // A failure ends here and not in SearchCallbook's own handler, so it is reported under the
    // service's name and does not reset the callbook cache.
    try {
        if (ClientOf(slot).CBLookup(record.sCallsign, record))
            return true;
        // The client has told why; a failure it has not classed is one of this lookup alone.
        if (record.iProblem == CallbookInfo::NoProblem)
            record.Failed(CallbookInfo::SearchError, QStringLiteral("The lookup at ") + where + QStringLiteral(" failed"));
        return false;
    } catch (...) {
        // Has to be called inside the handler, while the exception is still the current one.
        const RtError error = RtError::FromCurrentException();
        record.Failed(CallbookInfo::SearchError,
                      QStringLiteral("The lookup at ") + where + QStringLiteral(" failed (") + error.description + QLatin1Char(')'));
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't lookup '") + record.sCallsign + QStringLiteral("' at ") + where,
                                  error, title);
        return false;
    }
}

}  // namespace

void MCallbook::XmlClientsReset()
{
    // Destroys the clients; the next lookup at a service makes a new one. XmlSessionsEnd below
    // leaves these objects in place.
    TheClients() = Clients();
}

void MCallbook::XmlSessionsEnd()
{
    XmlLookup::SessionsEnd();
}

bool CallbookInfo::SearchQRZXML()
{
    return XmlSearch(TheClients().qrz, *this, QStringLiteral("QRZ (XML)"), QStringLiteral("QRZ Lookup"));
}

bool CallbookInfo::SearchQV5ZK()
{
    return XmlSearch(TheClients().qv5zk, *this, QStringLiteral("QV5ZK"), QStringLiteral("QV5ZK Lookup"));
}

bool CallbookInfo::SearchHamQTH()
{
    return XmlSearch(TheClients().hamqth, *this, QStringLiteral("HamQTH"), QStringLiteral("HamQTH Lookup"));
}

bool CallbookInfo::SearchCallbook(const QString& sTheCall)
{
    try {
        Reset(sTheCall);
        // No usable call means nothing to look up, which is no failure: no box appears, and this
        // comes before the type is examined.
        if (sCallsign.isEmpty())
            return true;
        const QString type = TavoInfo::Current().sCallbookType.toUpper();
        // An empty type is reported as a set-up problem, unlike an unknown code, which passes as
        // Kind::None.
        if (type.isEmpty()) {
            const QString text = QStringLiteral("Can't do callbook lookup, no callbook type defined.\r\n"
                                                "Use Options/Callbook Setup");
            Failed(NotSetUp, text);
            MMsgBox::ErrorMessageShow(text, nullptr, QStringLiteral("Callbook Search"), 48);
            return false;
        }
        const Kind kind = KindOfType(type);
        bool flagC = false;
        bool ok = true;
        switch (kind) {
        case Kind::Buck: ok = SearchBuckmaster(flagC); break;
        case Kind::QRZXml: ok = SearchQRZXML(); break;
        case Kind::QV5ZK: ok = SearchQV5ZK(); break;
        case Kind::HamQTH: ok = SearchHamQTH(); break;
        case Kind::QRZCD: ok = SearchQRZCD(); break;
        case Kind::Horse: ok = SearchCallbookCD(); break;
        case Kind::None: break;
        }
        // The search has already filled in the failure and told the operator. A search that merely
        // found no entry returned true and goes on, so country and heading still come from the
        // call.
        if (!ok)
            return false;

        // Drive callbooks get the country added as an address line, the XML services do not.
        // CountryFromPrefix has to run before StateFromAddress, which needs the prefix index.
        switch (kind) {
        case Kind::Buck:
            CountryFromPrefix(true);
            // A flagged US entry carries a remark in brackets after the name.
            if (flagC && sCountry == QLatin1String("USA") && iAddressCount() > 0) {
                // The last bracket counts, and one at the very start is left alone so that the
                // line does not become empty. Only the address line is cut; sName keeps the
                // remark.
                const int bracket = address_[0].lastIndexOf(QLatin1Char('('));
                if (bracket >= 1)
                    address_[0] = address_[0].left(bracket);
            }
            break;
        case Kind::QRZXml:
        case Kind::QV5ZK:
        case Kind::HamQTH:
            CountryFromPrefix(false);
            StateFromAddress();
            break;
        case Kind::QRZCD:
        case Kind::Horse:
            CountryFromPrefix(true);
            StateFromAddress();
            break;
        case Kind::None: break;
        }

        // The record's own position comes first; the bearing routine reads it through the callbook link.
        CallbookInfoRef self(this, [](CallbookInfo*) {});
        // Required by the routine's signature but not used afterwards; heading and distance go
        // straight into the record. The reference passed along has a deleter that does nothing,
        // because the record belongs to the caller.
        float latitude = 0, longitude = 0;
        // Where the station's or the home station's position is unknown there is no heading or distance to
        // show: the routine's zeros would read as a station due north at no distance.
        if (!MBearing::BearingFromCall(sCallsign, iPrefixIndex, xHeading, xDistance, false, self, latitude,
                                       longitude, QString(), QString())) {
            xHeading = -1;
            xDistance = -1;
        }
        return true;
    } catch (...) {
        const RtError error = RtError::FromCurrentException();
        // A library that cannot be loaded, or lacks the function, stays so for every call after this one.
        const bool missing = error.number == RtErr::LibraryNotLoaded || error.number == RtErr::NoEntryPoint;
        Failed(missing ? NotSetUp : SearchError,
               QStringLiteral("Can't search callbook database (") + error.description + QLatin1Char(')'));
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't search callbook database"), error,
                                  QStringLiteral("Callbook Search"));
        MCallbook::CallbookCacheReset();
        return false;
    }
}

void CallbookInfo::CountryFromPrefix(bool bCountryLine)
{
    const MPrefixes::Tables& countries = MPrefixes::Table();
    // Rows count from 1, so 0 and numbers past the table give an empty name.
    auto nameOf = [&countries](int row) {
        return row > 0 && row <= countries.iCountryCount ? countries.sCountryName[size_t(row)] : QString();
    };
    // An index of 0 means not yet determined. One set by the search, such as an island of the
    // CallBook Inc. data, is kept, and then the name is filled in only if the search gave none.
    if (iPrefixIndex == 0) {
        iPrefixIndex = MPrefixes::CallsignToPrefixIndex(sCallsign);
        if (iPrefixIndex > 0)
            sCountry = nameOf(iPrefixIndex);
    } else if (iPrefixIndex > 0 && sCountry.isEmpty()) {
        sCountry = nameOf(iPrefixIndex);
    }
    if (!bCountryLine || sCountry.isEmpty() || address_.isEmpty())
        return;
    const QString country = sCountry.toUpper();
    // One line that already names the country, or says that the address has moved or is not valid,
    // prevents the addition. The spaces around NOW keep "SNOW HILL" from matching.
    for (const QString& line : address_) {
        const QString upper = line.toUpper();
        for (const QString& word : {country, QStringLiteral("QSL VIA"), QStringLiteral("CHANGED TO"),
                                    QStringLiteral(" NOW "), QStringLiteral("QTH WANTED")})
            if (upper.contains(word))
                return;
    }
    address_.append(sCountry);
}

void CallbookInfo::StateFromAddress()
{
    const MPrefixes::Tables& countries = MPrefixes::Table();
    // Applies to Canadian entries without a province; a state the callbook gave is not
    // overwritten.
    if (iPrefixIndex < 1 || iPrefixIndex > countries.iCountryCount ||
        countries.sCountryPrefix[size_t(iPrefixIndex)] != QLatin1String("VE") || !sState.isEmpty())
        return;
    // Starts at the second line because the first normally holds the name, which could be mistaken
    // for a province. The first line that yields a province decides.
    for (int i = 1; i < address_.size(); ++i) {
        const int province = MStates::ProvinceIndexGet(QString(), address_[i]);
        if (province > 0) {
            sState = MStates::Table().sProvinceCode[size_t(province)];
            return;
        }
    }
}
