/*
 * Checks how spot labels are placed, drawn and removed on band strips, without opening a map
 * window. The tests work on strips and cell grids directly and paint on an in-memory canvas that
 * the fixture registers with SpotMapObjects, next to the shared settings and spot list. A strip
 * turns a frequency into a place along its scale, the cell grid finds room there, and the spot
 * records the cells and box it got. A strip is redrawn before spots are added to it. Because the
 * canvas, settings and list are shared, the fixture resets them around each test.
 */
#include "platform/Twips.h"
#include "spots/Alert.h"
#include "spots/Spot.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotDisplay.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "spots/SpotScreenSites.h"
#include "spots/Spots.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class SpotStripsTest : public ::testing::Test {
protected:
    // The order counts: the defaults go in after Release, so they land on the settings object the
    // test will use, and the font is read from those defaults. At 15 twips per pixel, 30 twips are
    // exactly two pixels, which the expected sizes below rely on.
    void SetUp() override
    {
        Twips::SetPerPixel(15, 15);
        SpotMapObjects::Release();
        Info().SetDefaults();
        canvas.Resize(800, 600, 0xC0C0C0);
        canvas.SetFont(Info().oSpotFont);
        SpotMapObjects::CanvasSet(&canvas);
    }
    void TearDown() override
    {
        // The canvas is a member of this fixture and is shared by plain pointer, so the pointer is
        // withdrawn before the canvas is destroyed.
        SpotMapObjects::CanvasSet(nullptr);
        SpotMapObjects::Release();
        Twips::SetPerPixel(0, 0);
    }
    SpotMapInfo& Info() { return SpotMapObjects::oSpotMapInfo(); }

    // A label box of whole cells, ready for the grid.
    static Spot Label(const QString& key, int32_t width, int32_t height)
    {
        Spot spot;
        spot.sKey = key;
        // Sizes are in twips. The site fields keep their initial values until a grid assigns
        // cells.
        spot.lSpotWidth = width;
        spot.lSpotHeight = height;
        return spot;
    }
    static std::shared_ptr<Alert> MakeAlert(const QString& call, int64_t hz, int need = Alert::NeedNeeded, int flags = 0)
    {
        auto alert = std::make_shared<Alert>();
        alert->sCallsign = call;
        alert->lFreqHz = hz;
        alert->iNeedStatus = need;
        alert->iFlags = flags;
        return alert;
    }
    // The limits are whole kHz, while alerts carry Hz. The band is both enabled and visible.
    static SpotBand Band(const QString& name, int index, int32_t low, int32_t high)
    {
        SpotBand band;
        band.sBandName = name;
        band.iBandIndex = index;
        band.lBandLowKHz = low;
        band.lBandHighKHz = high;
        band.bBandEnabled = band.bBandVisible = true;
        return band;
    }

    SpotCanvas canvas;
    // Collects message texts instead of showing them, so an empty list at the end of a test means
    // that nothing was reported.
    TestSupport::ScriptedUiScope ui;
};

TEST_F(SpotStripsTest, GridCellsAreWholePixelsAndAtMost200)
{
    Info().bSpotsHorizontal = true;
    struct Case {
        int pxWide, pxHigh, along, stack, cellWidth, cellHeight;
    };
    // A cell is the smallest whole number of pixels that keeps the count at 200 or below. 400
    // pixels fit with 2 pixels a cell (30 twips, 200 cells); 401 need 3 (45 twips), giving 133
    // cells with 2 pixels left over. The two directions are sized independently, so cells need not
    // be square.
    const Case cases[] = {
        {450, 60, 150, 60, 45, 15}, {400, 60, 200, 60, 30, 15}, {401, 60, 133, 60, 45, 15}, {150, 401, 150, 133, 15, 45},
    };
    for (const Case& c : cases) {
        SpotScreenSites sites;
        // The vertical extent comes before the horizontal one, here and in the strips' Setup and
        // AddDisplay.
        sites.Setup(0, 0, c.pxHigh * 15, c.pxWide * 15);
        EXPECT_EQ(sites.CellsAlong(), c.along) << c.pxWide;
        EXPECT_EQ(sites.CellsStack(), c.stack) << c.pxHigh;
        EXPECT_EQ(sites.CellWidth(), c.cellWidth);
        EXPECT_EQ(sites.CellHeight(), c.cellHeight);
    }
    // Vertical strips run along y; an edge off the pixel grid moves up to it, the far edges stay.
    Info().bSpotsHorizontal = false;
    SpotScreenSites sites;
    // The odd twips add no cell: 60 pixels fit along y at one pixel each, and 450 across x make
    // 150 cells of three pixels.
    sites.Setup(10, 7, 60 * 15 + 5, 450 * 15 + 8);
    EXPECT_EQ(sites.CellsAlong(), 60);
    EXPECT_EQ(sites.CellsStack(), 150);
}

TEST_F(SpotStripsTest, LabelsAreCentredOnTheirFrequencyAndKeptInsideTheStrip)
{
    Info().bSpotsHorizontal = true;
    struct Case {
        // A fraction of the strip's length from 0 to 1, unlike SiteOverlayPercentage, which runs
        // to 100.
        float percent;
        int width;  // cells
        int alongMin, alongMax;
    };
    // A label that would stick out is shifted, not shortened, unless it is longer than the whole
    // strip. Starts halfway between two cells round to the even one, which is why 8.5 goes down
    // and 9.5 goes up.
    const Case cases[] = {
        {0.0f, 6, 1, 6},        // at the low edge
        {1.0f, 6, 195, 200},    // at the high edge: ends at the last cell
        {0.0475f, 3, 8, 10},    // centre 10: 8.5 goes to 8
        {0.0525f, 3, 10, 12},   // centre 11: 9.5 goes to 10
        {0.5f, 250, 1, 200},    // longer than the strip: cut to the grid
    };
    for (const Case& c : cases) {
        SpotScreenSites sites;
        sites.Setup(0, 0, 60 * 15, 400 * 15);  // 200 cells of 30 twips along, 60 rows of 15
        Spot spot = Label("7", c.width * 30, 30);
        ASSERT_TRUE(sites.SiteAssign(spot, c.percent));
        EXPECT_EQ(spot.iSiteAlongMin, c.alongMin) << c.percent;
        EXPECT_EQ(spot.iSiteAlongMax, c.alongMax) << c.percent;
        // This holds for the 250-cell label too: its cell range is cut to 200, but its box width
        // stays 7500 twips.
        EXPECT_EQ(spot.lSpotWidth, c.width * 30) << "a whole number of cells is not enlarged";
        EXPECT_EQ(spot.iSiteStackMin, 1);
        EXPECT_EQ(spot.iSiteStackMax, 2);
        // Row one reaches one pixel past the grid's far edge at 900, so a box 30 high starts at
        // 885 and ends at 915.
        EXPECT_EQ(spot.lSpotTop, 60 * 15 + 15 - 30);
    }
    EXPECT_TRUE(ui.ui.Texts().isEmpty());
}

TEST_F(SpotStripsTest, LabelsStackAwayFromTheScaleThenCoverRowOne)
{
    Info().bSpotsHorizontal = true;
    SpotScreenSites sites;
    sites.Setup(0, 0, 4 * 15, 400 * 15);  // four rows
    Spot a = Label("1", 100, 20);         // 4 cells along (enlarged), 2 rows
    Spot b = Label("2", 100, 20);
    Spot c = Label("3", 100, 20);
    ASSERT_TRUE(sites.SiteAssign(a, 0.5f));
    // Boxes grow to whole cells: 100 twips need four cells of 30, and 20 twips need two rows of
    // 15.
    EXPECT_EQ(a.lSpotWidth, 120);
    EXPECT_EQ(a.lSpotHeight, 30);
    ASSERT_TRUE(sites.SiteAssign(b, 0.5f));
    EXPECT_EQ(b.iSiteStackMin, 3);
    EXPECT_LT(b.lSpotTop, a.lSpotTop);
    ASSERT_TRUE(sites.SiteAssign(c, 0.5f));  // nowhere free: row 1, over a
    EXPECT_EQ(c.iSiteStackMin, 1);
    // The result is the share of its cells a label still owns, not the share that is covered. c
    // took every cell of a, leaving it 0, while b in rows 3 and 4 keeps 100.
    EXPECT_FLOAT_EQ(sites.SiteOverlayPercentage(a), 0.0f);
    EXPECT_FLOAT_EQ(sites.SiteOverlayPercentage(b), 100.0f);

    // Releasing a frees only the cells still its own: c keeps its cells.
    sites.SiteRelease(a);
    EXPECT_EQ(a.iSiteAlongMin, 0);
    EXPECT_EQ(a.lSpotWidth, 0);
    EXPECT_FLOAT_EQ(sites.SiteOverlayPercentage(c), 100.0f);
    // A label that holds no cells can be released too, and this counts as success.
    Spot none = Label("4", 0, 0);
    EXPECT_TRUE(sites.SiteRelease(none));

    // Vertical strips stack to the right of the scale.
    Info().bSpotsHorizontal = false;
    SpotScreenSites column;
    // Along y, 400 pixels give cells of 30 twips; across x, 60 pixels give cells of 15. Each label
    // below therefore takes one cell along and six across, and the second starts where the first
    // ends.
    column.Setup(0, 0, 400 * 15, 60 * 15);
    Spot d = Label("5", 90, 30);
    Spot e = Label("6", 90, 30);
    column.SiteAssign(d, 0.25f);
    column.SiteAssign(e, 0.25f);
    EXPECT_EQ(e.lSpotLeft, d.lSpotLeft + d.lSpotWidth);
    EXPECT_EQ(e.lSpotTop, d.lSpotTop);
}

TEST_F(SpotStripsTest, ScaleStepsWidenTheRangeAndLabelWithinTheMHz)
{
    struct Case {
        int32_t low, high, step, wideLow, wideHigh;
        QStringList labels;
    };
    // The range widens outward to multiples of the step: 18068 to 18168 at step 25 becomes 18050
    // to 18175. Labels count from the whole MHz below the low end, so a scale that reaches the
    // next MHz ends in 1000 and not 0, as 24875 to 25000 shows.
    const Case cases[] = {
        {14000, 14350, 50, 14000, 14350, {"0", "50", "100", "150", "200", "250", "300", "350"}},
        {10100, 10150, 10, 10100, 10150, {"100", "110", "120", "130", "140", "150"}},
        {18068, 18168, 25, 18050, 18175, {"50", "75", "100", "125", "150", "175"}},
        {24890, 24990, 25, 24875, 25000, {"875", "900", "925", "950", "975", "1000"}},
        {1800, 2000, 50, 1800, 2000, {"800", "850", "900", "950", "1000"}},
        {7000, 7025, 5, 7000, 7025, {"0", "5", "10", "15", "20", "25"}},
    };
    for (const Case& c : cases) {
        const SpotDisplay::Scale scale = SpotDisplay::ScaleFor(c.low, c.high);
        EXPECT_EQ(scale.step, c.step) << c.low;
        EXPECT_EQ(scale.low, c.wideLow) << c.low;
        EXPECT_EQ(scale.high, c.wideHigh) << c.low;
        EXPECT_EQ(scale.labels, c.labels) << c.low;
    }
    // The first redraw widens the strip's own range.
    SpotDisplay strip;
    strip.Setup(Band("17", 6, 18068, 18168), 100, 100, 4000, 2000);
    ASSERT_TRUE(strip.DisplayRedraw(SpotMapObjects::oSpots()));
    EXPECT_EQ(strip.lFrequencyLowKHz, 18050);
    EXPECT_EQ(strip.lFrequencyHighKHz, 18175);
}

TEST_F(SpotStripsTest, StripDrawsOnlyTheSpotsItShows)
{
    SpotDisplays strips;
    auto strip = strips.AddDisplay(Band("20", 5, 14000, 14350), 100, 100, 5000, 3000);
    ASSERT_TRUE(strip->DisplayRedraw(SpotMapObjects::oSpots()));
    struct Case {
        int64_t hz;
        int need, flags;
        bool showAll, showInhibited, drawn;
    };
    // Limits compare in whole kHz and include both ends: 14350999 Hz counts as 14350 and is drawn,
    // 14351000 is not. Without showAll, needs 1 and 2 are left out while 4 and 7 stay. The
    // inhibited setting is a separate filter, so showAll does not bring back a flagged spot.
    const Case cases[] = {
        {14000000, 3, 0, true, true, true},   {14350999, 3, 0, true, true, true}, {13999999, 3, 0, true, true, false},
        {14351000, 3, 0, true, true, false},  {14025000, 1, 0, false, true, false}, {14025000, 2, 0, false, true, false},
        {14025000, 4, 0, false, true, true},  {14025000, 7, 0, false, true, true},  {14025000, 3, 1, true, false, false},
        {14025000, 3, 1, true, true, true},
    };
    int key = 0;
    for (const Case& c : cases) {
        Info().bSpotsShowAll = c.showAll;
        Info().bSpotsShowInhibited = c.showInhibited;
        Spot spot;
        spot.sKey = QString::number(++key);
        spot.oAlert = MakeAlert("Q9xyz", c.hz, c.need, c.flags);
        // Leaving a spot out is not a failure: the call returns true either way, and only HasSite
        // tells whether a label was placed.
        EXPECT_TRUE(strip->DisplaySpotAdd(spot)) << c.hz;
        EXPECT_EQ(spot.HasSite(), c.drawn) << c.hz << " " << c.need << " " << c.flags;
    }
    // Inhibited calls are drawn in small letters; 14025.9 kHz counts as 14025 for the strip.
    Spot spot;
    spot.oAlert = MakeAlert("Q9xyz", 14025900, 3, Alert::FlagInhibited);
    EXPECT_EQ(spot.LabelText(), "q9xyz");
    // The strip is found by frequency. Display indexes start at 1, with 0 for no strip, whereas
    // the band index is the one given to the band. A later call replaces the earlier answer, as
    // the move to 14351 shows.
    spot.AssignDisplay(strips);
    EXPECT_EQ(spot.iDisplayIndex, 1);
    EXPECT_EQ(spot.iBandIndex, 5);
    spot.oAlert->lFreqHz = 14351000;
    spot.AssignDisplay(strips);
    EXPECT_EQ(spot.iDisplayIndex, 0);
    // A band name twice is the caller's failure.
    EXPECT_THROW(strips.AddDisplay(Band("20", 6, 21000, 21450), 100, 100, 5000, 3000), RtException);
    EXPECT_TRUE(ui.ui.Texts().isEmpty());
}

TEST_F(SpotStripsTest, WideBandPlacesSpotsFarAboveItsLowEdge)
{
    SpotDisplays strips;
    auto strip = strips.AddDisplay(Band("Wide", 1, 100, 99999), 100, 100, 8000, 3000);
    ASSERT_TRUE(strip->DisplayRedraw(SpotMapObjects::oSpots()));
    // This spot lies 49900 kHz above the low edge, more than a signed 16-bit number can hold, yet
    // it must land about halfway along without an error message.
    Spot spot;
    spot.sKey = "1";
    spot.oAlert = MakeAlert("Q9XYZ", 50000000);
    EXPECT_TRUE(strip->DisplaySpotAdd(spot));
    EXPECT_TRUE(spot.HasSite());
    EXPECT_TRUE(ui.ui.Texts().isEmpty());
}

TEST_F(SpotStripsTest, RenderedLabelShowsInTheNeedColourAndUnhighlightsInItsBox)
{
    Info().bSpotsHorizontal = true;
    SpotDisplays strips;
    auto strip = strips.AddDisplay(Band("20", 5, 14000, 14350), 100, 100, 1500, 9000);
    ASSERT_TRUE(strip->DisplayRedraw(SpotMapObjects::oSpots()));
    Spot spot;
    spot.sKey = "1";
    spot.bHighLight = true;
    spot.oAlert = MakeAlert("Q9XYZ", 14175000, Alert::NeedConfirmedNowhere);
    ASSERT_TRUE(strip->DisplaySpotAdd(spot));
    // Reads the spot's box afresh at each call, so it follows the label if its box changes.
    // Thresholds are used instead of one exact colour so that blended glyph edges can count as
    // well.
    const auto countRed = [&] {
        int red = 0;
        const QRect box(Twips::ToPixelsX(spot.lSpotLeft), Twips::ToPixelsY(spot.lSpotTop),
                        Twips::ToPixelsX(spot.lSpotWidth), Twips::ToPixelsY(spot.lSpotHeight));
        // QRect::bottom() and right() name the last pixel inside the box, so both loops include
        // them.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = canvas.Image().pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return red;
    };
    const int boldRed = countRed();
    EXPECT_GT(boldRed, 10);
    const int32_t boldWidth = spot.lSpotWidth;
    // The label is drawn in the middle of the strip, next to the scale.
    EXPECT_NEAR(spot.lSpotLeft + spot.lSpotWidth / 2, strip->ScaleX() + strip->ScaleLength() / 2, 100);
    EXPECT_LE(spot.lSpotTop + spot.lSpotHeight, strip->ScaleY() + 15);

    ASSERT_TRUE(strip->DisplaySpotUnhighlight(spot));
    EXPECT_FALSE(spot.bHighLight);
    // The box keeps its bold width although the normal text needs less ink; redrawing the same box
    // is what clears the bold text.
    EXPECT_EQ(spot.lSpotWidth, boldWidth);
    const int plainRed = countRed();
    EXPECT_GT(plainRed, 5);
    EXPECT_LT(plainRed, boldRed);

    // Killing it paints its box back in the strip colour.
    const QRect box(Twips::ToPixelsX(spot.lSpotLeft), Twips::ToPixelsY(spot.lSpotTop),
                    Twips::ToPixelsX(spot.lSpotWidth), Twips::ToPixelsY(spot.lSpotHeight));
    // The box was copied beforehand because a label that gives up its site may lose its position
    // and size with it.
    ASSERT_TRUE(strip->DisplaySpotKill(spot));
    EXPECT_EQ(canvas.Image().pixelColor(box.center()), QColor(0, 255, 0));
    EXPECT_FALSE(spot.HasSite());
}

TEST_F(SpotStripsTest, MouseOverGivesTheScaleFrequencyOnlyOverTheScale)
{
    for (const bool horizontal : {true, false}) {
        Info().bSpotsHorizontal = horizontal;
        SpotDisplay strip;
        strip.Setup(Band("20", 5, 14000, 14350), 100, 100, horizontal ? 1500 : 6000, horizontal ? 9000 : 1500);
        ASSERT_TRUE(strip.DisplayRedraw(SpotMapObjects::oSpots()));
        // Starts at a value that is no valid answer, so the 0 expected over the spot area proves
        // that the call wrote it. The last check likewise proves that the earlier 14175 is cleared
        // outside the strip.
        int32_t kHz = -1;
        // 14175 is the middle of 14000 to 14350, so the middle of the scale must read about that.
        // Spots lie above a horizontal scale and to the right of a vertical one, with the labels
        // on the other side.
        const int32_t mid = (horizontal ? strip.ScaleX() : strip.ScaleY()) + strip.ScaleLength() / 2;
        // Over the spot area.
        EXPECT_TRUE(horizontal ? strip.DisplayMouseOver(mid, strip.ScaleY() - 200, kHz)
                               : strip.DisplayMouseOver(strip.ScaleX() + 200, mid, kHz));
        EXPECT_EQ(kHz, 0);
        // Over the scale's labels.
        EXPECT_TRUE(horizontal ? strip.DisplayMouseOver(mid, strip.ScaleY() + 100, kHz)
                               : strip.DisplayMouseOver(strip.ScaleX() - 100, mid, kHz));
        EXPECT_NEAR(kHz, 14175, 2);
        // Outside the strip.
        EXPECT_FALSE(strip.DisplayMouseOver(50, 50, kHz));
        EXPECT_EQ(kHz, 0);
    }
}

// Respots in a burst: labels come, cover one another, lose their highlight and go or move. The spot area
// always shows exactly the labels still there, each whole where nothing newer covers it, and nothing of
// a label that went or was drawn again.
TEST_F(SpotStripsTest, LabelsThatGoOrAreDrawnAgainLeaveNothingBehind)
{
    Info().bSpotsHorizontal = true;
    SpotDisplays strips;
    auto strip = strips.AddDisplay(Band("20", 5, 14000, 14350), 100, 100, 1500, 9000);
    ASSERT_TRUE(strip->DisplayRedraw(SpotMapObjects::oSpots()));
    Spots& spots = SpotMapObjects::oSpots();
    // These only ever grow, so the compared area still covers places whose labels have gone.
    // Drawing a label again in normal weight keeps its box and needs no update here.
    int32_t left = INT32_MAX, top = INT32_MAX, right = 0, bottom = 0;  // every box drawn so far
    int key = 0;
    const auto add = [&](const QString& call, int64_t hz) {
        // The list entry comes first: AddSpot creates the spot, and the strip then places and
        // draws it.
        const SpotRef spot = spots.AddSpot(QString::number(++key), MakeAlert(call, hz), strips);
        EXPECT_TRUE(spot && strip->DisplaySpotAdd(*spot) && spot->HasSite()) << call.toStdString();
        left = std::min(left, spot->lSpotLeft);
        top = std::min(top, spot->lSpotTop);
        right = std::max(right, spot->lSpotLeft + spot->lSpotWidth);
        bottom = std::max(bottom, spot->lSpotTop + spot->lSpotHeight);
        return spot;
    };
    const auto kill = [&](const SpotRef& spot) {
        // Both steps are needed: the strip erases the label and frees its cells, and the list then
        // forgets the spot. The loop that empties the list ends only because of the second step.
        EXPECT_TRUE(strip->DisplaySpotKill(*spot));
        spots.RemoveSpot(spot->sKey);
    };
    // The pixels that differ from the same area painted afresh: the strip colour, then the labels
    // still there in the order they came.
    const auto leftovers = [&] {
        SpotCanvas fresh;
        fresh.Resize(canvas.Image().width(), canvas.Image().height(), 0xC0C0C0);
        fresh.SetFont(Info().oSpotFont);
        // SpotDraw paints on whichever canvas is registered, so the fresh one is swapped in for
        // the reference picture. It must be swapped out again before this function returns, since
        // it is a local object.
        SpotMapObjects::CanvasSet(&fresh);
        fresh.FillBox(left, top, right, bottom, Info().lSpotColorBack);
        // List order is order of arrival, so newer labels paint over older ones just as they
        // should on the strip.
        for (int i = 1; i <= spots.Count(); ++i)
            if (spots.Item(i)->HasSite())
                spots.Item(i)->SpotDraw();
        SpotMapObjects::CanvasSet(&canvas);
        int differing = 0;
        for (int y = Twips::ToPixelsY(top); y < Twips::ToPixelsY(bottom); ++y)
            for (int x = Twips::ToPixelsX(left); x < Twips::ToPixelsX(right); ++x)
                differing += canvas.Image().pixel(x, y) != fresh.Image().pixel(x, y);
        return differing;
    };

    const SpotRef ja = add("JA1ABC", 14200000);
    // The number of labels that fit on top of one another: the strip's rows divided by the rows
    // one label takes. Rows too few for a whole label are dropped by the division.
    const int rows = strip->Sites().CellsStack() / (ja->iSiteStackMax - ja->iSiteStackMin + 1);
    ASSERT_GE(rows, 2);
    for (int row = 2; row <= rows; ++row)  // the rows above it fill up
        add(QStringLiteral("K%1XX").arg(row), 14200000);
    const SpotRef overlay = add("3Y0J", 14198000);  // no row free: over the left of JA1ABC
    ASSERT_EQ(overlay->iSiteStackMin, ja->iSiteStackMin);
    EXPECT_EQ(leftovers(), 0) << "as drawn";

    // The harder case for a redraw: the older label lies underneath, so repainting it must not
    // wipe out the part that 3Y0J covers.
    EXPECT_TRUE(strip->DisplaySpotUnhighlight(*ja));
    EXPECT_EQ(leftovers(), 0) << "JA1ABC drawn again in normal weight, still under 3Y0J";
    kill(overlay);
    EXPECT_EQ(leftovers(), 0) << "3Y0J moved away: JA1ABC whole again";
    // The same call comes back under a new key and covers row one again, so the next step removes
    // a label from beneath a newer one.
    const SpotRef again = add("3Y0J", 14198000);
    kill(ja);
    EXPECT_EQ(leftovers(), 0) << "JA1ABC moved away from under 3Y0J";
    EXPECT_TRUE(strip->DisplaySpotUnhighlight(*again));
    while (spots.Count() > 0)
        kill(spots.Item(1));
    EXPECT_EQ(leftovers(), 0) << "all gone";
    EXPECT_TRUE(ui.ui.Texts().isEmpty());
}

TEST_F(SpotStripsTest, SpotListKeysAndHighlight)
{
    SpotDisplays strips;
    Spots& spots = SpotMapObjects::oSpots();
    ASSERT_TRUE(spots.AddSpot("1", MakeAlert("A1A", 14025000), strips));
    EXPECT_TRUE(spots.Item(1)->bHighLight);
    // A key already in the list is refused with an empty result and a message, and the first spot
    // stays.
    EXPECT_FALSE(spots.AddSpot("1", MakeAlert("B1B", 14025000), strips));
    EXPECT_EQ(ui.ui.Texts().value(0).left(15), "Can't add spot.");
    // With a highlight time of 0, new spots start in normal weight.
    Info().lSpotHighlightTime = 0;
    ASSERT_TRUE(spots.AddSpot("2", MakeAlert("B1B", 14025000), strips));
    EXPECT_FALSE(spots.Item("2")->bHighLight);
    // A number means a position starting at 1 and a string means a key. Removing position 1 moves
    // the spot with key "2" up into its place.
    spots.RemoveSpot(1);
    EXPECT_EQ(spots.Count(), 1);
    EXPECT_EQ(spots.Item(1)->sKey, "2");
}

}  // namespace
