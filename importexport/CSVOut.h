#pragma once
// The CSV export: CSVOpts asks which entries, which of the 45 fields and whether a header line; the file
// is chosen; the report request selects the entries (all, or the main window's selection) and one line
// is written per entry, the header line first when wanted. Values are separated by commas; each is one
// line, a line break, tab or other control character written as a blank; a value that is empty or holds
// a blank, comma or double quote is quoted, its quotes doubled. Numbers use
// "." for the decimals. The file is UTF-8, without a byte-order mark, so that a file of plain ASCII
// values is what it always was. Nothing replaces an existing file unless the export ran: a cancelled or
// empty selection leaves the old file as it was.

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

class CSVInfo;
class QCheckBox;
class QRadioButton;

class CSVOpts : public QDialog {
    Q_OBJECT
public:
    explicit CSVOpts(QWidget* parent = nullptr);

    // Reads the settings into info, shows the dialog modally; True after OK with the choices in info.
    bool GetOptions(CSVInfo& info);

    void OKClick();
    void SelectAll(bool selected);

private:
    void Build();

    CSVInfo* info_ = nullptr;
    QRadioButton* allRecords_ = nullptr;
    QRadioButton* selectedRecords_ = nullptr;
    QCheckBox* writeHeader_ = nullptr;
    std::array<QCheckBox*, 46> fields_{};  // 1 to 45
};

class CSVOut {
public:
    // The whole export; True when every entry was written or a stop was honoured.
    bool ExportCSV();

    // Appends a value to a line by the separator and quoting rules; a value a spreadsheet would run as
    // a formula goes with an apostrophe in front, as text.
    static void ValueAppend(QString& line, const QString& value);
    // The text of a stored value of a field kind (CSVInfo::Kind).
    static QString ValueText(int kind, const QVariant& value);
};
