#pragma once
// The spots on the map, oldest first, found by position (from 1) or by key.

#include "spots/Spot.h"
#include "spots/SpotKeyedList.h"

class SpotDisplays;

class Spots {
public:
    // Makes the spot, appends it, highlights it when spots are highlighted at all and finds its strip.
    // A key already listed shows "Can't add spot" and gives null.
    SpotRef AddSpot(const QString& sKey, const std::shared_ptr<Alert>& oAlert, const SpotDisplays& oDisplays);
    void RemoveAllSpots() { list_.Clear(); }
    void RemoveSpot(int position);
    void RemoveSpot(const QString& key);
    SpotRef Item(int position) const;
    SpotRef Item(const QString& key) const;
    int Count() const { return list_.Count(); }

private:
    SpotKeyedList<Spot> list_;
};
