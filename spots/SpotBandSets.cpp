/*
 * Stores bands in a set and sets in a collection, and turns failures of the keyed lists into error
 * boxes. AddBand and the Item methods catch what the list throws, show the box and return null, so
 * their callers have to test the result. Positions count from 1, as Contains shows by taking an
 * index above 0 as found.
 */
#include "spots/SpotBandSets.h"

#include "core/MMsgBox.h"

std::shared_ptr<SpotBand> SpotBandSet::AddBand(const QString& b_name, int b_index, bool b_enabled, bool b_visible,
                                               int32_t b_low, int32_t b_high)
{
    try {
        auto band = std::make_shared<SpotBand>();
        band->sBandName = b_name;
        band->iBandIndex = b_index;
        band->bBandEnabled = b_enabled;
        band->bBandVisible = b_visible;
        band->lBandLowKHz = b_low;
        band->lBandHighKHz = b_high;
        // A name already in the set makes Add throw; the new band is then dropped as the catch
        // returns null.
        bands_.Add(b_name, band);
        return band;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't add band info (%1)").arg(b_name),
                                  QStringLiteral("Spot Bandset - Add Band"));
        return nullptr;
    }
}

std::shared_ptr<SpotBand> SpotBandSet::Item(const QString& key) const
{
    try {
        return bands_.Item(key);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get band info (%1)").arg(key),
                                  QStringLiteral("Spot Bandset - Get Band"));
        return nullptr;
    }
}

std::shared_ptr<SpotBand> SpotBandSet::Item(int position) const
{
    try {
        return bands_.Item(position);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get band info (%1)").arg(position),
                                  QStringLiteral("Spot Bandset - Get Band"));
        return nullptr;
    }
}

std::shared_ptr<SpotBandSet> SpotBandSets::AddBandSet(std::shared_ptr<SpotBandSet> oBandset)
{
    // Nothing is caught here, unlike in AddBand: the caller has to handle a title that is already
    // taken.
    sets_.Add(oBandset->sBandsetTitle, oBandset);
    return oBandset;
}

std::shared_ptr<SpotBandSet> SpotBandSets::Item(const QString& key) const
{
    try {
        return sets_.Item(key);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get band info"), QStringLiteral("Get Band"));
        return nullptr;
    }
}

std::shared_ptr<SpotBandSet> SpotBandSets::Item(int position) const
{
    try {
        return sets_.Item(position);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get band info"), QStringLiteral("Get Band"));
        return nullptr;
    }
}
