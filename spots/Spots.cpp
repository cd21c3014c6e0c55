/*
 * Wraps the keyed list of spots so that its exceptions end here in an error box; callers see a
 * null result, or nothing at all after a failed removal.
 */
#include "spots/Spots.h"

#include "core/MMsgBox.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"

SpotRef Spots::AddSpot(const QString& sKey, const std::shared_ptr<Alert>& oAlert, const SpotDisplays& oDisplays)
{
    try {
        auto spot = std::make_shared<Spot>();
        // Adding comes first, so a duplicate key fails before the spot is filled in. The list
        // shares the object and sees the fields set afterwards.
        list_.Add(sKey, spot);
        spot->sKey = sKey;
        spot->bHighLight = SpotMapObjects::oSpotMapInfo().lSpotHighlightTime > 0;
        spot->oAlert = oAlert;
        spot->AssignDisplay(oDisplays);
        return spot;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add spot"), QStringLiteral("Add Spot"));
        return nullptr;
    }
}

void Spots::RemoveSpot(int position)
{
    try {
        list_.Remove(position);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't remove spot"), QStringLiteral("Remove Spot"));
    }
}

// Does not call SiteRelease itself.
void Spots::RemoveSpot(const QString& key)
{
    try {
        list_.Remove(key);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't remove spot"), QStringLiteral("Remove Spot"));
    }
}

SpotRef Spots::Item(int position) const
{
    try {
        return list_.Item(position);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get spot"), QStringLiteral("Get Spot"));
        return nullptr;
    }
}

// A failed lookup shows a box as well as giving null, so this is no quiet test for a key.
SpotRef Spots::Item(const QString& key) const
{
    try {
        return list_.Item(key);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get spot"), QStringLiteral("Get Spot"));
        return nullptr;
    }
}
