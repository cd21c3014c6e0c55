/*
 * Paints night, twilight and day into a layer's image by drawing closed boundary circles and flood
 * filling from the sub-solar point, from the widest area inwards. The projection turns latitude
 * and longitude into twips, and the layer's scale turns twips into pixels, shifted down by
 * kYOffset. Each fill depends on the boundary drawn just before it, so the order of steps in
 * GrayLineDraw matters. Layer::Resize sets the scale and image the drawing uses, and ColorAt reads
 * the painted result back.
 */
#include "worldmap/GrayLine.h"

#include "core/MMsgBox.h"
#include "refdata/MBearing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace GrayLine {

namespace {
const QString kTitle = QStringLiteral("World Map");

// A painter on the layer in twips, lines without smoothing (the fills need closed boundaries).
void PainterSetup(QPainter& painter, const Layer& layer)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // At 15 twips per pixel, a coordinate of 300 lands on pixel 20.
    painter.scale(1.0 / layer.xTwipsPerPixelX, 1.0 / layer.xTwipsPerPixelY);
}

// The azimuthal circles need many points near home's antipode, where a small step along the circle is
// a long way on the map.
float AzimuthalStep(const MapProjection& projection, float latitude, float longitude)
{
    float bearing = 0;
    float distance = 0;
    MBearing::BearingDistance(latitude, longitude, projection.xHomeLatitude, projection.xHomeLongitude, bearing,
                              distance);
    // The distance from home as a share of the way to its antipode, where it is 1. The limits are
    // tested from the highest down: 0.9995 gives steps of 0.01 degree, 0.97 gives 0.3.
    const float r = distance / (MapProjection::kCircumference / 2);
    if (r > 0.9998f)
        return 0.001f;
    if (r > 0.9993f)
        return 0.01f;
    if (r > 0.999f)
        return 0.025f;
    if (r > 0.995f)
        return 0.05f;
    if (r > 0.96f)
        return 0.3f;
    return 1;
}

// Whether the side edges (longitude 180) at a latitude are less than 90 degrees from the sub-solar point.
bool EdgeInDaylight(float edgeLatitude, float latitude, float longitude)
{
    float bearing = 0;
    float distance = 0;
    MBearing::BearingDistance(edgeLatitude, 180, latitude, longitude, bearing, distance);
    return distance < MapProjection::kCircumference / 4;
}

// Keeps a pixel index inside the image: with size 800, 805 becomes 799 and -3 becomes 0. The inner
// max keeps the upper bound from falling below 0 for an empty image, which std::clamp does not
// allow.
int Clamp(long value, int size)
{
    return int(std::clamp<long>(value, 0, std::max(size - 1, 0)));
}

// FloodFill refuses only a start outside the image; callers clamp theirs, so the message comes up
// only for an image without pixels.
bool Fill(Layer& layer, int px, int py, QRgb colour, const QString& failure)
{
    if (!FloodFill(layer.oImage, px, py, colour)) {
        MMsgBox::ErrorMessageShow(failure, nullptr, kTitle);
        return false;
    }
    return true;
}

// The painter ends with this function, so none is open on the image when the next fill writes to
// it. The result may be null when the caller does not need to know how the line wrapped.
void Draw(Layer& layer, const MapProjection& projection, const MapPolyline& line, QRgb colour, PolylineResult* result)
{
    QPainter painter(&layer.oImage);
    PainterSetup(painter, layer);
    // The drawing height takes in the kYOffset band above and below the map, as the image made by
    // Resize does.
    const PolylineResult drawn = projection.PolylineDraw(painter, line, 1, QColor::fromRgb(colour), kYOffset,
                                                         layer.xMapWidth, layer.xMapHeight + 2 * kYOffset);
    if (result)
        *result = drawn;
}
}  // namespace

// Walks the bearings from 0 to 360 around the given point at a fixed distance; a factor of 1 is a
// quarter of the circumference, the 90 degrees where day ends.
MapPolyline GrayLineCircle(const MapProjection& projection, float latitude, float longitude, float factor)
{
    const bool azimuthal = projection.iMapType == 2;
    // Steps of one degree need 360 points; the azimuthal steps vary, so there the loop ends at 360
    // degrees or 5000 points, whichever comes first.
    const int count = azimuthal ? 5000 : 360;
    const float distance = MapProjection::kCircumference / 4 * factor;
    MapPolyline circle;
    circle.xLatitudes.reserve(size_t(count) + 2);
    circle.xLongitudes.reserve(size_t(count) + 2);
    circle.PenUp();
    float bearing = 0;
    for (int n = 0; n < count && bearing < 360; ++n) {
        float pointLatitude = 0;
        float pointLongitude = 0;
        MBearing::DestinationPoint(latitude, longitude, bearing, distance, pointLatitude, pointLongitude);
        circle.Add(pointLatitude, pointLongitude);
        bearing += azimuthal ? AzimuthalStep(projection, pointLatitude, pointLongitude) : 1.0f;
    }
    // Closes the circle, without which a fill would leak out. Entry 0 is the pen-up mark, so the
    // first real point is entry 1.
    circle.Add(circle.xLatitudes[1], circle.xLongitudes[1]);
    return circle;
}

bool FloodFill(QImage& image, int x, int y, QRgb colour)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    // The rows are read as 32-bit QRgb values below, so another format must be converted first.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Stored pixels are opaque; without full alpha the comparison with the target would miss a
    // colour that is already there.
    const QRgb fill = colour | 0xff000000u;
    auto row = [&image](int line) { return reinterpret_cast<QRgb*>(image.scanLine(line)); };
    const QRgb target = row(y)[x];
    // Needed for the loop to end: filled pixels would still match the target and be seeded again
    // for ever.
    if (target == fill)
        return true;

    // Scanline fill: each seed's run is filled whole, and the runs above and below it seed new ones.
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        // Copied rather than referenced, because pop_back ends the element.
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        QRgb* pixels = row(sy);
        // Several seeds can lie in one run; the first fills it and the others are dropped here.
        if (pixels[sx] != target)
            continue;
        int left = sx;
        while (left > 0 && pixels[left - 1] == target)
            --left;
        int right = sx;
        while (right < width - 1 && pixels[right + 1] == target)
            ++right;
        std::fill(pixels + left, pixels + right + 1, fill);
        // Only pixels straight above and below are looked at, never diagonal ones, so a thin line
        // that steps diagonally still holds the fill back.
        for (const int next : {sy - 1, sy + 1}) {
            if (next < 0 || next >= height)
                continue;
            const QRgb* other = row(next);
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool match = other[i] == target;
                // One seed for each stretch of target pixels: where pixels 0, 1 and 3 match and 2
                // does not, the seeds are 0 and 3. A stretch reaching past left or right is
                // widened when its seed is taken.
                if (match && !inRun)
                    seeds.emplace_back(i, next);
                inRun = match;
            }
        }
    }
    return true;
}

void Layer::Resize(float width, float height, double twipsPerPixelX, double twipsPerPixelY)
{
    xMapWidth = width;
    xMapHeight = height;
    xTwipsPerPixelX = twipsPerPixelX;
    xTwipsPerPixelY = twipsPerPixelY;
    // A width of 15000 twips at 15 per pixel gives 1000 pixels; the minimum of 1 keeps a tiny map
    // from making a null image.
    const int pixelsWide = std::max(1, int(std::nearbyint(width / twipsPerPixelX)));
    const int pixelsHigh = std::max(1, int(std::nearbyint((height + 2 * kYOffset) / twipsPerPixelY)));
    if (oImage.width() != pixelsWide || oImage.height() != pixelsHigh)
        oImage = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
    // The image may be kept from before, so it is cleared even when the size has not changed.
    oImage.fill(kDay);
}

QRgb Layer::ColorAt(float x, float y) const
{
    const int px = Clamp(std::lround(std::nearbyint(x / xTwipsPerPixelX)), oImage.width());
    // The same shift as in drawing, so that map coordinates find their own pixel; points off the
    // image read its nearest edge pixel.
    const int py = Clamp(std::lround(std::nearbyint((y + kYOffset) / xTwipsPerPixelY)), oImage.height());
    return oImage.pixel(px, py) | 0xff000000u;
}

bool MapFlood(Layer& layer, const MapProjection& projection, float latitude, float longitude, QRgb colour)
{
    return MMsgBox::Guarded(QStringLiteral("Could not flood map"), kTitle, [&] {
        float x = 0;
        float y = 0;
        projection.LatLonToXY(latitude, longitude, x, y);
        const int px = Clamp(std::lround(std::nearbyint(x / layer.xTwipsPerPixelX)), layer.oImage.width());
        const int py = Clamp(std::lround(std::nearbyint((y + kYOffset) / layer.xTwipsPerPixelY)), layer.oImage.height());
        return Fill(layer, px, py, colour, QStringLiteral("Could not fill gray line area"));
    });
}

bool MapFloodSpecial(Layer& layer, const MapProjection& projection, float latitude, QRgb colour)
{
    return MMsgBox::Guarded(QStringLiteral("Could not flood map (special)"), kTitle, [&] {
        float x = 0;
        float y = 0;
        // Only y is used from here on, so the longitude passed does not matter; the fills start at
        // the image's two side columns.
        projection.LatLonToXY(latitude, 0, x, y);
        const int py = Clamp(std::lround(std::nearbyint((y + kYOffset) / layer.xTwipsPerPixelY)), layer.oImage.height());
        // The right side is tried only after the left succeeds. If the left fill already reached
        // it, FloodFill finds its colour in place and returns at once.
        return Fill(layer, 0, py, colour, QStringLiteral("Could not fill gray line area (left)")) &&
               Fill(layer, layer.oImage.width() - 1, py, colour, QStringLiteral("Could not fill gray line area (right)"));
    });
}

bool GrayLineDraw(Layer& layer, const MapProjection& projection, float latitude, float longitude)
{
    return MMsgBox::Guarded(QStringLiteral("Could not draw gray line"), kTitle, [&] {
        layer.oImage.fill(kDay);
        if (projection.iMapType == 2) {
            QPainter painter(&layer.oImage);
            PainterSetup(painter, layer);
            // The rim in the night colour stops the first fill at the edge of the disc, so what
            // lies outside keeps the background; cosmetic keeps it one pixel wide despite the twip
            // scale.
            QPen pen(QColor::fromRgb(kNight), 1);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(projection.xCenterX, projection.xCenterY + kYOffset), projection.xRadius,
                                projection.xRadius);
        }
        // With no circle drawn yet this covers the whole map; the later fills take their areas out
        // of it. A failure at any step leaves the layer part painted.
        if (!MapFlood(layer, projection, latitude, longitude, kNight))
            return false;
        const MapPolyline twilight = GrayLineCircle(projection, latitude, longitude, kTwilightFactor);
        // Black is only a temporary fence for the next fill.
        Draw(layer, projection, twilight, qRgb(0, 0, 0), nullptr);
        if (!MapFlood(layer, projection, latitude, longitude, kTwilight))
            return false;
        const MapPolyline day = GrayLineCircle(projection, latitude, longitude, 1.0f);
        PolylineResult wrapped;
        Draw(layer, projection, day, qRgb(0, 0, 0), &wrapped);
        // The sub-solar point always lies in the day area. When the day circle wraps around the side
        // edges twice (near the equinoxes it runs over both poles) the day area may be cut in two by the
        // edges; the part beyond them is filled from both edges, but only when the edges lie in daylight
        // at all: filling from a night edge would turn the night white.
        if (!MapFlood(layer, projection, latitude, longitude, kDay))
            return false;
        // With the sun at latitude 0, longitude 150, day runs from 60 over 180 to -120. The first
        // fill covers 60 to 180, and the edge, 30 degrees from the sun, is lit, so the rest is
        // filled from the sides. With the sun at longitude 0 the edge is 180 degrees away and is
        // left alone.
        if (wrapped.bCrossedTwice && EdgeInDaylight(wrapped.xMiddleLatitude, latitude, longitude) &&
            !MapFloodSpecial(layer, projection, wrapped.xMiddleLatitude, kDay))
            return false;
        // The black fences are painted over only now, since the fills needed them; the day circle
        // comes last and wins where the two lines touch.
        Draw(layer, projection, twilight, kTwilight, nullptr);
        Draw(layer, projection, day, kDay, nullptr);
        return true;
    });
}

}  // namespace GrayLine
