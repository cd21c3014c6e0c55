#pragma once
// What lies under the pointer in the cluster terminal, worked out from the line and the character
// position: the word, a callsign, a frequency (from a spot or from a number: 1-54 read as MHz, anything
// else as kHz), the mode, a bearing and a bulletin number; and the right-click pop-up built from it.

#include "cluster/PktLinks.h"
#include "platform/Ui.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

struct PktPick {
    QString line;
    int position = 1;      // 1-based
    QString word;          // with "." as a word character
    QString call;
    bool callFromWord = false;
    QString freqText;      // kHz
    int64_t lFreqHz = 0;   // whole, however many Hz (a microwave spot too)
    bool freqFromWord = false;
    QString mode;
    float heading = -1;    // degrees; -1 none
    QString bulletin;
    QString rotorTarget;   // "Set Rotor to" targets (short and long path), empty when none
    QString rotorLongPath;
};

namespace PktPicks {

// The word holding the position (letters, digits and extra), empty on a blank or past the line.
QString WordAt(const QString& line, int position, QChar extra);
// Fills a pick; spotParse reads the line as a spot (may be empty). rotorSet: a rotor type is set, so
// the rotor targets are worked out.
PktPick Pick(const QString& line, int position, const std::function<bool(const QString&, PktSpot&)>& spotParse,
             bool rotorSet);

struct PopupOptions {
    bool rig = false;       // a rig can be reached (the rig server, or a rig type on a port)
    bool rotor = false;
    bool callbook = false;
    bool logOpen = false;
};
// The pop-up's lines in order, named as the menu's items, with their captions and visibility.
QList<Ui::MenuLine> PopupLines(const PktPick& pick, const PopupOptions& options);

}  // namespace PktPicks
