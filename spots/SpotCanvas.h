#pragma once
// The spot map's drawing surface: a kept image that the strips and spots draw on in twips (origin top
// left, y down), with the window's text font and a bold switch. The window paints the image; each
// drawing asks for one repaint through Changed, so many changes in a row repaint once.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class FontInfo;
class QPainter;

class SpotCanvas {
public:
    SpotCanvas();

    // The image size in pixels; the content is cleared to the colour.
    void Resize(int widthPx, int heightPx, int32_t colour);
    void Clear(int32_t colour);
    // The text font (the map's spot font); bold is switched apart.
    void SetFont(const FontInfo& font);
    void SetBold(bool bold);
    bool Bold() const { return font_.bold(); }

    // Text measures in twips, rounded to whole twips.
    int32_t TextWidth(const QString& text) const;
    int32_t TextHeight(const QString& text) const;
    // Prints text transparently with its top left at (x, y).
    void PrintText(int32_t x, int32_t y, const QString& text, int32_t colour);
    // A solid box covering both corners.
    void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
    // Drawing from here on changes only the box covering both corners, until ClipOff.
    void ClipTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ClipOff() { clip_ = QRect(); }

    const QImage& Image() const { return image_; }
    // Called after every drawing (the window schedules a repaint).
    std::function<void()> Changed;

private:
    int PxX(int32_t twips) const;
    int PxY(int32_t twips) const;
    void Touch();
    QRect PixelBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void Begin(QPainter& painter) const;

    QImage image_;
    QFont font_;
    QRect clip_;  // none when null
};
