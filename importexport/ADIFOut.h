#pragma once
// Writes QSOs to an ADIF file: our header, then one record per LogEntry in a fixed tag order, lines
// kept below 80 characters (an item is never split; " <EOR>" is appended without a check), an empty
// line after every record. The export driver is its one user. The file is UTF-8, and each declared
// length counts the bytes of its value. What is written reads back as it was: a single-line value goes
// as one line (its line breaks as blanks), a tab or other control character goes as a blank, and no
// line of a multi-line address starts with "<", where a reader would take it for the next data
// specifier.
//
// The file is written through a QSaveFile: nothing replaces an existing file until ADIFCloseFile
// commits it, so a caller that marks QSOs as sent does so only after the close has succeeded.
// Record dates are read month first (mm/dd/yy): the driver holds the day-first option off.

#include <QString>
#include <memory>

class LogEntry;

namespace TextFile {
class Writer;
}

class ADIFOut {
public:
    ADIFOut();
    ~ADIFOut();
    ADIFOut(const ADIFOut&) = delete;
    ADIFOut& operator=(const ADIFOut&) = delete;

    // Creates the file and writes the header; an empty sFilename asks for one (dialog title
    // sFileHeading) and hands the chosen path back. False after a message, or on a cancelled dialog.
    bool ADIFOpenFile(QString& sFilename, const QString& sFileHeading);
    // Writes one QSO's record.
    bool ADIFExportNext(const LogEntry& oLogEntry);
    // Commits the file. False, after "Can't write ADIF file <path>", when it could not be written;
    // a file that was never opened closes quietly.
    bool ADIFCloseFile();

    // One record's text with CR LF line ends, as ADIFExportNext writes it (lengths count UTF-8 bytes).
    static QString RecordText(const LogEntry& oLogEntry);

private:
    std::unique_ptr<TextFile::Writer> file_;
    QString path_;
};
