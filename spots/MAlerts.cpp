/*
 * Turns the operator's alert filter lists, words parted by blanks, into the one shared
 * FilterTables. AlertOptionsParse offers each word to helpers that return false when it is not
 * theirs, and the kind of list decides which helpers are asked and whether a refusal is an error.
 * Calls add to what the tables already hold, so lists of several kinds can be parsed in turn, and
 * AlertOptionsReset has to come before a fresh set. Parsing stops at the first bad word, but
 * entries made before it stay. A mixed list is also sorted into the four separate inhibit texts of
 * the options.
 */
#include "spots/MAlerts.h"

#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QStringList>
#include <cmath>
#include <utility>
#include <vector>

namespace MAlerts {

namespace {

const QString kPrefix = QStringLiteral("PacketCluster alerts - ");

struct Segment {
    float low;
    float high;
};

// Band segments of the US licence classes, MHz.
const std::pair<const char*, std::vector<Segment>>& LicenceClass(int which)
{
    // Built once, on the first call. The index is not checked, so callers must pass 0 to 3.
    static const std::pair<const char*, std::vector<Segment>> classes[] = {
        {"NOVICE", {{28.1f, 28.5f}, {21.1f, 21.2f}, {7.1f, 7.15f}, {3.675f, 3.725f}}},
        {"GENERAL",
         {{28.0f, 28.1f}, {28.5f, 29.7f}, {24.89f, 24.99f}, {21.025f, 21.1f}, {21.3f, 21.45f}, {18.068f, 18.168f},
          {14.025f, 14.15f}, {14.225f, 14.35f}, {10.1f, 10.15f}, {7.025f, 7.1f}, {7.225f, 7.3f}, {3.525f, 3.675f},
          {3.85f, 4.0f}, {1.8f, 2.0f}}},
        {"ADVANCED", {{21.225f, 21.3f}, {14.175f, 14.225f}, {7.15f, 7.225f}, {3.775f, 3.85f}}},
        {"EXTRA",
         {{21.0f, 21.025f}, {21.2f, 21.225f}, {14.0f, 14.025f}, {14.15f, 14.175f}, {7.0f, 7.025f}, {3.5f, 3.525f},
          {3.725f, 3.775f}}},
    };
    return classes[which];
}

// A full range table drops further ranges without a word; the inhibit lists count as set all the same.
void RangeAdd(FilterTables& t, float low, float high)
{
    if (t.iInhibitRangeCount < kRangeLimit) {
        // The count goes up before the store, so slots run from 1 and the last one used is
        // kRangeLimit itself.
        ++t.iInhibitRangeCount;
        t.xInhibitLowMHz[t.iInhibitRangeCount] = low;
        t.xInhibitHighMHz[t.iInhibitRangeCount] = high;
    }
    t.bInhibitListsActive = true;
}

// Adds the ranges of a band word; false when the word is no band word.
bool BandWordAdd(FilterTables& t, const QString& word)
{
    // Covers everything from 50 MHz up; the high end only stands for no upper limit.
    if (word == QLatin1String("VHF")) {
        RangeAdd(t, 50.0f, 99999.0f);
        return true;
    }
    // The bound must match the number of rows in LicenceClass. A class word adds several ranges at
    // once: NOVICE takes four slots of the range table.
    for (int c = 0; c < 4; ++c) {
        const auto& [name, segments] = LicenceClass(c);
        if (word == QLatin1String(name)) {
            for (const Segment& s : segments)
                RangeAdd(t, s.low, s.high);
            return true;
        }
    }
    const int band = MBandsModes::BandFromName(word);
    if (band <= 0)
        return false;
    const MBandsModes::Tables& bands = MBandsModes::Table();
    // The band table is in kHz and the ranges are in MHz, so 14000 becomes 14.0.
    RangeAdd(t, float(bands.lBandLowKHz[band]) / 1000.0f, float(bands.lBandHighKHz[band]) / 1000.0f);
    return true;
}

// Adds a frequency range "low-high" in MHz; false when the word is no usable range.
bool RangeWordAdd(FilterTables& t, const QString& word)
{
    // Only the first dash splits the word: "14.0-14.1" gives 14.0 and 14.1. A word without a dash
    // is refused here, which lets a mixed list try it as a mode or country.
    const qsizetype dash = word.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    float low = 0;
    float high = 0;
    try {
        low = MVal::ValSingle(word.left(dash));
        high = MVal::ValSingle(word.mid(dash + 1));
    } catch (const RtException&) {
        return false;  // a number beyond any frequency
    }
    // A zero at either end refuses the word, as does a reversed range; equal ends pass and make a
    // range of one frequency.
    if (low == 0 || high == 0 || low > high)
        return false;
    RangeAdd(t, low, high);
    return true;
}

// Marks an inhibited mode class; false when the word names none.
bool ModeWordAdd(FilterTables& t, const QString& word)
{
    static const char* const kClasses[] = {"PHONE", "CW", "RTTY"};  // band/mode indexes 2, 3, 4
    for (int i = 0; i < 3; ++i) {
        if (word == QLatin1String(kClasses[i])) {
            // The mask counts from 0, so PHONE, CW and RTTY land at positions 1, 2 and 3. The mark
            // is written in place, so the mask must already be at least four characters long.
            t.sInhibitModeMask[i + 1] = QLatin1Char('x');
            t.bInhibitListsActive = true;
            return true;
        }
    }
    return false;
}

// Appends a word to one of the texts the older mixed list is spread over.
void Collect(QString& text, QString& last, const QString& word, bool skipRepeat)
{
    // Only a repeat straight after the same word is left out: "20M 20M 40M 20M" is kept as "20M
    // 40M 20M". This affects the text alone, since the caller has already added the ranges.
    if (skipRepeat && word == last)
        return;
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += word;
    last = word;
}

}  // namespace

FilterTables& Tables()
{
    static FilterTables tables;
    return tables;
}

void AlertOptionsReset()
{
    // Assigns into the same object, so references from Tables() stay valid and see the defaults.
    Tables() = FilterTables();
}

bool AlertOptionsParse(const QString& text, int kind, QString& errorText)
{
    return AlertOptionsParse(text, kind, errorText, TavoInfo::Current());
}

bool AlertOptionsParse(const QString& text, int kind, QString& errorText, TavoInfo& options)
{
    FilterTables& t = Tables();
    errorText.clear();
    QString bands, frequencies, modes, countries;
    QString lastBand, lastRange, lastMode, lastCountry;

    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : words) {
        const QString word = item.toUpper();
        // The keyword itself is skipped wherever it stands in the list.
        if (word == QLatin1String("DXINHIBIT"))
            continue;
        // Ends the parse without an error, for every kind of list; words after it are not looked
        // at, while entries made before it remain.
        if (word == QLatin1String("ALL")) {
            t.bInhibitAll = true;
            break;
        }
        // In a mixed list the order of these blocks settles words with two meanings: band, then
        // frequency range, then mode, then country. A word that is both a band name and a prefix
        // therefore counts as a band.
        if (kind == KindMixed || kind == KindBands) {
            if (BandWordAdd(t, word)) {
                Collect(bands, lastBand, word, true);
                continue;
            }
            if (kind == KindBands) {
                errorText = kPrefix + QStringLiteral("Unknown band: ") + word;
                break;
            }
        }
        if (kind == KindMixed || kind == KindFrequencies) {
            if (RangeWordAdd(t, word)) {
                Collect(frequencies, lastRange, word, true);
                continue;
            }
            if (kind == KindFrequencies) {
                errorText = kPrefix + QStringLiteral("Bad frequency range: ") + word;
                break;
            }
        }
        if (kind == KindMixed || kind == KindModes) {
            if (ModeWordAdd(t, word)) {
                Collect(modes, lastMode, word, false);
                continue;
            }
            if (kind == KindModes) {
                errorText = kPrefix + QStringLiteral("Bad mode: ") + word;
                break;
            }
        }
        if (kind == KindMixed || kind == KindInhibitCountries || kind == KindAllowCountries) {
            const int country = MPrefixes::PrefixToIndex(word, QString());
            if (country > 0 && kind == KindAllowCountries) {
                // Checked before the count goes up, so the last slot filled is kCountryLimit. The
                // same country given twice takes two slots.
                if (t.iAllowCountryCount >= kCountryLimit) {
                    errorText = kPrefix + QStringLiteral("Too many allowed countries, limit is %1").arg(kCountryLimit);
                    break;
                }
                t.iAllowCountry[++t.iAllowCountryCount] = country;
                t.bAllowListsActive = true;
                continue;
            }
            // Reached by the inhibit list and by the mixed list; an allowed country has already
            // left the block above.
            if (country > 0) {
                if (t.iInhibitCountryCount >= kCountryLimit) {
                    errorText = kPrefix + QStringLiteral("Too many ignored countries, limit is %1").arg(kCountryLimit);
                    break;
                }
                t.iInhibitCountry[++t.iInhibitCountryCount] = country;
                t.bInhibitListsActive = true;
                Collect(countries, lastCountry, word, false);
                continue;
            }
            // In a mixed list this is the last attempt, so the word was no band, range, mode or
            // country, and the message does not blame the country.
            if (kind == KindMixed)
                errorText = kPrefix + QStringLiteral("Unknown field: ") + word;
            else
                errorText = kPrefix + QStringLiteral("Bad country: ") + word +
                            QStringLiteral("\rOnly use prefixes from the country list.");
            break;
        }
        if (kind == KindAllowZones) {
            // The zone's value is checked before it is made a whole number, so no size of number overflows.
            double zone = 0;
            try {
                // A word that is not numeric leaves the zone at 0, which the range check below
                // refuses. Fractions are rounded first, so 40.4 is taken as zone 40 and 0.4 is
                // refused as 0.
                if (MVal::IsNumericText(word))
                    zone = std::nearbyint(MVal::LocaleNumberValue(word));
            } catch (const RtException&) {
                zone = 0;
            }
            if (zone < 1 || zone > 40) {
                errorText = kPrefix + QStringLiteral("Bad zone: ") + word;
                break;
            }
            t.bAllowZone[int(zone)] = true;
            t.bAllowListsActive = true;
            continue;
        }
        if (kind == KindAllowUSRegions) {
            // The length is tested first, so both characters exist when they are read. The word is
            // in capitals by now, so "w7" passes too.
            if (word.size() != 2 || word[0] != QLatin1Char('W') || word[1] < QLatin1Char('0') ||
                word[1] > QLatin1Char('9')) {
                errorText = kPrefix + QStringLiteral("Bad US region: ") + word + QStringLiteral("\rUse W1, W2, etc.");
                break;
            }
            // The digit is the index: W7 sets entry 7.
            t.bAllowCallArea[word[1].unicode() - '0'] = true;
            t.bAllowListsActive = true;
            continue;
        }
        // A kind this parser does not know takes no word.
        errorText = kPrefix + QStringLiteral("Unknown field: ") + word;
        break;
    }

    // Written after an error too, with the words accepted up to that point. The other kinds leave
    // the options untouched.
    if (kind == KindMixed) {
        options.sDXInhibitBands = bands;
        options.sDXInhibitFrequencies = frequencies;
        options.sDXInhibitModes = modes;
        options.sDXInhibitCountries = countries;
    }
    return errorText.isEmpty();
}

}  // namespace MAlerts
