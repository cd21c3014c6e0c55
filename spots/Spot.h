#pragma once
// One spot on the map: the spot record, its key in the spot list, the strip it belongs to, the cells
// it holds in that strip's placement grid and the box its label is drawn in (twips).

#include "platform/Stopwatch.h"

#include <QString>
#include <cstdint>
#include <memory>

class Alert;
class SpotDisplays;

class Spot {
public:
    bool bHighLight = false;
    std::shared_ptr<Alert> oAlert;
    Clock::Stopwatch oAge;   // its age on the map, from the moment SpotMap::AgeStart names
    QString sKey;            // "1" to "999999", its key in the spot list and its mark in the grid
    int iBandIndex = 0;      // band index of its strip; 0 none
    int iDisplayIndex = 0;   // position of its strip in the strip list; 0 none
    int iSiteAlongMin = 0;
    int iSiteAlongMax = 0;
    int iSiteStackMin = 0;
    int iSiteStackMax = 0;
    int32_t lSpotTop = 0;
    int32_t lSpotLeft = 0;
    int32_t lSpotHeight = 0;
    int32_t lSpotWidth = 0;

    // Clears the placement, measures the label and chooses its colour.
    void Setup();
    // The first strip whose range holds the spot's kHz (or none).
    void AssignDisplay(const SpotDisplays& oDisplays);
    // Paints the label box, the call and the marker tick; False after a reported failure.
    bool SpotDraw();

    // The call as drawn: capitals, or small letters for an inhibited spot.
    QString LabelText() const;
    int32_t SpotColor() const { return lSpotColor; }
    bool HasSite() const { return iSiteAlongMin > 0 && iSiteStackMin > 0; }

private:
    int32_t lSpotColor = 0;
};

using SpotRef = std::shared_ptr<Spot>;
