/*
 * Turns report rows into a one-sheet workbook and delivers it to a file, the printer or the
 * screen. The columns defined between Reset and Setup fix how later cells are formatted and
 * converted. Rows go straight into the open book_, either passed in by the caller or pulled from a
 * record selection. Completed then closes the book and copies, prints or shows it. Cleanup is the
 * common end: it discards book_ and takes the writer out of the registry.
 */
#include "reports/ReportExcel.h"

#include "core/FontInfo.h"
#include "core/LogWindowLink.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogFieldColumns.h"
#include "logdb/LogRecords.h"
#include "platform/DaoReader.h"
#include "platform/Printer.h"
#include "platform/RtError.h"
#include "platform/Ui.h"
#include "platform/Workbook.h"
#include "reports/ExcelValue.h"
#include "reports/MPrinter.h"
#include "reports/MReports.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

namespace {

const QString kTitle = QStringLiteral("Brevon Excel Report");
// The last sheet row a record may take; as records start in row 2, one report holds at most
// 999,998 of them.
constexpr int32_t kRowsMax = 999999;

// The cases are Excel's own horizontal alignment constants for centre, left and right; other
// values leave the alignment to the cell's content.
Workbook::Align AlignOf(int justify)
{
    switch (justify) {
    case -4108: return Workbook::AlignCentre;
    case -4131: return Workbook::AlignLeft;
    case -4152: return Workbook::AlignRight;
    default: return Workbook::AlignGeneral;
    }
}

}  // namespace

QString ReportExcel::XlsxName(const QString& name)
{
    // "Log.xls" becomes "Log.xlsx"; a name already ending in ".xlsx" doesn't match and stays, as
    // does an empty one.
    return name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ? name + QLatin1Char('x') : name;
}

ReportExcel::ReportExcel() = default;

ReportExcel::~ReportExcel()
{
    if (book_)
        book_->Discard();
}

QString ReportExcel::ColumnLetters(int n)
{
    // Each branch shifts n to its own run of letters: 27 gives "AA", 53 gives "BA". Values outside
    // 1 to 78 are clamped to "A" and "BZ".
    if (n <= 26)
        return QString(QChar(u'A' + std::max(n, 1) - 1));
    if (n <= 52)
        return QStringLiteral("A") + QChar(u'A' + n - 27);
    return QStringLiteral("B") + QChar(u'A' + std::min(n, 78) - 53);
}

// The letters are compared as text, not as column numbers: 3 fields give "C" and so 6, 8 fields
// give "H" and so 8, while 27 give "AA", which sorts before "F", and so 6 again.
int ReportExcel::TextRowLastColumn(int fieldCount)
{
    // The merge runs to the last column, or to F where the last column's letters sort before "F".
    return ColumnLetters(fieldCount) < QLatin1String("F") ? 6 : fieldCount;
}

// Types without a case, plain numbers (1) and callsigns included, get the text format "@".
QString ReportExcel::NumberFormat(int iType, bool euroDate)
{
    switch (iType) {
    case 2: return euroDate ? QStringLiteral("DD/MM/YY") : QStringLiteral("MM/DD/YY");
    case 3: return QStringLiteral("HHMM");
    case 6: return QStringLiteral("0.000");
    case 7: return QStringLiteral("00");
    default: return QStringLiteral("@");
    }
}

int32_t ReportExcel::RowCount() const
{
    return book_ ? book_->RowCount() : 0;
}

// Must run before DefineField, because the date order read here is built into each field's format.
// The registry key is left alone, so the writer stays registered.
void ReportExcel::Reset()
{
    fields_.clear();
    iFieldCount = 0;
    if (book_)
        book_->Discard();
    book_.reset();
    bEuroDate_ = TavoInfo::Current().bEuroDate;
    parent_.clear();
    parentCaption_.clear();
}

void ReportExcel::DefineField(const QString& sName, const QString& sTitle, int iType, bool bHide, int iJustify,
                              bool bAuto, int iWidth)
{
    fields_.append(Field{sName, sTitle, iType, bHide, iJustify, bAuto, iWidth, NumberFormat(iType, bEuroDate_)});
    // Kept equal to the size of fields_, since the row loops use it as their bound when indexing
    // fields_.
    iFieldCount = int(fields_.size());
}

bool ReportExcel::Setup(ReportOptions& oTheReportOptions, const FontInfo* oFontInfo, QWidget* oParentForm)
{
    // Only the address is kept, so the caller's request must stay alive until Completed has read
    // its destinations.
    request_ = &oTheReportOptions;
    if (oParentForm) {
        // The QPointer turns null if the window is destroyed during the report, which CaptionShow
        // checks for. The original caption is saved so that each progress text is built from it
        // and not from the previous one.
        parent_ = oParentForm;
        parentCaption_ = oParentForm->windowTitle();
    }
    QList<Workbook::Column> columns;
    for (const Field& field : fields_)
        columns.append(Workbook::Column{field.sTitle, field.sFormat, AlignOf(field.iJustify), field.bHide, field.bAuto,
                                        double(field.iWidth)});
    Workbook::Font font;
    if (oFontInfo && !oFontInfo->sFontName.isEmpty()) {
        font.sName = oFontInfo->sFontName;
        font.xSize = oFontInfo->xFontSize > 0 ? oFontInfo->xFontSize : 10;
        font.bBold = oFontInfo->bFontBold;
        font.bItalic = oFontInfo->bFontItalic;
    }
    book_ = std::make_unique<Workbook>();
    if (!book_->Create(QStringLiteral("Brevon"), columns, font, oTheReportOptions.bCreatePrinter)) {
        // The error text is copied out of the book first, because ExcelRelease destroys it.
        const RtError error = RtError::Make(RtErr::DeviceIO, book_->ErrorText());
        MMsgBox::ErrorMessageShow(QStringLiteral("Problems creating Excel report, can't create Excel spreadsheet"), error,
                                  kTitle);
        ExcelRelease();
        return false;
    }
    return true;
}

// Shared end of a failed row operation: it reads the book's error before releasing the book, and
// its constant false lets callers return the call directly. Later row calls then find no book and
// fail here with "No workbook".
bool ReportExcel::RowFailed(const QString& message)
{
    const RtError error = RtError::Make(RtErr::DeviceIO, book_ ? book_->ErrorText() : QStringLiteral("No workbook"));
    MMsgBox::ErrorMessageShow(message, error, kTitle);
    ExcelRelease();
    return false;
}

bool ReportExcel::AddBlankLine()
{
    if (!book_ || !book_->WriteBlankRow())
        return RowFailed(QStringLiteral("Problems adding blank line to Excel report"));
    return true;
}

bool ReportExcel::AddTextLine(const QString& sText, bool bBold, bool bUnderline)
{
    if (!book_ || !book_->WriteTextRow(sText, TextRowLastColumn(iFieldCount), bBold, bUnderline))
        return RowFailed(QStringLiteral("Problems adding text line to Excel report"));
    return true;
}

bool ReportExcel::AddData(const QList<QVariant>& vData)
{
    if (!book_)
        return RowFailed(QStringLiteral("Problems adding data to Excel report"));
    QList<Workbook::Cell> cells;
    cells.reserve(iFieldCount);
    // QList::value yields an invalid QVariant past the end, so a short vData still fills the row
    // to iFieldCount cells; surplus values are ignored.
    for (int n = 0; n < iFieldCount; ++n)
        cells.append(ExcelValue::Typed(vData.value(n), fields_[n].sFormat, bEuroDate_));
    if (!book_->WriteRow(cells))
        return RowFailed(QStringLiteral("Problems adding data to Excel report"));
    return true;
}

bool ReportExcel::AddLinkedData(const QList<QVariant>& vData, const QList<int32_t>&)
{
    if (!book_)
        return RowFailed(QStringLiteral("Problems adding linked data to Excel report"));
    QList<Workbook::Cell> cells;
    cells.reserve(iFieldCount);
    for (int n = 0; n < iFieldCount; ++n)
        cells.append(ExcelValue::Typed(vData.value(n), fields_[n].sFormat, bEuroDate_));
    if (!book_->WriteRow(cells))
        return RowFailed(QStringLiteral("Problems adding linked data to Excel report"));
    return true;
}

// Brings a raw log value into the form its column type shows, before ExcelValue::Typed makes a
// cell of it with the column's format.
QVariant ReportExcel::RecordValue(const QVariant& value, const Field& field) const
{
    switch (field.iType) {
    case 1: return LogRecords::FormatNumber(value);
    case 2: return LogRecords::FormatVBDate(value);
    case 3: {
        const QString time = LogRecords::FormatTime(value);
        // A four-character time such as "1234" becomes "12:34"; any other length, an empty time
        // included, passes unchanged.
        return time.size() == 4 ? time.left(2) + QLatin1Char(':') + time.mid(2) : time;
    }
    case 4:
    case 5: return LogRecords::FormatString(value, TavoInfo::Current().bLogCallUpperCase);
    case 6: return LogRecords::FormatFrequency(value);
    case 7: return LogRecords::FormatZone(value);
    case 8: return LogRecords::FormatCounty(value);
    default: return LogRecords::FormatString(value, false).replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
}

void ReportExcel::CaptionShow(int32_t count)
{
    if (parent_)
        parent_->setWindowTitle(parentCaption_ + QStringLiteral(" - ") + QString::number(count) + QStringLiteral(" records"));
}

bool ReportExcel::AddDataFromRecords(LogRecords& oRecords)
{
    if (!book_)
        return RowFailed(QStringLiteral("Problems adding records to Excel report"));
    // A plain forward pass reads the selection's query once; otherwise the selection is walked by key.
    QList<int> columns;
    QStringList names;
    for (const Field& f : fields_)
        names << f.sName;
    // On success columns[n] is the reader's column for fields_[n]. A null reader selects the walk
    // through oRecords, and each step of the loop below has to serve both ways.
    std::unique_ptr<Dao::Reader> reader = LogFieldColumns::ForwardReader(oRecords, names, columns);
    if (!reader && !oRecords.MoveFirst())
        return false;
    LogWindowLink& main = LogWindowLink::Current();
    // Clears a stop left over from an earlier run, which would otherwise end this loop before its
    // first record.
    main.StopRequestSet(false);
    QList<Workbook::Cell> cells(iFieldCount);
    // The sheet row about to be written, with row 1 taken by the titles; row - 2 is therefore the
    // number of records written so far.
    int32_t row = 2;
    try {
        while (row <= kRowsMax && !main.StopRequested()) {
            if (reader ? !reader->Next() : oRecords.IsEOF())
                break;
            // Every hundredth row shows the count (98 at row 100) and lets waiting events run,
            // which gives a stop request the chance to arrive.
            if (row % 100 == 0) {
                CaptionShow(row - 2);
                QCoreApplication::processEvents();
            }
            // A QSO another copy of the program deleted meanwhile is passed over.
            if (!reader && oRecords.EntryGone()) {
                // Moves on without raising row, so entries passed over are not counted and leave
                // no gap in the sheet.
                if (!oRecords.MoveNext())
                    return false;
                continue;
            }
            for (int n = 0; n < iFieldCount; ++n) {
                const QVariant value = reader ? reader->Value(columns[n]) : oRecords.GetField(fields_[n].sName);
                cells[n] = ExcelValue::Typed(RecordValue(value, fields_[n]), fields_[n].sFormat, bEuroDate_);
            }
            // book_ is tested again for each row because the events processed above may run
            // Cleanup, which empties it.
            if (!book_ || !book_->WriteRow(cells))
                return RowFailed(QStringLiteral("Problems adding records to Excel report"));
            if (!reader && !oRecords.MoveNext())
                return false;
            ++row;
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems adding records to Excel report"), kTitle);
        ExcelRelease();
        return false;
    }
    // After three records row is 5, so the caption ends at 3. A stopped run also gets here and
    // returns true, leaving a shorter report that can still be completed.
    CaptionShow(row - 2);
    return true;
}

// Closes the book first, then serves file, printer and screen in that order, all from the closed
// private file. That file has to last until the final Cleanup.
bool ReportExcel::Completed(bool bReportOK)
{
    // An abandoned report counts as handled: the book is discarded and the result is true.
    if (!bReportOK || !book_ || !request_) {
        Cleanup();
        return true;
    }
    const ReportOptions& request = *request_;
    // Names the stage in progress for the message in the catch block; an empty step leaves out the
    // ", can't ..." part.
    QString step = QStringLiteral("set column attributes");
    try {
        if (!book_->Close()) {
            if (book_->WriteFailed())
                step = QStringLiteral("save report");
            throw RtException(RtErr::DeviceIO, book_->ErrorText());
        }
        // The path to open on screen: the private file until a copy has been saved under the
        // requested name.
        QString shown = book_->ClosedPath();
        QString fileName = XlsxName(request.sCreateFileName);
        // A cancelled dialog leaves the name empty, which skips the save but not the printer or
        // the screen.
        if (request.bCreateFile && fileName.isEmpty())
            fileName = FileNameAsk(request.sTitle);
        if (request.bCreateFile && !fileName.isEmpty()) {
            RtError cause;
            // A failed save is reported but doesn't end the report; shown keeps the private path,
            // so the screen branch makes its own copy.
            if (book_->SaveCopy(fileName, &cause))
                shown = fileName;
            else
                MMsgBox::ErrorMessageShow(QStringLiteral("Couldn't save report as '") + fileName + QLatin1Char('\''),
                                          cause, QStringLiteral("Save Excel Report"));
        }
        if (request.bCreatePrinter) {
            step = QStringLiteral("print report");
            // When the printer doesn't start, printing is skipped and the report goes on to the
            // screen.
            if (MPrinter::PrinterStart({}, 9999, nullptr)) {
                try {
                    book_->PrintGrid(Printer::Current());
                } catch (...) {
                    // Ends the print job before the error travels on to the outer handler, so a
                    // started job isn't left open.
                    MPrinter::PrinterEnd();
                    throw;
                }
                RtError unfinished;
                if (!MPrinter::PrinterEnd(&unfinished))
                    throw RtException(unfinished);
            }
        }
        if (request.bCreateScreen) {
            step.clear();
            // A workbook that lives only in the private file is shown from the data folder: the program
            // that shows it may still read it after this program has ended, and where no program shows
            // it the operator finds it there.
            if (shown == book_->ClosedPath()) {
                const QString kept = KeepPath(request.sTitle);
                RtError cause;
                if (!book_->SaveCopy(kept, &cause))
                    throw RtException(cause);
                shown = kept;
            }
            if (!Ui::Current().OpenUrl(shown, request.sTitle))
                Ui::MsgBox(QStringLiteral("No program on this computer opens Excel workbooks.\r\nThe report was saved as '") +
                               shown + QStringLiteral("'."),
                           Ui::OKOnly | Ui::Information, kTitle);
        }
        // Comes last because it discards the private file that the steps above read from.
        Cleanup();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems displaying Excel report") +
                                      (step.isEmpty() ? QString() : QStringLiteral(", can't ") + step),
                                  kTitle);
        ExcelRelease();
        return false;
    }
}

// Shows the save dialog for .xlsx files with a prompt before replacing; the name chosen still
// passes through XlsxName, so a typed ".xls" is corrected.
QString ReportExcel::XlsxNameAsk(const QString& suggested)
{
    QString name = suggested;
    QString folder, bare;
    MFiles::PathSplit(name, folder, bare);
    const int flags = MFiles::FlagSaveDialog | MFiles::FlagNoLogFiles | MFiles::FlagFullPath | MFiles::FlagAskReplace |
                      MFiles::FlagCheckExists;
    if (!MFiles::FileDialogOpen(flags, folder, name, QStringLiteral("Excel Files (*.xlsx)|*.xlsx"), nullptr,
                                WindowRegistry::Current().oLogForm, QStringLiteral("Excel Report Filename"),
                                QStringLiteral("xlsx")))
        return {};
    return XlsxName(name);
}

QString ReportExcel::FileNameAsk(const QString& title)
{
    const QString name = XlsxNameAsk(MFiles::AppFilePath(FileBase(title) + QStringLiteral(".xlsx"), false));
    if (name.isEmpty())
        MReports::FileNotChosenSay(QStringLiteral("Excel report"), kTitle);
    return name;
}

// Letters, digits, blanks and underscores are kept and anything else becomes a hyphen: "Log: 5/6"
// gives "Log- 5-6". A blank title gives "Report".
QString ReportExcel::FileBase(const QString& title)
{
    QString base;
    for (const QChar c : title.trimmed())
        base += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('_') ? c : QLatin1Char('-');
    return base.isEmpty() ? QStringLiteral("Report") : base;
}

QString ReportExcel::KeepPath(const QString& title)
{
    const QString base = FileBase(title);
    // A workbook kept earlier is never replaced: the operator may have changed it.
    QString path = MFiles::AppFilePath(base + QStringLiteral(".xlsx"), false);
    // Counts up until a name is free: "Log.xlsx", then "Log (2).xlsx", then "Log (3).xlsx".
    for (int n = 2; QFile::exists(path); ++n)
        path = MFiles::AppFilePath(base + QStringLiteral(" (%1).xlsx").arg(n), false);
    return path;
}

void ReportExcel::ExcelRelease()
{
    if (book_)
        book_->Discard();
    Cleanup();
}

// Can be called repeatedly: without a book there is nothing to discard, and removing an
// unregistered key just returns false. Leaving the registry comes last because it may drop the
// last reference to this writer, so callers must not touch members afterwards.
void ReportExcel::Cleanup()
{
    if (book_)
        book_->Discard();
    book_.reset();
    request_ = nullptr;
    if (!sKey.isEmpty())
        MReports::ReportExcelRemove(sKey);
}
