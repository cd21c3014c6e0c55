/*
 * Brings an address down to five lines where it can, joining short neighbouring inner lines before
 * longer ones, then cuts overlong lines.
 */
#include "core/TavoRecordHelpers.h"
#include "core/MStrings.h"

namespace Tavo {

namespace {

constexpr int kTargetLines = 5;
constexpr int kMaxLineLength = 100;

}  // namespace

void AddressLinesCompact(QStringList& lines)
{
    bool done = lines.size() <= kTargetLines;
    for (int width = 10; width <= 80 && !done; width += 10) {
        bool joined = true;
        while (joined && !done) {
            joined = false;
            // Inner lines only: the first and the last line always stay on their own.
            for (qsizetype i = 1; i + 2 < lines.size() && !done; ++i) {
                // Two 6-character lines join at width 10 into 14, which then waits for width 20 to
                // grow again.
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
    // Runs even when nothing was joined; text past 100 characters is lost.
    for (QString& line : lines)
        if (line.size() > kMaxLineLength)
            line.truncate(kMaxLineLength);
}

}  // namespace Tavo
