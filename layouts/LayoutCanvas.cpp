/*
 * Implements the drawing members that are the same on every back end, leaving the painter,
 * resolution, origin and drawable size to the subclass. Positions arrive in inches or centimetres
 * and pass through ToDevice and DevicePoint on their way to the painter. Public members such as
 * ForeColor and FillStyle are read at each drawing, so a caller sets them beforehand, and most
 * drawings move CurrentX and CurrentY.
 */
#include "layouts/LayoutCanvas.h"

#include "core/FontInfo.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace {

QColor WinColor(int32_t rgb)
{
    const auto value = uint32_t(rgb);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A picture's own resolution; an image file that gives none is taken at screen resolution.
double PictureDpi(const QImage& picture, bool horizontal)
{
    // Image files store dots per metre: 11811 times 0.0254 is about 300 dpi.
    const int perMetre = horizontal ? picture.dotsPerMeterX() : picture.dotsPerMeterY();
    return perMetre > 0 ? perMetre * 0.0254 : 96.0;
}

}  // namespace

LayoutCanvas::~LayoutCanvas() = default;

double LayoutCanvas::ScaleWidth()
{
    return DrawableWidthInches() * UnitsPerInch();
}

double LayoutCanvas::ScaleHeight()
{
    return DrawableHeightInches() * UnitsPerInch();
}

double LayoutCanvas::ToDevice(double units) const
{
    // In centimetres, 5.08 units at 300 dpi are 2 inches, so 600 pixels.
    return units / UnitsPerInch() * Dpi();
}

QPointF LayoutCanvas::DevicePoint(double x, double y)
{
    return Origin() + QPointF(ToDevice(x), ToDevice(y));
}

double LayoutCanvas::FromTwips(double twips) const
{
    // A twip is 1/1440 inch, so 720 twips give 0.5 inches or 1.27 centimetres.
    return twips / 1440.0 * UnitsPerInch();
}

double LayoutCanvas::PenPixels() const
{
    // The thinnest pen is one pixel; a width of 0 or less draws as that.
    return std::max(DrawWidth, 1) * Dpi() / 96.0;
}

QPainter& LayoutCanvas::PenPainter()
{
    QPainter& painter = ActivePainter();
    // The pen and brush are rebuilt for each shape, so changes to the public members take effect
    // at the next call.
    QPen pen(WinColor(ForeColor));
    pen.setWidthF(PenPixels());
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(FillStyle == 0 ? QBrush(WinColor(FillColor)) : QBrush(Qt::NoBrush));
    return painter;
}

bool LayoutCanvas::SetFont(FontInfo& font)
{
    QPainter& painter = ActivePainter();
    return font.SetObjectFont(&painter);
}

double LayoutCanvas::TextWidth(const QString& text)
{
    QPainter& painter = ActivePainter();
    // Measuring against the painter's device makes the result match its resolution; dividing by
    // Dpi then returns it to the canvas's unit.
    const QFontMetricsF metrics(painter.font(), painter.device());
    return metrics.horizontalAdvance(text) / Dpi() * UnitsPerInch();
}

double LayoutCanvas::TextHeight(const QString& text)
{
    QPainter& painter = ActivePainter();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return metrics.lineSpacing() * lines / Dpi() * UnitsPerInch();
}

void LayoutCanvas::Print(const QString& text)
{
    QPainter& painter = ActivePainter();
    if (!text.isEmpty()) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.setPen(WinColor(ForeColor));
        // drawText takes the baseline, so the ascent is added to make CurrentY the top edge.
        painter.drawText(DevicePoint(CurrentX, CurrentY) + QPointF(0, metrics.ascent()), text);
    }
    CurrentX += TextWidth(text);
}

void LayoutCanvas::Line(double x1, double y1, double x2, double y2)
{
    QPainter& painter = PenPainter();
    painter.drawLine(DevicePoint(x1, y1), DevicePoint(x2, y2));
    CurrentX = x2;
    CurrentY = y2;
}

void LayoutCanvas::Box(double x1, double y1, double x2, double y2, int32_t color, bool filled)
{
    QPainter& painter = ActivePainter();
    // Corners may come in any order; normalized keeps the width and height positive.
    const QRectF rect = QRectF(DevicePoint(x1, y1), DevicePoint(x2, y2)).normalized();
    if (filled) {
        painter.fillRect(rect, WinColor(color));
    } else {
        // PenPainter takes its colour from ForeColor, so the box colour is lent to it and the
        // caller's colour put back.
        const int32_t fore = ForeColor;
        ForeColor = color;
        PenPainter().drawRect(rect);
        ForeColor = fore;
    }
    CurrentX = x2;
    CurrentY = y2;
}

void LayoutCanvas::Circle(double centreX, double centreY, double radius)
{
    const double r = ToDevice(radius);
    PenPainter().drawEllipse(DevicePoint(centreX, centreY), r, r);
    CurrentX = centreX;
    CurrentY = centreY;
}

void LayoutCanvas::PaintPicture(const QImage& picture, double x, double y, double w, double h, const QRectF& source)
{
    QPainter& painter = ActivePainter();
    painter.drawImage(QRectF(DevicePoint(x, y), DevicePoint(x + w, y + h)), picture, source);
}

double LayoutCanvas::PictureWidth(const QImage& picture) const
{
    return picture.width() / PictureDpi(picture, true) * UnitsPerInch();
}

double LayoutCanvas::PictureHeight(const QImage& picture) const
{
    return picture.height() / PictureDpi(picture, false) * UnitsPerInch();
}
