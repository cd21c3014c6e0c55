#pragma once
// The spot map's program-wide objects, each made on first use and released together when the map
// window closes, so that every opening reads "spotinfo.ini" afresh and starts with an empty spot list.

#include <memory>

class SpotBandSet;
class SpotBandSets;
class SpotMapInfo;
class Spots;
class SpotCanvas;

namespace SpotMapObjects {

SpotMapInfo& oSpotMapInfo();
SpotBandSets& oSpotBandSets();
// The band set the map shows; null when none. Always a member of oSpotBandSets when set.
std::shared_ptr<SpotBandSet>& oSpotBandSetCurrent();
Spots& oSpots();
// The surface the strips draw on: the map window's while it is open, else one of its own (measuring
// and drawing work without a window).
SpotCanvas& Canvas();
void CanvasSet(SpotCanvas* canvas);

// Releases the settings, band sets, current set and spots.
void Release();

}  // namespace SpotMapObjects
