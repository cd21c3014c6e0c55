#pragma once
// Inside the database layer: the SQLite connection with its statement cache and schema cache, the
// mapping of engine failures to the layer's error numbers, value conversion by field type, and the
// presence lock that keeps an exclusively opened file to one user. Included by the layer's .cpp
// files only.

#include "platform/DaoErrors.h"
#include "platform/DaoTypes.h"
#include "platform/RtError.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace Dao {
class LockWait;
}

namespace Dao::Internal {

// Names are always written in brackets in the SQL the layer composes.
QString Bracket(const QString& name);
// A name the engine accepts for a table, field, index or query; throws 3125 otherwise.
void CheckName(const QString& name);

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Memo;
    int size = 0;
    bool autoIncrement = false;  // the table's counter (its row id)
    bool known = false;          // false for an expression column of a query
};

struct IndexInfo {
    QString name;        // the name callers use
    QString engineName;  // the engine's index name ("Table.Index", with ".primary" for a primary index)
    QStringList fields;
    QList<bool> descending;
    bool unique = false;
    bool primary = false;
    bool IsDescending(int i) const { return i < descending.size() && descending.at(i); }
};

struct TableInfo {
    QString name;
    bool temporary = false;  // a TEMP table of the connection
    std::vector<ColumnInfo> columns;
    std::vector<IndexInfo> indexes;
    int counter = -1;  // the column that is the row id, when the table has one

    int ColumnIndex(const QString& name) const;  // -1 when missing
    const IndexInfo* FindIndex(const QString& name) const;
    // Whether the columns include every field of a unique index (or the counter): at most one row
    // then has given values in them.
    bool IsUniqueOn(const QStringList& columns) const;
};

// What changed in the file since a moment: this connection's row changes, other connections' commits,
// and the layer's own events (a rollback, a schema change).
struct Stamp {
    qint64 changes = -1;
    unsigned dataVersion = 0;
    quint64 generation = 0;
    bool operator==(const Stamp& o) const
    {
        return changes == o.changes && dataVersion == o.dataVersion && generation == o.generation;
    }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
};

// The presence lock: every open holds a lock on one byte beyond the engine's own lock bytes, shared
// for shared opens and exclusive for exclusive ones, so an exclusive open fails at once while any
// other open of the file exists, and the other way round.
class PresenceLock {
public:
    ~PresenceLock() { Release(); }
    bool Acquire(const QString& path, bool exclusive);
    void Release();

private:
    int fd_ = -1;
    quint64 dev_ = 0;
    quint64 ino_ = 0;
};

class RecordsetImpl;

class Connection {
public:
    ~Connection();

    sqlite3* db = nullptr;
    QString path;
    bool exclusive = false;
    bool readOnly = false;
    bool unchanging = false;  // the engine reads the file alone, without locks or side files
    int transactionLevel = 0;
    // The name of the open transaction while nothing written in it can have been undone
    // (Database::WriteTransactionId): renewed at its start, at every rollback and before its commit.
    quint64 transactionId = 0;
    void TransactionIdRenew();
    quint64 generation = 0;
    qint64 recordsAffected = 0;
    PresenceLock presence;
    // The temporary folder of a copy that is open instead of the file (Database::OpenToInspect), removed
    // with the connection.
    std::unique_ptr<QTemporaryDir> scratch;
    std::vector<RecordsetImpl*> recordsets;  // open record sets, closed with the database
    QHash<QString, qint64> reservedKeys;     // counters handed out by AddNew
    // An exclusive open's last stored counter per table and the moment it was stored: while nothing
    // else changed the file since, the next key needs no look-up.
    struct SequenceMark {
        qint64 seq = 0;
        Stamp stamp;
    };
    QHash<QString, SequenceMark> sequenceMarks;

    void CheckOpen() const;
    void Close();
    Stamp CurrentStamp();

    // Throws the layer's error for the engine's last failure, and keeps it as lastError.
    [[noreturn]] void Fail(int rc, const QString& subject = QString()) const;
    mutable RtError lastError;
    // The failure after which the engine undid the open transaction itself (a full disk does that):
    // what its commit then reports.
    mutable RtError transactionUndoneBy;
    // How a write waits for another user's (Database::SetLockWait), and the wait going on now, which a
    // write begun by what runs meanwhile waits under.
    std::function<std::unique_ptr<LockWait>()> lockWaitStart;
    LockWait* lockWaitNow = nullptr;
    // The owner's notice of a damaged file (Database::SetDamageNotice), given once.
    std::function<void()> damageNotice;
    mutable bool damageNoticed = false;
    void DamageMet() const;

    // A statement from the cache (reset and unbound when returned), or a fresh one when the cached
    // statement is in use. Throws on a failure to prepare.
    sqlite3_stmt* Prepare(const QString& sql, bool* cached);
    void Release(sqlite3_stmt* stmt, bool cached);

    // Runs a statement that returns no rows, with bound values.
    void Exec(const QString& sql, const QVariantList& values = {});
    // Runs a statement and gives the first column of its first row (null when no row).
    QVariant Scalar(const QString& sql, const QVariantList& values = {});

    // The schema of a table, or null when no such table; cached while the schema is unchanged.
    std::shared_ptr<const TableInfo> Table(const QString& name);
    bool IsView(const QString& name, QString* selectSql = nullptr);
    void SchemaChanged();

    // A write of several statements that must succeed or fail as one.
    void SavepointBegin(const char* name);
    void SavepointEnd(const char* name, bool commit);

private:
    QHash<QString, sqlite3_stmt*> cache_;
    QHash<QString, std::shared_ptr<const TableInfo>> tables_;
    int schemaVersion_ = -1;
    int tempSchemaVersion_ = -1;
    void CheckSchemaVersion();
    [[noreturn]] void RaiseFailure(int rc, const QString& subject) const;
};

// A prepared statement for one use: reset and released when it goes out of scope.
class Statement {
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, const QVariant& value);
    void BindAll(const QVariantList& values, int firstIndex = 1);
    bool Step();  // true while a row is there
    qint64 Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    sqlite3_stmt* Handle() const { return stmt_; }

private:
    Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
};

// Binding and reading values.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
QVariant ColumnValue(sqlite3_stmt* stmt, int column, const ColumnInfo& info);
// A stored value as the engine gives it (storage class and content) in the form of its field.
QVariant StoredValue(int storage, qint64 integer, double real, const char* data, int length, const ColumnInfo& info);

// The stored form of a value for a field: converted to the field's type, text sizes and number ranges
// checked (3163, 3349, 3421). checkSize false is for seek keys, which are compared, not stored.
QVariant ValueForField(const ColumnInfo& info, const QVariant& value, bool checkSize = true);

// The field type a declared column type stands for, and the declaration written for a field.
ColumnInfo ColumnFromDeclaration(const QString& name, const QString& declaredType);
QString ColumnDeclaration(const FieldDef& field);

// Throws the error of a file deleted or renamed while it was open (3024, naming the path).
[[noreturn]] void RaiseMoved(const QString& path);
// The commit hook of every connection: a file deleted or renamed under an open database takes no
// commit, which would go into a file no one can open again. The engine notices such a file on its own
// only while it does not hold the file locked (a shared open); an exclusive open writes on unwarned.
// The refused commit fails with SQLITE_CONSTRAINT_COMMITHOOK, which reads as RaiseMoved.
int RefuseCommitOfMovedFile(void* db);

// The lines of the engine's integrity check that are not "ok" (the failure itself when the check
// cannot run); empty for a sound file.
QStringList IntegrityProblems(Connection& conn);

// Compares two UTF-8 texts as the text collation does (kTextCollation): <0, 0 or >0.
int CompareText(const char* a, int lengthA, const char* b, int lengthB);

// Jet's LIKE as the engine's like() function, and the text collation. Every connection the layer
// opens gets them before its first statement: the file's text fields and indexes cannot be read or
// checked without the collation.
void RegisterFunctions(sqlite3* db);

}  // namespace Dao::Internal
