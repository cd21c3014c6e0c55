#pragma once
// A record set over a table, a stored query or a SELECT, opened by Database::OpenRecordset.
//
// - Table record sets (type Table) show a table's rows in the order of the current index (by row id
//   without one) and follow the table's changes; Seek finds a row by the current index.
// - Dynasets and snapshots (types Dynaset, Snapshot) hold the row keys of their query, fetched once
//   in the query's order, and read each row when it is visited. RecordCount is exact from the start.
//   Rows added through the record set join its end; rows others add stay out; a row deleted
//   elsewhere reads as deleted (3167). A dynaset over a join writes each field to its own table and
//   creates a missing left-joined row on the first write to it; Delete removes the first table's row
//   and the rows joined to it one to one (by unique keys on both sides), never rows that other rows
//   share. Queries that are not one plain SELECT over tables (DISTINCT, GROUP BY, aggregates, a
//   union) are read whole and cannot be changed.
// - Values are QVariant: an invalid QVariant is Null; Text and Memo give QString, Integer and Long
//   int, Single float, Double double, Boolean bool.
// - Field names match without regard to case; a name that several joined tables share is reached as
//   "Table.Field".
// - Positions count from 0 (AbsolutePosition); -1 means no current record.

#include "platform/DaoTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

namespace Dao {

namespace Internal {
class RecordsetImpl;
}

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void Close();
    RecordsetType Type() const;
    bool IsUpdatable() const;
    // Throws 3420 once the record set or its database is closed, as every other use then does; a
    // check that costs nothing, where IsBOF may count the rows.
    void CheckOpen() const;

    // --- position ---
    bool IsBOF();
    bool IsEOF();
    qint64 RecordCount();
    void MoveFirst();  // 3021 on an empty record set
    void MoveLast();
    void MoveNext();  // 3021 when already past the last record
    void MovePrevious();  // 3021 when already before the first record
    qint64 AbsolutePosition();
    void SetAbsolutePosition(qint64 position);  // 3001 outside 0 to RecordCount - 1
    QByteArray Bookmark();  // 3021 without a current record
    void SetBookmark(const QByteArray& bookmark);  // 3159 for a bookmark of no row here
    QByteArray LastModified() const;  // the bookmark of the row last added or changed
    void Requery();

    // --- find (any record set) and seek (table record sets) ---
    // criteria: an SQL condition over the record set's tables, such as "Tavo.TavoIndex = ?", with its
    // values bound. The current record stays where it was when nothing matches.
    void FindFirst(const QString& criteria, const QVariantList& params = {});
    void FindLast(const QString& criteria, const QVariantList& params = {});
    void FindNext(const QString& criteria, const QVariantList& params = {});
    void FindPrevious(const QString& criteria, const QVariantList& params = {});
    bool NoMatch() const;
    QString Index() const;
    void SetIndex(const QString& index);  // 3800 when the table has no such index
    // comparison "=", "<", "<=", ">" or ">=", one to five key values for the leading index fields.
    // Without a match there is no current record and NoMatch is true.
    void Seek(const QString& comparison, const QVariantList& keys);

    // --- fields ---
    int FieldCount() const;
    QString FieldName(int index) const;
    FieldType FieldTypeOf(int index) const;
    int FieldSize(int index) const;
    int FieldIndex(const QString& name) const;  // 3265 when there is no such field
    bool HasField(const QString& name) const;
    QVariant Value(int index);
    QVariant Value(const QString& name);
    // Sets a field of the pending record (after AddNew or Edit); the value is converted to the field's
    // type at once (3163 too long, 3349 out of range, 3421 not convertible, 3164 not updatable).
    void SetValue(int index, const QVariant& value);
    void SetValue(const QString& name, const QVariant& value);

    // --- changes ---
    EditMode GetEditMode() const;
    // Starts a new record. An auto-increment key of the (first) table is given out at once and can be
    // read from the pending record. The current record stays current after Update.
    void AddNew();
    void Edit();  // re-reads the current record; Update fails with 3197 when another user changed it since
    void Update();
    void CancelUpdate();
    // Deletes the current record; it stays current as a deleted record until the next move.
    void Delete();

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<Internal::RecordsetImpl> impl);
    std::unique_ptr<Internal::RecordsetImpl> d_;
};

}  // namespace Dao
