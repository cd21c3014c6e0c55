#pragma once
// The registry of open report writers and the report index file.
//
// Every text report window is created here (ReportFormCreate), kept under its key ("1", "2", ... from
// one counter for the whole run, which the workbook writers share) until it cleans itself up, and
// closed here at shut-down (ReportsCloseAll). A completed report window outlives the code that filled
// it; the registry is what holds it.
//
// The report index file remembers, for each line of a report, which log entries its linked fields
// stand for: a temporary file of fixed records, record n for line n, each holding a 16-bit
// little-endian byte count (fields × 4) and per field the entry's TavoIndex as 4 bytes, most significant
// first (0: no entry). ReportIndexGoToEntry moves the main window to such an entry.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class ReportExcel;
class ReportForm;

namespace MReports {

// A new report window (hidden) with the next key, or null after "Can't add new report form to list".
ReportForm* ReportFormCreate();
// Removes a key; false, silently, when it is not registered.
bool ReportFormRemove(const QString& key);
// A new workbook writer with the next key, held until its Cleanup; null after "Can't add new Excel report
// to list".
std::shared_ptr<ReportExcel> ReportExcelCreate();
// Lets go of a writer; false, silently, when the key is not registered.
bool ReportExcelRemove(const QString& key);
int ReportExcelCount();
// The next key of the shared counter.
QString ReportKeyNext();
// Every registered window cleans up (its files deleted) and closes; every workbook writer cleans up.
void ReportsCloseAll();
int ReportFormCount();

// Creates and opens an index file for iFieldCount linked fields.
bool ReportIndexOpen(int iFieldCount, QString& sFileName, int& iFileNumber);
// Appends one record; lDBIndexes[i - 1] belongs to field i, missing ones count as 0.
bool ReportIndexWrite(int iFileNumber, int iFieldCount, const QList<int32_t>& lDBIndexes);
// The TavoIndex stored for a line (from 1) and field (from 1); throws when the record cannot be read.
int32_t ReportIndexRead(int iFileNumber, int32_t lLine, int iField);
// Moves the main window to the entry of a line's field.
bool ReportIndexGoToEntry(int iFileNumber, int32_t lLine, int iField);
// Closes and deletes the file; false, silently, on failure.
bool ReportIndexClose(const QString& sFileName, int iFileNumber);

// Says that a report asked for as a file was not saved because no file name was chosen; what names the
// report ("report", "Excel report").
void FileNotChosenSay(const QString& what, const QString& title);

// Forgets the counter and every registered window without closing it (tests).
void Reset();

}  // namespace MReports
