#pragma once
// Inside a record set: its tables, its columns, the vector of row keys and the cursor over it.
// Private to the database layer.

#include "platform/DaoInternal.h"
#include "platform/DaoSql.h"

#include <QByteArray>
#include <QHash>
#include <limits>
#include <memory>
#include <vector>

namespace Dao::Internal {

class RecordsetImpl {
public:
    enum class Kind {
        Table,  // one table in index order, following its changes
        Keyed,  // a SELECT over tables, keyed by row ids
        Whole,  // any other query, its rows held in memory
    };

    // Opens a source as Database::OpenRecordset describes.
    RecordsetImpl(std::shared_ptr<Connection> conn, const QString& source, RecordsetType type, int options,
                  const QVariantList& params);
    ~RecordsetImpl();
    RecordsetImpl(const RecordsetImpl&) = delete;
    RecordsetImpl& operator=(const RecordsetImpl&) = delete;

    // Throws 3420 when the record set or its connection is closed.
    void Check() const;

    void Detach();  // the database is closing
    void Close();

    RecordsetType type = RecordsetType::Dynaset;
    bool Updatable() const { return !readOnly_; }

    bool IsBOF();
    bool IsEOF();
    qint64 RecordCount();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    qint64 AbsolutePosition();
    void SetAbsolutePosition(qint64 position);
    QByteArray Bookmark();
    void SetBookmark(const QByteArray& bookmark);
    QByteArray LastModified() const { return lastModified_; }
    void Requery();

    enum class FindFrom { First, Last, Next, Previous };
    void Find(FindFrom from, const QString& criteria, const QVariantList& params);
    bool NoMatch() const { return noMatch_; }
    QString IndexName() const;
    void SetIndex(const QString& index);
    void Seek(const QString& comparison, const QVariantList& keys);

    int FieldCount() const { return int(columns_.size()); }
    QString FieldName(int index) const;
    FieldType FieldTypeOf(int index) const;
    int FieldSize(int index) const;
    int FieldIndex(const QString& name) const;
    bool HasField(const QString& name) const;
    QVariant Value(int index);
    void SetValue(int index, const QVariant& value);

    EditMode editMode = EditMode::None;
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();

private:
    // A table of the FROM clause.
    struct Source {
        QString alias;
        QString lowerName;
        std::vector<int> primaryColumns;
        std::shared_ptr<const TableInfo> info;
        Sql::JoinKind join = Sql::JoinKind::First;
        struct Pair {
            int column;       // a column of this table
            int other;        // an earlier table
            int otherColumn;  // its column
        };
        std::vector<Pair> pairs;
        bool pairsOnly = true;   // the ON condition is nothing but the pairs
        bool uniqueJoin = false;  // at most one row of it per row of the tables before it
        bool oneToOne = false;    // deleted with the first table's row
    };
    struct Column {
        QString name;
        int table = -1;  // -1 for an expression
        int baseColumn = -1;
        ColumnInfo info;
        bool writable = false;
        QString qualifier;  // the table (or alias) it comes from, when known
        QString baseName;   // its name in that table
    };

    void Open(const QString& source, RecordsetType wanted);
    void OpenTable(std::shared_ptr<const TableInfo> info);
    void OpenQuery(const QString& sql);
    bool OpenKeyed(const Sql::SelectParts& parts);
    void OpenWhole(const QString& sql);
    void AnalyseJoins(const Sql::SelectParts& parts);
    void NameColumns();
    void PrepareFetch();
    void LoadKeys();

    void CheckWritable() const;
    void CancelPending();
    qint64 Count();
    qint64 Rows() const;
    qint64 KeyCount() const { return qint64((keys_.size() - base_) / size_t(stride_)); }
    const qint64* KeyAt(qint64 pos) const { return keys_.data() + base_ + size_t(pos) * size_t(stride_); }
    qint64 FindKey(const std::vector<qint64>& key) const;
    void EraseKey(qint64 pos);
    void EnsurePosition();
    void Relocate();
    qint64 LocateDeleted();
    void SetPos(qint64 pos);
    void Load();
    void LoadRow(sqlite3_stmt* stmt);
    void RequireRow();

    // Table record sets.
    QString OrderText(bool backward) const;
    QString ColumnList() const;
    QString CompareText(const QString& comparison, const std::vector<QVariant>& values,
                        const std::vector<QString>& exprs, const std::vector<bool>& descending) const;
    void TableWritten(const Stamp& before, int rowChange, bool orderKept, qint64 rowid);

    // Writes.
    qint64 ReserveKey(const TableInfo& table);
    sqlite3_stmt* PrepareOwn(const QString& sql);
    sqlite3_stmt* InsertStatement(int table, const std::vector<int>& used);
    qint64 InsertRow(int table, const std::vector<int>& cols, const std::vector<QVariant>& extraValues,
                     const std::vector<int>& extraColumns);
    qint64 CreateJoinedRow(int table, std::vector<qint64>& rowids, const std::vector<int>& cols);
    void CheckConflict(int table);
    void CheckPrimaryNulls(int table, const std::vector<int>& cols, const std::vector<int>& extraColumns);
    void CheckKeyNotCleared(int table, const std::vector<int>& cols);

    std::shared_ptr<Connection> conn_;
    bool detached_ = false;
    Kind kind_ = Kind::Keyed;
    bool readOnly_ = false;
    std::vector<Source> tables_;
    std::vector<Column> columns_;
    QHash<QString, int> names_;       // lower-case names, qualified ones included
    QHash<QString, int> exactNames_;  // the names as shown

    // Row keys: row i's key is keys_[base_ + i * stride_ ...]; a missing left-joined row is kNullKey.
    int stride_ = 1;
    std::vector<qint64> keys_;
    size_t base_ = 0;
    QString keySql_;
    QString keyFallbackSql_;
    QString keyExprs_;
    QString from_;
    QString wholeSql_;
    QString fetchSql_;
    sqlite3_stmt* fetch_ = nullptr;
    QHash<QString, sqlite3_stmt*> seeks_;  // by comparison and which keys are Null
    struct OwnInsert {
        int table;
        std::vector<int> columns;
        sqlite3_stmt* stmt;
    };
    std::vector<OwnInsert> inserts_;
    QByteArray textBuffer_;
    QVariantList params_;
    int paramCount_ = 0;
    bool keysValid_ = false;
    Stamp keysStamp_;
    qint64 count_ = -1;
    Stamp countStamp_;

    // Table record sets: the current index.
    const IndexInfo* index_ = nullptr;
    std::vector<int> indexColumns_;

    // Whole record sets.
    std::vector<std::vector<QVariant>> rows_;

    // The cursor.
    qint64 pos_ = -1;
    bool posKnown_ = true;
    bool onRow_ = false;
    bool deleted_ = false;
    std::vector<qint64> curKey_;
    std::vector<QVariant> deletedLocate_;  // index values and row id of a deleted row (table record sets)
    bool noMatch_ = false;

    // The current row as read, with the row ids of its tables. Values are kept as the engine gave them
    // and converted when first asked for.
    struct RawValue {
        int storage = 0;
        qint64 integer = 0;
        double real = 0;
        size_t offset = 0;  // text or blob in rawBytes_
        int length = 0;
    };
    std::vector<RawValue> raw_;
    std::vector<char> rawBytes_;
    std::vector<char> converted_;
    QVariant& Cell(int column);
    std::vector<QVariant> values_;
    std::vector<qint64> rowids_;
    bool loaded_ = false;
    Stamp loadStamp_;

    // The pending record of AddNew or Edit.
    std::vector<QVariant> pending_;
    std::vector<bool> changed_;
    qint64 reservedKey_ = 0;
    QByteArray lastModified_;
};

constexpr qint64 kNullKey = std::numeric_limits<qint64>::min();

}  // namespace Dao::Internal
