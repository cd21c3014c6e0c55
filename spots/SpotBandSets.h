#pragma once
// The band sets of the spot map: named sets of bands, each band a frequency range the map draws as one
// strip. A set keys its bands by name and the collection keys its sets by title, both without regard
// to case, in the order added.

#include "spots/SpotKeyedList.h"

#include <QString>
#include <cstdint>
#include <memory>

struct SpotBand {
    QString sBandName;         // key in its set; title of its strip
    int iBandIndex = 0;        // row 1-10 of the band set dialog; ties spots to the band's strip
    int32_t lBandLowKHz = 0;
    int32_t lBandHighKHz = 0;
    bool bBandVisible = false; // switched from the map's View menu
    bool bBandEnabled = false; // in use (the row's tick box)
};

class SpotBandSet {
public:
    QString sBandsetTitle;

    // Adds a band keyed by its name; a name already in the set shows the error box and gives null.
    std::shared_ptr<SpotBand> AddBand(const QString& b_name, int b_index, bool b_enabled, bool b_visible,
                                      int32_t b_low, int32_t b_high);
    void RemoveAllBands() { bands_.Clear(); }
    // By name or position; a missing band shows the error box and gives null.
    std::shared_ptr<SpotBand> Item(const QString& key) const;
    std::shared_ptr<SpotBand> Item(int position) const;
    int Count() const { return bands_.Count(); }

private:
    SpotKeyedList<SpotBand> bands_;
};

class SpotBandSets {
public:
    // Adds the set keyed by its title; a title already present throws (457) to the caller.
    std::shared_ptr<SpotBandSet> AddBandSet(std::shared_ptr<SpotBandSet> oBandset);
    // Throws to the caller when the set is not there.
    bool RemoveBandSet(const QString& key) { sets_.Remove(key); return true; }
    bool RemoveBandSet(int position) { sets_.Remove(position); return true; }
    // By title or position; a missing set shows the error box and gives null.
    std::shared_ptr<SpotBandSet> Item(const QString& key) const;
    std::shared_ptr<SpotBandSet> Item(int position) const;
    bool Contains(const QString& title) const { return sets_.IndexOf(title) > 0; }
    int Count() const { return sets_.Count(); }

private:
    SpotKeyedList<SpotBandSet> sets_;
};
