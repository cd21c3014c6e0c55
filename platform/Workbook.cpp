/*
 * Builds one sheet with libxlsxwriter behind a temporary file and keeps beside it the measured
 * column widths and, on request, the shown texts. Create must succeed first; the write calls then
 * append at a shared row counter, Close turns the measurements into column settings and has the
 * library write the file, and only then can SaveCopy copy it out. PrintGrid draws from the kept
 * texts and the widths Close set, not from the file. Discard frees the book and removes the file;
 * Create and the destructor run it too, and it leaves the error text standing.
 */
#include "platform/Workbook.h"

#include "platform/NumericLocale.h"
#include "platform/Printer.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Column widths are counted in widths of the font's widest digit; the spreadsheet program adds five
// pixels of margin to every column and measures at 96 dpi.
constexpr double kMaxWidth = 255;
// Rows count from 0, so the last one that can be written is 1048575.
constexpr lxw_row_t kMaxRows = 1048576;

// Advance widths of one font at 96 dpi, with a table for the Latin-1 range so that measuring a
// sheet of a hundred thousand rows stays cheap.
class Measure {
public:
    void Set(const QFont& font)
    {
        // The one-pixel image only lends its resolution to the metrics: 3780 dots per metre times
        // 0.0254 is about 96 dpi, so a 10 point font is about 13.3 pixels high whatever the
        // screen.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(3780);
        device.setDotsPerMeterY(3780);
        metrics_ = std::make_unique<QFontMetricsF>(font, &device);
        widest_ = 0;
        for (int c = 0; c < 256; ++c) {
            table_[c] = metrics_->horizontalAdvance(QChar(c));
            widest_ = std::max(widest_, table_[c]);
        }
    }
    // Adds up single advances, so kerning is not counted, and a character outside the basic plane
    // is measured as its two surrogate halves.
    double Width(const QString& text) const
    {
        double width = 0;
        for (QChar c : text)
            width += c.unicode() < 256 ? table_[c.unicode()] : metrics_->horizontalAdvance(c);
        return width;
    }
    // No text of n characters from the table is wider than this.
    double Bound(qsizetype n) const { return double(n) * widest_; }
    double DigitWidth() const
    {
        double width = 0;
        for (char c = '0'; c <= '9'; ++c)
            width = std::max(width, table_[uint8_t(c)]);
        return width;
    }

private:
    // Null until Set has run, so Width needs Set first for text beyond Latin-1.
    std::unique_ptr<QFontMetricsF> metrics_;
    std::array<double, 256> table_{};
    double widest_ = 0;
};

// The permissions a newly created file would get under the process's umask: with a mask of 022,
// 0666 becomes 0644, which is read and write for the owner and read for group and others.
QFileDevice::Permissions DefaultPermissions()
{
    // umask can only be read by setting it, so it is cleared and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) permissions |= QFileDevice::WriteOther;
    return permissions;
}

// One row as PrintGrid needs it. Cells are indexed by column; a merged row holds its single text
// in cells[0], and a blank row holds no cells at all.
struct KeptRow {
    QStringList cells;
    bool merged = false;
};

}  // namespace

// The whole state of one workbook. Create replaces it with a fresh one, so nothing of an earlier
// sheet carries over.
struct Workbook::Impl {
    // Owned here from Create until Close or Free; the sheet and all formats belong to it and end
    // with it.
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    QString path;
    QByteArray pathBytes;
    QList<Column> columns;
    Font font;
    QHash<QString, lxw_format*> formats;
    // One format per column, in column order; the pointers are borrowed from the book.
    std::vector<lxw_format*> dataFormats;
    std::vector<double> fitted;    // widest shown text per column, pixels
    std::vector<double> widths;    // as Close set them
    lxw_row_t row = 0;             // the next row to write (0-based)
    // Set by Close once the book is handed over, even if writing failed; an empty path beside it
    // marks that failure.
    bool closed = false;
    QString error;
    Measure plain;
    Measure bold;
    // Width of the widest digit in pixels. Create keeps it at 1 or more because WidthOfPixels
    // divides by it.
    double digit = 7;
    bool keep = false;
    // The first entry is the title row, the others follow in sheet order; stays empty unless keep
    // is set.
    std::vector<KeptRow> kept;

    // Returns the format for this combination, making it on first use. Needs an open book, and the
    // result is valid only as long as that book.
    lxw_format* Format(const QString& numberFormat, Align align, bool isBold, bool underline)
    {
        // The separator keeps the end of the number format apart from the alignment digit: "@",
        // centred, bold and not underlined gives "@", the separator, then "2B-".
        const QString key = numberFormat + QLatin1Char('\x1f') + QString::number(int(align)) + QLatin1Char(isBold ? 'B' : '-') +
                            QLatin1Char(underline ? 'U' : '-');
        if (lxw_format* found = formats.value(key))
            return found;
        lxw_format* format = workbook_add_format(book);
        const QByteArray name = font.sName.toUtf8();
        format_set_font_name(format, name.constData());
        format_set_font_size(format, font.xSize);
        if (isBold || font.bBold)
            format_set_bold(format);
        if (font.bItalic)
            format_set_italic(format);
        if (underline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (!numberFormat.isEmpty()) {
            const QByteArray code = numberFormat.toUtf8();
            format_set_num_format(format, code.constData());
        }
        switch (align) {
        case AlignLeft: format_set_align(format, LXW_ALIGN_LEFT); break;
        case AlignCentre: format_set_align(format, LXW_ALIGN_CENTER); break;
        case AlignRight: format_set_align(format, LXW_ALIGN_RIGHT); break;
        // General alignment sets nothing, which leaves the side to the spreadsheet program.
        default: break;
        }
        formats.insert(key, format);
        return format;
    }

    // Success leaves an earlier error text in place, so the text means something only after a call
    // that failed.
    bool Check(lxw_error result)
    {
        if (result == LXW_NO_ERROR)
            return true;
        error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }

    // Shared gate of the three row calls. A null sheet covers a workbook never created as well as
    // a discarded one.
    bool Writable()
    {
        if (!sheet || closed) {
            error = QStringLiteral("The workbook is not open");
            return false;
        }
        if (row >= kMaxRows) {
            error = QStringLiteral("The sheet is full");
            return false;
        }
        return true;
    }

    // Raises the column's widest width. The cheap bound is tried first, so many texts are never
    // summed: with a widest character of 15 pixels and 100 already fitted, 6 characters (90) are
    // skipped and 7 (105) are measured.
    void Fit(size_t column, const QString& text, const Measure& measure)
    {
        if (column < fitted.size() && measure.Bound(text.size()) > fitted[column])
            fitted[column] = std::max(fitted[column], measure.Width(text));
    }

    // Turns pixels into character units, rounded up to the next 1/256 and capped at 255. With 7
    // pixel digits, 50.3 pixels become 51 + 2 = 53, then 53 / 7 = 7.571, stored as 1939 / 256 =
    // 7.574.
    double WidthOfPixels(double pixels) const
    {
        const double chars = (std::ceil(pixels) + 2) / digit;
        return std::min(kMaxWidth, std::ceil(chars * 256) / 256);
    }

    // Drops the book without writing the file. Clearing both pointers makes a second call do
    // nothing and makes Writable refuse further rows.
    void Free()
    {
        if (book) {
            lxw_workbook_free(book);
            book = nullptr;
            sheet = nullptr;
        }
    }
};

Workbook::Workbook() : d_(std::make_unique<Impl>()) {}

Workbook::~Workbook()
{
    Discard();
}

bool Workbook::Create(const QString& sheetName, const QList<Column>& columns, const Font& font, bool keepForPrinting)
{
    // The library writes numbers (cells, widths, font sizes) with printf, which follows the locale.
    const NumericLocale::CNumbersScope cNumbers;
    // Must come before the state is replaced: the assignment below would lose the pointer to an
    // open book and the path of its file.
    Discard();
    Impl& d = *d_;
    d = Impl();
    d.columns = columns;
    d.font = font;
    d.keep = keepForPrinting;
    if (columns.isEmpty() || columns.size() > 16384) {
        d.error = QStringLiteral("A sheet needs 1 to 16384 columns");
        return false;
    }
    // Serves to reserve a unique name. The library writes to that path on its own, so automatic
    // removal is off and the file is closed again; from here on Discard has to remove it.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/Brevon-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open()) {
        d.error = file.errorString();
        return false;
    }
    d.path = file.fileName();
    d.pathBytes = QFile::encodeName(d.path);
    file.close();

    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so rows must be written in
    // ascending order and a finished row can't be changed.
    options.constant_memory = LXW_TRUE;
    d.book = workbook_new_opt(d.pathBytes.constData(), &options);
    if (!d.book) {
        d.error = QStringLiteral("Can't start the workbook");
        QFile::remove(d.path);
        return false;
    }
    const QByteArray name = sheetName.toUtf8();
    d.sheet = workbook_add_worksheet(d.book, name.constData());
    if (!d.sheet) {
        d.error = QStringLiteral("Bad sheet name");
        // The error is set before this call and survives it, so ErrorText still gives the reason.
        Discard();
        return false;
    }

    // Two tables are needed because titles are always bold, while data cells are bold only if the
    // sheet's font is.
    QFont qfont(font.sName);
    qfont.setPointSizeF(font.xSize);
    qfont.setItalic(font.bItalic);
    qfont.setBold(font.bBold);
    d.plain.Set(qfont);
    qfont.setBold(true);
    d.bold.Set(qfont);
    d.digit = std::max(1.0, d.plain.DigitWidth());
    d.fitted.assign(size_t(columns.size()), 0);

    for (const Column& column : columns)
        d.dataFormats.push_back(d.Format(column.sNumberFormat, column.align, false, false));
    // Freezes one row and no column.
    worksheet_freeze_panes(d.sheet, 1, 0);
    worksheet_ignore_errors(d.sheet, LXW_IGNORE_NUMBER_STORED_AS_TEXT, "A1:XFD1048576");

    KeptRow titles;
    // An empty title writes no cell but is still added to the kept row, so that positions there
    // stay equal to column numbers.
    for (int c = 0; c < columns.size(); ++c) {
        const QString& title = columns[c].sTitle;
        lxw_format* format = d.Format(columns[c].sNumberFormat, AlignCentre, true, false);
        if (!title.isEmpty() &&
            !d.Check(worksheet_write_string(d.sheet, 0, lxw_col_t(c), title.toUtf8().constData(), format))) {
            Discard();
            return false;
        }
        d.Fit(size_t(c), title, d.bold);
        titles.cells << title;
    }
    // PrintGrid takes the first kept row as the title row, so this one must go in before any
    // other.
    if (d.keep)
        d.kept.push_back(std::move(titles));
    d.row = 1;
    return true;
}

// A failing cell returns before the row counter and the kept texts move on, though cells to its
// left have already been handed to the library.
bool Workbook::WriteRow(const QList<Cell>& cells)
{
    const NumericLocale::CNumbersScope cNumbers;
    Impl& d = *d_;
    if (!d.Writable())
        return false;
    const qsizetype count = std::min<qsizetype>(cells.size(), d.columns.size());
    KeptRow kept;
    for (qsizetype c = 0; c < count; ++c) {
        const Cell& cell = cells[c];
        // Stays at success for blank cells and empty texts: they write nothing and show the format
        // Close gives the whole column.
        lxw_error result = LXW_NO_ERROR;
        if (cell.kind == Cell::Number)
            result = worksheet_write_number(d.sheet, d.row, lxw_col_t(c), cell.xNumber, d.dataFormats[size_t(c)]);
        else if (cell.kind == Cell::Text && !cell.sText.isEmpty())
            result = worksheet_write_string(d.sheet, d.row, lxw_col_t(c), cell.sText.toUtf8().constData(),
                                            d.dataFormats[size_t(c)]);
        if (!d.Check(result))
            return false;
        // A number is measured by its shown text, not its value: 1234.5 shown as "1,234.50" counts
        // as eight characters.
        if (cell.kind != Cell::Blank)
            d.Fit(size_t(c), cell.sText, d.plain);
        // A blank cell still adds an empty text, so the index in the kept row stays the column
        // number.
        if (d.keep)
            kept.cells << (cell.kind == Cell::Blank ? QString() : cell.sText);
    }
    if (d.keep)
        d.kept.push_back(std::move(kept));
    ++d.row;
    return true;
}

// The text is not passed to Fit, so a long heading does not widen the first column.
bool Workbook::WriteTextRow(const QString& text, int lastColumn, bool bold, bool underline)
{
    const NumericLocale::CNumbersScope cNumbers;
    Impl& d = *d_;
    if (!d.Writable())
        return false;
    // Counted from 1, so 0 and negative values mean the first column alone.
    lastColumn = std::clamp(lastColumn, 1, 16384);
    // There is a first column here, because Create refuses an empty list and Writable has
    // confirmed an open sheet.
    const Column& first = d.columns.front();
    lxw_format* format = d.Format(first.sNumberFormat, first.align, bold, underline);
    const QByteArray bytes = text.toUtf8();
    // The library refuses to merge a single cell, so one column takes a plain write. A lastColumn
    // of 3 merges columns 0 to 2.
    lxw_error result = lastColumn > 1
                           ? worksheet_merge_range(d.sheet, d.row, 0, d.row, lxw_col_t(lastColumn - 1), bytes.constData(), format)
                           : worksheet_write_string(d.sheet, d.row, 0, bytes.constData(), format);
    if (!d.Check(result))
        return false;
    if (d.keep)
        d.kept.push_back(KeptRow{{text}, true});
    ++d.row;
    return true;
}

// Only advances the counter: the library is told nothing, and the gap in row numbers is the blank
// row.
bool Workbook::WriteBlankRow()
{
    Impl& d = *d_;
    if (!d.Writable())
        return false;
    if (d.keep)
        d.kept.push_back(KeptRow{});
    ++d.row;
    return true;
}

// The index of the next row equals the number written. It stays readable after Close and Discard.
int32_t Workbook::RowCount() const
{
    return int32_t(d_->row);
}

// Must come after the last row, since only then are the fitted widths final. If a column setting
// is refused, the book stays open and Discard still has to free it.
bool Workbook::Close()
{
    const NumericLocale::CNumbersScope cNumbers;
    Impl& d = *d_;
    if (!d.sheet || d.closed) {
        d.error = QStringLiteral("The workbook is not open");
        return false;
    }
    d.widths.clear();
    for (int c = 0; c < d.columns.size(); ++c) {
        const Column& column = d.columns[c];
        // An automatic fit overrides the given width; a fitted column in which nothing was
        // measured gets 8.43.
        double width = std::clamp(column.xWidth, 0.0, kMaxWidth);
        if (column.bAutoFit)
            width = d.fitted[size_t(c)] > 0 ? d.WidthOfPixels(d.fitted[size_t(c)]) : 8.43;
        // Kept for ColumnWidth and PrintGrid, which work after the sheet is gone.
        d.widths.push_back(width);
        lxw_row_col_options options{};
        options.hidden = column.bHidden ? 1 : 0;
        if (!d.Check(worksheet_set_column_opt(d.sheet, lxw_col_t(c), lxw_col_t(c), width, d.dataFormats[size_t(c)], &options)))
            return false;
    }
    const lxw_error result = workbook_close(d.book);
    // workbook_close frees the book even when it fails, so the pointers are dropped before the
    // result is checked; otherwise Discard would free it again.
    d.book = nullptr;
    d.sheet = nullptr;
    d.closed = true;
    if (!d.Check(result)) {
        // Clearing the path together with the closed mark is what WriteFailed looks for, and it
        // makes SaveCopy refuse.
        QFile::remove(d.path);
        d.path.clear();
        return false;
    }
    return true;
}

// Empty before Close, after a Close that could not write the file, and after Discard.
QString Workbook::ClosedPath() const
{
    return d_->closed ? d_->path : QString();
}

// A Close refused earlier, over a column setting or because no sheet was open, doesn't count, as
// it sets no closed mark.
bool Workbook::WriteFailed() const
{
    return d_->closed && d_->path.isEmpty();
}

// The private file is only read, so the workbook can be saved several times, to different places.
bool Workbook::SaveCopy(const QString& path, RtError* error)
{
    Impl& d = *d_;
    // Records a failure both for ErrorText and for the caller, who may pass no error object.
    const auto failed = [&](const RtError& cause) {
        d.error = cause.description;
        if (error)
            *error = cause;
        return false;
    };
    if (!d.closed || d.path.isEmpty())
        return failed(RtError::Make(RtErr::PathFileAccess, QStringLiteral("The workbook is not finished")));
    QFile source(d.path);
    RtError cause;
    if (!TextFile::OpenRead(source, &cause))
        return failed(cause);
    // The copy goes to a new file beside the target and replaces it only when every byte is on disk.
    QTemporaryFile target(path + QStringLiteral(".XXXXXX"));
    // Until automatic removal is turned off at the end, every return deletes the partial copy.
    if (!target.open())
        return failed(TextFile::OpenError(path, true, target.error()));
    QByteArray chunk;
    // Copies in pieces of 1 MiB, so memory use does not grow with the file.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (!TextFile::WriteWhole(target, chunk) || !TextFile::FlushWhole(target))
            return failed(TextFile::WriteFailure(target));
    }
    // An empty read means either the end or an error, so only this check tells a whole copy from a
    // cut one.
    if (source.error() != QFileDevice::NoError)
        return failed(RtError::Make(RtErr::DeviceIO, source.errorString()));
    // A new file gets the permissions any new file of the user gets, a replaced one keeps its own.
    target.setPermissions(QFile::exists(path) ? QFile::permissions(path) : DefaultPermissions());
    target.close();
    // Closing can still flush data and fail, so this is checked before the old file is replaced.
    if (target.error() != QFileDevice::NoError)
        return failed(TextFile::WriteFailure(target));
    // rename replaces an existing target in one step, and the shared folder keeps both names on
    // one file system.
    if (std::rename(QFile::encodeName(target.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved at once, because later calls may change errno.
        const int refusal = errno;
        return failed(RtError::Make(refusal == EACCES || refusal == EPERM ? RtErr::PermissionDenied : RtErr::PathFileAccess,
                                    QString::fromLocal8Bit(std::strerror(refusal))));
    }
    target.setAutoRemove(false);
    return true;
}

// Also applies to a closed workbook, whose private file goes too. Calling it twice does no more
// than once. Row count, widths and error text stay.
void Workbook::Discard()
{
    Impl& d = *d_;
    d.Free();
    if (!d.path.isEmpty())
        QFile::remove(d.path);
    d.path.clear();
    d.kept.clear();
    d.closed = false;
}

// Columns count from 1 here, unlike the vector; a number out of range gives 0.
double Workbook::ColumnWidth(int column) const
{
    return column >= 1 && size_t(column) <= d_->widths.size() ? d_->widths[size_t(column - 1)] : 0;
}

QString Workbook::ErrorText() const
{
    return d_->error;
}

// Needs a Create that got as far as the font tables, since before that they hold zeros.
double Workbook::FitWidth(const QString& text, bool bold) const
{
    return d_->WidthOfPixels((bold ? d_->bold : d_->plain).Width(text));
}

// Works in twips, 1440 to the inch, on the page the caller has already begun. Bands are laid out
// first, then each is drawn with all rows, breaking pages as needed.
void Workbook::PrintGrid(Printer& printer) const
{
    const Impl& d = *d_;
    QFont font(d.font.sName);
    font.setPointSizeF(d.font.xSize);
    font.setItalic(d.font.bItalic);
    printer.SetFont(font);
    QPainter& painter = printer.Painter();
    // The painter draws in device units, so lines are converted: at 600 dpi a unit is 2.4 twips,
    // and 1200 twips become 500 units.
    const double twipsPerUnit = 1440.0 / painter.device()->logicalDpiX();
    const double digit = printer.TextWidth(QStringLiteral("0"));
    const double pad = digit / 2;
    const double lineHeight = printer.TextHeight(QStringLiteral("Ag")) * 1.25;
    const double pageWidth = printer.ScaleWidth();
    const double pageHeight = printer.ScaleHeight();

    // The visible columns, left to right, in bands as wide as the page: as a spreadsheet program prints,
    // every row of one band comes before the next band begins on a page of its own. A column wider
    // than the page is cut at the page's edge.
    struct Place { int column; double left; double width; };
    struct Band { std::vector<Place> places; double right = 0; };
    std::vector<Band> bands;
    double x = 0;
    for (int c = 0; c < d.columns.size(); ++c) {
        if (d.columns[c].bHidden)
            continue;
        // With digits of 100 twips and a pad of 50, a width of 10 gives 10 * 100 + 100 = 1100
        // twips. The cap at the page width ensures that any column fits a band of its own.
        const double width = std::min(ColumnWidth(c + 1) * digit + 2 * pad, pageWidth);
        if (width <= 0)
            continue;
        // On a page 10000 wide, columns of 4000 go two to a band; the third would reach 12000 and
        // starts the next band at 0.
        if (bands.empty() || x + width > pageWidth) {
            bands.emplace_back();
            x = 0;
        }
        bands.back().places.push_back({c, x, width});
        x += width;
        bands.back().right = x;
    }

    // Cuts characters off the end until the text fits; with no room left the result is empty.
    auto fitted = [&](const QString& text, double room) {
        QString shown = text;
        while (!shown.isEmpty() && printer.TextWidth(shown) > room)
            shown.chop(1);
        return shown;
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(QPointF(x1 / twipsPerUnit, y1 / twipsPerUnit), QPointF(x2 / twipsPerUnit, y2 / twipsPerUnit));
    };
    // One row of a band. A merged text row shows its text in the first band only, where it begins.
    auto drawRow = [&](const Band& band, bool firstBand, const KeptRow& row, double y, bool titles) {
        const double right = band.right;
        QFont rowFont = font;
        rowFont.setBold(titles || d.font.bBold);
        printer.SetFont(rowFont);
        // A merged row has no vertical lines, only the line below it.
        if (row.merged) {
            if (firstBand) {
                printer.xCurrentX = pad;
                printer.xCurrentY = y;
                printer.Print(fitted(row.cells.value(0), right - 2 * pad), false);
            }
        } else {
            for (const Place& place : band.places) {
                // value gives an empty text for a column the row lacks, so short and blank rows
                // still get their grid.
                const QString text = fitted(row.cells.value(place.column), place.width - 2 * pad);
                const double width = printer.TextWidth(text);
                const Align align = titles ? AlignCentre : d.columns[place.column].align;
                // General alignment keeps this left position, for numbers too. For a cell at 1000,
                // 1100 wide, with a pad of 50 and text of 400, centring gives 1350 and right
                // alignment 1650.
                double left = place.left + pad;
                if (align == AlignCentre)
                    left = place.left + (place.width - width) / 2;
                else if (align == AlignRight)
                    left = place.left + place.width - pad - width;
                printer.xCurrentX = left;
                printer.xCurrentY = y;
                printer.Print(text, false);
                line(place.left, y, place.left, y + lineHeight);
            }
            // Each cell draws only its left edge, so the band's right edge is added once here.
            line(right, y, right, y + lineHeight);
        }
        line(0, y + lineHeight, right, y + lineHeight);
    };
    // The title row at the top of a page.
    auto pageTop = [&](const Band& band, bool firstBand) {
        line(0, 0, band.right, 0);
        drawRow(band, firstBand, d.kept.front(), 0, true);
    };

    // Nothing was kept, or it was discarded; pageTop would read a first row that isn't there.
    if (d.kept.empty())
        return;
    for (size_t b = 0; b < bands.size(); ++b) {
        const bool firstBand = b == 0;
        // The first band uses the page the caller opened, so no blank sheet comes out ahead of it.
        if (!firstBand)
            printer.NewPage();
        pageTop(bands[b], firstBand);
        double y = lineHeight;
        for (size_t r = 1; r < d.kept.size(); ++r) {
            // The title takes the first line of each page: with lines of 300 on a page of 3000,
            // nine rows follow it.
            if (y + lineHeight > pageHeight) {
                printer.NewPage();
                pageTop(bands[b], firstBand);
                y = lineHeight;
            }
            drawRow(bands[b], firstBand, d.kept[r], y, false);
            y += lineHeight;
        }
    }
    // drawRow leaves its row's font on the printer, so the base font is put back.
    printer.SetFont(font);
}
