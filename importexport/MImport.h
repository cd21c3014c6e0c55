#pragma once
// The import and export drivers. Import: QSOs of a file brought into the open log (ImportDriver does
// the run). Export: chosen QSOs of the open log written to a file, for ADIF with the optional
// "LoTW Sent" / "eQSL Sent" marking.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class ImportDriver;
class LogEntry;
class LogRecords;

namespace MImport {

enum ExportType : int { ExportText = 0, ExportADIF = 3 };

// --- import ---------------------------------------------------------------------------------------------

// A reader of a text import type: fills the entry from the next record of the driver's import file
// (ImportDriver::ImportLineRead) and returns true; at the end of the file sets bEOF; false without bEOF
// when the record gave no QSO.
using ImportReader = std::function<bool(ImportDriver& driver, LogEntry& entry, bool& bEOF)>;
// The readers of the text types, filled by their own code; a type without its reader is refused.
struct ImportReaders {
    ImportReader TextImport;      // type 0, the own fixed-width text format
    ImportReader CTResImport;     // type 1, CT .RES contest logs
    ImportReader CabrilloImport;  // type 4, Cabrillo contest logs
    const ImportReader& ForType(int iImportType) const;
};
ImportReaders& Readers();

// Imports a file of the type (0 own text, 1 CT .RES, 3 ADIF, 4 Cabrillo) into the open log: the options
// wizard, the file, the run, the result box. The review of an entry that fails its checks is the main
// window's (Include / Skip / Stop) when a person runs the program, a Yes / No / Cancel question when the
// Ui is scripted or no window is there.
bool LogImport(int iImportType);
// The review in the main window: the entry waits in mode 7 until Include, Stop or Skip is pressed (or
// the window goes away, which stops the import), in a local event loop; Include takes the fields back
// into the entry. Returns the ImportDriver review answer.
int ReviewInWindow(LogEntry& entry);

// A QSL flag word as the log holds it: "-", "YES" and "Y" (any case) "?", "NO" and "N" empty, any
// other text unchanged.
QString QslFlagConvert(const QString& sFlag);

// --- export ---------------------------------------------------------------------------------------------

// The report request through which an export chooses its QSOs, as every report does. The reports sit
// above this layer, so the request is reached through Seams().ReportRun, which the start-up fills with
// the report request and its options dialog.
struct ExportRequest {
    // Asked: the request's title and its status-line prefix, help topic, record choice (4 the main
    // window's selection), sort, writable record set, and the option buttons under their comment
    // (button 1 preset).
    QString sTitle;
    QString sTitlePrefix;
    int iHelpID = 0;
    bool bGetSource = true;  // the options dialog asks which entries
    int iRecordsSelect = 4;
    QString sSourceSortBy;
    bool bEnableRecordUpdates = false;
    QString sOptionsComment;
    QStringList sOptionButtons;
    // Answered: the option button chosen (1 when the request has none).
    int iOptionButton = 1;
};

struct Links {
    // Asks the request, selects its entries, runs body over them and then gives the main window back its
    // mode and position. False, without running body, when the dialog was cancelled or nothing was
    // selected (the request says so itself).
    std::function<bool(ExportRequest& request, const std::function<void(LogRecords& records)>& body)> ReportRun;
};
Links& Seams();

// Asks which QSOs to export (through Seams().ReportRun; nothing without it), asks for the file and
// writes them, then tells "N entries written to <path>" (title "Export Log"). The day-first option is off for the whole run. A stop request (File >
// Stop, Esc) ends the walk: the file keeps the records written before it. Marking happens only after
// the file was committed, on the QSOs written. True when the walk reached the end or a stop.
// Type 0 writes the own text format (no marking).
bool LogExport(int iExportType);

// What an export says at its end: "N entries written to <path>", and, when a close stopped it before
// the end of its entries (the file then holds only part of them), " before the export was stopped".
QString ExportWrittenText(int32_t count, const QString& path, bool stoppedByClose);

// Sets the LoTW (field "LOTWSent") or eQSL ("eQSLSent") sent date of the listed QSOs, in batched
// transactions. False after a message.
bool SentDateMark(const QList<int32_t>& lIndexes, const QString& sField, const QString& sRecordDate);

}  // namespace MImport
