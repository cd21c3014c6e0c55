#pragma once
// The surface one label is drawn on: the printer or an image (the preview window's, or a test's). Both
// offer the same few members: a scale in the layout's unit (inches or centimetres) with 0,0 at the
// canvas's top-left corner, the drawable size in that unit, a pen (colour and width) and a fill, a
// current position at which text is printed from its top edge, text measures, lines, boxes, circles
// and pictures. The pen, fill and font stay as the last drawing set them.
//
// Colours are Windows RGB values (red in the low byte). Pen widths are pixels of 1/96 inch on every
// back end, so a line is as thick on paper as in the preview.

#include <QString>
#include <cstdint>

class FontInfo;
class QImage;
class QPainter;
class QPointF;
class QRectF;

class LayoutCanvas {
public:
    virtual ~LayoutCanvas();

    // The unit of every position and size: inches, or centimetres.
    void SetScaleInches(bool inches) { bScaleInches_ = inches; }
    bool ScaleInches() const { return bScaleInches_; }
    double ScaleWidth();
    double ScaleHeight();

    int32_t ForeColor = 0;
    int DrawWidth = 1;
    int FillStyle = 1;  // 0 solid: boxes and circles are filled with FillColor; 1 hollow
    int32_t FillColor = 0;
    double CurrentX = 0;
    double CurrentY = 0;

    // Applies a font (an empty name keeps the canvas's font) and measures the width of "0" into its
    // xFontColumn, in twips. False after the font's own error box.
    bool SetFont(FontInfo& font);
    // Twips into the canvas's unit.
    double FromTwips(double twips) const;
    double TextWidth(const QString& text);
    double TextHeight(const QString& text);
    // The drawing primitives (virtual so that a test can watch them).
    // Prints text with its top edge at the current position, which then moves right by its width.
    virtual void Print(const QString& text);
    virtual void Line(double x1, double y1, double x2, double y2);
    // A box from corner to corner. Outlined: the outline in color with DrawWidth, filled with FillColor
    // when FillStyle is 0. Filled: the whole box in color.
    virtual void Box(double x1, double y1, double x2, double y2, int32_t color, bool filled);
    virtual void Circle(double centreX, double centreY, double radius);
    // Paints the part source (image pixels) of picture into the rectangle at x, y of size w, h.
    virtual void PaintPicture(const QImage& picture, double x, double y, double w, double h, const QRectF& source);

    // The width and height of a picture at its own size, in the canvas's unit.
    double PictureWidth(const QImage& picture) const;
    double PictureHeight(const QImage& picture) const;

protected:
    // The back end's painter, ready to draw (a printer job is opened by the first drawing).
    virtual QPainter& ActivePainter() = 0;
    // Device pixels per inch.
    virtual double Dpi() const = 0;
    // Where the canvas's 0,0 lies in the painter's coordinates, in device pixels.
    virtual QPointF Origin() = 0;
    // The drawable size, inches.
    virtual double DrawableWidthInches() = 0;
    virtual double DrawableHeightInches() = 0;

private:
    double UnitsPerInch() const { return bScaleInches_ ? 1.0 : 2.54; }
    double ToDevice(double units) const;
    QPointF DevicePoint(double x, double y);
    double PenPixels() const;
    QPainter& PenPainter();

    bool bScaleInches_ = true;
};
