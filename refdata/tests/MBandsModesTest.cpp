// Bands by frequency and name, the mode table's look-ups, ADIF mapping, default reports and custom modes.

#include "refdata/MBandsModes.h"

#include <gtest/gtest.h>

namespace {
// Checks the band and mode tables through MBandsModes' static functions: frequencies and names to
// band numbers, mode texts to row numbers, rows to and from ADIF, and default reports. The
// functions work on one shared table, so the fixture rebuilds it before and after each test. The
// expected row numbers depend on that: the first custom mode lands in row 230 only when just the
// 229 built-in rows are present.
struct BandsModes : ::testing::Test {
    void SetUp() override { MBandsModes::BandsModesInit(); }
    // Custom rows added by a test would otherwise stay in the shared table for whatever runs next
    // in the same process.
    void TearDown() override { MBandsModes::BandsModesInit(); }
};
}  // namespace

// On HF the lookup cuts kHz to whole MHz, so 14999 still gives band 9 although it lies above the
// 20 m band, and 2000 already gives 0. Higher up the edges count and the upper one can belong to
// the band: 148000 gives 15, 148001 gives 0. Band 0 means no band, which also covers zero and
// negative input.
TEST_F(BandsModes, BandFromFrequencyGoesByWholeMHzOnHFAndByEdgesAbove)
{
    const struct {
        int32_t kHz;
        int band;
    } cases[] = {
        {0, 0},        {-5, 0},       {1000, 5},     {1999, 5},     {2000, 0},      {3500, 6},
        {5350, 0},     {14000, 9},    {14350, 9},    {14999, 9},    {28000, 13},    {29999, 13},
        {30000, 0},    {50000, 14},   {53999, 14},   {54000, 0},    {143999, 0},    {144000, 15},
        {148000, 15},  {148001, 0},   {222000, 16},  {225000, 16},  {432100, 17},   {10368000, 23},
        {24250000, 24}, {24250001, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MBandsModes::BandFromFrequency(c.kHz), c.band) << c.kHz;
}

// Case and outer blanks don't matter, but the unit does. The 222 MHz band goes by the table's own
// name, 125cm, so the ADIF spelling 1.25M finds nothing here.
TEST_F(BandsModes, BandFromNameNeedsTheUnit)
{
    const struct {
        const char* name;
        int band;
    } cases[] = {
        {"20m", 9},  {" 20M ", 9}, {"160", 0},   {"160M", 5}, {"2M", 15},  {"125CM", 16},
        {"70cm", 17}, {"12MM", 24}, {"1.25M", 0}, {"", 0},     {"6m", 14},  {"3CM", 23},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MBandsModes::BandFromName(c.name), c.band) << c.name;
}

// These ranges are separate from those of BandFromFrequency: 2000 kHz is still 160M here but band
// 0 there, and 4M or 2190M have a name. Both edges belong to a band, and where two bands meet the
// lower one wins: 54000 is 6M, 54001 is 5M.
TEST_F(BandsModes, BandNameADIF)
{
    const struct {
        int32_t kHz;
        const char* name;
    } cases[] = {
        {14000, "20M"},   {1830, "160M"},    {50000, "6M"},    {144000, "2M"},   {222000, "1.25M"},
        {420000, "70cm"}, {1296000, "23cm"}, {24000000, "1.25CM"}, {135, ""},    {136, "2190M"},
        {138, "2190M"},   {139, ""},         {5059, ""},       {5060, "60M"},    {5450, "60M"},
        {5500, ""},       {70000, "4M"},     {71000, "4M"},    {100000, ""},     {1500, ""},
        {2000, "160M"},   {475, "630M"},     {503, "560M"},    {40000, "8M"},    {54000, "6M"},
        {54001, "5M"},    {29700, "10M"},    {29701, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MBandsModes::BandNameADIF(c.kHz), c.name) << c.kHz;
}

// Entry n owns bit n - 1, so entry 9 has 1 << 8 = 256. Entries 1 to 4 are mode classes and the
// bands run from 5 to 24, which makes the band mask 2^24 - 16 = 16777200 with its low four bits
// clear.
TEST_F(BandsModes, EntriesOwnOneBitEachAndTheBandMaskHoldsNoModeClass)
{
    const auto& t = MBandsModes::Table();
    EXPECT_EQ(MBandsModes::BandModeBit(9), 256);
    EXPECT_EQ(MBandsModes::BandModeBit(24), 8388608);
    EXPECT_EQ(t.lBandMaskAll, 16777200);
    EXPECT_EQ(t.lBandMaskAll & 15, 0);
    EXPECT_EQ(t.sBandModeName[3], "CW");
    EXPECT_EQ(t.sBandModeName[16], "125cm");
    EXPECT_EQ(t.iBandModeFlags[1], 0);
    EXPECT_EQ(t.iBandModeFlags[4], 1);
    EXPECT_EQ(t.iBandModeFlags[13], 6);
    EXPECT_EQ(t.iBandModeFlags[15], 10);
    EXPECT_EQ(t.iBandModeFlags[17], 18);
    EXPECT_EQ(t.lBandSplitKHz[8], 10150);
    EXPECT_EQ(t.lBandSplitKHz[16], 0);
}

// Rows count from 1, since 0 means not found. The ADIF rows end at 213 and 16 further built-in
// rows follow up to 229. Inserting a row shifts the numbers expected in this and other tests.
TEST_F(BandsModes, TheBuiltInRows)
{
    const auto& t = MBandsModes::Table();
    EXPECT_EQ(t.iModeCountADIF, 213);
    EXPECT_EQ(t.iModeCountBuiltIn, 229);
    EXPECT_EQ(t.ModeCount(), 229);
    const struct {
        int row;
        const char* name;
        const char* submode;
        int type;
        // Empty when the row exports under its own name and submode; otherwise MODE or
        // MODE/SUBMODE, which ModeToADIF splits at the slash.
        const char* exportForm;
        bool alias;
    } rows[] = {
        {1, "AM", "", 2, "", false},          {4, "VIDEO", "", 2, "ATV", true},    {11, "CW", "", 3, "", false},
        {12, "CW", "PCW", 4, "", false},      {14, "D-VOICE", "", 4, "DIGITALVOICE", true},
        {17, "D-VOICE", "FREEDV", 4, "DIGITALVOICE/FREEDV", false},
        {36, "FT8", "", 4, "", false},        {96, "MFSK", "FT4", 4, "", false},  {120, "PSK", "PSK31", 4, "", false},
        {171, "RTTY", "ASCI", 4, "", false},  {172, "ASCII", "", 4, "RTTY/ASCI", true},
        {179, "SSB", "USB", 2, "", false},    {180, "PHONE", "", 2, "SSB", true},  {213, "WSPR", "", 4, "", false},
        {219, "A4", "", 4, "FAX", false},     {224, "F4", "", 2, "FAX", false},    {229, "J3E", "", 2, "SSB", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(t.sModeName[r.row], r.name) << r.row;
        EXPECT_EQ(t.sModeSubmode[r.row], r.submode) << r.row;
        EXPECT_EQ(t.iModeType[r.row], r.type) << r.row;
        EXPECT_EQ(t.sModeADIF[r.row], r.exportForm) << r.row;
        EXPECT_EQ(t.bModeAlias[r.row], r.alias) << r.row;
    }
}

// A submode serves as a key too: PCW finds row 12, while CW finds the plain row 11. Shortened
// texts such as PSK3 or VIDE still match, and ASCII lands on the RTTY/ASCI row 171, not on its
// alias row 172.
TEST_F(BandsModes, ModeFindMatchesKeysAfterNormalising)
{
    const struct {
        const char* mode;
        int row;
    } cases[] = {
        {"cw", 11},   {"PCW", 12},   {" usb ", 179}, {"SSB", 177},  {"LSB", 178},  {"PSK3", 120},
        {"BPSK31", 120}, {"QPSK", 133}, {"ASCII", 171}, {"ASC", 171}, {"VIDE", 4},  {"PACT", 108},
        {"PACTOR", 112}, {"PACTOR2", 109}, {"TTY", 170}, {"A1A", 215}, {"J3E", 229}, {"", 0},
        {"?", 0},     {"PSK", 117},  {"ft8", 36},     {"FT4", 96},   {"NOSUCH", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MBandsModes::ModeFind(c.mode), c.row) << c.mode;
}

TEST_F(BandsModes, ModeToADIF)
{
    // A custom mode without an export form goes out under its own name.
    MBandsModes::ModeAdd("MYMODE", "", 4, "", false);
    const struct {
        const char* mode;
        bool found;
        const char* adifMode;
        const char* adifSubmode;
    } cases[] = {
        {"USB", true, "SSB", "USB"},    {"PSK31", true, "PSK", "PSK31"},  {"CW", true, "CW", ""},
        {"PHONE", true, "SSB", ""},     {"ASCII", true, "RTTY", "ASCI"},  {"VIDEO", true, "ATV", ""},
        {"D-VOICE", true, "DIGITALVOICE", ""}, {"J3E", true, "SSB", ""}, {"A1A", true, "CW", ""},
        {"FT8", true, "FT8", ""},       {"FT4", true, "MFSK", "FT4"},     {"FREEDV", true, "DIGITALVOICE", "FREEDV"},
        {"mymode", true, "MYMODE", ""}, {"NOSUCH", false, "", ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that the NOSUCH case proves both outputs are emptied on failure,
        // not left as they were.
        QString mode = "x", submode = "y";
        EXPECT_EQ(MBandsModes::ModeToADIF(c.mode, mode, submode), c.found) << c.mode;
        EXPECT_EQ(mode, c.adifMode) << c.mode;
        EXPECT_EQ(submode, c.adifSubmode) << c.mode;
    }
}

// The submode decides when it is known, even beside an unknown mode: XX with OLIVIA 16/1000 gives
// OLIVIA. Without one the export forms are read backwards, so DIGITALVOICE gives D-VOICE.
TEST_F(BandsModes, ModeFromADIF)
{
    const struct {
        const char* mode;
        const char* submode;
        bool found;
        const char* key;
    } cases[] = {
        {"SSB", "USB", true, "USB"},      {"SSB", "", true, "SSB"},          {"MFSK", "MFSK16", true, "MFSK16"},
        {"RTTY", "ASCI", true, "ASCI"},   {"JT65", "JT65B", true, "JT65B"},  {"OLIVIA", "OLIVIA 8/500", true, "OLIVIA"},
        {"OPERA-BEACON", "", true, "OPERA"}, {"XX", "OLIVIA 16/1000", true, "OLIVIA"},
        {"DIGITALVOICE", "", true, "D-VOICE"}, {"FT8", "", true, "FT8"},      {"MFSK", "FT4", true, "FT4"},
        {"DIGITALVOICE", "FREEDV", true, "FREEDV"}, {"NOSUCH", "", false, ""}, {"", "", false, ""},
    };
    for (const auto& c : cases) {
        QString key = "x";
        EXPECT_EQ(MBandsModes::ModeFromADIF(c.mode, c.submode, key), c.found) << c.mode << "/" << c.submode;
        EXPECT_EQ(key, c.key) << c.mode << "/" << c.submode;
    }
}

// The split itself counts as phone: 7069999 Hz is CW, 7070000 is LSB. On 5 MHz the sideband is USB
// despite the low frequency, and a frequency of 0 falls back to LSB.
TEST_F(BandsModes, ModeFromFrequencyUsesTheSplit)
{
    const struct {
        // In Hz, unlike the kHz of the band functions; the 24 GHz band would overflow 32 bits.
        int64_t hz;
        const char* mode;
        int modeClass;
    } cases[] = {
        {7030000, "CW", 3},   {7070000, "LSB", 2},   {7069999, "CW", 3},   {14200000, "USB", 2},
        {3700000, "LSB", 2},  {28500000, "USB", 2},  {29600000, "FM", 2},  {29510000, "FM", 2},
        {5357000, "USB", 2},  {144050000, "CW", 3},  {432100000, "USB", 2}, {0, "LSB", 2},
        {10120000, "CW", 3},  {10150000, "USB", 2},
    };
    for (const auto& c : cases) {
        int modeClass = 0;
        EXPECT_EQ(MBandsModes::ModeFromFrequency(c.hz, modeClass), c.mode) << c.hz;
        EXPECT_EQ(modeClass, c.modeClass) << c.hz;
    }
}

// Only an empty mode or "?" lets the frequency decide. NOSUCH at 14.025 gives 59, although that
// frequency alone gives 599. The frequency is MHz text and may have a decimal comma.
TEST_F(BandsModes, RSTDefaultByModeElseByFrequency)
{
    const struct {
        const char* mode;
        const char* freq;
        const char* rst;
    } cases[] = {
        {"CW", "", "599"},      {"USB", "", "59"},       {"PSK31", "", "599"},   {"NOSUCH", "14.025", "59"},
        {"", "14.025", "599"},  {"", "14.200", "59"},    {"?", "7,03", "599"},  {"", "432.1", "59"},
        {"", "", "59"},         {"?", "", "59"},         {"", "5.357", "59"},    {"", "14.150", "59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MBandsModes::RSTDefault(c.mode, c.freq), c.rst) << c.mode << " " << c.freq;
}

// The name is cut to eight characters after trimming, hence VERYLONG.
TEST_F(BandsModes, ModeAddTrimsUpperCasesAndCuts)
{
    MBandsModes::ModeAdd("  verylongname ", " sub ", 3, "", false);
    const auto& t = MBandsModes::Table();
    EXPECT_EQ(t.sModeName.last(), "VERYLONG");
    EXPECT_EQ(t.sModeSubmode.last(), "SUB");
    EXPECT_EQ(MBandsModes::ModeFind("sub"), 230);
}

TEST_F(BandsModes, ModeDeleteRemovesOnlyCustomRows)
{
    MBandsModes::ModeAdd("ONE", "", 2, "", false);
    MBandsModes::ModeAdd("TWO", "", 3, "", false);
    MBandsModes::ModeDelete("CW");  // built-in: stays
    MBandsModes::ModeDelete("nosuch");
    EXPECT_EQ(MBandsModes::Table().ModeCount(), 231);
    EXPECT_EQ(MBandsModes::ModeFind("CW"), 11);

    // Deleting row 230 moves TWO from 231 to 230, so a custom row number doesn't survive a
    // deletion. The type is checked as well because the columns are parallel lists that have to
    // shift together.
    MBandsModes::ModeDelete("one");
    EXPECT_EQ(MBandsModes::Table().ModeCount(), 230);
    EXPECT_EQ(MBandsModes::ModeFind("TWO"), 230);
    EXPECT_EQ(MBandsModes::Table().iModeType[230], 3);
    EXPECT_EQ(MBandsModes::ModeFind("ONE"), 0);
}

// The cases build on each other: VARA,2 is refused because VARA,4 is already in. Types outside 2
// to 4 are refused, and a number is read up to its first other character, so 4x counts as 4.
TEST_F(BandsModes, CustomModesFromAndToTheOptionFile)
{
    const struct {
        const char* value;
        bool added;
    } cases[] = {
        {"VARA,4", true}, {" js9 , 4 ", true}, {"CW,3", false}, {"VARA,2", false}, {"X,5", false},
        {"Y,1", false},  {",3", false},       {"Z,", false},   {"NOCOMMA", false}, {"ROBOT36,4x", true},
        {"FSQ2,abc", false},
        {"FT8,4", false},  // built in now: a custom FT8 of an older option file goes
    };
    for (const auto& c : cases)
        EXPECT_EQ(MBandsModes::CustomModeFromOption(c.value), c.added) << c.value;
    // Written back in the order added, normalised and with the Mode= key that the values read
    // above don't carry.
    EXPECT_EQ(MBandsModes::CustomModeOptions(), QStringList({"Mode=VARA,4", "Mode=JS9,4", "Mode=ROBOT36,4"}));
    EXPECT_EQ(MBandsModes::RSTDefault("vara", ""), "599");
}
