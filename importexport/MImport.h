#pragma once
// The export driver: chosen QSOs of the open log written to a file, for ADIF with the optional
// "LoTW Sent" / "eQSL Sent" marking.

#include <QList>
#include <QString>
#include <cstdint>

namespace MImport {

enum ExportType : int { ExportText = 0, ExportADIF = 3 };

// Asks which QSOs to export, asks for the file and writes them, then tells "N entries written to
// <path>" (title "Export Log"). The day-first option is off for the whole run. A stop request (File >
// Stop, Esc) ends the walk: the file keeps the records written before it. Marking happens only after
// the file was committed, on the QSOs written. True when the walk reached the end or a stop.
// Type 0 (the own text format) has no writer yet and does nothing.
bool LogExport(int iExportType);

// Sets the LoTW (field "LOTWSent") or eQSL ("eQSLSent") sent date of the listed QSOs, in batched
// transactions. False after a message.
bool SentDateMark(const QList<int32_t>& lIndexes, const QString& sField, const QString& sRecordDate);

}  // namespace MImport
