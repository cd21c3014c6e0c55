#include "worldmap/GrayLine.h"

#include "platform/Twips.h"
#include "refdata/MBearing.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A 360 x 180 pixel rectangular map (15 twips a pixel) or a 400 x 400 azimuthal one about home.
struct Map {
    MapProjection projection;
    GrayLine::Layer layer;

    explicit Map(int type, float homeLatitude = 42, float homeLongitude = 71)
    {
        projection.xHomeLatitude = homeLatitude;
        projection.xHomeLongitude = homeLongitude;
        projection.iLabelCellWidth = 300;
        const float width = type == 2 ? 6000 : 5400;
        const float height = type == 2 ? 6000 : 2700;
        if (type == 2)
            projection.SetAzimuthal(width, height);
        else
            projection.SetRectangular(width, height);
        layer.Resize(width, height, 15, 15);
    }

    QRgb At(float latitude, float longitude) const
    {
        float x = 0;
        float y = 0;
        projection.LatLonToXY(latitude, longitude, x, y);
        return layer.ColorAt(x, y);
    }
};

// A point at an angular distance (degrees) from a position, due north or south of it.
void Away(float latitude, float longitude, float degrees, float bearing, float& outLatitude, float& outLongitude)
{
    MBearing::DestinationPoint(latitude, longitude, bearing, MapProjection::kCircumference / 360 * degrees,
                               outLatitude, outLongitude);
}

TEST(GrayLine, DayTwilightAndNightAroundTheSubSolarPointInBothProjections)
{
    struct Case {
        int type;
        float latitude, longitude;
    };
    const Case cases[] = {{1, -23.0f, -0.8f}, {1, 23.4f, 132.3f}, {1, 10, 170}, {2, -15.3f, 4.1f}, {2, 23.4f, 132.3f}};
    for (const Case& c : cases) {
        Map map(c.type);
        ASSERT_TRUE(GrayLine::GrayLineDraw(map.layer, map.projection, c.latitude, c.longitude));
        const std::string where = std::to_string(c.type) + " " + std::to_string(c.latitude) + "/" + std::to_string(c.longitude);
        EXPECT_EQ(map.At(c.latitude, c.longitude), GrayLine::kDay) << where;
        float lat = 0, lon = 0;
        for (const float bearing : {90.0f, 270.0f}) {
            Away(c.latitude, c.longitude, 96, bearing, lat, lon);
            EXPECT_EQ(map.At(lat, lon), GrayLine::kTwilight) << where << " bearing " << bearing;
            Away(c.latitude, c.longitude, 80, bearing, lat, lon);
            EXPECT_EQ(map.At(lat, lon), GrayLine::kDay) << where << " bearing " << bearing;
            Away(c.latitude, c.longitude, 120, bearing, lat, lon);
            EXPECT_EQ(map.At(lat, lon), GrayLine::kNight) << where << " bearing " << bearing;
        }
        EXPECT_EQ(map.At(-c.latitude, c.longitude > 0 ? c.longitude - 180 : c.longitude + 180), GrayLine::kNight) << where;
    }
}

TEST(GrayLine, OutsideTheAzimuthalDiscStaysWhite)
{
    Map map(2);
    ASSERT_TRUE(GrayLine::GrayLineDraw(map.layer, map.projection, 0, -120));  // home in the dark
    EXPECT_EQ(map.At(42, 71), GrayLine::kNight);
    EXPECT_EQ(map.layer.ColorAt(5, 5), GrayLine::kDay);  // the map's corner, beyond the disc
    EXPECT_EQ(map.layer.ColorAt(5990, 5990), GrayLine::kDay);
}

// Near the equinoxes the day circle runs over both poles and may wrap around the side edges twice. The
// day area is filled from the sub-solar point, and from both edges too when they lie in daylight; a
// night edge stays night, and a day area cut in two by the edges is day on both sides.
TEST(GrayLine, EquinoxDayAreaIsDayOnBothSidesAndNightEdgesStayNight)
{
    int crossedTwice = 0;
    for (float longitude = -180; longitude <= 180; longitude += 7.5f) {
        Map map(1);
        const MapPolyline day = GrayLine::GrayLineCircle(map.projection, 0, longitude, 1.0f);
        QPainter painter(&map.layer.oImage);
        painter.scale(1.0 / 15, 1.0 / 15);
        const PolylineResult r = map.projection.PolylineDraw(painter, day, 1, Qt::black, GrayLine::kYOffset, 5400, 2900);
        painter.end();
        crossedTwice += r.bCrossedTwice ? 1 : 0;

        Map drawn(1);
        ASSERT_TRUE(GrayLine::GrayLineDraw(drawn.layer, drawn.projection, 0, longitude));
        EXPECT_EQ(drawn.At(0, longitude), GrayLine::kDay) << longitude;
        EXPECT_EQ(drawn.At(30, longitude), GrayLine::kDay) << longitude;
        // The edges are 180 - |longitude| degrees from the sun: day beyond 100, night within 75.
        if (std::fabs(longitude) > 100 || std::fabs(longitude) < 75) {
            const QRgb edge = std::fabs(longitude) > 100 ? GrayLine::kDay : GrayLine::kNight;
            for (const float latitude : {0.0f, 40.0f, -40.0f}) {
                float x = 0, y = 0;
                drawn.projection.LatLonToXY(latitude, 0, x, y);
                EXPECT_EQ(drawn.layer.ColorAt(0, y), edge) << longitude << " " << latitude;
                EXPECT_EQ(drawn.layer.ColorAt(5399, y), edge) << longitude << " " << latitude;
            }
        }
    }
    EXPECT_GT(crossedTwice, 0);
}

TEST(GrayLine, CirclesCloseAndCrowdNearHomesAntipode)
{
    Map rectangular(1);
    const MapPolyline r = GrayLine::GrayLineCircle(rectangular.projection, 10, 20, 1.0f);
    ASSERT_EQ(r.Count(), 362);
    EXPECT_TRUE(r.IsPenUp(0));
    EXPECT_EQ(r.xLatitudes[361], r.xLatitudes[1]);
    EXPECT_EQ(r.xLongitudes[361], r.xLongitudes[1]);

    // A circle through home's antipode needs its finest steps there, but never more than 5000 points.
    Map azimuthal(2, 0, 0);
    const MapPolyline a = GrayLine::GrayLineCircle(azimuthal.projection, 0, 90, 1.0f);
    EXPECT_GT(a.Count(), 362);
    EXPECT_LE(a.Count(), 5002);
    EXPECT_EQ(a.xLatitudes.back(), a.xLatitudes[1]);
}

TEST(GrayLine, FloodFillStopsAtLinesAndIgnoresPlacesOffTheImage)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        image.setPixel(10, y, qRgb(0, 0, 0));
    // A diagonal gap is no opening: the fill runs along rows and columns only.
    image.setPixel(10, 5, qRgb(255, 255, 255));
    image.setPixel(11, 5, qRgb(0, 0, 0));
    image.setPixel(9, 6, qRgb(0, 0, 0));
    EXPECT_TRUE(GrayLine::FloodFill(image, 0, 0, qRgb(128, 128, 128)));
    EXPECT_EQ(image.pixel(9, 9), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(10, 5), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(12, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(19, 0), qRgb(255, 255, 255));
    EXPECT_FALSE(GrayLine::FloodFill(image, 20, 0, qRgb(0, 0, 0)));
}

}  // namespace
