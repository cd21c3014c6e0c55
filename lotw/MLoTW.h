#pragma once
// LoTW confirmations: the menu commands and the steps of a validation run.
//
// A run (LoTWDataValidate) holds every record of a LoTW report file against the open log. It reads
// the file once for its program id and own calls (LoTWFileScan), then record by record: each record
// is checked for its QSO data, matched with a log entry (LogRecordMatch, LoTWMatch.h), its station
// fields compared (LoTWFieldCheck.h), and what is to be reported goes into the temporary table
// LOTWReport (LoTWRecord.h), from which the report is written at the end (LoTWReport.h). When
// applying, conflicts are settled in the conflict editor and the entries saved.
//
// LoTWDownloadValidate fetches the report through the download dialog, checks the file for a refused
// login and for records (DownloadCheck), and validates it without applying.

#include <QString>
#include <QStringList>
#include <functional>

class ADIFIn;
class LogEntry;

namespace MLoTW {

// --- menu commands ---------------------------------------------------------------------------------

// sFileName empty: the operator chooses the file and the chosen path is written back. True when the
// run ended normally with its report written; false when refused, cancelled or aborted.
bool LoTWDataValidate(QString& sFileName, bool bApply);
// Download, check and validate (never applies).
bool LoTWDownloadValidate();
// True when the file holds at least one CALL field and no sign of a refused login.
bool DownloadCheck(const QString& sPath);
// Back from a run in view mode, the main window shows its current entry again with its place in the
// selection (a run's progress texts and questions leave the status line and the fields behind); in
// any other mode the status line shows the place alone.
void MainEntryShow();

// --- file choice and pre-scan ----------------------------------------------------------------------

// The open dialog in the data folder's LoTW folder; false when cancelled.
bool LoTWFileSelect(QString& sFileName);
// Reads the whole file: asks once when it is not flagged as a LoTW file, collects every own call
// and, for two or more, lets the operator choose. sIgnore gets the calls to pass over (index 0 empty).
// The reader is back at the start of the file when it returns true.
bool LoTWFileScan(QStringList& sIgnore, ADIFIn& oReader, const QString& sFileName);
// The record's own call, upper case and trimmed, with a trailing number, "QRP", "QRPP" or "P"
// designator removed; empty when the record has none.
QString OwnCallStrip(const LogEntry& oRecord);

// --- links ------------------------------------------------------------------------------------------

// What the commands reach in the composition root.
struct Links {
    // The dated backup of the open log before applying, made whatever the day already holds, beside the
    // day's copies and never over one (true when made).
    std::function<bool()> LogBackup;
};
Links& Seams();

}  // namespace MLoTW
