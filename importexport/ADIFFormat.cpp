/*
 * Translates between the text of ADIF fields and the values the log keeps: tag names, dates,
 * bands, counties and modes. Tag and band lookups use tables built once on first use and not
 * changed afterwards. The mode functions work on the shared table of MBandsModes instead, and
 * ModeKeyFromADIF can add entries to it while a file is read. The two directions fit together: a
 * date made by DateFromADIF is in the form DateToADIF reads directly, and a submode added as a
 * custom mode is split into MODE and SUBMODE again by ModeToADIF. Input that fits no known form
 * gives an empty text, a null pointer, Tag::Other or "?" instead of an exception.
 */
#include "importexport/ADIFFormat.h"

#include "core/MTime.h"
#include "core/MVal.h"
#include "platform/TextFile.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ADIFFormat {

namespace {

// One row of the tag list. Several names may carry the same tag, as STX and STX_STRING do, so the
// reader handles aliases without code of its own.
struct TagName {
    const char* name;
    Tag tag;
    // Nonzero only for the nine award dates that share Tag::AwardDate. They run in threes, submit,
    // accept, reject, for DXCC, WAS and WAZ in that order, so WAS_ACCEPT is 3 + 2 = 5.
    int slot;
};

// Names must be written in upper case: they are hashed and compared as they stand here, while
// TagFind upper-cases what it looks up. A lower-case name in this list would never be found.
const TagName kTags[] = {
    {"EOH", Tag::Eoh, 0}, {"EOR", Tag::Eor, 0}, {"PROGRAMID", Tag::ProgramId, 0},
    {"PROGRAMVERSION", Tag::ProgramVersion, 0}, {"CREATED_TIMESTAMP", Tag::CreatedTimestamp, 0},
    {"QSO_DATE", Tag::QsoDate, 0}, {"TIME_ON", Tag::TimeOn, 0}, {"TIME_OFF", Tag::TimeOff, 0},
    {"CALL", Tag::Call, 0}, {"FREQ", Tag::Freq, 0}, {"FREQ_RX", Tag::FreqRx, 0}, {"BAND", Tag::Band, 0},
    {"RST_SENT", Tag::RstSent, 0}, {"RST_RCVD", Tag::RstRcvd, 0}, {"STX_STRING", Tag::StxString, 0},
    {"STX", Tag::StxString, 0}, {"SRX_STRING", Tag::SrxString, 0}, {"SRX", Tag::SrxString, 0},
    {"MODE", Tag::Mode, 0}, {"SUBMODE", Tag::Submode, 0}, {"SAT_MODE", Tag::SatMode, 0},
    {"SAT_NAME", Tag::SatName, 0}, {"TX_PWR", Tag::TxPwr, 0}, {"CQZ", Tag::Cqz, 0}, {"QTH", Tag::Qth, 0},
    {"CNTY", Tag::Cnty, 0}, {"STATE", Tag::State, 0}, {"VE_PROV", Tag::State, 0}, {"DXCC", Tag::Dxcc, 0},
    {"QSL_VIA", Tag::QslVia, 0}, {"QSLSDATE", Tag::QslSDate, 0}, {"QSL_SENT", Tag::QslSent, 0},
    {"QSLRDATE", Tag::QslRDate, 0}, {"QSL_RCVD", Tag::QslRcvd, 0},
    {"QSL_SENT_VIA", Tag::QslSentVia, 0}, {"QSL_RCVD_VIA", Tag::QslRcvdVia, 0},
    {"LOTW_QSLSDATE", Tag::LotwSDate, 0}, {"LOTW_QSL_SENT", Tag::LotwSent, 0},
    {"LOTW_QSLRDATE", Tag::LotwRDate, 0}, {"LOTW_QSL_RCVD", Tag::LotwRcvd, 0},
    {"BREVON_LOTW_QSLSDATE", Tag::LotwSDate, 0}, {"BREVON_LOTW_QSL_SENT", Tag::LotwSent, 0},
    {"BREVON_LOTW_QSLRDATE", Tag::LotwRDate, 0}, {"BREVON_LOTW_QSL_RCVD", Tag::LotwRcvd, 0},
    {"EQSL_QSLSDATE", Tag::EqslSDate, 0}, {"EQSL_QSL_SENT", Tag::EqslSent, 0},
    {"EQSL_QSLRDATE", Tag::EqslRDate, 0}, {"EQSL_QSL_RCVD", Tag::EqslRcvd, 0},
    {"BREVON_E_QSLSDATE", Tag::EqslSDate, 0}, {"BREVON_E_QSL_SENT", Tag::EqslSent, 0},
    {"BREVON_E_QSLRDATE", Tag::EqslRDate, 0}, {"BREVON_E_QSL_RCVD", Tag::EqslRcvd, 0},
    {"NAME", Tag::Name, 0}, {"COMMENT", Tag::Comment, 0}, {"COMMENTS", Tag::Comment, 0},
    {"GRIDSQUARE", Tag::Grid, 0}, {"IOTA", Tag::Iota, 0},
    {"DXCC_SUBMIT", Tag::AwardDate, 1}, {"DXCC_ACCEPT", Tag::AwardDate, 2}, {"DXCC_REJECT", Tag::AwardDate, 3},
    {"WAS_SUBMIT", Tag::AwardDate, 4}, {"WAS_ACCEPT", Tag::AwardDate, 5}, {"WAS_REJECT", Tag::AwardDate, 6},
    {"WAZ_SUBMIT", Tag::AwardDate, 7}, {"WAZ_ACCEPT", Tag::AwardDate, 8}, {"WAZ_REJECT", Tag::AwardDate, 9},
    {"CREDIT_SUBMITTED", Tag::CreditSubmitted, 0}, {"CREDIT_GRANTED", Tag::CreditGranted, 0},
    {"ADDRESS", Tag::Address, 0}, {"STATION_CALLSIGN", Tag::StationCallsign, 0},
    {"APP_LOTW_OWNCALL", Tag::StationCallsign, 0}, {"OPERATOR", Tag::Operator, 0},
    {"GUEST_OP", Tag::Operator, 0}, {"MY_CQ_ZONE", Tag::MyCqZone, 0}, {"MY_ITU_ZONE", Tag::MyItuZone, 0},
    {"MY_GRIDSQUARE", Tag::MyGrid, 0}, {"MY_IOTA", Tag::MyIota, 0}, {"MY_LAT", Tag::MyLat, 0},
    {"MY_LATITUDE", Tag::MyLat, 0}, {"MY_LON", Tag::MyLon, 0}, {"MY_LONG", Tag::MyLon, 0},
    {"MY_LONGITUDE", Tag::MyLon, 0}, {"MY_CITY", Tag::MyCity, 0}, {"MY_CNTY", Tag::MyCnty, 0},
    {"MY_STATE", Tag::MyState, 0}, {"MY_COUNTRY", Tag::MyCountry, 0}, {"MY_DXCC", Tag::MyDxcc, 0},
    {"ARRL_SECT", Tag::ArrlSect, 0}, {"CONTEST_ID", Tag::ContestId, 0},
    {"NOTES", Tag::Notes, 0}, {"QSLMSG", Tag::MultiLineIgnored, 0}, {"RIG", Tag::MultiLineIgnored, 0},
    {"APP_LOTW_EOF", Tag::LotwEof, 0}, {"EOF", Tag::Eof, 0},
};

// The tag names in an open-addressed table keyed by a hash of the upper-cased name: the reader looks
// up every data specifier, so this is on its hottest path.
constexpr size_t kSlots = 512;

// FNV-1a over the bytes. TagFind computes the same hash inline while it upper-cases the name, so
// the start value, the multiplier and the order of xor and multiply must stay the same in both
// places.
uint32_t NameHash(const char* upper, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ uint8_t(upper[i])) * 16777619u;
    return h;
}

// Open addressing with linear probing: a name goes into the slot its hash gives, or into the next
// free one after it, wrapping at the end. Nothing is ever removed, so an empty slot proves that a
// name is absent.
struct TagTable {
    // Pointers into kTags, which lives for the whole run; null marks a free slot.
    std::array<const TagName*, kSlots> entries{};
    std::array<size_t, kSlots> sizes{};  // the name's length, compared before its bytes
    TagTable()
    {
        for (const TagName& t : kTags) {
            const size_t size = std::strlen(t.name);
            size_t i = NameHash(t.name, size) % kSlots;
            // Ends only because kTags has far fewer names than kSlots. The search in TagFind needs
            // free slots for the same reason, so kSlots must stay well above the number of names.
            while (entries[i])
                i = (i + 1) % kSlots;
            entries[i] = &t;
            sizes[i] = size;
        }
    }
};

// The table is built on the first call, and the language makes that initialisation safe when
// several threads arrive at once.
const TagTable& Tags()
{
    static const TagTable table;
    return table;
}

// ADIF 3.1.6 submodes that the mode table does not list, with the mode they belong to. Only names that
// fit a mode key (eight characters, no blank) are here: a longer one cannot be held as a custom mode.
// Taken from the ADIF 3.1.6 enumerations (see data/LICENSE-adif.txt).
const struct {
    const char* submode;
    const char* mode;
} kSubmodes[] = {
    {"8PSK125", "PSK"}, {"8PSK125F", "PSK"}, {"8PSK250", "PSK"}, {"8PSK250F", "PSK"}, {"8PSK500", "PSK"},
    {"8PSK500F", "PSK"}, {"8PSK1000", "PSK"}, {"C4FM", "DIGITALVOICE"}, {"DMR", "DIGITALVOICE"},
    {"DOM-M", "DOMINO"}, {"DOM4", "DOMINO"}, {"DOM5", "DOMINO"}, {"DOM8", "DOMINO"}, {"DOM11", "DOMINO"},
    {"DOM16", "DOMINO"}, {"DOM22", "DOMINO"}, {"DOM44", "DOMINO"}, {"DOM88", "DOMINO"}, {"FREEDV", "DIGITALVOICE"},
    {"FSKH105", "HELL"}, {"FSKH245", "HELL"}, {"FSQCALL", "MFSK"}, {"FST4", "MFSK"}, {"FST4W", "MFSK"},
    {"FT4", "MFSK"}, {"HELLX5", "HELL"}, {"HELLX9", "HELL"}, {"JS8", "MFSK"}, {"JT9A", "JT9"}, {"JT9B", "JT9"},
    {"JT9C", "JT9"}, {"JT9D", "JT9"}, {"JT9E", "JT9"}, {"JT9F", "JT9"}, {"JT9G", "JT9"}, {"JT9H", "JT9"},
    {"JTMS", "MFSK"}, {"M17", "DIGITALVOICE"}, {"MFSK64L", "MFSK"}, {"MFSK128L", "MFSK"}, {"NAVTEX", "TOR"},
    {"PSK63RC4", "PSK"}, {"PSK63RC5", "PSK"}, {"Q65", "MFSK"}, {"QRA64A", "QRA64"}, {"QRA64B", "QRA64"},
    {"QRA64C", "QRA64"}, {"QRA64D", "QRA64"}, {"QRA64E", "QRA64"}, {"SCAMP_OO", "MTONE"}, {"SITORB", "TOR"},
    {"SLOWHELL", "HELL"}, {"THOR-M", "THOR"}, {"THOR4", "THOR"}, {"THOR5", "THOR"}, {"THOR8", "THOR"},
    {"THOR11", "THOR"}, {"THOR16", "THOR"}, {"THOR22", "THOR"}, {"THOR25X4", "THOR"}, {"THOR50X1", "THOR"},
    {"THOR50X2", "THOR"}, {"THOR100", "THOR"}, {"THRBX1", "THRB"}, {"THRBX2", "THRB"}, {"THRBX4", "THRB"},
    {"THROB1", "THRB"}, {"THROB2", "THRB"}, {"THROB4", "THRB"},
};

// Compares exactly, so the caller passes upper-case text. An empty result means that the name is
// not in kSubmodes, which both mode functions use as their test for a listed submode.
QString SubmodeParent(const QString& submode)
{
    for (const auto& s : kSubmodes)
        if (submode == QLatin1String(s.submode))
            return QString::fromLatin1(s.mode);
    return {};
}

// Accepts only the ASCII digits, not every character Unicode calls a digit, so that callers may
// subtract '0' or narrow to char afterwards. Empty text is refused, as it holds no number.
bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A submode no list here knows that can still be a mode of its own: a key's size, letters, digits,
// "-", "/" and "_" only, and a letter among them (never the unknown mark "?").
bool KeepsAsMode(const QString& submode)
{
    // Tests upper-case letters only below, so the text must already be upper-cased, as
    // ModeKeyFromADIF does.
    if (!FitsModeKey(submode))
        return false;
    bool letter = false;
    for (QChar c : submode) {
        const bool isLetter = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        const bool isDigit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!isLetter && !isDigit && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char('_'))
            return false;
        letter = letter || isLetter;
    }
    // Text such as "4/125" passes the character test but has no letter, so it is refused as a mode
    // name.
    return letter;
}

}  // namespace

// Counts characters of the name as given and does not trim, so a blank at either end makes it
// unfit too.
bool FitsModeKey(const QString& name)
{
    return !name.isEmpty() && name.size() <= 8 && !name.contains(QLatin1Char(' '));
}

// Upper-cases and hashes the name in one pass, then probes the table from the hashed slot until a
// name matches or a free slot ends the chain.
Tag TagFind(std::string_view name, int& slot)
{
    // Set before any return, so the caller never sees a slot left over from an earlier tag.
    slot = 0;
    std::array<char, 48> upper;
    // The buffer is longer than any name in kTags, so a name that does not fit cannot be a known
    // one and needs no lookup.
    if (name.size() > upper.size())
        return Tag::Other;
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        upper[i] = c;
        h = (h ^ uint8_t(c)) * 16777619u;
    }
    const TagTable& table = Tags();
    for (size_t i = h % kSlots; table.entries[i]; i = (i + 1) % kSlots) {
        const TagName* t = table.entries[i];
        // A different length rules out a match but not a later one: another name may have taken
        // this slot first, so the probe goes on.
        if (table.sizes[i] != name.size())
            continue;
        // Names are short: compared in place, without a call.
        size_t n = 0;
        while (n < name.size() && t->name[n] == upper[n])
            ++n;
        if (n == name.size()) {
            slot = t->slot;
            return t->tag;
        }
    }
    return Tag::Other;
}

// Trimming comes before the empty test, so a line of blanks alone is dropped as well.
QStringList ValueLines(const QString& value)
{
    QStringList lines;
    for (const QString& line : TextFile::SplitLines(value)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// Lines that are empty leave no double blank behind: "Main St", "" and "Springfield" give "Main St
// Springfield".
QString LinesJoined(const QString& value)
{
    return ValueLines(value).join(QLatin1Char(' '));
}

// Collects the eight date digits from either spelling into one buffer, checks what follows them,
// and then rearranges them into the record form. For example, "2024-03-15" gives the digits
// 20240315 and the result "03/15/24".
QString DateFromADIF(QStringView value, bool timestamp)
{
    if (value == QLatin1String("?"))
        return QStringLiteral("?");
    // yyyymmdd, or yyyy-mm-dd as some programs write it; a time may follow after a blank or "T".
    QChar digits[8];
    // Where the date ends in value: 8 for the plain form, 10 for the one with hyphens. The check
    // on a following time starts there.
    qsizetype rest = 8;
    // The size is tested first because the second form indexes characters 4 and 7 directly.
    if (value.size() >= 8 && AllDigits(value.left(8))) {
        std::copy(value.begin(), value.begin() + 8, digits);
    } else if (value.size() >= 10 && value[4] == QLatin1Char('-') && value[7] == QLatin1Char('-') &&
               AllDigits(value.left(4)) && AllDigits(value.mid(5, 2)) && AllDigits(value.mid(8, 2))) {
        std::copy(value.begin(), value.begin() + 4, digits);
        std::copy(value.begin() + 5, value.begin() + 7, digits + 4);
        std::copy(value.begin() + 8, value.begin() + 10, digits + 6);
        rest = 10;
    } else {
        return {};
    }
    const QStringView time = value.mid(rest);
    // Text that runs straight on, such as a ninth digit, means this is not a date of eight digits,
    // so it is refused rather than cut off.
    if (!time.isEmpty() && time[0] != QLatin1Char(' ') && time[0] != QLatin1Char('T'))
        return {};
    const QStringView date(digits, 8);
    // This date is the file's mark for an unknown one, so it is caught before the year test and
    // turned back into the "?" that DateToADIF writes it from.
    if (date == QLatin1String("19480807"))
        return QStringLiteral("?");
    // A year the record's two-digit year would move a century is no date the log can hold.
    const int year = ((digits[0].unicode() - '0') * 10 + digits[1].unicode() - '0') * 100 +
                     (digits[2].unicode() - '0') * 10 + digits[3].unicode() - '0';
    if (!MTime::YearHeld(year))
        return {};
    // Exactly 8 characters of date and 9 of " hh:mm:ss". There is no room for a terminating zero,
    // so the length is passed to fromLatin1 at the end.
    char text[17];
    const QChar* d = digits;
    // Small numbers are positions in digits and '/' is copied as it is: month from 4 and 5, day
    // from 6 and 7, then the last two digits of the year from 2 and 3.
    const char shape[] = {4, 5, '/', 6, 7, '/', 2, 3};
    int n = 0;
    for (char c : shape)
        text[n++] = c == '/' ? '/' : char(d[int(c)].unicode());
    // Length 15 is 8 digits, one separator and 6 digits: "20240315 143000" becomes "03/15/24
    // 14:30:00". A date with hyphens or a shorter time keeps only its date, even when a timestamp
    // is asked for.
    if (timestamp && value.size() == 15 && AllDigits(value.right(6))) {
        const QStringView clock6 = value.right(6);
        const char clock[] = {' ', 0, 1, ':', 2, 3, ':', 4, 5};
        for (char c : clock)
            text[n++] = (c == ' ' || c == ':') ? c : char(clock6[int(c)].unicode());
    }
    return QString::fromLatin1(text, n);
}

// Takes the fixed stored form apart by position and leaves other spellings to MVal::DateParse. The
// century comes from MTime::FullYear on both paths, so they agree on the year.
QString DateToADIF(const QString& recordDate)
{
    if (recordDate == QLatin1String("?"))
        return QStringLiteral("19480807");
    // The stored form mm/dd/yy, read directly; anything else through the date parser.
    if (recordDate.size() == 8 && recordDate[2] == QLatin1Char('/') && recordDate[5] == QLatin1Char('/')) {
        auto digit = [&](int i) { return recordDate[i].unicode() - '0'; };
        bool digits = true;
        for (int i : {0, 1, 3, 4, 6, 7})
            digits = digits && recordDate[i] >= QLatin1Char('0') && recordDate[i] <= QLatin1Char('9');
        const int m = digit(0) * 10 + digit(1);
        const int d = digit(3) * 10 + digit(4);
        // Text that has the slashes but fails here is not refused yet; it still goes to the parser
        // below.
        if (digits && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
            const int year = MTime::FullYear(digit(6) * 10 + digit(7));
            char text[9];
            std::snprintf(text, sizeof text, "%04d%02d%02d", year, m, d);
            return QString::fromLatin1(text, 8);
        }
    }
    int month = 0;
    int day = 0;
    int year = 0;
    QString error;
    try {
        // A date counts only if the parser both succeeds and leaves no error text. An exception
        // from it is treated like a failed parse, so one bad date does not stop an export.
        if (!MVal::DateParse(recordDate, month, day, year, false, error) || !error.isEmpty())
            return {};
    } catch (const std::exception&) {
        return {};
    }
    // The year is expected as two digits here, because FullYear adds the century below; a larger
    // one is refused.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || year > 99)
        return {};
    return QStringLiteral("%1%2%3")
        .arg(MTime::FullYear(year), 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Puts the first byte lowest, so "20m" and "20M" both give 0x4D3032. Eight bytes fill the word
// exactly, and a longer name gives 0 instead of a key that has lost its end.
uint64_t BandKey(std::string_view band)
{
    if (band.empty() || band.size() > 8)
        return 0;
    uint64_t key = 0;
    for (size_t i = 0; i < band.size(); ++i) {
        char c = band[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        key |= uint64_t(uint8_t(c)) << (8 * i);
    }
    return key;
}

// The rows are made once and never changed, so the returned pointer stays valid for the rest of
// the run and callers may keep it.
const BandDefault* BandFind(uint64_t key)
{
    struct Row {
        uint64_t key;
        BandDefault band;
    };
    // The band names BAND is read by, the frequency each gives, and (for the edges) that frequency in kHz.
    static const std::vector<Row> rows = [] {
        static const struct {
            const char* band;
            const char* frequency;
            int64_t kHz;
        } kBands[] = {
            {"2190M", ".136", 136},      {"160M", "1.800", 1800},    {"80M", "3.500", 3500},
            {"60M", "5.332", 5332},      {"40M", "7.000", 7000},     {"30M", "10.100", 10100},
            {"20M", "14.000", 14000},    {"17M", "18.068", 18068},   {"15M", "21.000", 21000},
            {"12M", "24.890", 24890},    {"10M", "28.000", 28000},   {"6M", "50", 50000},
            {"4M", "70", 70000},         {"2M", "144", 144000},      {"1.25M", "222", 222000},
            {"125CM", "222", 222000},    {"70CM", "432", 432000},    {"35CM", "902", 902000},
            {"33CM", "902", 902000},     {"23CM", "1240", 1240000},  {"13CM", "2300", 2300000},
            {"9CM", "3400", 3400000},    {"6CM", "5700", 5700000},   {"3CM", "10000", 10000000},
            {"1.25CM", "24000", 24000000}, {"12MM", "24000", 24000000},
        };
        std::vector<Row> made;
        for (const auto& b : kBands) {
            // The edges come from the shared band table, found through the default frequency. If
            // that table has no band there, both edges become the frequency itself, and the range
            // shrinks to a single kHz.
            const MBandsModes::BandADIFRow* edges = MBandsModes::BandADIF(b.kHz);
            made.push_back(
                {BandKey(b.band), {b.frequency, edges ? edges->lowKHz : b.kHz, edges ? edges->highKHz : b.kHz}});
        }
        return made;
    }();
    // BandKey gives 0 for a value that can be no band name, so there is nothing to search for.
    if (key == 0)
        return nullptr;
    for (const Row& row : rows)
        if (row.key == key)
            return &row.band;
    return nullptr;
}

// The text is not trimmed, so a band name with blanks around it is not found. The byte array has
// to outlive the view passed to BandKey, which is why it is held in a local.
QString BandDefaultFrequency(const QString& band)
{
    const QByteArray bytes = band.toLatin1();
    const BandDefault* found = BandFind(BandKey(std::string_view(bytes.constData(), size_t(bytes.size()))));
    return found ? QString::fromLatin1(found->frequency) : QStringLiteral("?");
}

QString CountyForADIF(const QString& county)
{
    return MCounties::CountyFullName(county);
}

// Tries the most specific reading first: a submode the table has, a listed ADIF submode, an
// unknown submode that can be a key, the table's own reading of the pair, and last MODE by itself.
// It is more than a lookup, because three of these steps add a custom mode to the shared table.
QString ModeKeyFromADIF(const QString& adifMode, const QString& adifSubmode)
{
    const QString mode = adifMode.trimmed().toUpper();
    const QString submode = adifSubmode.trimmed().toUpper();
    if (mode.isEmpty() && submode.isEmpty())
        return {};
    if (!submode.isEmpty()) {
        // Row 0 means not found, so the submode goes on to the next steps.
        if (const int row = MBandsModes::ModeFind(submode))
            return MBandsModes::ModeKey(row);
        // No export form is stored for these, since ModeToADIF finds the parent in kSubmodes. With
        // MODE "MFSK" and SUBMODE "FT4", the key is "FT4" and the parent is looked up again on
        // export.
        if (FitsModeKey(submode) && !SubmodeParent(submode).isEmpty()) {
            MBandsModes::ModeAdd(submode, QString(), MBandsModes::TypeData, QString(), false);
            return submode;
        }
        // A submode of a newer ADIF, or one program's own: a custom mode that keeps the pair as its
        // export form, so that the export writes MODE and SUBMODE as they came in.
        if (!mode.isEmpty() && KeepsAsMode(submode)) {
            MBandsModes::ModeAdd(submode, QString(), MBandsModes::TypeData, mode + QLatin1Char('/') + submode, false);
            return submode;
        }
    }
    QString key;
    if (MBandsModes::ModeFromADIF(mode, submode, key))
        return key;
    // Reached when the table cannot read the pair. A mode that is empty, too long or has a blank
    // in it cannot become a key, so the result is empty although the record did name something.
    if (FitsModeKey(mode)) {
        MBandsModes::ModeAdd(mode, QString(), MBandsModes::TypeData, QString(), false);
        return mode;
    }
    return {};
}

// Takes the export form of the mode table if it has one, then replaces a bare submode name by its
// parent and itself. A pair that already has a submode is left alone.
void ModeToADIF(const QString& modeKey, QString& adifMode, QString& adifSubmode)
{
    if (!MBandsModes::ModeToADIF(modeKey, adifMode, adifSubmode)) {
        adifMode = modeKey.toUpper();
        // The caller's text may hold a submode from an earlier record, and one left here would
        // also stop the parent lookup below.
        adifSubmode.clear();
    }
    if (adifSubmode.isEmpty()) {
        const QString parent = SubmodeParent(adifMode);
        if (!parent.isEmpty()) {
            // The submode must be copied before adifMode is overwritten: "FT4" first moves to
            // SUBMODE, then MODE becomes "MFSK".
            adifSubmode = adifMode;
            adifMode = parent;
        }
    }
}

}  // namespace ADIFFormat
