// The log file: open, create, close and the set-up of every open; the named values and the change
// flags; the module's state.

#include "logdb/TavoDB.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/Tavo.h"
#include "logdb/LogRecords.h"
#include "logdb/SharedLogWait.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDBInternal.h"
#include "platform/Dao.h"

#include <QCoreApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <initializer_list>
#include <unistd.h>

namespace TavoDB {

using Internal::Db;
using Internal::Show;

// --- state ------------------------------------------------------------------------------------------

namespace {
const QString kBackupFlag = QStringLiteral("ChangedSinceBackup");
const QString kBackupCopy = QStringLiteral("BackupCopy");

const QString kValueSql = QStringLiteral("SELECT [XValue] FROM [Values] WHERE [XName] = ?1");

// Stores a named value through a database object of a log (the open log's own, another connection to
// it, or a log that is not open), in the caller's transaction when one is open.
void ValueStore(Dao::Database& db, const QString& name, const QString& value)
{
    db.Execute(QStringLiteral("UPDATE [Values] SET [XValue] = ?1 WHERE [XName] = ?2"), {value, name});
    if (db.RecordsAffected() == 0)
        db.Execute(QStringLiteral("INSERT INTO [Values] ([XName], [XValue]) VALUES (?2, ?1)"), {value, name});
}

// Stores the log as changed since its last backup: "ChangedSinceBackup" True, and the mark of a backup
// copy gone. A copy opened as the log and changed is the operator's log from its first change on, which
// no rotation of backups counts or deletes. Both are read as the file holds them now, since another copy
// of the program sharing the log may have backed it up a moment ago; only what is not so is written.
void ChangedStore(Dao::Database& db)
{
    // Asked at the first change of every transaction: one question settles the common case, a log
    // already so.
    static const QString kSoAlready = QStringLiteral(
        "SELECT upper((SELECT [XValue] FROM [Values] WHERE [XName] = ?1)) = 'TRUE' "
        "AND NOT EXISTS (SELECT 1 FROM [Values] WHERE [XName] = ?2)");
    if (db.Scalar(kSoAlready, {kBackupFlag, kBackupCopy}).toInt() == 1)
        return;
    if (db.Scalar(kValueSql, {kBackupFlag}).toString().toUpper() != QLatin1String("TRUE"))
        ValueStore(db, kBackupFlag, QStringLiteral("True"));
    if (!db.Scalar(kValueSql, {kBackupCopy}).isNull())
        db.Execute(QStringLiteral("DELETE FROM [Values] WHERE [XName] = ?1"), {kBackupCopy});
}

// The write transaction (Dao::Database::WriteTransactionId) in which the log was last found or made due
// for its backup: no other copy can back the log up while it is still open, so the later changes in it
// (of a batch, an import, a LoTW apply) store the mark without asking again. Anything else that writes
// the mark forgets it.
quint64 gMarkedIn = 0;
uint64_t gMarkQuestions = 0;

bool IsBackupMarkName(const QString& name)
{
    return name.compare(kBackupFlag, Qt::CaseInsensitive) == 0 || name.compare(kBackupCopy, Qt::CaseInsensitive) == 0;
}
}  // namespace

State::State() = default;
State::~State() = default;

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    State& st = Get();
    st.oLogRecords.reset();
    st.oMainSelection.reset();
    st.oValues.reset();
    if (st.oLogDatabase) {
        try {
            st.oLogDatabase->Close();
        } catch (const RtException&) {
        }
        st.oLogDatabase.reset();
    }
    st.bChangedSinceBackup = false;
    st.bChangedSinceDXUpdate = false;
    st.bPowerSingle = false;
    st.bUpdateBusy = false;
    st.lFirstSavedIndex = 0;
}


// --- helpers ----------------------------------------------------------------------------------------

namespace Internal {

Dao::Database& Db()
{
    Dao::Database* db = Get().oLogDatabase.get();
    if (!db || !db->IsOpen())
        throw RtException(RtErr::ObjectNotSet);
    return *db;
}

void Show(const QString& message, const RtException& error, const QString& title)
{
    MMsgBox::ErrorMessageShow(message, error.Error(), title, 48);
}

bool IsMissing(long number)
{
    return number == Dao::Err::ObjectNotFound || number == Dao::Err::ItemNotFound;
}

QString LogPathText()
{
    return Tavo::Get().sCurrentLogPath;
}

float VersionValue(const QString& text)
{
    return MVal::ValSingle(text.trimmed());
}

QString VersionText(float version)
{
    return QString::number(double(version), 'f', 2);
}

void RollbackQuietly(Dao::Database& db, int toLevel)
{
    try {
        while (db.IsOpen() && db.TransactionLevel() > toLevel)
            db.Rollback();
    } catch (const RtException&) {
    }
}

void RollbackQuietly(int toLevel)
{
    if (Dao::Database* db = Get().oLogDatabase.get())
        RollbackQuietly(*db, toLevel);
}

int TransactionLevel()
{
    const Dao::Database* db = Get().oLogDatabase.get();
    return db && db->IsOpen() ? db->TransactionLevel() : 0;
}

void EventsRun()
{
    QCoreApplication::processEvents();
}

}  // namespace Internal

namespace {

const QString kOpenTitle = QStringLiteral("Open Old Log");
const QString kCreateTitle = QStringLiteral("Create New Log");
const QString kUpdating = QStringLiteral("Updating database...");

// Tells the main window, when the scope ends, that the open log has changed (another log, or none).
struct ToldOfChange {
    ToldOfChange() = default;
    ToldOfChange(const ToldOfChange&) = delete;
    ToldOfChange& operator=(const ToldOfChange&) = delete;
    ~ToldOfChange() { LogWindowLink::Current().LogChanged(); }
};

QString OpenLeadIn(const QString& path)
{
    return QStringLiteral("Can't open log '") + path + QLatin1Char('\'');
}

// A file without any write permission is read-only for everyone, the administrator included; a file or
// folder the program cannot write is read-only for this run (the engine writes its journal beside the
// log, so the folder must take new files).
bool WritableForLog(const QString& path)
{
    // The mode bits alone (WriteUser would be the process's own access, which the check below asks).
    constexpr QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    for (const QFileInfo& info : {file, folder}) {
        if (!(info.permissions() & anyWrite))
            return false;
        if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
            return false;
    }
    return true;
}

// The refusal of a file that another program or another copy of this one holds.
QString InUseText(const QString& leadIn, const QString& what)
{
    return leadIn + QStringLiteral("\r\n\r\nThe ") + what +
           QStringLiteral(" is in use by another program or another copy of Tavo.");
}

// A log's tables, each known by fields that only it has: its key and the fields that came with the table
// (a table of such a name without them is another program's).
struct LogTable {
    const char* name;
    std::initializer_list<const char*> fields;
};
constexpr const char* kQsoTable = "Tavo";
const LogTable kLogTables[] = {
    {kQsoTable, {"Date", "Time", "Call"}}, {"Values", {"XName", "XValue"}},
    {"Awards", {"TavoIndex", "ADate1"}},  {"Address", {"TavoIndex", "Address1"}},
    {"StationInfo", {"InfoIndex", "MyCall"}},
};

// Whether a table of the file is the log's table of its name.
bool LogsTable(const Dao::Database& db, const QString& table)
{
    for (const LogTable& known : kLogTables) {
        if (table.compare(QLatin1String(known.name), Qt::CaseInsensitive) != 0)
            continue;
        try {
            const Dao::TableDef def = db.TableDefGet(table);
            return std::all_of(known.fields.begin(), known.fields.end(),
                               [&](const char* field) { return def.HasField(QLatin1String(field)); });
        } catch (const RtException&) {
            return false;  // a table this layer cannot even read the layout of is no log's
        }
    }
    return false;
}

// What a look at a file before it opens as a log finds. A file is a log when it holds a log's QSO table,
// whatever else it holds (a user's own tables, views, indexes and triggers beside it), or nothing of its
// own: an empty database becomes a log, and so does a log whose set-up stopped half way. Anything else is
// another program's database, which opening it as a log would fill with a log's tables.
struct Look {
    enum { Log, Foreign, Unreadable } verdict = Log;
    QStringList tables;  // of its own (Foreign)
    QStringList views;
    RtError failure;  // why the file cannot be looked at (Unreadable)
};

// The file is only looked at (Dao::Database::OpenToInspect), so it stays byte for byte as it was and
// nothing is made beside it. A file the look cannot open is left to the open itself to say what is wrong
// with it, unless the look could not read past a change a program left unfinished: the open would undo
// that change before anything could tell whether the file is a log.
Look Inspect(const QString& path)
{
    Look look;
    std::unique_ptr<Dao::Database> probe;
    try {
        probe = Dao::Database::OpenToInspect(path);
    } catch (const RtException& e) {
        if (e.Number() == Dao::Err::UnfinishedChange) {
            look.verdict = Look::Unreadable;
            look.failure = e.Error();
        }
        return look;
    }
    try {
        for (const QString& table : probe->TableNames()) {
            if (!LogsTable(*probe, table))
                look.tables << table;
            else if (table.compare(QLatin1String(kQsoTable), Qt::CaseInsensitive) == 0)
                return look;
        }
        look.views = probe->QueryDefNames();
    } catch (const RtException& e) {
        look.verdict = Look::Unreadable;
        look.failure = e.Error();
        return look;
    }
    if (!look.tables.isEmpty() || !look.views.isEmpty())
        look.verdict = Look::Foreign;
    return look;
}

// Refuses another program's database with a box naming what it holds of its own, and a file that cannot
// be looked at without changing it with the reason.
bool ForeignRefused(const QString& path)
{
    const Look look = Inspect(path);
    if (look.verdict == Look::Unreadable) {
        MMsgBox::ErrorMessageShow(OpenLeadIn(path) + QStringLiteral("\r\n\r\nThe file could not be looked at to tell ") +
                                      QStringLiteral("whether it is a log. It was left as it was"),
                                  look.failure, kOpenTitle, 48);
        return true;
    }
    if (look.verdict != Look::Foreign)
        return false;
    constexpr qsizetype kNamed = 5;
    const QStringList own = look.tables + look.views;
    QString named = own.mid(0, kNamed).join(QStringLiteral(", "));
    if (own.size() > kNamed)
        named += QStringLiteral(", ...");
    const QString kinds = look.views.isEmpty()    ? QStringLiteral("tables")
                          : look.tables.isEmpty() ? QStringLiteral("views")
                                                  : QStringLiteral("tables and views");
    MMsgBox::ErrorMessageShow(OpenLeadIn(path) + QStringLiteral("\r\n\r\nThe file is another program's database: it ") +
                                  QStringLiteral("holds ") + kinds + QStringLiteral(" of its own (") + named +
                                  QStringLiteral(") and no log's QSO table. It was left as it was."),
                              nullptr, kOpenTitle, 48);
    return true;
}

// A damaged log opens all the same, and a read that meets the damage says only that it failed: the
// operator hears once, after that failure's own box, that the log is damaged and what mends it, and can
// save what is still readable before more goes in. (A check of every page at each open would cost ten
// times the open of a sound log.)
void DamageTell(const QString& path)
{
    QTimer::singleShot(0, qApp, [path] {
        MMsgBox::ErrorMessageShow(QStringLiteral("The log '") + path +
                                      QStringLiteral("' is damaged: parts of it cannot be read.\r\n\r\n") +
                                      QStringLiteral("Close the log and choose File > Repair Log to keep every QSO ") +
                                      QStringLiteral("that can still be read."),
                                  nullptr, kOpenTitle, 48);
    });
}

}  // namespace

QString Internal::LogInUseText(const QString& path)
{
    return InUseText(OpenLeadIn(path), QStringLiteral("log"));
}

// --- the log file -----------------------------------------------------------------------------------

bool LogOpen(const QString& path, bool exclusive, bool readOnly)
{
    // Whatever the outcome, what windows listed of the log before is gone.
    const ToldOfChange told;
    State& st = Get();
    if (st.oLogDatabase)
        LogClose();
    ChangeCountRaise();

    if (!readOnly) {
        int attributes = 0;
        if (MFiles::FileAttrGet(path, attributes, false) &&
            ((attributes & MFiles::AttrReadOnly) || !WritableForLog(path))) {
            MMsgBox::ErrorMessageShow(OpenLeadIn(path) + QStringLiteral(", file is read-only.\r\n\r\n") +
                                          QStringLiteral("Change the properties of the file to include write permission."),
                                      nullptr, kOpenTitle, 48);
            return false;
        }
    }

    if (ForeignRefused(path))
        return false;
    try {
        st.oLogDatabase = Dao::Database::Open(path, exclusive, readOnly);
    } catch (const RtException& e) {
        if (e.Number() == Dao::Err::CannotLock)
            MMsgBox::ErrorMessageShow(Internal::LogInUseText(path), nullptr, kOpenTitle, 48);
        else
            Show(OpenLeadIn(path), e, kOpenTitle);
        return false;
    }

    st.oLogDatabase->SetDamageNotice([path] { DamageTell(path); });
    if (!DatabaseSetup()) {
        // A failed upgrade may have started the busy state, which only the corrections end otherwise.
        if (st.bUpdateBusy)
            UpdateBusySet(false);
        return false;
    }
    st.bChangedSinceBackup = ValueGetFlag(kBackupFlag);
    st.bChangedSinceDXUpdate = ValueGetFlag(QStringLiteral("ChangedSinceDXUpdate"));
    if (!LogDataUpdate())
        return false;
    // From now on a write that meets another copy's waits for it. The open itself does not: a log that
    // another copy holds while a correction is due is reported as in use at once.
    if (!exclusive && !readOnly)
        st.oLogDatabase->SetLockWait(SharedLogWait());
    return true;
}

bool LogCreate(const QString& path)
{
    const QString leadIn = QStringLiteral("Can't create new log");
    try {
        std::unique_ptr<Dao::Database> db = Dao::Database::Create(path);
        db->Close();
        return true;
    } catch (const RtException& e) {
        if (e.Number() == Dao::Err::CannotLock)
            MMsgBox::ErrorMessageShow(InUseText(leadIn, QStringLiteral("file")), nullptr, kCreateTitle, 48);
        else
            Show(leadIn, e, kCreateTitle);
        return false;
    }
}

bool LogClose()
{
    const ToldOfChange told;
    State& st = Get();
    // A read-only open cannot store anything; its flags were only read. The flag is written only when
    // it changed, so closing a shared log that this copy did not change takes no write lock.
    // "ChangedSinceBackup" is not written here: each change and each backup stored it as the log
    // stood at that moment, and another copy sharing the log may have done either since.
    if (st.oValues && st.oLogDatabase && !st.oLogDatabase->IsReadOnly()) {
        const QString name = QStringLiteral("ChangedSinceDXUpdate");
        const QString text = st.bChangedSinceDXUpdate ? QStringLiteral("True") : QStringLiteral("False");
        QString stored;
        if (!ValueGet(name, stored) || stored != text)
            ValueSet(name, text);
    }
    st.oLogRecords.reset();
    st.oValues.reset();
    st.oMainSelection.reset();
    if (st.oLogDatabase) {
        try {
            st.oLogDatabase->Close();
        } catch (const RtException&) {
        }
        st.oLogDatabase.reset();
    }
    return true;
}

bool DatabaseSetup()
{
    State& st = Get();
    LogWindowLink& window = LogWindowLink::Current();
    window.SetMousePointer(LogWindowLink::PointerBusy);
    bool ok = false;
    try {
        Db();
        ok = TextCollationCheck() && ValuesTableOpen() && MainTableCheck() && AwardsTableCheck() &&
             AddressTableCheck() && StationInfoTableCheck();
        if (ok) {
            st.oLogRecords = std::make_shared<LogRecords>();
            ok = st.oLogRecords->SelectRecordsAll(st.oLogDatabase.get(), LogRecords::SelectTable);
        }
        if (ok)
            QueriesCreate();
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't open/update database"), e, QStringLiteral("Setup Database"));
        ok = false;
    }
    if (ok)
        window.LogComment(QString(), 0);
    window.SetMousePointer(LogWindowLink::PointerNormal);
    return ok;
}

// --- named values -----------------------------------------------------------------------------------

bool ValuesTableOpen()
{
    State& st = Get();
    st.oValues.reset();
    const QString title = QStringLiteral("Open Values Table");
    bool exists = false;
    try {
        exists = Db().TableExists(QStringLiteral("Values"));
    } catch (const RtException& e) {
        if (!Internal::IsMissing(e.Number())) {
            Show(QStringLiteral("Can't open values table"), e, title);
            return false;
        }
    }
    if (!exists) {
        LogWindowLink::Current().LogComment(kUpdating, LogWindowLink::CommentBlink);
        if (!ValuesTableCreate())
            return false;
    }
    try {
        Dao::Database& db = Db();
        ZeroLengthAllow(&db, QStringLiteral("Values"), QStringLiteral("XValue"));
        std::unique_ptr<Dao::Recordset> values = db.OpenRecordset(QStringLiteral("Values"), Dao::RecordsetType::Table);
        values->SetIndex(QStringLiteral("IValues"));
        st.oValues = std::move(values);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create values table"), e, title);
        return false;
    }
}

bool ValuesTableCreate()
{
    try {
        Dao::TableDef def;
        def.sName = QStringLiteral("Values");
        def.indexes << Dao::IndexDef::FromFieldList(QStringLiteral("IValues"), QStringLiteral("XName"), true, true);
        def.fields << Dao::FieldDef::Text(QStringLiteral("XName"), 20) << Dao::FieldDef::Text(QStringLiteral("XValue"), 255);
        Db().TableCreate(def);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create Values table"), e, QStringLiteral("Update Log File"));
        return false;
    }
}

bool ValueGet(const QString& name, QString& value)
{
    Dao::Recordset* values = Get().oValues.get();
    if (!values)
        return true;
    try {
        values->Seek(QStringLiteral("="), {name});
        value = values->NoMatch() ? QString() : values->Value(QStringLiteral("XValue")).toString();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't get value for '") + name + QLatin1Char('\''), e, QStringLiteral("Get Database Value"));
        return false;
    }
}

bool ValueGetFlag(const QString& name)
{
    QString value;
    if (!ValueGet(name, value))
        return false;
    return value.toUpper() == QLatin1String("TRUE");
}

bool ValueSet(const QString& name, const QString& value)
{
    Dao::Recordset* values = Get().oValues.get();
    if (!values)
        return true;
    if (IsBackupMarkName(name))
        gMarkedIn = 0;
    Dao::Database* db = Get().oLogDatabase.get();
    const int level = db ? db->TransactionLevel() : 0;
    try {
        // In a transaction of its own: on a shared log the row is written once another copy's write is
        // done, and what runs while it waits finds the record set as it was.
        if (db)
            db->BeginTrans();
        values->Seek(QStringLiteral("="), {name});
        if (values->NoMatch()) {
            values->AddNew();
            values->SetValue(QStringLiteral("XName"), name);
        } else {
            values->Edit();
        }
        values->SetValue(QStringLiteral("XValue"), value);
        values->Update();
        if (db)
            db->CommitTrans();
        return true;
    } catch (const RtException& e) {
        try {
            if (values->GetEditMode() != Dao::EditMode::None)
                values->CancelUpdate();
        } catch (const RtException&) {
        }
        if (db)
            db->RollbackTo(level);
        Show(QStringLiteral("Can't set value for '") + name + QLatin1Char('\''), e, QStringLiteral("Set Database Value"));
        return false;
    }
}

namespace {
uint64_t gChangeCount = 1;
}  // namespace

uint64_t ChangeCount()
{
    return gChangeCount;
}

void ChangeCountRaise()
{
    ++gChangeCount;
}

void LogChangedMark(Dao::Database* changed)
{
    ChangeCountRaise();
    LogWindowLink::Current().LogChanged();
    Get().bChangedSinceDXUpdate = true;
    BackupDueMark(changed);
}

void BackupDueMark(Dao::Database* changed)
{
    State& st = Get();
    Dao::Database* db = changed ? changed : st.oLogDatabase.get();
    if (db == st.oLogDatabase.get() || !db)
        st.bChangedSinceBackup = true;
    // A log that cannot be written, or a database that is no log, has nothing to store.
    if (!db || !db->IsOpen() || db->IsReadOnly())
        return;
    const quint64 transaction = db->WriteTransactionId();
    if (transaction != 0 && transaction == gMarkedIn)
        return;
    if (!db->TableExists(QStringLiteral("Values")))
        return;
    ++gMarkQuestions;
    ChangedStore(*db);
    gMarkedIn = transaction;
}

uint64_t BackupMarkQuestions()
{
    return gMarkQuestions;
}

bool BackupDue()
{
    State& st = Get();
    if (!st.oValues)
        return false;
    st.bChangedSinceBackup = ValueGetFlag(kBackupFlag);
    return st.bChangedSinceBackup;
}

qint64 BackupStamp()
{
    const Dao::Database* db = Get().oLogDatabase.get();
    try {
        return db && db->IsOpen() ? db->CommitStamp() : -1;
    } catch (const RtException&) {
        return -1;
    }
}

bool BackupDoneMark(qint64 copiedAt)
{
    State& st = Get();
    Dao::Database* db = st.oLogDatabase.get();
    if (!st.oValues || !db)
        return false;
    gMarkedIn = 0;
    // Checked and stored in one transaction, which keeps every other copy's commit out meanwhile.
    const int level = db->TransactionLevel();
    try {
        db->BeginTrans();
        const bool unchanged = copiedAt < 0 || db->CommitStamp() == copiedAt;
        if (unchanged)
            ValueStore(*db, kBackupFlag, QStringLiteral("False"));
        db->CommitTrans();
        st.bChangedSinceBackup = !unchanged && ValueGetFlag(kBackupFlag);
        return unchanged;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(*db, level);
        Show(QStringLiteral("Can't set value for '") + kBackupFlag + QLatin1Char('\''), e,
             QStringLiteral("Set Database Value"));
        return false;
    }
}

namespace {
// Whether a log file not open as the log is a backup copy as the backup made it: it carries the mark,
// which names the file as it is named now, and has not been changed since (a copy opened as the log and
// changed by a build that left the mark on it holds "ChangedSinceBackup" True).
bool MadeCopy(Dao::Database& db, const QString& path)
{
    if (!db.TableExists(QStringLiteral("Tavo")) || !db.TableExists(QStringLiteral("Values")))
        return false;
    const QVariant mark = db.Scalar(kValueSql, {kBackupCopy});
    return !mark.isNull() && mark.toString().compare(QFileInfo(path).fileName(), Qt::CaseInsensitive) == 0 &&
           db.Scalar(kValueSql, {kBackupFlag}).toString().toUpper() != QLatin1String("TRUE");
}
}  // namespace

void BackupCopyMark(const QString& copyPath, const QString& name, const QString& day)
{
    std::unique_ptr<Dao::Database> copy = Dao::Database::Open(copyPath, true, false);
    copy->BeginTrans();
    ValueStore(*copy, kBackupFlag, QStringLiteral("False"));
    ValueStore(*copy, QStringLiteral("LastBackup"), day);
    ValueStore(*copy, kBackupCopy, name);
    copy->CommitTrans();
    copy->Close();
}

bool IsBackupCopy(const QString& path)
{
    try {
        return MadeCopy(*Dao::Database::OpenToInspect(path), path);
    } catch (const RtException&) {
        return false;
    }
}

QString BackupCopyMarkName()
{
    return kBackupCopy;
}

bool BackupCopyRemove(const QString& path)
{
    try {
        // Opened alone: every open of a database file holds its presence lock, so this open is refused
        // while the file is open anywhere (as the log of this or another running copy of the program, or
        // to be looked at), and no open can begin until the file is gone.
        std::unique_ptr<Dao::Database> copy = Dao::Database::Open(path, true, false);
        const bool removed = MadeCopy(*copy, path) && ::unlink(QFile::encodeName(path).constData()) == 0;
        copy->Close();
        return removed;
    } catch (const RtException&) {
        return false;
    }
}

}  // namespace TavoDB
