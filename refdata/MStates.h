#pragma once
// US states and Canadian provinces: two fixed tables and the resolution of free text (codes, names,
// common abbreviations, ARRL section names and abbreviations, QTH words) to their indexes.
//
// States are 1-50 in a fixed order that award tables and the county list rely on (Nebraska stands
// before North Carolina); provinces 1-13; 0 means none. Washington DC is no row: its texts resolve
// to Maryland. Nothing here shows a message or fails: text that does not resolve gives 0 or "".

#include <QString>
#include <array>

namespace MStates {

constexpr int kStateCount = 50;
constexpr int kProvinceCount = 13;

struct Tables {
    std::array<QString, kStateCount + 1> sStateName;
    std::array<QString, kStateCount + 1> sStateCode;
    std::array<int, kStateCount + 1> iStateCQZone{};
    std::array<int, kStateCount + 1> iStateCallArea{};  // -1 for Alaska and Hawaii

    std::array<QString, kProvinceCount + 1> sProvinceName;
    std::array<QString, kProvinceCount + 1> sProvinceCode;
    std::array<int, kProvinceCount + 1> iProvinceCQZone{};  // 0 where a province has no single zone
    std::array<int, kProvinceCount + 1> iProvinceCallArea{};

    int iStateAlaska = 0;
    int iStateHawaii = 0;
    int iStateMaryland = 0;
    int iStateWashington = 0;
};

// The program's one state and province table (empty until StatesInit).
Tables& Table();

void StatesInit();

// The state of a QSO: "KH6" is Hawaii and "KL7" Alaska whatever the texts say; another prefix than
// "" or "W" has no state; otherwise the state text decides, or the QTH (2 characters or more) when
// the state text is empty.
int StateIndexGet(const QString& state, const QString& qth, const QString& prefix);
int StateFromText(const QString& text);
// The state a QTH names: the last word that names one (or joined "New York", "San Joachim Valley" ...);
// a code or abbreviation counts only as the last word, before a ZIP code or "USA".
int StateFromQTH(const QString& qth);
// The two-letter code of an accepted text (upper-cased, not trimmed), "" when none.
QString StateNameNormalize(const QString& text);
QString StateNameGet(const QString& text);
// The code a record keeps for a state text: StateNameNormalize's, except "DC" for a text that names
// the District itself. The District has no row (its texts look up as Maryland), but files and
// confirmations name it apart, so a record keeps what it was given.
QString StateCodeKept(const QString& text);
// Whether an entity (by its main prefix) has its states or provinces in these tables: the US with
// Alaska and Hawaii, and Canada.
bool HasStateList(const QString& mainPrefix);
// The state or province a record keeps for a text of an entity (its main prefix; empty while the entity
// is not known, which is checked as a listed one): for an entity with a list, the US state's code
// (StateCodeKept, so the District keeps "DC") or else the Canadian province's; any other entity keeps the
// text as given. False, with kept empty, when the text names nothing of the list it is checked against.
// The one rule for a station's state, whether typed or imported.
bool StateKeptFor(const QString& text, const QString& mainPrefix, QString& kept);

int ProvinceIndexGet(const QString& province, const QString& qth);
int ProvinceFromText(const QString& text);
int ProvinceFromQTH(const QString& qth);
QString ProvinceNameNormalize(const QString& text);
// The longest text that names a state or a province (a name written out, a section name).
int TextLengthMax();

}  // namespace MStates
