/*
 * Holds the program's one set of band and mode tables and answers lookups by frequency, name and
 * mode text. BandsModesInit copies the constant rows into the object that Table returns; it starts
 * from an empty object, so custom modes have to be added after it. Mode lookups go through
 * ModeNormalize and ModeFind to a row number, 0 for none, which indexes five parallel lists. Two
 * band schemes stand side by side: BandFromFrequency uses the log's own entries, while BandADIF
 * and the functions built on it use the fixed ADIF edges.
 */
#include "refdata/MBandsModes.h"

#include "core/MVal.h"
#include "platform/RtError.h"

#include <cmath>

namespace MBandsModes {

namespace {

// The source of one band/mode entry. BandsModesInit copies row i - 1 into element i of the arrays
// in Tables, so the order of the rows fixes the index numbers and with them the mask bits.
struct BandRow {
    const char* name;
    int flags;
    // The whole-MHz key for BandFromFrequency; 0 for the mode classes and for the bands found by
    // their edges instead.
    int mhz;
    // All in kHz. A frequency below the split counts as CW: on 20 m 14149 is CW and 14150 is
    // phone. The split of 30 m equals its upper edge, so everything below 10150 there is CW.
    int32_t low, high, split;
};

// Entries 1-24 of the band/mode index.
const BandRow kBands[kBandModeCount] = {
    {"Mixed", 0, 0, 0, 0, 0},
    {"Phone", KindModeClass, 0, 0, 0, 0},
    {"CW", KindModeClass, 0, 0, 0, 0},
    {"RTTY", KindModeClass, 0, 0, 0, 0},
    {"160", KindBand | KindHF, 1, 1800, 2000, 1875},
    {"80", KindBand | KindHF, 3, 3500, 4000, 3600},
    {"40", KindBand | KindHF, 7, 7000, 7300, 7070},
    {"30", KindBand | KindHF, 10, 10100, 10150, 10150},
    {"20", KindBand | KindHF, 14, 14000, 14350, 14150},
    {"17", KindBand | KindHF, 18, 18068, 18168, 18110},
    {"15", KindBand | KindHF, 21, 21000, 21450, 21200},
    {"12", KindBand | KindHF, 24, 24890, 24990, 24930},
    {"10", KindBand | KindHF, 28, 28000, 29700, 28300},
    {"6", KindBand | KindVHF, 50, 50000, 54000, 50100},
    {"2", KindBand | KindVHF, 0, 144000, 148000, 144100},
    {"125cm", KindBand | KindVHF, 0, 222000, 225000, 0},
    {"70cm", KindBand | KindUHF, 0, 420000, 450000, 0},
    {"33cm", KindBand | KindUHF, 0, 902000, 928000, 0},
    {"23cm", KindBand | KindUHF, 0, 1240000, 1300000, 0},
    {"13cm", KindBand | KindUHF, 0, 2300000, 2450000, 0},
    {"9cm", KindBand | KindUHF, 0, 3300000, 3500000, 0},
    {"6cm", KindBand | KindUHF, 0, 5650000, 5925000, 0},
    {"3cm", KindBand | KindUHF, 0, 10000000, 10500000, 0},
    {"12mm", KindBand | KindUHF, 0, 24000000, 24250000, 0},
};

// Entries 15-24 hold 0 as their MHz key. A search by MHz that ran past this entry would take 475
// kHz (475 / 1000 = 0) for entry 15.
constexpr int kLastMHzBand = 14;  // HF bands and 6 m are matched by whole MHz

// One set of arguments for ModeAdd. A row is looked up by its submode when it has one, so the row
// CHIP with CHIP64 answers to "CHIP64", and "CHIP" finds the row without a submode.
struct ModeRow {
    const char* name;
    const char* submode;
    int type;
    // Empty when name and submode are themselves the ADIF pair. ModeToADIF cuts
    // "DIGITALVOICE/C4FM" at the slash into mode and submode; a form without a slash is a mode
    // alone.
    const char* exportForm;
    // Stored in bModeAlias. ModeFind does not look at it: a text that equals the key of an alias
    // row finds that row, and the export form then supplies the ADIF name.
    bool alias;
};

constexpr int P = TypePhone, C = TypeCW, D = TypeData;

// The built-in rows in order: 1-213 the ADIF modes, their submodes and aliases, 214-229 emission
// designators. Every ADIF mode and submode whose name fits a key (eight characters, no blank) has a row.
const ModeRow kModes[] = {
    {"AM", "", P, "", false},           {"ARDOP", "", D, "", false},        {"ATV", "", P, "", false},
    {"VIDEO", "", P, "ATV", true},      {"CHIP", "", D, "", false},         {"CHIP", "CHIP64", D, "", false},
    {"CHIP", "CHIP128", D, "", false},  {"CLO", "", D, "", false},          {"CLOVER", "", D, "CLO", true},
    {"CONTESTI", "", D, "", false},     {"CW", "", C, "", false},           {"CW", "PCW", D, "", false},
    {"DATA", "", D, "RTTY", true},      {"D-VOICE", "", D, "DIGITALVOICE", true},
    {"D-VOICE", "C4FM", D, "DIGITALVOICE/C4FM", false},
    {"D-VOICE", "DMR", D, "DIGITALVOICE/DMR", false},
    {"D-VOICE", "FREEDV", D, "DIGITALVOICE/FREEDV", false},
    {"D-VOICE", "M17", D, "DIGITALVOICE/M17", false},                       {"DOMINO", "", D, "", false},
    {"DOMINO", "DOMINOF", D, "", false},
    {"DOMINO", "DOMINOEX", D, "", false},                                   {"DOMINO", "DOM-M", D, "", false},
    {"DOMINO", "DOM4", D, "", false},   {"DOMINO", "DOM5", D, "", false},   {"DOMINO", "DOM8", D, "", false},
    {"DOMINO", "DOM11", D, "", false},  {"DOMINO", "DOM16", D, "", false},  {"DOMINO", "DOM22", D, "", false},
    {"DOMINO", "DOM44", D, "", false},  {"DOMINO", "DOM88", D, "", false},  {"DSTAR", "", D, "", false},
    {"DYNAMIC", "", D, "", false},      {"FAX", "", P, "", false},          {"FM", "", P, "", false},
    {"FSK441", "", D, "", false},       {"FT8", "", D, "", false},          {"HELL", "", D, "", false},
    {"HELL", "FMHELL", D, "", false},   {"HELL", "FSKHELL", D, "", false},  {"HELL", "HELL80", D, "", false},
    {"HELL", "HFSK", D, "", false},     {"HELL", "PSKHELL", D, "", false},  {"HELL", "FSKH105", D, "", false},
    {"HELL", "FSKH245", D, "", false},  {"HELL", "HELLX5", D, "", false},   {"HELL", "HELLX9", D, "", false},
    {"HELL", "SLOWHELL", D, "", false}, {"FH", "", D, "HELL", true},        {"ISCAT", "", D, "", false},
    {"ISCAT", "ISCAT-A", D, "", false}, {"ISCAT", "ISCAT-B", D, "", false}, {"JT4", "", D, "", false},
    {"JT4", "JT4A", D, "", false},      {"JT4", "JT4B", D, "", false},      {"JT4", "JT4C", D, "", false},
    {"JT4", "JT4D", D, "", false},      {"JT4", "JT4E", D, "", false},      {"JT4", "JT4F", D, "", false},
    {"JT4", "JT4G", D, "", false},      {"JT44", "", D, "", false},         {"JT65", "", D, "", false},
    {"JT65", "JT65A", D, "", false},    {"JT65", "JT65B", D, "", false},    {"JT65", "JT65B2", D, "", false},
    {"JT65", "JT65C", D, "", false},    {"JT65", "JT65C2", D, "", false},   {"JT6", "", D, "JT65", true},
    {"JT6M", "", D, "", false},         {"JT9", "", D, "", false},          {"JT9", "JT9-1", D, "", false},
    {"JT9", "JT9-2", D, "", false},     {"JT9", "JT9-5", D, "", false},     {"JT9", "JT9-10", D, "", false},
    {"JT9", "JT9-30", D, "", false},    {"JT9", "JT9A", D, "", false},      {"JT9", "JT9B", D, "", false},
    {"JT9", "JT9C", D, "", false},      {"JT9", "JT9D", D, "", false},      {"JT9", "JT9E", D, "", false},
    {"JT9", "JT9F", D, "", false},      {"JT9", "JT9G", D, "", false},      {"JT9", "JT9H", D, "", false},
    {"MFSK", "", D, "", false},         {"MFSK", "MFSK4", D, "", false},    {"MFSK", "MFSK8", D, "", false},
    {"MFSK", "MFSK11", D, "", false},   {"MFSK", "MFSK16", D, "", false},   {"MFSK", "MFSK22", D, "", false},
    {"MFSK", "MFSK31", D, "", false},   {"MFSK", "MFSK32", D, "", false},   {"MFSK", "MFSK64", D, "", false},
    {"MFSK", "MFSK128", D, "", false},  {"MFSK", "FSQCALL", D, "", false},  {"MFSK", "FST4", D, "", false},
    {"MFSK", "FST4W", D, "", false},    {"MFSK", "FT4", D, "", false},      {"MFSK", "JS8", D, "", false},
    {"MFSK", "JTMS", D, "", false},     {"MFSK", "MFSK64L", D, "", false},  {"MFSK", "MFSK128L", D, "", false},
    {"MFSK", "Q65", D, "", false},      {"MSK144", "", D, "", false},       {"MT63", "", D, "", false},
    {"MTONE", "", D, "", false},        {"MTONE", "SCAMP_OO", D, "", false},
    {"OLIVIA", "", D, "", false},       {"OPERA", "", D, "", false},        {"PAC", "", D, "", false},
    {"PAC", "PAC2", D, "", false},      {"PAC", "PAC3", D, "", false},      {"PAC", "PAC4", D, "", false},
    {"PACTOR", "", D, "PAC", true},     {"PAX", "", D, "", false},          {"PAX", "PAX2", D, "", false},
    {"PKT", "", D, "", false},          {"PACKET", "", D, "PKT", true},     {"PSK", "", D, "", false},
    {"PSK", "FSK31", D, "", false},     {"PSK", "PSK10", D, "", false},     {"PSK", "PSK31", D, "", false},
    {"PSK", "PSK31F", D, "", false},    {"PSK", "PSK63", D, "", false},     {"PSK", "PSK63F", D, "", false},
    {"PSK", "PSK125", D, "", false},    {"PSK", "PSK125F", D, "", false},   {"PSK", "PSK250", D, "", false},
    {"PSK", "PSK500", D, "", false},    {"PSK", "PSK1000", D, "", false},   {"PSK", "PSKAM10", D, "", false},
    {"PSK", "PSKAM31", D, "", false},   {"PSK", "PSKAM50", D, "", false},   {"PSK", "PSKFEC31", D, "", false},
    {"PSK", "QPSK31", D, "", false},    {"PSK", "QPSK63", D, "", false},    {"PSK", "QPSK125", D, "", false},
    {"PSK", "QPSK250", D, "", false},   {"PSK", "QPSK500", D, "", false},   {"PSK", "SIM31", D, "", false},
    {"PSK", "SIM63", D, "", false},     {"PSK", "8PSK125", D, "", false},   {"PSK", "8PSK125F", D, "", false},
    {"PSK", "8PSK250", D, "", false},   {"PSK", "8PSK250F", D, "", false},  {"PSK", "8PSK500", D, "", false},
    {"PSK", "8PSK500F", D, "", false},  {"PSK", "8PSK1000", D, "", false},  {"PSK", "PSK63RC4", D, "", false},
    {"PSK", "PSK63RC5", D, "", false},  {"PSK", "PSK125R", D, "", false},   {"PSK", "PSK250C6", D, "", false},
    {"PSK", "PSK250R", D, "", false},   {"PSK", "PSK500C2", D, "", false},  {"PSK", "PSK500C4", D, "", false},
    {"PSK", "PSK500R", D, "", false},   {"PSK", "PSK800C2", D, "", false},  {"PSK", "PSK1000R", D, "", false},
    {"PSK2K", "", D, "", false},        {"Q15", "", D, "", false},          {"Q15X25", "", D, "Q15", true},
    {"QRA64", "", D, "", false},        {"QRA64", "QRA64A", D, "", false},  {"QRA64", "QRA64B", D, "", false},
    {"QRA64", "QRA64C", D, "", false},  {"QRA64", "QRA64D", D, "", false},  {"QRA64", "QRA64E", D, "", false},
    {"ROS", "", D, "", false},          {"ROS", "ROS-EME", D, "", false},   {"ROS", "ROS-HF", D, "", false},
    {"ROS", "ROS-MF", D, "", false},    {"RTTY", "", D, "", false},         {"RTTY", "ASCI", D, "", false},
    {"ASCII", "", D, "RTTY/ASCI", true},                                    {"AFSK", "", D, "RTTY", true},
    {"FSK", "", D, "RTTY", true},       {"MTTY", "", D, "RTTY", true},      {"RTTYM", "", D, "", false},
    {"SSB", "", P, "", false},          {"SSB", "LSB", P, "", false},       {"SSB", "USB", P, "", false},
    {"PHONE", "", P, "SSB", true},      {"SSTV", "", P, "", false},         {"T10", "", D, "", false},
    {"THOR", "", D, "", false},         {"THOR", "THOR-M", D, "", false},   {"THOR", "THOR4", D, "", false},
    {"THOR", "THOR5", D, "", false},    {"THOR", "THOR8", D, "", false},    {"THOR", "THOR11", D, "", false},
    {"THOR", "THOR16", D, "", false},   {"THOR", "THOR22", D, "", false},   {"THOR", "THOR25X4", D, "", false},
    {"THOR", "THOR50X1", D, "", false}, {"THOR", "THOR50X2", D, "", false}, {"THOR", "THOR100", D, "", false},
    {"THRB", "", D, "", false},         {"THRB", "THRBX", D, "", false},    {"THRB", "THRBX1", D, "", false},
    {"THRB", "THRBX2", D, "", false},   {"THRB", "THRBX4", D, "", false},   {"THRB", "THROB1", D, "", false},
    {"THRB", "THROB2", D, "", false},   {"THRB", "THROB4", D, "", false},   {"THROB", "", D, "THRB", true},
    {"TOR", "", D, "", false},          {"TOR", "AMTORFEC", D, "", false},  {"TOR", "GTOR", D, "", false},
    {"TOR", "NAVTEX", D, "", false},    {"TOR", "SITORB", D, "", false},    {"AMTOR", "", D, "TOR", true},
    {"V4", "", D, "", false},           {"VOI", "", D, "", false},          {"WINMOR", "", D, "", false},
    {"WSPR", "", D, "", false},
    // Emission designators: looked up and exported, never offered in the picker.
    {"A1", "", C, "CW", false},         {"A1A", "", C, "CW", false},        {"A2", "", C, "CW", false},
    {"A3", "", P, "AM", false},         {"A3E", "", P, "AM", false},        {"A4", "", D, "FAX", false},
    {"A5", "", D, "ATV", false},        {"F2", "", C, "CW", false},         {"F3", "", P, "FM", false},
    {"F3E", "", P, "FM", false},        {"F4", "", P, "FAX", false},        {"F5", "", D, "ATV", false},
    {"J2C", "", P, "FAX", false},       {"J2F", "", D, "ATV", false},       {"J3", "", P, "SSB", false},
    {"J3E", "", P, "SSB", false},
};

// The assertion below checks the total, not this count. A new ADIF row belongs before the 16
// emission designators and raises both numbers; if this one stayed behind, iModeCountADIF would
// leave out the last ADIF row.
constexpr int kModeCountADIF = 213;
constexpr int kModeCountBuiltIn = 229;
static_assert(sizeof(kModes) / sizeof(kModes[0]) == kModeCountBuiltIn);

// Gives each of the five lists a placeholder at row 0, so that rows count from 1 and 0 can mean
// "not found". ModeCount takes it off again: 229 built-in rows make 230 elements.
void ModesReset(Tables& t)
{
    t.sModeName = QStringList{QString()};
    t.sModeSubmode = QStringList{QString()};
    t.iModeType = QList<int>{0};
    t.sModeADIF = QStringList{QString()};
    t.bModeAlias = QList<bool>{false};
    t.iModeCountADIF = 0;
    t.iModeCountBuiltIn = 0;
}

// The band of a frequency for the CW/phone split: no band or no split counts as phone.
int SplitModeClass(double kHz, int band)
{
    const Tables& t = Table();
    if (band == 0 || t.lBandSplitKHz[band] == 0)
        return TypePhone;
    // ModeFromFrequency passes the unrounded frequency here: 14149.9 kHz is CW, although the
    // nearest whole kHz, 14150, would already be phone.
    return kHz < double(t.lBandSplitKHz[band]) ? TypeCW : TypePhone;
}

int32_t NearestKHz(double kHz)
{
    const double r = std::nearbyint(kHz);
    // The range test is negated so that NaN, which fails both comparisons, ends here too.
    // Converting NaN or an out-of-range double to int32_t would be undefined behaviour.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return 0;
    return int32_t(r);
}

}  // namespace

// Created empty at the first call and the same object for every caller, so a change made through
// the reference shows in all later lookups.
Tables& Table()
{
    static Tables tables;
    return tables;
}

// May run again. The object is assigned in place, so a reference from Table stays valid, but row
// numbers of custom modes do not, since those rows are gone.
void BandsModesInit()
{
    Tables& t = Table();
    t = Tables{};
    t.lBandMaskAll = 0;
    for (int i = 1; i <= kBandModeCount; ++i) {
        const BandRow& b = kBands[i - 1];
        t.sBandModeName[i] = QString::fromLatin1(b.name);
        t.iBandModeFlags[i] = b.flags;
        t.iBandMHz[i] = b.mhz;
        t.lBandLowKHz[i] = b.low;
        t.lBandHighKHz[i] = b.high;
        t.lBandSplitKHz[i] = b.split;
        // Only bands enter the mask, not the four mode classes: bits 4 to 23, or 2^24 - 2^4 =
        // 16777200. Each bit is added once, so the sum is the same as an OR.
        if (i >= kFirstBand)
            t.lBandMaskAll += BandModeBit(i);
    }

    ModesReset(t);
    for (int i = 0; i < kModeCountBuiltIn; ++i) {
        const ModeRow& m = kModes[i];
        ModeAdd(QString::fromLatin1(m.name), QString::fromLatin1(m.submode), m.type,
                QString::fromLatin1(m.exportForm), m.alias);
        // True once, at i = 212, when the 213th row has just been added.
        if (i + 1 == kModeCountADIF)
            t.iModeCountADIF = t.ModeCount();
    }
    // Marks where the custom rows begin: ModeDelete and CustomModeOptions start at the row after
    // this count. It must be taken before any custom mode is added.
    t.iModeCountBuiltIn = t.ModeCount();
}

// Searches in two passes, entries 5-14 by MHz key and then 15-24 by their inclusive edges. 14250 /
// 1000 = 14 gives entry 9, and so does 14400, which InBand refuses. 146000 fits no key, but lies
// between 144000 and 148000 and gives entry 15.
int BandFromFrequency(int32_t kHz)
{
    if (kHz <= 0)
        return 0;
    const Tables& t = Table();
    int mhz = kHz / 1000;
    // 10 m and 6 m span several whole MHz but have one key each, so the others are mapped to it
    // first: 29600 becomes 29, then 28, entry 13; 52100 becomes 52, then 50, entry 14.
    if (mhz == 29)
        mhz = 28;
    else if (mhz >= 51 && mhz <= 53)
        mhz = 50;
    for (int i = kFirstBand; i <= kLastMHzBand; ++i)
        if (t.iBandMHz[i] == mhz)
            return i;
    for (int i = kLastMHzBand + 1; i <= kBandModeCount; ++i)
        if (t.lBandLowKHz[i] <= kHz && kHz <= t.lBandHighKHz[i])
            return i;
    return 0;
}

int BandFromName(const QString& name)
{
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return 0;
    const Tables& t = Table();
    for (int i = kFirstBand; i <= kBandModeCount; ++i) {
        QString candidate = t.sBandModeName[i].toUpper();
        // The names of entries 5-15 are bare numbers of metres, so "20" becomes "20M" before the
        // comparison, and a wanted text of just "20" matches nothing. From entry 16 on the unit is
        // already part of the name.
        if (i <= 15)
            candidate += QLatin1Char('M');
        if (candidate == wanted)
            return i;
    }
    return 0;
}

namespace {

// The ADIF 3.1.6 band table (see data/LICENSE-adif.txt), which other programs and LoTW hold BAND and
// FREQ to, in the whole kHz the log keeps: an edge between two kHz takes the kHz a frequency on it is
// stored as (2190 m, 135.7-137.8 kHz, is 136-138), and 6 m keeps 54000 kHz while 5 m begins above it.
// These are not the log's own bands: 60 m begins at 5060 kHz, 160 m at 1800 kHz.
const BandADIFRow kADIFBands[] = {
    {136, 138, "2190M"},             {472, 479, "630M"},
    {501, 504, "560M"},              {1800, 2000, "160M"},
    {3500, 4000, "80M"},             {5060, 5450, "60M"},
    {7000, 7300, "40M"},             {10100, 10150, "30M"},
    {14000, 14350, "20M"},           {18068, 18168, "17M"},
    {21000, 21450, "15M"},           {24890, 24990, "12M"},
    {28000, 29700, "10M"},           {40000, 45000, "8M"},
    {50000, 54000, "6M"},            {54001, 69900, "5M"},
    {70000, 71000, "4M"},            {144000, 148000, "2M"},
    {222000, 225000, "1.25M"},       {420000, 450000, "70cm"},
    {902000, 928000, "33cm"},        {1240000, 1300000, "23cm"},
    {2300000, 2450000, "13cm"},      {3300000, 3500000, "9cm"},
    {5650000, 5925000, "6cm"},       {10000000, 10500000, "3cm"},
    {24000000, 24250000, "1.25CM"},  {47000000, 47200000, "6mm"},
    {75500000, 81000000, "4mm"},     {119980000, 123000000, "2.5mm"},
    {134000000, 149000000, "2mm"},   {241000000, 250000000, "1mm"},
    {300000000, 7500000000, "submm"},
};

}  // namespace

// The ranges do not overlap, so the first hit is the only one. The type is int64_t because the
// last edge, 7500000000 kHz, is beyond int32_t. The result points into a constant table: it stays
// valid for the whole run and is not to be freed.
const BandADIFRow* BandADIF(int64_t kHz)
{
    for (const BandADIFRow& b : kADIFBands)
        if (b.lowKHz <= kHz && kHz <= b.highKHz)
            return &b;
    return nullptr;
}

// Case is ignored because the table itself mixes it, "20M" beside "70cm". An empty or blank name
// matches no row.
const BandADIFRow* BandADIFNamed(QStringView name)
{
    const QStringView wanted = name.trimmed();
    for (const BandADIFRow& b : kADIFBands)
        if (wanted.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

bool InBand(double kHz)
{
    // The limits are tested before the cast: NaN fails them, and anything below 1e13 fits int64_t.
    // Rounding decides at an edge: 14350.4 becomes 14350 and is in 20M, 14350.6 becomes 14351 and
    // is not.
    return kHz >= 0 && kHz < 1e13 && BandADIF(int64_t(std::nearbyint(kHz))) != nullptr;
}

QString BandNameADIF(int32_t kHz)
{
    const BandADIFRow* band = BandADIF(kHz);
    return band ? QString::fromLatin1(band->name) : QString();
}

// All five lists must grow together, one element each; otherwise a row number would mean different
// modes in different lists. The export form is kept exactly as passed, neither cut nor
// upper-cased.
void ModeAdd(const QString& name, const QString& submode, int type, const QString& exportForm, bool alias)
{
    Tables& t = Table();
    // Covers a row added before BandsModesInit. Without the placeholder the first mode would land
    // in row 0, which ModeFind does not search and ModeKey refuses.
    if (t.sModeName.isEmpty())
        ModesReset(t);
    t.sModeName.append(name.trimmed().toUpper().left(8));
    t.sModeSubmode.append(submode.trimmed().toUpper().left(8));
    t.iModeType.append(type);
    t.sModeADIF.append(exportForm);
    t.bModeAlias.append(alias);
}

void ModeDelete(const QString& name)
{
    Tables& t = Table();
    const QString wanted = name.toUpper();
    // The scan starts past the built-in rows, so a built-in mode stays even when its exact name is
    // given.
    for (int row = t.iModeCountBuiltIn + 1; row <= t.ModeCount(); ++row) {
        if (t.sModeName[row] == wanted) {
            t.sModeName.removeAt(row);
            t.sModeSubmode.removeAt(row);
            t.iModeType.removeAt(row);
            t.sModeADIF.removeAt(row);
            t.bModeAlias.removeAt(row);
            // Later rows have now moved up by one, so a row number kept from before the call may
            // point to another mode or past the end.
            return;
        }
    }
}

// Compares whole texts, not beginnings: "QPSK" becomes "QPSK31" while "QPSK63" stays as it is.
// "ASCII" becomes "ASCI", the key of the RTTY submode row. A result is not mapped a second time.
QString ModeNormalize(const QString& mode)
{
    const QString m = mode.toUpper().trimmed();
    static const struct {
        const char* text;
        const char* result;
    } kSpellings[] = {
        {"ASC", "ASCI"},     {"ASCII", "ASCI"},   {"AMT", "TOR"},     {"AMTO", "TOR"},      {"CLOV", "CLO"},
        {"PACT", "PAC"},     {"PACTOR2", "PAC2"}, {"PACTOR3", "PAC3"}, {"PACK", "PKT"},     {"PSK3", "PSK31"},
        {"BPSK31", "PSK31"}, {"QPSK", "QPSK31"},  {"QPSK3", "QPSK31"}, {"TTY", "RTTY"},     {"VIDE", "VIDEO"},
    };
    for (const auto& s : kSpellings)
        if (m == QLatin1String(s.text))
            return QString::fromLatin1(s.result);
    return m;
}

QString ModeKey(int row)
{
    const Tables& t = Table();
    // Row 0 and rows past the end give an empty key, so the result of ModeFind can be passed on
    // without a check.
    if (row < 1 || row > t.ModeCount())
        return {};
    return t.sModeSubmode[row].isEmpty() ? t.sModeName[row] : t.sModeSubmode[row];
}

// The first matching row wins, and built-in rows come before custom ones. " tty" is normalised to
// "RTTY" and finds the RTTY row that has no submode; the rows with a submode answer to that
// submode instead.
int ModeFind(const QString& mode)
{
    const QString wanted = ModeNormalize(mode);
    if (wanted.isEmpty())
        return 0;
    const Tables& t = Table();
    for (int row = 1; row <= t.ModeCount(); ++row)
        if (ModeKey(row) == wanted)
            return row;
    return 0;
}

// Takes the pair from the export form if there is one, else from the row itself. "C4FM" gives
// DIGITALVOICE and C4FM by its form; "FT4" has none and gives MFSK and FT4; "PACKET" gives PKT
// with no submode.
bool ModeToADIF(const QString& mode, QString& adifMode, QString& adifSubmode)
{
    adifMode.clear();
    adifSubmode.clear();
    const int row = ModeFind(mode);
    if (row == 0)
        return false;
    const Tables& t = Table();
    const QString& form = t.sModeADIF[row];
    if (!form.isEmpty()) {
        const qsizetype slash = form.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            adifMode = form.left(slash);
            adifSubmode = form.mid(slash + 1);
        } else {
            adifMode = form;
        }
    } else {
        adifMode = t.sModeName[row];
        adifSubmode = t.sModeSubmode[row];
    }
    return !adifMode.isEmpty();
}

bool ModeFromADIF(const QString& adifMode, const QString& adifSubmode, QString& modeKey)
{
    modeKey.clear();
    int row = 0;
    // The submode is tried first because it is the more exact of the two: MFSK with FT4 gives
    // "FT4". When the table does not know it, the mode decides alone, so MFSK with an unlisted
    // submode gives "MFSK".
    if (!adifSubmode.isEmpty())
        row = ModeFind(adifSubmode);
    if (row == 0)
        row = ModeFind(adifMode);
    if (row > 0) {
        modeKey = ModeKey(row);
    } else {
        // Families whose many submodes the table does not list.
        const QString m = adifMode.toUpper().trimmed();
        const QString s = adifSubmode.toUpper().trimmed();
        // Reached when neither text found a row, for example an empty mode with the submode
        // "OLIVIA 8/250". DIGITALVOICE is longer than the eight characters of a key, so without a
        // known submode it ends up here and becomes "D-VOICE".
        if (m.startsWith(QLatin1String("OLIVIA")) || s.startsWith(QLatin1String("OLIVIA")))
            modeKey = QStringLiteral("OLIVIA");
        else if (m.startsWith(QLatin1String("OPERA")) || s.startsWith(QLatin1String("OPERA")))
            modeKey = QStringLiteral("OPERA");
        else if (m == QLatin1String("DIGITALVOICE") || s == QLatin1String("DIGITALVOICE"))
            modeKey = QStringLiteral("D-VOICE");
    }
    return !modeKey.isEmpty();
}

QString ModeFromFrequency(int64_t hz, int& modeClass)
{
    const double kHz = double(hz) / 1000.0;
    const int band = BandFromFrequency(NearestKHz(kHz));
    // Set before any return, so the caller gets a class in every case. 7040000 Hz is 7040 kHz,
    // below the 40 m split of 7070, and gives CW; 7150000 Hz is phone and runs on to "LSB".
    modeClass = SplitModeClass(kHz, band);
    if (modeClass == TypeCW)
        return QStringLiteral("CW");
    // Has to stand before the next test, which takes everything from 9 MHz up and would answer
    // "USB" here.
    if (hz >= 29510000 && hz <= 29700000)
        return QStringLiteral("FM");
    // The sideband changes at 9 MHz, LSB below and USB from there up, with 5.1 to 5.5 MHz as the
    // USB exception.
    if ((hz >= 5100000 && hz <= 5500000) || hz >= 9000000)
        return QStringLiteral("USB");
    return QStringLiteral("LSB");
}

QString RSTDefault(const QString& mode, const QString& freqMHz)
{
    int type = 0;
    // "?" counts as no mode. Any other text settles the matter by itself: an unknown mode leaves
    // type 0 and gives "59" without a look at the frequency.
    if (!mode.isEmpty() && mode != QLatin1String("?")) {
        const int row = ModeFind(mode);
        type = row > 0 ? Table().iModeType[row] : 0;
    } else if (!freqMHz.isEmpty()) {
        double rounded = 0;
        try {
            rounded = MVal::MHzTextToKHz(freqMHz);
        } catch (const RtException&) {
            rounded = 0;  // a number beyond range names no band
        }
        const int32_t kHz = NearestKHz(rounded);
        const int band = BandFromFrequency(kHz);
        // 14025 kHz lies in the 20 m band below its split of 14150, so it counts as CW and gives
        // "599". A frequency in no band keeps type 0 and gives "59".
        type = band == 0 ? 0 : SplitModeClass(double(kHz), band);
    }
    return (type == TypeCW || type == TypeData) ? QStringLiteral("599") : QStringLiteral("59");
}

bool CustomModeFromOption(const QString& value)
{
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    // Needs at least one character on each side of the first comma.
    if (comma < 1 || comma >= value.size() - 1)
        return false;
    const QString name = value.left(comma).trimmed().toUpper();
    const QString typeText = value.mid(comma + 1).trimmed();
    qsizetype digits = 0;
    // isDigit also accepts the digits of other scripts; the test against 128 keeps the ASCII ones.
    // The limit of four digits below keeps toInt far from overflow.
    while (digits < typeText.size() && typeText[digits].isDigit() && typeText[digits].unicode() < 128)
        ++digits;
    if (digits == 0 || digits > 4)
        return false;
    const int type = typeText.left(digits).toInt();
    // ModeFind normalises the name, so "TTY" is refused too, as it stands for RTTY. The check
    // works against the rows present at the time, so the built-in ones must already be loaded.
    if (type < TypePhone || type > TypeData || name.isEmpty() || ModeFind(name) > 0)
        return false;
    // An export form may follow the type ("Mode=FT2,4,MFSK/FT2"); readers that stop at the type skip it.
    const QString exportForm = typeText.mid(digits).startsWith(QLatin1Char(','))
                                   ? typeText.mid(digits + 1).trimmed().toUpper()
                                   : QString();
    // The submode stays empty so that the name is the key, and the ADIF pair travels in the export
    // form. "FT2,4,MFSK/FT2" adds the name FT2 with type 4 and the form MFSK/FT2.
    ModeAdd(name, QString(), type, exportForm, false);
    return true;
}

// Writes what CustomModeFromOption reads back, with "Mode=" in front, which the caller has to take
// off first. The built-in rows are left out because BandsModesInit supplies them.
QStringList CustomModeOptions()
{
    const Tables& t = Table();
    QStringList lines;
    for (int row = t.iModeCountBuiltIn + 1; row <= t.ModeCount(); ++row) {
        QString line = QStringLiteral("Mode=%1,%2").arg(t.sModeName[row]).arg(t.iModeType[row]);
        if (!t.sModeADIF[row].isEmpty())
            line += QLatin1Char(',') + t.sModeADIF[row];
        lines << line;
    }
    return lines;
}

}  // namespace MBandsModes
