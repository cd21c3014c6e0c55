#pragma once
// The placement grid of one band strip: the spot area cut into at most 200 x 200 cells of whole pixels.
// A new label takes the first free run of cells at its frequency, in the rows nearest the scale; when
// every row there is taken it covers row 1. Each cell remembers the number of the spot holding it.
//
// Along the frequency axis cells run left to right (horizontal strips) or top to bottom (vertical);
// stack row 1 is next to the scale: the bottom row of a horizontal area, the left column of a vertical one.

#include <cstddef>
#include <cstdint>
#include <vector>

class Spot;

class SpotScreenSites {
public:
    // Sizes the grid for the area (twips); every cell free. Throws for an area under one pixel.
    void Setup(int32_t spotarea_top, int32_t spotarea_left, int32_t spotarea_height, int32_t spotarea_width);
    // Places the label at the fraction (0-1) of the strip's range; False after a reported failure.
    bool SiteAssign(Spot& oSpot, float percent_loc);
    // Frees and erases the cells that still hold the spot and clears its site and box.
    bool SiteRelease(Spot& oSpot);
    // 0-100: the share of the spot's cells still its own.
    float SiteOverlayPercentage(const Spot& oSpot);

    int CellsAlong() const { return iCellsAlong; }
    int CellsStack() const { return iCellsStack; }
    int32_t CellWidth() const { return lCellWidth; }
    int32_t CellHeight() const { return lCellHeight; }
    int32_t Cell(int along, int stack) const { return lSiteGrid[size_t(along) * size_t(iCellsStack + 1) + size_t(stack)]; }

private:
    int32_t& CellRef(int along, int stack) { return lSiteGrid[size_t(along) * size_t(iCellsStack + 1) + size_t(stack)]; }

    int32_t lAreaTop = 0;
    int32_t lAreaLeft = 0;
    int32_t lAreaHeight = 0;
    int32_t lAreaWidth = 0;
    int iCellsAlong = 0;
    int iCellsStack = 0;
    int32_t lCellWidth = 0;
    int32_t lCellHeight = 0;
    bool bHorizontal = false;
    std::vector<int32_t> lSiteGrid;
};
