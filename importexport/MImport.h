#pragma once
// The export driver: chosen QSOs of the open log written to a file, for ADIF with the optional
// "LoTW Sent" / "eQSL Sent" marking.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class LogRecords;

namespace MImport {

enum ExportType : int { ExportText = 0, ExportADIF = 3 };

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
// Type 0 (the own text format) has no writer yet and does nothing.
bool LogExport(int iExportType);

// Sets the LoTW (field "LOTWSent") or eQSL ("eQSLSent") sent date of the listed QSOs, in batched
// transactions. False after a message.
bool SentDateMark(const QList<int32_t>& lIndexes, const QString& sField, const QString& sRecordDate);

}  // namespace MImport
