/*
 * Translates between the program's options and text and the keyer's bytes, without touching a port
 * or keeping state. DefaultsBlock gathers the mode and pin bytes with the numeric options, and
 * TextBytes and Decode are the two halves of the buffer count: one says how many echoes to expect,
 * the other takes them off as they arrive.
 */
#include "cw/WinKeyProtocol.h"

#include <algorithm>

namespace WinKeyProtocol {

namespace {
constexpr char kMerge = 0x1B;

struct Prosign {
    char16_t c;
    char first;
    char second;
};
// The codes above 127 come in pairs 32 apart, upper and lower case of one letter, so either case
// sends the same merged pair.
constexpr Prosign kProsigns[] = {
    {u'^', 'S', 'K'}, {u'!', 'S', 'N'}, {u'%', 'A', 'S'}, {u'~', 'H', 'H'}, {193, 'A', 'K'}, {225, 'A', 'K'},
    {196, 'A', 'A'},  {228, 'A', 'A'},  {197, 'W', 'A'},  {229, 'W', 'A'},  {201, 'U', 'I'}, {233, 'U', 'I'},
    {209, 'G', 'M'},  {241, 'G', 'M'},  {214, 'M', 'N'},  {246, 'M', 'N'},  {220, 'I', 'M'}, {252, 'I', 'M'},
};
const QString kPunctuation = QStringLiteral("-,./?()@$\"' +=:;<>");
}  // namespace

// Watchdog is the one inverted flag: its bit is set when the option is off. Paddle types 0 and 2
// both leave the type bits clear. With watchdog and autospace on and paddle type 1, the byte is
// 0x04 + 0x10 + 0x02 = 0x16.
uint8_t ModeByte(const CWSettings& s)
{
    uint8_t mode = 0x04;  // echo every sent character: the echoes count the keyer's buffer down
    if (!*s.bWinKeyPaddleWatchdog)
        mode |= 0x80;
    switch (*s.iWinKeyPaddleType) {
    case 1: mode |= 0x10; break;
    case 3: mode |= 0x20; break;
    case 4: mode |= 0x30; break;
    default: break;
    }
    if (*s.bWinKeyPaddleReverse)
        mode |= 0x08;
    if (*s.bWinKeyAutoSpace)
        mode |= 0x02;
    if (*s.bWinKeyCTSpace)
        mode |= 0x01;
    return mode;
}

uint8_t PinByte(const CWSettings& s, bool winKey2)
{
    if (winKey2)
        return uint8_t((*s.bWinKey2PTT ? 0x01 : 0) | (*s.bWinKey2Sidetone ? 0x02 : 0) |
                       (*s.bWinKey2Key1Out ? 0x04 : 0) | (*s.bWinKey2Key2Out ? 0x08 : 0));
    switch (*s.iWinKeyPinout) {
    case 2: return 0x06;
    case 3: return 0x04;
    case 4: return 0x08;
    default: return 0x05;
    }
}

QByteArray DefaultsBlock(const CWSettings& s, bool winKey2)
{
    const int speed = std::max(std::min(*s.iCWSpeed, *s.iWinKeyMaxWPM), *s.iWinKeyMinWPM);
    int sidetone = *s.iWinKeySideTone;
    if (winKey2 && *s.bWinKey2SidetonePaddleOnly)
        sidetone |= 0x80;
    // The order is the protocol's, since each value is known only by its position. The pot's span
    // goes out as a difference: limits of 10 and 35 send 10 and 25, and Decode adds the minimum
    // back. Sidetone code 5 with paddle-only becomes 0x85.
    const int bytes[] = {0x0F, ModeByte(s), speed, sidetone, *s.iWinKeyWeight, *s.iWinKeyPTTLead,
                         *s.iWinKeyPTTTail, *s.iWinKeyMinWPM, *s.iWinKeyMaxWPM - *s.iWinKeyMinWPM,
                         *s.iWinKeyExtension, *s.iWinKeyCompensation, 0, 50, 50, PinByte(s, winKey2),
                         *s.iWinKeyPotRange};
    QByteArray block;
    for (int b : bytes)
        block += char(uint8_t(b));
    return block;
}

QByteArray TextBytes(const QString& text, int& fifoAdded)
{
    QByteArray bytes;
    fifoAdded = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || kPunctuation.contains(c)) {
            bytes += char(u >= 'a' && u <= 'z' ? u - 32 : u);
            ++fifoAdded;
        } else if (u == '|') {
            bytes += '|';  // a half space: nothing the keyer echoes
        } else {
            const auto p = std::find_if(std::begin(kProsigns), std::end(kProsigns),
                                        [u](const Prosign& ps) { return ps.c == u; });
            // A character with no mapping is dropped without a byte or a count.
            if (p == std::end(kProsigns))
                continue;
            bytes += kMerge;
            bytes += p->first;
            bytes += p->second;
            // The merge byte is not counted, only the two letters: '!' sends three bytes and adds
            // 2.
            fifoAdded += 2;
        }
    }
    return bytes;
}

// The top two bits sort the bytes: 11 is status, 10 the speed pot, anything else an echo. With
// minWpm 10, 0x8A gives 20. 0xC2 sets break-in and empties the count; echoes are then ignored
// until a status byte clears it, even in a later call. The count stops at zero.
int Decode(const QByteArray& bytes, int minWpm, KeyerState& state)
{
    int newSpeed = 0;
    for (char byte : bytes) {
        const uint8_t b = uint8_t(byte);
        if ((b & 0xC0) == 0xC0) {
            state.bStatusXOff = b & 0x01;
            state.bPaddleBreakIn = b & 0x02;
            if (state.bPaddleBreakIn)
                state.iFIFOCount = 0;
        } else if ((b & 0xC0) == 0x80) {
            newSpeed = minWpm + (b & 0x3F);
        } else if (!state.bPaddleBreakIn) {
            state.iFIFOCount = std::max(0, state.iFIFOCount - 1);
        }
    }
    return newSpeed;
}

}  // namespace WinKeyProtocol
