#include "rig/OmniRigSupport.h"

#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/ProgramOptions.h"
#include "core/WindowRegistry.h"
#include "platform/OmniRig.h"
#include "platform/RtError.h"
#include "rig/RigCodec.h"
#include "rig/RigCommandSets.h"
#include "rig/RigPort.h"

#include <QDir>
#include <QLabel>

using namespace OmniRig;

namespace {

constexpr int32_t kVersionLowest = 0x101;
constexpr int32_t kVersionHighest = 0x299;

struct ModeRow {
    int32_t bits;
    const char* text;
    int index1;
    int index2;
};
constexpr ModeRow kModes[] = {
    {PmCwU, "CW", RigCodec::ModeCW, RigCodec::ModeCWUpper},
    {PmCwL, "CW", RigCodec::ModeCWLower, -1},
    {PmSsbU, "USB", RigCodec::ModeUSB, -1},
    {PmSsbL, "LSB", RigCodec::ModeLSB, -1},
    {PmDigU, "RTTY", RigCodec::ModeData, RigCodec::ModeDataUpper},
    {PmDigL, "RTTY", RigCodec::ModeDataLower, -1},
    {PmAm, "AM", RigCodec::ModeAM, -1},
    {PmFm, "FM", RigCodec::ModeFM, -1},
};

bool NotInstalled(long number)
{
    return number == RtErr::ObjectNotSet || number == 429;
}

// The failure as the server's part shows it: not installed (91, 429) without details, else with them.
void FailureShow(const QString& message, const RtError& error, const QString& title, bool detailsForOthers = true)
{
    if (NotInstalled(error.number))
        MMsgBox::ErrorMessageShow(message + QStringLiteral(", OmniRig is not installed (%1)").arg(error.number),
                                  nullptr, title, 48);
    else
        MMsgBox::ErrorMessageShow(message, detailsForOthers ? &error : nullptr, title, 48);
}

}  // namespace

OmniRigSupport::OmniRigSupport() = default;

OmniRigSupport::~OmniRigSupport()
{
    oRig_ = nullptr;
    oOmniRigEngine.reset();
}

void OmniRigSupport::Install()
{
    RigPort::OmniClientFactorySet([] { return std::make_unique<OmniRigSupport>(); });
}

QString OmniRigSupport::IniPath()
{
    return QDir(ProgramOptions::Current().sDataAreaName).filePath(QStringLiteral("OmniRig.ini"));
}

int32_t OmniRigSupport::ModeBitsOfIndex(int iModeIndex)
{
    for (const ModeRow& row : kModes)
        if (row.index1 == iModeIndex || row.index2 == iModeIndex)
            return row.bits;
    return 0;
}

QString OmniRigSupport::ModeTextOfBits(int32_t modeBits)
{
    for (const ModeRow& row : kModes)
        if (row.bits == modeBits)
            return QString::fromLatin1(row.text);
    return QStringLiteral("?");
}

QString OmniRigSupport::StatusText(int64_t hz, const QString& mode)
{
    return QLatin1Char(' ') + QString::number(double(hz) / 1e6, 'f', 3) + QLatin1Char(' ') + mode + QLatin1Char(' ');
}

bool OmniRigSupport::OmniStart(int iRigNumber)
{
    const QString title = QStringLiteral("OmniRig Startup");
    try {
        if (!oOmniRigEngine) {
            oOmniRigEngine = Engine::Create(IniPath());
            connect(oOmniRigEngine.get(), &Engine::StatusChange, this, &OmniRigSupport::oOmniRigEngine_StatusChange);
            connect(oOmniRigEngine.get(), &Engine::ParamsChange, this, &OmniRigSupport::oOmniRigEngine_ParamsChange);
            iCurrentRigNumber = 0;
            const int32_t version = oOmniRigEngine->InterfaceVersion();
            if (version < kVersionLowest || version > kVersionHighest) {
                MMsgBox::ErrorMessageShow(QStringLiteral("Can't start OmniRig, incompatible version ") +
                                              QString::number(version),
                                          nullptr, title, 48);
                return false;
            }
        }
        if (!OmniSelectRig(iRigNumber))
            return false;
        RigStatusShow(iRigNumber);
        return true;
    } catch (...) {
        FailureShow(QStringLiteral("Can't start OmniRig"), RtError::FromCurrentException(), title);
    }
    OmniStop();
    return false;
}

bool OmniRigSupport::OmniSelectRig(int iRigNumber)
{
    if (iRigNumber == iCurrentRigNumber)
        return true;
    try {
        if (!oOmniRigEngine)
            throw RtException(RtErr::ObjectNotSet);
        if (iRigNumber == 1)
            oRig_ = oOmniRigEngine->Rig1();
        else if (iRigNumber == 2)
            oRig_ = oOmniRigEngine->Rig2();
        iCurrentRigNumber = iRigNumber;
        return true;
    } catch (...) {
        FailureShow(QStringLiteral("Can't select OmniRig rig #") + QString::number(iRigNumber),
                    RtError::FromCurrentException(), QStringLiteral("OmniRig Select"));
    }
    return false;
}

void OmniRigSupport::OmniStop()
{
    oRig_ = nullptr;
    oOmniRigEngine.reset();
    bOmniRigOnline = false;
    iCurrentRigNumber = 0;
    try {
        RigStatusShow(0);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't shut down OmniRig"), QStringLiteral("OmniRig Shutdown"));
    }
}

bool OmniRigSupport::OmniGetRigInfo(int64_t& lRigFreq, QString& sRigMode, bool)
{
    lRigFreq = 0;
    sRigMode.clear();
    if (iCurrentRigNumber == 0 || !oRig_)
        return false;
    QString step = QStringLiteral("rig frequency");
    try {
        // A rig the server does not have on line has no frequency to give, whatever the server remembers.
        OnlineCheck(iCurrentRigNumber, oRig_->Status());
        lRigFreq = oRig_->FreqRx();
        step = QStringLiteral("rig mode");
        sRigMode = ModeTextOfBits(oRig_->Mode());
        return true;
    } catch (const RtException& e) {
        // The server's rig answered, but with a frequency that is no number: no reading, said as such.
        if (e.Number() == RtErr::TypeMismatch)
            return RigCommandSets::ReplyUnreadable(e.Description());
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get ") + step + QStringLiteral(" from OmniRig"),
                                  QStringLiteral("OmniRig/Rig Query"));
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get ") + step + QStringLiteral(" from OmniRig"),
                                  QStringLiteral("OmniRig/Rig Query"));
    }
    return false;
}

bool OmniRigSupport::OmniSetRigInfo(int64_t lFreqHz, int iModeIndex)
{
    if (iCurrentRigNumber == 0 || !oRig_)
        return false;
    QString step = QStringLiteral("rig frequency (") +
                   QString::number(double(lFreqHz) / 1000.0, 'g', 15) +
                   QLatin1Char(')');
    bool handed = false;  // the server has been handed a setting
    try {
        // Nothing is sent to a rig that is not on line; that is a failure, not a tuned rig.
        OnlineCheck(iCurrentRigNumber, oRig_->Status());
        handed = true;
        // A frequency of 0 or less is "leave it": the server is never told to tune there.
        if (lFreqHz > 0)
            oRig_->SetFreqA(lFreqHz);
        step = QStringLiteral("rig mode (") + QString::number(iModeIndex) + QLatin1Char(')');
        const int32_t bits = ModeBitsOfIndex(iModeIndex);
        if (bits == 0)
            return false;
        oRig_->SetMode(bits);
        return true;
    } catch (...) {
        QString message = QStringLiteral("Can't set ") + step + QStringLiteral(" via OmniRig");
        // A server that stopped answering once it had the setting may still carry it out when it comes
        // back: the operator is not told it was not done. The status events read the rig again then.
        if (handed && oRig_ && oRig_->Status() != StOnline)
            message += QStringLiteral(": Rig %1 stopped answering and may still carry it out; the status bar "
                                      "shows what the rig holds once it answers again")
                           .arg(iCurrentRigNumber);
        MMsgBox::ErrorShowCurrent(message, QStringLiteral("OmniRig Set Values"));
    }
    return false;
}

void OmniRigSupport::oOmniRigEngine_StatusChange(int lRigNumber)
{
    RigStatusShow(lRigNumber);
}

void OmniRigSupport::oOmniRigEngine_ParamsChange(int lRigNumber, int)
{
    RigStatusShow(lRigNumber);
}

void OmniRigSupport::RigStatusShow(int iRigNumber)
{
    bool shown = false;
    QString text;
    try {
        if (iCurrentRigNumber != 0 && oRig_ && iRigNumber == iCurrentRigNumber) {
            const int32_t status = oRig_->Status();
            bOmniRigOnline = status == StOnline;
            if (bOmniRigOnline) {
                // A frequency the server cannot carry, one in no band or one that is no number is not the
                // rig's: the panel says its answer could not be read, at every change, as the rig port
                // says it in a box only when asked.
                int64_t hz = 0;
                QString mode;
                QString fault;
                try {
                    oRig_->FreqRx();
                } catch (const RtException& e) {
                    if (e.Number() == RtErr::TypeMismatch)
                        fault = e.Description();
                }
                // Any other failure is the read's, which says it.
                if (fault.isEmpty()) {
                    OmniGetRigInfo(hz, mode, false);
                    fault = RigCodec::FrequencyReadFault(hz, Limits());
                }
                if (!fault.isEmpty()) {
                    text = QStringLiteral(" Rig %1 response could not be read: %2 ").arg(iCurrentRigNumber).arg(fault);
                    shown = true;
                } else if (hz > 0) {
                    text = StatusText(hz, mode);
                    shown = true;
                }
            } else {
                // The operator is told that the rig is gone rather than left to notice a missing panel.
                text = QLatin1Char(' ') + OmniRig::StatusText(iCurrentRigNumber, status) + QLatin1Char(' ');
                shown = true;
            }
        }
    } catch (...) {
        // A server that went away mid-question counts as off line.
        bOmniRigOnline = false;
        shown = false;
    }
    if (QLabel* panel = MStatBar::Panel(WindowRegistry::Current().oLogForm, 2)) {
        if (shown)
            panel->setText(text);
        panel->setVisible(shown);
    }
}
