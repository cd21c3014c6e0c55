#pragma once
// Spot filters: the tables that keep spots from alerting (bands, frequency ranges, mode classes and
// countries to ignore; countries, CQ zones and US call areas whose spotters are let through), filled
// from the operator's filter words.

#include "core/TavoInfoLinks.h"

#include <QString>
#include <array>

class TavoInfo;

namespace MAlerts {

constexpr int kCountryLimit = 25;
constexpr int kRangeLimit = 50;

// Kinds of filter text; the option file's lists name them (core/TavoInfoLinks.h).
using ListKind = AlertLists::Kind;
using enum AlertLists::Kind;

// The filter tables: one set for the whole program. Element 0 of each array is never used.
struct FilterTables {
    bool bInhibitAll = false;          // "ALL": every spot is inhibited
    bool bInhibitListsActive = false;  // a band, range, mode or country is inhibited
    bool bAllowListsActive = false;    // an allowed country, zone or call area is set
    QString sInhibitModeMask = QString(24, QLatin1Char(' '));  // "x" at band/mode index 2-4: class inhibited
    std::array<int, kCountryLimit + 1> iInhibitCountry{};
    int iInhibitCountryCount = 0;
    std::array<float, kRangeLimit + 1> xInhibitLowMHz{};
    std::array<float, kRangeLimit + 1> xInhibitHighMHz{};
    int iInhibitRangeCount = 0;
    std::array<int, kCountryLimit + 1> iAllowCountry{};
    int iAllowCountryCount = 0;
    std::array<bool, 41> bAllowZone{};     // CQ zones 1-40
    std::array<bool, 10> bAllowCallArea{};  // US call areas 0-9
};

FilterTables& Tables();

// Empties the filter tables: no filter is in force.
void AlertOptionsReset();

// Adds the words of a filter text of the given kind to the tables (without emptying them first). True
// when every word was taken; otherwise errorText names the first word refused, and the words before it
// stay in force. The older mixed list (kind 1) also rewrites the four inhibit texts of the options.
bool AlertOptionsParse(const QString& text, int kind, QString& errorText, TavoInfo& options);
// The same for the program's options object.
bool AlertOptionsParse(const QString& text, int kind, QString& errorText);

}  // namespace MAlerts
