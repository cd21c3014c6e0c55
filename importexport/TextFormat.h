#pragma once
// The program's own text format and the contest-log readers of the import driver.
//
// Own format: one QSO per line of 466 columns, each field in fixed columns (see the table in
// TextFormat.cpp), ended by CR LF. A value longer than its column is cut at the column, so it never
// shifts the fields after it; right-aligned fields are padded with leading blanks. A tab or other control
// character of a value is written, and read, as a blank. Reading takes every field back trimmed; the mode, cut to four characters by the writer, is brought back to the log's name.
// The frequency is written with a point; a decimal comma in a file made elsewhere reads as the point, in
// every locale.
// Columns count characters. Files are written in UTF-8; the import file reads as UTF-8 when it is
// valid UTF-8 and as Windows-1252 otherwise, so the files of older builds read as they always did.
//
// Contest logs: Cabrillo (the CONTEST line names the exchange layout of the QSO lines) and CT .RES files
// (the contest type comes from the import wizard). The exchange goes into the notes. A Cabrillo QSO line
// is read in its layout's columns when it keeps to them and by blanks otherwise; a line whose call
// cannot be told either way is passed over and counted, the first such line shown in the result box.

#include <QString>

class ImportDriver;
class LogEntry;

namespace MImport {

constexpr int kTextLineWidth = 466;

// The entry as one line of the own format, without its line end.
QString TextEntryLine(const LogEntry& entry);
// The fields of a line of the own format into the entry (a short line gives empty fields).
void TextEntryRead(const QString& line, LogEntry& entry);

// The import readers (types 0 own text, 4 Cabrillo, 1 CT .RES): the next non-blank line of the driver's
// file into the entry; true for a QSO and at the end of the file (with bEOF); false for a line that
// gives no QSO. A frequency in no band sends the entry to review, naming the file's own text for it. A
// last line that ends without its line end and lacks fields (shorter than the own format's line, or
// without the received exchange of its layout or the last field of its contest) is counted for the
// result box.
bool TextImport(ImportDriver& driver, LogEntry& entry, bool& bEOF);
bool CabrilloImport(ImportDriver& driver, LogEntry& entry, bool& bEOF);
bool CTResImport(ImportDriver& driver, LogEntry& entry, bool& bEOF);

// The MHz text of a Cabrillo frequency field: the VHF/UHF band codes and letters, kHz below 30 MHz
// ("14025" is 14.025), band numbers in MHz above of any length ("144", "1296", "10368"); "?" for the
// bands the log has no frequency for.
QString CabrilloFrequency(const QString& field);

}  // namespace MImport
