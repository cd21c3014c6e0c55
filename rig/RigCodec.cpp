/*
 * Converts between frequencies or mode texts and the byte strings exchanged with radios, and words
 * the messages about readings that cannot be right. Encoders peel digits or bytes off a value,
 * lowest first, and reverse them where the high end goes first. Decoders fetch each byte through a
 * bounds check, test the growing value after every step and scale it last, so bad input ends in an
 * RtException. The fault functions instead return a text, empty when nothing is wrong. No state is
 * kept between calls.
 */
#include "rig/RigCodec.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace RigCodec {

namespace {

// No frequency comes near it; a double still holds every whole number up to it, so scaling stays exact.
constexpr int64_t kDecodedLargest = int64_t(1) << 53;

// The reply's byte at a position counted from 1; a missing one is an invalid call.
int ByteAt(const QByteArray& reply, int position)
{
    // Tested before indexing, since the position comes from the caller's iStart and byte count
    // while the reply may be shorter.
    if (position < 1 || position > reply.size())
        throw RtException(RtErr::InvalidCall);
    return static_cast<unsigned char>(reply[position - 1]);
}

// value grows by each step; beyond what any frequency can be it cannot come back, so stop at once.
void OverflowCheck(int64_t value)
{
    // Needed after every byte: from at most 2^53, one more step of times 256 plus a byte stays
    // near 2^61, so int64_t cannot wrap before the next check.
    if (value > kDecodedLargest || value < -kDecodedLargest)
        throw RtException(RtErr::Overflow);
}

// A reply counted in tens of Hz uses exponent 1: 1407400 becomes 14074000. Exponent 0 bypasses
// floating point altogether.
int64_t Scaled(int64_t value, int iExponent)
{
    if (iExponent != 0) {
        const double scaled = std::nearbyint(double(value) * std::pow(10.0, iExponent));
        // Written as a negated "within range" so that NaN and infinity throw as well; it must
        // precede the cast, which is undefined for a double outside int64_t.
        if (!(std::fabs(scaled) <= double(kDecodedLargest)))
            throw RtException(RtErr::Overflow);
        value = int64_t(scaled);
    }
    OverflowCheck(value);
    return value;
}

// 0x14 gives 14. Nibbles above 9 carry over instead of failing: 0x1A gives 10 + 10 = 20.
int BcdPair(int byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

// Two decimal digits go into each byte, the lower one in the low nibble: 14074000 in five bytes is
// 00 40 07 14 00. Unused high bytes become 00.
QByteArray BcdBytes(int64_t value, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int low = int(value % 10);
        value /= 10;
        const int high = int(value % 10);
        value /= 10;
        bytes.append(char(high * 16 + low));
    }
    return bytes;  // least significant first
}

QByteArray Reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

}  // namespace

// Works in two steps: the band table's type for the mode text gives an index, then the frequency
// settles what is still undecided. With lFreqHz 0 the second step is skipped, so ModePhone or
// ModeNone can be returned.
int RigModeIndexGet(const QString& sMode, int64_t lFreqHz, int iRigDataMode)
{
    int index = ModeNone;
    const int row = MBandsModes::ModeFind(sMode);
    const MBandsModes::Tables& table = MBandsModes::Table();
    if (row > 0 && row < table.iModeType.size()) {
        const int type = table.iModeType[row];
        if (type == MBandsModes::TypeData) {
            // ModePhone here is passed on to the frequency step below, which then picks the
            // sideband for the data mode.
            index = (iRigDataMode == ModeUSB || iRigDataMode == ModeLSB || iRigDataMode == ModePhone) ? iRigDataMode
                                                                                                      : ModeData;
        } else if (type == MBandsModes::TypePhone) {
            const QString upper = sMode.trimmed().toUpper();
            if (upper == QLatin1String("USB"))
                index = ModeUSB;
            else if (upper == QLatin1String("LSB"))
                index = ModeLSB;
            else if (upper == QLatin1String("AM"))
                index = ModeAM;
            else if (upper == QLatin1String("FM"))
                index = ModeFM;
            else
                index = ModePhone;
        } else {
            // The table's type number is used directly as the index, so the remaining types must
            // keep the same values as ModeIndex.
            index = type;
        }
    }
    // An unknown mode text also lands here and gets a voice mode when the frequency is known:
    // 7100000 gives LSB, 14200000 USB, 29600000 FM. Exactly 9000000 counts as USB.
    if ((index == ModePhone || index == ModeNone) && lFreqHz != 0) {
        if (lFreqHz >= 29510000 && lFreqHz <= 29700000)
            index = ModeFM;
        else
            index = lFreqHz < 9000000 ? ModeLSB : ModeUSB;
    }
    return index;
}

QByteArray BCDLowFirstEncode(int64_t lValue, int iByteCount)
{
    return BcdBytes(lValue, iByteCount);
}

QByteArray BCDHighFirstEncode(int64_t lValue, int iByteCount)
{
    return Reversed(BcdBytes(lValue, iByteCount));
}

// Base 256 instead of decimal pairs: 14074000 in four bytes is 00 D6 C0 90.
QByteArray BinaryHighFirstEncode(int64_t lValue, int iByteCount)
{
    QByteArray bytes;
    for (int i = 0; i < iByteCount; ++i) {
        bytes.append(char(lValue % 256));
        lValue /= 256;
    }
    return Reversed(bytes);
}

int64_t BCDLowFirstDecode(const QByteArray& sReply, int iStart, int iByteCount, int iExponent)
{
    int64_t value = 0;
    // Walks backwards because the last byte holds the highest digits: 00 40 07 14 00 builds up as
    // 0, 14, 1407, 140740, 14074000.
    for (int position = iStart + iByteCount; position > iStart; --position) {
        value = value * 100 + BcdPair(ByteAt(sReply, position));
        OverflowCheck(value);
    }
    return Scaled(value, iExponent);
}

int64_t BCDHighFirstDecode(const QByteArray& sReply, int iStart, int iByteCount, int iExponent)
{
    int64_t value = 0;
    for (int position = iStart + 1; position <= iStart + iByteCount; ++position) {
        value = value * 100 + BcdPair(ByteAt(sReply, position));
        OverflowCheck(value);
    }
    return Scaled(value, iExponent);
}

int64_t BinaryHighFirstDecode(const QByteArray& sReply, int iStart, int iByteCount, int iExponent)
{
    int64_t value = 0;
    for (int position = iStart + 1; position <= iStart + iByteCount; ++position) {
        value = value * 256 + ByteAt(sReply, position);
        OverflowCheck(value);
    }
    return Scaled(value, iExponent);
}

// An empty text gives 0, as the decoding loop never runs.
int64_t BinaryTextValue(const QByteArray& text)
{
    return BinaryHighFirstDecode(text, 0, int(text.size()), 0);
}

bool BCDDigitsValid(const QByteArray& sReply, int iStart, int iByteCount)
{
    bool valid = true;
    for (int position = iStart + 1; position <= iStart + iByteCount; ++position) {
        // Fetched before the && chain, so a missing byte still throws when an earlier digit was
        // already found bad.
        const int byte = ByteAt(sReply, position);
        valid = valid && (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
    }
    return valid;
}

// The header is cleared first, so a caller that gets false holds an empty one. Address "5C" gives
// FE FE 5C E0.
bool CIVHeaderGet(const QString& sRigAddress, QByteArray& sHeader)
{
    sHeader.clear();
    const QString address = sRigAddress.trimmed();
    QString message;
    bool hex = false;
    // The two-character limit below keeps the value within one byte. A hexadecimal number too big
    // for uint fails here already and is reported as bad, not as too large.
    const uint value = address.toUInt(&hex, 16);
    if (address.isEmpty())
        message = QStringLiteral("No port number");
    else if (!hex)
        message = QStringLiteral("Bad port number");
    else if (address.size() >= 3)
        message = QStringLiteral("Port number too large");
    if (!message.isEmpty()) {
        MMsgBox::ErrorMessageShow(message, nullptr, QStringLiteral("Rig Port"), 48);
        return false;
    }
    sHeader = QByteArray("\xFE\xFE", 2);
    sHeader.append(char(value));
    sHeader.append(char(0xE0));
    return true;
}

// 14074000 in eleven digits is "00014074000"; a negative value is sent as zeros, so no minus sign
// gets into the field.
QByteArray Digits(int64_t lValue, int iDigits)
{
    const QByteArray all = QByteArray::number(qlonglong(lValue < 0 ? 0 : lValue));
    if (all.size() >= iDigits)
        return all.right(iDigits);
    return QByteArray(iDigits - all.size(), '0') + all;
}

int64_t DigitsLargest(int iDigits)
{
    int64_t largest = 0;
    // Stops at 18 nines, because 19 would overflow int64_t.
    for (int i = 0; i < iDigits && i < 18; ++i)
        largest = largest * 10 + 9;
    return largest;
}

int64_t TensLargest(int iDigits)
{
    // x4 Hz rounds down to the field's largest tens; x5 would round up past it.
    return DigitsLargest(iDigits) * 10 + 4;
}

QString MHzNamed(int64_t lHz)
{
    QString text = MVal::HzToMHzText(lHz, 6);
    // Only three of the six decimals may go, which keeps at least three: "699.840000" becomes
    // "699.840", "7.074050" becomes "7.07405".
    for (int chopped = 0; chopped < 3 && text.endsWith(QLatin1Char('0')); ++chopped)
        text.chop(1);
    return text;
}

QString SpansNamed(const QList<FrequencySpan>& spans)
{
    QStringList named;
    for (const FrequencySpan& span : spans)
        named << QString::number(double(span.lLowHz) / 1e6, 'g', 10) + QLatin1Char('-') +
                     QString::number(double(span.lHighHz) / 1e6, 'g', 10);
    return named.join(QStringLiteral(", ")) + QStringLiteral(" MHz");
}

QString LargestNamed(const ReadLimits& limits)
{
    // A step of 0 or less counts as 1, which avoids dividing by zero. With step 10, a largest of
    // 999999994 is named as 999999990 Hz.
    const int64_t step = limits.lStepHz > 1 ? limits.lStepHz : 1;
    return MHzNamed(limits.lLargest - limits.lLargest % step);
}

QString FrequencyReadFault(int64_t lRigFreq, const ReadLimits& limits)
{
    if (lRigFreq == 0)
        return QString();
    // Comes before the band test so that a value failing both is explained by the carrier's limit.
    if (lRigFreq > limits.lLargest)
        return MHzNamed(lRigFreq) + QStringLiteral(" MHz is beyond the ") + LargestNamed(limits) +
               QStringLiteral(" MHz ") + limits.sCarrier + QStringLiteral(" carries");
    // The bands are those a typed or imported frequency is checked against, so that what the radio
    // reads is refused exactly where the entry would refuse it (60 m and 630 m included).
    if (lRigFreq < 0 || !MBandsModes::InBand(double(lRigFreq) / 1000.0))
        return MHzNamed(lRigFreq) + QStringLiteral(" MHz is in no band");
    // A band the model cannot tune is one a garbled reply fell into.
    return SpanFault(lRigFreq, limits);
}

// With spans 0.1-30 and 50-54 MHz, 30000000 passes and 40000000 is refused.
QString SpanFault(int64_t lFreqHz, const ReadLimits& limits)
{
    if (limits.oSpans.isEmpty())
        return QString();
    for (const FrequencySpan& span : limits.oSpans)
        if (span.lLowHz <= lFreqHz && lFreqHz <= span.lHighHz)
            return QString();
    return MHzNamed(lFreqHz) + QStringLiteral(" MHz is outside what the ") + limits.sModel +
           QStringLiteral(" tunes (") + SpansNamed(limits.oSpans) + QLatin1Char(')');
}

// Checks the limit and the bands only: the default limits have no spans, and the message names the
// default carrier.
QString FrequencyReadFault(int64_t lRigFreq, int64_t lLargest)
{
    ReadLimits limits;
    limits.lLargest = lLargest;
    return FrequencyReadFault(lRigFreq, limits);
}

bool NumberParse(const QByteArray& text, int64_t& value)
{
    const QByteArray trimmed = text.trimmed();
    value = 0;
    if (trimmed.isEmpty())
        return false;
    // toLongLong alone would accept a sign; this loop refuses "+5" and "-5".
    for (char c : trimmed)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    // Digits too many for int64_t make ok false and leave value 0.
    value = trimmed.toLongLong(&ok);
    return ok;
}

QString CommandDumpText(const QByteArray& sCommand)
{
    QString hex = QStringLiteral("hex: ");
    // The uchar cast keeps bytes from 80 up at two hex digits where char is signed.
    for (char c : sCommand)
        hex += QStringLiteral("%1 ").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
    return hex + QStringLiteral("\r\nstring: ") + QString::fromLatin1(sCommand);
}

// Both blocks grow in the same pass, each line led by its offset in the block's own base: the
// second line starts "010: " in hex and "016: " in decimal. Offsets count from 0, so offset 0 is
// position 1 for the decoders.
QString ReplyDumpText(const QByteArray& sReply)
{
    QString hex;
    QString dec;
    const int shown = int(std::min<qsizetype>(sReply.size(), 64));
    for (int i = 0; i < shown; ++i) {
        if (i % 16 == 0) {
            if (i > 0) {
                hex += QStringLiteral("\r\n");
                dec += QStringLiteral("\r\n");
            }
            hex += QStringLiteral("%1: ").arg(i, 3, 16, QLatin1Char('0')).toUpper();
            dec += QStringLiteral("%1: ").arg(i, 3, 10, QLatin1Char('0'));
        }
        const uint byte = uchar(sReply[i]);
        hex += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        dec += QStringLiteral("%1 ").arg(byte, 3, 10, QLatin1Char('0'));
    }
    QString text = hex + QStringLiteral("\r\n\r\n") + dec;
    if (sReply.size() > 64)
        text += QStringLiteral("...");
    return text;
}

}  // namespace RigCodec
