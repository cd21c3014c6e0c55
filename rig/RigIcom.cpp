// Icom CI-V frames (also spoken by most Ten-Tec models), and the Alinco and JRC text sets.

#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "rig/RigCodec.h"
#include "rig/RigCommandSets.h"
#include "rig/RigExchange.h"

#include <limits>

using namespace RigCodec;

namespace RigCommandSets {

namespace {

const QString kGetRigMode = QStringLiteral("Get rig mode");
const QString kGetRigFrequency = QStringLiteral("Get rig frequency");
const QString kGetRigFreqMode = QStringLiteral("Get rig freq/mode");
const QString kCheckFreqMode = QStringLiteral("Get Freq/Mode");

int IcomModeByte(int iModeIndex)
{
    switch (iModeIndex) {
    case ModeCW: return 0x03;
    case ModeUSB: return 0x01;
    case ModeLSB: return 0x00;
    case ModeAM: return 0x02;
    case ModeFM: return 0x06;
    case ModeData: return 0x04;
    default: return -1;
    }
}

// The mode byte of a CI-V mode reply, as the log names the mode: FM for wide FM too, CW and RTTY on
// either side, AM for synchronous AM, PSK for PSK31 on either side, DSTAR for D-STAR's voice (DV) and data
// (DD). Icom adds codes with new radios, so a code not here is a mode the reader cannot name: the mode
// stays empty and the reading is still the radio's.
QString IcomModeText(int byte)
{
    switch (byte) {
    case 0x00: return QStringLiteral("LSB");
    case 0x01: return QStringLiteral("USB");
    case 0x02:
    case 0x11: return QStringLiteral("AM");
    case 0x03:
    case 0x07: return QStringLiteral("CW");
    case 0x04:
    case 0x08: return QStringLiteral("RTTY");
    case 0x05:
    case 0x06: return QStringLiteral("FM");
    case 0x12:
    case 0x13: return QStringLiteral("PSK");
    case 0x17:
    case 0x22: return QStringLiteral("DSTAR");
    default: return QString();
    }
}

// How many BCD bytes a CI-V frequency reply carries, and in what unit (10^exponent Hz).
void IcomWidth(const RigExchange& rig, int& byteCount, int& exponent)
{
    exponent = 0;
    if (rig.sMake == QLatin1String("TENTEC")) {
        const bool omniVI = rig.sModel == QLatin1String("563 OMNI-VI");
        byteCount = omniVI ? 5 : 4;
        exponent = omniVI ? 0 : 2;
    } else {
        const bool old = rig.sModel == QLatin1String("IC-735") || rig.sModel == QLatin1String("IC-731");
        byteCount = old ? 4 : 5;
    }
}

// The BCD bytes of a CI-V frequency command: five, four for the Ten-Tec models.
int IcomFrequencyBytes(const RigExchange& rig)
{
    return rig.sMake == QLatin1String("TENTEC") ? 4 : 5;
}

constexpr int kAlincoDigits = 10;
constexpr int kJRCDigits = 8;

int Byte(const QByteArray& bytes, int position)
{
    return position >= 1 && position <= bytes.size() ? uchar(bytes[position - 1]) : -1;
}

constexpr uchar kPreamble = 0xFE;
constexpr uchar kEnd = 0xFD;
constexpr uchar kController = 0xE0;
constexpr uchar kOK = 0xFB;
constexpr uchar kNG = 0xFA;
constexpr int kModeFrame = 8;  // FE FE E0 <radio> 04 <mode> <filter> FD; some radios leave the filter out
constexpr int kAckFrame = 6;   // FE FE E0 <radio> FB FD
const QString kSendTitle = QStringLiteral("Send Rig Command");

// The radio answered NG: it would not do what was asked.
bool CIVRefused(const QString& sLabel)
{
    return ReaderFailure(QStringLiteral("Rig refused the command (NG): ") + sLabel, kSendTitle);
}

// The frames the radio sent the controller (FE FE E0 <radio> ... FD) among what came after a command.
// Passed over: the command's own echo, where the bus has one (radios on USB mostly have none), frames
// between other stations, and anything between frames. The last frame may lack its FD when the reply was
// cut short; it then runs to the end of what came.
QList<QByteArray> FramesToController(const QByteArray& reply, const QByteArray& command)
{
    QList<QByteArray> frames;
    if (command.size() < 4)
        return frames;
    const char radio = command[2];
    const QByteArray preamble(2, char(kPreamble));
    qsizetype at = reply.indexOf(preamble);
    while (at >= 0) {
        while (at + 2 < reply.size() && uchar(reply[at + 2]) == kPreamble)
            ++at;  // a longer preamble: the frame starts with its last two bytes
        const qsizetype end = reply.indexOf(char(kEnd), at + 2);
        const QByteArray frame = end < 0 ? reply.mid(at) : reply.mid(at, end - at + 1);
        if (frame.size() >= 4 && uchar(frame[2]) == kController && frame[3] == radio && frame != command)
            frames.append(frame);
        if (end < 0)
            break;
        at = reply.indexOf(preamble, end + 1);
    }
    return frames;
}

// The first frame that answers with one of the given bytes in the command position and is whole: ended
// by its FD, or as long as such an answer can be (it will never be right, and waiting longer would not
// change that).
QByteArray WholeAnswer(const QByteArray& reply, const QByteArray& command, const QList<uchar>& answers,
                       int iLongest)
{
    for (const QByteArray& frame : FramesToController(reply, command))
        if (frame.size() >= 5 && answers.contains(uchar(frame[4])) &&
            (uchar(frame.back()) == kEnd || frame.size() >= iLongest))
            return frame;
    return {};
}

// Sends a CI-V command and waits for the radio's answer frame rather than for a count of bytes, so that
// an echo on the bus, or none, or a stray frame ahead of the answer makes no difference. The answer is
// the first whole frame with one of the answers in the command position; failing that, the first frame
// the radio sent the controller (for the caller to find fault with); failing that (only bytes that make
// no frame to the controller came), empty.
bool CIVSend(RigExchange& rig, const QByteArray& command, const QList<uchar>& answers, int iLongest, bool bSet,
             bool bDebug, const QString& sLabel, QByteArray& answer)
{
    answer.clear();
    const auto answered = [&command, &answers, iLongest](const QByteArray& reply) {
        return !WholeAnswer(reply, command, answers, iLongest).isEmpty();
    };
    if (!rig.RigCommandSendUntil(command, answered, bSet, bDebug, sLabel))
        return false;
    answer = WholeAnswer(rig.Reply(), command, answers, iLongest);
    if (answer.isEmpty()) {
        const QList<QByteArray> frames = FramesToController(rig.Reply(), command);
        if (!frames.isEmpty())
            answer = frames.first();
    }
    return true;
}

char AlincoModeChar(int iModeIndex)
{
    switch (iModeIndex) {
    case ModeCW: return '2';
    case ModeUSB: return '1';
    case ModeLSB: return '0';
    case ModeAM: return '4';
    case ModeFM: return '5';
    default: return 0;
    }
}

// The JRC models whose frequency command carries hertz (the JST-135 carries tens).
bool JRCTakesHertz(const RigExchange& rig)
{
    return rig.sModel == QLatin1String("JST-145") || rig.sModel == QLatin1String("JST-245");
}

char JRCModeChar(int iModeIndex)
{
    switch (iModeIndex) {
    case ModeCW: return '1';
    case ModeUSB: return '2';
    case ModeLSB: return '3';
    case ModeAM: return '4';
    case ModeFM: return '5';
    case ModeData: return '0';
    default: return 0;
    }
}

}  // namespace

bool ReaderFailure(const QString& sMessage, const QString& sTitle)
{
    MMsgBox::ErrorMessageShow(sMessage, nullptr, sTitle, 48);
    return false;
}

bool ReplyUnreadable(const QString& sWhy)
{
    return ReaderFailure(QStringLiteral("Rig response could not be read: ") + sWhy);
}

QString ModeCodeUnknown(const QString& sCode)
{
    return QStringLiteral("mode code ") + sCode + QStringLiteral(" is unknown");
}

QString ModeCodeUnknown(int iByte)
{
    return ModeCodeUnknown(QString::number(iByte, 16).rightJustified(2, QLatin1Char('0')).toUpper());
}

// --- Icom CI-V ----------------------------------------------------------------------------------------

bool IcomCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                       QByteArray& sFrequencyCommand)
{
    sModeCommand.clear();
    sFrequencyCommand.clear();
    const QString& address = TavoInfo::Current().sRigAddress;
    QByteArray header;
    const int mode = IcomModeByte(iModeIndex);
    if (mode >= 0) {
        if (!CIVHeaderGet(address, header))
            return false;
        sModeCommand = header + char(0x06) + char(mode) + char(0xFD);
    }
    if (lFreqHz > 0) {
        if (!CIVHeaderGet(address, header))
            return false;
        sFrequencyCommand = header + char(0x05) + BCDLowFirstEncode(lFreqHz, IcomFrequencyBytes(rig)) + char(0xFD);
    }
    return true;
}

int64_t IcomFrequencyLargest(const RigExchange& rig)
{
    return DigitsLargest(2 * IcomFrequencyBytes(rig));
}

bool IcomInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    lRigFreq = 0;
    sRigMode.clear();
    int byteCount = 0;
    int exponent = 0;
    IcomWidth(rig, byteCount, exponent);
    const QString& address = TavoInfo::Current().sRigAddress;

    // Positions count from the first FE of the radio's answer frame.
    QByteArray header;
    if (!CIVHeaderGet(address, header))
        return false;
    const QByteArray modeAsk = header + char(0x04) + char(kEnd);
    QByteArray mode;
    if (!CIVSend(rig, modeAsk, {0x04, kNG}, kModeFrame, false, bDebug, kGetRigMode, mode))
        return false;
    if (mode.isEmpty())
        return ReaderFailure(QStringLiteral("Bad format in rig mode response (no reply frame)"));
    if (Byte(mode, 5) == kNG)
        return CIVRefused(kGetRigMode);
    if (mode.size() < 7)
        return ReaderFailure(QStringLiteral("Rig response for mode too short, received %1, expected %2")
                                 .arg(mode.size())
                                 .arg(kModeFrame));
    if (Byte(mode, 8) != kEnd && Byte(mode, 7) != kEnd)
        return ReaderFailure(QStringLiteral("Bad format in rig mode response (no EOM)"));
    if (Byte(mode, 5) != 0x04)
        return ReaderFailure(QStringLiteral("Bad format in rig mode response (bad command)"));
    sRigMode = IcomModeText(Byte(mode, 6));

    if (!CIVHeaderGet(address, header))
        return false;
    const QByteArray freqAsk = header + char(0x03) + char(kEnd);
    const int freqFrame = byteCount + 6;
    QByteArray freq;
    if (!CIVSend(rig, freqAsk, {0x03, kNG}, freqFrame, false, bDebug, kGetRigFrequency, freq))
        return false;
    if (freq.isEmpty())
        return ReaderFailure(QStringLiteral("Bad format in rig frequency response (no reply frame)"));
    if (Byte(freq, 5) == kNG)
        return CIVRefused(kGetRigFrequency);
    if (freq.size() < freqFrame)
        return ReaderFailure(QStringLiteral("Rig response for frequency too short, received %1, expected %2")
                                 .arg(freq.size())
                                 .arg(freqFrame));
    if (Byte(freq, freqFrame) != kEnd)
        return ReaderFailure(QStringLiteral("Bad format in rig frequency response (no EOM)"));
    if (Byte(freq, 5) != 0x03)
        return ReaderFailure(QStringLiteral("Bad format in rig frequency response (bad command)"));
    if (!BCDDigitsValid(freq, 5, byteCount))
        return ReplyUnreadable(QStringLiteral("its frequency holds a digit above 9"));
    lRigFreq = BCDLowFirstDecode(freq, 5, byteCount, exponent);
    return true;
}

bool IcomCommandSet(RigExchange& rig, const QByteArray& sCommand, bool bDebug, const QString& sLabel)
{
    QByteArray answer;
    if (!CIVSend(rig, sCommand, {kOK, kNG}, kAckFrame, true, bDebug, sLabel, answer))
        return false;
    if (Byte(answer, 5) == kOK)
        return true;
    if (Byte(answer, 5) == kNG)
        return CIVRefused(sLabel);
    // Something came (an echo, a stray frame) but no acknowledgement: the radio did not take it.
    return ReaderFailure(QStringLiteral("No response from rig"), kSendTitle);
}

bool SetCommandSend(RigExchange& rig, const QByteArray& sCommand, bool bDebug, const QString& sLabel)
{
    const bool civ = rig.sMake == QLatin1String("ICOM") ||
                     (rig.sMake == QLatin1String("TENTEC") && TenTecSpeaksCIV(rig.sModel));
    return civ ? IcomCommandSet(rig, sCommand, bDebug, sLabel) : rig.RigCommandSend(sCommand, 0, true, bDebug, sLabel);
}

// --- Alinco -------------------------------------------------------------------------------------------

bool AlincoCommandsBuild(int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand, QByteArray& sFrequencyCommand)
{
    sModeCommand.clear();
    sFrequencyCommand.clear();
    if (const char mode = AlincoModeChar(iModeIndex))
        sModeCommand = QByteArray("AL2G") + mode + '\r';
    if (lFreqHz > 0)
        sFrequencyCommand = "AL0B" + Digits(lFreqHz, kAlincoDigits) + '\r';
    return true;
}

int64_t AlincoFrequencyLargest()
{
    return DigitsLargest(kAlincoDigits);
}

bool AlincoInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    lRigFreq = 0;
    sRigMode.clear();
    if (!rig.RigCommandSend("AL3H\r", 33, false, bDebug, kGetRigFreqMode))
        return false;
    if (!rig.RigResponseCheck(kCheckFreqMode, 33, {}, {}))
        return false;
    const QByteArray& reply = rig.Reply();
    const QString shown = QStringLiteral("\r") + QString::fromLatin1(reply);
    int64_t hz = 0;
    if (!NumberParse(reply.mid(13, 10), hz))
        return ReaderFailure(QStringLiteral("Bad format in rig response (frequency)") + shown);
    lRigFreq = hz;
    // Its ten digits are the reply's form; a mode character without a text leaves the mode empty.
    switch (reply[10]) {
    case '0': sRigMode = QStringLiteral("LSB"); break;
    case '1': sRigMode = QStringLiteral("USB"); break;
    case '2':
    case '3': sRigMode = QStringLiteral("CW"); break;
    case '4': sRigMode = QStringLiteral("AM"); break;
    case '5': sRigMode = QStringLiteral("FM"); break;
    default: break;
    }
    return true;
}

// --- JRC ----------------------------------------------------------------------------------------------

bool JRCCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                      QByteArray& sFrequencyCommand)
{
    sModeCommand.clear();
    sFrequencyCommand.clear();
    // H1 takes the radio into remote control, H0 hands it back; the mode command goes first.
    if (const char mode = JRCModeChar(iModeIndex))
        sModeCommand = QByteArray("H1\rD") + mode + '\r';
    if (lFreqHz > 0) {
        if (sModeCommand.isEmpty())
            sFrequencyCommand = "H1\r";
        if (rig.sModel == QLatin1String("JST-135"))
            sFrequencyCommand += 'F' + Digits((lFreqHz + 5) / 10, kJRCDigits) + '\r';
        else if (JRCTakesHertz(rig))
            sFrequencyCommand += 'F' + Digits(lFreqHz, kJRCDigits) + "A\r";
        sFrequencyCommand += "H0\r";
    }
    return true;
}

int64_t JRCFrequencyLargest(const RigExchange& rig)
{
    if (rig.sModel == QLatin1String("JST-135"))
        return TensLargest(kJRCDigits);
    return JRCTakesHertz(rig) ? DigitsLargest(kJRCDigits) : std::numeric_limits<int64_t>::max();
}

int64_t JRCFrequencyStep(const RigExchange& rig)
{
    return rig.sModel == QLatin1String("JST-135") ? 10 : 1;
}

bool JRCInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    lRigFreq = 0;
    sRigMode.clear();
    if (rig.sModel == QLatin1String("JST-135"))
        return false;  // this model cannot be asked
    if (!rig.RigCommandSend("I\r", 13, false, bDebug, kGetRigFreqMode))
        return false;
    if (!rig.RigResponseCheck(kCheckFreqMode, 13, "I", {}))
        return false;
    const QByteArray& reply = rig.Reply();
    int64_t hz = 0;
    if (!NumberParse(reply.mid(4, 8), hz))
        return ReaderFailure(QStringLiteral("Bad format in rig response (frequency)"));
    lRigFreq = hz;
    const char digit = reply[3];
    if (digit < '0' || digit > '9')
        return ReaderFailure(QStringLiteral("Bad format in rig response (mode)"));
    // A digit without a text leaves the mode empty.
    static const char* const texts[] = {"RTTY", "CW", "USB", "LSB", "AM", "FM"};
    if (digit <= '5')
        sRigMode = QString::fromLatin1(texts[digit - '0']);
    return true;
}

}  // namespace RigCommandSets
