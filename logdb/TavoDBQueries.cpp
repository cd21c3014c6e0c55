// The two stored queries every log carries for other programs: All, the four tables joined with their
// stored values, and All-Formatted, fixed columns with dates, times, frequency, power and zones as text
// (-1 as "?", -2 and Null as the empty text), in date and time order. Both are written again at every
// open, so their text always matches the running program.

#include "logdb/TavoDB.h"
#include "logdb/TavoDBInternal.h"
#include "platform/Dao.h"

#include <QStringList>

namespace TavoDB {

namespace {

// The three value-to-text forms. F is a field reference such as Tavo.[Date].
QString Guarded(const QString& f, const QString& text)
{
    return QStringLiteral("iif(%1 IS NULL,'',iif(%1=-2,'',iif(%1=-1,'?',%2)))").arg(f, text);
}

// yyyymmdd as mm/dd/yy, whatever date order the operator has chosen.
QString DateForm(const QString& f)
{
    return Guarded(f, QStringLiteral("substr(%1,5,2) || '/' || substr(%1,7,2) || '/' || substr(%1,3,2)").arg(f));
}

// A whole number with at least the given digits ("0000", "00"); no digits: the shortest text of the
// number, as a general number format writes it.
QString NumberForm(const QString& f, int digits)
{
    if (digits == 0)
        return Guarded(f, QStringLiteral("printf('%.7g',%1)").arg(f));
    return Guarded(f, QStringLiteral("printf('%0") + QString::number(digits) + QStringLiteral("d',") + f +
                          QLatin1Char(')'));
}

// Stored kHz as MHz with three decimals.
QString FrequencyForm(const QString& f)
{
    return Guarded(f, QStringLiteral("printf('%.3f',%1/1000.0)").arg(f));
}

QString Ref(const QString& table, const QString& field)
{
    return table + QLatin1Char('.') + Dao::Bracket(field);
}

const char* const kJoin =
    "(Tavo LEFT JOIN Awards ON Tavo.TavoIndex = Awards.TavoIndex) LEFT JOIN Address ON Tavo.TavoIndex = "
    "Address.TavoIndex) LEFT JOIN StationInfo ON Tavo.InfoIndex = StationInfo.InfoIndex";

// Stores a query's text, creating the query when it is missing; failures leave it as it was.
// Stores a query's SQL, only when it differs from what the log holds: an open of a current log
// writes nothing, so it need not wait for another copy that writes to a shared log.
void QueryWrite(Dao::Database& db, const QString& name, const QString& sql)
{
    try {
        try {
            QString text = sql.trimmed();
            while (text.endsWith(QLatin1Char(';')))
                text = text.chopped(1).trimmed();
            if (db.QueryDefSql(name) == text)
                return;
            db.QueryDefSetSql(name, sql);
        } catch (const RtException& e) {
            if (e.Number() != Dao::Err::ItemNotFound)
                throw;
            db.QueryDefCreate(name, sql);
        }
    } catch (const RtException&) {
    }
}

}  // namespace

QString AllQuerySql()
{
    return QStringLiteral("SELECT Tavo.*, Awards.*, Address.*, StationInfo.* FROM (") + QLatin1String(kJoin);
}

QString AllFormattedQuerySql()
{
    QStringList items;
    const auto as = [&items](const QString& expression, const char* alias) {
        items << expression + QStringLiteral(" AS ") + QLatin1String(alias);
    };
    const auto plain = [&items](const char* table, const char* field) { items << Ref(table, field); };

    as(DateForm(Ref("Tavo", "Date")), "sDate");
    as(NumberForm(Ref("Tavo", "Time"), 4), "sTime");
    as(NumberForm(Ref("Tavo", "TimeOff"), 4), "sTimeOff");
    plain("Tavo", "Call");
    as(FrequencyForm(Ref("Tavo", "Frequency")), "sFreqkHz");
    plain("Tavo", "RSTOut");
    plain("Tavo", "RSTIn");
    plain("Tavo", "Mode");
    as(NumberForm(Ref("Tavo", "Power"), 0), "sPower");
    for (const char* field : {"SatelliteName", "SatelliteMode", "ContestOut", "ContestIn"})
        plain("Tavo", field);
    as(NumberForm(Ref("Tavo", "Zone"), 2), "sZone");
    for (const char* field : {"Prefix", "Country", "QSLVia"})
        plain("Tavo", field);
    const char* const confirmations[][2] = {{"QSLSent", "sQSLSent"},   {"QSLRcvd", "sQSLRcvd"},
                                            {"LOTWSent", "sLOTWSent"}, {"LOTWRcvd", "sLOTWRcvd"},
                                            {"eQSLSent", "seQSLSent"}, {"eQSLRcvd", "seQSLRcvd"}};
    for (const auto& c : confirmations)
        as(DateForm(Ref("Tavo", c[0])), c[1]);
    for (const char* field : {"QTH", "Name", "Notes", "Grid", "IOTA", "County", "State"})
        plain("Tavo", field);
    for (const char* field : {"Address1", "Address2", "Address3", "Address4", "Address5"})
        plain("Address", field);
    const char* const awards[] = {"sDXCC1", "sDXCC2", "sDXCC3", "sWAS1", "sWAS2", "sWAS3", "sWAZ1", "sWAZ2", "sWAZ3"};
    for (int i = 0; i < 9; ++i)
        as(DateForm(Ref("Awards", QStringLiteral("ADate%1").arg(i + 1))), awards[i]);
    for (const char* field : {"MyCall", "MyOperator", "MyLatitude", "MyLongitude", "MyIOTA", "MyGrid"})
        plain("StationInfo", field);
    as(NumberForm(Ref("StationInfo", "MYCQZone"), 2), "sMyCQZone");
    as(NumberForm(Ref("StationInfo", "MYITUZone"), 2), "sMyITUZone");
    for (const char* field : {"MyState", "MyCity", "MyCounty", "MyPrefix", "MyCountry"})
        plain("StationInfo", field);

    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ((") +
           QLatin1String(kJoin) + QStringLiteral(") ORDER BY Tavo.[When];");
}

bool QueriesCreate()
{
    try {
        Dao::Database& db = Internal::Db();
        QueryWrite(db, QStringLiteral("All"), AllQuerySql());
        QueryWrite(db, QStringLiteral("All-Formatted"), AllFormattedQuerySql());
    } catch (const RtException&) {
    }
    return true;
}

}  // namespace TavoDB
