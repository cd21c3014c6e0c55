// The text command set of Kenwood, Elecraft, Flex and the Yaesu models that speak it: "MD" and "FA" to
// set, the fixed columns of the "IF;" status to read, and the Elecraft K3's extended state.

#include "rig/RigCodec.h"
#include "rig/RigCommandSets.h"
#include "rig/RigExchange.h"

#include <QStringList>

using namespace RigCodec;

namespace RigCommandSets {

namespace {

const QString kMemoryTitle = QStringLiteral("Get Rig Memory");
const QString kGetRigFreqMode = QStringLiteral("Get rig freq/mode");
const QString kCheckFreqMode = QStringLiteral("Get Freq/Mode");

char KenwoodModeCode(int iModeIndex)
{
    switch (iModeIndex) {
    case ModeLSB: return '1';
    case ModeUSB: return '2';
    case ModeCW: return '3';
    case ModeFM: return '4';
    case ModeAM: return '5';
    case ModeData: return '6';
    default: return 0;
    }
}

// The mode column of an "IF" reply. The Yaesu models go on past 9 with letters for their data and
// narrow modes: A PKT-FM, B FM-N, C PKT-USB, D AM-N.
QString KenwoodModeText(char code, bool bAsciiYaesu)
{
    if (bAsciiYaesu) {
        switch (code) {
        case 'A':
        case 'C': return QStringLiteral("Packet");
        case 'B': return QStringLiteral("FM");
        case 'D': return QStringLiteral("AM");
        default: break;
        }
    }
    switch (code) {
    case '1': return QStringLiteral("LSB");
    case '2': return QStringLiteral("USB");
    case '3':
    case '7': return QStringLiteral("CW");
    case '4': return QStringLiteral("FM");
    case '5': return QStringLiteral("AM");
    case '6':
    case '9': return QStringLiteral("FSK");
    case '8': return bAsciiYaesu ? QStringLiteral("Packet") : QString();
    default: return QString();
    }
}

bool IsAM(const QString& sRigMode)
{
    return sRigMode.trimmed().compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsAsciiYaesu(const QString& sModel)
{
    static const QStringList models = {"FT-9000", "FT-5000", "FT-3000", "FT-2000", "FT-1200", "FT-950", "FT-450"};
    return models.contains(sModel);
}

bool KenwoodCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                          QByteArray& sFrequencyCommand, int iDigits)
{
    sModeCommand.clear();
    sFrequencyCommand.clear();
    if (const char code = KenwoodModeCode(iModeIndex))
        sModeCommand = QByteArray("MD") + (IsAsciiYaesu(rig.sModel) ? "0" : "") + code + ';';
    if (lFreqHz > 0)
        sFrequencyCommand = "FA" + Digits(lFreqHz, iDigits) + ';';
    return true;
}

int64_t KenwoodFrequencyLargest(int iDigits)
{
    return DigitsLargest(iDigits);
}

bool KenwoodInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    lRigFreq = 0;
    sRigMode.clear();
    const bool yaesu = IsAsciiYaesu(rig.sModel);
    const int expected = yaesu ? 27 : 38;
    if (!rig.RigCommandSend("IF;", expected, false, bDebug, kGetRigFreqMode))
        return false;
    if (!rig.RigResponseCheck(kCheckFreqMode, expected, "IF", ";"))
        return false;
    return yaesu ? KenwoodFieldsParse(rig.Reply(), true, 6, 8, 21, lRigFreq, sRigMode)
                 : KenwoodFieldsParse(rig.Reply(), false, 3, 11, 30, lRigFreq, sRigMode);
}

bool KenwoodFieldsParse(const QByteArray& sReply, bool bAsciiYaesu, int iFrequencyColumn, int iFrequencyDigits,
                        int iModeColumn, int64_t& lRigFreq, QString& sRigMode)
{
    const QByteArray field = sReply.mid(iFrequencyColumn - 1, iFrequencyDigits);
    if (field.contains(">>>"))
        return ReaderFailure(QStringLiteral("Bad format in rig frequency response. Are you in keypad enter mode?"),
                             kMemoryTitle);
    int64_t hz = 0;
    if (!NumberParse(field, hz))
        return ReaderFailure(QStringLiteral("Bad format in rig frequency response"), kMemoryTitle);
    lRigFreq = hz;
    if (hz == 0)
        return true;  // the radio has no frequency to tell: no mode either
    // The mode column holds a digit or a capital letter. The makes that speak this set keep adding codes
    // with new radios: one without a text leaves the mode empty and the reading is still the radio's.
    const char code = iModeColumn <= sReply.size() ? sReply[iModeColumn - 1] : 0;
    if (!((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')))
        return ReaderFailure(QStringLiteral("Bad format in rig mode response"), kMemoryTitle);
    sRigMode = KenwoodModeText(code, bAsciiYaesu);
    return true;
}

// --- Elecraft K3 extended state -------------------------------------------------------------------------

bool K3StateGet(RigExchange& rig, const QString& sRigMode, int32_t& lFlags, bool bDebug)
{
    lFlags = 0;
    if (!rig.RigCommandSend("K31;DS;K30;", 13, false, bDebug, kGetRigFreqMode))
        return false;
    if (!rig.RigResponseCheck(kCheckFreqMode, 13, "DS", ";"))
        return false;
    const QByteArray& display = rig.Reply();
    lFlags = (uchar(display[10]) & 0x20) ? K3Antenna2 : K3Antenna1;
    if (uchar(display[11]) & 0x20)
        lFlags |= K3Bit10;
    if (IsAM(sRigMode) && rig.RigCommandSend("IC;", 8, false, bDebug, QStringLiteral("Get rig AM sub-mode")) &&
        rig.RigResponseCheck(QStringLiteral("Get AM sub-mode"), 8, "IC", ";")) {
        const QByteArray& icons = rig.Reply();
        if (uchar(icons[5]) & 0x08)
            lFlags |= (uchar(icons[6]) & 0x20) ? K3AMSub1600 : K3AMSub1400;
    }
    return true;
}

bool K3StateSet(RigExchange& rig, const QString& sRigMode, int32_t lFlags, bool bDebug)
{
    int32_t current = 0;
    if (!K3StateGet(rig, sRigMode, current, bDebug))
        return false;
    QByteArray command;
    const int32_t antenna = lFlags & (K3Antenna1 | K3Antenna2);
    if (antenna != 0 && antenna != (current & (K3Antenna1 | K3Antenna2)))
        command += "SWT26;";
    if ((lFlags & K3Bit10) != (current & K3Bit10))
        command += "SWT25;";
    if (IsAM(sRigMode)) {
        const int32_t sub = K3AMSub1400 | K3AMSub1600;
        const bool wantSub = (lFlags & sub) != 0;
        if (wantSub != ((current & sub) != 0))
            command += "SWH17;";
        if (wantSub) {
            if (lFlags & K3AMSub1600) {
                if (!(current & K3AMSub1600))
                    command += "IS 1600;";
            } else if (!(current & K3AMSub1400)) {
                command += "IS 1400;";
            }
        }
    }
    if (command.isEmpty())
        return true;
    return rig.RigCommandSend(command, 0, true, bDebug, QStringLiteral("Select rig antenna or sub-modes"));
}

}  // namespace RigCommandSets
