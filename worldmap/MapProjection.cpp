/*
 * Converts between positions on the globe and twips on the map, reads the outline points from a
 * text file and draws polylines. SetRectangular or SetAzimuthal must run before the conversions,
 * since these read the scales, centre and radius set there. LatLonToXY is the common path for
 * drawing: PolylineDraw sends each point through it, and in azimuthal mode it goes on through
 * PolarToXY. PointToBearing runs the other way, from a map place to a bearing from home.
 * PathPoints and MapDataLoad produce polylines in the form PolylineDraw expects, with a pen-up
 * before the points.
 */
#include "worldmap/MapProjection.h"

#include "core/MMsgBox.h"
#include "core/Math.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "refdata/MBearing.h"

#include <QFile>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
constexpr float kRadiansPerDegree = 0.01745329251994327f;
constexpr float kDegreesPerRadian = 57.2957795130824f;
const QString kTitle = QStringLiteral("World Map");

// The decimal number at the start of [p, end), blanks before it skipped; 0 when there is none.
float LeadingNumber(const char* p, const char* end)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // first. It also ignores the locale: the decimal sign is a point on every system.
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    float value = 0;
    const auto [stop, ec] = std::from_chars(p, end, value);
    return ec == std::errc() ? value : 0.0f;
}
}  // namespace

void MapProjection::SetRectangular(float width, float height)
{
    iMapType = 1;
    xScaleX = width / 360;
    xScaleY = height / 180;
}

void MapProjection::SetAzimuthal(float width, float height)
{
    iMapType = 2;
    // At a pole all meridians leave in one and the same compass direction, so bearings could not
    // tell longitudes apart; 0.1 degree away they can.
    xCenterLatitude = xHomeLatitude == 90 ? 89.9f : xHomeLatitude == -90 ? -89.9f : xHomeLatitude;
    xCenterLongitude = xHomeLongitude;
    xCenterX = width / 2;
    xCenterY = height / 2;
    // The margin on each side is 1.4 label cells: a width of 8000 and a cell of 600 give a radius
    // of 4000 - 840 = 3160.
    xRadius = xCenterX - 1.4f * float(iLabelCellWidth);
}

void MapProjection::LatLonToXY(float latitude, float longitude, float& x, float& y) const
{
    if (iMapType == 2) {
        float bearing = 0;
        float distance = 0;
        MBearing::BearingDistance(latitude, longitude, xCenterLatitude, xCenterLongitude, bearing, distance);
        PolarToXY(bearing, distance, x, y);
    } else {
        // Longitudes count west positive, so 180 falls on the left edge and -180 on the right. At
        // 20 twips per degree, 75 west lands at x = 105 * 20 = 2100.
        x = (180 - longitude) * xScaleX;
        y = (90 - latitude) * xScaleY;
    }
}

void MapProjection::PolarToXY(float bearing, float distance, float& x, float& y) const
{
    if (iMapType != 2)
        return;
    // Distance grows linearly from the centre; half the circumference, home's antipode, lands
    // exactly on the rim.
    const float k = distance / (kCircumference / 2) * xRadius;
    // Compass bearings run clockwise from north, the trigonometric angle counter-clockwise from
    // east: bearing 90 becomes angle 0. The minus sign for y below allows for y growing downwards.
    const float angle = (90 - bearing) * kRadiansPerDegree;
    x = xCenterX + k * std::cos(angle);
    y = xCenterY - k * std::sin(angle);
}

void MapProjection::PointToBearing(float x, float y, float& bearing, float& distance) const
{
    bearing = 0;
    distance = 0;
    if (iMapType != 2) {
        if (xScaleX == 0 || xScaleY == 0)
            return;
        const float longitude = 180 - x / xScaleX;
        const float latitude = 90 - y / xScaleY;
        MBearing::BearingDistance(latitude, longitude, xHomeLatitude, xHomeLongitude, bearing, distance);
        return;
    }
    const float dx = x - xCenterX;
    const float dy = y - xCenterY;
    if (dy == 0) {
        bearing = dx > 0 ? 90 : 270;
    } else if (dx == 0) {
        bearing = dy > 0 ? 180 : 0;
    } else {
        const float b = float(Math::ArcTan2(dy, dx)) * kDegreesPerRadian;
        // The angle is measured with y downwards, so it already runs clockwise from east and 90
        // turns it to north. Up and to the left it lies between -180 and -90 and needs a further
        // full turn: -135 becomes 315.
        bearing = (dx > 0 || dy > 0) ? b + 90 : b + 450;
    }
}

PolylineResult MapProjection::PolylineDraw(QPainter& painter, const MapPolyline& line, int lineWidth,
                                           const QColor& colour, float yOffset, float width, float height,
                                           const std::function<void()>& yield) const
{
    PolylineResult result;
    QPen pen(colour, lineWidth);
    pen.setCosmetic(true);
    painter.setPen(pen);

    // Pieces are gathered and drawn in batches: one call per batch is far cheaper than one per step.
    std::vector<QLineF> pieces;
    pieces.reserve(4096);
    const auto flush = [&] {
        if (!pieces.empty())
            painter.drawLines(pieces.data(), int(pieces.size()));
        pieces.clear();
    };

    int wraps = 0;
    float firstWrapLatitude = 0;
    int drawn = 0;
    const int count = line.Count();
    // Skips what stands before the first marker, so that i rests on a marker whenever the outer
    // loop begins a line.
    int i = 0;
    while (i < count && !line.IsPenUp(i))
        ++i;
    while (i < count) {
        ++i;  // the first entry after the marker
        float px = 0;
        float py = 0;
        bool first = true;
        for (; i < count && !line.IsPenUp(i); ++i) {
            float x = 0;
            float y = 0;
            LatLonToXY(line.xLatitudes[i], line.xLongitudes[i], x, y);
            y += yOffset;
            if (!first) {
                if (std::fabs(px - x) > width / 2) {
                    ++wraps;
                    if (wraps == 1) {
                        firstWrapLatitude = line.xLatitudes[i];
                    } else if (wraps == 2) {
                        result.bCrossedTwice = true;
                        result.xMiddleLatitude = firstWrapLatitude + (line.xLatitudes[i] - firstWrapLatitude) / 2;
                    }
                    // Both pieces run past an edge and are cut there by the surface. With a width
                    // of 7200, a step from x = 7100 to 100 becomes -100 to 100 on the left and
                    // 7100 to 7300 on the right.
                    if (px > x) {
                        pieces.emplace_back(px - width, py, x, y);
                        pieces.emplace_back(px, py, x + width, y);
                    } else {
                        pieces.emplace_back(px, py, x - width, y);
                        pieces.emplace_back(px + width, py, x, y);
                    }
                } else if (std::fabs(py - y) <= height / 2) {
                    pieces.emplace_back(px, py, x, y);
                }
            }
            first = false;
            // The place is carried on even when the step was not drawn, so the next step starts
            // from here and not from before the gap.
            px = x;
            py = y;
            if (++drawn % 10000 == 0 && yield) {
                // What has been gathered is painted before foreign code runs.
                flush();
                yield();
            }
        }
    }
    flush();
    return result;
}

MapPolyline MapProjection::PathPoints(float bearing, float distance) const
{
    MapPolyline path;
    path.PenUp();
    path.Add(xHomeLatitude, xHomeLongitude);
    for (int step = 1; step <= 20; ++step) {
        float latitude = 0;
        float longitude = 0;
        // Each point is computed from home, not from the point before, so rounding does not add
        // up; step 20 gives the full distance.
        MBearing::DestinationPoint(xHomeLatitude, xHomeLongitude, bearing, distance * float(step) / 20, latitude,
                                   longitude);
        path.Add(latitude, longitude);
    }
    return path;
}

namespace MapData {

bool MapDataLoad(const QString& path, MapPolyline& line)
{
    line = MapPolyline();
    QFile file(path);
    if (!file.exists()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Could not find world map data file '") + path + QLatin1Char('\''),
                                  nullptr, kTitle);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        const RtError error = TextFile::OpenError(path, false, file.error());
        MMsgBox::ErrorMessageShow(QStringLiteral("Could not read map data from file '") + path + QLatin1Char('\''),
                                  &error, kTitle);
        return false;
    }
    const QByteArray bytes = file.readAll();
    line.xLatitudes.reserve(MapProjection::kMapDataMax);
    line.xLongitudes.reserve(MapProjection::kMapDataMax);
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    // Pen-up markers count towards the limit too, as they occupy entries.
    while (p < end && line.Count() < MapProjection::kMapDataMax) {
        const char* eol = p;
        while (eol < end && *eol != '\n' && *eol != '\r')
            ++eol;
        if (p < eol && *p == '#') {
            line.PenUp();
        } else if (const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(eol - p)))) {
            // The file has longitude first and east positive, hence the swap and the minus sign:
            // "-75.5<TAB>40" is stored as latitude 40, longitude 75.5.
            line.Add(LeadingNumber(tab + 1, eol), -LeadingNumber(p, tab));
        }
        p = eol;
        // Takes CR, LF or the pair CR LF as one line end.
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    line.xLatitudes.shrink_to_fit();
    line.xLongitudes.shrink_to_fit();
    return true;
}

}  // namespace MapData
