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

// Whether the county list holds an entity's counties (by its main prefix): the US with Alaska and
// Hawaii.
bool HasCountyList(const QString& mainPrefix);
// Whether a county of an entity is checked against the county list: an entity with a list, or one
// not known yet (an empty or "?" prefix).
bool CountyListApplies(const QString& mainPrefix);

// How far a county of a listed entity is checked: its spelling (a well-formed name, written as the
// list spells it: MVerify::CountyNameNormalize), or, besides, that the list holds it in its state
// (CountyValidate).
enum class CountyCheck { Spelling, InList };

// The one rule for a county, whether typed, imported or confirmed. Where the county list applies to
// the entity (its main prefix, see CountyListApplies) the county is checked and rewritten as `check`
// says; any other entity keeps its text as given (blanks trimmed, cut to the county field), since its
// counties are no concern of the list (a Japanese city code "4601"). False, with the check's message,
// when the text fails.
bool CountyKeptFor(QString& county, const QString& state, const QString& mainPrefix, CountyCheck check,
                   QString& message);

// The county list row that a QSO's county counts as in the county award: 0 for an entity the list does
// not apply to, whatever its texts (a county of another country named like a US one), else
// CountyIndexGet's row.
int CountyIndexFor(const QString& county, const QString& state, const QString& mainPrefix, QString& message);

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
