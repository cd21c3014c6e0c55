#include "refdata/MStates.h"

#include "core/MVal.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <initializer_list>

namespace MStates {

namespace {

struct Row {
    const char* code;
    const char* name;
    int cqZone;
    int callArea;
};

const Row kStates[kStateCount] = {
    {"AK", "Alaska", 1, -1},          {"AL", "Alabama", 4, 4},         {"AR", "Arkansas", 4, 5},
    {"AZ", "Arizona", 3, 7},          {"CA", "California", 3, 6},      {"CO", "Colorado", 4, 0},
    {"CT", "Connecticut", 5, 1},      {"DE", "Delaware", 5, 3},        {"FL", "Florida", 5, 4},
    {"GA", "Georgia", 5, 4},          {"HI", "Hawaii", 31, -1},        {"IA", "Iowa", 4, 0},
    {"ID", "Idaho", 3, 7},            {"IL", "Illinois", 4, 9},        {"IN", "Indiana", 4, 9},
    {"KS", "Kansas", 4, 0},           {"KY", "Kentucky", 4, 4},        {"LA", "Louisiana", 4, 5},
    {"MA", "Massachusetts", 5, 1},    {"MD", "Maryland", 5, 3},        {"ME", "Maine", 5, 1},
    {"MI", "Michigan", 4, 8},         {"MN", "Minnesota", 4, 0},       {"MO", "Missouri", 4, 0},
    {"MS", "Mississippi", 4, 5},      {"MT", "Montana", 4, 7},         {"NE", "Nebraska", 4, 0},
    {"NC", "North Carolina", 5, 4},   {"ND", "North Dakota", 4, 0},    {"NH", "New Hampshire", 5, 1},
    {"NJ", "New Jersey", 5, 2},       {"NM", "New Mexico", 4, 5},      {"NV", "Nevada", 3, 7},
    {"NY", "New York", 5, 2},         {"OH", "Ohio", 4, 8},            {"OK", "Oklahoma", 4, 5},
    {"OR", "Oregon", 3, 7},           {"PA", "Pennsylvania", 5, 3},    {"RI", "Rhode Island", 5, 1},
    {"SC", "South Carolina", 5, 4},   {"SD", "South Dakota", 4, 0},    {"TN", "Tennessee", 4, 4},
    {"TX", "Texas", 4, 5},            {"UT", "Utah", 3, 7},            {"VA", "Virginia", 5, 4},
    {"VT", "Vermont", 5, 1},          {"WA", "Washington", 3, 7},      {"WI", "Wisconsin", 4, 8},
    {"WV", "West Virginia", 5, 8},    {"WY", "Wyoming", 4, 7},
};

const Row kProvinces[kProvinceCount] = {
    {"AB", "Alberta", 4, 6},          {"BC", "British Columbia", 3, 7}, {"MB", "Manitoba", 4, 4},
    {"NB", "New Brunswick", 5, 1},    {"NL", "Newfoundland", 5, 1},     {"NS", "Nova Scotia", 5, 1},
    {"NT", "NW Territories", 0, -1},  {"ON", "Ontario", 4, 3},          {"PE", "Prince Edward Is.", 5, 1},
    {"QC", "Quebec", 0, 2},           {"SK", "Saskatchewn", 4, 5},      {"YT", "Yukon", 0, 8},
    {"NU", "Nunavut", 0, -1},
};

struct Accepted {
    const char* code;
    const char* texts;  // "|"-separated, upper case
};

// The texts of the District of Columbia, which counts as Maryland.
constexpr const char* kDistrictTexts = "DC|D.C.|WASHINGTON DC|WASHINGTON, D.C.";

// Codes, names, abbreviations and ARRL section names and abbreviations of each state.
const Accepted kStateTexts[] = {
    {"AK", "AK|ALASKA"},
    {"AL", "AL|ALA|ALABAMA"},
    {"AR", "AR|ARK|ARKANSAS"},
    {"AZ", "AZ|ARI|ARIZ|ARIZONA"},
    {"CA", "CA|CAL|CALIFORNIA|EB|EBAY|EAST BAY|LAX|LOS ANGELES|ORG|ORA|ORANGE|SB|SANTA BARBARA|SCV|"
           "SANTA CLARA VALLEY|SDG|SAN DIEGO|SF|SANF|SAN FRANCISCO|SJV|SANJ|SAN JOACHIM VALLEY|SV|SAC|"
           "SACRAMENTO VALLEY"},
    {"CO", "CO|COL|COLO|COLORADO"},
    {"CT", "CT|CN|CONN|CONNECTICUT"},
    {"DE", "DE|DL|DEL|DELAWARE"},
    {"FL", "FL|FLA|FLORIDA|NFL|NORTHERN FLORIDA|SFL|SOUTHERN FLORIDA|WCF|WEST CENTRAL FLORIDA"},
    {"GA", "GA|GEORGIA"},
    {"HI", "HI|HAWAII"},
    {"IA", "IA|IO|IOWA"},
    {"ID", "ID|IDA|IDAHO"},
    {"IL", "IL|ILL|ILLINOIS"},
    {"IN", "IN|IND|INDIANA"},
    {"KS", "KS|KA|KAN|KANSAS"},
    {"KY", "KY|KTY|KENTUCKY"},
    {"LA", "LA|LOU|LOUISIANA"},
    {"MA", "MA|MASSACHUSETTS|MASS|EMA|EM|EMASS|EASTERN MASSACHUSETTS|WMA|WM|WMASS|WESTERN MASSACHUSETTS"},
    {"MD", "MD|MDC|MARYLAND"},
    {"MD", kDistrictTexts},
    {"ME", "ME|MAI|MAINE"},
    {"MI", "MI|MICH|MICHIGAN"},
    {"MN", "MN|MIN|MINN|MINNESOTA"},
    {"MO", "MO|MISSOURI"},
    {"MS", "MS|MIS|MISS|MISSISSIPPI"},
    {"MT", "MT|MON|MONT|MONTANA"},
    {"NE", "NE|NEB|NEBRASKA"},
    {"NC", "NC|NORTH CAROLINA"},
    {"ND", "ND|NORTH DAKOTA"},
    {"NH", "NH|NEW HAMPSHIRE"},
    {"NJ", "NJ|NEW JERSEY|NNJ|NORTHERN NEW JERSEY|SNJ|SOUTHERN NEW JERSEY"},
    {"NM", "NM|NEW MEXICO"},
    {"NV", "NV|NEV|NEVADA"},
    {"NY", "NY|NEW YORK|ENY|EN|EASTERN NEW YORK|WNY|WN|WESTERN NEW YORK|NNY|NORTHERN NEW YORK|NLI|LI|"
           "LONG ISLAND"},
    {"OH", "OH|OHIO"},
    {"OK", "OK|OKLA|OKLAHOMA"},
    {"OR", "OR|ORE|OREGON"},
    {"PA", "PA|PENN|PENNSYLVANIA|EPA|EP|EPENN|EASTERN PENNSYLVANIA|WPA|WP|WPENN|WESTERN PENNSYLVANIA"},
    {"RI", "RI|RHODE ISLAND"},
    {"SC", "SC|SOUTH CAROLINA"},
    {"SD", "SD|SOUTH DAKOTA"},
    {"TN", "TN|TEN|TENN|TENNESSEE"},
    {"TX", "TX|TEXAS|NTX|NTEX|NORTHERN TEXAS|STX|ST|STEX|SOUTHERN TEXAS|WTX|WT|WTEX|WESTERN TEXAS"},
    {"UT", "UT|UTAH"},
    {"VA", "VA|VIRGINIA"},
    {"VT", "VT|VERMONT"},
    {"WA", "WA|WASH|WASHINGTON|EWA|EW|EWASH|EASTERN WASHINGTON|WWA|WW|WWASH|WESTERN WASHINGTON"},
    {"WI", "WI|WS|WIS|WISCONSIN"},
    {"WV", "WV|WVA|WEST VIRGINIA"},
    {"WY", "WY|WYO|WYOMING"},
};

const Accepted kProvinceTexts[] = {
    {"AB", "AB|ALB|ALBERTA"},
    {"BC", "BC|BRITISH COLUMBIA"},
    {"MB", "MB|MAN|MANITOBA"},
    {"NB", "NB|NEW BRUNSWICK"},
    {"NL", "NF|NL|NEWF|NEWFOUNDLAND|LAB|LB|LABRADOR"},
    {"NS", "NS|NOVA SCOTIA|SCOTIA"},
    {"NT", "NT|NWT|NW|NORTHWEST TERRITORY"},
    {"ON", "ON|ONT|ONTARIO"},
    {"PE", "PE|PEI|MR|MAR|PRINCE EDWARD ISLAND|MARITIME"},
    {"QC", "QC|QB|PQ|QUE|QU|QUEBEC"},
    {"SK", "SK|SA|SASKATCHEWAN"},
    {"YT", "YT|YU|YKN|YUKON"},
    {"NU", "NU|NUNAVUT"},
};

template <size_t N>
QHash<QString, QString> BuildAccepted(const Accepted (&table)[N])
{
    QHash<QString, QString> map;
    for (const Accepted& a : table)
        for (const QString& text : QString::fromLatin1(a.texts).split(QLatin1Char('|')))
            map.insert(text, QString::fromLatin1(a.code));
    return map;
}

const QHash<QString, QString>& StateTexts()
{
    static const QHash<QString, QString> map = BuildAccepted(kStateTexts);
    return map;
}

const QHash<QString, QString>& ProvinceTexts()
{
    static const QHash<QString, QString> map = BuildAccepted(kProvinceTexts);
    return map;
}

template <size_t N>
int CodeIndex(const std::array<QString, N>& codes, const QString& code)
{
    for (size_t i = 1; i < N; ++i)
        if (codes[i] == code)
            return int(i);
    return 0;
}

// Words of a QTH, 1 to n (element 0 empty), and for each whether it goes on a name that the word
// before it began: only blanks and full stops stand between them ("Main St.", not "Austin, TX" nor
// "Springfield (Ill.)").
QStringList QTHWords(const QString& qth, QVarLengthArray<bool, 16>& joined)
{
    static const QString kDelimiters = QStringLiteral(" ,./()-");
    QStringList words = MVal::TokensSplit(qth, kDelimiters);
    words.removeAll(QString());
    words.prepend(QString());
    joined.resize(words.size());
    std::fill(joined.begin(), joined.end(), false);
    qsizetype word = 0;
    bool apart = true;  // no word yet, or a separator since the last one
    for (qsizetype i = 0; i < qth.size(); ++i) {
        const QChar c = qth[i];
        if (kDelimiters.contains(c)) {
            apart = apart || (c != QLatin1Char(' ') && c != QLatin1Char('.'));
            continue;
        }
        if (i == 0 || kDelimiters.contains(qth[i - 1])) {
            if (++word < joined.size())
                joined[word] = word > 1 && !apart;
            apart = false;
        }
    }
    // Quoted text splits otherwise: there no word is taken for the end of a name.
    if (word != words.size() - 1)
        std::fill(joined.begin(), joined.end(), false);
    return words;
}

QString Upper(const QStringList& words, int i)
{
    return words[i].toUpper();
}

// Whether a word of a QTH names a region by its name rather than by a code or an abbreviation. A word
// of five letters or more is taken for a name too ("Mass." is not, "Saskatchewan" is).
bool FullName(const QString& word, const QString& name)
{
    return word.size() >= 5 || word.compare(name, Qt::CaseInsensitive) == 0;
}

// Whether a word is a grid locator: "EM10", "FN42ab", "JO62qm15".
bool IsLocator(const QString& word)
{
    const qsizetype size = word.size();
    if (size != 4 && size != 6 && size != 8)
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = word[i].toUpper().unicode();
        const bool ok = i % 4 >= 2 ? c >= u'0' && c <= u'9' : c >= u'A' && c <= (i < 2 ? u'R' : u'X');
        if (!ok)
            return false;
    }
    return true;
}

// How many of the words of a QTH up to n are written after the region rather than naming one: a ZIP
// code (any number), the country ("USA", "U.S.A.", "US", "U.S.", "United States", "United States of
// America", in any case) or a grid locator. 0 when the word at n is none of these.
int WordsAfterRegion(const QStringList& words, int n)
{
    auto are = [&](std::initializer_list<const char*> texts) {
        int i = n - int(texts.size()) + 1;
        if (i < 1)
            return false;
        for (const char* text : texts)
            if (words[i++].compare(QLatin1String(text), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    if (are({"UNITED", "STATES", "OF", "AMERICA"}))
        return 4;
    if (are({"U", "S", "A"}))
        return 3;
    if (are({"UNITED", "STATES"}) || are({"U", "S"}))
        return 2;
    return are({"USA"}) || are({"US"}) || MVal::IsNumericText(words[n]) || IsLocator(words[n]) ? 1 : 0;
}

// Abbreviations of a region that end street and place names as well ("Main St", "Elm St."): written
// after another word of a name, they belong to that name.
bool EndsName(const QString& word)
{
    return word.compare(QLatin1String("ST"), Qt::CaseInsensitive) == 0;
}

// The state or province a QTH names, tried from its last word back: the region is usually written
// last ("St. Louis, MO", "Boston MA 02134"), and a ZIP code, the country or a grid locator after it is
// passed over ("Dallas, TX, U.S.A.", "Austin TX (EM10)"). A code or
// an abbreviation counts only as the last word; inside a place name "St", "Mt", "Co" or "in" name no
// region, so there only names count. Nor does an abbreviation that ends a street or place name ("Main
// St"), while a code ("Elm St, TX") or name after it still does. at(words, i, n, named) gives the region
// that words from i on name (a name of several words is tried from its first word) and whether it was
// named rather than abbreviated, and span how many words it took.
template <typename At>
int RegionFromQTH(const QString& qth, At at)
{
    QVarLengthArray<bool, 16> joined;
    const QStringList words = QTHWords(qth, joined);
    int n = int(words.size()) - 1;
    for (int after = 0; n >= 1 && (after = WordsAfterRegion(words, n)) > 0;)
        n -= after;
    for (int i = n; i >= 1; --i) {
        bool named = false;
        int span = 1;
        const int r = at(words, i, n, named, span);
        if (r == 0 || (i < n && !named) || (!named && joined[i] && EndsName(words[i])))
            continue;
        // A word that ends a name of several ("West Virginia", "Santa Clara Valley") belongs to it.
        bool inside = false;
        for (int k = std::max(1, i - 2); k < i && !inside; ++k) {
            bool alsoNamed = false;
            int before = 1;
            inside = at(words, k, n, alsoNamed, before) != 0 && k + before > i;
        }
        if (!inside)
            return r;
    }
    return 0;
}

}  // namespace

Tables& Table()
{
    static Tables tables;
    return tables;
}

void StatesInit()
{
    Tables& t = Table();
    t = Tables{};
    for (int i = 1; i <= kStateCount; ++i) {
        const Row& r = kStates[i - 1];
        t.sStateCode[i] = QString::fromLatin1(r.code);
        t.sStateName[i] = QString::fromLatin1(r.name);
        t.iStateCQZone[i] = r.cqZone;
        t.iStateCallArea[i] = r.callArea;
    }
    for (int i = 1; i <= kProvinceCount; ++i) {
        const Row& r = kProvinces[i - 1];
        t.sProvinceCode[i] = QString::fromLatin1(r.code);
        t.sProvinceName[i] = QString::fromLatin1(r.name);
        t.iProvinceCQZone[i] = r.cqZone;
        t.iProvinceCallArea[i] = r.callArea;
    }
    t.iStateAlaska = CodeIndex(t.sStateCode, QStringLiteral("AK"));
    t.iStateHawaii = CodeIndex(t.sStateCode, QStringLiteral("HI"));
    t.iStateMaryland = CodeIndex(t.sStateCode, QStringLiteral("MD"));
    t.iStateWashington = CodeIndex(t.sStateCode, QStringLiteral("WA"));
}

QString StateNameNormalize(const QString& text)
{
    return StateTexts().value(text.toUpper());
}

QString StateCodeKept(const QString& text)
{
    static const QStringList district = QString::fromLatin1(kDistrictTexts).split(QLatin1Char('|'));
    if (district.contains(text.toUpper()))
        return QStringLiteral("DC");
    return StateNameNormalize(text);
}

QString ProvinceNameNormalize(const QString& text)
{
    return ProvinceTexts().value(text.toUpper());
}

int TextLengthMax()
{
    static const int longest = [] {
        qsizetype n = 0;
        for (const auto* texts : {&StateTexts(), &ProvinceTexts()})
            for (auto it = texts->keyBegin(); it != texts->keyEnd(); ++it)
                n = std::max(n, it->size());
        return int(n);
    }();
    return longest;
}

int StateFromText(const QString& text)
{
    const Tables& t = Table();
    const int direct = CodeIndex(t.sStateCode, text.toUpper());
    if (direct > 0)
        return direct;
    const QString code = StateNameNormalize(text);
    return code.isEmpty() ? 0 : CodeIndex(t.sStateCode, code);
}

int ProvinceFromText(const QString& text)
{
    const Tables& t = Table();
    const int direct = CodeIndex(t.sProvinceCode, text.toUpper());
    if (direct > 0)
        return direct;
    const QString code = ProvinceNameNormalize(text);
    return code.isEmpty() ? 0 : CodeIndex(t.sProvinceCode, code);
}

int StateFromQTH(const QString& qth)
{
    static const QStringList kJoinWords = {"NEW", "NORTH", "SOUTH", "WEST", "RHODE", "SAN", "SANTA", "LONG"};
    const Tables& t = Table();
    return RegionFromQTH(qth, [&](const QStringList& words, int i, int n, bool& named, int& span) {
        const QString word = Upper(words, i);
        QString candidate = words[i];
        if (i < n && kJoinWords.contains(word))
            candidate += QLatin1Char(' ') + words[i + 1];
        int r = StateFromText(candidate);
        span = int(candidate.count(QLatin1Char(' '))) + 1;
        named = span > 1 || (r > 0 && FullName(candidate, t.sStateName[r]));
        if (r == t.iStateWashington && i < n) {
            // "Washington DC" and "Washington D.C." are the capital, counted as Maryland.
            if (Upper(words, i + 1) == QLatin1String("DC") ||
                (Upper(words, i + 1) == QLatin1String("D") && i < n - 1 && Upper(words, i + 2) == QLatin1String("C")))
                r = t.iStateMaryland;
        }
        if (r == 0 && i < n - 1 && (word == QLatin1String("SAN") || word == QLatin1String("SANTA"))) {
            r = StateFromText(words[i] + QLatin1Char(' ') + words[i + 1] + QLatin1Char(' ') + words[i + 2]);
            span = 3;
            named = true;
        }
        return r;
    });
}

int ProvinceFromQTH(const QString& qth)
{
    const Tables& t = Table();
    return RegionFromQTH(qth, [&](const QStringList& words, int i, int n, bool& named, int& span) {
        QString candidate = Upper(words, i);
        if ((candidate == QLatin1String("NEW") || candidate == QLatin1String("BRITISH") ||
             candidate == QLatin1String("NORTHWEST")) && i < n)
            candidate += QLatin1Char(' ') + words[i + 1];
        else if (candidate == QLatin1String("PRINCE") && i < n - 1)
            candidate += QLatin1Char(' ') + words[i + 1] + QLatin1Char(' ') + words[i + 2];
        const int r = ProvinceFromText(candidate);
        span = int(candidate.count(QLatin1Char(' '))) + 1;
        named = span > 1 || (r > 0 && FullName(candidate, t.sProvinceName[r]));
        return r;
    });
}

int StateIndexGet(const QString& state, const QString& qth, const QString& prefix)
{
    const Tables& t = Table();
    const QString p = prefix.toUpper();
    if (p == QLatin1String("KH6"))
        return t.iStateHawaii;
    if (p == QLatin1String("KL7"))
        return t.iStateAlaska;
    if (!p.isEmpty() && p != QLatin1String("W"))
        return 0;
    if (!state.isEmpty())
        return StateFromText(state);
    if (qth.size() >= 2)
        return StateFromQTH(qth);
    return 0;
}

int ProvinceIndexGet(const QString& province, const QString& qth)
{
    if (!province.isEmpty())
        return ProvinceFromText(province);
    if (qth.size() >= 2)
        return ProvinceFromQTH(qth);
    return 0;
}

bool HasStateList(const QString& mainPrefix)
{
    static const QStringList kListed = {"W", "KH6", "KL7", "VE"};
    return kListed.contains(mainPrefix.toUpper());
}

bool StateKeptFor(const QString& text, const QString& mainPrefix, QString& kept)
{
    if (!mainPrefix.isEmpty() && !HasStateList(mainPrefix)) {
        kept = text;
        return true;
    }
    kept = StateCodeKept(text);
    if (kept.isEmpty())
        kept = ProvinceNameNormalize(text);
    return !kept.isEmpty();
}

QString StateNameGet(const QString& text)
{
    const int r = StateIndexGet(text, QString(), QString());
    return r >= 1 ? Table().sStateName[r] : QString();
}

}  // namespace MStates
