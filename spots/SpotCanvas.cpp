/*
 * Draws text, boxes and lines given in twips onto a kept pixel image. PrintText, FillBox and Line
 * each open a painter, apply the clip through Begin, convert their coordinates to pixels and
 * report through Touch. The font, its bold switch and the clip stay set between calls, so a caller
 * that changes one leaves it changed for the next.
 */
#include "spots/SpotCanvas.h"

#include "core/FontInfo.h"
#include "core/MFormSetup.h"
#include "platform/Twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

SpotCanvas::SpotCanvas() : image_(1, 1, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
}

int SpotCanvas::PxX(int32_t twips) const
{
    // Halves go up on both sides of zero, so pixel steps stay even: at 15 twips to a pixel, 22
    // twips give 1 and 23 give 2.
    return int(std::floor(twips / Twips::PerPixelX() + 0.5));
}

int SpotCanvas::PxY(int32_t twips) const
{
    return int(std::floor(twips / Twips::PerPixelY() + 0.5));
}

QRect SpotCanvas::PixelBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    const int left = std::min(PxX(x1), PxX(x2));
    const int right = std::max(PxX(x1), PxX(x2));
    const int top = std::min(PxY(y1), PxY(y2));
    const int bottom = std::max(PxY(y1), PxY(y2));
    // A QRect built from two points includes both of them, so equal corners still give one pixel.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void SpotCanvas::Begin(QPainter& painter) const
{
    if (!clip_.isNull())
        painter.setClipRect(clip_);
}

void SpotCanvas::ClipTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    clip_ = PixelBox(x1, y1, x2, y2);
}

void SpotCanvas::Touch()
{
    // The caller's painter may still be open here, so Changed should only schedule work.
    if (Changed)
        Changed();
}

void SpotCanvas::Resize(int widthPx, int heightPx, int32_t colour)
{
    image_ = QImage(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32);
    clip_ = QRect();
    Clear(colour);
}

void SpotCanvas::Clear(int32_t colour)
{
    // The whole image is filled; the clip has no effect here.
    image_.fill(MFormSetup::ColorFromValue(colour));
    Touch();
}

void SpotCanvas::SetFont(const FontInfo& font)
{
    const bool bold = font_.bold();
    font_ = font.ToQFont();
    font_.setBold(bold);
}

void SpotCanvas::SetBold(bool bold)
{
    font_.setBold(bold);
}

int32_t SpotCanvas::TextWidth(const QString& text) const
{
    const QFontMetricsF metrics(font_, &image_);
    return int32_t(std::nearbyint(metrics.horizontalAdvance(text) * Twips::PerPixelX()));
}

int32_t SpotCanvas::TextHeight(const QString& /*text*/) const
{
    const QFontMetricsF metrics(font_, &image_);
    return int32_t(std::nearbyint(metrics.height() * Twips::PerPixelY()));
}

void SpotCanvas::PrintText(int32_t x, int32_t y, const QString& text, int32_t colour)
{
    QPainter painter(&image_);
    Begin(painter);
    painter.setFont(font_);
    painter.setPen(MFormSetup::ColorFromValue(colour));
    const QFontMetricsF metrics(font_, &image_);
    // drawText takes the baseline, so the ascent is added to bring the text's top to y.
    painter.drawText(QPointF(PxX(x), PxY(y) + metrics.ascent()), text);
    Touch();
}

void SpotCanvas::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour)
{
    QPainter painter(&image_);
    Begin(painter);
    painter.fillRect(PixelBox(x1, y1, x2, y2), MFormSetup::ColorFromValue(colour));
    Touch();
}

void SpotCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour)
{
    QPainter painter(&image_);
    Begin(painter);
    painter.setPen(QPen(MFormSetup::ColorFromValue(colour), 0));
    painter.drawLine(PxX(x1), PxY(y1), PxX(x2), PxY(y2));
    Touch();
}
