/*
 * Runs the database layer on SQLite: names and column types, the lock that marks a file as open,
 * the connection with its caches, statements, value conversion, and the LIKE function and text
 * collation given to the engine. A Statement borrows a compiled statement from Connection::Prepare
 * and hands it back through Release. A failed step goes to Connection::Fail, which throws an
 * RtException with a number from Dao::Err. Values are fitted by ValueForField, bound by BindValue,
 * and read back through ColumnValue and StoredValue. Connection::Table caches the schema and
 * checks the engine's schema cookies before each use.
 */
#include "platform/DaoInternal.h"

#include "platform/DaoJetLike.h"
#include "platform/DaoRecordsetImpl.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Dao::Internal {

// --- names ---------------------------------------------------------------------------------------

QString Bracket(const QString& name)
{
    // The engine's bracket form has no way to write a "]" inside it, so it serves only names
    // without one: Orders becomes [Orders].
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    // A name made elsewhere may hold "]": then in double quotes, each one inside doubled.
    QString quoted = name;
    // The name a]"b becomes "a]""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Accepts 1 to 64 UTF-16 units with no space in front, no control character and none of the
// characters listed below. A name that passes holds no "]", so Bracket can put it in plain
// brackets.
void CheckName(const QString& name)
{
    // The test for an empty name comes first, because at(0) needs at least one character.
    bool ok = !name.isEmpty() && name.size() <= 64 && !name.at(0).isSpace();
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral(".![]`\"").contains(c))
            ok = false;
    }
    if (!ok)
        Raise(Err::InvalidName, name);
}

// --- schema --------------------------------------------------------------------------------------

int TableInfo::ColumnIndex(const QString& column) const
{
    // Case is ignored. The result is -1 for an unknown column and must be tested before it is used
    // as a position.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Looks for the name shown to users, not the engine's own name. The pointer leads into this
// TableInfo, so a caller has to keep the shared_ptr from Connection::Table for as long as it uses
// the index.
const IndexInfo* TableInfo::FindIndex(const QString& index) const
{
    for (const IndexInfo& info : indexes) {
        if (info.name.compare(index, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

// True when cols covers the counter or all the fields of some unique index. More columns than
// needed do no harm: with a unique index on A and B, the columns A, B and C give true, while A
// alone gives false.
bool TableInfo::IsUniqueOn(const QStringList& cols) const
{
    // The engine lists no index for an INTEGER PRIMARY KEY column, so the counter needs a test of
    // its own.
    if (counter >= 0 && cols.contains(columns[counter].name, Qt::CaseInsensitive))
        return true;
    for (const IndexInfo& info : indexes) {
        // An index without fields would count as covered below without a single comparison.
        if (!info.unique || info.fields.isEmpty())
            continue;
        bool covered = true;
        for (const QString& f : info.fields)
            covered = covered && cols.contains(f, Qt::CaseInsensitive);
        if (covered)
            return true;
    }
    return false;
}

// Finds the type by looking for parts of words, so the order of the tests matters: BIGINT and
// SMALLINT must be tried before the plain INT they contain. VARCHAR(50) gives Text of size 50,
// LONGTEXT gives Memo, INTEGER gives Long.
ColumnInfo ColumnFromDeclaration(const QString& name, const QString& declaredType)
{
    ColumnInfo c;
    c.name = name;
    // StoredValue and ValueForField convert by type only when this is set; otherwise they pass the
    // value on as it is.
    c.known = true;
    const QString t = declaredType.toUpper();
    // Stays 0 when there are no parentheses or what they hold is not one whole number, as in
    // NUMERIC(10,2).
    int size = 0;
    const int open = t.indexOf(QLatin1Char('('));
    if (open >= 0)
        size = t.mid(open + 1, t.indexOf(QLatin1Char(')'), open) - open - 1).trimmed().toInt();
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))) {
        // A character type without a size has no limit to check, so TEXT and VARCHAR(0) both
        // become Memo.
        c.type = size > 0 ? FieldType::Text : FieldType::Memo;
        c.size = size;
    } else if (t.contains(QLatin1String("BIGINT"))) {
        c.type = FieldType::BigInt;
        c.size = 8;
    } else if (t.contains(QLatin1String("SMALLINT"))) {
        c.type = FieldType::Integer;
        c.size = 2;
    } else if (t.contains(QLatin1String("BOOL")) || t.startsWith(QLatin1String("BIT"))) {
        c.type = FieldType::Boolean;
        c.size = 1;
    } else if (t.contains(QLatin1String("INT"))) {
        // Whatever else has INT in it, so INT, INTEGER and TINYINT all end here.
        c.type = FieldType::Long;
        c.size = 4;
    } else if (t.contains(QLatin1String("FLOAT")) || t.contains(QLatin1String("SINGLE"))) {
        c.type = FieldType::Single;
        c.size = 4;
    } else if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("REAL")) ||
               t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL"))) {
        c.type = FieldType::Double;
        c.size = 8;
    } else {
        // A declaration that matches nothing, an empty one included, is read as text without a
        // limit.
        c.type = FieldType::Memo;
    }
    return c;
}

// The SQL that declares one column. ColumnFromDeclaration has to get the same type back from the
// words chosen here, so the two must change together. RaiseFailure looks for the constraint names
// DaoSize and DaoRange in the engine's message, so they cannot be renamed here alone.
QString ColumnDeclaration(const FieldDef& field)
{
    CheckName(field.sName);
    const QString n = Bracket(field.sName);
    // The engine allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, which is what a Long counter
    // becomes below.
    if (field.bAutoIncrement && field.type != FieldType::Long)
        Raise(Err::InvalidArgument);
    switch (field.type) {
    case FieldType::Text:
        if (field.iSize < 1 || field.iSize > 255)
            Raise(Err::InvalidArgument);
        // The engine does not enforce the length in VARCHAR(n), hence the CHECK. Its length()
        // counts characters and not bytes, as CodePoints does for the test made in ValueForField.
        return QStringLiteral("%1 VARCHAR(%2) COLLATE %3 CONSTRAINT [DaoSize] CHECK (length(%1) <= %2)")
            .arg(n)
            .arg(field.iSize)
            .arg(QLatin1String(kTextCollation));
    case FieldType::Memo:
        return n + QStringLiteral(" LONGTEXT COLLATE ") + QLatin1String(kTextCollation);
    case FieldType::Integer:
        // The declared type does not limit the value either: the engine would store any 64-bit
        // integer here.
        return n + QStringLiteral(" SMALLINT CONSTRAINT [DaoRange] CHECK (%1 BETWEEN -32768 AND 32767)").arg(n);
    case FieldType::Long:
        // The type has to be the word INTEGER for the column to become the row's own id, and
        // Connection::Table recognises a counter by these same words.
        if (field.bAutoIncrement)
            return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        return n + QStringLiteral(" INTEGER CONSTRAINT [DaoRange] CHECK (%1 BETWEEN -2147483648 AND 2147483647)").arg(n);
    case FieldType::BigInt:
        return n + QStringLiteral(" BIGINT");
    case FieldType::Single:
        return n + QStringLiteral(" FLOAT");
    case FieldType::Double:
        return n + QStringLiteral(" DOUBLE");
    case FieldType::Boolean:
        return n + QStringLiteral(" BOOLEAN");
    }
    Raise(Err::InvalidArgument);
}

// --- the presence lock ---------------------------------------------------------------------------

namespace {

// Beyond the bytes the engine locks (from 1 GiB on, 512 bytes), so the two never meet.
constexpr off_t kPresenceByte = off_t(0x40000000) + 0x1000;

// What this process has open of one file, counted over all its PresenceLock objects. The entry
// goes when the last of them is released.
struct PresenceEntry {
    int users = 0;
    std::vector<int> parked;  // descriptors kept open until the last open of the file ends
};

// Both live until the process ends: a database closed by a static object's destructor still needs them.
std::mutex& PresenceMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

// Keyed by device and inode, not by path, so that two paths to the same file share one count and
// one list of descriptors. Use it only while holding PresenceMutex.
std::map<std::pair<quint64, quint64>, PresenceEntry>& PresenceFiles()
{
    static auto* files = new std::map<std::pair<quint64, quint64>, PresenceEntry>;
    return *files;
}

}  // namespace

// Takes a lock on a single byte, shared for an ordinary open and exclusive for an exclusive one,
// so that an exclusive holder and others shut each other out. False means the lock was refused.
// True also covers the cases where none could be tried, because the file did not open or the
// system lacks this kind of lock.
bool PresenceLock::Acquire(const QString& path, bool exclusive)
{
    // Gives up an earlier lock of this object first, which keeps the count of users right.
    Release();
    bool writable = true;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return true;  // the engine's own open reports why
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(PresenceMutex());
        // Counted before the lock is tried, so that the Release after a refusal finds the entry
        // and takes the count back. A new entry starts at 0.
        PresenceFiles()[{quint64(st.st_dev), quint64(st.st_ino)}].users++;
    }
    fd_ = fd;
    dev_ = st.st_dev;
    ino_ = st.st_ino;

    struct flock fl {};
    // The kernel grants a write lock only on a descriptor open for writing, so an exclusive open
    // of a file that cannot be written settles for the shared lock.
    fl.l_type = (exclusive && writable) ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPresenceByte;
    fl.l_len = 1;
    // These locks belong to the open descriptor and not to the process, so two opens within one
    // process clash as well. The call does not wait. EINVAL comes from a kernel without such
    // locks, and the open then goes on without one.
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0 || errno == EINVAL)
        return true;
    Release();
    return false;
}

// A second call does nothing, as fd_ is -1 by then. With three opens of one file, the first two
// releases park their descriptors and the third closes all three.
void PresenceLock::Release()
{
    if (fd_ < 0)
        return;
    // The unlock has to be explicit: a parked descriptor stays open and would go on holding the
    // lock.
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPresenceByte;
    fl.l_len = 1;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
    // Closing a descriptor drops every record lock the process holds on the file, the engine's
    // included, so ours stay open until no open of the file is left in this process.
    std::lock_guard<std::mutex> guard(PresenceMutex());
    auto& files = PresenceFiles();
    auto it = files.find({dev_, ino_});
    // The count is lowered inside this test. An entry that is not found is treated like the last
    // user, and the descriptor is closed.
    if (it == files.end() || --it->second.users <= 0) {
        if (it != files.end()) {
            for (int parked : it->second.parked)
                ::close(parked);
            files.erase(it);
        }
        ::close(fd_);
    } else {
        it->second.parked.push_back(fd_);
    }
    fd_ = -1;
}

// --- the connection ------------------------------------------------------------------------------

Connection::~Connection()
{
    Close();
}

// For methods about to use the handle; Close leaves db null.
void Connection::CheckOpen() const
{
    if (!db)
        Raise(Err::ObjectClosed);
}

// Can be called again, as the destructor does after an explicit Close: by then the lists are empty
// and db is null.
void Connection::Close()
{
    // Ends only because Detach takes the recordset off this list. Recordsets go first, while the
    // handle is still there for them.
    while (!recordsets.empty())
        recordsets.back()->Detach();
    for (sqlite3_stmt* stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    cache_.clear();
    tables_.clear();
    if (db) {
        // A transaction still open is undone, not committed.
        if (transactionLevel > 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        transactionLevel = 0;
        // This form accepts a handle with statements not yet finalized and puts the real close off
        // until the last is gone; plain sqlite3_close would refuse.
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // Must follow the engine's close: closing our descriptor on the file while the engine still
    // has it open would drop the engine's record locks.
    presence.Release();
    scratch.reset();
}

// Three counts to compare with an earlier stamp. The change total moves with rows changed through
// this connection, TEMP tables included; the data version moves when the main file changes,
// commits of other connections included; generation covers what this code reports itself, such as
// an undone savepoint.
Stamp Connection::CurrentStamp()
{
    Stamp s;
    s.changes = sqlite3_total_changes64(db);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &s.dataVersion);
    s.generation = generation;
    return s;
}

// Does not return: RaiseFailure throws on every path, and the exception is only noted here before
// it goes on. Statement::Step depends on that.
void Connection::Fail(int rc, const QString& subject) const
{
    try {
        RaiseFailure(rc, subject);
    } catch (const RtException& e) {
        lastError = e.Error();
        // After some errors, a full disk for one, the engine rolls the whole transaction back by
        // itself. Autocommit being on while transactionLevel still counts a transaction shows
        // this. The first such error is kept, so that later ones cannot hide the cause.
        if (db && transactionLevel > 0 && sqlite3_get_autocommit(db) && !transactionUndoneBy.IsSet())
            transactionUndoneBy = lastError;
        throw;
    }
}

namespace {

// A file that is not there and could not be made: its folder is there and takes no new files from this
// process (its permissions, an immutable folder, a read-only file system). The engine's own reason is
// lost: it tries a read-only open after the one that would have made the file.
bool FolderRefusesNewFiles(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st {};
    // A folder that does not exist gives false, which leads to FileNotFound. AT_EACCESS tests with
    // the effective user, as an open would, and making a file takes both write and search
    // permission on the folder.
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0;
}

}  // namespace

// While there is a handle, its last error decides and rc is ignored, so no other engine call may
// come between the failure and this one.
void Connection::RaiseFailure(int rc, const QString& subject) const
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte is the primary code and the rest refines it: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        Raise(Err::Locked);
    case SQLITE_READONLY:
        // The engine refuses to write into a file that was deleted or renamed under it.
        if (code == SQLITE_READONLY_DBMOVED)
            RaiseMoved(path);
        Raise(Err::ReadOnly);
    case SQLITE_FULL:
        Raise(Err::DiskFull);
    case SQLITE_NOTADB:
        Raise(Err::UnrecognizedFormat, path);
    case SQLITE_CORRUPT:
        DamageMet();
        Raise(Err::CannotOpen, path);
    case SQLITE_CANTOPEN:
        Raise(QFile::exists(path) || FolderRefusesNewFiles(path) ? Err::NoPermission : Err::FileNotFound, path);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        Raise(Err::NoPermission, path);
    case SQLITE_MISMATCH:
        Raise(Err::ConversionError);
    case SQLITE_TOOBIG:
        Raise(Err::FieldTooSmall);
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_COMMITHOOK)
            RaiseMoved(path);  // the one refusal of RefuseCommitOfMovedFile
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_ROWID)
            Raise(Err::DuplicateKey);
        // From "NOT NULL constraint failed: Orders.Name" the part after the colon, Orders.Name,
        // becomes the argument.
        if (code == SQLITE_CONSTRAINT_NOTNULL)
            Raise(Err::RequiredValue, message.section(QLatin1Char(':'), 1).trimmed());
        // The engine puts the name of the failed CHECK in its message, and the names given by
        // ColumnDeclaration tell the two cases apart. A CHECK of any other name ends as
        // EngineError.
        if (message.contains(QLatin1String("DaoSize")))
            Raise(Err::FieldTooSmall);
        if (message.contains(QLatin1String("DaoRange")))
            Raise(Err::NumericOverflow);
        break;
    case SQLITE_ERROR:
        // The engine has no finer code for these failures, so its English text decides. The
        // numbers passed to mid() are the lengths of the prefixes, 15 and 16, and must change with
        // them.
        if (message.startsWith(QLatin1String("no such table: ")))
            Raise(Err::InputTableNotFound, message.mid(15));
        if (message.startsWith(QLatin1String("no such column: ")))
            Raise(Err::UnknownName, message.mid(16));
        if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("near ")) ||
            message.startsWith(QLatin1String("no such function")) || message.startsWith(QLatin1String("unrecognized")) ||
            message.startsWith(QLatin1String("incomplete input")))
            Raise(Err::SyntaxError, subject.isEmpty() ? message : message + QLatin1String(" in '") + subject + QLatin1Char('\''));
        break;
    case SQLITE_IOERR:
        // The engine says only that a read or write failed; the system's reason is the real cause (a
        // file grown past the size a process may write, a quota, a device that failed).
        if (const int error = db ? sqlite3_system_errno(db) : 0)
            Raise(Err::EngineError, message + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) +
                                        QLatin1Char(')'));
        break;
    default:
        break;
    }
    Raise(Err::EngineError, message);
}

// The notice runs at most once for a connection. The flag is set before the call, so a notice that
// meets the same damage does not start itself again. Without a notice the flag stays clear, and
// one set later still gets its call.
void Connection::DamageMet() const
{
    if (damageNoticed || !damageNotice)
        return;
    damageNoticed = true;
    damageNotice();
}

// Thrown without Raise, since the table's text for this number says only that the file could not
// be found.
void RaiseMoved(const QString& path)
{
    throw RtException(Err::FileNotFound, QStringLiteral("The file '%1' was deleted or moved while it was open.").arg(path));
}

// Has the form of a commit hook: a result other than 0 makes the engine roll back instead of
// committing, where the changes would go into a file its path no longer leads to. If the question
// goes unanswered, moved stays 0 and the commit goes ahead.
int RefuseCommitOfMovedFile(void* db)
{
    int moved = 0;
    sqlite3_file_control(static_cast<sqlite3*>(db), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved;
}

// Compiles sql or takes it from the cache. *cached says who owns the statement: when true, the
// cache keeps it and Release only resets it; when false, Release finalizes it. Pass both on
// together, as Statement does. Only the first statement in sql is compiled, so it must hold just
// one.
sqlite3_stmt* Connection::Prepare(const QString& sql, bool* cached)
{
    CheckOpen();
    *cached = false;
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd()) {
        // A statement in the middle of its rows cannot be shared. The same SQL run inside a loop
        // over its own rows gets a second statement, used once.
        if (!sqlite3_stmt_busy(it.value())) {
            *cached = true;
            return it.value();
        }
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Nothing is thrown out to make room: once 256 texts are kept, a new one is compiled at each
    // use, so values belong in parameters and not in the text. A busy entry must not be replaced,
    // or its statement would be lost without being finalized.
    const bool keep = it == cache_.constEnd() && cache_.size() < 256;
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // After a failed compile stmt is null and this does nothing, so the handle still has the
        // error that Fail reads.
        sqlite3_finalize(stmt);
        Fail(rc, sql);
    }
    if (!stmt)
        Raise(Err::SyntaxError, sql);  // nothing but blanks or comments
    if (keep) {
        cache_.insert(sql, stmt);
        *cached = true;
    }
    return stmt;
}

void Connection::Release(sqlite3_stmt* stmt, bool cached)
{
    if (!stmt)
        return;
    if (cached) {
        // The reset ends the statement's read and lets it run again. Clearing the bindings keeps
        // one user's values from reaching the next. An error repeated by the reset was already
        // thrown by Step.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

void Connection::Exec(const QString& sql, const QVariantList& values)
{
    Statement st(*this, sql);
    st.BindAll(values);
    while (st.Step()) {
    }
}

// The first column of the first row, by its storage alone. An empty QVariant stands both for no
// row and for Null.
QVariant Connection::Scalar(const QString& sql, const QVariantList& values)
{
    Statement st(*this, sql);
    st.BindAll(values);
    if (!st.Step())
        return QVariant();
    return ColumnValue(st.Handle(), 0, ColumnInfo{});
}

// The counter is shared by all connections of the process, so no two get the same id. The first is
// 1.
void Connection::TransactionIdRenew()
{
    static std::atomic<quint64> last{0};
    transactionId = ++last;
}

void Connection::CheckSchemaVersion()
{
    // Two plain pragmas, kept prepared, each read the file's schema cookie and no more: the table-valued
    // form of the pragma prepares a statement of its own inside the engine at every step. The
    // connection's TEMP tables have a schema of their own.
    const auto cookie = [this](const QString& sql) {
        Statement st(*this, sql);
        return st.Step() ? int(st.Int64(0)) : -1;
    };
    const int version = cookie(QStringLiteral("PRAGMA main.schema_version"));
    const int tempVersion = cookie(QStringLiteral("PRAGMA temp.schema_version"));
    if (version != schemaVersion_ || tempVersion != tempSchemaVersion_) {
        // Descriptions already handed out stay alive through their shared_ptr and go on telling of
        // the old schema.
        tables_.clear();
        schemaVersion_ = version;
        tempSchemaVersion_ = tempVersion;
    }
}

// Forgets the tables at once and sets both versions to the value for "unread", so that the next
// check reads them again. The new generation makes earlier stamps differ.
void Connection::SchemaChanged()
{
    tables_.clear();
    schemaVersion_ = -1;
    tempSchemaVersion_ = -1;
    ++generation;
}

// The description of a table, or null if there is none by that name; a view gives null too. The
// object is shared and const, so callers must not expect it to follow later changes.
std::shared_ptr<const TableInfo> Connection::Table(const QString& name)
{
    CheckOpen();
    // Comes before the lookup, which could otherwise return an entry from before a change made
    // elsewhere.
    CheckSchemaVersion();
    const QString key = name.toLower();
    auto found = tables_.constFind(key);
    if (found != tables_.constEnd())
        return found.value();

    auto info = std::make_shared<TableInfo>();
    {
        // A TEMP table of the connection hides a file table of the same name, as the engine resolves names.
        Statement st(*this, QStringLiteral("SELECT name, sql, 1 FROM sqlite_temp_master WHERE type = 'table' AND "
                                           "name = ?1 COLLATE NOCASE UNION ALL "
                                           "SELECT name, sql, 0 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                                           "COLLATE NOCASE AND substr(name, 1, 7) <> 'sqlite_'"));
        st.Bind(1, name);
        if (!st.Step())
            return nullptr;
        info->name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
        info->temporary = st.Int64(2) != 0;
        const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 1)));
        const bool autoIncrement = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
        Statement cols(*this, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
        cols.Bind(1, info->name);
        int pkCount = 0;
        int pkColumn = -1;
        while (cols.Step()) {
            const QString colName = ColumnValue(cols.Handle(), 0, ColumnInfo{}).toString();
            const QString type = ColumnValue(cols.Handle(), 1, ColumnInfo{}).toString();
            ColumnInfo c = ColumnFromDeclaration(colName, type);
            if (cols.Int64(2) > 0) {
                ++pkCount;
                // Only the exact word INTEGER, in either case, makes a key column the row's id;
                // INT PRIMARY KEY does not.
                if (type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    pkColumn = int(info->columns.size());
            }
            info->columns.push_back(c);
        }
        // The AUTOINCREMENT search covers the whole CREATE TABLE text, so the key must also be a
        // single INTEGER column. A key over two columns leaves counter unset.
        if (pkCount == 1 && pkColumn >= 0 && autoIncrement) {
            info->counter = pkColumn;
            info->columns[pkColumn].autoIncrement = true;
        }
    }
    // Sorted by their place in the schema table. Both schema tables are joined because the indexes
    // of a TEMP table are listed in sqlite_temp_master.
    Statement idx(*this, QStringLiteral("SELECT il.name, il.\"unique\", il.origin FROM pragma_index_list(?1) il "
                                        "LEFT JOIN sqlite_master m ON m.name = il.name "
                                        "LEFT JOIN sqlite_temp_master t ON t.name = il.name "
                                        "ORDER BY coalesce(m.rowid, t.rowid)"));
    idx.Bind(1, info->name);
    while (idx.Step()) {
        IndexInfo index;
        index.engineName = ColumnValue(idx.Handle(), 0, ColumnInfo{}).toString();
        index.unique = idx.Int64(1) != 0;
        const QString origin = ColumnValue(idx.Handle(), 2, ColumnInfo{}).toString();
        index.name = index.engineName;
        // "pk" marks the index the engine makes for a PRIMARY KEY clause and "c" one made by
        // CREATE INDEX. Any other keeps the engine's name.
        if (origin == QLatin1String("pk")) {
            index.name = QStringLiteral("PrimaryKey");
            index.primary = true;
        } else if (origin == QLatin1String("c")) {
            // What stands before the first dot is cut off, and an ending ".primary", 8 characters,
            // marks the primary key: Orders.ByDate becomes ByDate, and Orders.Main.primary becomes
            // Main with primary set.
            const int dot = index.name.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                index.name = index.name.mid(dot + 1);
            if (index.name.endsWith(QLatin1String(".primary"))) {
                index.name.chop(8);
                index.primary = true;
            }
        }
        Statement fields(*this, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 "
                                               "ORDER BY seqno"));
        fields.Bind(1, index.engineName);
        while (fields.Step()) {
            index.fields.append(ColumnValue(fields.Handle(), 0, ColumnInfo{}).toString());
            index.descending.append(fields.Int64(1) != 0);
        }
        info->indexes.push_back(index);
    }
    tables_.insert(key, info);
    return info;
}

// Looks in the main schema only, not among TEMP views. selectSql may be null; it receives the
// stored text, which is the whole CREATE VIEW statement, and is left alone when there is no such
// view.
bool Connection::IsView(const QString& name, QString* selectSql)
{
    Statement st(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"));
    st.Bind(1, name);
    if (!st.Step())
        return false;
    if (selectSql) {
        const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.Handle(), 0)));
        *selectSql = sql;
    }
    return true;
}

// The name goes into the SQL unquoted, so it must be a plain identifier, and SavepointEnd needs
// the same one. Outside a transaction this starts one.
void Connection::SavepointBegin(const char* name)
{
    Exec(QStringLiteral("SAVEPOINT ") + QLatin1String(name));
}

void Connection::SavepointEnd(const char* name, bool commit)
{
    if (commit) {
        // May throw: releasing an outermost savepoint that began the transaction is a commit.
        Exec(QStringLiteral("RELEASE ") + QLatin1String(name));
        return;
    }
    // Undoing after a failure: errors here would only hide the first one.
    const QByteArray rollback = QByteArray("ROLLBACK TO ") + name + "; RELEASE " + name;
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE has to follow.
    sqlite3_exec(db, rollback.constData(), nullptr, nullptr, nullptr);
    // The engine's total of changes does not go back with the rows, so the generation has to tell
    // holders of older stamps.
    ++generation;
    TransactionIdRenew();
}

// --- statements ----------------------------------------------------------------------------------

Statement::Statement(Connection& conn, const QString& sql) : conn_(conn)
{
    // If Prepare throws, the destructor does not run, and nothing is left to give back.
    stmt_ = conn.Prepare(sql, &cached_);
}

// conn_ is a reference, so the connection must outlive the statement.
Statement::~Statement()
{
    conn_.Release(stmt_, cached_);
}

void Statement::Bind(int index, const QVariant& value)
{
    BindValue(stmt_, index, value);
}

void Statement::BindAll(const QVariantList& values, int firstIndex)
{
    // With three parameters and firstIndex 2, the first two values go to ?2 and ?3 and a third is
    // ignored. Parameters that get no value read as Null.
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 0; i < values.size() && firstIndex + i <= count; ++i)
        BindValue(stmt_, firstIndex + i, values.at(i));
}

bool Statement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    conn_.Fail(rc, QString::fromUtf8(sqlite3_sql(stmt_)));
}

// --- values --------------------------------------------------------------------------------------

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    // The exact type of the variant picks the binding. Only an invalid or nullptr variant becomes
    // Null; a null QString goes to the default branch and is bound as empty text.
    const int typeId = value.typeId();
    if (typeId == QMetaType::UnknownType || typeId == QMetaType::Nullptr) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (typeId) {
    case QMetaType::Int:
        sqlite3_bind_int(stmt, index, *static_cast<const int*>(value.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
        return;
    case QMetaType::Bool:
        // Stored as 1 and 0, unlike the -1 and 0 of NumberOf; StoredValue reads any number but 0
        // as true.
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::ULongLong:
        // The engine's integers are signed 64-bit, so the upper half of this type would not fit.
        // As a double, whole numbers stay exact up to 2^53.
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine take a copy, as the local bytes are gone when this
        // returns.
        sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

namespace {

// The type follows the value and not the column: 5 comes back as int, 3000000000 as qlonglong.
QVariant IntegerVariant(qint64 v)
{
    if (v >= INT_MIN && v <= INT_MAX)
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

}  // namespace

// The type is asked for first, since a later read may convert the value. Text and blob pointers
// are fetched before the byte count, so that the count fits the form fetched; StoredValue copies
// the bytes before the next step can free them.
QVariant ColumnValue(sqlite3_stmt* stmt, int column, const ColumnInfo& info)
{
    const int storage = sqlite3_column_type(stmt, column);
    switch (storage) {
    case SQLITE_INTEGER:
        return StoredValue(storage, sqlite3_column_int64(stmt, column), 0, nullptr, 0, info);
    case SQLITE_FLOAT:
        return StoredValue(storage, 0, sqlite3_column_double(stmt, column), nullptr, 0, info);
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return StoredValue(storage, 0, 0, text, sqlite3_column_bytes(stmt, column), info);
    }
    case SQLITE_BLOB: {
        const char* blob = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return StoredValue(storage, 0, 0, blob, sqlite3_column_bytes(stmt, column), info);
    }
    default:
        return QVariant();
    }
}

// The engine lets any storage class stand in almost any column, so type and storage may disagree;
// text in a number column, for one, comes back as text and raises nothing. Of integer, real and
// data, only the one that storage names is used.
QVariant StoredValue(int storage, qint64 integer, double real, const char* data, int length, const ColumnInfo& info)
{
    if (storage == SQLITE_NULL)
        return QVariant();
    auto text = [&] {
        if (storage == SQLITE_INTEGER)
            return QString::number(integer);
        // Fifteen digits hide the noise of binary fractions: 0.30000000000000004 reads as 0.3.
        if (storage == SQLITE_FLOAT)
            return QString::number(real, 'g', 15);
        return QString::fromUtf8(data, length);
    };
    const double number = storage == SQLITE_INTEGER ? double(integer) : real;
    if (!info.known) {
        switch (storage) {
        case SQLITE_INTEGER:
            return IntegerVariant(integer);
        case SQLITE_FLOAT:
            return QVariant(real);
        case SQLITE_BLOB:
            return QVariant(QByteArray(data, length));
        default:
            return QVariant(text());
        }
    }
    switch (info.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return QVariant(text());
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::BigInt:
        if (storage == SQLITE_INTEGER)
            return IntegerVariant(integer);
        if (storage == SQLITE_FLOAT) {
            // A file written by another program may hold any real here; one beyond 64 bits stays a real.
            const double whole = std::nearbyint(real);
            if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
                return QVariant(real);
            return IntegerVariant(qint64(whole));
        }
        return QVariant(text());
    case FieldType::Single:
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return QVariant(text());
        return QVariant(float(number));
    case FieldType::Double:
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return QVariant(text());
        return QVariant(number);
    case FieldType::Boolean:
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return QVariant(text());
        return QVariant(number != 0.0);
    }
    return QVariant();
}

namespace {

// Booleans are left out, as NumberOf and ValueForField treat them apart.
bool IsNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number from a value: booleans as -1 and 0, texts when they hold a number.
double NumberOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (IsNumberType(v))
        return v.toDouble();
    bool ok = false;
    // Read by the C locale, so the user's settings do not change the result. An empty text is no
    // number and raises ConversionError.
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (!ok)
        Raise(Err::ConversionError);
    return d;
}

// Integer types are compared as they are; everything else is rounded first. A half goes to the
// even neighbour under the default rounding mode: 2.5 gives 2, while 32767.5 gives 32768 and
// overflows an Integer field.
qint64 WholeNumber(const QVariant& v, qint64 low, qint64 high)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Long ||
        v.typeId() == QMetaType::Short) {
        const qint64 n = v.toLongLong();
        if (n < low || n > high)
            Raise(Err::NumericOverflow);
        return n;
    }
    const double d = std::nearbyint(NumberOf(v));
    // Infinity and NaN are refused before the conversion, which is undefined for them.
    if (!std::isfinite(d) || d < double(low) || d > double(high))
        Raise(Err::NumericOverflow);
    return qint64(d);
}

// A whole number for a 64-bit field: integers as they are, other numbers rounded, both ends checked
// before the conversion (2^63 itself is a double but no 64-bit value).
qint64 BigWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return v.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
        if (v.toULongLong() > quint64(LLONG_MAX))
            Raise(Err::NumericOverflow);
        return qint64(v.toULongLong());
    default:
        break;
    }
    const double d = std::nearbyint(NumberOf(v));
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        Raise(Err::NumericOverflow);
    return qint64(d);
}

// A surrogate pair counts once: three letters and an emoji have size 5 and give 4.
qsizetype CodePoints(const QString& s)
{
    qsizetype n = s.size();
    for (const QChar c : s) {
        if (c.isLowSurrogate())
            --n;
    }
    return n;
}

// A text longer than its field: the error names the field and its size, so that the one value at fault
// can be found; the number stays the one callers test.
[[noreturn]] void RaiseTooSmall(const ColumnInfo& info)
{
    // Number 3163 then reads "The field 'Name' (50 characters) is too small ...". Without a name
    // the argument is empty, and the general text is used.
    Raise(Err::FieldTooSmall, info.name.isEmpty() ? QString()
                                                  : QStringLiteral("'%1' (%2 characters)").arg(info.name).arg(info.size));
}

}  // namespace

// Fits a value to its field before it is bound, raising an error where it does not fit. Null
// passes for every type. checkSize governs only the length of a Text; the ranges of numbers are
// tested in any case.
QVariant ValueForField(const ColumnInfo& info, const QVariant& value, bool checkSize)
{
    const int typeId = value.typeId();
    if (typeId == QMetaType::UnknownType || typeId == QMetaType::Nullptr)
        return QVariant();
    if (!info.known)
        return value;
    switch (info.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        if (typeId == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(value.constData());
            if (checkSize && info.type == FieldType::Text && CodePoints(text) > info.size)
                RaiseTooSmall(info);
            return value;
        }
        QString text;
        // The words are capitalised here, where QVariant's own conversion would give "true" and
        // "false".
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            text = value.toString();
        if (checkSize && info.type == FieldType::Text && CodePoints(text) > info.size)
            RaiseTooSmall(info);
        return QVariant(text);
    }
    case FieldType::Integer:
        if (typeId == QMetaType::Int) {
            const int n = *static_cast<const int*>(value.constData());
            if (n < -32768 || n > 32767)
                Raise(Err::NumericOverflow);
            return value;
        }
        return QVariant(int(WholeNumber(value, -32768, 32767)));
    case FieldType::Long:
        if (typeId == QMetaType::Int)
            return value;
        return QVariant(int(WholeNumber(value, INT_MIN, INT_MAX)));
    case FieldType::BigInt:
        return QVariant(qlonglong(BigWholeNumber(value)));
    case FieldType::Single: {
        const double d = NumberOf(value);
        // Finite numbers beyond the range of a float are refused, 1e39 for one, while an infinity
        // is passed on as it is.
        if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX))
            Raise(Err::NumericOverflow);
        return QVariant(float(d));
    }
    case FieldType::Double:
        return QVariant(NumberOf(value));
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool());
        if (IsNumberType(value))
            return QVariant(value.toDouble() != 0.0);
        // Words first, then numbers: "Yes" and "-1" give true, "0" gives false, and "maybe" ends
        // in ConversionError.
        const QString t = value.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on"))
            return QVariant(true);
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off"))
            return QVariant(false);
        return QVariant(NumberOf(value) != 0.0);
    }
    }
    return value;
}

// --- Jet's LIKE ----------------------------------------------------------------------------------

namespace {

// For "x LIKE y" the engine calls like(y, x), so the pattern is argv[0] and the text argv[1]. Null
// on either side gives Null.
void JetLikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Registered for three arguments as well, since LIKE with ESCAPE would otherwise go to the
    // engine's built-in function and its own wildcards.
    if (argc > 2) {
        sqlite3_result_error(ctx, "ESCAPE is not supported in LIKE patterns", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The engine keeps this data between rows while the pattern is a constant, so the pattern is
    // built once for a query and not for each row.
    auto* pattern = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        sqlite3_set_auxdata(ctx, 0, new JetPattern(QString::fromUtf8(p, sqlite3_value_bytes(argv[0]))),
                            [](void* data) { delete static_cast<JetPattern*>(data); });
        // Asked for again because the engine may decline to keep the object and has then already
        // deleted it.
        pattern = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, pattern->Matches(QString::fromUtf8(text, sqlite3_value_bytes(argv[1]))) ? 1 : 0);
}

}  // namespace

// --- the text collation --------------------------------------------------------------------------

namespace {

// The next code point of UTF-8 text at i (advanced past it). A byte that starts no valid sequence
// stands for itself, above every code point, so that any bytes still compare in one fixed order.
char32_t NextCodePoint(const unsigned char* s, int n, int& i)
{
    // The bytes E2 82 AC start with c = 2, then become 0x82 and at last 0x20AC. least is the
    // smallest value that needs that many bytes.
    const unsigned char lead = s[i];
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        // Only this byte is passed over, so the next call looks at the following one afresh.
        ++i;
        return 0x110000 + lead;
    }
    if (n - i - 1 < extra) {  // cut short
        ++i;
        return 0x110000 + lead;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = s[i + k];
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0x110000 + lead;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Refuses a value written in more bytes than it needs, one beyond Unicode, and a lone
    // surrogate.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0x110000 + lead;
    }
    i += extra + 1;
    return c;
}

inline unsigned FoldAscii(unsigned c)
{
    // For a c below 'A' the unsigned subtraction wraps to a huge number, so one comparison tests
    // both ends of the range.
    return c - 'A' < 26u ? c + ('a' - 'A') : c;
}

// Unicode's simple case folding, one character for one, from Qt's tables (a Qt with a later Unicode
// that gives a new letter a case would fold it too: indexes holding such a letter then want a REINDEX).
char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return FoldAscii(c);
    // The values NextCodePoint gives to stray bytes lie up here and have no case.
    if (c > 0x10FFFF)
        return c;
    return QChar::toCaseFolded(c);
}

}  // namespace

// Compares code point by code point without regard to case, giving -1, 0 or 1. Indexes stored in
// database files are sorted by this order, so a change to it would leave them wrong until a
// REINDEX.
int CompareText(const char* a, int lengthA, const char* b, int lengthB)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    int i = 0, j = 0;
    while (i < lengthA && j < lengthB) {
        const unsigned cx = x[i], cy = y[j];
        // The OR is below 0x80 only if both bytes are. In the other branch i and j may move by
        // different steps.
        if ((cx | cy) < 0x80) {
            // Plain ASCII, the common case: no decoding.
            if (cx != cy) {
                const unsigned fx = FoldAscii(cx), fy = FoldAscii(cy);
                if (fx != fy)
                    return fx < fy ? -1 : 1;
            }
            ++i, ++j;
            continue;
        }
        const char32_t fx = Fold(NextCodePoint(x, lengthA, i));
        const char32_t fy = Fold(NextCodePoint(y, lengthB, j));
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    // All compared characters were equal, so the text with something left sorts later: abc comes
    // before abcd.
    if (i < lengthA)
        return 1;
    if (j < lengthB)
        return -1;
    return 0;
}

namespace {

// The lengths are in bytes, and the texts need not end in a zero.
int TextCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return CompareText(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

}  // namespace

// The engine keeps functions and collations per handle, so each new connection needs this before
// it uses a column declared with the collation.
void RegisterFunctions(sqlite3* db)
{
    // Deterministic, because the result depends on the arguments alone; the engine may then reuse
    // it.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, JetLikeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, JetLikeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, TextCollation, nullptr);
}

}  // namespace Dao::Internal
