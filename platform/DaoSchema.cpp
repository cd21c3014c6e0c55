// Tables, fields, indexes and stored queries of a database.
//
// How the definitions live in the file: a field's type is its declared column type (VARCHAR(n) for
// Text, SMALLINT for Integer, INTEGER for Long, FLOAT for Single, DOUBLE, BOOLEAN, LONGTEXT for Memo);
// text has the layer's collation (kTextCollation, case-blind for every letter); sizes and ranges are
// CHECK constraints named DaoSize and DaoRange; the auto-increment field is the table's INTEGER
// PRIMARY KEY AUTOINCREMENT. An index "I" of table "T" is the engine's index "T.I", "T.I.primary" for
// the primary one. A stored query is a view.

#include "platform/DaoDatabase.h"
#include "platform/DaoInternal.h"
#include "platform/DaoSql.h"
#include "platform/RtError.h"

#include <QSet>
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
    case FieldType::BigInt:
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

// --- the text collation of older files -----------------------------------------------------------

namespace {

// A definition with each "COLLATE NOCASE" (the engine's collation, case-blind for A to Z only) turned
// into the layer's text collation; changed tells whether there was one.
QString WithTextCollation(const QString& sql, bool* changed)
{
    const QList<Sql::Token> tokens = Sql::Tokenize(sql);
    QString text = sql;
    *changed = false;
    for (qsizetype k = tokens.size() - 2; k >= 0; --k) {
        const Sql::Token& name = tokens.at(k + 1);
        if (tokens.at(k).IsWord("COLLATE") && name.IsName() &&
            name.text.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
            text.replace(name.start, name.length, QLatin1String(kTextCollation));
            *changed = true;
        }
    }
    return text;
}

bool IsWithoutRowid(const QString& createSql)
{
    const QList<Sql::Token> tokens = Sql::Tokenize(createSql);
    for (qsizetype k = 0; k + 1 < tokens.size(); ++k) {
        if (tokens.at(k).IsWord("WITHOUT") && tokens.at(k + 1).IsWord("ROWID"))
            return true;
    }
    return false;
}

struct SchemaEntry {
    QString type;  // "table", "index", "view" or "trigger"
    QString name;
    QString table;  // the table of an index or trigger
    QString sql;    // the definition, with the layer's text collation
    bool changed = false;
};

// The file's definitions in the order they were made; only those that mention NOCASE at all when
// candidatesOnly.
std::vector<SchemaEntry> SchemaEntries(Connection& conn, bool candidatesOnly)
{
    std::vector<SchemaEntry> entries;
    // The look for candidates passes over the layer's own collation, whose name holds "NoCase".
    QString sql = QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master WHERE sql IS NOT NULL");
    if (candidatesOnly)
        sql += QStringLiteral(" AND instr(upper(replace(sql, '%1', '')), 'NOCASE') > 0").arg(QLatin1String(kTextCollation));
    Statement st(conn, sql + QStringLiteral(" ORDER BY rowid"));
    while (st.Step()) {
        SchemaEntry e;
        e.type = Internal::ColumnValue(st.Handle(), 0, {}).toString();
        e.name = Internal::ColumnValue(st.Handle(), 1, {}).toString();
        e.table = Internal::ColumnValue(st.Handle(), 2, {}).toString();
        e.sql = WithTextCollation(Internal::ColumnValue(st.Handle(), 3, {}).toString(), &e.changed);
        entries.push_back(e);
    }
    return entries;
}

// A CREATE statement of the file's schema with its object named in "main" (a TEMP table of the
// connection may hide a table it names), under another name when one is given.
QString InMain(const QString& createSql, const QString& newName = QString())
{
    const QList<Sql::Token> t = Sql::Tokenize(createSql);
    qsizetype k = 0;
    while (k < t.size() && !(t.at(k).IsWord("TABLE") || t.at(k).IsWord("INDEX") || t.at(k).IsWord("VIEW") ||
                             t.at(k).IsWord("TRIGGER")))
        ++k;
    ++k;
    if (k + 2 < t.size() && t.at(k).IsWord("IF") && t.at(k + 1).IsWord("NOT") && t.at(k + 2).IsWord("EXISTS"))
        k += 3;
    if (k >= t.size() || !t.at(k).IsName())
        Raise(Err::SyntaxError, createSql);
    qsizetype last = k;
    if (k + 2 < t.size() && t.at(k + 1).IsSymbol(".") && t.at(k + 2).IsName())
        last = k + 2;  // schema.name
    QString text = createSql;
    text.replace(t.at(k).start, t.at(last).End() - t.at(k).start,
                 QLatin1String("main.") + Bracket(newName.isEmpty() ? t.at(last).text : newName));
    return text;
}

// A table made again with its new definition (the engine's own way: a new table, the rows copied with
// their row ids, the old one dropped and the new one renamed), the counter's next value kept. Its
// indexes go with the old table; the caller makes them again.
void RebuildTable(Connection& conn, const SchemaEntry& table)
{
    const QString name = Bracket(table.name);
    const QString fresh = table.name + QLatin1String("_dao_collation");
    QStringList columns;
    int keyColumns = 0;
    bool integerKey = false;
    {
        Statement st(conn, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1, 'main')"));
        st.Bind(1, table.name);
        while (st.Step()) {
            columns << Bracket(Internal::ColumnValue(st.Handle(), 0, {}).toString());
            if (st.Int64(2) > 0) {
                ++keyColumns;
                integerKey = Internal::ColumnValue(st.Handle(), 1, {}).toString().compare(
                                 QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
    }
    // An INTEGER PRIMARY KEY is the row id itself; otherwise the row id is copied beside the columns
    // (a table record set walks in row-id order, bookmarks and keys hold row ids).
    const bool rowidApart = !(keyColumns == 1 && integerKey) && !IsWithoutRowid(table.sql);
    QVariant sequence;
    if (conn.Scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'")).toInt() > 0)
        sequence = conn.Scalar(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?1"), {table.name});

    // Every name in the file's schema: a TEMP table of the connection may hide one of the same name.
    const QString list = columns.join(QLatin1String(", "));
    const QString from = QLatin1String("main.") + name;
    const QString to = QLatin1String("main.") + Bracket(fresh);
    conn.Exec(InMain(table.sql, fresh));
    if (rowidApart)
        conn.Exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3").arg(to, list, from));
    else
        conn.Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(to, list, from));
    conn.Exec(QStringLiteral("DROP TABLE ") + from);
    conn.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(to, name));
    if (sequence.isValid()) {
        // A counter never hands out a number again, also after its last rows were deleted.
        conn.Exec(QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"),
                  {sequence, table.name});
        if (sqlite3_changes(conn.db) == 0)
            conn.Exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?1, ?2)"),
                      {table.name, sequence});
    }
}

// Brings every definition to the text collation inside the caller's transaction; false when none
// needed it.
bool UpgradeTextCollation(Connection& conn)
{
    const std::vector<SchemaEntry> entries = SchemaEntries(conn, false);
    QSet<QString> rebuilt;  // tables made again, in lower case
    bool any = false;
    for (const SchemaEntry& e : entries) {
        any = any || e.changed;
        if (e.type == QLatin1String("table") && e.changed && !e.name.startsWith(QLatin1String("sqlite_")))
            rebuilt.insert(e.name.toLower());
    }
    if (!any)
        return false;
    // The indexes of a rebuilt table go with its old rows; other indexes that name NOCASE are dropped.
    // Views and triggers would stand in the way of the table changes. All are made again at the end,
    // in their order, with the text collation.
    auto remade = [&](const SchemaEntry& e) {
        if (e.type == QLatin1String("index"))
            return e.changed || rebuilt.contains(e.table.toLower());
        return e.type == QLatin1String("view") || e.type == QLatin1String("trigger");
    };
    for (const SchemaEntry& e : entries) {
        if (e.type == QLatin1String("view"))
            conn.Exec(QStringLiteral("DROP VIEW main.") + Bracket(e.name));
        else if (e.type == QLatin1String("trigger"))
            conn.Exec(QStringLiteral("DROP TRIGGER main.") + Bracket(e.name));
        else if (e.type == QLatin1String("index") && e.changed && !rebuilt.contains(e.table.toLower()))
            conn.Exec(QStringLiteral("DROP INDEX main.") + Bracket(e.name));
    }
    for (const SchemaEntry& e : entries) {
        if (e.type == QLatin1String("table") && rebuilt.contains(e.name.toLower()))
            RebuildTable(conn, e);
    }
    for (const char* type : {"index", "trigger", "view"}) {
        for (const SchemaEntry& e : entries) {
            if (e.type == QLatin1String(type) && remade(e))
                conn.Exec(InMain(e.sql));
        }
    }
    return true;
}

}  // namespace

bool Database::TextCollationDue() const
{
    conn_->CheckOpen();
    for (const SchemaEntry& e : SchemaEntries(*conn_, true)) {
        if (e.changed)
            return true;
    }
    return false;
}

bool Database::TextCollationUpgrade()
{
    conn_->CheckOpen();
    if (conn_->readOnly || !TextCollationDue())
        return false;
    // Open record sets would lose their tables. A TEMP table that hides a file table would stand in
    // the engine's check of the schema after each rename (it reads the file's indexes against it).
    if (!conn_->recordsets.empty() ||
        conn_->Scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master t JOIN main.sqlite_master m ON "
                                     "m.name = t.name COLLATE NOCASE WHERE t.type = 'table'"))
                .toInt() > 0)
        Raise(Err::InvalidOperation);
    const int level = conn_->transactionLevel;
    bool changed = false;
    BeginTrans();
    try {
        // Read again inside the transaction: another user may have done it meanwhile.
        changed = UpgradeTextCollation(*conn_);
        CommitTrans();
    } catch (...) {
        try {
            while (conn_->transactionLevel > level)
                Rollback();
        } catch (const RtException&) {
        }
        conn_->SchemaChanged();
        throw;
    }
    conn_->SchemaChanged();
    return changed;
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
