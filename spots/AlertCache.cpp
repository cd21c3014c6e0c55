/*
 * Remembers the answers to costly spot lookups in static hashes, so that a repeated call, entity,
 * spotter or mode word is worked out once. Each lookup goes through Current(), which takes a fresh
 * Stamp and empties the hashes when it differs from the stored one; after that it returns the kept
 * answer or computes and inserts it. The award status is not part of the stamp, so a new status
 * load has to call CachesClear itself. The returned references point into the hashes, and a later
 * lookup may insert or clear, so use or copy a result before the next one.
 */
#include "spots/AlertCache.h"

#include "awards/AwardsStatus.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/StationInfo.h"
#include "refdata/MBandsModes.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"
#include "spots/Alert.h"

#include <QHash>

namespace MAlerts {

namespace {

// What the cached answers were worked out from; any change empties the caches.
struct Stamp {
    unsigned tables = 0;
    // Starts at -1 so that a default stamp does not match a table with no modes.
    int modeCount = -1;
    bool useKm = false;
    int myCountry = 0;
    QString myLatitude;
    QString myLongitude;
    QString myState;

    // Being defaulted, it takes in a field added above by itself, but StampNow must fill that
    // field too or its changes go unnoticed.
    bool operator==(const Stamp&) const = default;
};

struct Caches {
    Stamp stamp;
    QHash<QString, CallInfo> calls[2];  // without and with callbook headings
    QHash<int, EntityNeed> entities;
    QHash<QString, SpotterInfo> spotters[2];
    QHash<QString, int> modes;
};

// A burst of distinct calls must not grow the caches without end.
constexpr qsizetype kCallsKept = 20000;

Caches& C()
{
    static Caches caches;
    return caches;
}

Stamp StampNow()
{
    Stamp s;
    s.tables = MPrefixes::TablesGeneration();
    s.modeCount = MBandsModes::Table().ModeCount();
    const TavoInfo& info = TavoInfo::Current();
    s.useKm = info.bUseKm;
    s.myCountry = Tavo::Get().iMyCountryIndex;
    // Without station info the three texts stay null, which compares equal to empty texts.
    if (info.oStationInfo) {
        s.myLatitude = info.oStationInfo->sMyLatitude;
        s.myLongitude = info.oStationInfo->sMyLongitude;
        s.myState = info.oStationInfo->sMyState;
    }
    return s;
}

Caches& Current()
{
    Caches& c = C();
    Stamp now = StampNow();
    // CachesClear leaves the stamp alone, so the new one has to be stored here; otherwise each
    // lookup would empty the caches again.
    if (!(now == c.stamp)) {
        CachesClear();
        c.stamp = std::move(now);
    }
    return c;
}

CallInfo CallInfoCompute(const QString& call, bool useCallbook)
{
    CallInfo info;
    // The question marks stay when no entity is found or when its row lies beyond the name tables.
    info.sPrefix = QStringLiteral("?");
    info.sCountry = QStringLiteral("?");
    CallbookInfoRef none;
    info.iPrefixIndex = call.isEmpty() ? 0 : MPrefixes::CallsignToPrefixIndex(call, QString(), useCallbook, none);
    if (info.iPrefixIndex < 1)
        return info;
    const MPrefixes::Tables& t = MPrefixes::Table();
    // The cast comes after the check for values below 1, as a negative index would wrap to a huge
    // row.
    const size_t row = size_t(info.iPrefixIndex);
    if (row < t.sCountryPrefix.size())
        info.sPrefix = t.sCountryPrefix[row];
    if (row < t.sCountryName.size())
        info.sCountry = t.sCountryName[row];
    int country = info.iPrefixIndex;
    float latitude = 0, longitude = 0;
    CallbookInfoRef callbook;
    // Without a position (none for the station, as for a call of the home country without a grid, or none
    // for the home station) there is no heading: the windows then show none rather than 0 degrees.
    if (!MBearing::BearingFromCall(call, country, info.xHeading, info.xDistance, false, callbook, latitude,
                                   longitude, QString(), QString())) {
        info.xHeading = -1;
        info.xDistance = 0;
    }
    return info;
}

EntityNeed EntityNeedCompute(int country)
{
    EntityNeed e;
    const AwardsStatus& status = SpotAwardsStatus();
    // For award type 0 the row count is not consulted; for other types a country beyond the last
    // row counts as StatusNone on every band.
    const bool inMatrix = status.iAwardType == 0 || country <= status.RowCount();
    const MBandsModes::Tables& t = MBandsModes::Table();
    for (int bm = 2; bm <= 14; ++bm) {
        const int d = inMatrix ? status.GetStatus(country, bm) : AwardsStatus::StatusNone;
        e.iStatus[size_t(bm)] = d;
        // One band is enough to raise a flag for the whole entity. With StatusNone on a band named
        // A and StatusWorked on B, the text becomes "A B+" and only FlagWorked is set.
        if (d >= AwardsStatus::StatusWorked)
            e.iFlags |= Alert::FlagWorked;
        if (d >= AwardsStatus::StatusConfirmed)
            e.iFlags |= Alert::FlagConfirmed;
        if (d < AwardsStatus::StatusConfirmed) {
            if (!e.sNeededBands.isEmpty())
                e.sNeededBands += QLatin1Char(' ');
            e.sNeededBands += t.sBandModeName[size_t(bm)];
            if (d == AwardsStatus::StatusOut)
                e.sNeededBands += QLatin1Char('*');
            else if (d == AwardsStatus::StatusWorked)
                e.sNeededBands += QLatin1Char('+');
        }
    }
    return e;
}

}  // namespace

void CachesClear()
{
    Caches& c = C();
    for (auto& calls : c.calls)
        calls.clear();
    for (auto& spotters : c.spotters)
        spotters.clear();
    c.entities.clear();
    c.modes.clear();
}

const CallInfo& CallInfoOf(const QString& call, bool useCallbook)
{
    QHash<QString, CallInfo>& calls = Current().calls[useCallbook ? 1 : 0];
    auto it = calls.constFind(call);
    if (it != calls.constEnd())
        return *it;
    // A full cache is dropped whole, with no search for old entries: the 20001st distinct call
    // empties it and becomes its only entry.
    if (calls.size() >= kCallsKept)
        calls.clear();
    return *calls.insert(call, CallInfoCompute(call, useCallbook));
}

const EntityNeed& EntityNeedOf(int country)
{
    QHash<int, EntityNeed>& entities = Current().entities;
    auto it = entities.constFind(country);
    if (it != entities.constEnd())
        return *it;
    return *entities.insert(country, EntityNeedCompute(country));
}

const SpotterInfo& SpotterInfoOf(const QString& spotter, bool useCallbook)
{
    QHash<QString, SpotterInfo>& spotters = Current().spotters[useCallbook ? 1 : 0];
    auto it = spotters.constFind(spotter);
    if (it != spotters.constEnd())
        return *it;
    if (spotters.size() >= kCallsKept)
        spotters.clear();
    SpotterInfo info;
    CallbookInfoRef none;
    // A spotter without an entity is kept as well, with no zones, so the failed search is not
    // repeated.
    info.iCountry = MPrefixes::CallsignToPrefixIndex(spotter, QString(), useCallbook, none);
    if (info.iCountry > 0)
        MPrefixes::PrefixZonesGet(info.iCountry, info.zones);
    return *spotters.insert(spotter, info);
}

int ModeRowOf(const QString& word)
{
    QHash<QString, int>& modes = Current().modes;
    if (modes.isEmpty()) {
        // The first row of a key wins, as a search from the top would find it.
        const MBandsModes::Tables& t = MBandsModes::Table();
        // Inserting an existing key replaces its value, hence the walk from the bottom: if rows 3
        // and 7 share a key, 7 is stored first and 3 then overwrites it.
        for (int row = t.ModeCount(); row >= 1; --row)
            modes.insert(MBandsModes::ModeKey(row), row);
        modes.insert(QString(), 0);  // marks the table as built even when it has no rows
    }
    return modes.value(MBandsModes::ModeNormalize(word), 0);
}

}  // namespace MAlerts
