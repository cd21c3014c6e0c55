#pragma once
// A layout canvas over an image: the preview window's picture of one label, and what tests compare
// with the printed page. The whole image is the drawable area; the resolution is chosen at creation.

#include "layouts/LayoutCanvas.h"

#include <QFont>
#include <QImage>
#include <optional>
#include <memory>

class ImageCanvas : public LayoutCanvas {
public:
    // An image of widthInches x heightInches at dpi, filled with background (Windows RGB).
    ImageCanvas(double widthInches, double heightInches, double dpi, int32_t background);
    ~ImageCanvas() override;

    // The drawing so far.
    const QImage& Image();

protected:
    QPainter& ActivePainter() override;
    double Dpi() const override { return dpi_; }
    QPointF Origin() override;
    double DrawableWidthInches() override;
    double DrawableHeightInches() override;

private:
    double dpi_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::optional<QFont> font_;  // the font while no painter is open
};
