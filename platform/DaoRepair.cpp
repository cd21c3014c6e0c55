// Repair of a closed database file.
//
// A sound file only has its indexes rebuilt and is rewritten. A damaged one is salvaged: the engine
// stops a read at the first page it cannot make sense of, so each table is read in order of its row
// ids, and where a read fails the copy steps past the damaged stretch (probing for the next row that
// can be read, in growing strides, then narrowing the gap) and goes on. The indexes of a damaged table
// are read as well: they list rows by id, which finds rows between two damaged stretches and tells how
// many rows could not be read at all. Indexes and queries are made again after the data, from their
// definitions, so a damaged index costs nothing.

#include "platform/DaoDatabase.h"

#include "platform/DaoInternal.h"
#include "platform/RtError.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace Dao {

namespace Internal {

QStringList IntegrityProblems(Connection& conn)
{
    QStringList problems;
    try {
        Statement st(conn, QStringLiteral("PRAGMA integrity_check"));
        while (st.Step()) {
            const QString line = ColumnValue(st.Handle(), 0, ColumnInfo{}).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const RtException& e) {
        problems << e.Description();
    }
    return problems;
}

}  // namespace Internal

using Internal::Connection;


namespace {

constexpr qint64 kFirstId = std::numeric_limits<qint64>::min();
constexpr qint64 kLastId = std::numeric_limits<qint64>::max();

// One statement on a raw connection; failures are results here, not exceptions.
class Raw {
public:
    Raw(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Raw() { sqlite3_finalize(stmt_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    QString Error() const { return error_; }
    sqlite3_stmt* operator*() const { return stmt_; }
    // Steps once from a fresh start with one id bound: SQLITE_ROW, SQLITE_DONE or the failure.
    int StepFrom(qint64 id)
    {
        sqlite3_reset(stmt_);
        sqlite3_bind_int64(stmt_, 1, id);
        return sqlite3_step(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};

// Runs one statement without rows; the engine's message on failure.
std::optional<QString> RawExec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return std::nullopt;
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    return text;
}

struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// The definitions the file holds, in the order they were made; the engine's own tables excluded.
QList<SchemaEntry> SchemaOf(Connection& conn)
{
    QList<SchemaEntry> entries;
    Raw st(conn.db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                   "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    int rc = st.Ok() ? SQLITE_ROW : SQLITE_ERROR;
    while (st.Ok() && (rc = sqlite3_step(*st)) == SQLITE_ROW) {
        SchemaEntry e;
        for (int i = 0; i < 4; ++i) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(*st, i)));
            (i == 0 ? e.type : i == 1 ? e.name : i == 2 ? e.table : e.sql) = text;
        }
        entries << e;
    }
    if (rc != SQLITE_DONE)
        Raise(Err::CannotOpen, conn.path + QStringLiteral(": its list of tables cannot be read (") +
                                   (st.Ok() ? QString::fromUtf8(sqlite3_errmsg(conn.db)) : st.Error()) + QLatin1Char(')'));
    return entries;
}

QStringList ColumnsOf(sqlite3* db, const QString& table)
{
    QStringList columns;
    Raw st(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    if (!st.Ok())
        return columns;
    sqlite3_bind_text(*st, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(*st) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(*st, 0)));
    return columns;
}

// The copy of one table from the damaged file into the new one.
class TableCopy {
public:
    TableCopy(sqlite3* from, sqlite3* to, const QString& table, const QStringList& indexes)
        : from_(from), to_(to), table_(table), indexes_(indexes)
    {
        result_.sName = table;
    }

    SalvagedTable Run()
    {
        const QStringList columns = ColumnsOf(from_, table_);
        QStringList names, marks;
        for (int i = 0; i < columns.size(); ++i) {
            names << Internal::Bracket(columns.at(i));
            marks << QStringLiteral("?%1").arg(i + 2);
        }
        const QString list = names.join(QStringLiteral(", "));
        const QString source = QStringLiteral(" FROM ") + Internal::Bracket(table_);
        scan_ = std::make_unique<Raw>(from_, QStringLiteral("SELECT rowid, ") + list + source +
                                                 QStringLiteral(" WHERE rowid >= ?1 ORDER BY rowid"));
        probe_ = std::make_unique<Raw>(from_, QStringLiteral("SELECT rowid, ") + list + source +
                                                  QStringLiteral(" WHERE rowid >= ?1 ORDER BY rowid LIMIT 1"));
        single_ = std::make_unique<Raw>(from_, QStringLiteral("SELECT rowid, ") + list + source +
                                                   QStringLiteral(" WHERE rowid = ?1"));
        insert_ = std::make_unique<Raw>(to_, QStringLiteral("INSERT INTO ") + Internal::Bracket(table_) +
                                                 QStringLiteral(" (rowid, ") + list + QStringLiteral(") VALUES (?1, ") +
                                                 marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        if (columns.isEmpty() || !scan_->Ok() || !probe_->Ok() || !single_->Ok() || !insert_->Ok()) {
            PlainCopy(list, source);
            return result_;
        }
        const bool damaged = RangeCopy();
        if (damaged)
            IndexedRowsCopy();
        return result_;
    }

private:
    // Stores the current row of a read statement (row id first); a row the new file refuses is lost.
    void Store(sqlite3_stmt* row, int columns)
    {
        sqlite3_reset(**insert_);
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(**insert_, i + 1, sqlite3_column_value(row, i));
        if (sqlite3_step(**insert_) == SQLITE_DONE)
            ++result_.lRowsSaved;
        else
            ++result_.lRowsLost;
        sqlite3_reset(**insert_);
    }

    // Copies the rows in order of their ids, stepping past damaged stretches. True when any was met.
    bool RangeCopy()
    {
        const int columns = sqlite3_column_count(**scan_);
        bool damaged = false;
        qint64 next = kFirstId;
        for (;;) {
            int rc = scan_->StepFrom(next);
            bool last = false;
            for (; rc == SQLITE_ROW; rc = sqlite3_step(**scan_)) {
                const qint64 id = sqlite3_column_int64(**scan_, 0);
                copied_.insert(id);
                Store(**scan_, columns);
                if (id == kLastId) {
                    last = true;
                    break;
                }
                next = id + 1;
            }
            sqlite3_reset(**scan_);
            if (last || rc == SQLITE_DONE)
                return damaged;
            damaged = true;
            const std::optional<qint64> resume = Resume(next);
            if (!resume)
                return damaged;
            next = *resume;
        }
    }

    // Whether the first row at or after an id can be read (or there is none).
    bool Readable(qint64 id)
    {
        const int rc = probe_->StepFrom(id);
        sqlite3_reset(**probe_);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // The smallest id after a damaged one from which reading works again: strides that double until
    // a read works, then halving of the last stride. None when nothing after it can be read.
    std::optional<qint64> Resume(qint64 failed)
    {
        qint64 bad = failed;
        qint64 stride = 1;
        qint64 good = 0;
        for (;;) {
            good = bad > kLastId - stride ? kLastId : bad + stride;
            if (Readable(good))
                break;
            if (good == kLastId)
                return std::nullopt;
            bad = good;
            if (stride < kLastId / 2)
                stride *= 2;
        }
        while (good - bad > 1) {
            const qint64 middle = bad + (good - bad) / 2;
            (Readable(middle) ? good : bad) = middle;
        }
        return good;
    }

    // Reads the row ids each index lists; rows not yet copied are read one by one. Rows an index
    // lists that cannot be read are counted lost; without one whole index the count stays open.
    void IndexedRowsCopy()
    {
        QSet<qint64> listed;
        bool complete = false;
        for (const QString& index : indexes_) {
            Raw ids(from_, QStringLiteral("SELECT rowid FROM ") + Internal::Bracket(table_) + QStringLiteral(" INDEXED BY ") +
                               Internal::Bracket(index));
            if (!ids.Ok())
                continue;
            int rc;
            while ((rc = sqlite3_step(*ids)) == SQLITE_ROW)
                listed.insert(sqlite3_column_int64(*ids, 0));
            complete = complete || rc == SQLITE_DONE;
        }
        const int columns = sqlite3_column_count(**single_);
        QList<qint64> missing;
        for (qint64 id : std::as_const(listed))
            if (!copied_.contains(id))
                missing << id;
        std::sort(missing.begin(), missing.end());
        for (qint64 id : std::as_const(missing)) {
            if (single_->StepFrom(id) == SQLITE_ROW)
                Store(**single_, columns);
            else
                ++result_.lRowsLost;
            sqlite3_reset(**single_);
        }
        result_.bLostUncounted = !complete;
    }

    // A table without row ids: read from the start up to the first failure.
    void PlainCopy(const QString& list, const QString& source)
    {
        Raw read(from_, QStringLiteral("SELECT ") + list + source);
        QStringList marks;
        for (int i = 0; i < sqlite3_column_count(*read); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        insert_ = std::make_unique<Raw>(to_, QStringLiteral("INSERT INTO ") + Internal::Bracket(table_) +
                                                 QStringLiteral(" (") + list + QStringLiteral(") VALUES (") +
                                                 marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        if (!read.Ok() || !insert_->Ok()) {
            result_.bLostUncounted = true;
            return;
        }
        int rc;
        while ((rc = sqlite3_step(*read)) == SQLITE_ROW)
            Store(*read, sqlite3_column_count(*read));
        result_.bLostUncounted = rc != SQLITE_DONE;
    }

    sqlite3* from_;
    sqlite3* to_;
    QString table_;
    QStringList indexes_;
    SalvagedTable result_;
    QSet<qint64> copied_;
    std::unique_ptr<Raw> scan_, probe_, single_, insert_;
};

// The counters of AUTOINCREMENT tables: never below what the damaged file had handed out.
void SequencesCopy(sqlite3* from, sqlite3* to)
{
    Raw read(from, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    Raw write(to, QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2"));
    Raw add(to, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                               "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)"));
    if (!read.Ok() || !write.Ok() || !add.Ok())
        return;
    while (sqlite3_step(*read) == SQLITE_ROW) {
        for (sqlite3_stmt* st : {*add, *write}) {
            sqlite3_bind_value(st, 1, sqlite3_column_value(*read, 0));
            sqlite3_bind_value(st, 2, sqlite3_column_value(*read, 1));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
}

// A name beside the file that nothing holds yet, neither a file nor side files of one: "<file>.damaged",
// then "<file>.damaged-2", ...
QString DamagedName(const QString& path)
{
    const auto taken = [](const QString& name) {
        for (const QString& file : {name, name + QStringLiteral("-journal"), name + QStringLiteral("-wal"),
                                    name + QStringLiteral("-shm")})
            if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
                return true;
        return false;
    };
    QString name = path + QStringLiteral(".damaged");
    for (int n = 2; taken(name); ++n)
        name = path + QStringLiteral(".damaged-%1").arg(n);
    return name;
}

// Salvages a damaged file into a new, empty one.
void Salvage(Connection& from, const QList<SchemaEntry>& schema, Connection& target, RepairReport& report)
{
    sqlite3* to = target.db;
    {
        Raw version(from.db, QStringLiteral("PRAGMA user_version"));
        if (version.Ok() && sqlite3_step(*version) == SQLITE_ROW)
            RawExec(to, QStringLiteral("PRAGMA user_version = %1").arg(sqlite3_column_int(*version, 0)));
    }
    RawExec(to, QStringLiteral("BEGIN"));
    for (const SchemaEntry& e : schema) {
        if (e.type != QLatin1String("table"))
            continue;
        if (const auto error = RawExec(to, e.sql)) {
            report.notRebuilt << e.name + QStringLiteral(": ") + *error;
            report.tables << SalvagedTable{e.name, 0, 0, true};
            continue;
        }
        QStringList indexes;
        for (const SchemaEntry& i : schema)
            if (i.type == QLatin1String("index") && i.table == e.name)
                indexes << i.name;
        report.tables << TableCopy(from.db, to, e.name, indexes).Run();
    }
    SequencesCopy(from.db, to);
    for (const SchemaEntry& e : schema) {
        if (e.type == QLatin1String("table"))
            continue;
        if (const auto error = RawExec(to, e.sql))
            report.notRebuilt << e.name + QStringLiteral(": ") + *error;
    }
    if (const auto error = RawExec(to, QStringLiteral("COMMIT")))
        Raise(Err::EngineError, *error);
    report.problemsLeft = Internal::IntegrityProblems(target);
}

}  // namespace

RepairReport RepairDatabase(const QString& path)
{
    RepairReport report;
    std::unique_ptr<Database> db;
    try {
        db = Database::Open(path, true, false);
    } catch (const RtException& e) {
        // A file the engine refuses to open, such as one cut off at its end, is opened for salvage
        // alone; when even that fails, the first refusal is the answer.
        if (e.Number() != Err::CannotOpen)
            throw;
        try {
            db = Database::OpenDamaged(path);
        } catch (const RtException&) {
            throw e;
        }
        report.problemsFound << e.Description();
    }
    Connection& conn = *db->conn_;
    report.problemsFound << Internal::IntegrityProblems(conn);
    if (report.problemsFound.isEmpty()) {
        try {
            conn.Exec(QStringLiteral("REINDEX"));
            conn.Exec(QStringLiteral("VACUUM"));
            report.problemsLeft = Internal::IntegrityProblems(conn);
            if (report.problemsLeft.isEmpty())
                return report;
        } catch (const RtException& e) {
            report.problemsFound << e.Description();
        }
        report.problemsLeft.clear();
    }

    // The new file is made beside the old one, so that it can take its place in one rename.
    const QString temp = path + QStringLiteral(".repairing");
    QFile::remove(temp);
    try {
        sqlite3_exec(conn.db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        const QList<SchemaEntry> schema = SchemaOf(conn);
        std::unique_ptr<Database> created = Database::Create(temp);
        Salvage(conn, schema, *created->conn_, report);
        created->Close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    db->Close();
    if (!report.IsSound()) {
        QFile::remove(temp);
        return report;
    }
    // The damaged file is kept under a second name, with its side files where they hold what cannot be
    // written into it, before the new one replaces it: at no moment is there no file at the path.
    const QString damaged = DamagedName(path);
    try {
        FilePlace(temp, path, damaged);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    report.sDamagedFile = damaged;
    return report;
}

}  // namespace Dao
