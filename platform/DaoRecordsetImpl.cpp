/*
 * Implements a record set in three ways: a table in index order, a query held as a vector of row
 * ids, and a query read whole into memory. Open picks the way; moves, finds and bookmarks set pos_
 * and curKey_, and Load reads the current row when a value is asked for. Stamps taken from the
 * connection tell whether rows, keys and counts read earlier still hold. Changes gather in
 * pending_ between AddNew or Edit and Update, which writes them table by table and then brings
 * keys, count and position in line.
 */
#include "platform/DaoRecordsetImpl.h"

#include "platform/RtError.h"

#include <QStringEncoder>
#include <algorithm>
#include <climits>
#include <set>

namespace Dao::Internal {

namespace {

// The position after a failed Seek: past the last row of any table, without having to count the
// rows. Half of the type's range leaves room to add to it without overflow. Relocate later turns
// it into the real row count.
constexpr qint64 kPastEnd = std::numeric_limits<qint64>::max() / 2;

// Several statements written as one: undone together when one fails.
class WriteScope {
public:
    // With needed false the scope does nothing, which spares a single statement the cost of a
    // savepoint; one statement is undone by the engine on its own when it fails.
    WriteScope(Connection& conn, bool needed) : conn_(conn), active_(needed)
    {
        if (active_)
            conn_.SavepointBegin("dao_write");
    }
    // Reached without Commit when an exception leaves the block, and the writes since the
    // constructor are then undone.
    ~WriteScope()
    {
        if (active_ && !done_)
            conn_.SavepointEnd("dao_write", false);
    }
    // done_ is set last, so if ending the savepoint throws, the destructor still undoes the
    // writes.
    void Commit()
    {
        if (active_)
            conn_.SavepointEnd("dao_write", true);
        done_ = true;
    }

private:
    Connection& conn_;
    bool active_;
    bool done_ = false;
};

// A key that fits is given as int, the type Long fields have in a record set; a larger one is
// given as a 64-bit number rather than cut.
QVariant KeyVariant(qint64 key)
{
    if (key >= INT_MIN && key <= INT_MAX)
        return QVariant(int(key));
    return QVariant(qlonglong(key));
}

// Bookmark form of a key: eight bytes a number, lowest byte first, whatever the machine's byte
// order. Key 258 gives the bytes 2, 1 and six zeros; a record keyed by three row ids gives 24
// bytes.
QByteArray KeyBytes(const std::vector<qint64>& key)
{
    QByteArray bytes;
    for (qint64 k : key) {
        for (int b = 0; b < 8; ++b)
            bytes.append(char((quint64(k) >> (8 * b)) & 0xff));
    }
    return bytes;
}

// Reverses KeyBytes. Left-over bytes at the end are dropped here, so SetBookmark has to check the
// length itself: 12 bytes would otherwise pass as one key.
std::vector<qint64> BytesKey(const QByteArray& bytes)
{
    std::vector<qint64> key;
    for (int i = 0; i + 8 <= bytes.size(); i += 8) {
        quint64 k = 0;
        for (int b = 0; b < 8; ++b)
            k |= quint64(quint8(bytes.at(i + b))) << (8 * b);
        key.push_back(qint64(k));
    }
    return key;
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> conn, const QString& source, RecordsetType wanted,
                             int options, const QVariantList& params)
    : conn_(std::move(conn)), params_(params)
{
    conn_->CheckOpen();
    try {
        Open(source, wanted);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the clean-up has
        // to be done by hand.
        Detach();  // statements prepared so far must not keep the file open
        throw;
    }
    // This comes after Open because the type is settled there. OpenWhole has by then set the flag
    // itself for queries that cannot be written.
    if (type == RecordsetType::Snapshot || (options & Dao::ReadOnly) || conn_->readOnly)
        readOnly_ = true;
    // The connection now holds a plain pointer to this object. Detach removes it again, and that
    // must happen before the object is gone.
    conn_->recordsets.push_back(this);
}

// Decides what the source is, in this order: a table, a stored query, a single unknown name, SQL
// text. With the Default type a table opens as a table record set, and a stored query or SQL as a
// dynaset. Asking for the Table type on anything but a table is an error.
void RecordsetImpl::Open(const QString& source, RecordsetType wanted)
{
    // A table or stored query by its name (names may hold blanks and "-"), else SQL.
    QString name = source.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    const QList<Sql::Token> tokens = Sql::Tokenize(source);
    // One lone name that is neither table nor view is reported as a missing object; handed on as
    // SQL it would give a syntax error that hides the cause.
    const bool bareName = tokens.size() == 1 && tokens.at(0).IsName();
    QString viewSql;
    if (auto info = conn_->Table(name)) {
        if (wanted == RecordsetType::Default || wanted == RecordsetType::Table) {
            type = RecordsetType::Table;
            OpenTable(info);
        } else {
            type = wanted;
            // A table opened as a dynaset or snapshot goes the way of a query, so its keys are
            // fixed at opening and do not follow the table.
            OpenQuery(QStringLiteral("SELECT * FROM ") + Bracket(info->name));
        }
    } else if (conn_->IsView(name, &viewSql)) {
        if (wanted == RecordsetType::Table)
            Raise(Err::InvalidOperation);
        type = wanted == RecordsetType::Default ? RecordsetType::Dynaset : wanted;
        OpenQuery(Sql::ViewSelect(viewSql));
    } else if (bareName) {
        Raise(wanted == RecordsetType::Table ? Err::ObjectNotFound : Err::InputTableNotFound, name);
    } else {
        if (wanted == RecordsetType::Table)
            Raise(Err::InvalidOperation);
        type = wanted == RecordsetType::Default ? RecordsetType::Dynaset : wanted;
        OpenQuery(source);
    }
}

RecordsetImpl::~RecordsetImpl()
{
    Close();
}

// Releases the statements and takes this object off the connection's list. It also runs for a
// half-opened record set, so it copes with no fetch statement, empty caches and an object not yet
// on the list. Afterwards Check refuses further use.
void RecordsetImpl::Detach()
{
    if (fetch_)
        sqlite3_finalize(fetch_);
    fetch_ = nullptr;
    for (sqlite3_stmt* stmt : std::as_const(seeks_))
        sqlite3_finalize(stmt);
    seeks_.clear();
    for (const OwnInsert& entry : inserts_)
        sqlite3_finalize(entry.stmt);
    inserts_.clear();
    detached_ = true;
    if (conn_)
        std::erase(conn_->recordsets, this);
}

void RecordsetImpl::Close()
{
    // Makes a second Close harmless, as when the destructor follows an explicit Close.
    if (!detached_)
        Detach();
}

// The fields of a table's primary index that a new row must fill (its counter fills itself).
static std::vector<int> PrimaryColumns(const TableInfo& info)
{
    std::vector<int> columns;
    for (const IndexInfo& index : info.indexes) {
        if (!index.primary)
            continue;
        for (const QString& field : index.fields) {
            const int c = info.ColumnIndex(field);
            if (c >= 0 && c != info.counter)
                columns.push_back(c);
        }
    }
    return columns;
}

// Sets up the columns and the SQL of a table record set but reads just the first row. The vector
// of all row ids is left until a move, find or position needs it, so opening a large table to Seek
// or add rows does not read its keys.
void RecordsetImpl::OpenTable(std::shared_ptr<const TableInfo> info)
{
    kind_ = Kind::Table;
    Source source;
    source.alias = info->name;
    source.lowerName = info->name.toLower();
    source.info = info;
    source.primaryColumns = PrimaryColumns(*info);
    // The only table counts as joined one to one with itself; Delete and the join analysis treat
    // the first table of a query the same way.
    source.uniqueJoin = source.oneToOne = true;
    tables_ = {source};
    for (size_t i = 0; i < info->columns.size(); ++i) {
        Column c;
        c.name = info->columns[i].name;
        c.table = 0;
        c.baseColumn = int(i);
        c.info = info->columns[i];
        c.writable = !c.info.autoIncrement;
        columns_.push_back(c);
    }
    NameColumns();
    const QString t = Bracket(info->name);
    // The row id goes last, after the fields, because LoadRow expects the fields first and then
    // one row id per table.
    fetchSql_ = QStringLiteral("SELECT %1, rowid FROM %2 WHERE rowid = ?1").arg(ColumnList(), t);
    keySql_ = QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(t);
    PrepareFetch();

    // A table record set starts on its first row.
    Statement st(*conn_, QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid LIMIT 1").arg(ColumnList(), t));
    if (st.Step()) {
        LoadRow(st.Handle());
        onRow_ = true;
        curKey_ = {rowids_[0]};
        pos_ = 0;
        // pos_ is 0 but the keys are not loaded yet; false makes EnsurePosition load them and look
        // the row up before a move relies on the number.
        posKnown_ = false;
    } else {
        pos_ = -1;
    }
}

// Numbers the parameters, checks that enough values were given, and then tries the keyed way
// before reading the query whole.
void RecordsetImpl::OpenQuery(const QString& source)
{
    if (Sql::HasSecondStatement(source))
        Raise(Err::TrailingCharacters);
    const QString sql = Sql::NumberParameters(source, 0, &paramCount_);
    // Surplus values pass. For "A = ? AND B = ?" with one value the message says that 2 were
    // expected and 1 given.
    if (params_.size() < paramCount_)
        Raise(Err::UnknownName, QStringLiteral("%1 values expected, %2 given").arg(paramCount_).arg(params_.size()));
    const Sql::SelectParts parts = Sql::ParseSelect(sql);
    // OpenKeyed returns false before it prepares anything, when a source is not a plain table. The
    // entries it left in tables_ are cleared by OpenWhole.
    if (parts.keyable && OpenKeyed(parts))
        return;
    OpenWhole(sql);
}

// Builds three statements from the parts of the SELECT: one that lists the keys in the query's
// order, a fallback for it, and one that fetches a single record by its key. It then describes the
// columns, loads the keys and stands on the first row.
bool RecordsetImpl::OpenKeyed(const Sql::SelectParts& parts)
{
    for (const Sql::TableRef& ref : parts.tables) {
        Source source;
        source.info = conn_->Table(ref.name);
        if (!source.info)
            return false;  // a view, or no such table: read whole (which reports a missing table)
        source.alias = ref.alias;
        source.lowerName = source.info->name.toLower();
        source.primaryColumns = PrimaryColumns(*source.info);
        source.join = ref.join;
        source.pairsOnly = ref.onOnlyPairs;
        tables_.push_back(source);
    }
    kind_ = Kind::Keyed;
    AnalyseJoins(parts);

    QStringList rowids;
    for (const Source& s : tables_)
        rowids << Bracket(s.alias) + QLatin1String(".rowid");
    // With a stride of 1 the first table's row id alone names a record; otherwise a key holds one
    // row id for each table, in the order of the FROM clause.
    keyExprs_ = stride_ == 1 ? rowids.first() : rowids.join(QLatin1String(", "));
    from_ = parts.from;
    QString tail;
    if (!parts.where.isEmpty())
        tail += QLatin1String(" WHERE ") + parts.where;
    if (!parts.orderBy.isEmpty())
        tail += QLatin1String(" ORDER BY ") + parts.orderBy;
    if (!parts.limit.isEmpty())
        tail += QLatin1String(" LIMIT ") + parts.limit;
    keySql_ = QLatin1String("SELECT ") + keyExprs_ + QLatin1String(" FROM ") + from_ + tail;
    // The conditions and the order may name a column of the select list by its alias; the keys then
    // come with the whole select list.
    keyFallbackSql_ = QLatin1String("SELECT ") + keyExprs_ + QLatin1String(", ") + parts.selectList +
                      QLatin1String(" FROM ") + from_ + tail;

    QString condition;
    if (stride_ == 1) {
        // The key's parameters are numbered after the query's own. With two query parameters and
        // one key the condition ends in "= ?3".
        condition = rowids.first() + QStringLiteral(" = ?%1").arg(paramCount_ + 1);
    } else {
        // IS is used because a left-joined table without a matching row has a Null row id, and "=
        // NULL" is never true in SQL, so such a record could not be fetched.
        QStringList parts2;
        for (int i = 0; i < rowids.size(); ++i)
            parts2 << rowids.at(i) + QStringLiteral(" IS ?%1").arg(paramCount_ + 1 + i);
        condition = parts2.join(QLatin1String(" AND "));
    }
    // The query's WHERE, ORDER BY and LIMIT are left out on purpose: a record that no longer meets
    // the conditions after an edit still belongs to the record set and must stay readable.
    fetchSql_ = QLatin1String("SELECT ") + parts.selectList + QLatin1String(", ") + rowids.join(QLatin1String(", ")) +
                QLatin1String(" FROM ") + from_ + QLatin1String(" WHERE ") + condition;
    PrepareFetch();

    // The trailing row ids, one per table, are not fields of the record set.
    const int visible = sqlite3_column_count(fetch_) - int(tables_.size());
    for (int c = 0; c < visible; ++c) {
        Column col;
        col.name = QString::fromUtf8(sqlite3_column_name(fetch_, c));
        const char* table = sqlite3_column_table_name(fetch_, c);
        const char* origin = sqlite3_column_origin_name(fetch_, c);
        if (table && origin) {
            const QString tableName = QString::fromUtf8(table);
            // The engine reports the table's name, not its alias. When the same table is joined
            // twice, the source of the column is unclear and it gets -2, which ends below as a
            // column of no table that cannot be written.
            for (size_t i = 0; i < tables_.size(); ++i) {
                if (tables_[i].info->name.compare(tableName, Qt::CaseInsensitive) == 0)
                    col.table = col.table == -1 ? int(i) : -2;
            }
            if (col.table >= 0)
                col.baseColumn = tables_[col.table].info->ColumnIndex(QString::fromUtf8(origin));
            if (col.baseColumn < 0)
                col.table = -1;
        }
        if (col.table >= 0) {
            col.info = tables_[col.table].info->columns[col.baseColumn];
            // A counter's value comes from ReserveKey or the engine, so it cannot be set.
            col.writable = !col.info.autoIncrement;
        } else {
            col.table = -1;
            // An expression has no declared type and keeps the default description.
            const char* declared = sqlite3_column_decltype(fetch_, c);
            if (declared)
                col.info = ColumnFromDeclaration(col.name, QString::fromUtf8(declared));
        }
        columns_.push_back(col);
    }
    NameColumns();
    LoadKeys();
    SetPos(KeyCount() > 0 ? 0 : -1);
    return true;
}

// Finds out for each joined table which columns tie it to earlier tables, and whether at most one
// of its rows can match. From this follow the key width of the record set, which missing rows
// CreateJoinedRow can create and which rows Delete takes along. Tables are taken in FROM order,
// because each one builds on the results for those before it.
void RecordsetImpl::AnalyseJoins(const Sql::SelectParts& parts)
{
    const int n = int(tables_.size());
    // Looks among tables 0 to upTo for the one a column belongs to. A bare column name found in
    // two of them is ambiguous and gives -1, as does one found in none.
    auto tableOf = [&](const Sql::ColumnRef& ref, int upTo) {
        int found = -1;
        for (int j = 0; j <= upTo; ++j) {
            const bool match = ref.table.isEmpty()
                                   ? tables_[j].info->ColumnIndex(ref.column) >= 0
                                   : tables_[j].alias.compare(ref.table, Qt::CaseInsensitive) == 0;
            if (match) {
                if (found >= 0)
                    return -1;
                found = j;
            }
        }
        return found;
    };
    bool allUnique = true;
    for (int i = 0; i < n; ++i) {
        Source& s = tables_[i];
        if (i == 0) {
            s.uniqueJoin = s.oneToOne = true;
            continue;
        }
        QStringList mine;
        QHash<int, QStringList> theirs;
        // Either side of the "=" may name this table, so both ways round are tried. In "Orders
        // LEFT JOIN Notes ON Notes.OrderId = Orders.Id", here is Notes.OrderId, there is Orders.Id
        // and other is 0.
        for (const Sql::JoinPair& pair : parts.tables.at(i).on) {
            const int a = tableOf(pair.left, i);
            const int b = tableOf(pair.right, i);
            const Sql::ColumnRef* here = nullptr;
            const Sql::ColumnRef* there = nullptr;
            int other = -1;
            if (a == i && b >= 0 && b < i) {
                here = &pair.left;
                there = &pair.right;
                other = b;
            } else if (b == i && a >= 0 && a < i) {
                here = &pair.right;
                there = &pair.left;
                other = a;
            }
            const int column = here ? s.info->ColumnIndex(here->column) : -1;
            const int otherColumn = there ? tables_[other].info->ColumnIndex(there->column) : -1;
            // A pair that does not tie this table to an earlier one, or names an unknown column,
            // does not help to create a row: the new row might fail that condition. Clearing
            // pairsOnly rules out creation and deletion along with the first table.
            if (column < 0 || otherColumn < 0) {
                s.pairsOnly = false;
                continue;
            }
            s.pairs.push_back({column, other, otherColumn});
            mine << s.info->columns[column].name;
            theirs[other] << tables_[other].info->columns[otherColumn].name;
        }
        const bool joinable = s.join == Sql::JoinKind::Left || s.join == Sql::JoinKind::Inner;
        // Unique means that a record of the earlier tables meets at most one row of this table, so
        // the join cannot multiply records.
        s.uniqueJoin = joinable && !s.pairs.empty() && s.info->IsUniqueOn(mine);
        // One to one also asks for uniqueness the other way. If several orders share one customer,
        // the customer is a unique join but not one to one, and deleting an order must leave it.
        // The tables it hangs on must be one to one as well, back to the first table.
        s.oneToOne = s.uniqueJoin && s.pairsOnly;
        for (auto it = theirs.constBegin(); it != theirs.constEnd() && s.oneToOne; ++it)
            s.oneToOne = tables_[it.key()].oneToOne && tables_[it.key()].info->IsUniqueOn(it.value());
        allUnique = allUnique && s.uniqueJoin;
    }
    // When no join can multiply records, the first table's row id is enough to tell them apart.
    // One join that is not unique makes the key as wide as the number of tables.
    stride_ = allUnique ? 1 : n;
}

// Reads the complete result into rows_ for queries whose records cannot be traced to table rows.
// Requery calls it again, so columns and rows left from the last run are cleared first.
void RecordsetImpl::OpenWhole(const QString& sql)
{
    kind_ = Kind::Whole;
    readOnly_ = true;
    wholeSql_ = sql;
    tables_.clear();
    columns_.clear();
    rows_.clear();
    Statement st(*conn_, sql);
    st.BindAll(params_);
    sqlite3_stmt* h = st.Handle();
    const int count = sqlite3_column_count(h);
    // A statement without result columns is a command, not a query.
    if (count == 0)
        Raise(Err::InvalidOperation);
    for (int c = 0; c < count; ++c) {
        Column col;
        col.name = QString::fromUtf8(sqlite3_column_name(h, c));
        if (const char* table = sqlite3_column_table_name(h, c))
            col.qualifier = QString::fromUtf8(table);
        if (const char* origin = sqlite3_column_origin_name(h, c))
            col.baseName = QString::fromUtf8(origin);
        if (const char* declared = sqlite3_column_decltype(h, c))
            col.info = ColumnFromDeclaration(col.name, QString::fromUtf8(declared));
        columns_.push_back(col);
    }
    while (st.Step()) {
        // Values are converted here once, so Load later just copies a row.
        std::vector<QVariant> row(count);
        for (int c = 0; c < count; ++c)
            row[c] = ColumnValue(h, c, columns_[c].info);
        rows_.push_back(std::move(row));
    }
    NameColumns();
    SetPos(rows_.empty() ? -1 : 0);
}

// Gives each column the name it is reached by and fills the two look-up maps. Names that occur
// more than once are replaced by "Table.Field": two columns Id from Orders and Notes become
// Orders.Id and Notes.Id. An expression has no qualifier and keeps its bare name.
void RecordsetImpl::NameColumns()
{
    for (Column& c : columns_) {
        if (c.table >= 0) {
            c.qualifier = tables_[c.table].alias;
            c.baseName = tables_[c.table].info->columns[c.baseColumn].name;
        }
    }
    QHash<QString, int> counts;
    for (const Column& c : columns_)
        counts[c.name.toLower()]++;
    for (Column& c : columns_) {
        if (counts.value(c.name.toLower()) > 1 && !c.qualifier.isEmpty())
            c.name = c.qualifier + QLatin1Char('.') + (c.baseName.isEmpty() ? c.name : c.baseName);
    }
    names_.clear();
    exactNames_.clear();
    // The first column of a name wins in both maps. exactNames_ holds the spelling as it stands,
    // and names_ the lower-case form used when that misses.
    for (int i = 0; i < int(columns_.size()); ++i) {
        const QString key = columns_[i].name.toLower();
        if (!names_.contains(key))
            names_.insert(key, i);
        if (!exactNames_.contains(columns_[i].name))
            exactNames_.insert(columns_[i].name, i);
    }
    // A second pass adds the "Table.Field" forms for all columns that have an origin. It runs
    // after the plain names are in, and does not replace an entry already there.
    for (int i = 0; i < int(columns_.size()); ++i) {
        const Column& c = columns_[i];
        if (c.qualifier.isEmpty() || c.baseName.isEmpty())
            continue;
        // With "Orders AS O" a field can be reached both as "O.Id" and as "Orders.Id".
        QStringList qualifiers{c.qualifier};
        if (c.table >= 0)
            qualifiers << tables_[c.table].info->name;
        for (const QString& q : qualifiers) {
            const QString key = (q + QLatin1Char('.') + c.baseName).toLower();
            if (!names_.contains(key))
                names_.insert(key, i);
        }
    }
}

// Prepares the statement that Load runs for one record after another; the persistent flag tells
// SQLite that it will be kept for long.
void RecordsetImpl::PrepareFetch()
{
    const QByteArray text = fetchSql_.toUtf8();
    const int rc = sqlite3_prepare_v3(conn_->db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &fetch_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(fetch_);
        fetch_ = nullptr;
        conn_->Fail(rc, fetchSql_);
    }
}

// Runs the key query and stores the row ids one record after another in a flat vector, stride_
// numbers each. It does not touch pos_ or curKey_, so the caller has to follow it with SetPos or
// Relocate.
void RecordsetImpl::LoadKeys()
{
    keys_.clear();
    base_ = 0;
    auto run = [&](const QString& sql) {
        Statement st(*conn_, sql);
        st.BindAll(params_);
        while (st.Step()) {
            for (int k = 0; k < stride_; ++k)
                keys_.push_back(st.IsNull(k) ? kNullKey : st.Int64(k));
        }
    };
    try {
        run(keySql_);
    } catch (const RtException& e) {
        // A failure other than an unknown name or a syntax error is passed on, since the longer
        // query would not cure it.
        if (keyFallbackSql_.isEmpty() || (e.Number() != Err::UnknownName && e.Number() != Err::SyntaxError))
            throw;
        // The fallback has the keys in its leading columns too, so the same loop reads it. It
        // replaces keySql_ for good, and Requery then goes straight to the form that works.
        keys_.clear();
        keySql_ = keyFallbackSql_;
        keyFallbackSql_.clear();
        run(keySql_);
    }
    keys_.shrink_to_fit();
    keysValid_ = true;
    // Later stamps are compared with this one to tell whether the keys still describe the file.
    keysStamp_ = conn_->CurrentStamp();
}

// --- state and position --------------------------------------------------------------------------

void RecordsetImpl::Check() const
{
    if (detached_ || !conn_ || !conn_->db)
        Raise(Err::ObjectClosed);
}

// A dynaset read whole is refused as not updatable, whatever options it was opened with; other
// record sets without write access are refused as read-only.
void RecordsetImpl::CheckWritable() const
{
    if (readOnly_)
        Raise(kind_ == Kind::Whole && type != RecordsetType::Snapshot ? Err::NotUpdatable : Err::ReadOnly);
}

// Moves, finds and seeks call this first, so leaving a record drops its unsaved changes without an
// error. A counter value already given out is not handed back.
void RecordsetImpl::CancelPending()
{
    // The pending values stay allocated for the next record; only what was set counts.
    editMode = EditMode::None;
    std::fill(changed_.begin(), changed_.end(), false);
    reservedKey_ = 0;
}

qint64 RecordsetImpl::Rows() const
{
    return kind_ == Kind::Whole ? qint64(rows_.size()) : KeyCount();
}

qint64 RecordsetImpl::Count()
{
    // Keyed and whole record sets hold a fixed list, so their count needs no query.
    if (kind_ != Kind::Table)
        return Rows();
    // For a table, a current key vector already knows the number. Otherwise the engine counts, and
    // the result is kept until the stamp changes, so asking for the count does not load all keys.
    const Stamp now = conn_->CurrentStamp();
    if (keysValid_ && now == keysStamp_)
        return KeyCount();
    if (count_ < 0 || now != countStamp_) {
        count_ = conn_->Scalar(QStringLiteral("SELECT count(*) FROM ") + Bracket(tables_[0].info->name)).toLongLong();
        countStamp_ = now;
    }
    return count_;
}

// Gives the position of a key, or -1. The keys stand in the record set's order, not sorted by
// number, so this has to scan them.
qint64 RecordsetImpl::FindKey(const std::vector<qint64>& key) const
{
    const qint64 n = KeyCount();
    if (stride_ == 1) {
        const qint64* first = keys_.data() + base_;
        const qint64* hit = std::find(first, first + n, key.at(0));
        return hit == first + n ? -1 : qint64(hit - first);
    }
    for (qint64 i = 0; i < n; ++i) {
        if (std::equal(key.begin(), key.end(), KeyAt(i)))
            return i;
    }
    return -1;
}

void RecordsetImpl::EraseKey(qint64 pos)
{
    // Dropping the first record just moves base_ forward, where erasing it would shift the whole
    // vector. A loop that deletes from the front therefore stays cheap.
    if (pos == 0) {
        base_ += size_t(stride_);
    } else {
        auto at = keys_.begin() + qsizetype(base_ + size_t(pos) * size_t(stride_));
        keys_.erase(at, at + stride_);
    }
    // The dead front part is removed once it is both large and over half of the vector. With
    // 10,000 single keys deleted from the front, that happens when base_ reaches 5,001.
    if (base_ > 4096 && base_ > keys_.size() / 2) {
        keys_.erase(keys_.begin(), keys_.begin() + qsizetype(base_));
        base_ = 0;
    }
}

// Table record sets follow their table: the key vector is rebuilt when the file changed and the
// current row is found again by its row id.
void RecordsetImpl::EnsurePosition()
{
    // The other kinds keep the keys they fetched, and SetPos always leaves their position known.
    if (kind_ != Kind::Table)
        return;
    if (!keysValid_ || conn_->CurrentStamp() != keysStamp_) {
        LoadKeys();
        Relocate();
    } else if (!posKnown_) {
        Relocate();
    }
}

// Finds pos_ again after the key vector was rebuilt or the row was reached without a position.
// There are three cases: a current row is looked up by its key, a deleted row by its place in the
// order, and a position off the rows goes to -1 or to the new row count.
void RecordsetImpl::Relocate()
{
    const qint64 n = KeyCount();
    if (onRow_) {
        const qint64 at = FindKey(curKey_);
        if (at >= 0) {
            pos_ = at;
        } else {
            // Deleted by someone else: it stays current as a deleted row.
            deletedLocate_.clear();
            // The values last read show where the row stood in the index. They have to be taken
            // now, while raw_ still holds the row; if it was never read, the old number is just
            // kept within bounds.
            if (loaded_) {
                for (int c : indexColumns_)
                    deletedLocate_.push_back(Cell(c));
                deletedLocate_.push_back(QVariant(qlonglong(curKey_[0])));
            }
            // From here on RequireRow reports a deleted record, and not a missing one, until the
            // next move.
            onRow_ = false;
            deleted_ = true;
            curKey_.clear();
            pos_ = deletedLocate_.empty() ? std::clamp<qint64>(pos_, 0, n) : LocateDeleted();
        }
    } else if (deleted_) {
        pos_ = deletedLocate_.empty() ? std::clamp<qint64>(pos_, 0, n) : LocateDeleted();
    } else {
        pos_ = pos_ < 0 ? -1 : n;
    }
    posKnown_ = true;
}

// The position a deleted row of a table record set had: the number of rows before it in index order.
qint64 RecordsetImpl::LocateDeleted()
{
    // With an index on Name and a deleted row "M" with row id 7, this counts the rows before "M"
    // and those named "M" with a row id below 7. If there are 4, the position is 4, which is now
    // the row that followed the deleted one.
    std::vector<QString> exprs;
    std::vector<bool> descending;
    std::vector<QVariant> values = deletedLocate_;
    for (size_t k = 0; k < indexColumns_.size(); ++k) {
        exprs.push_back(Bracket(tables_[0].info->columns[indexColumns_[k]].name));
        descending.push_back(index_->IsDescending(int(k)));
    }
    // The row id breaks ties between equal index values, as it does in OrderText, so the count
    // agrees with the order of the keys.
    exprs.push_back(QStringLiteral("rowid"));
    descending.push_back(false);
    Statement st(*conn_, QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                             .arg(Bracket(tables_[0].info->name), CompareText(QStringLiteral("<"), values, exprs, descending)));
    // A Null is written into the condition as IS NULL and has no parameter. The others keep the
    // number of their place, so gaps in the numbering are normal.
    for (size_t k = 0; k < values.size(); ++k) {
        if (values[k].isValid())
            st.Bind(int(k) + 1, values[k]);
    }
    return st.Step() ? st.Int64(0) : 0;
}

// The one place where moves by position end. It limits pos_ to the range from -1 (before the
// first) to the row count (past the last), clears the deleted state and copies the key. The row's
// values are not read yet. The key vector must be current when this is called.
void RecordsetImpl::SetPos(qint64 pos)
{
    const qint64 n = Rows();
    pos_ = std::clamp<qint64>(pos, -1, n);
    posKnown_ = true;
    deleted_ = false;
    loaded_ = false;
    onRow_ = pos_ >= 0 && pos_ < n;
    curKey_.clear();
    if (onRow_) {
        // Rows read whole have no row id, so the row number serves as key and bookmark.
        if (kind_ == Kind::Whole)
            curKey_ = {pos_};
        else
            curKey_.assign(KeyAt(pos_), KeyAt(pos_) + stride_);
    }
}

void RecordsetImpl::RequireRow()
{
    if (!onRow_)
        Raise(deleted_ ? Err::RecordDeleted : Err::NoCurrentRecord);
}

// The current row as stored now: read again when the file changed since it was read.
void RecordsetImpl::Load()
{
    RequireRow();
    // A row of a whole-read record set cannot change in the file, so no stamp is needed for it.
    if (loaded_ && (kind_ == Kind::Whole || conn_->CurrentStamp() == loadStamp_))
        return;
    if (kind_ == Kind::Whole) {
        values_ = rows_[size_t(pos_)];
        converted_.assign(values_.size(), 1);
        loaded_ = true;
        return;
    }
    sqlite3_reset(fetch_);
    // The select list or the joins may use the query's parameters, so they are bound again before
    // the key, which takes the numbers after them.
    for (int i = 0; i < paramCount_ && i < params_.size(); ++i)
        BindValue(fetch_, i + 1, params_.at(i));
    for (int k = 0; k < int(curKey_.size()); ++k) {
        if (curKey_[k] == kNullKey)
            sqlite3_bind_null(fetch_, paramCount_ + 1 + k);
        else
            sqlite3_bind_int64(fetch_, paramCount_ + 1 + k, curKey_[k]);
    }
    const int rc = sqlite3_step(fetch_);
    if (rc == SQLITE_ROW) {
        // SQLite prepares a statement again by itself after a change of the schema, and "SELECT *"
        // may then yield other columns than columns_ describes. Reading on would assign values to
        // the wrong fields.
        if (sqlite3_column_count(fetch_) != int(columns_.size() + tables_.size())) {
            sqlite3_reset(fetch_);
            Raise(Err::ObjectClosed);  // the tables changed shape under the record set
        }
        LoadRow(fetch_);
        sqlite3_reset(fetch_);
        return;
    }
    // The reset ends the read, so that the statement does not hold the file's read lock between
    // calls.
    sqlite3_reset(fetch_);
    if (rc == SQLITE_DONE)
        Raise(Err::RecordDeleted);
    conn_->Fail(rc);
}

// Copies a row out of the statement, so the statement can be reset right away. Values are kept in
// their stored form and converted by Cell when asked for, which saves work on wide rows of which
// few fields are read. The statement must yield the fields of columns_ first and then one row id
// per table.
void RecordsetImpl::LoadRow(sqlite3_stmt* stmt)
{
    const int n = int(columns_.size());
    raw_.resize(size_t(n));
    rawBytes_.clear();
    for (int c = 0; c < n; ++c) {
        RawValue& raw = raw_[size_t(c)];
        raw.storage = sqlite3_column_type(stmt, c);
        if (raw.storage == SQLITE_INTEGER) {
            raw.integer = sqlite3_column_int64(stmt, c);
        } else if (raw.storage == SQLITE_FLOAT) {
            raw.real = sqlite3_column_double(stmt, c);
        } else if (raw.storage == SQLITE_TEXT || raw.storage == SQLITE_BLOB) {
            const char* data = raw.storage == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))
                                                          : static_cast<const char*>(sqlite3_column_blob(stmt, c));
            // The length is asked after the data, because fetching text may convert it and change
            // its size.
            raw.length = sqlite3_column_bytes(stmt, c);
            // An offset is kept, not a pointer: rawBytes_ may move in memory when a later field
            // makes it grow.
            raw.offset = rawBytes_.size();
            rawBytes_.insert(rawBytes_.end(), data, data + raw.length);
        }
    }
    converted_.assign(size_t(n), 0);
    values_.resize(size_t(n));
    rowids_.resize(tables_.size());
    for (size_t i = 0; i < tables_.size(); ++i) {
        const int c = n + int(i);
        // A Null row id means that a left-joined table has no row for this record; Update takes it
        // as the sign to create one.
        rowids_[i] = sqlite3_column_type(stmt, c) == SQLITE_NULL ? kNullKey : sqlite3_column_int64(stmt, c);
    }
    loaded_ = true;
    loadStamp_ = conn_->CurrentStamp();
}

// Converts a field on first use and keeps the result in values_. It does no loading of its own, so
// a row must have been read before.
QVariant& RecordsetImpl::Cell(int column)
{
    const size_t c = size_t(column);
    if (!converted_[c]) {
        const RawValue& raw = raw_[c];
        values_[c] = StoredValue(raw.storage, raw.integer, raw.real, rawBytes_.data() + raw.offset, raw.length,
                                 columns_[c].info);
        converted_[c] = 1;
    }
    return values_[c];
}

bool RecordsetImpl::IsBOF()
{
    Check();
    // A deleted row still counts as a place between two records, so neither end is reported for
    // it.
    if (onRow_ || deleted_)
        return false;
    return pos_ < 0 || Count() == 0;
}

bool RecordsetImpl::IsEOF()
{
    Check();
    if (onRow_ || deleted_)
        return false;
    // An empty record set is at both ends at once, although its pos_ is -1. After a failed Seek,
    // pos_ is kPastEnd and this is true.
    return pos_ >= 0 || Count() == 0;
}

qint64 RecordsetImpl::RecordCount()
{
    Check();
    return Count();
}

void RecordsetImpl::MoveFirst()
{
    Check();
    CancelPending();
    EnsurePosition();
    if (Rows() == 0)
        Raise(Err::NoCurrentRecord);
    SetPos(0);
}

void RecordsetImpl::MoveLast()
{
    Check();
    CancelPending();
    EnsurePosition();
    if (Rows() == 0)
        Raise(Err::NoCurrentRecord);
    SetPos(Rows() - 1);
}

void RecordsetImpl::MoveNext()
{
    Check();
    CancelPending();
    EnsurePosition();
    if (deleted_) {
        // The keys after the deleted one have moved up by one, so the same number now means the
        // next row. If the last row was deleted, pos_ equals the count and this gives the end.
        SetPos(pos_);  // the row that followed the deleted one
        return;
    }
    if (Rows() == 0 || (!onRow_ && pos_ >= 0))
        Raise(Err::NoCurrentRecord);
    // From before the first row this goes to row 0. From the last row it goes to the position past
    // the end without an error; the next call raises.
    SetPos(onRow_ ? pos_ + 1 : 0);
}

void RecordsetImpl::MovePrevious()
{
    Check();
    CancelPending();
    EnsurePosition();
    if (deleted_) {
        // Deleting the first row leaves pos_ at 0, and this then stands before the first row.
        SetPos(pos_ - 1);
        return;
    }
    if (Rows() == 0 || (!onRow_ && pos_ < 0))
        Raise(Err::NoCurrentRecord);
    // From past the end, also after a failed Seek, this goes to the last row.
    SetPos(onRow_ ? pos_ - 1 : Rows() - 1);
}

qint64 RecordsetImpl::AbsolutePosition()
{
    Check();
    // Answers without loading a table's keys when there is no row to look for.
    if (!onRow_)
        return -1;
    EnsurePosition();
    // Asked again, because EnsurePosition may just have found that the row was deleted by someone
    // else.
    return onRow_ ? pos_ : -1;
}

void RecordsetImpl::SetAbsolutePosition(qint64 position)
{
    Check();
    CancelPending();
    EnsurePosition();
    if (position < 0 || position >= Rows())
        Raise(Err::InvalidArgument);
    SetPos(position);
}

QByteArray RecordsetImpl::Bookmark()
{
    Check();
    RequireRow();
    return KeyBytes(curKey_);
}

void RecordsetImpl::SetBookmark(const QByteArray& bookmark)
{
    Check();
    CancelPending();
    const std::vector<qint64> key = BytesKey(bookmark);
    // A bookmark must be as wide as this record set's keys: 8 bytes for single keys, 24 for a join
    // keyed by three tables.
    const size_t width = kind_ == Kind::Whole ? 1 : size_t(stride_);
    if (bookmark.size() % 8 != 0 || key.size() != width)
        Raise(Err::BadBookmark);
    EnsurePosition();
    // A whole-read row is its own number and needs a range check; the others have to be found
    // among the keys.
    const qint64 at = kind_ == Kind::Whole ? (key[0] >= 0 && key[0] < Rows() ? key[0] : -1) : FindKey(key);
    if (at < 0)
        Raise(Err::BadBookmark);
    SetPos(at);
}

void RecordsetImpl::Requery()
{
    Check();
    CancelPending();
    if (kind_ == Kind::Whole) {
        // Runs the query again with the values given at opening and stands on the first row.
        OpenWhole(wholeSql_);
        return;
    }
    LoadKeys();
    SetPos(Rows() > 0 ? 0 : -1);
}

// --- find and seek -------------------------------------------------------------------------------

void RecordsetImpl::Find(FindFrom from, const QString& criteria, const QVariantList& params)
{
    Check();
    CancelPending();
    EnsurePosition();
    const qint64 n = Rows();
    std::vector<char> matches;  // Whole record sets: per row
    std::vector<qint64> single;  // the matching keys, sorted
    std::set<std::vector<qint64>> tuples;

    try {
        if (kind_ == Kind::Whole) {
            const int count = int(columns_.size());
            QStringList select;
            // Rows held in memory are tested by passing their values as parameters under the
            // columns' names. For fields A and B the engine sees a one-row source "SELECT ?1 AS A,
            // ?2 AS B", and the criteria's own parameters start at ?3.
            for (int c = 0; c < count; ++c)
                select << QStringLiteral("?%1 AS %2").arg(c + 1).arg(Bracket(columns_[size_t(c)].name));
            int critCount = 0;
            const QString crit = Sql::NumberParameters(criteria, count, &critCount);
            Statement st(*conn_, QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)").arg(select.join(QLatin1String(", ")), crit));
            matches.assign(size_t(n), 0);
            for (qint64 r = 0; r < n; ++r) {
                // SQLite takes new bindings only after a reset, so it comes before the binding in
                // each round.
                sqlite3_reset(st.Handle());
                for (int c = 0; c < count; ++c)
                    st.Bind(c + 1, rows_[size_t(r)][size_t(c)]);
                for (int p = 0; p < params.size(); ++p)
                    st.Bind(count + 1 + p, params.at(p));
                matches[size_t(r)] = st.Step() ? 1 : 0;
            }
        } else {
            int critCount = 0;
            const QString crit = Sql::NumberParameters(criteria, paramCount_, &critCount);
            // The query's own WHERE is not repeated. The engine may return records that are not in
            // the record set; they drop out later because their keys are not found.
            const QString sql = kind_ == Kind::Table
                                    ? QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(Bracket(tables_[0].info->name), crit)
                                    : QStringLiteral("SELECT %1 FROM %2 WHERE (%3)").arg(keyExprs_, from_, crit);
            Statement st(*conn_, sql);
            st.BindAll(params_);
            st.BindAll(params, paramCount_ + 1);
            while (st.Step()) {
                if (stride_ == 1) {
                    single.push_back(st.Int64(0));
                } else {
                    std::vector<qint64> key;
                    for (int k = 0; k < stride_; ++k)
                        key.push_back(st.IsNull(k) ? kNullKey : st.Int64(k));
                    tuples.insert(key);
                }
            }
            std::sort(single.begin(), single.end());
        }
    } catch (const RtException& e) {
        // Errors in the wording are reported as errors of the criteria, with their text, since the
        // statement around them is not the caller's.
        if (e.Number() == Err::SyntaxError || e.Number() == Err::UnknownName)
            Raise(Err::CriteriaSyntax, criteria);
        throw;
    }

    auto isMatch = [&](qint64 r) {
        if (kind_ == Kind::Whole)
            return matches[size_t(r)] != 0;
        if (stride_ == 1)
            return std::binary_search(single.begin(), single.end(), *KeyAt(r));
        return tuples.count(std::vector<qint64>(KeyAt(r), KeyAt(r) + stride_)) > 0;
    };
    qint64 start = 0;
    int step = 1;
    switch (from) {
    case FindFrom::First:
        break;
    case FindFrom::Last:
        start = n - 1;
        step = -1;
        break;
    case FindFrom::Next:
        // For 5 rows and a deleted row at position 2, the next row now stands at 2 and the
        // previous one at 1. Standing before the first row starts at 0, and past the end starts at
        // n, which finds nothing.
        start = deleted_ ? pos_ : onRow_ ? pos_ + 1 : (pos_ < 0 ? 0 : n);
        break;
    case FindFrom::Previous:
        start = deleted_ ? pos_ - 1 : onRow_ ? pos_ - 1 : (pos_ < 0 ? -1 : n - 1);
        step = -1;
        break;
    }
    if (kind_ != Kind::Whole && stride_ == 1 && single.size() <= 16) {
        // A find by key: look the few keys up instead of testing every row.
        qint64 best = -1;
        for (qint64 key : single) {
            const qint64 at = FindKey({key});
            // Skips keys that are not in the record set and those that lie behind the starting
            // point in the direction of the search.
            if (at < 0 || (step > 0 ? at < start : at > start))
                continue;
            // The keys are sorted by number and not by position, so all of them are compared to
            // find the one nearest to the start.
            if (best < 0 || (step > 0 ? at < best : at > best))
                best = at;
        }
        noMatch_ = best < 0;
        if (best >= 0)
            SetPos(best);
        return;
    }
    for (qint64 r = start; r >= 0 && r < n; r += step) {
        if (isMatch(r)) {
            SetPos(r);
            noMatch_ = false;
            return;
        }
    }
    noMatch_ = true;
}

QString RecordsetImpl::IndexName() const
{
    return index_ ? index_->name : QString();
}

// The order of the current index with the row id as last field, so that rows with equal index
// values still have a fixed order. Backward turns every part round: "A, B DESC, rowid" becomes "A
// DESC, B, rowid DESC".
QString RecordsetImpl::OrderText(bool backward) const
{
    QStringList parts;
    if (index_) {
        for (size_t k = 0; k < indexColumns_.size(); ++k) {
            const bool descending = index_->IsDescending(int(k)) != backward;
            parts << Bracket(tables_[0].info->columns[indexColumns_[k]].name) +
                         (descending ? QLatin1String(" DESC") : QLatin1String(""));
        }
    }
    parts << (backward ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return parts.join(QLatin1String(", "));
}

QString RecordsetImpl::ColumnList() const
{
    QStringList names;
    for (const ColumnInfo& c : tables_[0].info->columns)
        names << Bracket(c.name);
    return names.join(QLatin1String(", "));
}

// The rows that come (comparison ">", ">=") or go ("<", "<=") before or after given leading key
// values in index order, or equal them ("="). The engine puts Null first in ascending order.
QString RecordsetImpl::CompareText(const QString& comparison, const std::vector<QVariant>& values,
                                   const std::vector<QString>& exprs, const std::vector<bool>& descending) const
{
    const int n = int(values.size());
    auto param = [](int k) { return QStringLiteral("?%1").arg(k + 1); };
    auto isNull = [&](int k) { return !values[size_t(k)].isValid(); };
    auto same = [&](int k) {
        return isNull(k) ? exprs[size_t(k)] + QLatin1String(" IS NULL") : exprs[size_t(k)] + QLatin1String(" = ") + param(k);
    };
    // Whether a row's value of field k comes after (or before) the key value in index order.
    auto later = [&](int k, bool after, bool inclusive) -> QString {
        const QString& e = exprs[size_t(k)];
        const bool up = after != descending[size_t(k)];  // toward larger values
        if (isNull(k)) {
            if (up)
                return inclusive ? QStringLiteral("1") : e + QLatin1String(" IS NOT NULL");
            return inclusive ? e + QLatin1String(" IS NULL") : QStringLiteral("0");
        }
        const QString op = up ? (inclusive ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                              : (inclusive ? QStringLiteral(" <= ") : QStringLiteral(" < "));
        if (up)
            return e + op + param(k);
        // A plain "<" in SQL leaves out Null, though Null sorts below any value; it has to be
        // asked for separately.
        return QStringLiteral("(") + e + op + param(k) + QLatin1String(" OR ") + e + QLatin1String(" IS NULL)");
    };
    if (comparison == QLatin1String("=")) {
        QStringList parts;
        for (int k = 0; k < n; ++k)
            parts << same(k);
        return parts.join(QLatin1String(" AND "));
    }
    const bool after = comparison.startsWith(QLatin1Char('>'));
    const bool inclusive = comparison.endsWith(QLatin1Char('='));
    // Built from the last field outward. For ">=" with two ascending fields the result is (A > ?1
    // OR (A = ?1 AND B >= ?2)): the "=" of the comparison counts on the last field alone, and the
    // earlier ones must be strictly later or equal.
    QString expr = later(n - 1, after, inclusive);
    for (int k = n - 2; k >= 0; --k)
        expr = QStringLiteral("(%1 OR (%2 AND %3))").arg(later(k, after, false), same(k), expr);
    return expr;
}

// Changes the order of a table record set; an empty name goes back to row id order. The current
// row stays current, and its new position is looked up when it is needed.
void RecordsetImpl::SetIndex(const QString& index)
{
    Check();
    if (kind_ != Kind::Table)
        Raise(Err::NotSupported);
    CancelPending();
    const IndexInfo* found = nullptr;
    if (!index.isEmpty()) {
        found = tables_[0].info->FindIndex(index);
        if (!found)
            Raise(Err::NotAnIndex, index);
    }
    index_ = found;
    // The cached seek statements are filed by comparison and Nulls, not by index, so those of the
    // old index would be taken for the new one.
    for (sqlite3_stmt* stmt : std::as_const(seeks_))
        sqlite3_finalize(stmt);
    seeks_.clear();
    indexColumns_.clear();
    if (index_) {
        for (const QString& f : index_->fields)
            indexColumns_.push_back(tables_[0].info->ColumnIndex(f));
    }
    keySql_ = QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(Bracket(tables_[0].info->name), OrderText(false));
    // The key vector is in the old order and has to be rebuilt before the next move.
    keysValid_ = false;
    posKnown_ = false;
}

// Finds one row by the leading fields of the current index with a single statement and without
// loading the key vector. The found row is read at once. A failed Seek leaves no current row,
// unlike a failed find.
void RecordsetImpl::Seek(const QString& comparison, const QVariantList& keys)
{
    Check();
    if (kind_ != Kind::Table)
        Raise(Err::NotSupported);
    if (!index_)
        Raise(Err::NoCurrentIndex);
    CancelPending();
    const QString cmp = comparison.trimmed();
    static const QStringList kComparisons{"=", "<", "<=", ">", ">="};
    // Fewer values than the index has fields are allowed and compare just the leading ones.
    if (!kComparisons.contains(cmp) || keys.isEmpty() || keys.size() > 5 || keys.size() > int(indexColumns_.size()))
        Raise(Err::InvalidArgument);

    const TableInfo& info = *tables_[0].info;
    std::vector<QVariant> values;
    std::vector<QString> exprs;
    std::vector<bool> descending;
    for (int k = 0; k < keys.size(); ++k) {
        const ColumnInfo& column = info.columns[size_t(indexColumns_[size_t(k)])];
        values.push_back(ValueForField(column, keys.at(k), false));
        exprs.push_back(Bracket(column.name));
        descending.push_back(index_->IsDescending(k));
    }
    // For "<" and "<=" the order is reversed, so the first row returned is the one closest to the
    // given values and not the first of the table.
    const bool backward = cmp.startsWith(QLatin1Char('<'));
    QString key = cmp + QLatin1Char('/');
    // Whether a value is Null changes the SQL text and so belongs to the cache key: ">=" with a
    // value and a Null is filed as ">=/vn".
    for (const QVariant& v : values)
        key += v.isValid() ? QLatin1Char('v') : QLatin1Char('n');
    sqlite3_stmt* stmt = seeks_.value(key);
    if (!stmt) {
        stmt = PrepareOwn(QStringLiteral("SELECT %1, rowid FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                              .arg(ColumnList(), Bracket(info.name), CompareText(cmp, values, exprs, descending),
                                   OrderText(backward)));
        seeks_.insert(key, stmt);
    }
    // A cached statement still has the values of its last use. All its parameters are bound again
    // here, as a Null has none in this text.
    for (size_t k = 0; k < values.size(); ++k) {
        if (values[k].isValid())
            BindValue(stmt, int(k) + 1, values[k]);
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        conn_->Fail(rc);
    }
    deleted_ = false;
    if (rc == SQLITE_ROW) {
        LoadRow(stmt);
        sqlite3_reset(stmt);
        onRow_ = true;
        curKey_ = {rowids_[0]};
        // The row is known by its key, but not its number; EnsurePosition looks it up when a move
        // or AbsolutePosition asks.
        posKnown_ = false;
        noMatch_ = false;
    } else {
        sqlite3_reset(stmt);
        onRow_ = false;
        // The values still in raw_ belong to the row left behind and must not be taken for a
        // current one.
        loaded_ = false;
        curKey_.clear();
        pos_ = kPastEnd;
        posKnown_ = false;
        noMatch_ = true;
    }
}

// --- fields --------------------------------------------------------------------------------------

QString RecordsetImpl::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount())
        Raise(Err::ItemNotFound);
    return columns_[size_t(index)].name;
}

FieldType RecordsetImpl::FieldTypeOf(int index) const
{
    if (index < 0 || index >= FieldCount())
        Raise(Err::ItemNotFound);
    return columns_[size_t(index)].info.type;
}

int RecordsetImpl::FieldSize(int index) const
{
    if (index < 0 || index >= FieldCount())
        Raise(Err::ItemNotFound);
    return columns_[size_t(index)].info.size;
}

int RecordsetImpl::FieldIndex(const QString& name) const
{
    // Callers mostly spell a name as the table does; that look-up needs no lower-case copy.
    const auto exact = exactNames_.constFind(name);
    if (exact != exactNames_.constEnd())
        return exact.value();
    const auto it = names_.constFind(name.toLower());
    if (it == names_.constEnd())
        Raise(Err::ItemNotFound);
    return it.value();
}

bool RecordsetImpl::HasField(const QString& name) const
{
    return names_.contains(name.toLower());
}

// Answers from the first source that applies: a value set since AddNew or Edit, the row as Edit
// read it, the reserved key or Null of a new record, and else the stored row, which is read again
// if the file changed.
QVariant RecordsetImpl::Value(int index)
{
    Check();
    if (index < 0 || index >= FieldCount())
        Raise(Err::ItemNotFound);
    if (editMode != EditMode::None && changed_[size_t(index)])
        return pending_[size_t(index)];
    if (editMode == EditMode::Edit)
        return Cell(index);  // as read by Edit, the values an update is checked against
    if (editMode == EditMode::AddNew) {
        const Column& column = columns_[size_t(index)];
        // The counter of the new row can be read before Update, so that dependent rows can be
        // prepared with it.
        if (reservedKey_ != 0 && column.table == 0 && column.baseColumn == tables_[0].info->counter)
            return KeyVariant(reservedKey_);
        return QVariant();
    }
    Load();
    return Cell(index);
}

void RecordsetImpl::SetValue(int index, const QVariant& value)
{
    Check();
    if (index < 0 || index >= FieldCount())
        Raise(Err::ItemNotFound);
    if (editMode == EditMode::None)
        Raise(Err::UpdateWithoutEdit);
    const Column& column = columns_[size_t(index)];
    if (!column.writable || readOnly_)
        Raise(Err::FieldNotUpdatable);
    // The conversion raises before anything is marked, so a refused value leaves an earlier one
    // for the same field in place.
    pending_[size_t(index)] = ValueForField(column.info, value);
    changed_[size_t(index)] = true;
}

// --- changes -------------------------------------------------------------------------------------

// A new key of a table's counter, given out before the row is stored. Shared opens record it in the
// file so that another user's row cannot take it; an exclusive open keeps it in memory.
qint64 RecordsetImpl::ReserveKey(const TableInfo& table)
{
    // The engine's sequence of an auto-increment table holds the largest key it ever stored.
    const QString& lower = tables_[0].lowerName;
    qint64 next;
    // With exclusive access nobody else can raise the sequence. The number noted by the last
    // Update is good as long as the stamp has not changed, which saves a query for each added row.
    const auto mark = conn_->sequenceMarks.constFind(lower);
    if (conn_->exclusive && mark != conn_->sequenceMarks.constEnd() && mark->stamp == conn_->CurrentStamp())
        next = mark->seq;
    else
        next = conn_->Scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE"),
                             {table.name})
                   .toLongLong();
    // reservedKeys also covers numbers given out but never stored. With a stored 41, AddNew gives
    // 42; after CancelUpdate the next AddNew gives 43, not 42 again.
    next = std::max(next, conn_->reservedKeys.value(lower, 0)) + 1;
    if (!conn_->exclusive) {
        conn_->Exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2 COLLATE NOCASE"),
                    {qlonglong(next), table.name});
        // SQLite has no sequence row for a table that never had a record. The first key is then 1,
        // and the row is added here.
        if (sqlite3_changes(conn_->db) == 0)
            conn_->Exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?2, ?1)"),
                        {qlonglong(next), table.name});
    }
    conn_->reservedKeys.insert(lower, next);
    return next;
}

void RecordsetImpl::AddNew()
{
    Check();
    CheckWritable();
    CancelPending();
    pending_.resize(columns_.size());
    changed_.assign(columns_.size(), false);
    const TableInfo& first = *tables_[0].info;
    if (first.counter >= 0)
        reservedKey_ = ReserveKey(first);
    // Set last: if reserving the key fails, the record set is not left in the middle of a new
    // record.
    editMode = EditMode::AddNew;
}

void RecordsetImpl::Edit()
{
    Check();
    CheckWritable();
    CancelPending();
    RequireRow();
    // Forces a fresh read even if the stamp is unchanged. These values are what CheckConflict
    // later compares with the file.
    loaded_ = false;
    Load();
    pending_.resize(columns_.size());
    changed_.assign(columns_.size(), false);
    editMode = EditMode::Edit;
}

void RecordsetImpl::CancelUpdate()
{
    Check();
    if (editMode == EditMode::None)
        Raise(Err::UpdateWithoutEdit);
    CancelPending();
}

// A new row needs a value for each field of its primary index apart from the counter, either set
// by the caller or passed in as an extra column. Raising here comes before anything is written.
void RecordsetImpl::CheckPrimaryNulls(int table, const std::vector<int>& cols, const std::vector<int>& extraColumns)
{
    for (int base : tables_[size_t(table)].primaryColumns) {
        bool set = std::find(extraColumns.begin(), extraColumns.end(), base) != extraColumns.end();
        for (int c : cols) {
            if (columns_[size_t(c)].baseColumn == base && pending_[size_t(c)].isValid())
                set = true;
        }
        if (!set)
            Raise(Err::NullInKey);
    }
}

// For a changed row it is enough to look at the fields that were set; a key field left alone keeps
// its stored value.
void RecordsetImpl::CheckKeyNotCleared(int table, const std::vector<int>& cols)
{
    const std::vector<int>& primary = tables_[size_t(table)].primaryColumns;
    for (int c : cols) {
        if (!pending_[size_t(c)].isValid() &&
            std::find(primary.begin(), primary.end(), columns_[size_t(c)].baseColumn) != primary.end())
            Raise(Err::NullInKey);
    }
}

// The INSERT for a set of columns, kept while the record set lives: imports add row after row with
// the same fields.
sqlite3_stmt* RecordsetImpl::InsertStatement(int table, const std::vector<int>& used)
{
    for (const OwnInsert& entry : inserts_) {
        if (entry.table == table && entry.columns == used)
            return entry.stmt;
    }
    const TableInfo& info = *tables_[size_t(table)].info;
    QString sql;
    if (used.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Bracket(info.name));
    } else {
        QStringList names, marks;
        for (size_t k = 0; k < used.size(); ++k) {
            names << Bracket(info.columns[size_t(used[k])].name);
            marks << QStringLiteral("?%1").arg(k + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Bracket(info.name), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    }
    // At most eight statements are kept, and the one prepared first makes room. The pointer
    // returned belongs to inserts_ and must not be kept beyond the next call, which may finalize
    // it.
    if (inserts_.size() >= 8) {
        sqlite3_finalize(inserts_.front().stmt);
        inserts_.erase(inserts_.begin());
    }
    inserts_.push_back({table, used, PrepareOwn(sql)});
    return inserts_.back().stmt;
}

// Prepares a statement that the caller has to keep in seeks_ or inserts_, where Detach finalizes
// it.
sqlite3_stmt* RecordsetImpl::PrepareOwn(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(conn_->db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        conn_->Fail(rc, sql);
    }
    return stmt;
}

// Stores one row from the pending values of the given columns plus extra values, and returns its
// row id. cols holds indexes into columns_, while extraColumns holds column numbers of the table
// itself; byColumn brings both to the latter.
qint64 RecordsetImpl::InsertRow(int table, const std::vector<int>& cols, const std::vector<QVariant>& extraValues,
                                const std::vector<int>& extraColumns)
{
    const TableInfo& info = *tables_[size_t(table)].info;
    // One value per base column: a join key wins over a value set by the caller.
    std::vector<const QVariant*> byColumn(info.columns.size(), nullptr);
    for (int c : cols)
        byColumn[size_t(columns_[size_t(c)].baseColumn)] = &pending_[size_t(c)];
    for (size_t k = 0; k < extraColumns.size(); ++k)
        byColumn[size_t(extraColumns[k])] = &extraValues[k];
    // Walking the table's columns in order gives the same list for the same fields, in whatever
    // order they were set, so the cached INSERT is found again.
    std::vector<int> used;
    for (size_t b = 0; b < byColumn.size(); ++b) {
        if (byColumn[b])
            used.push_back(int(b));
    }
    sqlite3_stmt* stmt = InsertStatement(table, used);
    // Texts go into one buffer of the record set and are bound from there without a copy.
    qsizetype space = 0;
    // The space is reserved before the first text is bound, because growing the buffer later would
    // move texts already bound. A UTF-16 unit takes at most three UTF-8 bytes, so a text of 10
    // units reserves 30.
    for (int b : used) {
        if (byColumn[size_t(b)]->typeId() == QMetaType::QString)
            space += static_cast<const QString*>(byColumn[size_t(b)]->constData())->size() * 3;
    }
    if (textBuffer_.size() < space)
        textBuffer_.resize(space);
    char* out = textBuffer_.data();
    for (size_t k = 0; k < used.size(); ++k) {
        const QVariant& value = *byColumn[size_t(used[k])];
        if (value.typeId() != QMetaType::QString) {
            BindValue(stmt, int(k) + 1, value);
            continue;
        }
        QStringEncoder utf8(QStringEncoder::Utf8);
        char* start = out;
        out = utf8.appendToBuffer(out, *static_cast<const QString*>(value.constData()));
        // SQLITE_STATIC tells the engine not to copy: the bytes must stay unchanged until the step
        // below. The next InsertRow binds every parameter again before it steps.
        sqlite3_bind_text64(stmt, int(k) + 1, start, sqlite3_uint64(out - start), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        conn_->Fail(rc);
    return sqlite3_last_insert_rowid(conn_->db);
}

// Creates the missing left-joined row of a table for the current record, its join columns taken
// from the rows it joins. A join key that is the new row's counter is written back the other way.
qint64 RecordsetImpl::CreateJoinedRow(int table, std::vector<qint64>& rowids, const std::vector<int>& cols)
{
    const Source& s = tables_[size_t(table)];
    // A row can be created only if the join consists of equalities alone; then filling the join
    // columns is enough for the new row to show up in this record.
    if (!s.pairsOnly || s.pairs.empty() || (s.join != Sql::JoinKind::Left && s.join != Sql::JoinKind::Inner))
        Raise(Err::FieldNotUpdatable);
    std::vector<int> extraColumns;
    std::vector<QVariant> extraValues;
    std::vector<const Source::Pair*> writeBack;
    for (const Source::Pair& pair : s.pairs) {
        // The row on the other side is missing itself, so there is no value to join by. Update
        // goes through the tables in FROM order, so a row it had to create earlier is already in
        // rowids.
        if (rowids[size_t(pair.other)] == kNullKey)
            Raise(Err::FieldNotUpdatable);
        const TableInfo& other = *tables_[size_t(pair.other)].info;
        const QVariant value = conn_->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                 .arg(Bracket(other.columns[size_t(pair.otherColumn)].name), Bracket(other.name)),
                                             {qlonglong(rowids[size_t(pair.other)])});
        if (!value.isValid()) {
            // An empty join field can be filled afterwards if it points to the new row's counter.
            // With Orders.NoteId Null and Notes.Id a counter, the new note gets, say, 12, and 12
            // is then written to Orders.NoteId.
            if (pair.column != s.info->counter)
                Raise(Err::NullInKey);
            writeBack.push_back(&pair);
            continue;
        }
        extraColumns.push_back(pair.column);
        extraValues.push_back(ValueForField(s.info->columns[size_t(pair.column)], value, false));
    }
    const qint64 rowid = InsertRow(table, cols, extraValues, extraColumns);
    for (const Source::Pair* pair : writeBack) {
        const TableInfo& other = *tables_[size_t(pair->other)].info;
        conn_->Exec(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2")
                        .arg(Bracket(other.name), Bracket(other.columns[size_t(pair->otherColumn)].name)),
                    {qlonglong(rowid), qlonglong(rowids[size_t(pair->other)])});
    }
    return rowid;
}

// Another user's change to the row since it was read for Edit: the values read are refreshed and the
// update refused once; a second Update then writes over it.
void RecordsetImpl::CheckConflict(int table)
{
    std::vector<int> cols;
    QStringList names;
    // All fields of the table that the record set shows are compared, not just those being
    // changed.
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].table == table) {
            cols.push_back(int(c));
            names << Bracket(columns_[c].baseName);
        }
    }
    if (cols.empty())
        return;
    const TableInfo& info = *tables_[size_t(table)].info;
    Statement st(*conn_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(names.join(QLatin1String(", ")), Bracket(info.name)));
    st.Bind(1, qlonglong(rowids_[size_t(table)]));
    if (!st.Step())
        Raise(Err::RecordDeleted);
    bool same = true;
    for (size_t k = 0; k < cols.size(); ++k) {
        const size_t c = size_t(cols[k]);
        const QVariant now = ColumnValue(st.Handle(), int(k), columns_[c].info);
        // Cell converts the old value first, so the refreshed one put into values_ is not
        // overwritten by a later conversion.
        if (now != Cell(int(c))) {
            same = false;
            values_[c] = now;
        }
    }
    if (!same)
        Raise(Err::WriteConflict);
}

// Brings count and keys of a table record set in line after its own write, so that the write does
// not force a reload. before must be the stamp taken ahead of the write: if the cached data was
// not current then, someone else's change is in between and it is dropped instead.
void RecordsetImpl::TableWritten(const Stamp& before, int rowChange, bool orderKept, qint64 rowid)
{
    const Stamp now = conn_->CurrentStamp();
    if (count_ >= 0 && before == countStamp_) {
        // A known count of 10 becomes 11 after an insert and 9 after a delete.
        count_ += rowChange;
        countStamp_ = now;
    } else {
        count_ = -1;
    }
    const bool fresh = keysValid_ && before == keysStamp_;
    // A write that may have moved the row in the index order makes the vector useless, even if it
    // was current.
    if (!fresh || !orderKept) {
        keysValid_ = false;
        posKnown_ = false;
        return;
    }
    // A deleted key has already been taken out by the caller; a new one goes to the end.
    if (rowChange > 0)
        keys_.push_back(rowid);
    keysStamp_ = now;
}

// Sorts the changed fields by table and writes them: for AddNew, a row in the first table and in
// joined ones that had fields set; for Edit, an UPDATE or a new joined row per table. If a write
// raises, editMode and the pending values are kept, so the caller can correct them and call Update
// again or cancel.
void RecordsetImpl::Update()
{
    Check();
    if (editMode == EditMode::None)
        Raise(Err::UpdateWithoutEdit);
    CheckWritable();
    std::vector<std::vector<int>> byTable(tables_.size());
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (changed_[c] && columns_[c].table >= 0)
            byTable[size_t(columns_[c].table)].push_back(int(c));
    }
    int touched = 0;
    for (const auto& cols : byTable)
        touched += cols.empty() ? 0 : 1;
    // Taken before the first write, as TableWritten needs it.
    const Stamp before = conn_->CurrentStamp();
    const TableInfo& first = *tables_[0].info;

    if (editMode == EditMode::AddNew) {
        std::vector<int> extraColumns;
        std::vector<QVariant> extraValues;
        if (reservedKey_ != 0) {
            extraColumns.push_back(first.counter);
            extraValues.push_back(QVariant(qlonglong(reservedKey_)));
        }
        CheckPrimaryNulls(0, byTable[0], extraColumns);
        std::vector<qint64> rowids(tables_.size(), kNullKey);
        {
            // The savepoint is needed when more than one row is written. Fields of the first table
            // alone mean one INSERT; a field of a joined table alone still means two, since the
            // first table gets its row as well.
            WriteScope scope(*conn_, touched > (byTable[0].empty() ? 0 : 1));
            rowids[0] = InsertRow(0, byTable[0], extraValues, extraColumns);
            for (size_t i = 1; i < tables_.size(); ++i) {
                if (!byTable[i].empty())
                    rowids[i] = CreateJoinedRow(int(i), rowids, byTable[i]);
            }
            scope.Commit();
        }
        // Noted with the stamp after the own write, so the next ReserveKey can go on from this
        // number without asking the file.
        if (reservedKey_ != 0 && conn_->exclusive)
            conn_->sequenceMarks.insert(tables_[0].lowerName, {reservedKey_, conn_->CurrentStamp()});
        const std::vector<qint64> key = stride_ == 1 ? std::vector<qint64>{rowids[0]} : rowids;
        if (kind_ == Kind::Keyed) {
            // The new record joins the end, whatever the query's order or conditions say. The
            // current record and its position are not changed.
            keys_.insert(keys_.end(), key.begin(), key.end());
        } else {
            // Appending keeps the order when it is the row ids' order.
            const bool byRowid = !index_ || (indexColumns_.size() == 1 && indexColumns_[0] == first.counter &&
                                              !index_->IsDescending(0));
            TableWritten(before, 1, byRowid, rowids[0]);
        }
        lastModified_ = KeyBytes(key);
        CancelPending();
        return;
    }

    if (!onRow_)
        Raise(deleted_ ? Err::RecordDeleted : Err::NoCurrentRecord);
    // Creating a joined row can also write back a key to another table, so it needs the savepoint
    // even when a single table is touched.
    bool creates = false;
    for (size_t i = 0; i < tables_.size(); ++i)
        creates = creates || (!byTable[i].empty() && rowids_[i] == kNullKey);
    bool orderKept = true;
    {
        WriteScope scope(*conn_, touched > 1 || creates);
        for (size_t i = 0; i < tables_.size(); ++i) {
            const std::vector<int>& cols = byTable[i];
            if (cols.empty())
                continue;
            if (rowids_[i] == kNullKey) {
                if (i == 0)
                    Raise(Err::RecordDeleted);
                // The new row id is stored at once, because tables further on may join this one.
                rowids_[i] = CreateJoinedRow(int(i), rowids_, cols);
                continue;
            }
            // Must come before the UPDATE, which would otherwise hide another user's change to the
            // same row.
            CheckConflict(int(i));
            CheckKeyNotCleared(int(i), cols);
            QStringList sets;
            QVariantList values;
            for (int c : cols) {
                sets << Bracket(columns_[size_t(c)].baseName) + QStringLiteral(" = ?%1").arg(values.size() + 1);
                values << pending_[size_t(c)];
                // A changed field of the current index may move the row to another place in the
                // order.
                if (i == 0 && std::find(indexColumns_.begin(), indexColumns_.end(), columns_[size_t(c)].baseColumn) !=
                                  indexColumns_.end())
                    orderKept = false;
            }
            // The row id is the last parameter: with two fields set, the text ends in "WHERE rowid
            // = ?3".
            values << qlonglong(rowids_[i]);
            conn_->Exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                            .arg(Bracket(tables_[i].info->name), sets.join(QLatin1String(", ")))
                            .arg(values.size()),
                        values);
        }
        scope.Commit();
    }
    if (stride_ > 1 && kind_ == Kind::Keyed) {
        // A created row changes the record's key.
        std::copy(rowids_.begin(), rowids_.end(), keys_.begin() + qsizetype(base_ + size_t(pos_) * size_t(stride_)));
        curKey_ = rowids_;
    }
    if (kind_ == Kind::Table)
        TableWritten(before, 0, orderKept, 0);
    // The current row's key, which CreateJoinedRow may just have changed for a wide key.
    lastModified_ = KeyBytes(curKey_);
    CancelPending();
    // The next value is read from the file again, as it was actually stored.
    loaded_ = false;
}

void RecordsetImpl::Delete()
{
    Check();
    CheckWritable();
    CancelPending();
    RequireRow();
    // Besides checking that the row still exists, this supplies the row ids of the joined tables
    // and the index values needed below to remember its place.
    Load();
    const Stamp before = conn_->CurrentStamp();
    std::vector<size_t> cascade;
    for (size_t i = 1; i < tables_.size(); ++i) {
        // Joined rows that other records may share are left alone, and a missing one needs no
        // statement.
        if (tables_[i].oneToOne && rowids_[i] != kNullKey)
            cascade.push_back(i);
    }
    {
        WriteScope scope(*conn_, !cascade.empty());
        conn_->Exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(Bracket(tables_[0].info->name)),
                    {qlonglong(rowids_[0])});
        for (size_t i : cascade)
            conn_->Exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(Bracket(tables_[i].info->name)),
                        {qlonglong(rowids_[i])});
        scope.Commit();
    }
    if (kind_ == Kind::Table) {
        // The fields come from the copy LoadRow made, so they can still be read after the row is
        // gone.
        deletedLocate_.clear();
        for (int c : indexColumns_)
            deletedLocate_.push_back(Cell(c));
        deletedLocate_.push_back(QVariant(qlonglong(rowids_[0])));
        // The key can be taken out of the vector only if the vector was current before the delete
        // and the position is certain; otherwise the keys are rebuilt and LocateDeleted finds the
        // place.
        const bool fresh = keysValid_ && before == keysStamp_ && posKnown_ && onRow_;
        if (fresh)
            EraseKey(pos_);
        TableWritten(before, -1, fresh, 0);
        if (!fresh)
            posKnown_ = false;
    } else {
        // pos_ is kept: it now means the following row, which the moves and finds rely on for a
        // deleted record.
        EraseKey(pos_);
    }
    onRow_ = false;
    deleted_ = true;
    loaded_ = false;
    curKey_.clear();
}

}  // namespace Dao::Internal
