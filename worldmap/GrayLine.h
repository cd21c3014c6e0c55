#pragma once
// The gray-line layer of the world map: an off-screen image as wide as the map and 200 twips taller,
// on which everything is drawn 100 twips lower than on the map. Night is 128 grey, twilight (90 to 102
// degrees from the sub-solar point) 192 grey, day and whatever lies outside the azimuthal disc white, so
// that the layer ANDed onto the map darkens night and twilight and leaves day alone.
//
// The areas are made as on a plain bitmap: two circles about the sub-solar point drawn as black lines,
// and flood fills from the sub-solar point (or, when the day circle wraps around the side edges twice,
// from both side edges) bounded by them.

#include "worldmap/MapProjection.h"

#include <QImage>

namespace GrayLine {

constexpr float kYOffset = 100;       // twips the layer is drawn lower than the map
constexpr float kTwilightFactor = 1.1333f;  // about 102 degrees: the twilight circle's radius / 90 degrees
const QRgb kNight = qRgb(128, 128, 128);
const QRgb kTwilight = qRgb(192, 192, 192);
const QRgb kDay = qRgb(255, 255, 255);

// The circle of factor x 90 degrees about a position: a pen-up, then its points, closed. 360 points a
// degree apart on the rectangular map; on the azimuthal map up to 5000 points, ever closer where the
// circle passes near home's antipode (where that map stretches).
MapPolyline GrayLineCircle(const MapProjection& projection, float latitude, float longitude, float factor);

// Fills the 4-connected area of one colour around a pixel with colour. False when the pixel lies
// outside the image.
bool FloodFill(QImage& image, int x, int y, QRgb colour);

// The layer's drawing state: the image in pixels, the map's size in twips and the twips per pixel.
struct Layer {
    QImage oImage;
    float xMapWidth = 0;   // twips
    float xMapHeight = 0;  // twips; the image covers xMapHeight + 200
    double xTwipsPerPixelX = 15;
    double xTwipsPerPixelY = 15;

    // Sizes the image for a map of width x height twips and clears it white.
    void Resize(float width, float height, double twipsPerPixelX, double twipsPerPixelY);
    // The colour of the layer at a map place (twips, without the offset).
    QRgb ColorAt(float x, float y) const;
};

// Floods the layer from a position (MapFlood) or from both side edges at a latitude (MapFloodSpecial).
// Each shows its message and gives false on failure.
bool MapFlood(Layer& layer, const MapProjection& projection, float latitude, float longitude, QRgb colour);
bool MapFloodSpecial(Layer& layer, const MapProjection& projection, float latitude, QRgb colour);

// Rebuilds the layer for a sub-solar point. False, with the message shown, on failure.
bool GrayLineDraw(Layer& layer, const MapProjection& projection, float latitude, float longitude);

}  // namespace GrayLine
