/*
 * Fits address lines to the five fields of 100 characters in the Address table, and turns the
 * prefix, frequency and mode of the current QSO into table indexes.
 */
#include "logdb/TavoRecordHelpers.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "logdb/LogRecords.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

namespace Tavo {

namespace {

constexpr int kTargetLines = 5;
constexpr int kMaxLineLength = 100;

}  // namespace

bool AddressLinesCompact(QStringList& lines)
{
    // Short lines are joined first: the width limit grows from 10 to 80 until five lines are left.
    // Inner lines above 80 are not joined, so more than five can remain.
    bool done = lines.size() <= kTargetLines;
    for (int width = 10; width <= 80 && !done; width += 10) {
        bool joined = true;
        while (joined && !done) {
            joined = false;
            // Inner lines only: the first and the last line always stay on their own.
            for (qsizetype i = 1; i + 2 < lines.size() && !done; ++i) {
                // The limit applies to each part, not to the result: two lines of 60 give 122
                // characters, which the last loop cuts to 100.
                if (lines[i].size() > width || lines[i + 1].size() > width)
                    continue;
                const QString next = MStrings::TrimBlanks(lines[i + 1]);
                if (!next.isEmpty())
                    lines[i] += QStringLiteral(", ") + next;
                lines.removeAt(i + 1);
                joined = true;
                done = lines.size() <= kTargetLines;
            }
        }
    }
    bool cut = false;
    for (QString& line : lines) {
        if (line.size() > kMaxLineLength) {
            line = MStrings::CutToSize(line, kMaxLineLength);
            cut = true;
        }
    }
    // True tells the caller that text was lost; joining alone gives false.
    return cut;
}

void LogIndexesGet(LogRecords& records, int& countryIndex, int& bandIndex, int& modeType)
{
    try {
        countryIndex = MPrefixes::PrefixToIndex(records.GetStringField(QStringLiteral("Prefix")));
        bandIndex = MBandsModes::BandFromFrequency(int32_t(records.GetNumericField(QStringLiteral("Frequency")).toLongLong()));
        const int row = MBandsModes::ModeFind(records.GetStringField(QStringLiteral("Mode")));
        // Rows count from 1, so an unknown mode gives type 0 without reading the table.
        modeType = row <= 0 ? 0 : MBandsModes::Table().iModeType.at(row);
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't get log indexes"), e.Error(), QStringLiteral("Log Indexes"), 48);
        countryIndex = 0;
        bandIndex = 0;
    }
}

}  // namespace Tavo
