// Ten-Tec: the Orion and Jupiter groups and the Paragon-I each have text commands of their own; every
// other Ten-Tec model speaks CI-V. Their replies' form (head and end, decimal digits) is what tells a
// garbled one; a mode code without a text leaves the mode empty and the reading is still the radio's.

#include "rig/RigCodec.h"
#include "rig/RigCommandSets.h"
#include "rig/RigExchange.h"

#include <QStringList>
#include <cstdint>
#include <limits>

using namespace RigCodec;

namespace RigCommandSets {

namespace {

// The command language a model speaks. Every operation below branches on it, and ModeCode takes
// its table column from it.
enum Group { CIV, Orion, Jupiter, Paragon };

// Compares the whole model text, case included. A model not listed here, even a misspelled or
// empty one, counts as CIV and is handed to the Icom functions.
Group GroupOf(const QString& sModel)
{
    if (sModel == QLatin1String("565 ORION") || sModel == QLatin1String("599 EAGLE") ||
        sModel == QLatin1String("539 ARGONAUT-VI"))
        return Orion;
    if (sModel == QLatin1String("538 JUPITER") || sModel == QLatin1String("516 ARGONAUT-V") ||
        sModel == QLatin1String("588 OMNI-VII"))
        return Jupiter;
    if (sModel == QLatin1String("585 PARAGON-I"))
        return Paragon;
    return CIV;
}

// The mode code of a group, 0 when the mode has none on the model.
char ModeCode(Group group, const QString& sModel, int iModeIndex)
{
    // CIV would share the Paragon's column, but TenTecCommandsBuild returns for CIV before it asks
    // for a code.
    const int column = group == Orion ? 0 : group == Jupiter ? 1 : 2;
    struct Row {
        int index;
        char codes[3];
    };
    // The codes are characters to be sent, so '0' is a real code (USB on the Orion group, AM on
    // the Jupiter group), while a bare 0 means that the group has no code for the mode.
    static const Row rows[] = {{ModeUSB, {'0', '1', 'O'}}, {ModeLSB, {'1', '2', 'N'}}, {ModeCW, {'3', '3', 'P'}},
                               {ModeAM, {'4', '0', 'M'}},  {ModeFM, {'5', '4', 'L'}},  {ModeData, {'6', 0, 0}}};
    if (group == Orion && iModeIndex == ModeFM && sModel == QLatin1String("539 ARGONAUT-VI"))
        return 0;
    if (group == Orion && iModeIndex == ModeData && sModel != QLatin1String("565 ORION"))
        return 0;
    for (const Row& row : rows)
        if (row.index == iModeIndex)
            return row.codes[column];
    return 0;
}

// Reads back the first column of ModeCode's table. '2' is taken as CW as well, though a set sends
// only '3'.
QString OrionModeText(char c)
{
    switch (c) {
    case '0': return QStringLiteral("USB");
    case '1': return QStringLiteral("LSB");
    case '2':
    case '3': return QStringLiteral("CW");
    case '4': return QStringLiteral("AM");
    case '5': return QStringLiteral("FM");
    case '6': return QStringLiteral("RTTY");
    default: return QString();
    }
}

// The digits mean other modes than in the Orion group: '0' is AM here and USB there, so the two
// functions can't be swapped.
QString JupiterModeText(char c)
{
    switch (c) {
    case '0': return QStringLiteral("AM");
    case '1': return QStringLiteral("USB");
    case '2': return QStringLiteral("LSB");
    case '3':
    case '5': return QStringLiteral("CW");
    case '4': return QStringLiteral("FM");
    case '6': return QStringLiteral("RTTY");
    default: return QString();
    }
}

// Each mode is one bit of the status byte. The bits are tried from the lowest up and the first one
// set wins: 0x44 gives USB, not RTTY. Bits 0x01 and 0x80 are ignored.
QString ParagonModeText(int status)
{
    static const struct {
        int bit;
        const char* text;
    } bits[] = {{0x02, "CW"}, {0x04, "USB"}, {0x08, "LSB"}, {0x10, "AM"}, {0x20, "FM"}, {0x40, "RTTY"}};
    for (const auto& b : bits)
        if (status & b.bit)
            return QString::fromLatin1(b.text);
    return QString();
}

// The Orion group's and the Paragon's frequency digits (the Paragon's last two are dropped), and the
// Jupiter group's binary bytes.
constexpr int kTextDigits = 8;
constexpr int kJupiterBytes = 4;

const QString kGetRigMode = QStringLiteral("Get rig mode");
const QString kGetRigFrequency = QStringLiteral("Get rig frequency");
const QString kCheckMode = QStringLiteral("Get Mode");
const QString kCheckFrequency = QStringLiteral("Get Frequency");

}  // namespace

bool TenTecSpeaksCIV(const QString& sModel)
{
    return GroupOf(sModel) == CIV;
}

// A command left empty means there is nothing to send: the mode has no code, or the frequency is 0
// or less. For the Paragon this is more than building, since it already sends a command to the
// radio, so call it only when a set is really to follow.
bool TenTecCommandsBuild(RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                         QByteArray& sFrequencyCommand, bool bDebug)
{
    sModeCommand.clear();
    sFrequencyCommand.clear();
    const Group group = GroupOf(rig.sModel);
    if (group == CIV)
        return IcomCommandsBuild(rig, iModeIndex, lFreqHz, sModeCommand, sFrequencyCommand);
    const char code = ModeCode(group, rig.sModel, iModeIndex);
    switch (group) {
    case Orion:
        if (code)
            sModeCommand = QByteArray("*RMM") + code + '\r';
        if (lFreqHz > 0)
            sFrequencyCommand = "*AF" + Digits(lFreqHz, kTextDigits) + '\r';
        break;
    case Jupiter:
        // The code goes out twice: USB becomes "*M11" and a carriage return.
        if (code)
            sModeCommand = QByteArray("*M") + code + code + '\r';
        // The frequency travels as raw bytes, not digits: 14025000 Hz is 00 D6 01 28 in hex.
        if (lFreqHz > 0)
            sFrequencyCommand = "*A" + BinaryHighFirstEncode(lFreqHz, kJupiterBytes) + '\r';
        break;
    default: {
        // The Paragon is cleared of any half-typed keypad entry first; what it says is not looked at.
        rig.RigCommandSend("=", 0, true, bDebug, QStringLiteral("Clear"));
        if (code)
            sModeCommand = QByteArray(1, code);
        if (lFreqHz > 0) {
            // 14025050 Hz gives the digits "14025050" and the command "14W0250@". The last two
            // digits are cut off, not rounded.
            const QByteArray digits = Digits(lFreqHz, kTextDigits);  // 10 MHz down to 1 Hz
            sFrequencyCommand = digits.left(2) + 'W' + digits.mid(2, 4) + '@';
        }
        break;
    }
    }
    return true;
}

int64_t TenTecFrequencyLargest(const RigExchange& rig)
{
    switch (GroupOf(rig.sModel)) {
    case CIV: return IcomFrequencyLargest(rig);
    // Four bytes carry up to 4294967295 Hz. The shift by 32 needs the 64-bit 1, as it would
    // overflow an int.
    case Jupiter: return (int64_t(1) << (8 * kJupiterBytes)) - 1;
    case Orion:
    case Paragon: return DigitsLargest(kTextDigits);
    }
    return std::numeric_limits<int64_t>::max();
}

// The Paragon's command ends at the 100 Hz digit, so the radio may be sent a frequency up to 99 Hz
// below the one asked for.
int64_t TenTecFrequencyStep(const RigExchange& rig)
{
    return GroupOf(rig.sModel) == Paragon ? 100 : 1;
}

// Callers must go by the return value: where mode and frequency are asked for separately, the mode
// may already be filled in when the frequency fails.
bool TenTecInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    lRigFreq = 0;
    sRigMode.clear();
    switch (GroupOf(rig.sModel)) {
    case CIV:
        return IcomInfoGet(rig, lRigFreq, sRigMode, bDebug);
    case Orion:
        if (!rig.RigCommandSend("?RMM\r", 6, false, bDebug, kGetRigMode) ||
            !rig.RigResponseCheck(kCheckMode, 6, "@RMM", "\r"))
            return false;
        // The check above has settled the form, so index 4 is the code after "@RMM". It is taken
        // now because the next command brings a new reply.
        sRigMode = OrionModeText(rig.Reply()[4]);
        // Twelve bytes: "@AF", eight digits and the carriage return.
        if (!rig.RigCommandSend("?AF\r", 12, false, bDebug, kGetRigFrequency) ||
            !rig.RigResponseCheck(kCheckFrequency, 12, "@AF", "\r"))
            return false;
        if (!NumberParse(rig.Reply().mid(3, 8), lRigFreq))
            return ReplyUnreadable(QStringLiteral("its frequency is not a number"));
        return true;
    case Jupiter:
        if (!rig.RigCommandSend("?M\r", 4, false, bDebug, kGetRigMode) ||
            !rig.RigResponseCheck(kCheckMode, 4, "M", "\r"))
            return false;
        // Only the first of the two characters between "M" and the carriage return is used.
        sRigMode = JupiterModeText(rig.Reply()[1]);
        if (!rig.RigCommandSend("?A\r", 6, false, bDebug, kGetRigFrequency) ||
            !rig.RigResponseCheck(kCheckFrequency, 6, "A", "\r"))
            return false;
        // The four bytes between "A" and the carriage return may hold any value, so there is no
        // digit test here as for the other groups.
        lRigFreq = BinaryTextValue(rig.Reply().mid(1, 4));
        return true;
    case Paragon: {
        // One reply of 30 bytes brings both frequency and mode. No head or end is given to check,
        // which leaves the digit test below to tell a garbled frequency.
        if (!rig.RigCommandSend("\\", 30, false, bDebug, QStringLiteral("Get rig freq/mode")) ||
            !rig.RigResponseCheck(QStringLiteral("Get Freq/Mode"), 30, {}, {}))
            return false;
        // Seven digits carried as byte values, in units of 10 Hz.
        const QByteArray& status = rig.Reply();
        int64_t tens = 0;
        for (int i = 0; i < 7; ++i) {
            // Without uchar, a byte such as 0xFF could count as negative where char is signed, and
            // pass as a digit.
            if (uchar(status[i]) > 9)
                return ReplyUnreadable(QStringLiteral("its frequency holds a digit above 9"));
            tens = tens * 10 + uchar(status[i]);
        }
        // The bytes 1 4 0 2 5 0 0 make 1402500 tens, which is 14025000 Hz.
        lRigFreq = tens * 10;
        sRigMode = ParagonModeText(uchar(status[7]));
        return true;
    }
    }
    return false;
}

}  // namespace RigCommandSets
