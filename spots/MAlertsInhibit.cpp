// The test each spot meets against the filter tables: general rules, then the spotter's country, zone
// and US call area, then the inhibited mode classes, countries and frequency ranges.

#include "spots/Alert.h"
#include "spots/AlertCache.h"
#include "spots/MAlerts.h"

#include "callbook/CallbookInfo.h"
#include "callbook/MCallbook.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <algorithm>

namespace MAlerts {

namespace {

// Entries sit at elements 1 to count, so the search skips element 0. A count of 0 gives an empty
// range and false; a count above kCountryLimit would run past the array.
bool CountryListed(const std::array<int, kCountryLimit + 1>& list, int count, int country)
{
    return std::find(list.begin() + 1, list.begin() + 1 + count, country) != list.begin() + 1 + count;
}

// The US call area of a spotter: from its callbook state when allowed to look, else from its call;
// -1 when none can be told.
int SpotterCallArea(const QString& spotter, bool useCallbook)
{
    if (useCallbook && !spotter.contains(QLatin1Char('/'))) {
        CallbookInfoRef record;
        if (MCallbook::CallbookSearchCached(spotter, record) && record && !record->sState.isEmpty()) {
            const MStates::Tables& states = MStates::Table();
            for (int n = 1; n <= MStates::kStateCount; ++n)
                if (states.sStateCode[size_t(n)] == record->sState)
                    return states.iStateCallArea[size_t(n)];
            // A state that the table lacks ends the search here: the digits of the call are not
            // tried instead.
            return -1;
        }
    }
    const qsizetype slash = spotter.indexOf(QLatin1Char('/'));
    // Only a single digit after the first slash counts as a new area: W1AW/7 gives 7, while
    // W1AW/QRP falls through to the first digit in the call, 1.
    if (slash >= 0 && slash + 2 == spotter.size() && spotter.at(slash + 1).isDigit())
        return spotter.at(slash + 1).digitValue();
    for (QChar c : spotter)
        if (c.isDigit())
            return c.digitValue();
    return -1;
}

// True when the spotter is not let through. The allow lists add up: a spotter has to pass each one
// that is set, not just one of them.
bool SpotterInhibited(const FilterTables& t, const Alert& alert, const TavoInfo& options)
{
    if (alert.sSpotter.isEmpty())
        return t.iAllowCountryCount > 0;
    const SpotterInfo& spotter = SpotterInfoOf(alert.sSpotter, options.bCallbookHeadings);
    const int country = spotter.iCountry;
    // A spotter whose country is not known passes, whatever the lists hold.
    if (country < 1)
        return false;
    if (t.iAllowCountryCount > 0 && !CountryListed(t.iAllowCountry, t.iAllowCountryCount, country))
        return true;
    if (!options.sDXAllowZones.isEmpty()) {
        const QList<int>& zones = spotter.zones;
        // One allowed zone among the spotter's zones is enough. The range test has to come before
        // the index into the 41 flags.
        const bool any = std::any_of(zones.begin(), zones.end(),
                                     [&](int z) { return z >= 1 && z <= 40 && t.bAllowZone[size_t(z)]; });
        if (!any)
            return true;
    }
    if (!options.sDXAllowUSRegions.isEmpty()) {
        // Call areas apply to prefix W alone, so setting them shuts out spotters of other
        // countries, even those on the allowed country list.
        if (MPrefixes::Table().sCountryPrefix[size_t(country)] != QLatin1String("W"))
            return true;
        const int area = SpotterCallArea(alert.sSpotter, options.bCallbookHeadings);
        if (area < 0 || area > 9 || !t.bAllowCallArea[size_t(area)])
            return true;
    }
    return false;
}

}  // namespace

// The first rule that matches inhibits the spot; a spot that meets none of them returns false and
// may alert.
bool SetInhibit(const Alert& alert)
{
    const FilterTables& t = Tables();
    const TavoInfo& options = TavoInfo::Current();
    if (t.bInhibitAll || alert.iBandIndex == 0 || alert.sCallsign.right(3).toUpper() == QLatin1String("/MM"))
        return true;
    if (options.bDXInhibitWorked && (alert.iStatusBand == 3 || alert.iStatusMode == 3))
        return true;
    if (options.bDXInhibitOutstanding && (alert.iStatusBand == 4 || alert.iStatusMode == 4))
        return true;
    if (options.bDXInhibitBandModeAlerts && (alert.iFlags & (Alert::FlagNeededBand | Alert::FlagNeededMode))
        && (alert.iFlags & Alert::FlagWorked))
        return true;

    if (t.bAllowListsActive && SpotterInhibited(t, alert, options))
        return true;

    if (t.bInhibitListsActive) {
        // The mask holds band/mode index i at position i - 1.
        if (alert.iModeIndex >= 1 && alert.iModeIndex <= t.sInhibitModeMask.size()
            && t.sInhibitModeMask.at(alert.iModeIndex - 1) != QLatin1Char(' '))
            return true;
        if (alert.iPrefixIndex > 0 && CountryListed(t.iInhibitCountry, t.iInhibitCountryCount, alert.iPrefixIndex))
            return true;
        // The ranges are in MHz and include both ends: 14025 kHz becomes 14.025, which a range of
        // 14.0 to 14.1 inhibits. A frequency that reads as 0 skips the ranges, or one starting at
        // 0 would catch it.
        const float mhz = MVal::ValSingle(alert.sFreqKHz) / 1000.0f;
        if (mhz != 0.0f)
            for (int n = 1; n <= t.iInhibitRangeCount; ++n)
                if (t.xInhibitLowMHz[size_t(n)] <= mhz && mhz <= t.xInhibitHighMHz[size_t(n)])
                    return true;
    }
    return false;
}

}  // namespace MAlerts
