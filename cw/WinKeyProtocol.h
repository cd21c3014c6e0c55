#pragma once
// The WinKeyer host protocol as the driver speaks it, without the port: the load-defaults block built
// from the options, the mapping of text to what the keyer sends (letters, prosigns merged from two
// letters), and the decoding of what comes back (status, speed pot, echoes of sent characters).

#include "cw/CWSettings.h"

#include <QByteArray>
#include <QString>

namespace WinKeyProtocol {

// The 16 bytes of the load-defaults command (0x0F first).
QByteArray DefaultsBlock(const CWSettings& s, bool winKey2);
uint8_t ModeByte(const CWSettings& s);
uint8_t PinByte(const CWSettings& s, bool winKey2);

// The bytes for a text and how many characters they put into the keyer's buffer.
QByteArray TextBytes(const QString& text, int& fifoAdded);

struct KeyerState {
    int iFIFOCount = 0;
    bool bStatusXOff = false;
    bool bPaddleBreakIn = false;
};

// Decodes bytes from the keyer into the state; answers the speed of the last speed-pot byte, else 0.
int Decode(const QByteArray& bytes, int minWpm, KeyerState& state);

}  // namespace WinKeyProtocol
