#pragma once
// The CSV export's fields and choices: the 45 log fields (LogFieldColumns) with the kind of value each
// holds, which are exported, whether a header line is written, all entries or the main window's
// selection, and the last file written. The choices live in "CSVOut.ini" in the data folder:
//
//   [Brevon-CSVOut]
//   Version=<program version>
//   CSVOut-LastFile=<path>               (only when set)
//   CSVOut-IncludeHeader=True|False
//   CSVOut-Field=<log field> True|False  (45 lines, in table order)
//
// Keys are read in any letter case, with "=" or a blank after them; a field line naming no field of the
// table (also one in another letter case) is passed over; a comment (";") is skipped; any other line is
// reported with its number and reading goes on.

#include <QString>
#include <QStringList>
#include <array>

class CSVInfo {
public:
    static constexpr int kFieldCount = 45;
    // Kinds of value (iCSVFieldType).
    enum Kind : int { KindText = 0, KindNumber = 1, KindDate = 2, KindTime = 3, KindCall = 4, KindFrequency = 6, KindZone = 7 };

    QString sCSVFileName;       // full path of the last file written
    float xConfigVersion = 0;   // the version that wrote the settings
    bool bWriteHeader = true;
    bool bAllLogRecords = true;  // set by the options dialog for each export, not stored

    CSVInfo();

    // The fixed columns of the table; the choices are left as they are.
    void Initialize() {}
    // The defaults, then "CSVOut.ini" over them. True when read to its end or missing.
    bool ConfigRead();
    // Rewrites "CSVOut.ini" whole. False after a reported failure.
    bool ConfigWrite() const;
    // The file's lines as ConfigWrite makes them.
    QStringList ConfigLines(const QString& version) const;
    static QString ConfigPath();

    // Field 1 to 45.
    bool bFieldSelected(int i) const { return Valid(i) && selected_[size_t(i)]; }
    void bFieldSelected(int i, bool selected);
    QString sLogFieldName(int i) const;
    QString sCSVFieldName(int i) const;
    int iCSVFieldType(int i) const;

private:
    static bool Valid(int i) { return i >= 1 && i <= kFieldCount; }
    void Defaults();

    std::array<bool, kFieldCount + 1> selected_{};
};
