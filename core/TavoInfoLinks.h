#pragma once
// What the options object asks of the parts of the program above it while it reads and writes the option
// file: the spot filters take the filter lists of [PacketCluster Spots], and the mode table takes and
// gives the rows of [Custom Modes]. The start-up fills these links before the first read; tests fill
// them or leave them empty. While a link is empty the options keep what they cannot interpret: a
// filter list is kept as text, and the custom-mode lines read are written back unchanged.

#include <QString>
#include <QStringList>
#include <functional>

class TavoInfo;

// The kinds of spot filter text, by the numbers the spot filters know them by.
namespace AlertLists {
enum Kind : int {
    KindMixed = 1,             // the older single list: bands, ranges, modes and ignored countries
    KindBands = 2,
    KindFrequencies = 3,
    KindModes = 4,
    KindInhibitCountries = 5,
    KindAllowCountries = 6,
    KindAllowZones = 7,
    KindAllowUSRegions = 8,
};
}  // namespace AlertLists

namespace TavoInfoLinks {

struct Links {
    // Adds the words of a filter text of a kind to the spot filters; True when every word was taken,
    // else errorText names the first word refused. Kind 1 may rewrite the options' four inhibit texts.
    std::function<bool(const QString& text, int kind, QString& errorText, TavoInfo& options)> AlertOptionsParse;
    // Empties the spot filters; runs with the options' defaults, before a read.
    std::function<void()> AlertOptionsReset;
    // Adds the custom mode of one "Mode=" value to the mode table.
    std::function<void(const QString& value)> CustomModeFromOption;
    // The "Mode=" lines of every custom mode in the mode table.
    std::function<QStringList()> CustomModeOptions;
};
Links& Seams();

}  // namespace TavoInfoLinks
