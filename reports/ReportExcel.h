#pragma once
// The workbook report writer: the report protocol of ReportForm, written into a one-sheet workbook
// ("Brevon") instead of a window. Row 1 holds the column titles (bold, centred, frozen); each added row
// is one sheet row below it. When the report completes, the workbook is saved to the request's file,
// printed as a cell grid, and handed to the desktop's spreadsheet program, as the request's
// destinations say. When the desktop has no program for it, the workbook stays in the data folder (or
// in the request's file) and a box names the file.
//
// Call order: MReports::ReportExcelCreate, Reset, DefineField per column, Setup, then any sequence of
// AddBlankLine, AddTextLine, AddData and AddLinkedData, or one AddDataFromRecords, and last Completed.
// A false result has shown its message; after a failed Setup or row operation the workbook is gone and
// the writer has left the registry. Completed always ends the writer's life in the registry:
// Completed(false) throws the unfinished workbook away.
//
// Column types: 0 text, 1 number, 2 date, 3 time, 4 callsign, 5 linked callsign, 6 frequency, 7 zone,
// 8 county; the type picks the column's number format and, for AddDataFromRecords, how a log field
// becomes the cell's value. The log links of linked columns are accepted and not kept: a workbook in
// another program cannot lead back to the log.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

namespace Dao {
class Reader;
}
class FontInfo;
class LogRecords;
class QWidget;
class ReportOptions;
class Workbook;

class ReportExcel {
public:
    ReportExcel();
    ~ReportExcel();

    QString sKey;
    int iFieldCount = 0;

    void Reset();
    void DefineField(const QString& sName, const QString& sTitle, int iType, bool bHide, int iJustify, bool bAuto,
                     int iWidth);
    // oFontInfo and oParentForm may be null; the parent's caption shows the progress of
    // AddDataFromRecords.
    bool Setup(ReportOptions& oTheReportOptions, const FontInfo* oFontInfo, QWidget* oParentForm);
    bool AddBlankLine();
    bool AddTextLine(const QString& sText, bool bBold, bool bUnderline);
    // vData[0] goes to column A; missing values leave their cells blank.
    bool AddData(const QList<QVariant>& vData);
    bool AddLinkedData(const QList<QVariant>& vData, const QList<int32_t>& lDBIndexes);
    // One row per record of the selection, from the first; a stop request ends it early.
    bool AddDataFromRecords(LogRecords& oRecords);
    bool Completed(bool bReportOK);
    // Throws away a workbook still being written and leaves the registry.
    void Cleanup();

    // The letters of column n (1 to 78): "A".."Z", "AA".."AZ", "BA".."BZ".
    static QString ColumnLetters(int n);
    // The last column a text row of a report of fieldCount columns spans.
    static int TextRowLastColumn(int fieldCount);
    // Files are Office Open XML workbooks: a name meant for the old format gets the new extension.
    static QString XlsxName(const QString& name);
    // Asks the operator for a workbook's file name ("Excel Report Filename"), starting from suggested: the
    // name chosen (XlsxName), or empty when the dialog was cancelled.
    static QString XlsxNameAsk(const QString& suggested);
    // The number format of a column type.
    static QString NumberFormat(int iType, bool euroDate);

    // Rows written, the title row included (tests).
    int32_t RowCount() const;

private:
    struct Field {
        QString sName;
        QString sTitle;
        int iType = 0;
        bool bHide = false;
        int iJustify = -4108;
        bool bAuto = false;
        int iWidth = 8;
        QString sFormat;
    };

    bool RowFailed(const QString& message);
    // A new file in the data folder named after the report's title, for a workbook shown or kept.
    static QString KeepPath(const QString& title);
    // The file a report to a file is saved to when its request names none, asked of the operator; empty,
    // and said so, when the dialog was cancelled.
    static QString FileNameAsk(const QString& title);
    // The report's title as a file name, without its extension.
    static QString FileBase(const QString& title);
    void ExcelRelease();
    QVariant RecordValue(const QVariant& value, const Field& field) const;
    void CaptionShow(int32_t count);

    QList<Field> fields_;
    bool bEuroDate_ = false;
    ReportOptions* request_ = nullptr;
    QPointer<QWidget> parent_;
    QString parentCaption_;
    std::unique_ptr<Workbook> book_;
    QString sheetFont_;
};
