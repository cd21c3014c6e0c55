#pragma once
// The log database: the one open log of the program. A log is one database file (".log") holding the
// QSO table Tavo with its award dates (Awards), QSL addresses (Address) and own-station rows
// (StationInfo), the named values of the log (Values) and the stored queries All and All-Formatted.
//
// Opening a log is the moment at which it is brought up to date: missing tables, fields and indexes
// are made, old tables are upgraded in place, the stored queries are written again and the stored
// QSOs receive the corrections that the loaded prefix file and the program call for. An empty file
// becomes a complete log on its first open.
//
// Every operation that fails shows one error box and returns false; callers test the flag.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class LogRecords;

namespace Dao {
class Database;
class Recordset;
}  // namespace Dao

namespace TavoDB {

// --- module state -----------------------------------------------------------------------------------

struct State {
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::unique_ptr<Dao::Database> oLogDatabase;  // the open log, none while no log is open
    std::shared_ptr<LogRecords> oLogRecords;      // all QSOs in table mode: saving and duplicate seeks
    std::shared_ptr<LogRecords> oMainSelection;   // the main window's selection, made on its first use
    std::unique_ptr<Dao::Recordset> oValues;      // table record set over Values on IValues
    // The log changed since its last backup, as the file said when this copy last read or stored it;
    // another copy sharing the log may have changed or backed it up since: decisions ask BackupDue.
    bool bChangedSinceBackup = false;
    bool bChangedSinceDXUpdate = false;           // the log changed since the award summary was built
    bool bPowerSingle = false;                    // Power is a Single field: fractional powers stay
    bool bUpdateBusy = false;                     // the corrections' busy state is showing
    // The TavoIndex of the first QSO stored as new since the main window or the import set it to 0.
    int32_t lFirstSavedIndex = 0;
};

// The program's one log state. Reset closes an open log without writing anything (tests).
State& Get();
void Reset();

// --- the log file -----------------------------------------------------------------------------------

// Opens a log and brings it up to date (tables, named values, selection, stored queries, change flags,
// corrections). A failed open may leave the database open: the caller closes with LogClose.
bool LogOpen(const QString& path, bool exclusive, bool readOnly);
// Makes an empty log file; its first open builds every table.
bool LogCreate(const QString& path);
// Writes the change flags, releases the selections and closes the database. Always true.
bool LogClose();
// The set-up every open runs: named values, the four QSO tables, the selection, the stored queries.
bool DatabaseSetup();

// --- tables -----------------------------------------------------------------------------------------

// A log made before text compared without regard to the case of every letter (its text fields and
// indexes then knew A to Z only) is rebuilt with the database layer's text collation, all tables in
// one transaction; nothing happens for a current or read-only log. Runs first, before any record set.
bool TextCollationCheck();
bool MainTableCheck();
bool MainTableCreate();
bool MainTableUpdate();
// Widens a Text field (a field already as wide or wider is left alone), dropping the two named
// indexes (empty names for none) that hold it; all or nothing.
bool FieldSizeChange(const QString& table, const QString& field, int newSize, const QString& firstIndex,
                     const QString& secondIndex);
// The size of a text field of the Tavo or StationInfo table as every log this program makes or upgrades
// holds it ("Tavo", "Call": 15); 0 for a field that is not text or not known. A longer value cannot be
// stored there.
int TextFieldSize(const QString& table, const QString& field);
// True when the answer in exists is valid; a missing table means a missing field.
bool FieldExists(const QString& table, const QString& field, bool& exists);
bool IndexExists(const QString& table, const QString& index, bool& exists);
bool AwardsTableCheck();
bool AwardsTableCreate();
bool AddressTableCheck();
bool AddressTableCreate();
bool StationInfoTableCheck();
bool StationInfoTableCreate();
// Text fields of this database layer always accept the empty text: nothing to change. Always true.
bool ZeroLengthAllow(Dao::Database* database, const QString& table, const QString& markerField);

// --- stored queries ---------------------------------------------------------------------------------

// Writes All and All-Formatted (creating them when missing); errors are ignored. Always true.
bool QueriesCreate();
QString AllQuerySql();
QString AllFormattedQuerySql();

// --- named values and change flags ------------------------------------------------------------------

bool ValuesTableOpen();
bool ValuesTableCreate();
// With no log open: true, value untouched. A name without a row reads as the empty text.
bool ValueGet(const QString& name, QString& value);
// True when the stored value, upper-cased, is "TRUE".
bool ValueGetFlag(const QString& name);
// With no log open: true, nothing stored.
bool ValueSet(const QString& name, const QString& value);
// Both change flags set: the log changed. Calls BackupDueMark; called inside the change's transaction,
// before its commit, with the database object the change was written through (the open log's when
// none is given).
void LogChangedMark(Dao::Database* changed = nullptr);
// The log changed since its last backup: "ChangedSinceBackup" stored as "True" and the mark of a backup
// copy (BackupCopyMark) taken from it, through the database object the change was written through and
// inside the change's transaction when one is open, so that they are kept exactly when the change is,
// and a kill, a crash or a power cut leaves the backup due. Both are read as the file holds them at that
// moment, never taken from what this copy of the program stored before: another copy sharing the log
// may have backed it up since. A change that leaves the award status as it was (the sent dates an
// export marks) calls it alone. Throws RtException when the mark cannot be stored (the caller's
// transaction then goes back, the change with it). Within one write transaction the file is asked once:
// no other copy can back the log up while it is open, and a rollback that may have undone the mark's
// write (a nested one's included) has the next change ask again.
void BackupDueMark(Dao::Database* changed = nullptr);
// How many times a change has asked the file for the backup mark (BackupDueMark) since the start.
uint64_t BackupMarkQuestions();
// Whether the open log is due for a backup, as the file says now ("ChangedSinceBackup"); the flag
// takes the answer. Every decision to back up asks this. False with no log open.
bool BackupDue();
// The stamp of the open log's commits by other copies of the program sharing it, taken before a
// backup's copy (-1 when it cannot be had).
qint64 BackupStamp();
// The log has just been backed up as it stood at copiedAt (BackupStamp; -1 for as it stands now):
// "ChangedSinceBackup" stored as "False" and the flag cleared, unless another copy committed a change
// since, which the copy may lack: the log then stays due. False when nothing was cleared.
bool BackupDoneMark(qint64 copiedAt = -1);
// Makes a copy of the open log, written into a file that is not yet in its place, one of the log's
// backups: the copy holds "ChangedSinceBackup" False and "LastBackup" day ("yyyy-mm-dd"), so that a copy
// opened as the log after a restore says when it was backed up, and "BackupCopy" the file name it is
// put in place under, the mark by which the program tells its own backups from any other file named
// like one. Throws RtException when the copy cannot be written.
void BackupCopyMark(const QString& copyPath, const QString& name, const QString& day);
// Whether the file at path is a backup the program made under that file name (BackupCopyMark), as it
// made it: false for any other file, one that is no log, a copy renamed since and a copy changed since
// (opened as the log, a change takes the mark from it) included. The file is only read.
bool IsBackupCopy(const QString& path);
// The named value that marks a backup copy. A copy of a log made any other way (File > Copy Log) is
// the operator's and goes without it.
QString BackupCopyMarkName();
// Deletes a backup copy that is still as the backup made it (IsBackupCopy) and that nothing has open:
// not the log of this or of another running copy of the program. False, with the file left, otherwise.
bool BackupCopyRemove(const QString& path);
// The change count of the log: raised by every LogChangedMark, every open and every new selection by
// index list (its rows change while its SQL stays the same), never lowered during the run. A result built
// from the log and stamped with the count still stands while the count is the same.
uint64_t ChangeCount();
void ChangeCountRaise();

// --- corrections of stored QSOs ---------------------------------------------------------------------

bool LogDataUpdate();
void UpdateBusySet(bool busy);
bool OldPrefixesUpdate(QString& changes);
bool DeletedPrefixesUpdate(QString& changes);
bool DeletedPrefixUpdate(const QString& prefix, const QString& deletedPrefix, const QString& lastDate,
                         QString& changes);
bool CountryNamesUpdate(float storedVersion);
bool ZonesUpdate(float storedVersion);
bool StatesUpdate();
bool SatelliteFieldsUpdate();

// --- temporary tables and the QSO list of a call ----------------------------------------------------

// Makes a table for the session's own use: a TEMP table of this connection, so that two copies sharing
// a log never see or drop each other's tables; it lives until it is dropped or the log is closed.
// Lists run from element 1 (element 0 is not used). Text fields hold up to 255 characters. Index i
// gets indexFields[i] ("A;B"), the primary flag when i equals primaryIndex, and indexUnique[i].
bool TempTableCreate(const QString& name, const QStringList& textFields, const QStringList& integerFields,
                     const QStringList& longFields, const QStringList& singleFields, const QStringList& booleanFields,
                     const QStringList& indexNames, int primaryIndex, const QStringList& indexFields,
                     const QList<bool>& indexUnique);
// True when a table was dropped; false (and no message) when there was none.
bool TempTableDelete(const QString& name);

// The earlier QSOs of a call as display lines, newest first, at most 100: a QSL mark ("#" received,
// "*" sent), the date, the time, the MHz and the mode; lines and indexes run from element 1. Name, QTH
// and state become those of the oldest listed QSO that has one (left as passed when none is listed).
// False, with only the empty element 0, for a call the search syntax refuses ("<", "~" alone: the
// reason is on the status line) and after an error box.
bool QSOListByCall(const QString& callsign, QStringList& lines, QList<int32_t>& indexes, QString& name,
                   QString& qth, QString& state, bool includeLOTW);

// --- maintenance of a closed log --------------------------------------------------------------------

bool MaintenanceFileSelect(const QString& operation, QString& path);
bool LogCompact();
bool LogRepair();

}  // namespace TavoDB
