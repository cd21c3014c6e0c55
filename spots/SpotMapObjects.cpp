/*
 * Holds one lazily filled set of program-wide spot map objects behind accessor functions. Get owns
 * the single instance, and Made fills an empty slot on first use, so an accessor called after
 * Release builds a new object. References obtained earlier dangle once Release has run.
 */
#include "spots/SpotMapObjects.h"

#include "platform/AppExit.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotCanvas.h"
#include "spots/SpotMapInfo.h"
#include "spots/Spots.h"

namespace SpotMapObjects {

namespace {
struct Objects {
    std::unique_ptr<SpotMapInfo> info;
    std::unique_ptr<SpotBandSets> sets;
    std::shared_ptr<SpotBandSet> current;
    std::unique_ptr<Spots> spots;
    // Not owned: whoever sets it must set null before that canvas is destroyed.
    SpotCanvas* canvas = nullptr;
    std::unique_ptr<SpotCanvas> own;  // its image and font end with the application object
};
Objects& Get()
{
    static Objects objects;
    return objects;
}
template <typename T>
T& Made(std::unique_ptr<T>& slot)
{
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}
}  // namespace

SpotMapInfo& oSpotMapInfo() { return Made(Get().info); }
SpotBandSets& oSpotBandSets() { return Made(Get().sets); }
std::shared_ptr<SpotBandSet>& oSpotBandSetCurrent() { return Get().current; }
Spots& oSpots() { return Made(Get().spots); }

SpotCanvas& Canvas()
{
    Objects& objects = Get();
    if (objects.canvas)
        return *objects.canvas;
    if (!objects.own) {
        objects.own = std::make_unique<SpotCanvas>();
        AppExit::ReleaseWithApplication([] { Get().own.reset(); });
    }
    return *objects.own;
}

void CanvasSet(SpotCanvas* canvas)
{
    Get().canvas = canvas;
}

// The current set and both canvas slots are not remade or cleared alike: current becomes null, the
// canvases stay.
void Release()
{
    Objects& objects = Get();
    objects.spots.reset();
    objects.current.reset();
    objects.sets.reset();
    objects.info.reset();
}

}  // namespace SpotMapObjects
