#include "core/OptionLine.h"

#include "core/MStrings.h"
#include "platform/RtError.h"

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

namespace {

struct Bounds {
    const char* key;
    int32_t lowest;
    int32_t highest;
};

// The numeric settings whose dialogs check a range before they store a value.
constexpr Bounds kBounds[] = {
    // CW options
    {"CWSpeed", 1, 99},
    {"CWTone", 1, 9999},
    {"CWPTT_Delay", 0, 50},
    // WinKeyer options
    {"WinKeyWeight", 10, 90},
    {"WinKeyExtension", 0, 250},
    {"WinKeyCompensation", 0, 250},
    {"WinKeyPTTLead", 0, 250},
    {"WinKeyPTTTail", 0, 250},
    {"WinKeyMinWPM", 1, 99},
    {"WinKeyMaxWPM", 1, 99},
    // backup options
    {"LogBackupPeriod", 1, 999},
    {"LogBackupCount", 1, 100},
    // cluster window options
    {"TNCEscape", 0, 127},
    {"SendPause", 0, 10000},
    {"HistoryLines", 0, 30000},
    {"PacketKeepAliveMinutes", 1, 999},
    {"PacketKeepAliveMinutes2", 1, 999},
    // spot history options
    {"SpotsSaved", 0, 10000},
    // world map options
    {"WorldMapUpdateInterval", 1, 60},
    // label sheets
    {"LabelHCount", 1, 10},
    {"LabelVCount", 1, 1000},
    {"LabelMailHCount", 1, 10},
    {"LabelMailVCount", 1, 1000},
};

}  // namespace

bool OptionBounds(const QString& key, int32_t& lowest, int32_t& highest)
{
    for (const Bounds& b : kBounds) {
        if (key.compare(QLatin1String(b.key), Qt::CaseInsensitive) == 0) {
            lowest = b.lowest;
            highest = b.highest;
            return true;
        }
    }
    return false;
}

int32_t OptionNearest(const QString& key, const QString& value, int32_t fallback)
{
    int32_t lowest = 0;
    int32_t highest = 0;
    const QString text = MStrings::TrimBlanks(value);
    const bool number = !text.isEmpty() && (text[0].isDigit() || text[0] == QLatin1Char('-') ||
                                            text[0] == QLatin1Char('+') || text[0] == QLatin1Char('.'));
    if (!number || !OptionBounds(key, lowest, highest))
        return fallback;
    return text.startsWith(QLatin1Char('-')) ? lowest : highest;
}

QString OptionRefusedNote(const QString& key, const RtError& failure, const QString& taken)
{
    QString note = QLatin1Char('(') + QString::number(failure.number) + QStringLiteral(") ") + failure.description;
    if (note.endsWith(QLatin1Char('.')))
        note.chop(1);
    if (taken.isEmpty())
        return note + QStringLiteral("; the line is left out");
    return note + QStringLiteral("; ") + key + QStringLiteral(" is set to ") + taken;
}
