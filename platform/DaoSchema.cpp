// Tables, fields, indexes and stored queries of a database.
//
// How the definitions live in the file: a field's type is its declared column type (VARCHAR(n) for
// Text, SMALLINT for Integer, INTEGER for Long, FLOAT for Single, DOUBLE, BOOLEAN, LONGTEXT for Memo);
// text is COLLATE NOCASE; sizes and ranges are CHECK constraints named DaoSize and DaoRange; the
// auto-increment field is the table's INTEGER PRIMARY KEY AUTOINCREMENT. An index "I" of table "T"
// is the engine's index "T.I", "T.I.primary" for the primary one. A stored query is a view.

#include "platform/DaoDatabase.h"
#include "platform/DaoInternal.h"
#include "platform/DaoSql.h"

#include <functional>

namespace Dao {

using Internal::CheckName;
using Internal::Connection;
using Internal::Statement;
using Internal::TableInfo;

// --- definitions ---------------------------------------------------------------------------------

IndexDef IndexDef::FromFieldList(const QString& name, const QString& fieldList, bool primary, bool unique)
{
    IndexDef def;
    def.sName = name;
    def.bPrimary = primary;
    def.bUnique = unique || primary;
    for (QString field : fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        field = field.trimmed();
        bool descending = false;
        if (field.startsWith(QLatin1Char('-')) || field.startsWith(QLatin1Char('+'))) {
            descending = field.startsWith(QLatin1Char('-'));
            field = field.mid(1).trimmed();
        }
        def.fields << field;
        def.descending << descending;
    }
    return def;
}

QString IndexDef::FieldList() const
{
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i)
        parts << (IsDescending(i) ? QLatin1String("-") : QLatin1String("")) + fields.at(i);
    return parts.join(QLatin1Char(';'));
}

const FieldDef& TableDef::Field(const QString& name) const
{
    for (const FieldDef& f : fields) {
        if (f.sName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    Raise(Err::ItemNotFound);
}

const IndexDef& TableDef::Index(const QString& name) const
{
    for (const IndexDef& i : indexes) {
        if (i.sName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    Raise(Err::ItemNotFound);
}

bool TableDef::HasField(const QString& name) const
{
    for (const FieldDef& f : fields) {
        if (f.sName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TableDef::HasIndex(const QString& name) const
{
    for (const IndexDef& i : indexes) {
        if (i.sName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// --- helpers -------------------------------------------------------------------------------------

namespace {

std::shared_ptr<const TableInfo> RequireTable(Connection& conn, const QString& table)
{
    auto info = conn.Table(table);
    if (!info)
        Raise(Err::ItemNotFound);
    return info;
}

QString IndexStatement(const QString& table, const QString& engineName, const QStringList& fields,
                       const QList<bool>& descending, bool unique)
{
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i)
        columns << Bracket(fields.at(i)) + (i < descending.size() && descending.at(i) ? QLatin1String(" DESC") : QLatin1String(""));
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), Bracket(engineName), Bracket(table),
             columns.join(QLatin1String(", ")));
}

QString EngineIndexName(const QString& table, const IndexDef& index)
{
    return table + QLatin1Char('.') + index.sName + (index.bPrimary ? QLatin1String(".primary") : QLatin1String(""));
}

// The checks an index must pass before the table has it.
void CheckIndex(const QList<FieldDef>& fields, const QList<IndexDef>& existing, const IndexDef& index)
{
    CheckName(index.sName);
    if (index.fields.isEmpty())
        Raise(Err::NoField);
    for (const IndexDef& other : existing) {
        if (other.sName.compare(index.sName, Qt::CaseInsensitive) == 0)
            Raise(Err::IndexExists);
        if (other.bPrimary && index.bPrimary)
            Raise(Err::PrimaryKeyExists);
    }
    for (const QString& field : index.fields) {
        bool found = false;
        for (const FieldDef& f : fields)
            found = found || f.sName.compare(field, Qt::CaseInsensitive) == 0;
        if (!found)
            Raise(Err::ItemNotFound);
    }
}

FieldDef FieldFromInfo(const Internal::ColumnInfo& c)
{
    FieldDef f;
    f.sName = c.name;
    f.type = c.type;
    f.bAutoIncrement = c.autoIncrement;
    switch (c.type) {
    case FieldType::Text:
        f.iSize = c.size;
        break;
    case FieldType::Memo:
        f.iSize = 0;
        break;
    case FieldType::Integer:
        f.iSize = 2;
        break;
    case FieldType::Long:
    case FieldType::Single:
        f.iSize = 4;
        break;
    case FieldType::Double:
        f.iSize = 8;
        break;
    case FieldType::Boolean:
        f.iSize = 1;
        break;
    }
    return f;
}

TableDef DefFromInfo(const TableInfo& info)
{
    TableDef def;
    def.sName = info.name;
    def.bTemporary = info.temporary;
    for (const Internal::ColumnInfo& c : info.columns)
        def.fields << FieldFromInfo(c);
    for (const Internal::IndexInfo& i : info.indexes) {
        IndexDef index;
        index.sName = i.name;
        index.fields = i.fields;
        index.descending = i.descending;
        index.bPrimary = i.primary;
        index.bUnique = i.unique || i.primary;
        def.indexes << index;
    }
    return def;
}

// Stored queries stand in the way of a table change (the engine re-checks every view that names the
// table), and a query that no longer fits its tables should fail when it runs, not block the change.
// They are set aside for the change and put back as they were.
void WithViewsSetAside(Connection& conn, const std::function<void()>& change)
{
    struct View {
        QString name;
        QString sql;
    };
    std::vector<View> views;
    {
        Statement st(conn, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY rowid"));
        while (st.Step())
            views.push_back({Internal::ColumnValue(st.Handle(), 0, {}).toString(),
                             Internal::ColumnValue(st.Handle(), 1, {}).toString()});
    }
    conn.SavepointBegin("dao_schema");
    try {
        for (const View& v : views)
            conn.Exec(QStringLiteral("DROP VIEW ") + Bracket(v.name));
        change();
        for (const View& v : views)
            conn.Exec(v.sql);
        conn.SavepointEnd("dao_schema", true);
    } catch (...) {
        conn.SavepointEnd("dao_schema", false);
        conn.SchemaChanged();
        throw;
    }
    conn.SchemaChanged();
}

QString SelectWithoutSemicolons(const QString& sql)
{
    if (Sql::HasSecondStatement(sql))
        Raise(Err::TrailingCharacters);
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    if (text.isEmpty())
        Raise(Err::SyntaxError, sql);
    return text;
}

}  // namespace

// --- tables --------------------------------------------------------------------------------------

QStringList Database::TableNames() const
{
    conn_->CheckOpen();
    QStringList names;
    Statement st(*conn_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> "
                                        "'sqlite_' ORDER BY rowid"));
    while (st.Step())
        names << Internal::ColumnValue(st.Handle(), 0, {}).toString();
    return names;
}

bool Database::TableExists(const QString& table) const
{
    return conn_->Table(table) != nullptr;
}

TableDef Database::TableDefGet(const QString& table) const
{
    return DefFromInfo(*RequireTable(*conn_, table));
}

void Database::TableCreate(const TableDef& def)
{
    conn_->CheckOpen();
    CheckName(def.sName);
    // A TEMP table may hide a file table of the same name, never another TEMP table.
    const auto existing = conn_->Table(def.sName);
    if ((existing && (existing->temporary || !def.bTemporary)) || (!def.bTemporary && conn_->IsView(def.sName)))
        Raise(Err::TableExists, def.sName);
    if (def.fields.isEmpty())
        Raise(Err::NoField);
    QStringList columns;
    int counters = 0;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& field = def.fields.at(i);
        for (int j = 0; j < i; ++j) {
            if (def.fields.at(j).sName.compare(field.sName, Qt::CaseInsensitive) == 0)
                Raise(Err::FieldExists);
        }
        counters += field.bAutoIncrement ? 1 : 0;
        columns << Internal::ColumnDeclaration(field);
    }
    if (counters > 1)
        Raise(Err::InvalidArgument);
    QList<IndexDef> accepted;
    for (const IndexDef& index : def.indexes) {
        CheckIndex(def.fields, accepted, index);
        accepted << index;
    }
    conn_->SavepointBegin("dao_schema");
    try {
        conn_->Exec(QStringLiteral("CREATE %1TABLE %2 (%3)")
                        .arg(def.bTemporary ? QStringLiteral("TEMP ") : QString(), Bracket(def.sName),
                             columns.join(QLatin1String(", "))));
        for (const IndexDef& index : def.indexes)
            conn_->Exec(IndexStatement(def.sName, EngineIndexName(def.sName, index), index.fields, index.descending,
                                       index.bUnique || index.bPrimary));
        conn_->SavepointEnd("dao_schema", true);
    } catch (...) {
        conn_->SavepointEnd("dao_schema", false);
        conn_->SchemaChanged();
        throw;
    }
    conn_->SchemaChanged();
}

void Database::TableDelete(const QString& table)
{
    auto info = RequireTable(*conn_, table);
    conn_->Exec(QStringLiteral("DROP TABLE ") + Bracket(info->name));
    conn_->reservedKeys.remove(info->name.toLower());
    conn_->SchemaChanged();
}

// An auto-increment field is the table's row id, which only a new table can have: the table is
// built again with the field at its end, every row numbered from 1 in stored order, and its indexes
// made again.
static void RebuildWithCounter(Connection& conn, const TableInfo& info, const FieldDef& field)
{
    const QString table = Bracket(info.name);
    const QString old = Bracket(info.name + QLatin1String("_dao_rebuild"));
    QStringList declarations, names;
    for (const Internal::ColumnInfo& c : info.columns) {
        declarations << Internal::ColumnDeclaration(FieldFromInfo(c));
        names << Bracket(c.name);
    }
    declarations << Internal::ColumnDeclaration(field);
    WithViewsSetAside(conn, [&] {
        conn.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, old));
        conn.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, declarations.join(QLatin1String(", "))));
        conn.Exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, row_number() OVER (ORDER BY rowid) FROM %4")
                      .arg(table, names.join(QLatin1String(", ")), Bracket(field.sName), old));
        conn.Exec(QStringLiteral("DROP TABLE ") + old);
        for (const Internal::IndexInfo& index : info.indexes) {
            if (index.engineName.startsWith(QLatin1String("sqlite_")))
                continue;
            conn.Exec(IndexStatement(info.name, index.engineName, index.fields, index.descending, index.unique));
        }
    });
}

void Database::FieldAppend(const QString& table, const FieldDef& field)
{
    auto info = RequireTable(*conn_, table);
    CheckName(field.sName);
    if (info->ColumnIndex(field.sName) >= 0)
        Raise(Err::FieldExists);
    if (field.bAutoIncrement) {
        if (info->counter >= 0)
            Raise(Err::InvalidArgument);
        RebuildWithCounter(*conn_, *info, field);
        return;
    }
    const QString declaration = Internal::ColumnDeclaration(field);
    WithViewsSetAside(*conn_, [&] {
        conn_->Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Bracket(info->name), declaration));
    });
}

void Database::FieldDelete(const QString& table, const QString& field)
{
    auto info = RequireTable(*conn_, table);
    const int column = info->ColumnIndex(field);
    if (column < 0)
        Raise(Err::ItemNotFound);
    if (column == info->counter)
        Raise(Err::FieldInIndex);
    for (const Internal::IndexInfo& index : info->indexes) {
        if (index.fields.contains(info->columns[size_t(column)].name, Qt::CaseInsensitive))
            Raise(Err::FieldInIndex);
    }
    WithViewsSetAside(*conn_, [&] {
        conn_->Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                        .arg(Bracket(info->name), Bracket(info->columns[size_t(column)].name)));
    });
}

void Database::FieldRename(const QString& table, const QString& field, const QString& newName)
{
    auto info = RequireTable(*conn_, table);
    const int column = info->ColumnIndex(field);
    if (column < 0)
        Raise(Err::ItemNotFound);
    CheckName(newName);
    const int clash = info->ColumnIndex(newName);
    if (clash >= 0 && clash != column)
        Raise(Err::FieldExists);
    WithViewsSetAside(*conn_, [&] {
        conn_->Exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(Bracket(info->name), Bracket(info->columns[size_t(column)].name), Bracket(newName)));
    });
}

void Database::IndexAppend(const QString& table, const IndexDef& index)
{
    auto info = RequireTable(*conn_, table);
    const TableDef def = DefFromInfo(*info);
    CheckIndex(def.fields, def.indexes, index);
    conn_->Exec(IndexStatement(info->name, EngineIndexName(info->name, index), index.fields, index.descending,
                               index.bUnique || index.bPrimary));
    conn_->SchemaChanged();
}

void Database::IndexDelete(const QString& table, const QString& index)
{
    auto info = RequireTable(*conn_, table);
    const Internal::IndexInfo* found = info->FindIndex(index);
    if (!found)
        Raise(Err::ItemNotFound);
    if (found->engineName.startsWith(QLatin1String("sqlite_")))
        Raise(Err::InvalidOperation);  // part of the table's own definition
    conn_->Exec(QStringLiteral("DROP INDEX ") + Bracket(found->engineName));
    conn_->SchemaChanged();
}

// --- stored queries ------------------------------------------------------------------------------

QStringList Database::QueryDefNames() const
{
    conn_->CheckOpen();
    QStringList names;
    Statement st(*conn_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"));
    while (st.Step())
        names << Internal::ColumnValue(st.Handle(), 0, {}).toString();
    return names;
}

QString Database::QueryDefSql(const QString& name) const
{
    conn_->CheckOpen();
    QString sql;
    if (!conn_->IsView(name, &sql))
        Raise(Err::ItemNotFound);
    return Sql::ViewSelect(sql);
}

void Database::QueryDefCreate(const QString& name, const QString& sql)
{
    conn_->CheckOpen();
    CheckName(name);
    if (conn_->IsView(name) || conn_->Table(name))
        Raise(Err::ObjectExists, name);
    conn_->Exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(Bracket(name), SelectWithoutSemicolons(sql)));
    conn_->SchemaChanged();
}

void Database::QueryDefSetSql(const QString& name, const QString& sql)
{
    conn_->CheckOpen();
    QString old;
    if (!conn_->IsView(name, &old))
        Raise(Err::ItemNotFound);
    const QString text = SelectWithoutSemicolons(sql);
    conn_->SavepointBegin("dao_schema");
    try {
        conn_->Exec(QStringLiteral("DROP VIEW ") + Bracket(name));
        conn_->Exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(Bracket(name), text));
        conn_->SavepointEnd("dao_schema", true);
    } catch (...) {
        conn_->SavepointEnd("dao_schema", false);
        throw;
    }
    conn_->SchemaChanged();
}

void Database::QueryDefDelete(const QString& name)
{
    conn_->CheckOpen();
    if (!conn_->IsView(name))
        Raise(Err::ItemNotFound);
    conn_->Exec(QStringLiteral("DROP VIEW ") + Bracket(name));
    conn_->SchemaChanged();
}

}  // namespace Dao
