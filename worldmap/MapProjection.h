#pragma once
// The world map's geometry: the outline data of "WorldMap.lst", the two projections (a rectangular
// latitude/longitude map twice as wide as high, and an azimuthal equidistant map centred on the home
// station, on whose rim lies home's antipode), the conversions between map places and positions, and the
// polyline that draws outlines, circles and paths in either projection.
//
// Units: latitudes north positive, longitudes west positive, bearings degrees clockwise from north,
// distances statute miles. Map places are twips, origin top left, y growing downwards; a painter handed
// to PolylineDraw carries the twips-to-pixels scale itself.
//
// A polyline is two parallel arrays of latitudes and longitudes in which an entry of -1000, -1000 lifts
// the pen: a line runs from the entry after one marker to the entry before the next (or the last entry).
// Entries before the first marker are never drawn, so every polyline starts with one.

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

struct MapPolyline {
    static constexpr float kPenUp = -1000;
    std::vector<float> xLatitudes;
    std::vector<float> xLongitudes;

    void Add(float latitude, float longitude)
    {
        xLatitudes.push_back(latitude);
        xLongitudes.push_back(longitude);
    }
    void PenUp() { Add(kPenUp, kPenUp); }
    int Count() const { return int(xLatitudes.size()); }
    bool IsPenUp(int i) const { return xLatitudes[i] == kPenUp && xLongitudes[i] == kPenUp; }
};

// What a polyline reports: whether it wrapped around the map's side edges twice, and the latitude
// halfway between the first two wraps.
struct PolylineResult {
    bool bCrossedTwice = false;
    float xMiddleLatitude = 0;
};

class MapProjection {
public:
    static constexpr int kMapDataMax = 62000;
    // Circumference of the 3959-mile sphere: the antipode lies half of it away.
    static constexpr float kCircumference = 24875.130631123957f;

    int iMapType = 0;  // 1 rectangular ("Mercator Map"), 2 azimuthal ("Great Circle Map")
    // Rectangular: twips per degree.
    float xScaleX = 0;
    float xScaleY = 0;
    // Azimuthal: the centre position (home, poles moved to 89.9), its place and the disc's radius.
    float xCenterLatitude = 0;
    float xCenterLongitude = 0;
    float xCenterX = 0;
    float xCenterY = 0;
    float xRadius = 0;
    // The cell a compass label is drawn in (1.5 times the size of "330" in the map's font).
    int iLabelCellWidth = 0;
    int iLabelCellHeight = 0;
    // The home station.
    float xHomeLatitude = 0;
    float xHomeLongitude = 0;

    // Sets the projection for a map of width x height twips. Azimuthal: centred on home, the disc's
    // radius leaving room for the compass labels.
    void SetRectangular(float width, float height);
    void SetAzimuthal(float width, float height);

    void LatLonToXY(float latitude, float longitude, float& x, float& y) const;
    // Azimuthal only: the place at a bearing and distance from the centre; x and y untouched otherwise.
    void PolarToXY(float bearing, float distance, float& x, float& y) const;
    // The bearing from home of a place on the map; on the rectangular map also its distance (the
    // azimuthal map leaves the distance 0). An arithmetic failure leaves both 0.
    void PointToBearing(float x, float y, float& bearing, float& distance) const;

    // Draws a polyline on a surface of width x height twips, every piece in the colour and pixel width
    // given, y offset added to every place. A step wider than half the surface wraps around the side
    // edges (drawn as two pieces); a step taller than half of it is not drawn. yield, when given, runs
    // after every 10000th entry.
    PolylineResult PolylineDraw(QPainter& painter, const MapPolyline& line, int lineWidth, const QColor& colour,
                                float yOffset, float width, float height,
                                const std::function<void()>& yield = {}) const;

    // The route home -> target on the rectangular map: a pen-up, home and 20 points along the great circle.
    MapPolyline PathPoints(float bearing, float distance) const;
};

namespace MapData {

// Reads "WorldMap.lst" at path into line: "#" lines lift the pen, "longitude<TAB>latitude" lines are
// points (longitude east positive in the file), other lines are skipped; at most 62000 entries. False,
// with the message shown and no entries kept, when the file is missing or cannot be read.
bool MapDataLoad(const QString& path, MapPolyline& line);

}  // namespace MapData
