#pragma once
// The band table and the mode table.
//
// Bands and mode classes share one index space of 24 entries (the band/mode index): 1-4 are the mode
// classes "Mixed", "Phone", "CW", "RTTY", 5-24 the bands from "160" to "12mm" in ascending frequency.
// Entry i owns the bit 2^(i-1), so a set of bands and classes fits one 32-bit mask.
//
// A mode row has a name, an optional submode, a type (2 phone, 3 CW, 4 data: the indexes of the
// classes above), an ADIF export form and an alias flag. Its key is its submode when it has one, else
// its name; a QSO's mode field holds a key. Rows 1-213 are the ADIF modes with their submodes and
// aliases (every ADIF 3.1.6 name that fits a key; the digital modes FT8, FT4, JS8 ... are data),
// 214-229 the ITU emission designators, and the operator's custom modes follow.
//
// Both tables are built once by BandsModesInit; only custom modes change afterwards.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace MBandsModes {

constexpr int kBandModeCount = 24;
constexpr int kFirstBand = 5;

// Kind bits of iBandModeFlags.
enum BandKind : int { KindModeClass = 1, KindBand = 2, KindHF = 4, KindVHF = 8, KindUHF = 16 };

// Mode types, equal to the band/mode indexes of their classes.
enum ModeType : int { TypePhone = 2, TypeCW = 3, TypeData = 4 };

struct Tables {
    // Band/mode entries 1-24; element 0 is never used.
    std::array<QString, kBandModeCount + 1> sBandModeName;
    std::array<int, kBandModeCount + 1> iBandMHz{};        // whole-MHz key, entries 5-14
    std::array<int32_t, kBandModeCount + 1> lBandLowKHz{};  // band edges, entries 5-24
    std::array<int32_t, kBandModeCount + 1> lBandHighKHz{};
    std::array<int32_t, kBandModeCount + 1> lBandSplitKHz{};  // CW below, phone at or above; 0 = no split
    std::array<int, kBandModeCount + 1> iBandModeFlags{};
    int32_t lBandMaskAll = 0;

    // Mode rows 1 to ModeCount(); row 0 is never used.
    QStringList sModeName;
    QStringList sModeSubmode;
    QList<int> iModeType;
    QStringList sModeADIF;
    QList<bool> bModeAlias;
    int iModeCountADIF = 0;
    int iModeCountBuiltIn = 0;

    int ModeCount() const { return int(sModeName.size()) - 1; }
};

// The program's one band and mode table (empty until BandsModesInit).
Tables& Table();

// Fills the band table and the built-in mode rows; custom modes are dropped.
void BandsModesInit();

// The bit of a band/mode entry.
constexpr int32_t BandModeBit(int index) { return int32_t(1) << (index - 1); }

// --- bands -----------------------------------------------------------------------------------------
// The band of a frequency in kHz (5-24), 0 when it lies in none. HF bands and 6 m go by whole MHz.
int BandFromFrequency(int32_t kHz);
// The band of "20M", "125CM", "12MM" ... (5-24), 0 when none.
int BandFromName(const QString& name);
// The ADIF band name of a frequency in kHz ("20M", "70cm", "1.25M", "2190M" ...) by the edges of the
// ADIF band table, not by the log's own bands; "" between the table's bands.
QString BandNameADIF(int32_t kHz);
// A row of that table: whole-kHz edges and the name as BandNameADIF gives it.
struct BandADIFRow {
    int64_t lowKHz;
    int64_t highKHz;
    const char* name;
};
// The row holding a frequency in kHz (up to the 7.5 THz of its last band), nullptr between its bands.
const BandADIFRow* BandADIF(int64_t kHz);
// The row of a band name in any case ("6MM", "20m"), nullptr for a name the table lacks.
const BandADIFRow* BandADIFNamed(QStringView name);
// True for a frequency in kHz (taken to whole kHz, halves to even) that a row of that table holds: the
// one meaning of "in a band" wherever a frequency comes in (the entry, every import, the radio). The
// table holds the log's own bands at their edges and those the log keeps no band of its own for (60 m,
// 4 m, 630 m ...); 0, a negative value and anything beyond the table's last band are in none.
bool InBand(double kHz);

// --- modes -----------------------------------------------------------------------------------------
// Appends a row: name and submode trimmed, upper-cased and cut to 8 characters. Checks nothing.
void ModeAdd(const QString& name, const QString& submode, int type, const QString& exportForm, bool alias);
// Removes the first custom row of that name (upper-cased, exact); later rows move up.
void ModeDelete(const QString& name);
// The text upper-cased and trimmed, with the old spellings (ASCII, PACTOR2, TTY ...) mapped.
QString ModeNormalize(const QString& mode);
// The row whose key equals the normalised text, 0 when none.
int ModeFind(const QString& mode);
// The key of a row: its submode, else its name.
QString ModeKey(int row);
// ADIF MODE and SUBMODE of a mode text; false (both empty) when no row matches.
bool ModeToADIF(const QString& mode, QString& adifMode, QString& adifSubmode);
// The mode key of an ADIF MODE / SUBMODE pair; false (key empty) when nothing fits.
bool ModeFromADIF(const QString& adifMode, const QString& adifSubmode, QString& modeKey);
// "CW", "LSB", "USB" or "FM" for a frequency in Hz; the class (3 CW, 2 phone) through modeClass.
QString ModeFromFrequency(int64_t hz, int& modeClass);
// "599" for CW and data modes, "59" otherwise; without a mode the frequency (MHz text) decides.
QString RSTDefault(const QString& mode, const QString& freqMHz);

// --- custom modes in the option file ----------------------------------------------------------------
// Adds the custom mode of one "Mode" line's value ("NAME,type", or "NAME,type,MODE/SUBMODE" for one
// the ADIF import made from a submode, with its export form). False, adding nothing, when the value
// is malformed, the type is not 2-4 or the name is already known.
bool CustomModeFromOption(const QString& value);
// The lines the option file keeps for the custom modes, "Mode=NAME,type" (",MODE/SUBMODE" after it
// when the row has an export form) in row order.
QStringList CustomModeOptions();

}  // namespace MBandsModes
