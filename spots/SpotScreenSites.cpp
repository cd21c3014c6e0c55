/*
 * Gives spot labels rectangles of grid cells, so that one covers another only when its stretch of
 * the strip has no free place. Setup must run first: it fixes the cell size and a grid in which 0
 * means free and another number is the key of the holding spot. SiteAssign writes the key into the
 * cells and the range into the spot; SiteRelease and SiteOverlayPercentage walk that range and
 * compare keys, since a later label may have taken cells over.
 */
#include "spots/SpotScreenSites.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/Twips.h"
#include "spots/Spot.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels per cell and the number of cells for an axis of px pixels: at most 200 cells.
void CellsForAxis(int64_t px, int64_t& perCell, int& cells)
{
    if (px < 1)
        throw RtException(RtErr::DivisionByZero);
    // Rounding up keeps the count within 200: 450 pixels give 649 / 200 = 3 per cell and 150
    // cells; 201 give 2 and 100, leaving the last pixel outside the grid.
    perCell = (px + 199) / 200;
    cells = int(px / perCell);
}

}  // namespace

void SpotScreenSites::Setup(int32_t spotarea_top, int32_t spotarea_left, int32_t spotarea_height,
                            int32_t spotarea_width)
{
    bHorizontal = SpotMapObjects::oSpotMapInfo().bSpotsHorizontal;
    lAreaTop = spotarea_top;
    lAreaLeft = spotarea_left;
    lAreaHeight = spotarea_height;
    lAreaWidth = spotarea_width;
    // Snapping moves the corner, so the shift is taken off width and height below to hold the
    // right and bottom edges in place.
    MVal::TwipsRoundToPixels(lAreaLeft, lAreaTop);
    lAreaWidth -= lAreaLeft - spotarea_left;
    lAreaHeight -= lAreaTop - spotarea_top;
    if (bHorizontal)
        MVal::TwipsTruncToPixels(lAreaWidth, lAreaHeight);

    const double tx = Twips::PerPixelX();
    const double ty = Twips::PerPixelY();
    int64_t kx = 0;
    int64_t ky = 0;
    int cellsX = 0;
    int cellsY = 0;
    CellsForAxis(int64_t(std::floor(lAreaWidth / tx)), kx, cellsX);
    CellsForAxis(int64_t(std::floor(lAreaHeight / ty)), ky, cellsY);
    lCellWidth = int32_t(std::nearbyint(double(kx) * tx));
    lCellHeight = int32_t(std::nearbyint(double(ky) * ty));
    iCellsAlong = bHorizontal ? cellsX : cellsY;
    iCellsStack = bHorizontal ? cellsY : cellsX;
    // The extra row and column let indexes start at 1. Refilling with 0 also drops the cells of
    // spots placed before this call.
    lSiteGrid.assign(size_t(iCellsAlong + 1) * size_t(iCellsStack + 1), 0);
}

bool SpotScreenSites::SiteAssign(Spot& oSpot, float percent_loc)
{
    QString step;
    int alongMin = 0, alongMax = 0, stackMin = 0, stackMax = 0;
    int lastAlong = 0, lastStack = 0;
    try {
        step = QStringLiteral(" - Get cell count");
        // Integer division by zero raises no C++ exception, so the zero sizes before Setup are
        // turned into one the handler can report.
        if (lCellWidth <= 0 || lCellHeight <= 0)
            throw RtException(RtErr::DivisionByZero);
        // The spot keeps the size rounded up to whole cells: at 45 twips per cell, a width of 100
        // becomes 3 cells, 135 twips.
        int w = oSpot.lSpotWidth / lCellWidth;
        if (oSpot.lSpotWidth % lCellWidth != 0)
            oSpot.lSpotWidth = ++w * lCellWidth;
        int h = oSpot.lSpotHeight / lCellHeight;
        if (oSpot.lSpotHeight % lCellHeight != 0)
            oSpot.lSpotHeight = ++h * lCellHeight;
        const int along = bHorizontal ? w : h;
        const int stack = bHorizontal ? h : w;

        step = QStringLiteral(" - Get end points");
        // With 150 cells, 0.5 gives centre 76, and 4 cells run from 74 to 77. A fraction of 1
        // gives 151, past the end, and the label is pushed back to 147 to 150.
        const int centre = int(std::floor(float(iCellsAlong) * percent_loc)) + 1;
        alongMin = int(std::nearbyint(centre - along / 2.0));
        if (alongMin >= 1) {
            alongMax = alongMin + along - 1;
            if (alongMax > iCellsAlong) {
                alongMax = iCellsAlong;
                alongMin = iCellsAlong - (along - 1);
            }
        } else {
            alongMin = 1;
            alongMax = along;
        }
        // A label longer than the strip is cut to the grid.
        alongMin = std::max(alongMin, 1);

        step = QStringLiteral(" - Locate site");
        bool found = false;
        // Takes the first start row whose whole rectangle is free. A label with more rows than the
        // grid never enters the loop and goes to row 1.
        for (int s = 1; s <= iCellsStack - stack + 1 && !found; ++s) {
            bool free = true;
            for (int a = alongMin; a <= std::min(alongMax, iCellsAlong) && free; ++a)
                for (int r = s; r <= s + stack - 1 && free; ++r) {
                    lastAlong = a;
                    lastStack = r;
                    free = Cell(a, r) == 0;
                }
            if (free) {
                stackMin = s;
                stackMax = s + stack - 1;
                found = true;
            }
        }
        if (!found) {
            stackMin = 1;
            stackMax = stack;
        }

        step = QStringLiteral(" - Assign site");
        // A label longer or taller than the grid still reaches past it here; unclipped indexes
        // would hit other cells or leave the vector.
        alongMax = std::min(alongMax, iCellsAlong);
        stackMax = std::min(stackMax, iCellsStack);
        // The key must read as a non-zero number: toInt gives 0 for other text, and 0 marks a free
        // cell.
        const int32_t key = oSpot.sKey.toInt();
        for (int a = alongMin; a <= alongMax; ++a)
            for (int r = stackMin; r <= stackMax; ++r) {
                lastAlong = a;
                lastStack = r;
                CellRef(a, r) = key;
            }
        oSpot.iSiteAlongMin = alongMin;
        oSpot.iSiteAlongMax = alongMax;
        oSpot.iSiteStackMin = stackMin;
        oSpot.iSiteStackMax = stackMax;

        step = QStringLiteral(" - Assign site to spot");
        if (bHorizontal) {
            oSpot.lSpotLeft = lAreaLeft + (alongMin - 1) * lCellWidth;
            // Row 1 is at the bottom, so the top is counted up from the lower edge: area top 0,
            // height 3000, pixel 15, label 135, cell 45 and stackMin 4 give 3000 + 15 - 135 - 135
            // = 2745.
            oSpot.lSpotTop = int32_t(std::nearbyint(lAreaTop + lAreaHeight + Twips::PerPixelY() - oSpot.lSpotHeight
                                                    - double(stackMin - 1) * lCellHeight));
        } else {
            oSpot.lSpotLeft = lAreaLeft + (stackMin - 1) * lCellWidth;
            oSpot.lSpotTop = lAreaTop + (alongMin - 1) * lCellHeight;
        }
        return true;
    } catch (...) {
        const QString text = QStringLiteral("Can't assign spot site%1\r\nStack min/max = %2/%3\r\nAlong min/max = %4/%5"
                                            "\r\nCell stack/along max = %6/%7\r\nStack/Along index = %8/%9")
                                 .arg(step)
                                 .arg(stackMin)
                                 .arg(stackMax)
                                 .arg(alongMin)
                                 .arg(alongMax)
                                 .arg(iCellsStack)
                                 .arg(iCellsAlong)
                                 .arg(lastStack)
                                 .arg(lastAlong);
        MMsgBox::ErrorShowCurrent(text, QStringLiteral("Assign Site"));
        return false;
    }
}

bool SpotScreenSites::SiteRelease(Spot& oSpot)
{
    try {
        if (oSpot.HasSite() && oSpot.iSiteStackMax <= iCellsStack && oSpot.iSiteAlongMax <= iCellsAlong) {
            const int32_t key = oSpot.sKey.toInt();
            const int32_t back = SpotMapObjects::oSpotMapInfo().lSpotColorBack;
            const int32_t px = int32_t(std::nearbyint(Twips::PerPixelX()));
            const int32_t py = int32_t(std::nearbyint(Twips::PerPixelY()));
            SpotCanvas& canvas = SpotMapObjects::Canvas();
            for (int a = oSpot.iSiteAlongMin; a <= oSpot.iSiteAlongMax; ++a)
                for (int s = oSpot.iSiteStackMin; s <= oSpot.iSiteStackMax; ++s) {
                    // A cell taken over by a later label keeps its key and its pixels.
                    if (Cell(a, s) != key)
                        continue;
                    CellRef(a, s) = 0;
                    int32_t x, y;
                    if (bHorizontal) {
                        x = oSpot.lSpotLeft + (a - oSpot.iSiteAlongMin) * lCellWidth;
                        // The highest row is drawn at the top: for rows 4 to 6, row 6 lies at
                        // lSpotTop and row 4 two cell heights below.
                        y = oSpot.lSpotTop + (oSpot.iSiteStackMax - s) * lCellHeight;
                    } else {
                        x = oSpot.lSpotLeft + (s - oSpot.iSiteStackMin) * lCellWidth;
                        y = oSpot.lSpotTop + (a - oSpot.iSiteAlongMin) * lCellHeight;
                    }
                    canvas.FillBox(x, y, x + lCellWidth - px, y + lCellHeight - py, back);
                }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't release site"), QStringLiteral("Release Site"));
        return true;
    }
    // The size is cleared too, and SiteAssign reads it, so it must be set again before the spot is
    // placed anew.
    oSpot.iSiteAlongMin = oSpot.iSiteAlongMax = oSpot.iSiteStackMin = oSpot.iSiteStackMax = 0;
    oSpot.lSpotLeft = oSpot.lSpotTop = oSpot.lSpotHeight = oSpot.lSpotWidth = 0;
    return true;
}

// Counts the cells still carrying the spot's key: 12 cells with 3 taken over give 75. A spot
// without a site, or with no cell left, gives 0.
float SpotScreenSites::SiteOverlayPercentage(const Spot& oSpot)
{
    if (!oSpot.HasSite())
        return 0;
    try {
        const int32_t key = oSpot.sKey.toInt();
        int own = 0;
        int other = 0;
        for (int a = oSpot.iSiteAlongMin; a <= oSpot.iSiteAlongMax; ++a)
            for (int s = oSpot.iSiteStackMin; s <= oSpot.iSiteStackMax; ++s) {
                // A range from an earlier, larger grid can lie outside this one; Cell does not
                // check its indexes, so this is thrown and reported instead.
                if (a > iCellsAlong || s > iCellsStack)
                    throw RtException(RtErr::SubscriptOutOfRange);
                (Cell(a, s) == key ? own : other)++;
            }
        return own > 0 ? float(own) / float(own + other) * 100.0f : 0.0f;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get overlay depth"), QStringLiteral("Get Site Depth"));
        return 0;
    }
}
