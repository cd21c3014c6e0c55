#pragma once
// The 45 log fields that the exports of log entries offer (the CSV file, the workbook of Display/Excel),
// in their fixed order with their column titles, and what the exports share around them: the columns a
// field gives (the address gives its five lines, the award tracking its nine dates), the key and value of
// a line of their settings files, and a forward-only reader over a selection.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class LogRecords;
namespace Dao {
class Reader;
}

namespace LogFieldColumns {

constexpr int kFieldCount = 45;

struct Field {
    const char* name;   // the log field as the record set names it
    const char* title;  // its column title and check box caption
};
// Field n (1 to 45) is kFields[n - 1].
extern const Field kFields[kFieldCount];

struct Column {
    QString sName;   // the log field the column reads
    QString sTitle;
};
// The columns of field n: "Address" gives "Address1" ... "Address5" ("Address 1" ...), "ADate" the nine
// award dates (DXCC, WAS, WAZ: "Sub", "Acc", "Rej"), every other field itself.
QList<Column> ColumnsOf(int field);

// The title of a log field's column ("Time" gives "Time On", "ADate2" "DXCC Acc"), the letter case of
// the name aside; a field no export offers is its own title.
QString TitleOf(const QString& name);

// A settings line split at its first "=" (else its first blank): the key trimmed and upper-cased, the
// value trimmed. A line with neither is all key.
void KeyValueSplit(const QString& line, QString& key, QString& value);

// A forward-only pass over the selection reading the named fields, with their column numbers in the
// reader; null when the selection must be walked by key instead (a table-mode selection, a field the
// query lacks, or a reader that cannot be opened).
std::unique_ptr<Dao::Reader> ForwardReader(LogRecords& records, const QStringList& names, QList<int>& columns);

}  // namespace LogFieldColumns
