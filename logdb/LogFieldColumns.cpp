/*
 * Maps the numbered log fields to record set columns with titles, splits settings lines, and opens
 * a forward reader over a selection. The field table is the one source of names: a field number is
 * expanded into its columns, and a title is looked up among those same expansions, so the two
 * cannot disagree. Column names then go to the reader function, which gives back the reader's own
 * column numbers for them. Nothing here keeps state between calls.
 */
#include "logdb/LogFieldColumns.h"

#include "logdb/LogRecords.h"
#include "platform/Dao.h"
#include "platform/RtError.h"

namespace LogFieldColumns {

// The place in the table is the field's number, so moving an entry renumbers the fields after it.
// "Address" and "ADate" are matched by name in ColumnsOf and stand for groups of columns.
const Field kFields[kFieldCount] = {
    {"Date", "Date"},
    {"Time", "Time On"},
    {"TimeOff", "Time Off"},
    {"Call", "Call"},
    {"Frequency", "Frequency"},
    {"RSTOut", "RST Out"},
    {"RSTIn", "RST In"},
    {"Mode", "Mode"},
    {"Power", "Power"},
    {"SatelliteName", "Sat Name"},
    {"SatelliteMode", "Sat Mode"},
    {"ContestOut", "Contest Out"},
    {"ContestIn", "Contest In"},
    {"QSLVia", "QSL Via"},
    {"QSLSent", "QSL Sent"},
    {"QSLRcvd", "QSL Rcvd"},
    {"LOTWSent", "LOTW Sent"},
    {"LOTWRcvd", "LOTW Rcvd"},
    {"eQSLSent", "eQSL Sent"},
    {"eQSLRcvd", "eQSL Rcvd"},
    {"Name", "Name"},
    {"Notes", "Notes"},
    {"Prefix", "Prefix"},
    {"Country", "Country"},
    {"Zone", "Zone"},
    {"Grid", "Grid"},
    {"IOTA", "IOTA"},
    {"County", "County"},
    {"State", "State"},
    {"QTH", "QTH"},
    {"Address", "Address"},
    {"ADate", "Awards Tracking"},
    {"MyCall", "My Call"},
    {"MyOperator", "My Operator"},
    {"MyLatitude", "My Latitude"},
    {"MyLongitude", "My Longitude"},
    {"MyIOTA", "My IOTA"},
    {"MyGrid", "My Grid"},
    {"MYCQZone", "My CQ Zone"},
    {"MYITUZone", "My ITU Zone"},
    {"MyState", "My State"},
    {"MyCity", "My City"},
    {"MyCounty", "My County"},
    {"MyPrefix", "My Prefix"},
    {"MyCountry", "My Country"},
};

QList<Column> ColumnsOf(int field)
{
    QList<Column> columns;
    // Outside 1 to 45 the list stays empty, which also keeps the index field - 1 inside kFields.
    if (field < 1 || field > kFieldCount)
        return columns;
    const QString name = QString::fromLatin1(kFields[field - 1].name);
    if (name == QLatin1String("Address")) {
        for (int i = 1; i <= 5; ++i)
            columns.append({QStringLiteral("Address%1").arg(i), QStringLiteral("Address %1").arg(i)});
    } else if (name == QLatin1String("ADate")) {
        // Each award keeps the submitted, accepted and rejected dates: DXCC, WAS, then WAZ.
        static const char* const awards[] = {"DXCC ", "WAS ", "WAZ "};
        static const char* const kinds[] = {"Sub", "Acc", "Rej"};
        // i / 3 picks the award and i % 3 the kind: i = 4 gives "ADate5" with the title "WAS Acc".
        for (int i = 0; i < 9; ++i)
            columns.append({QStringLiteral("ADate%1").arg(i + 1),
                            QString::fromLatin1(awards[i / 3]) + QString::fromLatin1(kinds[i % 3])});
    } else {
        columns.append({name, QString::fromLatin1(kFields[field - 1].title)});
    }
    return columns;
}

QString TitleOf(const QString& name)
{
    for (int field = 1; field <= kFieldCount; ++field) {
        // The group names themselves are not among the expanded columns, so "Address" comes back
        // unchanged while "Address2" gives "Address 2".
        for (const Column& column : ColumnsOf(field)) {
            if (column.sName.compare(name, Qt::CaseInsensitive) == 0)
                return column.sTitle;
        }
    }
    return name;
}

void KeyValueSplit(const QString& line, QString& key, QString& value)
{
    // An "=" wins over an earlier blank: "my key = 1" gives "MY KEY" and "1", while "key 1" is cut
    // at the blank.
    qsizetype cut = line.indexOf(QLatin1Char('='));
    if (cut < 0)
        cut = line.indexOf(QLatin1Char(' '));
    key = (cut < 0 ? line : line.left(cut)).trimmed().toUpper();
    value = cut < 0 ? QString() : line.mid(cut + 1).trimmed();
}

std::unique_ptr<Dao::Reader> ForwardReader(LogRecords& records, const QStringList& names, QList<int>& columns)
{
    // A table-mode selection walks the table in its index's order, which a query need not keep: that
    // one is walked by key.
    if (records.iSourceSelector == LogRecords::SelectTable)
        return nullptr;
    std::unique_ptr<Dao::Reader> reader;
    try {
        reader = records.OpenReader(names);
    } catch (const RtException&) {
        return nullptr;  // the walk by key reports what is wrong
    }
    if (!reader)
        return nullptr;
    // From here a null result may leave the list partly filled, so the numbers count only together
    // with a reader.
    columns.clear();
    for (const QString& field : names) {
        // The log index of a joined query is Tavo's own; a field the query lacks is found by the walk by key.
        const QString name = field.compare(QLatin1String("TavoIndex"), Qt::CaseInsensitive) == 0 &&
                                     reader->HasField(QStringLiteral("Tavo.TavoIndex"))
                                 ? QStringLiteral("Tavo.TavoIndex")
                                 : field;
        if (!reader->HasField(name))
            return nullptr;
        // Numbers are added in the order of names, so columns[i] belongs to names[i].
        columns << reader->FieldIndex(name);
    }
    return reader;
}

}  // namespace LogFieldColumns
