#pragma once
// The country tables (one row per DXCC entity, "country" throughout) read from the prefix file
// "Prefixes", and the answers every part of the program asks of them: which country a callsign or a
// prefix belongs to, a country's CQ zones, ADIF entity numbers, and the ARRL names of countries.
//
// A country index (row) runs from 1 to iCountryCount; 0 means no country. Current countries come
// first, deleted ones (main prefix beginning with "*") from iCountryFirstDeleted on. Prefixes and
// calls are compared by UTF-16 code unit, case-sensitively; lookups upper-case their input.
//
// QSO dates handed to the lookups are texts mm/dd/yy (month first); "?", an empty text or a text that
// names no day of the calendar ("13/45/70") means no date. A date chooses between a current country and
// a deleted one that once used the same prefixes.

#include "refdata/CallbookLookup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace MPrefixes {

// Capacities of the tables. The prefix lists hold the prefixes of one length class each.
constexpr int kMaxCountries = 750;
constexpr int kMaxOldPrefixes = 50;
constexpr int kListCapacity[5] = {0, 250, 1500, 750, 750};
constexpr int kMaxARRL = 750;
// The longest callsign the tables hold (the exception list's dialog takes calls of up to 100
// characters). Outside text is cut to it before it is upper-cased and resolved: Qt's upper-casing of a
// huge text whose letters each become two is slow, and nothing longer can match.
constexpr int kMaxCallLength = 100;

struct Tables {
    // Countries, rows 1 to iCountryCount (row 0 holds empty values).
    int iCountryCount = 0;
    int iCountryFirstDeleted = 0;  // first deleted row, 0 when the file has none
    float xPrefixesVersion = 0;
    std::vector<QString> sCountryPrefix;  // main prefix, up to 7 characters
    std::vector<QString> sCountryName;    // up to 30 characters
    std::vector<QString> sCountryZones;   // CQ zones as written: "5", or "030405" for several
    std::vector<float> xCountryLatitude;
    std::vector<float> xCountryLongitude;  // west positive
    std::vector<int> iCountryADIF;
    std::vector<QString> sCountryCreated;  // yyyy-mm-dd or empty
    std::vector<QString> sCountryDeleted;  // yyyy-mm-dd or empty

    // Old prefixes that still name a country, rows 1 to iOldPrefixCount.
    int iOldPrefixCount = 0;
    std::vector<QString> sOldPrefix;
    std::vector<int> iOldPrefixCountry;

    // The listed prefixes by length: list 1 holds lengths 1 and 5 or more, lists 2-4 lengths 2-4
    // (a deleted country's prefixes carry a leading "*", which counts). Entries from 1, sorted after
    // the load; iPrefixListCount[0] counts empty prefixes, which are stored nowhere.
    std::array<int, 5> iPrefixListCount{};
    std::vector<QString> sPrefixList1, sPrefixList2, sPrefixList3, sPrefixList4;
    std::vector<int> iPrefixCountry1, iPrefixCountry2, iPrefixCountry3, iPrefixCountry4;

    // ARRL entity names, rows 1 to iARRLCount; loaded on first use.
    int iARRLCount = 0;
    float xARRLPrefixesVersion = 0;
    std::vector<QString> sARRLPrefix;
    std::vector<QString> sARRLNameStart;
    std::vector<int> iARRLCountry;
    std::vector<int> iARRLADIF;
};

// The program's one set of country tables (empty until PrefixFileLoad).
Tables& Table();
// Empties every table (tests, and a failed load).
void TablesReset();
// Rebuilds the lookup indexes after the tables were filled or changed other than by PrefixFileLoad.
void LookupsRebuild();
// A number that changes whenever the tables or the exception list change, so that look-ups kept by
// others (the spots' caches) know to start again.
unsigned TablesGeneration();
void TablesChanged();

// --- loading ------------------------------------------------------------------------------------------

// Reads "Prefixes" from the install folder, then loads the callsign exception list "DXCalls.ini" of
// the data folder and merges a pending "DXCalls.new" into it. False after a message.
bool PrefixFileLoad();
// Reads one attribute of the entity line being loaded into row iCountryCount. text is handed back
// trimmed and in capitals; message gets the refusal, or becomes empty.
bool PrefixAttributeParse(QString& text, QString& message);
// Appends a listed prefix of row iCountryCount to the list its length chooses.
void PrefixAdd(const QString& prefix);
// Sorts entries lo to hi of texts ascending by code unit and moves the parallel indexes in step; equal
// texts keep their order.
void SortWithIndex(std::vector<QString>& texts, std::vector<int>& indexes, int lo, int hi);
void SortWithIndex(QStringList& texts, QList<int>& indexes, int lo, int hi);

// --- resolution ---------------------------------------------------------------------------------------

// Outside text as the tables compare a call: trimmed, cut to kMaxCallLength characters, in capitals.
QString CallUpper(QStringView text);
// The country of a callsign, its portable designator and the exception list considered. No callbook
// lookup is made: lookup is always left empty; flag is not used.
int CallsignToPrefixIndex(const QString& callsign, const QString& qsoDate, bool flag, CallbookInfoRef& lookup);
int CallsignToPrefixIndex(const QString& callsign, const QString& qsoDate = QString());
// The country whose main prefix (or old prefix) is exactly the text.
int PrefixToIndex(const QString& prefix, const QString& qsoDate = QString());
int MainPrefixSearch(const QString& text);
// The country of the longest listed prefix that begins the text (a call, or "*" and a call).
int LongestPrefixMatch(const QString& text);
// Position of the text in one sorted prefix list (entries 1 to count), 0 when it is not there.
int PrefixListSearch(const std::vector<QString>& list, int count, const QString& text);
bool EntityDateValid(int row, const QString& qsoDate);
void CallsignSplit(const QString& callsign, QString& home, QString& designator);
bool IsUSCallsign(const QString& callsign);
void PrefixZonesGet(int row, QList<int>& zones);
int PrefixToADIF(const QString& prefix);
int ADIFToPrefixIndex(int number);

// --- ARRL entity names ("Prefixes-ARRL.TXT") ---------------------------------------------------------

bool ARRLPrefixFileLoad();
// The country of one row of an ARRL status page; both texts trimmed and in capitals.
int ARRLNameToIndex(const QString& prefix, const QString& name);

}  // namespace MPrefixes
