#pragma once
// The number codings and small translations that the radios' command sets share: packed BCD in either
// byte order and big-endian binary for frequencies, the mode index that a mode text and a frequency turn
// into, the CI-V frame header made from the address option, and the texts of the rig-debug boxes.
//
// Commands and replies are byte strings (QByteArray); positions in a reply are counted from 1, so a
// decoder's iStart is the number of bytes before the first one it reads.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace RigCodec {

// What the command builders understand of a mode. 104-107 exist only for the rig server.
enum ModeIndex : int {
    ModeNone = 0,        // the text is not a known mode
    ModePhone = 2,       // voice, sideband not chosen yet
    ModeCW = 3,
    ModeData = 4,
    ModeUSB = 100,
    ModeLSB = 101,
    ModeFM = 102,
    ModeAM = 103,
    ModeCWUpper = 104,
    ModeCWLower = 105,
    ModeDataUpper = 106,
    ModeDataLower = 107,
};

// The mode index of a mode text at a frequency (Hz; 0 = unknown). iRigDataMode is the option that says
// how data modes are set (100 USB, 101 LSB, 2 sideband by frequency, anything else data).
int RigModeIndexGet(const QString& sMode, int64_t lFreqHz, int iRigDataMode);

// Encoders: exactly iByteCount bytes of a whole, non-negative value; digits beyond them are dropped.
QByteArray BCDLowFirstEncode(int64_t lValue, int iByteCount);
QByteArray BCDHighFirstEncode(int64_t lValue, int iByteCount);
QByteArray BinaryHighFirstEncode(int64_t lValue, int iByteCount);

// Decoders of bytes iStart+1 to iStart+iByteCount of a reply, times 10 to the power iExponent (rounded),
// whole: a frequency is never cut to fewer bits than its bytes carry. No digit is checked here (a nibble
// above 9 adds its raw value; readers ask BCDDigitsValid first). A result beyond 2^53, more than any
// frequency, throws error 6 (Overflow); bytes missing from the reply throw error 5.
int64_t BCDLowFirstDecode(const QByteArray& sReply, int iStart, int iByteCount, int iExponent);
int64_t BCDHighFirstDecode(const QByteArray& sReply, int iStart, int iByteCount, int iExponent);
int64_t BinaryHighFirstDecode(const QByteArray& sReply, int iStart, int iByteCount, int iExponent);
// Every byte of the text, most significant first.
int64_t BinaryTextValue(const QByteArray& text);
// True when every nibble of those bytes is a decimal digit (packed BCD as a radio sends it); bytes missing
// from the reply throw error 5.
bool BCDDigitsValid(const QByteArray& sReply, int iStart, int iByteCount);

// The CI-V header FE FE <address> E0 from the hexadecimal address option. False after its message
// (title "Rig Port") when the address is empty, not hexadecimal or longer than two characters.
bool CIVHeaderGet(const QString& sRigAddress, QByteArray& sHeader);

// A frequency in Hz as decimal digits with leading zeros (the rightmost digits when it is wider: callers
// keep to DigitsLargest).
QByteArray Digits(int64_t lValue, int iDigits);
// The largest value a field of so many decimal digits holds (up to 18), and the largest frequency in Hz
// whose tens, rounded to the nearest, fit such a field (the five-byte Yaesu and JST-135 commands).
int64_t DigitsLargest(int iDigits);
int64_t TensLargest(int iDigits);
// A frequency as a message names it: MHz with three decimals, more where its hertz need them ("699.840",
// "99.999999").
QString MHzNamed(int64_t lHz);

// One span of frequencies a radio tunes, in Hz, both ends included.
struct FrequencySpan {
    int64_t lLowHz = 0;
    int64_t lHighHz = 0;
};
// What a frequency read from a rig is held against: the largest its frequency command (or the rig server)
// carries and what carries it ("the rig's frequency command"), and the spans the model tunes with its name
// as a message gives it (no spans where they are not known).
// lStepHz is the step the command carries (10 where it carries tens of Hz): a frequency up to lLargest
// rounds or cuts into it, and the largest it carries is lLargest down to a whole step.
struct ReadLimits {
    int64_t lLargest = INT64_MAX;
    int64_t lStepHz = 1;
    QString sCarrier = QStringLiteral("the rig's frequency command");
    QList<FrequencySpan> oSpans;
    QString sModel;
};
// The largest frequency the carrier carries, as a message names it ("999.99999").
QString LargestNamed(const ReadLimits& limits);
// Why a frequency read from the rig cannot be the one it is tuned to: it is beyond what carries it, in no
// band of the band table, or on none of the model's spans. Empty when it can be, and for 0 (the rig told
// none).
QString FrequencyReadFault(int64_t lRigFreq, const ReadLimits& limits);
QString FrequencyReadFault(int64_t lRigFreq, int64_t lLargest);
// Why the model cannot tune a frequency: "... MHz is outside what the TS-2000 tunes (0.03-60, ... MHz)".
// Empty when it lies on one of the spans, and for a model whose spans are not known.
QString SpanFault(int64_t lFreqHz, const ReadLimits& limits);
// The spans as a message names them: "0.1-30, 50-54 MHz".
QString SpansNamed(const QList<FrequencySpan>& spans);
// True when the text is a plain decimal number (blanks around it allowed), with its value.
bool NumberParse(const QByteArray& text, int64_t& value);

// The rig-debug box texts: a command as hex and as text; the first 64 bytes of a reply in hex and
// decimal blocks, 16 to a line.
QString CommandDumpText(const QByteArray& sCommand);
QString ReplyDumpText(const QByteArray& sReply);

}  // namespace RigCodec
