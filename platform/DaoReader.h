#pragma once
// A forward-only reader: one pass over the rows of a query, for bulk reads (award matrices, reports,
// exports, matching) that visit each row once. Unlike a snapshot it keeps no vector of row keys and
// reads each row straight from the engine, so a pass over 100,000 rows costs one statement step a row.
//
// The reader runs the query when it is opened and stands before its first row; Next moves to the next
// row and is false past the last one. Values are those of a record set (platform/DaoRecordset.h); the
// raw readers (Int, Utf8) skip the conversion and are valid for the current row only. Field names
// match without regard to case; where joined tables share a name, the bare name is the first such
// column and "Table.Field" reaches each of them. A reader opened with a list of columns reads only those
// of them the query has (by bare name), which spares the engine the rest of a wide join's row; the other
// names are then not fields of the reader. A reader must not outlive its Database.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace Dao {

namespace Internal {
class Connection;
}

class Reader {
public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next row; false (and no current row) past the last one. Throws the layer's error.
    bool Next();
    // Runs the query again, standing before its first row, with new values for its parameters: the
    // statement stays prepared, for a query asked again and again with other values (one per record
    // of a file). Throws the layer's error.
    void Rerun(const QVariantList& params);
    int FieldCount() const;
    int FieldIndex(const QString& name) const;  // 3265 when there is no such field
    bool HasField(const QString& name) const;

    // The current row's values (3021 without a current row).
    QVariant Value(int index) const;
    bool IsNull(int index) const;
    // The value as a whole number (text is read as a number, Null gives 0).
    qint64 Int(int index) const;
    // The stored text as UTF-8 bytes, empty for Null; valid until the next call of Next.
    QByteArrayView Utf8(int index) const;

private:
    friend class Database;
    struct Impl;
    Reader(std::shared_ptr<Internal::Connection> conn, const QString& sql, const QVariantList& params,
           const QStringList& columns);
    void Prepare(const QString& sql);
    void Bind(const QVariantList& params);
    void CheckRow(int index) const;
    std::unique_ptr<Impl> d_;
};

}  // namespace Dao
