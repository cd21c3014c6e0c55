#include "core/OptionLine.h"

#include "core/MStrings.h"

OptionLine SplitLine(const QString& line)
{
    OptionLine out;
    out.separator = line.indexOf(QLatin1Char('='));
    if (out.separator < 0)
        out.separator = line.indexOf(QLatin1Char(' '));
    if (out.separator < 0) {
        out.key = line.toUpper();
        return out;
    }
    out.key = MStrings::TrimBlanks(line.left(out.separator)).toUpper();
    out.raw = line.mid(out.separator + 1);
    out.value = MStrings::TrimBlanks(out.raw);
    return out;
}
