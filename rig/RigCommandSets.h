#pragma once
// The radios' command sets. A builder turns a mode index (RigCodec::ModeIndex) and a frequency in Hz
// into the bytes of a mode command and of a frequency command; a command that does not apply comes back
// empty (a mode without a code, a frequency of 0 or less). A reader asks the radio over the exchange and
// decodes the reply; it starts from 0 Hz and an empty mode and stores what it has decoded even when a
// later step fails. Builders and readers learn make and model from the exchange (upper case) and show
// their own messages; the exchange shows its own.

#include "rig/RigCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class RigExchange;

namespace RigCommandSets {

// The largest frequency (Hz) a make's frequency command carries whole for the rig's model: above it the
// command would lose its leading digits and tune the radio somewhere else. A model whose set builds no
// frequency command has no limit of its own (INT64_MAX). The rig port refuses a set above it, and takes
// no reading above it as the radio's frequency.
int64_t IcomFrequencyLargest(const RigExchange& rig);
int64_t AlincoFrequencyLargest();
int64_t JRCFrequencyLargest(const RigExchange& rig);
int64_t KenwoodFrequencyLargest(int iDigits);
int64_t TenTecFrequencyLargest(const RigExchange& rig);
int64_t YaesuFrequencyLargest(const RigExchange& rig);
// The step those commands carry, where it is more than a hertz: tens for the five-byte Yaesu set and the
// JST-135, hundreds for the Paragon-I (RigCodec::ReadLimits::lStepHz); 1 elsewhere.
int64_t JRCFrequencyStep(const RigExchange& rig);
int64_t TenTecFrequencyStep(const RigExchange& rig);
int64_t YaesuFrequencyStep(const RigExchange& rig);

// The widths of the text commands' frequency fields: the three Kenwood-style makes and the Yaesu models
// that speak their set.
constexpr int kKenwoodDigits = 11;
constexpr int kAsciiYaesuDigits = 8;

// The spans a model of the rig table tunes (RigCodec::ReadLimits); none for a model whose range is not
// known, which keeps only the band check.
QList<RigCodec::FrequencySpan> ModelSpansOf(const QString& sMake, const QString& sModel);

// A reader's failure: its message with the title "Get Rig Info" (or the one given); always False.
bool ReaderFailure(const QString& sMessage, const QString& sTitle = QStringLiteral("Get Rig Info"));
// A reply in another form than the model sends (garbage from a wrong baud rate: a byte too many, a digit
// above 9, a mode byte outside a five-byte model's list): "Rig response could not be read: " and why;
// always False.
bool ReplyUnreadable(const QString& sWhy);
// The why of an unknown mode code: a byte in hex ("mode code 0C is unknown"), a character as it came.
QString ModeCodeUnknown(int iByte);
QString ModeCodeUnknown(const QString& sCode);

// Icom CI-V (and the Ten-Tec models that speak it), Alinco, JRC.
bool IcomCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                       QByteArray& sFrequencyCommand);
bool IcomInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug);
// One CI-V set command and the radio's acknowledgement: FB is done, FA (NG) is refused and said so,
// and no acknowledgement at all is no response.
bool IcomCommandSet(RigExchange& rig, const QByteArray& sCommand, bool bDebug, const QString& sLabel);
bool AlincoCommandsBuild(int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand, QByteArray& sFrequencyCommand);
bool AlincoInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug);
bool JRCCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                      QByteArray& sFrequencyCommand);
bool JRCInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug);

// Sends one command of a set operation: a radio that speaks CI-V acknowledges each (IcomCommandSet);
// the other command sets expect no answer.
bool SetCommandSend(RigExchange& rig, const QByteArray& sCommand, bool bDebug, const QString& sLabel);

// Kenwood, Elecraft, Flex and the Yaesu models with text commands. iDigits: the width of the frequency
// field, kKenwoodDigits for the three makes, kAsciiYaesuDigits for the Yaesu models.
bool IsAsciiYaesu(const QString& sModel);
bool KenwoodCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                          QByteArray& sFrequencyCommand, int iDigits);
bool KenwoodInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug);
// The fields of an "IF" reply at fixed columns (from 1).
bool KenwoodFieldsParse(const QByteArray& sReply, bool bAsciiYaesu, int iFrequencyColumn, int iFrequencyDigits,
                        int iModeColumn, int64_t& lRigFreq, QString& sRigMode);

// The extended state of the Elecraft K3: antenna selection and AM sub-mode bits.
enum K3Flags : int32_t { K3Antenna1 = 0x01, K3Antenna2 = 0x02, K3Bit10 = 0x10, K3AMSub1400 = 0x40, K3AMSub1600 = 0x80 };
bool K3StateGet(RigExchange& rig, const QString& sRigMode, int32_t& lFlags, bool bDebug);
bool K3StateSet(RigExchange& rig, const QString& sRigMode, int32_t lFlags, bool bDebug);

// Ten-Tec (Orion and Jupiter groups, Paragon-I; the others through CI-V). The Paragon-I builder sends its
// clearing "=" itself, hence the exchange and bDebug.
bool TenTecCommandsBuild(RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                         QByteArray& sFrequencyCommand, bool bDebug);
bool TenTecInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug);
// The Ten-Tec models that take Icom CI-V frames.
bool TenTecSpeaksCIV(const QString& sModel);

// Yaesu and Heath five-byte commands (the text-command Yaesu models go to the Kenwood set).
bool YaesuCommandsBuild(const RigExchange& rig, int iModeIndex, int64_t lFreqHz, QByteArray& sModeCommand,
                        QByteArray& sFrequencyCommand);
bool YaesuInfoGet(RigExchange& rig, int64_t& lRigFreq, QString& sRigMode, bool bDebug);

// The mode text of a five-byte status mode byte for a model ("" when the byte has none).
QString YaesuModeText(const QString& sModel, int iModeByte);

}  // namespace RigCommandSets
