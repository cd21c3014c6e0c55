#pragma once
// What a flood of spots looks up again and again, kept from one spot to the next: per call its entity,
// prefix, country, heading and distance; per entity its status on each band and mode class, its needed
// bands and its worked/confirmed flags; per spotter its entity and CQ zones; the mode table by name.
// Everything is dropped when the DXCC status is loaded again, the country tables or the exception list
// change, the custom modes change, or the own station (position, state, distance unit) changes.

#include <QList>
#include <QString>
#include <array>

namespace MAlerts {

struct CallInfo {
    int iPrefixIndex = 0;
    QString sPrefix;
    QString sCountry;
    float xHeading = -1;  // none (-1) when the station's or the home station's position is unknown
    float xDistance = 0;
};

struct EntityNeed {
    std::array<int, 15> iStatus{};  // band-mode indexes 2 to 14
    QString sNeededBands;
    int iFlags = 0;  // worked and confirmed bits
};

struct SpotterInfo {
    int iCountry = 0;
    QList<int> zones;
};

const CallInfo& CallInfoOf(const QString& call, bool useCallbook);
const EntityNeed& EntityNeedOf(int country);
const SpotterInfo& SpotterInfoOf(const QString& spotter, bool useCallbook);
// The mode table row of a comment word (already in capitals), 0 when none.
int ModeRowOf(const QString& word);
// Drops everything (a new status load calls it; tests may).
void CachesClear();

}  // namespace MAlerts
