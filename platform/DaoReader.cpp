/*
 * Runs one prepared statement forward over its rows and hands out the columns of the row it stands
 * on. The constructor prepares the query, narrows it to the wanted columns if it can, binds the
 * parameters and builds the name look-up; Next steps, and the value methods read straight from the
 * statement after CheckRow. Two flags, onRow and done, hold the state, and Rerun puts both back to
 * the start.
 */
#include "platform/DaoReader.h"

#include "platform/DaoInternal.h"
#include "platform/RtError.h"

#include <QHash>
#include <vector>

namespace Dao {

using namespace Internal;

struct Reader::Impl {
    // The statement goes with the reader, also when its constructor refuses the query: an unfinalized
    // statement would keep the engine's connection, and the file's lock, alive after the database closed.
    ~Impl() { sqlite3_finalize(stmt); }

    std::shared_ptr<Connection> conn;
    sqlite3_stmt* stmt = nullptr;
    std::vector<ColumnInfo> columns;
    QHash<QString, int> names;  // lower-case bare and "table.field" names
    bool onRow = false;
    bool done = false;
};

void Reader::Prepare(const QString& sql)
{
    // Prepare can run up to three times in one construction, so the earlier statement is released
    // first; the pointer is cleared so that it cannot be finalized twice.
    sqlite3_finalize(d_->stmt);
    d_->stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(d_->conn->db, text.constData(), int(text.size()), 0, &d_->stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(d_->stmt);
        d_->stmt = nullptr;
        d_->conn->Fail(rc, sql);
    }
    // Blank text or a lone comment prepares to no statement at all, and a command such as an
    // UPDATE has no result columns; neither can be read row by row.
    if (!d_->stmt || sqlite3_column_count(d_->stmt) == 0)
        Raise(Err::InvalidOperation);
}

Reader::Reader(std::shared_ptr<Connection> conn, const QString& sql, const QVariantList& params,
               const QStringList& columns)
    : d_(std::make_unique<Impl>())
{
    d_->conn = std::move(conn);
    Prepare(sql);
    if (!columns.isEmpty()) {
        // Only the wanted columns the query has, each by the first column of its name.
        QStringList present;
        for (int c = 0; c < sqlite3_column_count(d_->stmt); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(d_->stmt, c));
            if (columns.contains(name, Qt::CaseInsensitive) && !present.contains(name, Qt::CaseInsensitive))
                present << name;
        }
        // When the query has none of the wanted columns, it stays prepared as given and is read
        // with all its columns.
        if (!present.isEmpty()) {
            QStringList list;
            for (const QString& name : present)
                list << Bracket(name);
            try {
                Prepare(QStringLiteral("SELECT ") + list.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + sql +
                        QStringLiteral(")"));
            } catch (const RtException&) {
                Prepare(sql);  // a query the engine cannot nest is read whole
            }
        }
    }
    // Bindings belong to a statement, so this waits until the last Prepare is done.
    Bind(params);
    const int n = sqlite3_column_count(d_->stmt);
    d_->columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(d_->stmt, c));
        const char* declared = sqlite3_column_decltype(d_->stmt, c);
        d_->columns.push_back(declared ? ColumnFromDeclaration(name, QString::fromUtf8(declared)) : ColumnInfo{name});
        const char* table = sqlite3_column_table_name(d_->stmt, c);
        const char* origin = sqlite3_column_origin_name(d_->stmt, c);
        if (table && origin) {
            const QString key = (QString::fromUtf8(table) + QLatin1Char('.') + QString::fromUtf8(origin)).toLower();
            // The first column of a "table.field" name keeps it, also when the query selects the
            // same field twice.
            if (!d_->names.contains(key))
                d_->names.insert(key, c);
        }
    }
    // A bare name shared by several columns is the first one, as in a record set.
    for (int c = n - 1; c >= 0; --c)
        d_->names.insert(d_->columns[size_t(c)].name.toLower(), c);
}

Reader::~Reader() = default;

void Reader::Bind(const QVariantList& params)
{
    // Surplus values are ignored, and a parameter without a value reads as Null.
    const int count = sqlite3_bind_parameter_count(d_->stmt);
    for (int i = 0; i < params.size() && i < count; ++i)
        BindValue(d_->stmt, i + 1, params.at(i));
}

void Reader::Rerun(const QVariantList& params)
{
    if (!d_->conn->db)
        Raise(Err::ObjectClosed);
    // SQLite refuses new bindings on a statement in mid-run, so the reset comes first. A reset
    // keeps the old bindings; clearing them stops a shorter list from reusing values of the run
    // before.
    sqlite3_reset(d_->stmt);
    sqlite3_clear_bindings(d_->stmt);
    Bind(params);
    d_->onRow = false;
    d_->done = false;
}

bool Reader::Next()
{
    // Stepping a finished SQLite statement would start it over and return the first row again. A
    // failed step sets done as well.
    if (d_->done)
        return false;
    if (!d_->conn->db)
        Raise(Err::ObjectClosed);
    const int rc = sqlite3_step(d_->stmt);
    if (rc == SQLITE_ROW) {
        d_->onRow = true;
        return true;
    }
    d_->onRow = false;
    d_->done = true;
    if (rc != SQLITE_DONE)
        d_->conn->Fail(rc, QString::fromUtf8(sqlite3_sql(d_->stmt)));
    return false;
}

int Reader::FieldCount() const
{
    return int(d_->columns.size());
}

int Reader::FieldIndex(const QString& name) const
{
    const auto it = d_->names.constFind(name.toLower());
    if (it == d_->names.constEnd())
        Raise(Err::ItemNotFound, name);
    return it.value();
}

bool Reader::HasField(const QString& name) const
{
    return d_->names.contains(name.toLower());
}

void Reader::CheckRow(int index) const
{
    if (!d_->onRow)
        Raise(Err::NoCurrentRecord);
    if (index < 0 || index >= FieldCount())
        Raise(Err::ItemNotFound);
}

QVariant Reader::Value(int index) const
{
    CheckRow(index);
    return ColumnValue(d_->stmt, index, d_->columns[size_t(index)]);
}

bool Reader::IsNull(int index) const
{
    CheckRow(index);
    return sqlite3_column_type(d_->stmt, index) == SQLITE_NULL;
}

qint64 Reader::Int(int index) const
{
    // An integer is taken directly; real numbers and text go through Value and its conversion.
    CheckRow(index);
    switch (sqlite3_column_type(d_->stmt, index)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(d_->stmt, index);
    case SQLITE_NULL: return 0;
    default: return Value(index).toLongLong();
    }
}

QByteArrayView Reader::Utf8(int index) const
{
    CheckRow(index);
    // The text is asked for before its length, because the call may convert the value and so
    // change the byte count. The bytes belong to the statement.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(d_->stmt, index));
    return text ? QByteArrayView(text, sqlite3_column_bytes(d_->stmt, index)) : QByteArrayView();
}

}  // namespace Dao
