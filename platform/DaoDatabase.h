#pragma once
// A database file of the system (a log, "Alerts.mdb", "Layouts.mdb"): SQLite underneath, reached the
// way the system reaches a desktop database. Every failure throws RtException with the layer's error
// number (platform/DaoErrors.h).
//
// Rules the layer keeps for every file:
// - opening never creates a file; a file that is not a SQLite database (an .mdb, say) is refused
//   with 3343; an exclusive open takes its lock at once and fails with 3050 while any other open of
//   the file exists (and a shared open fails with 3050 while an exclusive one does); shared opens
//   wait up to a few seconds for a busy file, and a write of a shared open that its owner gave a
//   LockWait waits for another user's write for as long as that goes on, up to kLockWaitBound;
// - the journal is a rollback journal beside the file while it is open ("-journal"), gone after;
//   statement journals (of savepoints inside a transaction) and TEMP tables are kept in memory;
// - names of tables, fields, indexes and queries match without regard to case; text fields compare
//   without regard to the case of any letter (Ö = ö, Ж = ж: the collation kTextCollation, which every
//   connection of the layer has and which a file made before it gets from TextCollationUpgrade);
//   Text sizes and Integer/Long ranges are enforced for every write, SQL included;
// - values reach SQL only as bound parameters ("?" or "?N"); QuoteText is the one helper that puts
//   a text into SQL as a literal.

#include "platform/DaoTypes.h"
#include "platform/RtError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>

namespace Dao {

namespace Internal {
class Connection;
}

class Reader;
class Recordset;

// How far a copy is: pages copied of the pages the file has.
using BackupProgress = std::function<void(int copied, int pages)>;

// --- waiting for another user's write ---
// Two users of one file (two copies of the program on a shared log) write one after the other: the file
// has one write lock, which a write transaction takes as it begins and gives back at its commit. A write
// of a shared open that meets the other user's lock waits for it. Without a LockWait it waits as every
// statement does, a few seconds with nothing else running, then fails with 3218. With one, it waits for
// as long as the other user's write goes on, up to kLockWaitBound, and the LockWait lets the program run
// meanwhile (its window's events: what it shows and holds while the write waits is its owner's); past
// the bound the write fails with 3218 and the LockWait's Refusal as its description.
//
// The waits are where nothing of the write has begun yet (the begin of the outer transaction, and of a
// statement that writes outside one) or where it is whole and only its commit waits: what runs meanwhile
// finds the database object as it would between two statements. A write that what runs meanwhile begins
// on the same database object waits inside the first wait, under its LockWait: one wait shows at a time.
class LockWait {
public:
    virtual ~LockWait() = default;
    // Lets the program run for at most ms while the write waits; false when the write is to wait no
    // longer (the program is closing), and fails as past the bound.
    virtual bool Pause(int ms) = 0;
    // The wait is over, before the write goes on (got) or fails; once, before the LockWait goes.
    virtual void Over(bool got) = 0;
    // Why the write fails after waiting that many seconds: the description of its 3218.
    virtual QString Refusal(int seconds) const = 0;
};
// Makes the LockWait of a write that begins to wait.
using LockWaitStart = std::function<std::unique_ptr<LockWait>()>;

// The longest a write with a LockWait waits for another user's write: a change of every QSO of a large
// log takes some seconds, an import of a large file longer.
constexpr std::chrono::seconds kLockWaitBound{120};
// The bound in use (kLockWaitBound, another one set for a test); a zero or negative bound sets it back.
std::chrono::milliseconds LockWaitBound();
void LockWaitBoundSet(std::chrono::milliseconds bound);

class Database {
public:
    // Makes a new, empty database file and opens it shared. Throws 3204 when the file exists,
    // 3044 when its folder does not.
    static std::unique_ptr<Database> Create(const QString& path);
    // Opens an existing file. Throws 3024 when it is missing, 3343 when it is no database of ours,
    // 3050 when it cannot be locked as asked.
    static std::unique_ptr<Database> Open(const QString& path, bool exclusive = false, bool readOnly = false);
    // Opens an existing file read-only just to look at it, leaving its folder as it was: nothing is made,
    // changed or removed beside it, also for another program's database in WAL mode, whose "-wal" and
    // "-shm" a plain read-only open would make or change. A "-wal" that holds commits the file itself
    // does not have yet still counts: a copy of the two in a temporary folder is read then (or the file
    // in place, where no copy can be made). So does a change that a program left unfinished in its journal
    // when it stopped, which the next writable open undoes: the file is read as it will be then, from a
    // copy of the two where the change is undone; where no copy can be made, this throws 3046 with why.
    // Throws as Open does.
    static std::unique_ptr<Database> OpenToInspect(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes the open record sets, rolls back an open transaction and releases the file.
    void Close();
    bool IsOpen() const;
    QString Name() const;  // the path it was opened with
    bool IsExclusive() const;
    bool IsReadOnly() const;

    // --- SQL ---
    // Runs one statement that returns no rows (3065 for a SELECT, 3142 for a second statement).
    void Execute(const QString& sql, const QVariantList& params = {});
    qint64 RecordsAffected() const;
    // The first value of a query's first row (Null without a row). The statement is prepared once and
    // kept, as Execute's are: for a small query asked again and again, such as a key looked up for
    // every saved row.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    // The engine's last failure on this database (number 0 while there was none), for a caller that
    // learns only that a step failed, such as a write that made the engine undo the open transaction.
    RtError LastError() const;

    // --- transactions: nested ones are savepoints; closing with one open rolls it back ---
    // The outer one's begin and its commit wait for another user's write (LockWait); so does Execute of a
    // statement that writes rows outside a transaction, which runs in one of its own.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionLevel() const;
    // Rolls back until the level is at most the given one, for a way out after a failure: a rollback
    // that fails ends it without an error, which would only hide the first one.
    void RollbackTo(int level) noexcept;
    // Names the write transaction open on this database object for as long as nothing written in it can
    // have been undone: a number no transaction had before, renewed at every rollback (a nested one's
    // included, and the layer's own undo of a failed write) and at the commit; the engine ending the
    // transaction after a failure makes it 0. 0 while no transaction is open and on a read-only open.
    // The outer transaction takes the file's write lock as it begins, so while the number stays the
    // same no other open of the file can commit: what was read or written in it under one number still
    // stands in the file under that number.
    quint64 WriteTransactionId() const;

    // Called once, the first time a read or a write of this database finds the file damaged (a page the
    // engine cannot make sense of, or a backup whose copy fails its check), before the failure is
    // thrown: for the owner to tell the operator what the failure alone does not say.
    void SetDamageNotice(std::function<void()> notice);
    // How a write of this database waits for another user's write (see LockWait); a shared, writable
    // open only. An empty one waits as every statement does.
    void SetLockWait(LockWaitStart start);
    bool HasLockWait() const;
    // A number that stays the same between two calls exactly when no other open of the file (another
    // copy of the program sharing it) committed a change in between; this object's own commits leave it.
    qint64 CommitStamp() const;

    // --- tables ---
    QStringList TableNames() const;
    bool TableExists(const QString& table) const;
    // The definition of a table; 3265 when there is none.
    TableDef TableDefGet(const QString& table) const;
    // Appends a new table with its fields and indexes (3010 when it exists). A TEMP table (bTemporary)
    // belongs to this database object alone and may hide a file table of its name; TableNames lists
    // the file's tables only, every other look-up finds the TEMP table first.
    void TableCreate(const TableDef& def);
    // Drops a table (the TEMP table first where one hides a file table).
    void TableDelete(const QString& table);
    // Appends a field at the end of the table. An auto-increment field is added by rebuilding the
    // table: every existing row is numbered from 1 in its stored order.
    void FieldAppend(const QString& table, const FieldDef& field);
    void FieldDelete(const QString& table, const QString& field);
    void FieldRename(const QString& table, const QString& field, const QString& newName);
    void IndexAppend(const QString& table, const IndexDef& index);
    void IndexDelete(const QString& table, const QString& index);

    // --- the text collation of files made before it ---
    // Whether a definition of the file still compares text with the engine's NOCASE (A to Z only).
    // One look at the file's definitions: cheap when nothing is due.
    bool TextCollationDue() const;
    // Makes every table, index, trigger and view that uses NOCASE again with kTextCollation, in one
    // transaction (a savepoint inside an open one): each table's rows are copied with their row ids,
    // counters keep their next value. False when nothing was due (or the open is read-only, where text
    // compares A to Z only until a writable open upgrades the file). Throws 3219 while record sets are
    // open or a TEMP table hides a file table, 3022 when a unique index would hold two values that now
    // compare equal, 3218 when another user holds the file; the file then stays as it was.
    bool TextCollationUpgrade();

    // --- stored queries (views) ---
    QStringList QueryDefNames() const;
    QString QueryDefSql(const QString& name) const;  // 3265 when there is none
    void QueryDefCreate(const QString& name, const QString& sql);  // 3012 when it exists
    void QueryDefSetSql(const QString& name, const QString& sql);  // 3265 when there is none
    void QueryDefDelete(const QString& name);

    // --- record sets ---
    // source: a table name, a stored query name, or a SELECT. A table name opens a table record set
    // by default (3011 when asked for a table that is not there); SQL opens a dynaset by default
    // (3219 when asked for a table record set).
    std::unique_ptr<Recordset> OpenRecordset(const QString& source, RecordsetType type = RecordsetType::Default,
                                             int options = 0, const QVariantList& params = {});
    // A forward-only reader over a SELECT (platform/DaoReader.h), of the named columns only when given.
    std::unique_ptr<Reader> OpenReader(const QString& sql, const QVariantList& params = {},
                                       const QStringList& columns = {});

private:
    friend void CompactDatabase(const QString&, const QString&);
    friend void BackupDatabase(const Database&, const QString&, const BackupProgress&);
    friend RepairReport RepairDatabase(const QString&);
    Database();
    // Opens a file for salvage only, read-only and exclusive: the engine is told before its first read to
    // take the file as it is, so that a file cut off at its end, which it refuses to open otherwise,
    // can still be read up to the damage.
    static std::unique_ptr<Database> OpenDamaged(const QString& path);
    // How the engine is to take the file: as usual, as it is for a salvage (OpenDamaged), or as a file
    // that nothing changes while it is open (no locks, no journal or "-wal" read or made: OpenToInspect).
    enum class Taking { Usual, Damaged, Unchanging };
    static std::unique_ptr<Database> OpenWith(const QString& path, bool exclusive, bool readOnly, Taking taking);
    static std::unique_ptr<Database> OpenCopy(const QString& path, const QString& side, bool readOnly, QString& why);
    void ExecuteStatement(const QString& sql, const QVariantList& params);
    // Runs the begin of a write transaction or its commit, waiting for another user's write (LockWait).
    static void ExecWaiting(const std::shared_ptr<Internal::Connection>& conn, const QString& sql);
    std::shared_ptr<Internal::Connection> conn_;
};

// Whether a database file may be opened at all, asked without opening anything: throws 3024 when it is
// missing, 3044 for a folder, and 3044 naming the file ("'<file>' is not a regular file") when the path
// or one of the files the engine opens beside it ("-journal", "-wal", "-shm") is a FIFO, a socket, a
// device or a folder. Every open of this layer asks it first; a caller that hands a path to the engine
// itself (ATTACH) asks it too.
void RegularFilesCheck(const QString& path);
// The longest full path, in bytes, the engine opens a database file under (it keeps room to add
// "-journal"). Create and every open refuse a longer one with 3044, naming the path, its length and this
// limit, where the engine itself would say only that it cannot find the file.
int PathLimit();
// Throws that 3044 for a path longer than the limit less room: the bytes a caller adds to the path for
// a file of its own beside it (a working copy).
void PathLengthCheck(const QString& path, int room = 0);

// --- a database file and its side files ---
// The engine keeps beside a database file its rollback journal ("-journal") and, in WAL mode, its log of
// commits ("-wal") with that log's index ("-shm"), and reads whatever it finds under those names as part
// of the file: the "-wal" of a file that is gone included. A file put where another was, with the
// other's "-wal" or "-journal" left beside it, is read with those changes written over it, and is
// damaged. So every file of the layer is put in its place by FilePlace, and read or copied with what its
// side files hold (SideFilesTakeIn).

// Throws 3044 naming the side file ("'<file>' is not a regular file") when one of the files beside a
// database is there but is no regular file (a FIFO, a socket, a device, a folder): the engine's open of
// it would wait for a writer for good, and a file put in place beside it would never open.
void SideFilesCheck(const QString& path);
// Takes what a database's side files hold into the file itself, so that the file alone is the whole
// database: the commits of its "-wal" are written into it, a change a program left unfinished in its
// "-journal" is undone, and the side files go. Nothing is opened when they hold nothing. Throws as an
// exclusive open does (3050 while the file is open anywhere, 3343 for a file that is no database), and
// 3000 when a side file still holds changes after.
void SideFilesTakeIn(const QString& path);
// Puts a whole database file in the place of another in one rename, so that nothing beside the place is
// ever read over it: what the side files of the file replaced hold is first taken into that file, and
// where that cannot be done (the file is in use, or no database) nothing is replaced and the error says
// why; side files holding changes of a file that is no longer there are refused the same way (75). The
// file moved is first made whole without its own side files. Throws 3044 for a side file of either that
// is no regular file, 75 ("Can't move '<from>' to '<to>': <reason>") when the rename fails; both files
// are then as they were.
void FilePlace(const QString& from, const QString& to);
// The same, but the file replaced stays the database it was under keptAs, a name where no file is (a
// second name of the file, or a copy of it on another file system): its side files go with it where
// they cannot be taken into it (a damaged file), never while it is open anywhere (3050). 75 ("Can't
// copy '<to>' to '<keptAs>': <reason>") when it cannot be kept; nothing is kept when the rename fails.
void FilePlace(const QString& from, const QString& to, const QString& keptAs);
// The same where no file may be replaced: 3204 when a file is at the place, also one put there meanwhile.
void FilePlaceNew(const QString& from, const QString& to);
// Deletes a database file with its side files (they first, so that none is left without the file);
// false when anything of it is left.
bool FileRemove(const QString& path);

// A text as an SQL literal: in single quotes, each quote inside doubled.
QString QuoteText(const QString& text);
// A name in brackets, as the layer writes every identifier.
QString Bracket(const QString& name);

// Writes a compact copy of a closed database to a new file (3204 when the destination exists), with
// what the database's side files hold taken into it first (SideFilesTakeIn).
void CompactDatabase(const QString& source, const QString& destination);
// Writes a copy of an open database into a new file through the engine's online backup, page by page,
// while the database stays open and in use; the copy is then checked whole before it counts. Throws 3204
// when the destination exists, 3044 when its folder does not, 3219 inside an open transaction (the copy
// would hold rows not yet committed), 3049 naming the source when the copy does not check out (the source
// is damaged); a copy that fails or does not check out is removed.
// The pages go in about a hundred steps; after each, progress (when given) learns how many of the pages
// are copied, and may let a window paint. What it runs may use the database: a change made through it
// is copied too, while a transaction it leaves open, or closing the database, ends the copy (3219, 3420).
void BackupDatabase(const Database& source, const QString& destination, const BackupProgress& progress = {});
// Checks a closed database. A sound one has its indexes rebuilt and is rewritten in place. A damaged
// one is salvaged: every row that can still be read, table by table, goes into a new file with the
// same tables, indexes and queries, which then takes the database's place in one rename; the damaged
// file is kept beside it as the database it was, its side files with it (its name + ".damaged", numbered
// when taken). Reports the damage found, what
// each table kept and lost, and any damage left (then nothing was replaced). Throws when the file
// cannot be opened or even its list of tables cannot be read; the file is then untouched.
RepairReport RepairDatabase(const QString& path);

}  // namespace Dao
