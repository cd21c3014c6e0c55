#pragma once
// One band strip of the spot map: a frequency scale with ticks and labels, the band's name in the top
// right corner and a spot area whose placement grid keeps the labels apart. Horizontal strips have the
// spot area on top and the scale near the bottom; vertical strips the labels on the left, the scale
// right of them and the spot area beyond. SpotDisplays is the window's list of strips, keyed by band
// name. Everything is in twips on the map's canvas.

#include "spots/SpotKeyedList.h"
#include "spots/SpotScreenSites.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class Spot;
class Spots;
struct SpotBand;

class SpotDisplay {
public:
    int iBandIndex = 0;
    QString sBandName;
    int32_t lFrequencyLowKHz = 0;   // the band's edges, widened to whole tick steps by the first redraw
    int32_t lFrequencyHighKHz = 0;

    // Lays the strip out in the rectangle and makes its grid (errors pass to the caller).
    void Setup(const SpotBand& oBand, int32_t lLeft, int32_t lTop, int32_t lHeight, int32_t lWidth);
    // Clears the strip, draws title and scale and places its spots of the list.
    bool DisplayRedraw(const Spots& oSpotsList);
    // True when the point lies in the strip; the kHz under it when it is over the scale (else 0).
    bool DisplayMouseOver(int32_t x, int32_t y, int32_t& lFrequencyKHz) const;
    bool DisplaySpotAdd(Spot& oSpot);
    bool DisplaySpotUnhighlight(Spot& oSpot);
    bool DisplaySpotKill(Spot& oSpot);
    bool DisplaySpotsKillAll();

    const SpotScreenSites& Sites() const { return oSites; }
    int32_t ScaleX() const { return lScaleX; }
    int32_t ScaleY() const { return lScaleY; }
    int32_t ScaleLength() const { return lScaleLength; }

    // The scale of a range: tick step, the range widened to whole steps, and the tick labels (kHz within
    // the MHz, not wrapped at 1000).
    struct Scale {
        int32_t step = 0;
        int32_t low = 0;
        int32_t high = 0;
        int32_t intervals = 0;
        QStringList labels;
    };
    static Scale ScaleFor(int32_t lowKHz, int32_t highKHz);

private:
    bool ScaleDrawHorizontal();
    bool ScaleDrawVertical();
    // Widens the strip's range to whole steps (errors pass to the caller).
    Scale ScaleWiden();
    // The band's name in the strip's top right corner.
    void NameDraw();
    // Paints the area a label's drawing covers afresh; redrawn is drawn there in any case (errors pass to
    // the caller).
    void AreaRepaint(const Spot& oSpot, Spot* redrawn);

    int32_t lDisplayTop = 0;
    int32_t lDisplayLeft = 0;
    int32_t lDisplayHeight = 0;
    int32_t lDisplayWidth = 0;
    int32_t lScaleLength = 0;
    int32_t lScaleY = 0;
    int32_t lScaleX = 0;
    int32_t lLabelHeight = 0;
    int32_t lLabelWidth = 0;
    int32_t lScaleMargin = 0;
    SpotScreenSites oSites;
    int32_t lSpotAreaTop = 0;
    int32_t lSpotAreaLeft = 0;
    int32_t lSpotAreaHeight = 0;
    int32_t lSpotAreaWidth = 0;
};

class SpotDisplays {
public:
    // Makes and lays out a strip keyed by the band's name; a name already listed throws to the caller.
    std::shared_ptr<SpotDisplay> AddDisplay(const SpotBand& oBand, int32_t lLeft, int32_t lTop, int32_t lHeight,
                                            int32_t lWidth);
    bool RemoveDisplay(int index);
    std::shared_ptr<SpotDisplay> Item(int index) const;
    std::shared_ptr<SpotDisplay> Item(const QString& key) const;
    int Count() const { return list_.Count(); }

private:
    SpotKeyedList<SpotDisplay> list_;
};
