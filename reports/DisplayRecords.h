#pragma once
// The log listings of the Display menu and of the call popups: one fixed-column text line per entry in
// a report window, each line linked to its entry.
//
// Types: 1 short, 2 medium, 3 long (entries chosen in the Report Options dialog), 4 the chosen entries
// into a workbook (DisplayRecordsExcel), 6 all entries of one call (straight to the window), 7 the entries whose stored country prefix differs from the one their
// callsign gives. Every line starts with date, time, call, frequency, mode and prefix.

#include <QString>

class LogEntry;

namespace DisplayRecords {

// Builds and shows a listing; sTheCall is used by type 6 (empty: the main window's call field, which
// callCurrent gives). True when the listing was completed.
bool DisplayRecords(int iDisplayType, const QString& sTheCall, const QString& callCurrent = QString());

// The chosen entries into a workbook through the Display/Excel dialog; true when the export succeeded.
bool DisplayRecordsExcel();

// The heading and one entry's line of a type ("" for an entry that type 7 leaves out).
QString Heading(int iDisplayType);
QString Line(int iDisplayType, const LogEntry& entry);
// The QSL column: "CNF" with a received date, "OUT" with only a sent one, else three blanks.
QString QSLStatus(const LogEntry& entry);

}  // namespace DisplayRecords
