/*
 * Works out what a position in a terminal line refers to, then turns that into menu lines. Pick
 * lets the spot parser fill the fields first and then overrides call and frequency with what the
 * word under the pointer says, so the word wins over the rest of the line. The rotor targets come
 * last because they depend on the heading and call found before. PopupLines reads only the
 * finished pick and the options.
 */
#include "cluster/PktPick.h"

#include "core/MVal.h"
#include "refdata/MBandsModes.h"
#include "refdata/MBearing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PktPicks {

namespace {
const QChar kDegree(0xB0);
}

QString WordAt(const QString& line, int position, QChar extra)
{
    // Positions count from 1, hence the minus 1; the range tests must come first to keep at()
    // inside the line.
    if (position < 1 || position > line.size() || line.at(position - 1) == QLatin1Char(' '))
        return QString();
    int start = 0, end = 0;
    return MVal::WordAtPosition(line, position, start, end, extra);
}

PktPick Pick(const QString& line, int position, const std::function<bool(const QString&, PktSpot&)>& spotParse,
             bool rotorSet)
{
    PktPick pick;
    pick.line = line;
    pick.position = position;
    if (line.isEmpty())
        return pick;
    pick.word = WordAt(line, position, QLatin1Char('.'));
    PktSpot spot;
    if (spotParse && spotParse(line, spot)) {
        pick.call = spot.sCallsign;
        pick.freqText = spot.sFreqKHz;
        // A negative frequency from the parser becomes 0, and any negative heading becomes -1, the
        // mark for none.
        pick.lFreqHz = std::max<int64_t>(spot.lFreqHz, 0);
        pick.mode = spot.sMode;
        pick.heading = spot.xHeading >= 0 ? spot.xHeading : -1;
    }
    if (!pick.word.isEmpty()) {
        // The word is read again with the slash as a word character, because pick.word, read with
        // the point, would break a portable call at its slash.
        const QString slashWord = WordAt(line, position, QLatin1Char('/'));
        QString call, portable;
        if (MVal::CallsignSplitPortable(slashWord, false, call, portable)) {
            pick.call = slashWord;
            pick.callFromWord = true;
        }
        if (MVal::IsNumericText(pick.word)) {
            // Double precision: a single turns 24048123 kHz into 24048124.
            const double x = MVal::ValDouble(pick.word);
            if (x > 0) {
                const double n = std::nearbyint(x);
                // The rounded value picks the unit: 14.025 rounds to 14 and is taken as MHz, 14025
                // as kHz, and both give 14025000 Hz. 54.4 still rounds to 54 and counts as MHz,
                // 54.6 as kHz. The result is rounded to whole Hz.
                const double hz = std::nearbyint(x * (n >= 1 && n <= 54 ? 1e6 : 1e3));
                // Any number of Hz a whole number holds; only a longer run of digits is no frequency.
                if (hz < double(std::numeric_limits<int64_t>::max())) {
                    pick.lFreqHz = int64_t(hz);
                    pick.freqText = QString::number(hz / 1000.0, 'g', 12);
                    pick.freqFromWord = true;
                }
            }
        }
    }
    // A mode given by the spot is kept; the frequency is consulted only when it came from the
    // word.
    if (pick.mode.isEmpty() && pick.freqFromWord) {
        int modeClass = 0;
        pick.mode = MBandsModes::ModeFromFrequency(pick.lFreqHz, modeClass);
    }
    // The bulletin number is the line's first word wherever the pointer is, and a decimal point
    // rules it out, so "14025.0" is not taken for one.
    const QString first = WordAt(line.trimmed(), 1, QLatin1Char('.'));
    if (!first.contains(QLatin1Char('.')) && MVal::IsNumericText(first))
        pick.bulletin = first;

    if (rotorSet) {
        // A known heading comes first, then a call, and only then the bare word as degrees. The
        // fraction is cut, so 123.7 becomes "123".
        if (pick.heading >= 0) {
            pick.rotorTarget = QString::number(int(pick.heading));
        } else if (!pick.call.isEmpty()) {
            pick.rotorTarget = pick.call;
        } else if (float single = 0; MVal::SingleParse(pick.word, single, std::numeric_limits<float>::lowest(),
                                                         std::numeric_limits<float>::max())) {
            // A number beyond a single (a node line of 40 digits) is no heading either.
            const double value = std::trunc(double(single));
            // Checked after truncation, so 450.9 passes as 450 and 451 does not.
            if (value >= 0 && value <= 450) {
                pick.heading = float(value);
                pick.rotorTarget = QString::number(int(value));
            }
        }
        // A call as target has no heading here, so it gets no long path.
        if (pick.heading >= 0 && !pick.rotorTarget.isEmpty() && MVal::IsNumericText(pick.rotorTarget)) {
            pick.rotorLongPath = QString::number(int(MBearing::ReciprocalBearing(pick.heading)));
        }
    }
    return pick;
}

QList<Ui::MenuLine> PopupLines(const PktPick& pick, const PopupOptions& options)
{
    const auto line = [](const char* name, const QString& caption, bool visible) {
        Ui::MenuLine l;
        l.name = QLatin1String(name);
        l.caption = caption;
        l.visible = visible;
        return l;
    };
    QList<Ui::MenuLine> lines;
    const bool rotor = options.rotor && !pick.rotorTarget.isEmpty();
    // The long path is set only for a target in degrees, so it also decides whether the short path
    // caption gets the degree sign.
    const bool numeric = !pick.rotorLongPath.isEmpty();
    lines << line("ReqPopBBS", QStringLiteral("Read BBS Message ") + pick.bulletin, !pick.bulletin.isEmpty())
          << line("ReqPopRig", QStringLiteral("Set Rig to ") + pick.freqText, options.rig && !pick.freqText.isEmpty())
          << line("ReqPopRotor1",
                  QStringLiteral("Set Rotor to ") + pick.rotorTarget +
                      (numeric ? QString(kDegree) + QStringLiteral(" (short path)") : QString()),
                  rotor)
          << line("ReqPopRotor2", QStringLiteral("Set Rotor to ") + pick.rotorLongPath + kDegree + QStringLiteral(" (long path)"),
                  rotor && numeric);
    const bool first = lines[0].visible || lines[1].visible || lines[2].visible;
    lines << line("ReqPopBar1", QStringLiteral("-"), first);
    const bool call = !pick.call.isEmpty();
    lines << line("ReqPopCallbook", QStringLiteral("Callbook Lookup for ") + pick.call, options.callbook && call)
          << line("ReqPopQSOs", QStringLiteral("Show QSOs+Check Call for ") + pick.call, call)
          << line("ReqPopDisplayAll", QStringLiteral("Display All Entries for ") + pick.call, options.logOpen && call)
          << line("ReqPopAddLog", QStringLiteral("Start Log Entry for ") + pick.call, options.logOpen && call)
          << line("ReqPopSetHim", QStringLiteral("Set #him to ") + pick.call, call);
    bool second = false;
    // Indices 5 to 9 are the five call lines; index 4 is the first separator.
    for (int i = 5; i < 10; ++i)
        second = second || lines[i].visible;
    lines << line("ReqPopBar2", QStringLiteral("-"), second) << line("ReqPopCancel", QStringLiteral("Cancel"), true)
          << line("ReqPopHelp", QStringLiteral("Help"), true);
    return lines;
}

}  // namespace PktPicks
