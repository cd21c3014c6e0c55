#pragma once
// The spot map settings: what the map shows, its timers, colours, font and window placement, kept with
// the band sets in "spotinfo.ini" of the data folder. SpotMapConfigRead runs once when the map window is
// set up; SpotMapConfigWrite when it closes and when either of its dialogs saves.
//
// Colours are 32-bit values, red in the low byte; the file writes them as "&H" and upper-case hex.

#include "core/FontInfo.h"

#include <QString>
#include <cstdint>

class SpotMapInfo {
public:
    bool bSpotsShowAll = false;
    bool bSpotsShowInhibited = false;
    bool bSpotsHorizontal = false;
    int32_t lSpotLifetime = 0;       // seconds
    int32_t lSpotHighlightTime = 0;  // seconds; 0 = never bold
    int32_t lSpotsMax = 0;
    bool bSpotsUseUTC = false;
    bool bSpotsMHz = false;
    int32_t lSpotColorNeedNone = 0;
    int32_t lSpotColorNeedBand = 0;
    int32_t lSpotColorNeedAll = 0;
    int32_t lSpotColorFore = 0;
    int32_t lSpotColorBack = 0;
    FontInfo oSpotFont;
    int iSpotWindowState = 0;        // 0 normal, 1 minimised, 2 maximised
    int32_t lSpotWindowTop = 0;      // twips
    int32_t lSpotWindowLeft = 0;
    int32_t lSpotWindowHeight = 0;   // 0: no place stored
    int32_t lSpotWindowWidth = 0;

    // The defaults of a missing file.
    static constexpr int32_t kColorNeedNone = 0;
    static constexpr int32_t kColorNeedBand = 0xFF0000;
    static constexpr int32_t kColorNeedAll = 0xFF;
    static constexpr int32_t kColorFore = 0;
    static constexpr int32_t kColorBack = 0xFF00;
    static constexpr int32_t kSpotsMaxDefault = 100;

    // Sets the defaults, reads "spotinfo.ini" of the folder, fills the band sets and chooses the current
    // one (the objects of SpotMapObjects). False only when the band sets cannot be finished.
    bool SpotMapConfigRead(const QString& sPath);
    // Writes the whole file; True also when there is no current band set (nothing is written then).
    bool SpotMapConfigWrite();

    // The defaults of a missing file (the read sets them first).
    void SetDefaults();

    // The file the last read built.
    const QString& ConfigPath() const { return path_; }

private:
    void ApplyLine(const QString& key, const QString& value, const QString& rawLine);
    QString path_;
};
