#pragma once
// A write-only spreadsheet workbook of one sheet, stored as an Office Open XML file (.xlsx).
//
// The sheet is written in order, row by row, straight to disk (libxlsxwriter in constant-memory mode),
// so a workbook of any length costs the same memory. Create writes the title row (row 1: bold, centred,
// frozen so that it stays in view); each Write call adds the next row below it. Close finishes the
// sheet (column widths, fitted widths, hidden columns) into a private file; SaveCopy then puts a copy
// where the operator asked for it, through a temporary file beside the target, so that a failed save
// leaves the previous file as it was. Discard throws everything away.
//
// Cells arrive already typed (number, text or nothing) together with the text they show; the shown
// text is what the automatic column widths are measured on, in the sheet's font. Every cell gets one
// format made of its column's number format and alignment, the sheet's font and the row's bold and
// underline; one format is kept per distinct combination.
//
// The sheet also tells the spreadsheet program not to flag numbers stored as text. Numbers in the file
// (cells, widths, font sizes) are written with "." whatever the locale of the process.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

struct RtError;

class Printer;

class Workbook {
public:
    enum Align : int { AlignGeneral = 0, AlignLeft, AlignCentre, AlignRight };

    struct Column {
        QString sTitle;
        QString sNumberFormat = QStringLiteral("@");  // the spreadsheet's own format codes
        Align align = AlignGeneral;
        bool bHidden = false;
        bool bAutoFit = false;
        double xWidth = 8.43;  // in character widths of the sheet font's digits
    };

    struct Font {
        QString sName = QStringLiteral("Arial");
        double xSize = 10;
        bool bBold = false;
        bool bItalic = false;
    };

    struct Cell {
        enum Kind : uint8_t { Blank, Number, Text };
        Kind kind = Blank;
        double xNumber = 0;
        QString sText;  // a Text cell's value; for a Number, the text it shows in its format
    };

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Starts the workbook and writes the title row. With keepForPrinting the shown texts are kept in
    // memory as well, for PrintGrid.
    bool Create(const QString& sheetName, const QList<Column>& columns, const Font& font, bool keepForPrinting);
    // The next row; missing cells are blank, extra ones are ignored.
    bool WriteRow(const QList<Cell>& cells);
    // The next row as one text over the cells from the first column to lastColumn (from 1), merged.
    bool WriteTextRow(const QString& text, int lastColumn, bool bold, bool underline);
    bool WriteBlankRow();
    // Rows written so far, the title row included.
    int32_t RowCount() const;

    // Finishes the sheet and writes the file to a private place (ClosedPath). No row can follow.
    bool Close();
    QString ClosedPath() const;
    // After a Close that failed: true when the sheet was finished and the file could not be written.
    bool WriteFailed() const;
    // Copies the closed workbook to path; on failure nothing is left at path but what was there, and
    // error holds the run-time error of the cause, as a save of any other file names it (76 with the
    // folder that does not exist, 70 a folder that may not be written, 61 a full disk ...).
    bool SaveCopy(const QString& path, RtError* error = nullptr);
    // Stops writing (when still open) and removes the private file.
    void Discard();

    // Prints the visible columns as a grid on the printer, the title row at the top of every page. The
    // columns are printed in bands as wide as the page: all rows of the first band, then from a new page
    // those of the next. The caller owns the print job.
    void PrintGrid(Printer& printer) const;

    // The width a column was given by Close (character units); 0 before.
    double ColumnWidth(int column) const;
    // The last failure, as text.
    QString ErrorText() const;

    // The width in character units that fits a text of the sheet font (tests, the fitting itself).
    double FitWidth(const QString& text, bool bold) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
