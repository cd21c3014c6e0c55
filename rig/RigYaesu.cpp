// The five-byte binary commands of the older Yaesu models and the Heath SB-1400; the Yaesu models with
// text commands are handed to the Kenwood set with an 8-digit frequency field.

#include "rig/RigCodec.h"
#include "rig/RigCommandSets.h"
#include "rig/RigExchange.h"

#include <QStringList>
#include <cmath>
#include <limits>

using namespace RigCodec;

namespace RigCommandSets {

namespace {

bool OneOf(const QString& sModel, std::initializer_list<const char*> models)
{
    for (const char* model : models)
        if (sModel == QLatin1String(model))
            return true;
    return false;
}

bool Ft847Family(const QString& sModel)
{
    return OneOf(sModel, {"FT-847", "FT-817", "FT-857", "FT-897"});
}

// The mode byte of a mode index on a model, -1 when it has none. "By frequency" data picks the lower
// sideband byte below 9 MHz and the upper one from there.
int ModeByte(const QString& sModel, int iModeIndex, int64_t lFreqHz)
{
    struct Row {
        std::initializer_list<const char*> models;
        int lsb, usb, cw, am, fm, data;  // data -1: by frequency from the pair below
        int dataLow, dataHigh;
    };
    static const Row rows[] = {
        {{"FT-980"}, 0x10, 0x11, 0x12, 0x14, 0x17, 0x16, 0, 0},
        {{"FT-847"}, 0x00, 0x01, 0x02, 0x04, 0x08, -1, 0x00, 0x01},
        {{"FT-817", "FT-857", "FT-897"}, 0x00, 0x01, 0x02, 0x04, 0x08, 0x0A, 0, 0},
        {{"FT-767"}, 0x00, 0x01, 0x02, 0x03, 0x04, 0x15, 0, 0},
        {{"FT-757GXII"}, 0x00, 0x01, 0x02, 0x04, 0x05, -1, 0x00, 0x01},
        {{"FT-747"}, 0x00, 0x01, 0x02, 0x02, 0x01, -1, 0x00, 0x01},
        {{"SB-1400", "FT-900", "FT-890", "FT-840"}, 0x00, 0x01, 0x02, 0x04, 0x06, -1, 0x00, 0x01},
        {{"FT-100"}, 0x00, 0x01, 0x02, 0x04, 0x06, 0x05, 0, 0},
    };
    static const Row others{{}, 0x00, 0x01, 0x02, 0x04, 0x06, -1, 0x08, 0x09};
    const Row* row = &others;
    for (const Row& r : rows)
        if (OneOf(sModel, r.models))
            row = &r;
    switch (iModeIndex) {
    case ModeLSB: return row->lsb;
    case ModeUSB: return row->usb;
    case ModeCW: return row->cw;
    case ModeAM: return row->am;
    case ModeFM: return row->fm;
    case ModeData:
        if (row->data >= 0)
            return row->data;
        return lFreqHz < 9000000 ? row->dataLow : row->dataHigh;
    default: return -1;
    }
}

// How a model's status is read: an optional first command, the status command, the reply length, the
// mode byte position, the frequency bytes and their scale.
struct StatusRead {
    bool first = false;           // 00 00 00 00 01 first, 5 bytes back
    QByteArray command;
    int length = 0;
    int modeByte = 1;
    int freqFirst = 0, freqCount = 0;  // positions from 1
    bool bcd = false;                  // packed BCD, else binary; most significant first either way
    double scale = 1;
};

// The packed BCD bytes of a frequency command, in tens of Hz.
constexpr int kFrequencyBytes = 4;

QByteArray Five(int a, int b, int c, int d, int e)
{
    return QByteArray() + char(a) + char(b) + char(c) + char(d) + char(e);
}

StatusRead StatusOf(const QString& sModel)
{
    const QByteArray ask10 = Five(0, 0, 0, 2, 0x10);
    const QByteArray all10 = Five(0, 0, 0, 0, 0x10);
    const QByteArray ask0B = Five(0, 0, 0, 0, 0x0B);
    if (sModel == QLatin1String("FT-1000MP"))
        return {false, ask10, 16, 8, 2, 4, false, 10.0 / 16.0};
    if (OneOf(sModel, {"FT-1000", "FT-1000D (OLD)"}))
        return {false, all10, 1636, 12, 6, 3, false, 10};
    if (OneOf(sModel, {"FT-1000D (NEW)", "FT-990"}))
        return {false, ask10, 16, 8, 2, 3, false, 10};
    if (sModel == QLatin1String("FT-980"))
        return {true, ask0B, 148, 6, 2, 4, false, 1};
    if (sModel == QLatin1String("FT-920"))
        return {false, ask10, 28, 8, 2, 4, false, 1};
    if (OneOf(sModel, {"FT-900", "FT-890", "FT-840"}))
        return {false, ask10, 19, 8, 3, 3, false, 10};
    if (Ft847Family(sModel))
        return {false, Five(0, 0, 0, 0, 0x03), 5, 5, 1, 4, true, 10};
    if (sModel == QLatin1String("FT-767"))
        return {true, ask0B, 86, 7, 2, 4, true, 10};
    if (sModel == QLatin1String("FT-757GXII"))
        return {false, all10, 75, 10, 6, 4, true, 10};
    if (OneOf(sModel, {"FT-747", "SB-1400"}))
        return {false, all10, 345, 25, 3, 4, true, 1};
    if (sModel == QLatin1String("FT-100"))
        return {false, all10, 16, 6, 2, 4, false, 1.25};
    return {};  // a model of no table: nothing to ask
}

QString Pick(int index, std::initializer_list<const char*> texts)
{
    if (index < 0 || index >= int(texts.size()))
        return QString();
    return QString::fromLatin1(texts.begin()[index]);
}

}  // namespace

QString YaesuModeText(const QString& sModel, int b)
{
    if (OneOf(sModel, {"FT-1000", "FT-1000D (OLD)", "FT-1000D (NEW)", "FT-1000MP", "FT-990", "FT-767"}))
        return Pick(b & 7, {"LSB", "USB", "CW", "AM", "FM", "RTTY", "PACKET", ""});
    if (sModel == QLatin1String("FT-980"))
        return (b & 0x10) ? Pick((b & 0x17) - 16, {"LSB", "USB", "CW", "CW", "AM", "AM", "DATA", "FM"}) : QString();
    if (sModel == QLatin1String("FT-920"))
        return Pick(b & 7, {"SSB", "CW", "AM", "FM", "DATA", "DATA", "DATA", ""});
    if (OneOf(sModel, {"FT-900", "FT-890", "FT-840"}))
        return Pick(b, {"LSB", "USB", "CW", "AM", "FM"});
    if (Ft847Family(sModel)) {
        // Bit 0x80 is the narrow filter; wide FM (received only) is FM.
        switch (b & 0x7F) {
        case 0x00: return QStringLiteral("LSB");
        case 0x01: return QStringLiteral("USB");
        case 0x02: case 0x03: return QStringLiteral("CW");
        case 0x04: return QStringLiteral("AM");
        case 0x06: case 0x08: return QStringLiteral("FM");
        case 0x0A: case 0x0C: return QStringLiteral("DATA");
        default: return QString();
        }
    }
    if (sModel == QLatin1String("FT-757GXII"))
        return Pick(b, {"LSB", "USB", "CW", "CW", "AM", "FM"});
    if (OneOf(sModel, {"FT-747", "SB-1400"})) {
        switch (b & 0x1F) {
        case 1: return QStringLiteral("FM");
        case 2: return QStringLiteral("AM");
        case 4: return QStringLiteral("CW");
        case 8: return QStringLiteral("USB");
        case 16: return QStringLiteral("LSB");
        default: return QString();
        }
    }
    if (sModel == QLatin1String("FT-100"))
        return Pick(b & 7, {"LSB", "USB", "CW", "CW", "AM", "DATA", "FM", "FM"});
    return QString();
}

bool YaesuCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                        QByteArray& sFrequencyCommand)
{
    const QString& model = rig.sModel;
    if (IsAsciiYaesu(model))
        return KenwoodCommandsBuild(rig, iModeIndex, lFreqHz, sModeCommand, sFrequencyCommand, kAsciiYaesuDigits);
    sModeCommand.clear();
    sFrequencyCommand.clear();
    if (StatusOf(model).command.isEmpty())
        return true;  // a model of no table: nothing to send
    const bool ft847 = Ft847Family(model);
    const bool lowFirst = !ft847 && model != QLatin1String("FT-767");
    const bool ft980or767 = model == QLatin1String("FT-980") || model == QLatin1String("FT-767");
    const int mode = ModeByte(model, iModeIndex, lFreqHz);
    if (mode >= 0)
        sModeCommand = ft847 ? Five(mode, 0, 0, 0, 0x07) : Five(0, 0, 0, mode, ft980or767 ? 0x0A : 0x0C);
    if (lFreqHz > 0) {
        const auto tens = int64_t(std::nearbyint(double(lFreqHz) / 10.0));
        sFrequencyCommand =
            lowFirst ? BCDLowFirstEncode(tens, kFrequencyBytes) : BCDHighFirstEncode(tens, kFrequencyBytes);
        sFrequencyCommand += char(ft847 ? 0x01 : ft980or767 ? 0x08 : 0x0A);
    }
    return true;
}

int64_t YaesuFrequencyLargest(const RigExchange& rig)
{
    if (IsAsciiYaesu(rig.sModel))
        return KenwoodFrequencyLargest(kAsciiYaesuDigits);
    if (StatusOf(rig.sModel).command.isEmpty())
        return std::numeric_limits<int64_t>::max();  // no frequency command
    return TensLargest(2 * kFrequencyBytes);
}

int64_t YaesuFrequencyStep(const RigExchange& rig)
{
    return IsAsciiYaesu(rig.sModel) || StatusOf(rig.sModel).command.isEmpty() ? 1 : 10;
}

bool YaesuInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    const QString& model = rig.sModel;
    if (IsAsciiYaesu(model))
        return KenwoodInfoGet(rig, lRigFreq, sRigMode, bDebug);
    lRigFreq = 0;
    sRigMode.clear();
    const QString label = QStringLiteral("Get rig freq/mode");
    const StatusRead read = StatusOf(model);
    if (read.first && !rig.RigCommandSend(Five(0, 0, 0, 0, 0x01), 5, false, bDebug, label))
        return false;
    if (!rig.RigCommandSend(read.command, read.length, false, bDebug, label))
        return false;
    const QByteArray& status = rig.Reply();
    if (status.size() < read.modeByte || status.size() < read.length)
        return ReaderFailure(QStringLiteral("Rig response too short, received %1, expected %2")
                                 .arg(status.size())
                                 .arg(read.length));
    // A status is used only in the very form the model sends it: its length, decimal digits where it
    // sends BCD, a mode byte it has a mode for. Bytes garbled on the way (a wrong baud rate) mostly break
    // one of them; what they would decode to must not become the radio's frequency. Each of these models
    // has a fixed list of mode bytes that no later radio extends, so a byte outside it is never a real
    // reading, and for most of them the mode byte is what tells a garble best (the FT-900's takes 5 of
    // 256 values, the FT-817's 18).
    if (status.size() > read.length)
        return ReplyUnreadable(QStringLiteral("%1 bytes came, %2 expected").arg(status.size()).arg(read.length));
    if (read.bcd && !BCDDigitsValid(status, read.freqFirst - 1, read.freqCount))
        return ReplyUnreadable(QStringLiteral("its frequency holds a digit above 9"));
    const int modeByte = uchar(status[read.modeByte - 1]);
    const QString mode = YaesuModeText(model, modeByte);
    if (mode.isEmpty())
        return ReplyUnreadable(ModeCodeUnknown(modeByte));
    const int64_t raw = read.bcd ? BCDHighFirstDecode(status, read.freqFirst - 1, read.freqCount, 0)
                                 : BinaryHighFirstDecode(status, read.freqFirst - 1, read.freqCount, 0);
    lRigFreq = int64_t(std::nearbyint(double(raw) * read.scale));
    sRigMode = mode;
    return true;
}

}  // namespace RigCommandSets
