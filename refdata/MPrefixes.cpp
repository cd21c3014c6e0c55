/*
 * Loads the country prefix file into shared tables and resolves a callsign, with an optional QSO
 * date, to a country row, where 0 means none. A load fills the tables, sorts the prefix lists,
 * builds hashed lookups over them and then reads the callsign exceptions, whose entries are
 * country rows. The resolver goes through Ready, which rebuilds the lookups when the table counts
 * have changed, and tries exact prefixes, the exception list, the parts around a slash and finally
 * the longest listed prefix. The ARRL name table is loaded separately and needs the country tables
 * first, since its entries are resolved through them.
 */
#include "refdata/MPrefixes.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "refdata/DXCallsigns.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace MPrefixes {

namespace {

const QString kLoadTitle = QStringLiteral("Load Prefixes");
const QString kARRLTitle = QStringLiteral("Load ARRL Prefixes");

// A call that an older exception list placed on North Cook; the update file's entry replaces it.
const QString kNorthCookFixCall = QStringLiteral("ZK1CG");

// Called once per 50 lines during a load so that the program's windows stay responsive. Without an
// application object, as in a bare test, it does nothing.
void LetEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The four lists are pairs of parallel columns: entry i here belongs to entry i of ListCountries
// for the same list number, so both must be sized, sorted and filled together.
std::vector<QString>& ListTexts(Tables& t, int list)
{
    switch (list) {
    case 1: return t.sPrefixList1;
    case 2: return t.sPrefixList2;
    case 3: return t.sPrefixList3;
    default: return t.sPrefixList4;
    }
}

std::vector<int>& ListCountries(Tables& t, int list)
{
    switch (list) {
    case 1: return t.iPrefixCountry1;
    case 2: return t.iPrefixCountry2;
    case 3: return t.iPrefixCountry3;
    default: return t.iPrefixCountry4;
    }
}

// Lengths 2, 3 and 4 have a list each, while single characters share list 1 with texts of five or
// more. The length includes the "*" of a deleted country's prefix, so "*DM" belongs to list 3. An
// empty text would give 0, which is no list; PrefixAdd sorts that case out beforehand.
int ListOfLength(qsizetype length)
{
    return (length == 1 || length >= 5) ? 1 : int(length);
}

// --- lookup indexes -----------------------------------------------------------------------------------
//
// The tables answer exact-text questions (a main prefix, an old prefix, a listed prefix) many times per
// call. Texts of up to eight ASCII characters are packed with their length into one 64-bit key and kept
// in open-addressed tables; other texts go to a plain hash beside them. Each table gives the same row as
// the searches the tables describe (the first equal row, the entry a bisection finds).

constexpr qsizetype kPackMax = 8;

// A packed key is never 0, because the length in its top bits is at least 1; TextTable relies on
// this and uses 0 for a free slot. When ok is false the text has to go through the table's plain
// hash.
struct PackedText {
    uint64_t key = 0;
    bool ok = false;
};

// The length comes first, then seven bits per character: "W" gives (1 << 7) | 87 = 215. Eight
// characters take 56 bits and the length four more, so 60 bits are enough. With star the result
// equals that of packing "*" + text, without building that string. Empty or longer texts, a zero
// character and characters beyond ASCII do not pack.
inline PackedText Pack(QStringView text, bool star)
{
    const qsizetype n = text.size() + (star ? 1 : 0);
    if (n == 0 || n > kPackMax)
        return {};
    uint64_t key = uint64_t(n);
    if (star)
        key = (key << 7) | uint64_t('*');
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0 || c > 0x7F)
            return {};
        key = (key << 7) | c;
    }
    return {key, true};
}

// Maps a text to a row number by linear probing. Insert does not grow the table, so Reserve must
// first be given at least the number of texts to come: the probes end only at a free slot. Since 0
// stands for absent, the stored values have to be rows from 1 up.
class TextTable {
public:
    void Clear()
    {
        Reserve(0);
    }

    // Empties the table and picks the smallest power of two, from 16 up, that is at least twice
    // the count, so that half the slots or more stay free. For 340 texts that is 1024 slots, 10
    // bits and a shift of 54.
    void Reserve(size_t count)
    {
        size_t size = 16;
        int bits = 4;
        while (size < count * 2) {
            size <<= 1;
            ++bits;
        }
        keys_.assign(size, 0);
        values_.assign(size, 0);
        mask_ = size - 1;
        shift_ = 64 - bits;
        others_.clear();
    }

    // Keeps the first value given for a text.
    void Insert(const QString& text, int value)
    {
        const PackedText p = Pack(text, false);
        if (!p.ok) {
            if (!text.isEmpty() && !others_.contains(text))
                others_.insert(text, value);
            return;
        }
        size_t i = Slot(p.key);
        while (keys_[i] != 0) {
            if (keys_[i] == p.key)
                return;
            i = (i + 1) & mask_;
        }
        keys_[i] = p.key;
        values_[i] = value;
    }

    // The value of the text ("*" + text with star), 0 when absent.
    int Find(QStringView text, bool star = false) const
    {
        const PackedText p = Pack(text, star);
        if (!p.ok) {
            // Testing the hash for entries first spares the building of a string in the usual
            // case, where no listed text failed to pack.
            if (others_.isEmpty() || (text.isEmpty() && !star))
                return 0;
            return others_.value(star ? QLatin1Char('*') + text.toString() : text.toString(), 0);
        }
        return FindKey(p.key);
    }

    // The value of a packed text, 0 when absent.
    int FindKey(uint64_t key) const
    {
        // Entries are never removed singly, so the first free slot proves that the key is absent.
        size_t i = Slot(key);
        while (keys_[i] != 0) {
            if (keys_[i] == key)
                return values_[i];
            i = (i + 1) & mask_;
        }
        return 0;
    }

    // Whether texts that do not pack are kept.
    bool HasOthers() const { return !others_.isEmpty(); }

private:
    // Fibonacci hashing: the high bits of the product pick the slot.
    size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }

    // The defaults describe an empty table of 16 slots (mask 15, shift 64 - 4 = 60), so a lookup
    // works even before Reserve was called. Mask, shift and size must always change together.
    std::vector<uint64_t> keys_{std::vector<uint64_t>(16, 0)};
    std::vector<int> values_{std::vector<int>(16, 0)};
    size_t mask_ = 15;
    int shift_ = 60;
    QHash<QString, int> others_;
};

struct Lookups {
    bool built = false;
    // The table counts at the last build, by which Ready notices that the tables have changed
    // since. No real count equals -1, so a fresh object counts as outdated.
    int countryCount = -1;
    int oldPrefixCount = -1;
    int listTotal = -1;
    TextTable mainRows;   // main prefix -> first row with it
    TextTable exactRows;  // main prefix, else old prefix -> row
    TextTable listed;     // listed prefix of 1 to 6 characters -> row
    std::vector<double> created;  // date values, 0 when the row has none
    std::vector<double> deleted;
    int rowW = 0;  // PrefixToIndex("W")
    // The characters that follow "*" in the deleted countries' listed prefixes: a call that begins
    // with none of them has no deleted prefix (unless a bare "*" or an unusual character is listed).
    uint64_t starFirst[2] = {0, 0};
    bool starAny = false;
    // A deleted prefix that several deleted countries used, each in its own years (DM before and
    // after 1973): every row that lists it, in file order, for the date to choose from.
    QHash<uint64_t, std::vector<int>> starRows;  // by the packed "*" + prefix
};

Lookups& Index()
{
    static Lookups lookups;
    return lookups;
}

// Slot 0 counts the empty prefixes, which no list holds, so it is left out.
int ListTotal(const Tables& t)
{
    return t.iPrefixListCount[1] + t.iPrefixListCount[2] + t.iPrefixListCount[3] + t.iPrefixListCount[4];
}

// Derives all lookups from the tables as they stand. The prefix lists must be sorted by now,
// because the rows for listed prefixes come from a bisection.
void BuildLookups()
{
    // Raising the generation tells whoever compares TablesGeneration that rows found earlier may
    // no longer hold.
    MPrefixes::TablesChanged();
    Tables& t = Table();
    Lookups& x = Index();
    const int count = std::min<int>(t.iCountryCount, int(t.sCountryPrefix.size()) - 1);
    x.mainRows.Reserve(size_t(std::max(count, 0)));
    x.exactRows.Reserve(size_t(std::max(count, 0) + t.iOldPrefixCount));
    // All main prefixes go in before any old prefix. As Insert keeps the first value, a text that
    // is one country's main prefix and another's old prefix gives the country that has it as main
    // prefix.
    for (int r = 1; r <= count; ++r) {
        x.mainRows.Insert(t.sCountryPrefix[r], r);
        x.exactRows.Insert(t.sCountryPrefix[r], r);
    }
    for (int i = 1; i <= t.iOldPrefixCount && i < int(t.sOldPrefix.size()); ++i)
        x.exactRows.Insert(t.sOldPrefix[i], t.iOldPrefixCountry[i]);

    x.listed.Reserve(size_t(ListTotal(t)));
    x.starFirst[0] = x.starFirst[1] = 0;
    x.starAny = false;
    x.starRows.clear();
    QHash<uint64_t, std::vector<int>> starRows;
    for (int list = 1; list <= 4; ++list) {
        const std::vector<QString>& texts = ListTexts(t, list);
        const std::vector<int>& rows = ListCountries(t, list);
        const int n = std::min<int>(t.iPrefixListCount[list], int(texts.size()) - 1);
        for (int i = 1; i <= n; ++i) {
            if (texts[i].size() > 6)
                continue;  // never looked up
            if (texts[i].startsWith(QLatin1Char('*'))) {
                // The two words form a bitmap over the 128 ASCII codes: "D" is 68, so it sets bit
                // 4 of word 1. A bare "*" or a character outside ASCII cannot be marked there and
                // switches the quick test off through starAny.
                const char16_t c = texts[i].size() > 1 ? texts[i][1].unicode() : 0;
                if (c == 0 || c > 0x7F)
                    x.starAny = true;
                else
                    x.starFirst[c >> 6] |= uint64_t(1) << (c & 63);
                // Dropping the "*" and packing with star gives the key of the whole text, the same
                // key DeletedPrefixMatch builds from the beginning of a call. A country that lists
                // the prefix twice is entered once.
                if (const PackedText p = Pack(QStringView(texts[i]).mid(1), true); p.ok) {
                    std::vector<int>& listing = starRows[p.key];
                    if (std::find(listing.begin(), listing.end(), rows[i]) == listing.end())
                        listing.push_back(rows[i]);
                }
            }
            // Where several entries have the same text, the row has to be that of the entry
            // PrefixListSearch lands on, which need not be the first. The entry's own row serves
            // only when the bisection misses it.
            const int at = PrefixListSearch(texts, n, texts[i]);
            x.listed.Insert(texts[i], rows[at > 0 ? at : i]);
        }
    }

    // Only prefixes shared by several countries are kept; for the others the row in listed is
    // already the one candidate.
    for (auto it = starRows.begin(); it != starRows.end(); ++it) {
        if (it.value().size() > 1) {
            std::sort(it.value().begin(), it.value().end());  // rows are in file order
            x.starRows.insert(it.key(), it.value());
        }
    }

    x.created.assign(size_t(count) + 1, 0);
    x.deleted.assign(size_t(count) + 1, 0);
    for (int r = 1; r <= count; ++r) {
        if (r < int(t.sCountryCreated.size()) && !t.sCountryCreated[r].isEmpty())
            x.created[r] = MTime::IsoTextToDate(t.sCountryCreated[r]);
        if (r < int(t.sCountryDeleted.size()) && !t.sCountryDeleted[r].isEmpty())
            x.deleted[r] = MTime::IsoTextToDate(t.sCountryDeleted[r]);
    }
    x.rowW = x.exactRows.Find(u"W");
    // The counts are recorded after the work is done and describe exactly the tables the lookups
    // were built from.
    x.countryCount = t.iCountryCount;
    x.oldPrefixCount = t.iOldPrefixCount;
    x.listTotal = ListTotal(t);
    x.built = true;
}

// Only the three counts are compared. A change that swaps or edits entries and leaves the counts
// equal is not noticed here and needs LookupsRebuild.
inline Lookups& Ready()
{
    Lookups& x = Index();
    const Tables& t = Table();
    if (!x.built || x.countryCount != t.iCountryCount || x.oldPrefixCount != t.iOldPrefixCount ||
        x.listTotal != ListTotal(t))
        BuildLookups();
    return x;
}

// --- QSO dates ----------------------------------------------------------------------------------------

// Whether a text is an mm/dd/yy date written with digits that names a day of the calendar; false for
// anything else ("ab/cd/ef", "13/45/70", "02/30/99", "1/5/70"). The two-digit year stands for 1901 to
// 2099, where a year is a leap year exactly when it divides by 4, so no century is needed here.
bool PlainDateCheck(const QString& text, int (&digits)[6])
{
    if (text.size() != 8 || text[2] != QLatin1Char('/') || text[5] != QLatin1Char('/'))
        return false;
    const int at[6] = {0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
        const char16_t c = text[at[i]].unicode();
        if (c < u'0' || c > u'9')
            return false;
        digits[i] = c - u'0';
    }
    // February is given 29 days here and the last line refuses the 29th outside leap years:
    // 02/29/72 passes because 72 divides by 4, 02/29/99 does not.
    static constexpr int kDaysIn[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = digits[0] * 10 + digits[1];
    const int day = digits[2] * 10 + digits[3];
    const int yy = digits[4] * 10 + digits[5];
    if (month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1])
        return false;
    return !(month == 2 && day == 29 && yy % 4 != 0);
}

// A QSO date as the lookups take it: mm/dd/yy, as every QSO stores it. A text that names no day counts
// as no date at all, like "?" or an empty text, so the current countries answer and no deleted one is
// picked by the accident of a day-0 value. Its value is worked out only when a deleted country is met,
// which most calls never do.
class QsoDate {
public:
    QsoDate() = default;
    explicit QsoDate(const QString& text) : given_(PlainDateCheck(text, digits_)) {}

    bool Given() const { return given_; }
    // The date value; 0 when no date is given.
    double Value() const
    {
        // The value counts days from 30 December 1899, so 1 January 1970 is 25569. It is computed
        // at the first request and kept; 0 doubles as "not computed yet" and "no date".
        if (given_ && value_ == 0) {
            const int yy = digits_[4] * 10 + digits_[5];
            const QDate date(MTime::FullYear(yy), digits_[0] * 10 + digits_[1], digits_[2] * 10 + digits_[3]);
            value_ = double(QDate(1899, 12, 30).daysTo(date));
        }
        return value_;
    }

private:
    // digits_ must stay declared before given_. Members are initialised in this order, and the
    // check that sets given_ also fills digits_; the other way round the zeros would overwrite the
    // digits just read.
    int digits_[6] = {};
    bool given_ = false;
    mutable double value_ = 0;
};

// A country without a deletion date passes for any date, even one before its creation. For a
// deleted one both end days count as inside. With value 0, meaning no date, a deleted country
// passes only if it has no creation date.
bool DateValid(const Lookups& x, int row, double date)
{
    if (row <= 0)
        return false;
    const Tables& t = Table();
    if (row >= int(t.sCountryDeleted.size()) || t.sCountryDeleted[row].isEmpty())
        return true;
    if (date > x.deleted[row])
        return false;
    if (t.sCountryCreated[row].isEmpty())
        return true;
    return date >= x.created[row];
}

// --- resolution on views (the text already in capitals) ---------------------------------------------

int PrefixToIndexView(const Lookups& x, QStringView text, const QsoDate& date)
{
    // With a date, the deleted country whose main prefix is "*" + text is asked first and counts
    // only if its years hold the date. Otherwise the text is looked up as it stands, among main
    // prefixes and then old ones. A text that already begins with "*" goes straight to that second
    // lookup.
    int r = 0;
    if (date.Given() && !text.startsWith(QLatin1Char('*'))) {
        r = x.mainRows.Find(text, true);
        if (r > 0 && !DateValid(x, r, date.Value()))
            r = 0;
    }
    if (r == 0)
        r = x.exactRows.Find(text);
    return r;
}

// The country of the longest listed prefix that begins the text ("*" + text with star); matched gets
// the number of characters of the text that prefix covers.
int LongestPrefixMatchView(const Lookups& x, QStringView text, bool star, qsizetype* matched = nullptr)
{
    const qsizetype n = text.size() + (star ? 1 : 0);
    // A quick way out for deleted prefixes: if no listed one has the call's first character after
    // its "*", the search below cannot succeed.
    if (star && !x.starAny) {
        const char16_t c = text.isEmpty() ? 0 : text[0].unicode();
        if (c == 0 || c > 0x7F || !(x.starFirst[c >> 6] & (uint64_t(1) << (c & 63))))
            return 0;
    }
    // The keys of the first one to six characters, packed as the tables pack them.
    uint64_t keys[7] = {};
    // Each pass adds one character to bits and puts the length above it, which gives the same key
    // as Pack for that beginning. For "DL1" the slots 1 to 3 hold the keys of "D", "DL" and "DL1".
    // With star, slot 1 is the bare "*" and five characters of the text follow at most.
    int packed = 0;
    uint64_t bits = 0;
    if (star) {
        bits = '*';
        keys[++packed] = (uint64_t(1) << 7) | bits;
    }
    bool plain = true;
    for (qsizetype i = 0; packed < 6 && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0x7F) {
            plain = false;
            break;
        }
        bits = (bits << 7) | c;
        ++packed;
        keys[packed] = (uint64_t(packed) << (7 * packed)) | bits;
    }
    int r = 0;
    qsizetype found = 0;
    // If every listed text packs, an unusual character in the call can only end the possible
    // matches, so the keys made before it are enough. The slower search by text is needed only
    // when the call and the lists both contain such characters.
    if (plain || !x.listed.HasOthers()) {
        for (int k = packed; k >= 1 && r == 0; --k) {
            r = x.listed.FindKey(keys[k]);
            found = k;
        }
    } else {
        for (qsizetype k = 6; k >= 1 && r == 0; --k) {
            if (n >= k) {
                r = x.listed.Find(text.left(star ? k - 1 : k), star);
                found = k;
            }
        }
    }
    // When the longest match is exactly KG4, the length of the whole text decides: "KG4AB" with
    // five characters keeps the listed country, while "KG4A" and "KG4ABC" go to W. A longer listed
    // prefix is not touched by this.
    if (r > 0 && !star && found == 3 && text.startsWith(u"KG4") && (n == 4 || n >= 6))
        r = x.rowW;
    if (matched)
        *matched = r > 0 ? found - (star ? 1 : 0) : 0;
    return r;
}

// The deleted country whose listed prefix begins the call and whose years hold the date: of the
// longest such prefix, the first row that lists it with fitting dates. 0 when there is none.
int DeletedPrefixMatch(const Lookups& x, QStringView text, const QsoDate& date)
{
    qsizetype matched = 0;
    int r = LongestPrefixMatchView(x, text, true, &matched);
    if (r <= 0)
        return 0;
    if (!x.starRows.isEmpty()) {
        // The characters that matched, packed with star, are the key under which BuildLookups
        // filed the countries sharing this prefix.
        const PackedText p = Pack(text.left(matched), true);
        const auto it = p.ok ? x.starRows.constFind(p.key) : x.starRows.constEnd();
        if (it != x.starRows.constEnd()) {
            for (int row : it.value())
                if (DateValid(x, row, date.Value()))
                    return row;
            // When none of the sharing countries fits the date, no shorter deleted prefix is
            // tried; Resolve goes on with the current ones.
            return 0;
        }
    }
    return DateValid(x, r, date.Value()) ? r : 0;
}

inline bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True for calls beginning with N, W or K and for AA to AK, so "KH6" counts while "AL7" does not.
// Only the first letter is folded to capitals; the second is compared as given.
bool IsUSView(QStringView call)
{
    if (call.isEmpty())
        return false;
    const QChar first = call[0].toUpper();
    if (first == QLatin1Char('N') || first == QLatin1Char('W') || first == QLatin1Char('K'))
        return true;
    return first == QLatin1Char('A') && call.size() > 1 && call[1] >= QLatin1Char('A') && call[1] <= QLatin1Char('K');
}

void SplitView(QStringView call, QStringView& home, QStringView& designator)
{
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        home = call;
        designator = QStringView();
        return;
    }
    home = call.left(slash);
    designator = call.mid(slash + 1);
    // Only the part up to a second slash is kept: "G4ABC/P/QRP" gives "P", and so does "G4ABC/P/".
    // A doubled slash loses just its second one, so "G4ABC//P" gives "P" too.
    const qsizetype k = designator.indexOf(QLatin1Char('/'));
    if (k == 0)
        designator = designator.mid(1);
    else if (k == designator.size() - 1)
        designator = designator.left(k);
    else if (k > 0)
        designator = designator.left(k);
}

bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// A prefix as the tables compare it: cut to the longest call they hold, then in capitals.
QString PrefixUpper(const QString& prefix)
{
    // Blanks around the text are kept, unlike in CallUpper, so a padded prefix does not match the
    // unpadded entry.
    return QStringView(prefix).left(kMaxCallLength).toString().toUpper();
}

bool IsOneOf(QStringView text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* w : words)
        if (text == QStringView(w))
            return true;
    return false;
}

// The call in capitals without surrounding blanks, cut to kMaxCallLength characters before it is
// upper-cased; shares the caller's text when it is already so.
QString CallNormalized(const QString& call)
{
    // The shortcut takes only ASCII text without small letters; a character beyond ASCII goes to
    // CallUpper, which knows its capital form. Avoiding a copy matters because this runs for each
    // call resolved.
    bool plain = !call.isEmpty() && call.size() <= kMaxCallLength && !call.front().isSpace() &&
                 !call.back().isSpace();
    if (plain) {
        for (QChar c : call) {
            if (c.unicode() >= 0x80 || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) {
                plain = false;
                break;
            }
        }
    }
    return plain ? call : CallUpper(call);
}

// Runs through attempts from the most exact to the least and stops at the first row found: the
// whole call as a prefix, the exception list, the part after the slash, the part before it, a
// deleted prefix that fits the date, and the longest listed prefix. The branches in the middle
// mainly choose work, the text for the last two steps.
int Resolve(const QString& callsign, const QsoDate& date)
{
    const Lookups& x = Ready();
    const Tables& t = Table();
    // work, home and d are views into this string, or into built further down, so both must stay
    // alive and unchanged until the return.
    const QString upper = CallNormalized(callsign);
    QStringView work = upper;

    int r = PrefixToIndexView(x, work, date);
    if (r != 0)
        return r;
    // The exception list is asked for the whole call with any slash part, and without the date, so
    // an entry holds for a QSO of any year.
    r = DXCallsigns::Current().CallsignListToIndex(upper);
    if (r != 0)
        return r;

    QStringView home, d;
    SplitView(work, home, d);
    bool longestAllowed = true;
    QString built;  // backing text when work is rebuilt
    const bool singleDigit = d.size() == 1 && IsDigit(d[0]);

    if (d.isEmpty()) {
        work = home;
    } else if (singleDigit) {
        work = home;
        if (!IsUSView(home)) {
            // A single digit after the slash replaces the call's own: "JA1ABC/3" is resolved as
            // "JA3ABC". The search starts at the second character, so the 9 of "9A1AA" stays. Only
            // the first digit found is considered, and only if no other digit follows it:
            // "S57AB/4" remains "S57AB". Calls of US form keep their digit and are settled by the
            // last step.
            for (qsizetype i = 1; i < home.size(); ++i) {
                if (!IsDigit(home[i]))
                    continue;
                if (i == home.size() - 1 || !IsDigit(home[i + 1])) {
                    built = home.toString();
                    built[i] = d[0];
                    work = built;
                }
                break;
            }
        }
    } else if (d.size() == 1) {
        // On a call of US form these two letters are ignored and the home call alone decides.
        if ((d[0] == QLatin1Char('N') || d[0] == QLatin1Char('G')) && IsUSView(home)) {
            work = home;
        } else {
            // For "FR5AB/G" the texts "FR5/G", "FR/G" and "G" are tried in turn, so that a country
            // listed with a slash in its prefix is found before the letter is taken as a prefix of
            // its own. If all fail, the home call is resolved. The buffer needs five places at
            // most: three characters, the slash and the letter.
            char16_t buffer[8];
            auto tryStem = [&](qsizetype stem) {
                for (qsizetype i = 0; i < stem; ++i)
                    buffer[i] = home[i].unicode();
                buffer[stem] = u'/';
                buffer[stem + 1] = d[0].unicode();
                return PrefixToIndexView(x, QStringView(buffer, stem + 2), date);
            };
            if (home.size() > 2)
                r = tryStem(3);
            if (r == 0 && home.size() > 1)
                r = tryStem(2);
            if (r == 0)
                r = PrefixToIndexView(x, d, date);
            if (r == 0)
                work = home;
        }
    } else if (AllDigits(d)) {
        // A number of several digits names no call area, so it is dropped.
        work = home;
    } else if (d == u"AM" || d == u"MM") {
        // Aeronautical and maritime mobile stations are in no country, so the longest-prefix step
        // is switched off. Such a call ends with 0 unless an exact lookup matches.
        work = home;
        longestAllowed = false;
    } else if (IsOneOf(d, {u"QRP", u"QRPP", u"BCN", u"SIX", u"EME"})) {
        work = home;
    } else {
        // Here the designator may be a prefix or the call itself. If it is no exact prefix, the
        // shorter part is taken as the one that names the country: "DL/G4ABC" is resolved by "DL".
        // With equal lengths the part before the slash is used.
        r = PrefixToIndexView(x, d, date);
        if (r == 0)
            work = d.size() < home.size() ? d : home;
    }

    // When the home call is the whole call it was tried above.
    if (r == 0 && home.size() != upper.size())
        r = PrefixToIndexView(x, home, date);
    if (r == 0 && longestAllowed) {
        // A deleted country may answer only for a dated QSO, and before the current ones, since
        // today's holder of the prefix would otherwise take over the old contacts.
        if (date.Given())
            r = DeletedPrefixMatch(x, work, date);
        if (r == 0)
            r = LongestPrefixMatchView(x, work, false);
    }
    // A US-style call with a digit after the slash is counted as operating from the mainland: if
    // "KH6ABC/4" first resolves to the KH6 row, it is moved to the row of W.
    if (r > 0 && longestAllowed && singleDigit && IsUSView(work) && t.sCountryPrefix[r] != QLatin1String("W"))
        r = LongestPrefixMatchView(x, u"W", false);
    return r;
}

// --- loading ------------------------------------------------------------------------------------------

void SizeCountries(Tables& t, size_t rows)
{
    t.sCountryPrefix.resize(rows);
    t.sCountryName.resize(rows);
    t.sCountryZones.resize(rows);
    t.xCountryLatitude.resize(rows);
    t.xCountryLongitude.resize(rows);
    t.iCountryADIF.resize(rows);
    t.sCountryCreated.resize(rows);
    t.sCountryDeleted.resize(rows);
}

void ClearCountries(Tables& t)
{
    t.iCountryCount = 0;
    t.iCountryFirstDeleted = 0;
    t.xPrefixesVersion = 0;
    t.iOldPrefixCount = 0;
    t.iPrefixListCount = {};
    // Shrinking to nothing first wipes the old rows, which a resize to the full size would keep.
    // The tables then stand at full capacity, plus row 0, because the reader writes by index and
    // does not append.
    SizeCountries(t, 0);
    SizeCountries(t, size_t(kMaxCountries) + 1);
    t.sOldPrefix.assign(size_t(kMaxOldPrefixes) + 1, QString());
    t.iOldPrefixCountry.assign(size_t(kMaxOldPrefixes) + 1, 0);
    for (int list = 1; list <= 4; ++list) {
        ListTexts(t, list).assign(size_t(kListCapacity[list]) + 1, QString());
        ListCountries(t, list).assign(size_t(kListCapacity[list]) + 1, 0);
    }
}

// Cuts the columns to the rows in use, keeping row 0. PrefixAdd compares with the size as well as
// the capacity, so it accepts no further prefix after this.
void ShrinkTables(Tables& t)
{
    SizeCountries(t, size_t(t.iCountryCount) + 1);
    t.sOldPrefix.resize(size_t(t.iOldPrefixCount) + 1);
    t.iOldPrefixCountry.resize(size_t(t.iOldPrefixCount) + 1);
    for (int list = 1; list <= 4; ++list) {
        ListTexts(t, list).resize(size_t(t.iPrefixListCount[list]) + 1);
        ListCountries(t, list).resize(size_t(t.iPrefixListCount[list]) + 1);
    }
}

// "Line # n: line " after a message about a line that is not empty; the blank keeps the box from
// adding a full stop.
QString WithLine(const QString& message, int lineNumber, const QString& line)
{
    if (line.isEmpty())
        return message;
    return message + QStringLiteral("\r\nLine # ") + QString::number(lineNumber) + QStringLiteral(": ") + line +
           QLatin1Char(' ');
}

// A date of the form yyyy-mm-dd that the date comparisons can read.
bool IsIsoDate(const QString& text)
{
    if (text.size() != 10)
        return false;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The years are held to the range that QSO dates cover, so the two can be compared;
    // "1973-02-30" fails already as no day of the calendar.
    return date.isValid() && date.year() >= 1901 && date.year() <= 2099;
}

// The number after the "=" of a version line, or an error text.
bool VersionRead(const QString& line, float& version, QString& message, const QString& name)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        message = QStringLiteral("Bad format for ") + name + QLatin1Char('.');
        return false;
    }
    // The version is written only on success; a value below 1 leaves the caller's number as it
    // was.
    const double value = MVal::LeadingNumberValue(line.mid(eq + 1).trimmed());
    if (value < 1) {
        message = QStringLiteral("Bad value for ") + name + QLatin1Char('.');
        return false;
    }
    version = float(value);
    return true;
}

// Walks the prefix file line by line and writes straight into the shared tables. A country is a
// header line that ends with a comma, followed by lines of comma-separated prefixes up to a "!"
// item. Comments, blank lines and the one version line stand between countries. Format errors show
// a message and return false, while a full table or an early end of the file throws; the caller
// handles both by emptying the tables.
class PrefixFileReader {
public:
    explicit PrefixFileReader(const QString& path) : path_(path) {}

    // Fills the tables from the lines; false after a message.
    bool Read(const QStringList& lines)
    {
        lines_ = &lines;
        Tables& t = Table();
        bool versionSeen = false;
        while (NextLine()) {
            if (line_.isEmpty() || line_.startsWith(QLatin1Char(';')))
                continue;
            if (line_.left(15).toUpper() == QLatin1String("PREFIXESVERSION")) {
                QString message;
                if (versionSeen)
                    return Syntax(QStringLiteral("More than one PrefixesVersion definition found."));
                if (!VersionRead(line_, t.xPrefixesVersion, message, QStringLiteral("PrefixesVersion")))
                    return Syntax(message);
                versionSeen = true;
                continue;
            }
            if (!EntityRead() || !PrefixLinesRead())
                return false;
        }
        return true;
    }

private:
    bool NextLine()
    {
        if (next_ >= lines_->size())
            return false;
        // next_ has moved on by the time it is copied, so line numbers in messages count from 1.
        line_ = lines_->at(next_++).trimmed();
        lineNumber_ = int(next_);
        if (lineNumber_ % 50 == 0)
            LetEventsRun();
        return true;
    }

    bool Syntax(const QString& message)
    {
        return Fail(QStringLiteral("Syntax error in prefix file '") + path_ + QStringLiteral("'\r\n") + message);
    }

    bool Fail(const QString& message)
    {
        MMsgBox::ErrorMessageShow(WithLine(message, lineNumber_, line_), nullptr, kLoadTitle, 48);
        return false;
    }

    bool EntityRead()
    {
        Tables& t = Table();
        // The closing comma ends the last attribute. The loop below depends on it: each search for
        // the next comma is then sure to find one.
        if (!line_.endsWith(QLatin1Char(',')))
            return Syntax(QStringLiteral("Missing comma."));
        qsizetype comma[4];
        qsizetype from = 0;
        for (qsizetype& c : comma) {
            c = line_.indexOf(QLatin1Char(','), from);
            if (c < 0)
                return Syntax(QStringLiteral("Missing field."));
            from = c + 1;
        }
        if (t.iCountryCount >= kMaxCountries)
            throw RtException(RtErr::SubscriptOutOfRange);
        // The count goes up before the attributes are read because PrefixAttributeParse and
        // PrefixAdd write to the row that iCountryCount names. A bad line therefore leaves a
        // half-filled row, which the reset after a failed load removes.
        const int row = ++t.iCountryCount;
        // The header reads main prefix, name, a field that is skipped, zones and then any number
        // of attributes. Names are cut to 30 characters.
        t.sCountryName[row] = line_.mid(comma[0] + 1, comma[1] - comma[0] - 1).left(30);
        t.sCountryZones[row] = line_.mid(comma[2] + 1, comma[3] - comma[2] - 1);

        for (qsizetype pos = comma[3] + 1; pos < line_.size();) {
            const qsizetype end = line_.indexOf(QLatin1Char(','), pos);
            QString attribute = line_.mid(pos, end - pos);
            QString message;
            if (!PrefixAttributeParse(attribute, message))
                return Fail(message);
            pos = end + 1;
        }

        const QString main = line_.left(comma[0]).left(7);
        t.sCountryPrefix[row] = main;
        const bool deleted = main.startsWith(QLatin1Char('*'));
        // The order is by character code, and equal neighbours are allowed.
        const bool outOfOrder = row >= 2 && QString::compare(t.sCountryPrefix[row - 1], main) > 0;
        if (!deleted) {
            if (t.iCountryFirstDeleted > 0)
                return Fail(QStringLiteral("Main prefixes must preceed deleted prefixes."));
            if (outOfOrder)
                return Fail(QStringLiteral("Main prefix out of order."));
        } else if (row == 1) {
            return Fail(QStringLiteral("Deleted prefixes must follow main prefixes."));
        } else if (t.iCountryFirstDeleted == 0) {
            // This case must come before the order check: "*" sorts before digits and letters, so
            // the first deleted prefix always looks out of order after the main ones.
            t.iCountryFirstDeleted = row;
        } else if (outOfOrder) {
            return Fail(QStringLiteral("Deleted prefix out of order."));
        }
        return true;
    }

    bool PrefixLinesRead()
    {
        // Once a deleted country has been seen, EntityRead accepts no other kind, so the flag is
        // right for the current country too. The file lists the prefixes of deleted countries
        // without "*", and the mark is put in front here.
        const QString mark = Table().iCountryFirstDeleted > 0 ? QStringLiteral("*") : QString();
        while (true) {
            if (!NextLine())
                throw RtException(RtErr::InputPastEnd);  // the file ends inside an entity
            if (line_.startsWith(QLatin1Char(';')))
                continue;
            for (qsizetype pos = 0;;) {
                const qsizetype comma = line_.indexOf(QLatin1Char(','), pos);
                const QString item = line_.mid(pos, comma < 0 ? -1 : comma - pos).trimmed();
                // The end mark counts even without a comma after it, and whatever follows it on
                // the line is ignored.
                if (item == QLatin1String("!"))
                    return true;
                if (comma < 0)
                    break;  // text after the last comma is not an item
                if (item.contains(QLatin1Char('-'))) {
                    if (!RangeAdd(item, mark))
                        return false;
                } else {
                    PrefixAdd(mark + item);
                }
                pos = comma + 1;
            }
        }
    }

    // first-last: every prefix from first to last, which share all but their last character.
    bool RangeAdd(const QString& item, const QString& mark)
    {
        // The two halves have equal length around one separating character. "DA-DR" has five
        // characters, so n is 2, first is "DA", last is "DR" and the stem "D"; the loop adds the
        // 18 prefixes DA to DR.
        const qsizetype n = qsizetype(std::nearbyint((item.size() - 1) / 2.0));
        if (n < 1)
            throw RtException(RtErr::InvalidCall);  // nothing to cut into halves
        const QString first = item.left(n);
        const QString last = item.mid(n + 1, n);
        if (QString::compare(first, last) > 0 || first.size() != last.size() || first.left(n - 1) != last.left(n - 1))
            return Syntax(QStringLiteral("Bad range: ") + item + QLatin1Char('.'));
        const QString stem = mark + first.left(n - 1);
        for (char16_t c = first[n - 1].unicode(); c <= last[n - 1].unicode(); ++c)
            PrefixAdd(stem + QChar(c));
        return true;
    }

    QString path_;
    const QStringList* lines_ = nullptr;
    qsizetype next_ = 0;
    QString line_;
    int lineNumber_ = 0;
};

// Adds the entries of an update file that the list has no entry for yet (a bare name in the data
// folder, or a full path).
void ExceptionListMerge(DXCallsigns& list, const QString& updateFile)
{
    // An entry already in the list always stays, so of two merges the one run first wins for a
    // call that both hold. Entries without a country row are passed over.
    DXCallsigns update;
    if (!update.CallsignListLoad(updateFile))
        return;
    for (int i = 1; i <= update.Count(); ++i) {
        if (update.DXIndex(i) <= 0 || list.CallsignListToIndex(update.DXCallsign(i)) != 0)
            continue;
        if (!list.CallsignListAdd(update.DXCallsign(i), update.DXIndex(i)))
            break;  // full: one message is enough
    }
}

// Step 8 and 9 of the load: the user's exception list and a pending update of it.
void ExceptionListLoad()
{
    DXCallsigns& list = DXCallsigns::Current();
    const QString iniName = QStringLiteral("DXCalls.ini");
    const QString newName = QStringLiteral("DXCalls.new");
    const QString iniPath = MFiles::AppFilePath(iniName, false);
    const QString newPath = MFiles::AppFilePath(newName, false);

    // A data folder without an exception list starts one and takes in the list shipped in the install
    // folder, after an update file of the operator's own that waits in the data folder (whose
    // entries then win over the shipped ones for the same call). The new list is written whole or not
    // at all: a start that cannot write it leaves no file, and the next start takes the shipped list.
    const QString shippedPath = MFiles::AppFilePath(newName, true);
    int attributes = 0;
    bool takeShipped = false;
    // A missing exception list together with a shipped one means a first start, and the list
    // begins empty. In other cases the user's list has to load, or nothing further happens.
    if (!MFiles::FileAttrGet(iniPath, attributes, false) && MFiles::FileAttrGet(shippedPath, attributes, false)) {
        list.CallsignListReset();
        // If the data folder and the install folder are the same, both names mean one file. It is
        // then handled as a pending update only and not merged twice.
        takeShipped = shippedPath != newPath;
    } else if (!list.CallsignListLoad(iniName)) {
        return;
    }
    const bool pending = MFiles::FileAttrGet(newPath, attributes, false);
    if (!pending && !takeShipped)
        return;

    if (pending) {
        // The old entry is removed only while it still points at E5/N, so a country the operator
        // chose for this call is kept. It must go before the merge, which never replaces an entry.
        const int fixRow = list.CallsignListToIndex(kNorthCookFixCall);
        if (fixRow > 0 && Table().sCountryPrefix[fixRow] == QLatin1String("E5/N"))
            list.CallsignListDelete(kNorthCookFixCall);
        ExceptionListMerge(list, newName);
    }
    if (takeShipped)
        ExceptionListMerge(list, shippedPath);
    // An update stays until the list that holds it is on the disk.
    if (list.CallsignListSave(iniName) && pending)
        QFile::remove(newPath);
}

// --- sorting ------------------------------------------------------------------------------------------

template <typename Texts, typename Indexes>
void SortRange(Texts& texts, Indexes& indexes, int lo, int hi)
{
    // Stable: of equal texts the one listed first stays first, so a call that an exception list holds
    // twice keeps the country of its first entry, also after the list was saved and read again.
    if (hi <= lo)
        return;
    // Lists that are already in order, as a saved one may be, return here without any copying.
    bool sorted = true;
    for (int k = lo + 1; k <= hi && sorted; ++k)
        sorted = QString::compare(texts[k - 1], texts[k]) <= 0;
    if (sorted)
        return;
    // The row numbers are sorted, not the texts, so that both columns can then be rearranged in
    // the same way.
    std::vector<int> order(size_t(hi - lo + 1));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = lo + int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&texts](int a, int b) { return QString::compare(texts[a], texts[b]) < 0; });
    std::vector<QString> sortedTexts;
    std::vector<std::decay_t<decltype(indexes[lo])>> sortedIndexes;
    sortedTexts.reserve(order.size());
    sortedIndexes.reserve(order.size());
    // All entries are taken out before any is put back, because each target place still holds an
    // entry that is needed elsewhere.
    for (int from : order) {
        sortedTexts.push_back(std::move(texts[from]));
        sortedIndexes.push_back(indexes[from]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        texts[lo + int(i)] = std::move(sortedTexts[i]);
        indexes[lo + int(i)] = sortedIndexes[i];
    }
}

// --- ARRL names -----------------------------------------------------------------------------------------

void ARRLClear(Tables& t)
{
    // A count of 0 also means "not loaded", so clearing after a failure lets the next
    // ARRLPrefixFileLoad try again.
    t.iARRLCount = 0;
    t.xARRLPrefixesVersion = 0;
    t.sARRLPrefix.assign(1, QString());
    t.sARRLNameStart.assign(1, QString());
    t.iARRLCountry.assign(1, 0);
    t.iARRLADIF.assign(1, 0);
}

void ARRLShrink(Tables& t)
{
    const size_t rows = size_t(t.iARRLCount) + 1;
    t.sARRLPrefix.resize(rows);
    t.sARRLNameStart.resize(rows);
    t.iARRLCountry.resize(rows);
    t.iARRLADIF.resize(rows);
}

}  // namespace

// === tables ================================================================================================

Tables& Table()
{
    static Tables tables;
    return tables;
}

// Empties tables and lookups together, since lookups left behind would name rows that are gone.
// The objects are assigned to and not replaced, so references obtained from Table stay valid.
void TablesReset()
{
    Table() = Tables();
    Index() = Lookups();
    TablesChanged();
}

namespace {
unsigned gTablesGeneration = 0;
}

unsigned TablesGeneration()
{
    return gTablesGeneration;
}

void TablesChanged()
{
    ++gTablesGeneration;
}

// For a caller that edits entries in place: as the counts do not change, Ready would go on using
// the old lookups.
void LookupsRebuild()
{
    BuildLookups();
}

// === loading ===============================================================================================

bool PrefixFileLoad()
{
    // The steps depend on their order: clear, read, shrink, sort, build the lookups, load the
    // exceptions. Each failure while reading empties everything, so a later lookup finds no
    // country rather than a part of the file.
    Tables& t = Table();
    ClearCountries(t);
    ARRLClear(t);
    // Marks the lookups as outdated at once, because the loader lets events run and a call
    // resolved meanwhile must not get rows of the old tables.
    Index().built = false;
    DXCallsigns::Current().CallsignListReset();  // its rows belong to the tables being replaced
    const QString path = MFiles::AppFilePath(QStringLiteral("Prefixes"), true);

    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(path, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open prefix file ") + path, error, kLoadTitle, 48);
        TablesReset();
        return false;
    }
    try {
        PrefixFileReader reader(path);
        if (!reader.Read(lines)) {
            TablesReset();
            return false;
        }
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't read prefix file ") + path, e.Error(), kLoadTitle, 48);
        TablesReset();
        return false;
    }

    ShrinkTables(t);
    // Each list is sorted from row 1 along with its country rows; BuildLookups searches them by
    // bisection and so has to come after.
    for (int list = 1; list <= 4; ++list)
        SortWithIndex(ListTexts(t, list), ListCountries(t, list), 1, t.iPrefixListCount[list]);
    BuildLookups();

    // Comes last because exception entries refer to rows of the finished tables. A failure here
    // does not change the result: the countries are usable without the exceptions.
    ExceptionListLoad();
    return true;
}

// Reads one attribute of a country header into the row that iCountryCount names, so that row must
// exist already. The caller's text comes back trimmed and in capitals, and an empty attribute is
// accepted.
bool PrefixAttributeParse(QString& text, QString& message)
{
    Tables& t = Table();
    const int row = t.iCountryCount;
    text = text.trimmed().toUpper();
    message.clear();
    if (text.isEmpty())
        return true;

    if (text.startsWith(QLatin1Char('[')) || text.endsWith(QLatin1Char(']'))) {
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        if (!text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']')) || slash < 0) {
            message = QStringLiteral("Bad latitude/longitude, missing delimiter.");
            return false;
        }
        // For "[52/1.5]" the slash is at 3 and the size is 8, so the latitude is the two
        // characters from 1 and the longitude the 8 - 3 - 2 = 3 characters from 4.
        t.xCountryLatitude[row] = float(MVal::LeadingNumberValue(text.mid(1, slash - 1)));
        t.xCountryLongitude[row] = float(MVal::LeadingNumberValue(text.mid(slash + 1, text.size() - slash - 2)));
        return true;
    }

    // Without "=" the key stays empty and the text ends up as an unrecognized field.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? QString() : text.left(eq).trimmed();
    const QString value = eq < 0 ? QString() : text.mid(eq + 1).trimmed();
    if (key == QLatin1String("ADIF")) {
        int number = 0;
        if (!MVal::IntegerParse(value, number, 1, 32767)) {
            message = QStringLiteral("Bad ADIF value.");
            return false;
        }
        t.iCountryADIF[row] = number;
    } else if (key == QLatin1String("OLDPREFIX")) {
        // A country may have several of these. The table is shared by all countries, and a full
        // one throws, which ends the load.
        if (t.iOldPrefixCount >= kMaxOldPrefixes)
            throw RtException(RtErr::SubscriptOutOfRange);
        ++t.iOldPrefixCount;
        t.sOldPrefix[t.iOldPrefixCount] = value;
        t.iOldPrefixCountry[t.iOldPrefixCount] = row;
    } else if (key == QLatin1String("CREATED")) {
        if (!IsIsoDate(value)) {
            message = QStringLiteral("Bad country create date.");
            return false;
        }
        t.sCountryCreated[row] = value;
    } else if (key == QLatin1String("DELETED")) {
        if (!IsIsoDate(value)) {
            message = QStringLiteral("Bad country delete date.");
            return false;
        }
        t.sCountryDeleted[row] = value;
    } else {
        message = QStringLiteral("Unrecognized field '") + text + QStringLiteral("'.");
        return false;
    }
    return true;
}

void PrefixAdd(const QString& prefix)
{
    Tables& t = Table();
    // An empty prefix is only counted, in slot 0, and never stored or looked up.
    if (prefix.isEmpty()) {
        ++t.iPrefixListCount[0];
        return;
    }
    const int list = ListOfLength(prefix.size());
    std::vector<QString>& texts = ListTexts(t, list);
    std::vector<int>& rows = ListCountries(t, list);
    const int n = t.iPrefixListCount[list] + 1;
    if (n > kListCapacity[list] || n >= int(texts.size()))
        throw RtException(RtErr::SubscriptOutOfRange);
    // The country is the one read last, so prefixes must be added before the next header raises
    // iCountryCount. The list is left unsorted here; PrefixFileLoad sorts it once at the end.
    texts[n] = prefix;
    rows[n] = t.iCountryCount;
    t.iPrefixListCount[list] = n;
}

void SortWithIndex(std::vector<QString>& texts, std::vector<int>& indexes, int lo, int hi)
{
    SortRange(texts, indexes, lo, hi);
}

void SortWithIndex(QStringList& texts, QList<int>& indexes, int lo, int hi)
{
    SortRange(texts, indexes, lo, hi);
}

// === resolution ============================================================================================

QString CallUpper(QStringView text)
{
    // The cut comes first, so a huge text costs no more than a call.
    return text.trimmed().left(kMaxCallLength).toString().toUpper();
}

// Empties the caller's callbook handle and then answers just as the form with two arguments does;
// no callbook is consulted.
int CallsignToPrefixIndex(const QString& callsign, const QString& qsoDate, bool flag, CallbookInfoRef& lookup)
{
    Q_UNUSED(flag);
    lookup.reset();
    return Resolve(callsign, QsoDate(qsoDate));
}

int CallsignToPrefixIndex(const QString& callsign, const QString& qsoDate)
{
    return Resolve(callsign, QsoDate(qsoDate));
}

// Finds exact prefixes only: a main one or an old one, and with a date a deleted one of that time.
// A full callsign usually gives 0 here and belongs to CallsignToPrefixIndex.
int PrefixToIndex(const QString& prefix, const QString& qsoDate)
{
    return PrefixToIndexView(Ready(), PrefixUpper(prefix), QsoDate(qsoDate));
}

// The text is compared as given, without trimming or capitals, so the caller has to pass it in the
// spelling of the tables.
int MainPrefixSearch(const QString& text)
{
    if (Table().iCountryCount <= 0 || text.isEmpty())
        return 0;
    return Ready().mainRows.Find(text);
}

int LongestPrefixMatch(const QString& text)
{
    return LongestPrefixMatchView(Ready(), PrefixUpper(text), false);
}

// Bisects rows 1 to count, which must be in ascending order. Among equal texts it returns
// whichever it meets first, not necessarily the lowest row.
int PrefixListSearch(const std::vector<QString>& list, int count, const QString& text)
{
    count = std::min<int>(count, int(list.size()) - 1);
    if (count <= 0)
        return 0;
    int lo = 1;
    int hi = count;
    while (lo < hi) {
        // The middle is rounded up because lo moves to mid itself: with lo 1 and hi 2, rounding
        // down would give 1 again and the loop would not end.
        const int mid = (lo + hi + 1) / 2;
        const int order = QString::compare(list[mid], text);
        if (order < 0)
            lo = mid;
        else if (order == 0)
            return mid;
        else
            hi = mid - 1;
    }
    return list[lo] == text ? lo : 0;
}

bool EntityDateValid(int row, const QString& qsoDate)
{
    const Lookups& x = Ready();
    if (row <= 0 || row > Table().iCountryCount)
        return false;
    // A text that names no day has the value 0, which lies before any deletion date; such a query
    // fails only for a deleted country that has a creation date.
    return DateValid(x, row, QsoDate(qsoDate).Value());
}

void CallsignSplit(const QString& callsign, QString& home, QString& designator)
{
    QStringView h, d;
    SplitView(callsign, h, d);
    home = h.toString();
    designator = d.toString();
}

bool IsUSCallsign(const QString& callsign)
{
    return IsUSView(callsign);
}

void PrefixZonesGet(int row, QList<int>& zones)
{
    zones.clear();
    const Tables& t = Table();
    if (row <= 0 || row > t.iCountryCount)
        return;
    const QString& text = t.sCountryZones[row];
    auto zoneOf = [](const QString& piece) { return int(std::nearbyint(MVal::LeadingNumberValue(piece))); };
    if (text.isEmpty())
        return;
    // A text of one or two characters is a single zone. A longer one holds two digits per zone
    // without separators, so "1427" gives 14 and 27; at most 40 zones are taken.
    if (text.size() <= 2) {
        zones.append(zoneOf(text));
        return;
    }
    for (qsizetype pos = 0; pos < text.size() && zones.size() < 40; pos += 2)
        zones.append(zoneOf(text.mid(pos, 2)));
}

int PrefixToADIF(const QString& prefix)
{
    const Tables& t = Table();
    if (t.iCountryCount <= 0)
        return 0;
    // Only main prefixes count here, not old ones; a deleted country needs its "*" in the text.
    const int row = Ready().mainRows.Find(PrefixUpper(prefix));
    return row > 0 ? t.iCountryADIF[row] : 0;
}

int ADIFToPrefixIndex(int number)
{
    const Tables& t = Table();
    // Rows without a number hold 0, so a query for 0 has to be refused or it would match the first
    // of them.
    if (t.iCountryCount <= 0 || number <= 0)
        return 0;
    // The number 433 is looked up as 344, so both lead to the same row.
    if (number == 433)
        number = 344;
    for (int r = 1; r <= t.iCountryCount; ++r)
        if (t.iCountryADIF[r] == number)
            return r;
    return 0;
}

// === ARRL names ============================================================================================

bool ARRLPrefixFileLoad()
{
    Tables& t = Table();
    // Loads once and then answers from memory. PrefixFileLoad clears this table, since its country
    // rows would be out of date, and the next call here reads the file again.
    if (t.iARRLCount > 0)
        return true;
    ARRLClear(t);
    const QString path = MFiles::AppFilePath(QStringLiteral("Prefixes-ARRL.TXT"), true);
    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(path, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open ARRL prefix file ") + path, error, kARRLTitle, 48);
        ARRLClear(t);
        return false;
    }

    int lineNumber = 0;
    QString line;
    // Always returns false, so that the checks below can report and leave in one statement. It
    // sees the current line and its number by reference and empties the table, which leaves no
    // partial load behind.
    auto syntax = [&](const QString& message) {
        MMsgBox::ErrorMessageShow(WithLine(QStringLiteral("Syntax error in ARRL prefix translation file '") + path +
                                               QStringLiteral("'\r\n") + message,
                                           lineNumber, line),
                                  nullptr, kARRLTitle, 48);
        ARRLClear(t);
        return false;
    };

    try {
        bool versionSeen = false;
        for (const QString& raw : lines) {
            line = raw.trimmed();
            ++lineNumber;
            if (lineNumber % 50 == 0)
                LetEventsRun();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.left(19).toUpper() == QLatin1String("ARRLPREFIXESVERSION")) {
                QString message;
                if (versionSeen)
                    return syntax(QStringLiteral("More than one PrefixesVersion definition found."));
                if (!VersionRead(line, t.xARRLPrefixesVersion, message, QStringLiteral("ARRLPrefixesVersion")))
                    return syntax(message);
                versionSeen = true;
                continue;
            }

            const qsizetype comma = line.indexOf(QLatin1Char(','));
            // An entry looks like G,"G","",ADIF=223: an own prefix, two quoted texts and a number
            // after "=". The loop stops at the first quote it cannot find and leaves the later
            // places at -1, so testing quote[3] alone covers all four.
            qsizetype quote[4] = {-1, -1, -1, -1};
            qsizetype from = comma + 1;
            for (qsizetype& q : quote) {
                if (comma < 0 || (q = line.indexOf(QLatin1Char('"'), from)) < 0)
                    break;
                from = q + 1;
            }
            const qsizetype restComma = quote[3] < 0 ? -1 : line.indexOf(QLatin1Char(','), quote[3] + 1);
            if (comma < 0 || quote[3] < 0 || restComma < 0)
                return syntax(QStringLiteral("Missing field."));

            if (t.iARRLCount >= kMaxARRL)
                throw RtException(RtErr::SubscriptOutOfRange);
            const int row = t.iARRLCount + 1;
            t.sARRLPrefix.resize(size_t(row) + 1);
            t.sARRLNameStart.resize(size_t(row) + 1);
            t.iARRLCountry.resize(size_t(row) + 1);
            t.iARRLADIF.resize(size_t(row) + 1);
            t.iARRLCount = row;

            const QString own = line.left(comma).trimmed();
            // The own prefix must be an exact one in the country tables, looked up without a date;
            // a deleted country has to be written with its "*".
            const int country = PrefixToIndex(own);
            if (country == 0)
                return syntax(QStringLiteral("Unknown Brevon prefix \"") + own + QLatin1Char('"'));
            t.iARRLCountry[row] = country;
            t.sARRLPrefix[row] = line.mid(quote[0] + 1, quote[1] - quote[0] - 1).trimmed();
            t.sARRLNameStart[row] = line.mid(quote[2] + 1, quote[3] - quote[2] - 1).trimmed();

            const QString rest = line.mid(restComma + 1);
            const qsizetype eq = rest.indexOf(QLatin1Char('='));
            // The word before "=" is not examined, only the number after it. A missing "=" counts
            // as 0 and fails the range test.
            const double number = eq < 0 ? 0 : std::nearbyint(MVal::LeadingNumberValue(rest.mid(eq + 1)));
            if (number < 1 || number > 32767)
                return syntax(QStringLiteral("Bad of missing ADIF number"));
            t.iARRLADIF[row] = int(number);
        }
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't read ARRL prefix file ") + path, e.Error(), kARRLTitle, 48);
        ARRLClear(t);
        return false;
    }
    ARRLShrink(t);
    return true;
}

// Tries the ARRL table first and the country tables after it. Entries without a name start are
// matched by the exact prefix; those with one are matched by the beginning of the name alone,
// whatever their prefix. Within each pass the first entry in file order wins.
int ARRLNameToIndex(const QString& prefix, const QString& name)
{
    const Tables& t = Table();
    int r = 0;
    if (!prefix.isEmpty()) {
        for (int i = 1; i <= t.iARRLCount && r == 0; ++i)
            if (t.sARRLNameStart[i].isEmpty() && t.sARRLPrefix[i] == prefix)
                r = t.iARRLCountry[i];
    }
    if (r == 0 && !name.isEmpty()) {
        for (int i = 1; i <= t.iARRLCount && r == 0; ++i)
            if (!t.sARRLNameStart[i].isEmpty() && name.startsWith(t.sARRLNameStart[i]))
                r = t.iARRLCountry[i];
    }
    if (prefix.isEmpty() || r != 0)
        return r;

    // The prefix text may hold two parts, as in "A, B". The first is tried before the second, and
    // a second part that is a number is dropped because it is no prefix.
    const qsizetype comma = prefix.indexOf(QLatin1Char(','));
    const QString head = (comma < 0 ? prefix : prefix.left(comma)).trimmed();
    QString second = comma < 0 ? QString() : prefix.mid(comma + 1).trimmed();
    if (MVal::IsNumericText(second))
        second.clear();
    // A lookup without a date does not see deleted countries, so the text is tried again with "*"
    // in front.
    auto ownOrDeleted = [](const QString& p) {
        const int row = PrefixToIndex(p);
        return row != 0 ? row : PrefixToIndex(QLatin1Char('*') + p);
    };
    r = ownOrDeleted(head);
    if (r == 0 && !second.isEmpty())
        r = ownOrDeleted(second);
    return r;
}

}  // namespace MPrefixes
