// Drawing a layout: one item on a canvas, the canvas prepared from a layout's Header row, and a whole
// label of a layout printed at a place on the sheet.

#include "core/FontInfo.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "layouts/LabelInfo.h"
#include "layouts/LayoutCanvas.h"
#include "layouts/LayoutDataSources.h"
#include "layouts/LayoutPreview.h"
#include "layouts/ImageCanvas.h"
#include "layouts/LayoutServer.h"
#include "layouts/PrinterCanvas.h"
#include "logdb/LogEntry.h"
#include "platform/Dao.h"
#include "platform/RtError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRectF>
#include <algorithm>
#include <cstdlib>

namespace {

const QString kTitle = QStringLiteral("Layouts");

// Bits of lItemOptions that can be combined: 5 is vertical text without a box. The picture bit is
// read only by PictureDraw, the other two only for text and data boxes.
enum ItemOption : int32_t { OptVertical = 1, OptResizePicture = 2, OptTextOnly = 4 };
enum Justify : int { JustifyLeft = 0, JustifyRight = 1, JustifyCentre = 2 };

QString At(const LayoutItem& item)
{
    // For messages: the place as stored in the item, left before top, without the offsets of the
    // label on the sheet.
    return FontInfo::SizeText(item.xItemLeft) + QStringLiteral(", ") + FontInfo::SizeText(item.xItemTop);
}

// Whether a box from (left, top) to (right, bottom) is left out: any edge the tests name off the canvas.
bool Hidden(LayoutCanvas& canvas, double left, double top, double right, double bottom, bool bottomInside)
{
    // The right edge may run past the canvas; the bottom edge may too unless bottomInside is set,
    // as it is for text and data boxes. On a canvas 3.5 high, a box at 3.2 with height 0.5 ends at
    // 3.7: a text box is left out, a picture is still drawn. The tests for a negative right or
    // bottom matter when an item has a negative width or height.
    const double height = canvas.ScaleHeight();
    const double width = canvas.ScaleWidth();
    return top < 0 || top > height || bottom < 0 || (bottomInside && bottom > height) || left < 0 || left > width ||
           right < 0;
}

// The text of a text or data box drawn from its box corner.
void BoxText(const LayoutItem& item, LayoutCanvas& canvas, const QString& text, double left, double top,
             double column)
{
    // The font must be set on the canvas before this runs, because all places below are worked out
    // from measured text.
    const int justify = LayoutServer::JustifyNameToIndex(item.sItemJustify);
    canvas.ForeColor = item.lItemColorFore;
    if (item.lItemOptions & OptVertical) {
        // Vertical text stacks one character per line, so justification moves it up or down. Ten
        // characters of height 0.15 take 1.5; in a box 2.0 high, right justification starts 0.5
        // lower and centre 0.25 lower. Text taller than the box starts at its top and runs over.
        const double height = text.size() * canvas.TextHeight(QStringLiteral("x"));
        if (height < item.xItemHeight && justify == JustifyRight)
            top += item.xItemHeight - height;
        else if (height < item.xItemHeight && justify == JustifyCentre)
            top += (item.xItemHeight - height) / 2;
        canvas.CurrentY = top;
        for (const QChar ch : text) {
            // Each character is centred in the box by its own width. One wider than the box would
            // start left of it, so the position is held at 0 or more.
            canvas.CurrentX = std::max(0.0, left + (item.xItemWidth - canvas.TextWidth(ch)) / 2);
            canvas.Print(ch);
            canvas.CurrentY += canvas.TextHeight(ch);
        }
        return;
    }
    const double lineHeight = canvas.TextHeight(QStringLiteral("x"));
    const double width = canvas.TextWidth(text);
    // Half a font column keeps the text off the edge it is aligned to. With a box 3 wide, text 1
    // wide and a column of 0.1, right justification moves the start by 3 - 1 - 0.05 = 1.95. Right
    // or centred text wider than the box keeps the box's left edge, so its beginning stays in
    // place.
    if (justify == JustifyLeft)
        left += column / 2;
    else if (justify == JustifyRight && width < item.xItemWidth)
        left += item.xItemWidth - width - column / 2;
    else if (justify == JustifyCentre && width < item.xItemWidth)
        left += (item.xItemWidth - width) / 2;
    if (lineHeight < item.xItemHeight)
        top += (item.xItemHeight - lineHeight) / 2;
    canvas.CurrentX = std::max(0.0, left);
    canvas.CurrentY = std::max(0.0, top);
    canvas.Print(text);
}

// A Text item (qso null) or a Data item with its QSO.
bool TextBox(const LayoutItem& item, LayoutCanvas& canvas, const LogEntry* qso, double xOffset, double yOffset,
             bool bShowBorders, bool bDontShowInfo)
{
    return MMsgBox::Guarded(QStringLiteral("Can't show box at ") + At(item), kTitle, [&] {
        // bShowBorders forces a border on every box, which lets the editor show where boxes lie.
        // Without it a text-only item gets no box, one whose border setting isn't YES in any
        // letter case gets a plain filled area, and the rest get their border.
        enum { NoBox, Bordered, Filled } box = Bordered;
        if (!bShowBorders && (item.lItemOptions & OptTextOnly))
            box = NoBox;
        else if (!bShowBorders && item.sItemShowBorder.toUpper() != QLatin1String("YES"))
            box = Filled;
        const double top = item.xItemTop + yOffset;
        const double left = item.xItemLeft + xOffset;
        // Leaving an item out counts as success, because false would stop the rest of the label.
        if (Hidden(canvas, left, top, left + item.xItemWidth, top + item.xItemHeight, true))
            return true;
        const double right = left + item.xItemWidth;
        const double bottom = top + item.xItemHeight;
        if (box == Bordered) {
            canvas.ForeColor = item.lItemColorBorder;
            canvas.DrawWidth = item.iItemThickness;
            canvas.FillStyle = 0;
            canvas.FillColor = item.lItemColorBack;
            canvas.Box(left, top, right, bottom, item.lItemColorBorder, false);
        } else if (box == Filled) {
            // Edge and inside take the same background colour, so no border shows.
            canvas.ForeColor = item.lItemColorBack;
            canvas.DrawWidth = 1;
            canvas.Box(left, top, right, bottom, item.lItemColorBack, true);
        }
        // The box is already drawn here, so the editor can show boxes without their contents.
        if (bDontShowInfo)
            return true;
        FontInfo font;
        font.SetInfoFromString(item.sItemFont);
        if (!canvas.SetFont(font))
            return false;
        // For a data item the source names the value to fetch from the QSO; for a text item it is
        // the text itself.
        const QString text = qso ? LayoutDataSources::Value(item.sItemSource, *qso) : item.sItemSource;
        BoxText(item, canvas, text, left, top, canvas.FromTwips(font.xFontColumn));
        return true;
    });
}

bool LineDraw(const LayoutItem& item, LayoutCanvas& canvas, double xOffset, double yOffset)
{
    return MMsgBox::Guarded(QStringLiteral("Can't show line at ") + At(item), kTitle, [&] {
        const double x1 = item.xItemLeft + xOffset;
        const double y1 = item.xItemTop + yOffset;
        double x2 = x1 + item.xItemWidth;
        double y2 = y1 + item.xItemHeight;
        if (Hidden(canvas, x1, y1, x2, y2, false))
            return true;
        // The far end is cut at the canvas edge: on a canvas 5.5 wide, a level line from 4 with
        // width 3 ends at 5.5 instead of 7.
        y2 = std::min(y2, canvas.ScaleHeight());
        x2 = std::min(x2, canvas.ScaleWidth());
        canvas.DrawWidth = item.iItemThickness;
        canvas.ForeColor = item.lItemColorFore;
        canvas.Line(x1, y1, x2, y2);
        return true;
    });
}

bool CircleDraw(const LayoutItem& item, LayoutCanvas& canvas, double xOffset, double yOffset)
{
    return MMsgBox::Guarded(QStringLiteral("Can't show circle at ") + At(item), kTitle, [&] {
        const double top = item.xItemTop + yOffset;
        const double left = item.xItemLeft + xOffset;
        if (Hidden(canvas, left, top, left + item.xItemWidth, top + item.xItemHeight, false))
            return true;
        canvas.DrawWidth = item.iItemThickness;
        canvas.ForeColor = item.lItemColorFore;
        canvas.FillStyle = 0;
        canvas.FillColor = item.lItemColorBack;
        // The radius comes from the width alone; the height counts only in the Hidden test. A
        // circle at left 1, top 1 with width 2 has its centre at 2, 2 and radius 1.
        const double r = item.xItemWidth / 2.0;
        canvas.Circle(left + r, top + r, r);
        return true;
    });
}

// A path with its symbolic links and ".." resolved as the system resolves them when it opens it. The
// part from the first name that does not exist on is taken as written.
QString Resolved(const QString& path)
{
    // realpath fails on a path that doesn't exist in full, so names move one by one from the end
    // of head to the front of rest until head exists. If /data links to /srv/log and has no folder
    // pics, /data/pics/a.bmp ends as head /data and rest /pics/a.bmp, giving /srv/log/pics/a.bmp.
    QString head = path;
    QString rest;
    for (;;) {
        // With a null buffer realpath allocates the result, which has to be released with free,
        // not delete.
        if (char* real = ::realpath(QFile::encodeName(head).constData(), nullptr)) {
            const QString found = QFile::decodeName(real);
            ::free(real);
            // cleanPath also removes the double slash that arises when head has shrunk to the
            // root.
            return QDir::cleanPath(found + rest);
        }
        const qsizetype cut = head.lastIndexOf(QLatin1Char('/'));
        if (cut < 0)
            return QDir::cleanPath(path);
        rest.prepend(head.mid(cut));
        // At least one character is kept, so a path directly under the root leaves "/" and not an
        // empty string.
        head.truncate(std::max<qsizetype>(cut, 1));
    }
}

QString DataFolder()
{
    // Without a configured data area the current directory stands in for it. The result is
    // absolute, as PictureFilePath compares full paths.
    const QString folder = ProgramOptions::Current().sDataAreaName;
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder).absolutePath();
}

// The picture a layout names, from inside the data folder.
QImage PictureLoad(const QString& source)
{
    // Each way to fail throws its own error: a path not accepted, no such file, and a file that
    // can't be read as a picture. The image returned is therefore never null.
    const QString path = LayoutServer::PictureFilePath(source);
    if (path.isEmpty())
        throw RtException(RtErr::BadFileName, QStringLiteral("Pictures must lie in the data folder ") + DataFolder());
    if (!QFileInfo(path).isFile())
        throw RtException(RtErr::FileNotFound);
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        throw RtException(481, QStringLiteral("Invalid picture"));
    return picture;
}

bool PictureDraw(const LayoutItem& item, LayoutCanvas& canvas, double xOffset, double yOffset)
{
    return MMsgBox::Guarded(QStringLiteral("Can't show picture ") + item.sItemSource, kTitle, [&] {
        const double top = item.xItemTop + yOffset;
        const double left = item.xItemLeft + xOffset;
        if (Hidden(canvas, left, top, left + item.xItemWidth, top + item.xItemHeight, false))
            return true;
        // Loaded only after the Hidden test, so a picture off the canvas costs no file access and
        // its missing file causes no error.
        const QImage picture = PictureLoad(item.sItemSource);
        // The whole picture is stretched to the box, without keeping its proportions. A box with
        // no width or height draws nothing and still succeeds.
        if (item.lItemOptions & OptResizePicture) {
            if (item.xItemWidth > 0 && item.xItemHeight > 0)
                canvas.PaintPicture(picture, left, top, item.xItemWidth, item.xItemHeight, QRectF(picture.rect()));
            return true;
        }
        // At its own size, cut to the box.
        const double ownWidth = canvas.PictureWidth(picture);
        const double ownHeight = canvas.PictureHeight(picture);
        // The smaller of box and picture is drawn, from the picture's top left and without
        // scaling. A picture of 600 pixels that is 3 wide, in a box 2 wide, gives its first 600 *
        // 2 / 3 = 400 pixels. The test for more than 0 also keeps the division by the own size
        // from meeting a zero.
        const double width = std::min<double>(item.xItemWidth, ownWidth);
        const double height = std::min<double>(item.xItemHeight, ownHeight);
        if (width > 0 && height > 0)
            canvas.PaintPicture(picture, left, top, width, height,
                                QRectF(0, 0, picture.width() * width / ownWidth, picture.height() * height / ownHeight));
        return true;
    });
}

}  // namespace

// Turns the picture name of an item into a full path, or into an empty string if the name is blank
// or doesn't lead into the data folder. Backslashes count as separators, and a name without a
// leading slash is taken from the data folder. relativeName is written only on success.
QString LayoutServer::PictureFilePath(const QString& sSource, QString* relativeName)
{
    QString name = sSource.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return QString();
    const QString data = DataFolder();
    const QString path = Resolved(name.startsWith(QLatin1Char('/')) ? name : data + QLatin1Char('/') + name);
    // The folder is resolved the same way as the picture; if the data folder were itself reached
    // through a link, the two paths would otherwise not match.
    QString folder = Resolved(data);
    // The closing slash makes the comparison end at a whole folder name: with "/log/" a file under
    // /log2 doesn't match. The size test below refuses the folder itself.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!path.startsWith(folder) || path.size() == folder.size())
        return QString();
    if (relativeName)
        *relativeName = path.mid(folder.size());
    return path;
}

// Picks the drawing function by item type. Types without a case, such as the header's -1, draw
// nothing and count as success.
bool LayoutItem::BuildItem(LayoutCanvas& oCanvas, const std::vector<LabelInfo>& cLabelInfo, double xOffset,
                           double yOffset, bool bShowBorders, bool bDontShowInfo) const
{
    return MMsgBox::Guarded(QStringLiteral("Error creating ") + sItemTypeName + QStringLiteral(" layout item."),
                            kTitle, [&] {
        switch (iItemType) {
        case 0:
            // Text items get false for bDontShowInfo, so their words appear even when the contents
            // of data items are left out.
            return TextBox(*this, oCanvas, nullptr, xOffset, yOffset, bShowBorders, false);
        case 1:
            // A label with fewer QSOs than the layout has room for is normal: with 3 QSOs, an item
            // for QSO 4 draws nothing, not even its box. Numbers below 1 pass this test and are
            // stopped by the next one.
            if (int(cLabelInfo.size()) < iQSONumber)
                return true;
        {
            if (iQSONumber < 1)
                throw RtException(RtErr::SubscriptOutOfRange);
            const LogEntry* qso = cLabelInfo[size_t(iQSONumber - 1)].oLogEntry.get();
            if (!qso)
                throw RtException(RtErr::ObjectNotSet);
            return TextBox(*this, oCanvas, qso, xOffset, yOffset, bShowBorders, bDontShowInfo);
        }
        case 2:
            return LineDraw(*this, oCanvas, xOffset, yOffset);
        case 3:
            return CircleDraw(*this, oCanvas, xOffset, yOffset);
        case 4:
            return PictureDraw(*this, oCanvas, xOffset, yOffset);
        default:
            return true;
        }
    });
}

LayoutCanvas& LayoutServer::PrinterCanvas()
{
    // One canvas serves all printing, so the unit set by SetupCanvas still holds when BuildItem
    // draws on it, and colours and widths stay from one item to the next.
    static ::PrinterCanvas canvas;
    return canvas;
}

bool LayoutServer::SetupCanvas(const LayoutHeader& header, double xOffsetLeft, double xOffsetTop, bool bDoPreview,
                               bool bDoPrint)
{
    return MMsgBox::Guarded(QStringLiteral("Can't setup layout from header record"), kTitle, [&] {
        if (bDoPreview)
            LayoutPreview::Load()->SetupLabel(header);
        if (bDoPrint) {
            LayoutCanvas& printer = PrinterCanvas();
            // The unit has to be set before the background is drawn, since the box is given in the
            // layout's unit.
            printer.SetScaleInches(header.bLayoutInches);
            // White is not painted on the printer. Any other colour fills the label area first, so
            // that the items come to lie on top of it.
            if (header.lLayoutBackColor != 0xFFFFFF) {
                const int32_t fore = printer.ForeColor;
                printer.ForeColor = header.lLayoutBackColor;
                printer.DrawWidth = 1;
                const double left = header.xLayoutLeft + xOffsetLeft;
                const double top = header.xLayoutTop + xOffsetTop;
                printer.Box(left, top, left + header.xLayoutWidth, top + header.xLayoutHeight, header.lLayoutBackColor,
                            true);
                printer.ForeColor = fore;
            }
        }
        return true;
    });
}

// Called label by label with the same recordset variable, which the caller owns and this method
// fills. The rows are read anew only for another layout name or an empty variable.
bool LayoutServer::LabelPrintCustom(const QString& sLayoutName, std::unique_ptr<Dao::Recordset>& oLayoutRecords,
                                    const std::vector<LabelInfo>& cLabelInfo, double xOffsetLeft, double xOffsetTop,
                                    bool bDoPreview, bool bDoPrint)
{
    if (!LayoutDBOpen())
        return false;
    return MMsgBox::Guarded(QStringLiteral("Can't create labels"), QStringLiteral("Create Labels"), [&] {
        if (sLayoutName != sLastLayoutName || !oLayoutRecords) {
            // If this fails the variable is left null, so the next call tries again, whatever name
            // was remembered.
            oLayoutRecords = LayoutDBGetRecordset(sLayoutName, 4, true);
            if (!oLayoutRecords)
                return false;
        }
        sLastLayoutName = sLayoutName;
        Dao::Recordset& rows = *oLayoutRecords;
        if (rows.RecordCount() == 0) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Layout '") + sLayoutName + QStringLiteral("' empty or not defined"),
                                      nullptr, QStringLiteral("Print Custom Labels"));
            return false;
        }
        bool header = false;
        double left = xOffsetLeft;
        double top = xOffsetTop;
        // Rewinds first, because a recordset kept from the previous label stands at its end.
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            const std::unique_ptr<LayoutItem> item = LayoutDBGetLayoutItem(rows);
            if (!item)
                return false;
            if (item->iItemType == -1) {
                const std::unique_ptr<LayoutHeader> layout = ItemToHeader(sLayoutName, *item);
                if (!layout)
                    return false;
                if (!layout->bLayoutInches) {
                    // The offsets arrive in inches, but a metric layout draws in centimetres: 2
                    // inches become 5.08. They are worked out from the parameters each time, so
                    // nothing adds up over labels.
                    left = xOffsetLeft * 2.54;
                    top = xOffsetTop * 2.54;
                }
                if (!SetupCanvas(*layout, left, top, bDoPreview, bDoPrint))
                    return false;
                // Items are drawn only from here on, because before the header row neither the
                // unit nor the offsets are settled.
                header = true;
            } else if (header && !item->BuildItem(PrinterCanvas(), cLabelInfo, left, top, false, false)) {
                return false;
            }
        }
        return true;
    });
}
