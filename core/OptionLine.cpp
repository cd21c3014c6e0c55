/*
 * Cuts option lines into key and value, holds numbers to the ranges their dialogs allow, words the
 * notes for a bad line and copies the file to its backup. OptionBounds answers from a constant
 * table and the font size limits; the nearest value, the range check and the range note rest on
 * it, so a changed limit reaches them all. The functions share no changing state. OptionKeptNote
 * only announces the backup; OptionFileKeep makes it, and has to run before the option file is
 * written over.
 */
#include "core/OptionLine.h"

#include "core/FontInfo.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MVal.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

// "CWSpeed = 25" splits at the "=" into key "CWSPEED", raw " 25" and value "25". A blank separates
// only when the line has no "=", so blanks inside a value after "=" do no harm.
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
    double lowest;
    double highest;
};

constexpr double kNoHighest = 2147483647;  // a window's size: any the 32-bit setting holds

// The numeric settings whose dialogs check a range before they store a value, and the window sizes,
// which are never below 0 (0 keeps the size the window was designed with).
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
    // window sizes (the packet window's names are also the CW keyboard's older ones)
    {"CWKBHeight", 0, kNoHighest},
    {"CWKBWidth", 0, kNoHighest},
    {"PacketHeight", 0, kNoHighest},
    {"PacketWidth", 0, kNoHighest},
    {"DisplayQSOsHeight", 0, kNoHighest},
    {"DisplayQSOsWidth", 0, kNoHighest},
    {"WorldMapHeight", 0, kNoHighest},
    {"WorldMapWidth", 0, kNoHighest},
};

QString NumberText(double value)
{
    return QString::number(value, 'g', 10);
}

}  // namespace

// Keys match in any case, so the upper-case key from SplitLine finds its mixed-case entry. On
// false both limits stay as the caller set them.
bool OptionBounds(const QString& key, double& lowest, double& highest)
{
    // Every font's size key ends alike, whatever the font.
    if (key.endsWith(QLatin1String("FontSize"), Qt::CaseInsensitive)) {
        lowest = FontInfo::kSizeLowest;
        highest = FontInfo::kSizeHighest;
        return true;
    }
    for (const Bounds& b : kBounds) {
        if (key.compare(QLatin1String(b.key), Qt::CaseInsensitive) == 0) {
            lowest = b.lowest;
            highest = b.highest;
            return true;
        }
    }
    return false;
}

bool OptionBounds(const QString& key, int32_t& lowest, int32_t& highest)
{
    // Doubles select the other overload; int32_t variables here would make the function call
    // itself without end.
    double low = 0;
    double high = 0;
    if (!OptionBounds(key, low, high))
        return false;
    lowest = int32_t(low);
    highest = int32_t(high);
    return true;
}

// For text whose number could not be held: only the sign is looked at, so CWSpeed takes 99 for
// "99999999999" and 1 for "-99999999999". A value inside the range would be moved to an end as
// well.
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

bool OptionAllowed(const QString& key, double value, double& nearest)
{
    double lowest = 0;
    double highest = 0;
    if (!OptionBounds(key, lowest, highest) || (value >= lowest && value <= highest))
        return true;
    // LogBackupCount 0 gives 1 and CWSpeed 150 gives 99. A NaN fails every comparison and so gets
    // the highest value.
    nearest = value < lowest ? lowest : highest;
    return false;
}

float OptionSizeValue(const QString& text)
{
    // A double beyond about 3.4e38 turns infinite as a float, which the next test reports as the
    // overflow.
    const float size = float(MVal::LeadingNumberValue(text));
    if (std::isinf(size))
        throw RtException(RtErr::Overflow);
    return size;
}

QString OptionRefusedNote(const QString& key, const RtError& failure, const QString& taken)
{
    QString note = QLatin1Char('(') + QString::number(failure.number) + QStringLiteral(") ") + failure.description;
    // The full stop goes because a semicolon and more words follow.
    if (note.endsWith(QLatin1Char('.')))
        note.chop(1);
    if (taken.isEmpty())
        return note + QStringLiteral("; the line is left out");
    return note + QStringLiteral("; ") + key + QStringLiteral(" is set to ") + taken;
}

QString OptionOutsideNote(const QString& key, const QString& taken)
{
    double lowest = 0;
    double highest = 0;
    // The result is not looked at, so the key must be a bounded one; for another the limits would
    // stay 0 and the note would read "must be 0 to 0".
    OptionBounds(key, lowest, highest);
    const QString range = highest >= kNoHighest
                              ? QStringLiteral("must be ") + NumberText(lowest) + QStringLiteral(" or more")
                              : QStringLiteral("must be ") + NumberText(lowest) + QStringLiteral(" to ") +
                                    NumberText(highest);
    return range + QStringLiteral("; ") + key + QStringLiteral(" is set to ") + taken;
}

QString OptionKeptNote(const QString& path)
{
    return QStringLiteral("The file as it stands is copied to ") + path +
           QStringLiteral(".bak before it is next written");
}

bool OptionFileKeep(const QString& path, const std::function<bool(const QString& line)>& drop, const QString& kind,
                    const QString& title, QFileDevice::Permissions permissions)
{
    if (TextFile::KindOf(path) == TextFile::PathKind::Missing)
        return true;
    RtError error;
    QFile file(path);
    QByteArray bytes;
    if (TextFile::OpenRead(file, &error)) {
        bytes = file.readAll();
        // readAll returns what it got even after a failure, so the file's error state decides; a
        // partial read must not pass for the whole file.
        if (file.error() != QFileDevice::NoError)
            error = RtError::Make(RtErr::DeviceIO, file.errorString());
        file.close();
    }
    if (error.IsSet()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open ") + kind + QLatin1Char(' ') + path, error, title, 48);
        return false;
    }

    // Line by line, each with its own line end (CR LF, LF or a lone CR), so that what is kept is byte
    // for byte what the file held.
    QByteArray kept;
    kept.reserve(bytes.size());
    const qsizetype size = bytes.size();
    for (qsizetype start = 0; start < size;) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // For "A=1", CR LF, "B=2" the first pass has end 3 and next 5, the second runs from 5 to
        // 8. Even an empty line moves next past its line end, so the loop always advances.
        qsizetype next = end;
        if (next < size && bytes[next] == '\r')
            ++next;
        if (next < size && bytes[next] == '\n')
            ++next;
        if (!drop || !drop(TextFile::Decode(bytes.mid(start, end - start))))
            kept += QByteArrayView(bytes).sliced(start, next - start);
        start = next;
    }

    const QString backup = path + QStringLiteral(".bak");
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier backup as it was.
    QSaveFile out(backup);
    bool written = out.open(QIODevice::WriteOnly);
    if (!written) {
        error = TextFile::OpenError(backup, true, out.error());
    } else {
        if (permissions)
            out.setPermissions(permissions);
        // The bytes are written while the arguments are worked out, so the commit call is made
        // either way and is told by its last argument whether the write failed.
        written = TextFile::SaveFileCommit(out, &error, !TextFile::WriteWhole(out, kept));
    }
    if (!written) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write ") + kind + QLatin1Char(' ') + backup, error, title, 48);
        return false;
    }
    if (permissions)
        QFile::setPermissions(backup, permissions);
    return true;
}
