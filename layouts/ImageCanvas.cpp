/*
 * Draws one layout label into an in-memory 32-bit image. ActivePainter opens the painter at the
 * first drawing, and Image ends it, so drawing and reading can alternate on the same pixels.
 */
#include "layouts/ImageCanvas.h"

#include <QFont>
#include <QPainter>
#include <cmath>

// A dpi of 0 or less becomes 96, and each side is at least one pixel: 3.5 inches at 96 dpi gives
// 336.
ImageCanvas::ImageCanvas(double widthInches, double heightInches, double dpi, int32_t background)
    : dpi_(dpi > 0 ? dpi : 96.0),
      image_(std::max(1, int(std::lround(widthInches * dpi_))), std::max(1, int(std::lround(heightInches * dpi_))),
             QImage::Format_RGB32)
{
    const int perMetre = int(std::lround(dpi_ / 0.0254));
    image_.setDotsPerMeterX(perMetre);
    image_.setDotsPerMeterY(perMetre);
    const auto rgb = uint32_t(background);
    // Red sits in the low byte, so 0x0000FF fills with red.
    image_.fill(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
}

ImageCanvas::~ImageCanvas() = default;

const QImage& ImageCanvas::Image()
{
    // The painter keeps the font between drawings; the image is complete once it has ended.
    if (painter_) {
        // A new painter starts with a default font, so ActivePainter needs this copy to continue
        // with the old one.
        font_ = painter_->font();
        painter_->end();
        painter_.reset();
    }
    return image_;
}

QPainter& ImageCanvas::ActivePainter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing);
        painter_->setRenderHint(QPainter::TextAntialiasing);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform);
        if (font_)
            painter_->setFont(*font_);
    }
    return *painter_;
}

QPointF ImageCanvas::Origin()
{
    return {0, 0};
}

double ImageCanvas::DrawableWidthInches()
{
    return image_.width() / dpi_;
}

double ImageCanvas::DrawableHeightInches()
{
    return image_.height() / dpi_;
}
