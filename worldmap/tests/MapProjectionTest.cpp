/*
 * Checks the outline loader and both map projections on small inputs with known answers. The
 * loader tests write a text file, load it into a MapPolyline and compare the entries and the
 * message boxes recorded. The projection tests set a map size, and home where it matters, then
 * turn positions into map units and clicks into bearings. The drawing tests paint a polyline
 * through the projection and judge the pixels or the returned result. Longitudes are west positive
 * throughout, so 71 means 71 W.
 */
#include "worldmap/MapProjection.h"

#include "testsupport/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so files and recorded boxes do not carry
// over from one test to the next.
class MapDataTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& text)
    {
        const QString path = dir.path() + QStringLiteral("/WorldMap.lst");
        TestSupport::WriteBytes(path, text);
        return path;
    }
    TestSupport::ScriptedUiScope scope;
    QTemporaryDir dir;
};

TEST_F(MapDataTest, ReadsMarkersAndPointsAndSkipsOtherLines)
{
    // Each line gives longitude, a tab, then latitude. CR LF, LF and a lone CR all end a line, so
    // "#\r" does not swallow the point after it; the entries are point, marker, point, marker,
    // point.
    const QString path = Write("10.5\t20.25\r\n"      // before the first marker: stored, never drawn
                               "# Europe\r\n"
                               "\r\n"                  // blank: no entry
                               "no tab here\n"
                               "-3\t51.5 trailing text\n"
                               "#\r"
                               "179.9\t-16,5\n");      // leading numeric text only: -16
    MapPolyline line;
    ASSERT_TRUE(MapData::MapDataLoad(path, line));
    ASSERT_EQ(line.Count(), 5);
    EXPECT_FLOAT_EQ(line.xLatitudes[0], 20.25f);
    EXPECT_FLOAT_EQ(line.xLongitudes[0], -10.5f);  // east positive in the file, west positive here
    EXPECT_TRUE(line.IsPenUp(1));
    EXPECT_FLOAT_EQ(line.xLatitudes[2], 51.5f);
    EXPECT_FLOAT_EQ(line.xLongitudes[2], 3.0f);
    EXPECT_TRUE(line.IsPenUp(3));
    EXPECT_FLOAT_EQ(line.xLatitudes[4], -16.0f);
    EXPECT_FLOAT_EQ(line.xLongitudes[4], -179.9f);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(MapDataTest, StopsAtTheCapacityWithoutAStrayEntry)
{
    // The marker takes one of the kMapDataMax places, so 51 of the points offered must be dropped
    // and the last entry kept must still be a whole point.
    QByteArray text = "#\n";
    for (int i = 0; i < MapProjection::kMapDataMax + 50; ++i)
        text += "1\t2\n";
    MapPolyline line;
    ASSERT_TRUE(MapData::MapDataLoad(Write(text), line));
    EXPECT_EQ(line.Count(), MapProjection::kMapDataMax);
    EXPECT_EQ(line.xLongitudes.back(), -1.0f);
}

TEST_F(MapDataTest, AMissingFileIsReportedAndLeavesNoEntries)
{
    MapPolyline line;
    // A point already in the line shows that a failed load empties it instead of leaving old data
    // behind.
    line.Add(1, 2);
    const QString path = dir.path() + QStringLiteral("/WorldMap.lst");
    EXPECT_FALSE(MapData::MapDataLoad(path, line));
    EXPECT_EQ(line.Count(), 0);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("World Map"));
    EXPECT_EQ(scope.ui.Records()[0].text, QStringLiteral("Could not find world map data file '") + path + "'.");
}

TEST(MapProjection, RectangularMapIsLinearWithWestOnTheLeft)
{
    MapProjection p;
    // 3600 by 1800 gives 10 units a degree: x = (180 - longitude) * 10 and y = (90 - latitude) *
    // 10, so 0/0 falls at 1800, 900.
    p.SetRectangular(3600, 1800);
    float x = 0, y = 0;
    p.LatLonToXY(90, 180, x, y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    p.LatLonToXY(0, 0, x, y);
    EXPECT_FLOAT_EQ(x, 1800);
    EXPECT_FLOAT_EQ(y, 900);
    p.LatLonToXY(-90, -180, x, y);
    EXPECT_FLOAT_EQ(x, 3600);
    EXPECT_FLOAT_EQ(y, 1800);

    // A click east of home points about east, the long path about west.
    p.xHomeLatitude = 42;
    p.xHomeLongitude = 71;
    float bearing = 0, distance = 0;
    p.LatLonToXY(42, 69, x, y);
    p.PointToBearing(x, y, bearing, distance);
    EXPECT_NEAR(bearing, 90, 1);
    // Two degrees of longitude at 42 N are 2 * cos 42, about 1.49 degrees of arc, or roughly 102
    // miles.
    EXPECT_NEAR(distance, 102, 2);
}

TEST(MapProjection, AzimuthalMapHasHomeInTheMiddleAndItsAntipodeOnTheRim)
{
    MapProjection p;
    p.xHomeLatitude = 42;
    p.xHomeLongitude = 71;
    p.iLabelCellWidth = 300;
    p.SetAzimuthal(6000, 6000);
    EXPECT_FLOAT_EQ(p.xRadius, 3000 - 420);
    float x = 0, y = 0;
    p.LatLonToXY(42, 71, x, y);
    EXPECT_NEAR(x, 3000, 0.5);
    EXPECT_NEAR(y, 3000, 0.5);
    p.LatLonToXY(-42, -109, x, y);
    // Every bearing from home leads to the antipode, so only its distance from the centre is
    // tested, not its place on the rim.
    EXPECT_NEAR(std::hypot(x - 3000, y - 3000), p.xRadius, 2);
    // The rim is half the circumference away, so a quarter lies at half the radius: 3000 + 2580 /
    // 2 = 4290.
    p.PolarToXY(90, MapProjection::kCircumference / 4, x, y);  // a quarter round, due east
    EXPECT_NEAR(x, 3000 + p.xRadius / 2, 0.5);
    EXPECT_NEAR(y, 3000, 0.5);

    // Clicks around the centre: 0 above, 90 right, 180 below, 270 left, up-left between 270 and 360.
    struct Click {
        float x, y, bearing;
    };
    for (const Click c : {Click{3000, 100, 0}, Click{5000, 3000, 90}, Click{3000, 5000, 180}, Click{100, 3000, 270},
                          Click{4000, 2000, 45}, Click{2000, 4000, 225}, Click{2000, 2000, 315}}) {
        // Starting at -1 proves that both outputs are written: on this map a click yields a
        // bearing and a distance of 0.
        float bearing = -1, distance = -1;
        p.PointToBearing(c.x, c.y, bearing, distance);
        EXPECT_NEAR(bearing, c.bearing, 0.001) << c.x << "," << c.y;
        EXPECT_EQ(distance, 0);
    }

    p.xHomeLatitude = 90;
    // The projection is set up again after home moves to the pole; its centre then stops just
    // short of 90.
    p.SetAzimuthal(6000, 6000);
    EXPECT_FLOAT_EQ(p.xCenterLatitude, 89.9f);
}

// Pixels of one row that are not white.
int Drawn(const QImage& image, int row, int from, int to)
{
    int count = 0;
    // Both end columns count, and so does a pixel only faintly tinted.
    for (int x = from; x <= to; ++x)
        count += image.pixel(x, row) != qRgb(255, 255, 255);
    return count;
}

TEST(MapProjection, ALineAcrossTheDateLineLeavesByOneEdgeAndEntersByTheOther)
{
    MapProjection p;
    p.SetRectangular(5400, 2700);  // 360 x 180 pixels at 15 twips
    QImage image(360, 180, QImage::Format_RGB32);
    image.fill(Qt::white);
    MapPolyline line;
    line.PenUp();
    line.Add(0, 179);   // 179 W
    line.Add(0, -179);  // 179 E
    line.Add(10, -170);
    // Latitude 10 is row 80 and -85 is row 175: 95 of 180 rows. Row 150 lies between them and
    // would show the stroke if it were drawn.
    line.Add(-85, -170);  // a jump of more than half the height is not drawn
    QPainter painter(&image);
    painter.scale(1.0 / 15, 1.0 / 15);
    const PolylineResult r = p.PolylineDraw(painter, line, 1, Qt::black, 0, 5400, 2700);
    painter.end();
    EXPECT_FALSE(r.bCrossedTwice);
    EXPECT_GT(Drawn(image, 90, 0, 2), 0);      // from 179 W out through the left edge
    EXPECT_GT(Drawn(image, 90, 357, 359), 0);  // and in through the right edge to 179 E
    EXPECT_EQ(Drawn(image, 90, 5, 340), 0);    // nothing across the map
    EXPECT_EQ(Drawn(image, 150, 0, 359), 0);   // nor down the tall jump
}

TEST(MapProjection, TwoWrapsReportTheLatitudeHalfwayBetweenThem)
{
    MapProjection p;
    p.SetRectangular(5400, 2700);
    // The image is neither filled nor read, as only the returned result matters here.
    QImage image(360, 180, QImage::Format_RGB32);
    MapPolyline line;
    line.PenUp();
    for (const auto& [lat, lon] : {std::pair{10.0f, 179.0f}, {20.0f, -179.0f}, {30.0f, -170.0f}, {50.0f, 179.0f}})
        line.Add(lat, lon);
    QPainter painter(&image);
    const PolylineResult r = p.PolylineDraw(painter, line, 1, Qt::black, 0, 5400, 2700);
    EXPECT_TRUE(r.bCrossedTwice);
    // The wraps end at the points with latitudes 20 and 50, and (20 + 50) / 2 = 35.
    EXPECT_FLOAT_EQ(r.xMiddleLatitude, 35);
}

TEST(MapProjection, PathPointsRunFromHomeToTheTarget)
{
    MapProjection p;
    p.xHomeLatitude = 42;
    p.xHomeLongitude = 71;
    const MapPolyline path = p.PathPoints(45, 3000);
    // One pen-up entry and 21 points, so the target is at index 21.
    ASSERT_EQ(path.Count(), 22);
    EXPECT_TRUE(path.IsPenUp(0));
    EXPECT_EQ(path.xLatitudes[1], 42);
    EXPECT_EQ(path.xLongitudes[1], 71);
    EXPECT_GT(path.xLatitudes[21], 55);  // north-east across the Atlantic
    EXPECT_LT(path.xLongitudes[21], 30);
}

}  // namespace
