/*
 * Looks a call up with one request and turns the XML reply into a callbook record. CBLookup takes
 * the host from the options and hands the URL to the base class's LoadChecked, which leaves the
 * parsed reply in document_. CallParse reads that document through Walk, so it must run only after
 * a load that returned true. A failed load leaves its cause in the record and CBLookup still
 * returns true.
 */
#include "callbook/QV5ZKLookup.h"

#include "callbook/CallbookInfo.h"
#include "callbook/CityLine.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"

#include <map>

bool QV5ZKLookup::CBLookup(QString& sCall, CallbookInfo& oCallInfo)
{
    // The service's host is not one we know: the operator names it in the option file. Without it no
    // request goes anywhere.
    const QString host = BaseAddress(TavoInfo::Current().sCallbookQV5ZKAddress, "");
    // A setting of blanks or of slashes alone ends here too: BaseAddress trims and chops "/" down
    // to an empty text.
    if (host.isEmpty()) {
        const QString text = QStringLiteral("The address of the QV5ZK server is not set.\r\n\r\n"
                                            "Put it in Tavo.ini, section [Callbook], as CallbookQV5ZKAddress=https://...");
        oCallInfo.Failed(CallbookInfo::NotSetUp, text);
        MMsgBox::ErrorMessageShow(text, nullptr, QStringLiteral("QV5ZK Connect"), 48);
        return false;
    }
    // Declared outside the try block, so the old status text comes back on every way out, after
    // the catch block has run.
    Progress progress(service_);
    try {
        const QString address = host + QStringLiteral("/perl/brevon.pl");
        const QUrl url = XmlDocument::BuildUrl(address, QString(),
                                               {{"source", QStringLiteral("brevon")}, {"callsign", sCall}},
                                               QLatin1Char('&'));
        // An empty reply, or one of the service's own that holds no station, is the service's "not found".
        if (LoadChecked(url, oCallInfo, QStringLiteral("connect"), QStringLiteral("access"),
                        QStringLiteral("QV5ZKDatabase"), true))
            CallParse(oCallInfo);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't lookup '") + sCall + QStringLiteral("' at QV5ZK"),
                                  QStringLiteral("QV5ZK Lookup"));
        return false;
    }
}

// Gathers all the fields before writing any to the record, because the name and address lines
// combine elements that may arrive in any order. A repeated element replaces the earlier one.
void QV5ZKLookup::CallParse(CallbookInfo& record) const
{
    QString first, last, full, city, county, state, zip, country, grid, latitude, longitude;
    // Keyed by the digit in the element name, so STREET2 sent before STREET1 still comes out
    // second, and a missing number leaves no gap.
    std::map<int, QString> streets;
    Walk({QStringLiteral("QV5ZKDATABASE"), QStringLiteral("DATA")}, [&](const QString& name, const QString& text) {
        if (name == QLatin1String("FIRST_NAME"))
            first = text;
        else if (name == QLatin1String("LAST_NAME"))
            last = text;
        else if (name == QLatin1String("NAME"))
            full = text;
        else if (name.size() == 7 && name.startsWith(QLatin1String("STREET")) && name[6] >= QLatin1Char('1') &&
                 name[6] <= QLatin1Char('9'))
            streets[name[6].digitValue()] = text;
        else if (name == QLatin1String("CITY"))
            city = text;
        else if (name == QLatin1String("COUNTY"))
            county = text;
        else if (name == QLatin1String("STATE"))
            state = text;
        else if (name == QLatin1String("ZIP"))
            zip = text;
        else if (name == QLatin1String("COUNTRY"))
            country = text;
        else if (name == QLatin1String("GRID"))
            grid = GridOf(text);
        else if (name == QLatin1String("LAT"))
            latitude = text;
        else if (name == QLatin1String("LONG"))
            longitude = text;
    });

    QString name = first;
    if (!last.isEmpty())
        name += (first.isEmpty() ? QString() : QStringLiteral(" ")) + last;
    if (name.isEmpty())
        name = full;
    record.sName = name;
    record.sCounty = county;
    record.sState = state;
    record.sZip = zip;
    record.sCountry = country;
    QStringList lines;
    for (const auto& [n, line] : streets)
        lines.append(line);
    // The state and zip are already given to the city line, so AddressFill gets them empty;
    // otherwise it would append them a second time.
    lines.append(CityLine::Build(city, state, zip));
    AddressFill(record, name, lines, QString(), QString(), country);
    PositionSet(record, latitude, longitude);
    record.sGrid = grid;
}
