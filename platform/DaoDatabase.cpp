#include "platform/DaoDatabase.h"

#include "platform/DaoInternal.h"
#include "platform/DaoReader.h"
#include "platform/DaoRecordset.h"
#include "platform/DaoRecordsetImpl.h"
#include "platform/DaoSql.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace Dao {

using Internal::Connection;
using Internal::Statement;

namespace {

constexpr int kBusyTimeoutMs = 5000;
// A write that waits with a LockWait tries for the lock this long at a time, and lets the program run
// for this long between two tries.
constexpr int kLockTryMs = 100;
constexpr int kLockPauseMs = 100;
std::chrono::milliseconds lockWaitBound = kLockWaitBound;
constexpr int kApplicationId = 0x4252564E;  // marks the files this layer made
constexpr const char kHeader[] = "SQLite format 3";

// Whether a file holds a SQLite database (an empty file is an empty database).
void CheckFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Raise(Err::NoPermission, path);
    const QByteArray head = file.read(16);
    if (!head.isEmpty() && head != QByteArray(kHeader, sizeof(kHeader)))
        Raise(Err::UnrecognizedFormat, path);
}

// Whether a database file is in WAL mode: its header's write and read versions (bytes 18 and 19) are 2.
bool WalMode(const QString& path)
{
    QFile file(path);
    if (!TextFile::OpenRead(file))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && (head.at(18) == 2 || head.at(19) == 2);
}

// The name the engine opens: the path itself, or for a file that nothing changes while it is open, a
// URI that tells the engine so (it then takes no lock and reads no journal or "-wal", and makes none).
QByteArray EngineName(const Connection& conn)
{
    if (!conn.unchanging)
        return QFile::encodeName(conn.path);
    return "file:" + QFile::encodeName(QFileInfo(conn.path).absoluteFilePath()).toPercentEncoding("/") +
           "?immutable=1";
}

void OpenEngine(Connection& conn, bool create)
{
    int flags = (conn.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    if (conn.unchanging)
        flags |= SQLITE_OPEN_URI;
    const QByteArray name = EngineName(conn);
    const int rc = sqlite3_open_v2(name.constData(), &conn.db, flags, nullptr);
    if (rc != SQLITE_OK)
        conn.Fail(rc);  // the connection closes with the database object
    sqlite3_extended_result_codes(conn.db, 1);
    sqlite3_busy_timeout(conn.db, conn.exclusive ? 0 : kBusyTimeoutMs);
    Internal::RegisterFunctions(conn.db);
    sqlite3_commit_hook(conn.db, &Internal::RefuseCommitOfMovedFile, conn.db);
    // Statement journals in memory: a savepoint inside a transaction (each QSO an import saves inside
    // its batch) journals the pages it changes, and on disk that was a temporary file written page by
    // page for every save. Such a journal holds only pages the transaction had changed before the
    // savepoint and is emptied when the outermost savepoint ends; it is not needed after a crash, so
    // the log's own journal keeps every commit as safe as before. TEMP tables live there as well.
    conn.Exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// The settings of every open: a rollback journal that is deleted at commit, a cache for large logs,
// and for an exclusive open the engine's lock taken at once and kept.
void Configure(Connection& conn)
{
    try {
        conn.Exec(QStringLiteral("PRAGMA cache_size = -8192"));
        if (!conn.readOnly)
            conn.Scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (conn.exclusive) {
            conn.Scalar(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            if (!conn.readOnly) {
                conn.Exec(QStringLiteral("BEGIN EXCLUSIVE"));
                conn.Exec(QStringLiteral("COMMIT"));
            }
        }
        conn.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const RtException& e) {
        if (e.Number() == Err::Locked)
            Raise(Err::CannotLock);
        throw;
    }
}

// The first word of a statement that writes rows.
bool WritesRows(const QString& first)
{
    return first == QLatin1String("INSERT") || first == QLatin1String("UPDATE") || first == QLatin1String("DELETE") ||
           first == QLatin1String("REPLACE");
}

// The wait of one write: the LockWait it made (none when it waits under an outer wait of the same
// database object, or has not had to wait), told at the end how the wait ended.
struct Waiting {
    Connection& conn;
    std::unique_ptr<LockWait> own;
    bool got = false;
    ~Waiting()
    {
        if (own) {
            conn.lockWaitNow = nullptr;
            own->Over(got);
        }
    }
};

}  // namespace

std::chrono::milliseconds LockWaitBound()
{
    return lockWaitBound;
}

void LockWaitBoundSet(std::chrono::milliseconds bound)
{
    lockWaitBound = bound.count() > 0 ? bound : std::chrono::milliseconds(kLockWaitBound);
}

// The connection is held by the caller for the wait: what runs meanwhile may close the database object,
// or destroy it, and the wait then ends with 3420 without touching it.
void Database::ExecWaiting(const std::shared_ptr<Connection>& held, const QString& sql)
{
    Connection& conn = *held;
    if (conn.exclusive || conn.readOnly || (!conn.lockWaitStart && !conn.lockWaitNow)) {
        conn.Exec(sql);
        return;
    }
    Waiting waiting{conn, nullptr};
    LockWait* wait = conn.lockWaitNow;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        sqlite3_busy_timeout(conn.db, kLockTryMs);
        try {
            conn.Exec(sql);
            sqlite3_busy_timeout(conn.db, kBusyTimeoutMs);
            waiting.got = true;
            return;
        } catch (const RtException& e) {
            sqlite3_busy_timeout(conn.db, kBusyTimeoutMs);
            if (e.Number() != Err::Locked)
                throw;
        }
        if (!wait) {
            waiting.own = conn.lockWaitStart();
            wait = waiting.own.get();
            if (!wait)
                Raise(Err::Locked);
            conn.lockWaitNow = wait;
        }
        if (waited.elapsed() >= LockWaitBound().count() || !wait->Pause(kLockPauseMs))
            throw RtException(Err::Locked, wait->Refusal(int((waited.elapsed() + 500) / 1000)));
        conn.CheckOpen();
    }
}

QString QuoteText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString Bracket(const QString& name)
{
    return Internal::Bracket(name);
}

Database::Database() = default;

Database::~Database()
{
    if (conn_)
        conn_->Close();
}

std::unique_ptr<Database> Database::Create(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.absoluteDir().exists())
        Raise(Err::InvalidPath, path);
    if (info.exists())
        Raise(Err::DatabaseExists);
    PathLengthCheck(path);
    SideFilesCheck(path);
    std::unique_ptr<Database> db(new Database);
    db->conn_ = std::make_shared<Connection>();
    Connection& conn = *db->conn_;
    conn.path = path;
    try {
        OpenEngine(conn, true);
        // Writing the header makes the file a database at once.
        conn.Exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        conn.Scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (!conn.presence.Acquire(path, false))
            Raise(Err::CannotLock);
    } catch (...) {
        conn.Close();
        QFile::remove(path);
        throw;
    }
    return db;
}

std::unique_ptr<Database> Database::Open(const QString& path, bool exclusive, bool readOnly)
{
    return OpenWith(path, exclusive, readOnly, Taking::Usual);
}

std::unique_ptr<Database> Database::OpenDamaged(const QString& path)
{
    return OpenWith(path, true, true, Taking::Damaged);
}

// A copy of a file and one side file of it ("-wal", "-journal") in a temporary folder, opened in place of
// the file and removed with the connection; null with why, when no copy can be made.
std::unique_ptr<Database> Database::OpenCopy(const QString& path, const QString& side, bool readOnly, QString& why)
{
    auto scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid()) {
        why = scratch->errorString();
        return nullptr;
    }
    const QString copy = scratch->filePath(QStringLiteral("inspected"));
    for (const auto& [from, to] : {std::pair{path, copy}, std::pair{path + side, copy + side}}) {
        QFile file(from);
        if (!file.copy(to)) {
            why = file.errorString();
            return nullptr;
        }
    }
    std::unique_ptr<Database> db = Open(copy, false, readOnly);
    db->conn_->scratch = std::move(scratch);
    return db;
}

// A read-only open makes no journal, but for a file in WAL mode the engine makes "-wal" and "-shm" beside
// it and leaves them, changes an existing "-shm", and deletes a "-wal" beside an empty file. So such a
// file is read as unchanging when the file itself holds every commit (no "-wal", or an empty one); a
// "-wal" with commits in it is read from a copy, together with the file. A file in rollback mode is
// opened as usual: its shared lock keeps a commit of another program or copy from being read half-way.
// A read-only open cannot read a file whose journal holds a change that a program left unfinished when
// it stopped (a journal that no open of the file holds): the next writable open undoes that change in
// the file. Such a file is read from a copy of it and its journal, where the engine undoes the change.
std::unique_ptr<Database> Database::OpenToInspect(const QString& path)
{
    RegularFilesCheck(path);
    const QFileInfo wal(path + QStringLiteral("-wal"));
    QString why;
    if (wal.exists() && wal.size() > 0) {
        if (std::unique_ptr<Database> db = OpenCopy(path, QStringLiteral("-wal"), true, why))
            return db;
        return Open(path, false, true);  // no room for a copy: read where it is, the commits count
    }
    const bool unchanging = wal.exists() || WalMode(path);
    try {
        return OpenWith(path, false, true, unchanging ? Taking::Unchanging : Taking::Usual);
    } catch (const RtException& e) {
        // The engine's refusal to undo the change in a read-only open reads as 3027.
        const QFileInfo journal(path + QStringLiteral("-journal"));
        if (unchanging || e.Number() != Err::ReadOnly || !journal.exists() || journal.size() == 0)
            throw;
    }
    try {
        if (std::unique_ptr<Database> db = OpenCopy(path, QStringLiteral("-journal"), false, why))
            return db;
    } catch (const RtException& e) {
        why = e.Description();
    }
    throw RtException(Err::UnfinishedChange, ErrorDescription(Err::UnfinishedChange, path) +
                                                 QStringLiteral(" The copy failed: ") + why);
}

int PathLimit()
{
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - int(sizeof("-journal") - 1);
}

void PathLengthCheck(const QString& path, int room)
{
    const qsizetype length = QFile::encodeName(QFileInfo(path).absoluteFilePath()).size();
    const int limit = PathLimit() - room;
    if (length > limit)
        throw RtException(Err::InvalidPath, QStringLiteral("The path '%1' is %2 bytes long; a database file's path "
                                                           "may have at most %3 bytes")
                                                .arg(path)
                                                .arg(length)
                                                .arg(limit));
}

void RegularFilesCheck(const QString& path)
{
    PathLengthCheck(path);
    const TextFile::PathKind kind = TextFile::KindOf(path);
    if (path.isEmpty() || kind == TextFile::PathKind::Folder)
        Raise(Err::InvalidPath, path);
    if (kind == TextFile::PathKind::Missing)
        Raise(Err::FileNotFound, path);
    // Only a regular file is looked into: the format check's open of a FIFO would wait for a writer.
    if (kind == TextFile::PathKind::Other)
        throw RtException(Err::InvalidPath, TextFile::NotRegularText(path));
    SideFilesCheck(path);
}

std::unique_ptr<Database> Database::OpenWith(const QString& path, bool exclusive, bool readOnly, Taking taking)
{
    RegularFilesCheck(path);
    CheckFormat(path);
    std::unique_ptr<Database> db(new Database);
    db->conn_ = std::make_shared<Connection>();
    Connection& conn = *db->conn_;
    conn.path = path;
    conn.exclusive = exclusive;
    conn.readOnly = readOnly;
    conn.unchanging = taking == Taking::Unchanging;
    if (!conn.presence.Acquire(path, exclusive))
        Raise(Err::CannotLock);
    OpenEngine(conn, false);
    if (taking == Taking::Damaged)
        conn.Exec(QStringLiteral("PRAGMA writable_schema = ON"));
    Configure(conn);
    return db;
}

void Database::Close()
{
    if (conn_)
        conn_->Close();
}

bool Database::IsOpen() const
{
    return conn_ && conn_->db;
}

QString Database::Name() const
{
    return conn_ ? conn_->path : QString();
}

bool Database::IsExclusive() const
{
    return conn_ && conn_->exclusive;
}

bool Database::IsReadOnly() const
{
    return conn_ && conn_->readOnly;
}

void Database::Execute(const QString& sql, const QVariantList& params)
{
    conn_->CheckOpen();
    if (Sql::HasSecondStatement(sql))
        Raise(Err::TrailingCharacters);
    // A write outside a transaction is one of its own, so that it waits for another user's write as a
    // transaction does, before anything of it is prepared.
    if (conn_->lockWaitStart && TransactionLevel() == 0 && !conn_->readOnly && !conn_->exclusive &&
        WritesRows(Sql::FirstWord(sql))) {
        BeginTrans();
        try {
            ExecuteStatement(sql, params);
            CommitTrans();
        } catch (...) {
            RollbackTo(0);
            throw;
        }
        return;
    }
    ExecuteStatement(sql, params);
}

void Database::ExecuteStatement(const QString& sql, const QVariantList& params)
{
    int count = 0;
    const QString numbered = Sql::NumberParameters(sql, 0, &count);
    if (params.size() < count)
        Raise(Err::UnknownName, QStringLiteral("%1 values expected, %2 given").arg(count).arg(params.size()));
    const QString first = Sql::FirstWord(sql);
    Statement st(*conn_, numbered);
    if (sqlite3_column_count(st.Handle()) > 0 &&
        (first == QLatin1String("SELECT") || first == QLatin1String("WITH") || first == QLatin1String("VALUES")))
        Raise(Err::CannotExecuteSelect);
    st.BindAll(params);
    while (st.Step()) {
    }
    conn_->recordsAffected = sqlite3_changes64(conn_->db);
    if (!sqlite3_stmt_readonly(st.Handle())) {
        ++conn_->generation;
        if (first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER"))
            conn_->SchemaChanged();
    }
}

qint64 Database::CommitStamp() const
{
    conn_->CheckOpen();
    return conn_->Scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

void Database::SetLockWait(LockWaitStart start)
{
    conn_->lockWaitStart = std::move(start);
}

bool Database::HasLockWait() const
{
    return bool(conn_->lockWaitStart);
}

void Database::SetDamageNotice(std::function<void()> notice)
{
    conn_->damageNotice = std::move(notice);
}

QVariant Database::Scalar(const QString& sql, const QVariantList& params)
{
    conn_->CheckOpen();
    return conn_->Scalar(sql, params);
}

qint64 Database::RecordsAffected() const
{
    return conn_->recordsAffected;
}

RtError Database::LastError() const
{
    return conn_ ? conn_->lastError : RtError();
}

// The outer transaction takes the write lock at once, so two users never deadlock half-way; the
// nested ones are savepoints inside it.
void Database::BeginTrans()
{
    conn_->CheckOpen();
    if (conn_->transactionLevel > 0 && sqlite3_get_autocommit(conn_->db))
        conn_->transactionLevel = 0;  // the engine ended it after a failure
    if (conn_->transactionLevel == 0) {
        conn_->transactionUndoneBy = RtError();
        if (conn_->readOnly)
            conn_->Exec(QStringLiteral("BEGIN"));
        else
            ExecWaiting(conn_, QStringLiteral("BEGIN IMMEDIATE"));
        conn_->TransactionIdRenew();
    } else {
        conn_->Exec(QStringLiteral("SAVEPOINT dao_trans_%1").arg(conn_->transactionLevel));
    }
    ++conn_->transactionLevel;
}

void Database::CommitTrans()
{
    conn_->CheckOpen();
    if (conn_->transactionLevel == 0)
        Raise(Err::NoTransaction);
    if (sqlite3_get_autocommit(conn_->db)) {
        conn_->transactionLevel = 0;
        conn_->SchemaChanged();
        // The caller hears why nothing was stored (a full disk), not only that the engine undid it.
        const RtError cause = std::exchange(conn_->transactionUndoneBy, RtError());
        if (cause.IsSet())
            throw RtException(cause);
        Raise(Err::EngineError, QStringLiteral("the transaction was rolled back after a failure"));
    }
    if (conn_->transactionLevel == 1) {
        // Once it is asked to end, nothing read or written in it counts for what comes after.
        conn_->TransactionIdRenew();
        // Another user reading the file keeps the commit waiting.
        ExecWaiting(conn_, QStringLiteral("COMMIT"));
    } else {
        conn_->Exec(QStringLiteral("RELEASE dao_trans_%1").arg(conn_->transactionLevel - 1));
    }
    --conn_->transactionLevel;
}

void Database::Rollback()
{
    conn_->CheckOpen();
    if (conn_->transactionLevel == 0)
        Raise(Err::NoTransaction);
    conn_->TransactionIdRenew();
    if (sqlite3_get_autocommit(conn_->db)) {
        conn_->transactionLevel = 0;
    } else if (conn_->transactionLevel == 1) {
        conn_->Exec(QStringLiteral("ROLLBACK"));
        conn_->transactionLevel = 0;
    } else {
        const int level = conn_->transactionLevel - 1;
        conn_->Exec(QStringLiteral("ROLLBACK TO dao_trans_%1").arg(level));
        conn_->Exec(QStringLiteral("RELEASE dao_trans_%1").arg(level));
        --conn_->transactionLevel;
    }
    conn_->reservedKeys.clear();
    conn_->SchemaChanged();  // a rollback may undo a table change as well as rows
}

int Database::TransactionLevel() const
{
    return conn_ ? conn_->transactionLevel : 0;
}

quint64 Database::WriteTransactionId() const
{
    if (!conn_ || !conn_->db || conn_->readOnly || conn_->transactionLevel == 0 || sqlite3_get_autocommit(conn_->db))
        return 0;
    return conn_->transactionId;
}

void Database::RollbackTo(int level) noexcept
{
    try {
        while (IsOpen() && TransactionLevel() > level)
            Rollback();
    } catch (...) {
    }
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& source, RecordsetType type, int options,
                                                   const QVariantList& params)
{
    conn_->CheckOpen();
    return std::unique_ptr<Recordset>(
        new Recordset(std::make_unique<Internal::RecordsetImpl>(conn_, source, type, options, params)));
}

std::unique_ptr<Reader> Database::OpenReader(const QString& sql, const QVariantList& params, const QStringList& columns)
{
    conn_->CheckOpen();
    return std::unique_ptr<Reader>(new Reader(conn_, sql, params, columns));
}

namespace {

// A copy is written only into a new file of an existing folder.
void NewFileCheck(const QString& destination)
{
    const QFileInfo target(destination);
    if (destination.isEmpty() || !target.absoluteDir().exists())
        Raise(Err::InvalidPath, destination);
    if (target.exists())
        Raise(Err::DatabaseExists);
    SideFilesCheck(destination);
}

// How often a caller hears of a copy while it is checked.
constexpr std::chrono::milliseconds kCheckTick{40};

struct CheckTicks {
    const BackupProgress& progress;
    int pages;
    std::chrono::steady_clock::time_point next;
    std::exception_ptr failure;  // thrown by progress: the check stops, the failure goes on after it
};

int CheckTick(void* context)
{
    CheckTicks& ticks = *static_cast<CheckTicks*>(context);
    if (std::chrono::steady_clock::now() < ticks.next)
        return 0;
    try {
        ticks.progress(ticks.pages, ticks.pages);
    } catch (...) {
        ticks.failure = std::current_exception();
        return 1;
    }
    ticks.next = std::chrono::steady_clock::now() + kCheckTick;
    return 0;
}

}  // namespace

void CompactDatabase(const QString& source, const QString& destination)
{
    NewFileCheck(destination);
    // The copy is of the database with what its side files hold, a change that a program left unfinished
    // in its journal undone, which a read-only open cannot do.
    SideFilesTakeIn(source);
    std::unique_ptr<Database> db = Database::Open(source, true, true);
    db->conn_->Exec(QStringLiteral("VACUUM INTO ?1"), {QFileInfo(destination).absoluteFilePath()});
    db->Close();
}

void BackupDatabase(const Database& source, const QString& destination, const BackupProgress& progress)
{
    NewFileCheck(destination);
    // Held for the whole copy: the caller's window may run between steps, and whatever it does to the
    // database object, the connection stays until the copy lets go of it.
    const std::shared_ptr<Connection> held = source.conn_;
    Connection& from = *held;
    const auto checkSource = [&from] {
        from.CheckOpen();
        if (from.transactionLevel > 0)
            Raise(Err::InvalidOperation);
    };
    checkSource();

    Connection to;
    to.path = destination;
    sqlite3_backup* backup = nullptr;
    try {
        OpenEngine(to, true);
        backup = sqlite3_backup_init(to.db, "main", from.db, "main");
        if (!backup)
            to.Fail(sqlite3_errcode(to.db));
        // One page first, for the number of pages; then about a hundredth of them at a time. Another
        // user of a shared log may hold it for a moment: each step waits as a shared open would.
        int pages = 1;
        int count = 0;
        int rc = SQLITE_OK;
        while (rc != SQLITE_DONE) {
            for (int waited = 0;; waited += 50) {
                rc = sqlite3_backup_step(backup, pages);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kBusyTimeoutMs)
                    break;
                sqlite3_sleep(50);
            }
            if (rc != SQLITE_OK && rc != SQLITE_DONE)
                break;
            count = sqlite3_backup_pagecount(backup);
            pages = std::max(count / 100, 1);
            if (progress) {
                progress(count - sqlite3_backup_remaining(backup), count);
                // What ran meanwhile may have closed the source or left a transaction open in it,
                // whose rows the copy must not take.
                checkSource();
            }
        }
        sqlite3_backup_finish(std::exchange(backup, nullptr));
        if (rc != SQLITE_DONE)
            to.Fail(rc);
        // The check reads the whole copy again: the caller goes on being told, every page copied.
        CheckTicks ticks{progress, count, std::chrono::steady_clock::now() + kCheckTick, nullptr};
        if (progress)
            sqlite3_progress_handler(to.db, 10000, &CheckTick, &ticks);
        const QStringList problems = Internal::IntegrityProblems(to);
        sqlite3_progress_handler(to.db, 0, nullptr, nullptr);
        if (ticks.failure)
            std::rethrow_exception(ticks.failure);
        if (!problems.isEmpty()) {
            // The copy holds the source's pages as they are: what is damaged is the source.
            from.DamageMet();
            Raise(Err::CannotOpen, from.path);
        }
        to.Close();
    } catch (...) {
        if (backup)
            sqlite3_backup_finish(backup);
        to.Close();
        QFile::remove(destination);
        throw;
    }
}

}  // namespace Dao
