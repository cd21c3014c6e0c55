#pragma once
// US counties for the county award and the county fields: "Counties.lst" (up to 3200 counties, each
// with its state) and "Alaska.lst" (up to 50 boroughs, each in one of the four judicial districts that
// stand in the county list as Alaska's counties). A county index is a row of the county list; a
// borough has no row of its own and resolves to its district's row. 0 means none.
//
// Both lists are read once at start-up (CountiesInit) and are read-only afterwards.

#include "refdata/MStates.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace MCounties {

constexpr int kCountyMax = 3200;
constexpr int kBoroughMax = 50;

struct Lists {
    int iCountyCount = 0;
    QStringList sCountyName{QString()};  // rows 1 to the count
    QHash<QString, QList<int>> iCountyRowsByName;  // the rows of each name in capitals, ascending
    QList<int> iCountyState{0};          // state index of each row, 0 when its code did not resolve
    // First row of each state index; element 0 holds the first row whose state did not resolve.
    std::array<int, MStates::kStateCount + 1> iStateFirstCounty{};
    QStringList sAlaskaBorough{QString()};  // rows 1 to n
    QList<int> iAlaskaBoroughCounty{0};     // county row of the borough's district, 0 when missing

    int BoroughCount() const { return int(sAlaskaBorough.size()) - 1; }
};

// The program's one county list.
Lists& Data();

// Loads "Counties.lst" and, when that worked, "Alaska.lst"; true when both loaded.
bool CountiesInit();
// True when at least one county was read; a message otherwise.
bool CountyListLoad();
// True when at least one borough was read; a message otherwise.
bool AlaskaListLoad();

// The row of a county in a state given by its two-letter code; 0 with a message saying why
// ("No state name provided", "No county name provided", the county check's message, "State not
// correct for specified county", "Unknown county"). The caller's county text is not changed.
int CountyIndexGet(const QString& county, const QString& state, QString& message);

// Normalises the caller's county text for the state and tells whether the list knows it there.
bool CountyValidate(QString& county, const QString& state, QString& message);

// The log's county field holds this many characters; a longer name is kept as its first ones, as the
// county list itself keeps its long names.
constexpr int kCountyNameSize = 20;

// The row of an Alaska borough: the name as "Alaska.lst" spells it (any case, "-" and blank alike),
// or, for a name of kCountyNameSize characters, the one borough whose name begins with it. 0 when none.
int BoroughFind(const QString& name);
// The borough that a short form written by older versions stands for ("Prince of Wales...",
// "Skagway..."; any case); empty for any other text.
QString BoroughOfOldShortForm(const QString& county);
// A county name written out in full for files, reports and labels: an Alaska borough cut to the
// county field, or an older short form, becomes the borough's whole name; any other name stays.
QString CountyFullName(const QString& county);

}  // namespace MCounties
