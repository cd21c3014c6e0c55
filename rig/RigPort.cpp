/*
 * Opens the link to the radio and reads or sets its frequency and mode, over a serial port through
 * RigExchange or through the OmniRig client. An operation that opens, reads or sets takes the busy
 * flag, lets RigPortEnsureOpen build the link if there is none, and then picks the command set by
 * sMake_. An empty sModel_ means "not open", which is why closing and losing the port both clear
 * the names. A frequency set that arrives while another operation waits is kept in pending_ and
 * sent before that operation returns; other operations arriving then are refused.
 */
#include "rig/RigPort.h"

#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "platform/AppExit.h"
#include "platform/PortMap.h"
#include "platform/RtError.h"
#include "rig/RigCodec.h"
#include "rig/RigCommandSets.h"
#include "rig/RigExchange.h"
#include "rig/RigOmniClient.h"

#include <algorithm>
#include <cstdint>

using namespace RigCommandSets;

namespace {

// The pointer lives in a function so that it is constructed at first use, whatever order the
// program's other statics are initialized in. Factory below does the same.
std::unique_ptr<RigPort>& Instance()
{
    static std::unique_ptr<RigPort> instance;
    return instance;
}

RigPort::OmniClientFactory& Factory()
{
    static RigPort::OmniClientFactory factory;
    return factory;
}

const QString kGetTitle = QStringLiteral("Get Rig Frequency/Mode");
const QString kSetTitle = QStringLiteral("Rig Set Freq/Mode");

// Seconds to wait before each command, by make and model.
float CommandDelay(const QString& make, const QString& model)
{
    // The comparison is exact. It works for options typed in any case because RigPortEnsureOpen
    // puts make and model in upper case before it asks for the delay.
    auto is = [&model](std::initializer_list<const char*> models) {
        for (const char* m : models)
            if (model == QLatin1String(m))
                return true;
        return false;
    };
    if (make == QLatin1String("ICOM") && is({"IC-735", "IC-731"}))
        return 1.0f;
    if (make == QLatin1String("ICOM") && is({"IC-746", "IC-746PRO", "IC-7400"}))
        return 0.5f;
    if (make == QLatin1String("TENTEC") && is({"585 PARAGON-I", "563 OMNI-VI", "516 ARGONAUT-V"}))
        return 0.5f;
    if (make == QLatin1String("ALINCO") && model == QLatin1String("DX-77"))
        return 0.25f;
    if (make == QLatin1String("KENWOOD"))
        return 0.25f;
    return 0;
}

// Built by length because a plain string literal would end at its first zero byte. The same five
// bytes serve the FT-980 and FT-847 commands below.
const QByteArray kFiveZeros(5, '\0');

// One operation at a time: a second one, started from an event that ran during the first one's wait,
// is refused.
class BusyScope {
public:
    // entered_ takes the flag's old value before the body sets it, so it tells whether this scope
    // was the first one in.
    explicit BusyScope(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
    ~BusyScope()
    {
        // A refused inner scope must leave the flag alone: clearing it would let a third operation
        // in while the first is still waiting.
        if (entered_)
            busy_ = false;
    }
    bool Entered() const { return entered_; }

private:
    bool& busy_;
    bool entered_;
};

}  // namespace

// Creates the port on first use and registers its release with the application. After ResetCurrent
// the next call builds a new port and registers again, so a reference kept across a reset is no
// longer valid.
RigPort& RigPort::Current()
{
    std::unique_ptr<RigPort>& instance = Instance();
    if (!instance) {
        instance.reset(new RigPort);
        AppExit::ReleaseWithApplication(ResetCurrent);
    }
    return *instance;
}

void RigPort::ResetCurrent()
{
    // The link is closed while the instance is still in place; destroying the object comes after.
    // Without an instance both steps do nothing.
    if (Instance())
        Instance()->RigPortClose();
    Instance().reset();
}

void RigPort::OmniClientFactorySet(OmniClientFactory factory)
{
    Factory() = std::move(factory);
}

const RigPort::OmniClientFactory& RigPort::OmniClientFactoryCurrent()
{
    return Factory();
}

RigPort::RigPort() : exchange_(std::make_unique<RigExchange>())
{
    // With the names cleared, RigPortEnsureOpen no longer takes the link for open, and the next
    // operation opens it again from the current options.
    exchange_->PortLost = [this] {
        sMake_.clear();
        sModel_.clear();
        sVia_.clear();
    };
}

// Defaulted here, where the includes above make the types held by unique_ptr complete, as their
// deletion requires.
RigPort::~RigPort() = default;

bool RigPort::DebugWanted()
{
    // True for one particular station callsign in any letter case; without station info the answer
    // is false.
    const TavoInfo& info = TavoInfo::Current();
    return info.oStationInfo && info.oStationInfo->sMyCallsign.toUpper() == QLatin1String("TRXPROBE");
}

// --- opening and closing ------------------------------------------------------------------------------

bool RigPort::RigPortOpen()
{
    BusyScope busy(bBusy_);
    if (!busy.Entered())
        return false;
    // Does nothing but return true when the link is already open. OpOpen also keeps SerialOpen
    // quiet when no port is configured.
    const bool result = RigPortEnsureOpen(false, OpOpen);
    PendingSetsSend();
    return result;
}

// Takes no BusyScope, since RigPortEnsureOpen calls it from inside a running operation. It can be
// called again on a closed port, and after it sModel_ is empty, which marks the link as not open.
void RigPort::RigPortClose()
{
    try {
        exchange_->PortClose();
        if (oOmniRig_) {
            // The client leaves the member before it is stopped, so code that runs during OmniStop
            // finds no client to use. The local pointer destroys it even if OmniStop throws.
            std::unique_ptr<RigOmniClient> client = std::move(oOmniRig_);
            client->OmniStop();
        }
    } catch (...) {
        // Closing reports nothing; what is left is dropped below.
        oOmniRig_.reset();
    }
    sMake_.clear();
    sModel_.clear();
    sVia_.clear();
    bViaOmniRig_ = false;
    exchange_->sMake.clear();
    exchange_->sModel.clear();
}

bool RigPort::RigPortStatus() const
{
    // Asks whichever link is in use: the OmniRig client must exist and be online, a serial port
    // must be open. An exception counts as not open.
    try {
        if (bViaOmniRig_)
            return oOmniRig_ && oOmniRig_->OmniRigOnline();
        return exchange_->IsPortOpen();
    } catch (...) {
        return false;
    }
}

// Makes sure there is a link, and returns true at once when sModel_ is set. The options are read
// just when opening, so a changed rig type or port takes effect after RigPortClose. The caller
// must already hold the busy flag.
bool RigPort::RigPortEnsureOpen(bool bDebug, int iOperation)
{
    if (!sModel_.isEmpty())
        return true;
    RigPortClose();
    const TavoInfo& info = TavoInfo::Current();
    const QString type = info.sRigType.trimmed();
    // Splitting at the first blank leaves later blanks in the model: "TENTEC 585 PARAGON-I"
    // becomes make TENTEC and model 585 PARAGON-I. Without a blank the whole text is the make.
    const int blank = int(type.indexOf(QLatin1Char(' ')));
    sMake_ = (blank < 0 ? type : type.left(blank)).toUpper();
    sModel_ = (blank < 0 ? QString() : type.mid(blank + 1)).toUpper();
    sVia_ = info.sRigVia.toUpper();
    // The exchange gets the make and model from the options here, before the OmniRig branch
    // overwrites the panel-side names.
    exchange_->sMake = sMake_;
    exchange_->sModel = sModel_;
    exchange_->xSetDelay = exchange_->xGetDelay = CommandDelay(sMake_, sModel_);
    bFrequencyFirst_ = sMake_ == QLatin1String("KENWOOD") || sMake_ == QLatin1String("ELECRAFT");
    bViaOmniRig_ = false;

    bool opened = false;
    if (info.RigViaServer()) {
        // Both names become OMNIRIG so that the dispatchers go to the client and the non-empty
        // model marks the link as open. A via text ending in 2 selects rig 2, any other text rig
        // 1.
        sMake_ = sModel_ = QStringLiteral("OMNIRIG");
        bViaOmniRig_ = true;
        iOmniRigNumber_ = sVia_.endsWith(QLatin1Char('2')) ? 2 : 1;
        opened = OmniOpen();
    } else {
        opened = SerialOpen(bDebug, iOperation);
    }
    // A failed open must not leave the names set, or the next operation would take the link for
    // open and skip opening it.
    if (!opened)
        RigPortClose();
    return opened;
}

bool RigPort::OmniOpen()
{
    const QString message = QStringLiteral("Can't open OmniRig port");
    const QString title = QStringLiteral("Rig Port Open");
    try {
        // A missing factory, or one that returns no client, is thrown as 429 so that it ends in
        // the same "not installed" message as a client that fails with 91 or 429. If OmniStart
        // merely returns false, nothing is shown here.
        if (!Factory())
            throw RtException(429);
        oOmniRig_ = Factory()();
        if (!oOmniRig_)
            throw RtException(429);
        return oOmniRig_->OmniStart(iOmniRigNumber_);
    } catch (const RtException& e) {
        if (e.Number() == 91 || e.Number() == 429)
            MMsgBox::ErrorMessageShow(message + QStringLiteral(", OmniRig is not installed (%1)").arg(e.Number()),
                                      nullptr, title, 48);
        else
            MMsgBox::ErrorMessageShow(message, e.Error(), title, 48);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(message, title);
    }
    return false;
}

bool RigPort::SerialOpen(bool bDebug, int iOperation)
{
    const TavoInfo& info = TavoInfo::Current();
    // A missing rig type or port is reported for a read; a set or a plain open fails without a
    // message.
    if (info.sRigType.trimmed().isEmpty() || info.iRigPort == 0) {
        if (iOperation == OpRead)
            MMsgBox::ErrorMessageShow(QStringLiteral("No HF rig port configured"), nullptr,
                                      QStringLiteral("Rig Get Freq/Mode"), 48);
        return false;
    }
    if (!MCommon::PortConflictCheck(QStringLiteral("Rig"), info.iRigPort))
        return false;

    RigExchange::PortSettings settings;
    settings.device = PortMap::DevicePath(info.iRigPort, ProgramOptions::Current().sDataAreaName);
    settings.baud = info.sRigBaud;
    settings.parity = info.sRigParity;
    settings.dataBits = info.sRigDBits;
    settings.stopBits = info.sRigSBits;
    settings.flow = info.iRigFlow;
    settings.rtsAlwaysOn = info.bRigRTSAlwaysOn;
    RtError error;
    // From here on a false return leaves cleaning up to RigPortEnsureOpen, which closes whatever
    // was opened.
    if (!exchange_->PortOpen(settings, error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open rig port: \r\nPort = %1, Baud = %2, Parity = %3\r\n"
                                                 "Company = %4, Model = %5")
                                      .arg(info.iRigPort)
                                      .arg(info.sRigBaud, info.sRigParity, sMake_, sModel_),
                                  error, QStringLiteral("Rig Port Open"), 48);
        return false;
    }
    // The rigs that must be told to listen before the first command.
    QString catOn;
    if (sModel_ == QLatin1String("FT-980"))
        catOn = QStringLiteral("External control on");
    else if (sModel_ == QLatin1String("FT-847"))
        catOn = QStringLiteral("Enable CAT");
    // Models with an empty catOn skip the send. If the command fails, Start is not reached and the
    // open counts as failed.
    if (!catOn.isEmpty() && !exchange_->RigCommandSend(kFiveZeros, 0, iOperation == OpSet, bDebug, catOn))
        return false;
    exchange_->Start();
    return true;
}

// Gives the FT-980 back its front panel control after an operation; for other rigs there is
// nothing to send and the answer is true. It may also follow a failed open, because RigPortClose
// has then emptied sModel_ and nothing goes out.
bool RigPort::CATOffSend(bool bDebug, bool bSet)
{
    if (bViaOmniRig_ || sModel_ != QLatin1String("FT-980"))
        return true;
    return exchange_->RigCommandSend(kFiveZeros, 0, bSet, bDebug, QStringLiteral("External control off"));
}

bool RigPort::IsK3() const
{
    return sMake_ == QLatin1String("ELECRAFT") && sModel_ == QLatin1String("K3");
}

// --- reading and setting ------------------------------------------------------------------------------

bool RigPort::RigInfoGet(int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    // Cleared before the busy check, so a refused call also hands back 0 and an empty mode rather
    // than the caller's old values.
    lRigFreq = 0;
    sRigMode.clear();
    BusyScope busy(bBusy_);
    if (!busy.Entered())
        return false;
    bool result = false;
    try {
        if (RigPortEnsureOpen(bDebug, OpRead)) {
            result = ReadDispatch(lRigFreq, sRigMode, bDebug);
            // A reading the rig cannot be tuned to comes from a reply it did not mean (a wrong baud rate
            // garbles every byte): neither its frequency nor its mode is the rig's. Said once, and not
            // at all after the reader's own fault.
            const QString fault = RigCodec::FrequencyReadFault(lRigFreq, Limits());
            if (!fault.isEmpty() && result)
                ReaderFailure(QStringLiteral("Rig response could not be read: ") + fault);
            result = result && fault.isEmpty();
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get rig frequency/mode"), kGetTitle);
        result = false;
    }
    // Runs after a failed read or an exception as well, and before any pending set is sent.
    CATOffSend(bDebug, false);
    // A reply that could not be read is not the rig's in any part: what a reader stored before it found
    // the fault goes too. A rig that tells no frequency tells no mode either.
    if (!result || lRigFreq == 0) {
        lRigFreq = 0;
        sRigMode.clear();
    }
    PendingSetsSend();
    return result;
}

bool RigPort::ReadDispatch(int64_t& lRigFreq, QString& sRigMode, bool bDebug)
{
    RigExchange& rig = *exchange_;
    // Chooses the reader by make. ELECRAFT and FLEX share the Kenwood commands and HEATH the Yaesu
    // ones; OMNIRIG is the name RigPortEnsureOpen puts in when the rig is reached through the
    // server. SetDispatch and Limits group the makes the same way, so a new make has to be added
    // in all three.
    if (sMake_ == QLatin1String("ALINCO"))
        return AlincoInfoGet(rig, lRigFreq, sRigMode, bDebug);
    if (sMake_ == QLatin1String("ICOM"))
        return IcomInfoGet(rig, lRigFreq, sRigMode, bDebug);
    if (sMake_ == QLatin1String("JRC"))
        return JRCInfoGet(rig, lRigFreq, sRigMode, bDebug);
    if (sMake_ == QLatin1String("KENWOOD") || sMake_ == QLatin1String("ELECRAFT") || sMake_ == QLatin1String("FLEX"))
        return KenwoodInfoGet(rig, lRigFreq, sRigMode, bDebug);
    if (sMake_ == QLatin1String("OMNIRIG"))
        return oOmniRig_ && oOmniRig_->OmniGetRigInfo(lRigFreq, sRigMode, bDebug);
    if (sMake_ == QLatin1String("TENTEC"))
        return TenTecInfoGet(rig, lRigFreq, sRigMode, bDebug);
    if (sMake_ == QLatin1String("YAESU") || sMake_ == QLatin1String("HEATH"))
        return YaesuInfoGet(rig, lRigFreq, sRigMode, bDebug);
    MMsgBox::ErrorMessageShow(QStringLiteral("Unknown rig type: ") + TavoInfo::Current().sRigType, nullptr, kGetTitle,
                              48);
    return false;
}

bool RigPort::RigInfoSet(int64_t lFreqHz, const QString& sMode, bool bDebug)
{
    // True means sent, or accepted for later when another operation is running. A deferred set
    // that fails afterwards is not reported through this return value.
    BusyScope busy(bBusy_);
    if (!busy.Entered()) {
        // Chosen while another operation waits for the radio (a second double-click on a spot): it goes
        // out as soon as that one is done, unless a later choice takes its place first.
        pending_ = PendingSet{lFreqHz, sMode, bDebug};
        return true;
    }
    const bool result = SetNow(lFreqHz, sMode, bDebug);
    PendingSetsSend();
    return result;
}

// Sets without taking the busy flag, because both callers, RigInfoSet and PendingSetsSend, run
// inside an operation that holds it. Exceptions are shown to the operator and become false.
bool RigPort::SetNow(int64_t lFreqHz, const QString& sMode, bool bDebug)
{
    bool result = false;
    try {
        if (RigPortEnsureOpen(bDebug, OpSet))
            result = SetDispatch(lFreqHz, sMode, bDebug);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't set rig frequency/mode"), kSetTitle);
        result = false;
    }
    CATOffSend(bDebug, true);
    return result;
}

void RigPort::PendingSetsSend()
{
    while (pending_) {
        // The request is copied and cleared before it is sent. SetNow can wait for the radio, and
        // a set chosen meanwhile lands in pending_; clearing afterwards would lose it. If B and
        // then C are chosen while A runs, C replaces B and goes out after A.
        const PendingSet set = *pending_;
        pending_.reset();
        SetNow(set.lFreqHz, set.sMode, set.bDebug);
    }
}

RigCodec::ReadLimits RigPort::Limits() const
{
    // The client states its own limits; the per-make tables below are for the serial command sets.
    if (bViaOmniRig_)
        return RigOmniClient::Limits();
    RigCodec::ReadLimits limits;
    const RigExchange& rig = *exchange_;
    if (sMake_ == QLatin1String("ALINCO")) {
        limits.lLargest = AlincoFrequencyLargest();
    } else if (sMake_ == QLatin1String("ICOM")) {
        limits.lLargest = IcomFrequencyLargest(rig);
    } else if (sMake_ == QLatin1String("JRC")) {
        limits.lLargest = JRCFrequencyLargest(rig);
        limits.lStepHz = JRCFrequencyStep(rig);
    } else if (sMake_ == QLatin1String("KENWOOD") || sMake_ == QLatin1String("ELECRAFT") ||
               sMake_ == QLatin1String("FLEX")) {
        // The same kKenwoodDigits goes to KenwoodCommandsBuild, so the limit and the command's
        // width must stay in step.
        limits.lLargest = KenwoodFrequencyLargest(kKenwoodDigits);
    } else if (sMake_ == QLatin1String("TENTEC")) {
        limits.lLargest = TenTecFrequencyLargest(rig);
        limits.lStepHz = TenTecFrequencyStep(rig);
    } else if (sMake_ == QLatin1String("YAESU") || sMake_ == QLatin1String("HEATH")) {
        limits.lLargest = YaesuFrequencyLargest(rig);
        limits.lStepHz = YaesuFrequencyStep(rig);
    }
    limits.oSpans = ModelSpansOf(sMake_, sModel_);
    // The model as the operator chose it, for the message.
    const QString type = TavoInfo::Current().sRigType.trimmed();
    // Without a blank indexOf gives -1, so mid(0) takes the whole type; "ICOM IC-735" gives
    // "IC-735".
    limits.sModel = type.mid(type.indexOf(QLatin1Char(' ')) + 1);
    return limits;
}

bool RigPort::SetDispatch(int64_t lFreqHz, const QString& sMode, bool bDebug)
{
    const TavoInfo& info = TavoInfo::Current();
    // A frequency of 0 or less means "leave it"; nothing below ever writes one.
    const int64_t hz = lFreqHz > 0 ? lFreqHz : 0;
    // One the command would carry only in part (its leading digits cut) would tune the rig somewhere
    // else: nothing is sent, not even a mode or the Paragon's clearing.
    const RigCodec::ReadLimits limits = Limits();
    if (hz > limits.lLargest) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't set rig frequency %1 MHz: %2 carries at most %3 MHz")
                                      .arg(RigCodec::MHzNamed(hz), limits.sCarrier, RigCodec::LargestNamed(limits)),
                                  nullptr, kSetTitle, 48);
        return false;
    }
    // Nor is one sent that the model cannot tune: a real radio answers it with an error or not at all,
    // and the operator would not know. Said in the words a reading there is refused with.
    if (const QString outside = hz > 0 ? RigCodec::SpanFault(hz, limits) : QString(); !outside.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't set rig frequency: ") + outside, nullptr, kSetTitle, 48);
        return false;
    }
    // The mode index depends on the frequency too, and hz is 0 here when the frequency is to be
    // left alone.
    int mode = RigCodec::RigModeIndexGet(sMode, hz, info.iRigDataMode);
    RigExchange& rig = *exchange_;
    QByteArray modeCommand;
    QByteArray frequencyCommand;
    bool built = true;
    if (sMake_ == QLatin1String("ALINCO")) {
        built = AlincoCommandsBuild(mode, hz, modeCommand, frequencyCommand);
    } else if (sMake_ == QLatin1String("ICOM")) {
        built = IcomCommandsBuild(rig, mode, hz, modeCommand, frequencyCommand);
    } else if (sMake_ == QLatin1String("JRC")) {
        built = JRCCommandsBuild(rig, mode, hz, modeCommand, frequencyCommand);
    } else if (sMake_ == QLatin1String("KENWOOD") || sMake_ == QLatin1String("ELECRAFT") ||
               sMake_ == QLatin1String("FLEX")) {
        built = KenwoodCommandsBuild(rig, mode, hz, modeCommand, frequencyCommand, kKenwoodDigits);
    } else if (sMake_ == QLatin1String("TENTEC")) {
        built = TenTecCommandsBuild(rig, mode, hz, modeCommand, frequencyCommand, bDebug);
    } else if (sMake_ == QLatin1String("YAESU") || sMake_ == QLatin1String("HEATH")) {
        built = YaesuCommandsBuild(rig, mode, hz, modeCommand, frequencyCommand);
    } else if (sMake_ == QLatin1String("OMNIRIG")) {
        using namespace RigCodec;
        // OmniRig is told a sideband for CW and data, so the general modes are split by the
        // operator's options first. Other modes pass unchanged, and frequency and mode go out in
        // one call, without the ordering below.
        if (mode == ModeCW)
            mode = info.bRigOmniCWLower ? ModeCWLower : ModeCWUpper;
        else if (mode == ModeData)
            mode = info.bRigOmniDataLower ? ModeDataLower : ModeDataUpper;
        return oOmniRig_ && oOmniRig_->OmniSetRigInfo(hz, mode);
    } else {
        MMsgBox::ErrorMessageShow(QStringLiteral("Unknown rig type: ") + info.sRigType, nullptr, kSetTitle, 48);
        return false;
    }
    if (!built)
        return false;
    // The builders ran with hz = 0 as well, so whatever frequency command they made is dropped and
    // the mode goes alone.
    if (hz == 0)
        frequencyCommand.clear();

    const QString setFrequency = QStringLiteral("Set Frequency");
    const QString setMode = QStringLiteral("Set Mode");
    auto send = [&](const QByteArray& command, const QString& label) {
        return SetCommandSend(rig, command, bDebug, label);
    };
    // Nothing to change counts as success, for example a frequency of 0 with a mode that yields no
    // command.
    if (modeCommand.isEmpty() && frequencyCommand.isEmpty())
        return true;
    if (modeCommand.isEmpty())
        return send(frequencyCommand, setFrequency);
    if (frequencyCommand.isEmpty())
        return send(modeCommand, setMode);
    // KENWOOD and ELECRAFT get the frequency before the mode, the other makes the mode first. In
    // either order && stops after a failed first command, so the second is not sent.
    if (bFrequencyFirst_)
        return send(frequencyCommand, setFrequency) && send(modeCommand, setMode);
    return send(modeCommand, setMode) && send(frequencyCommand, setFrequency);
}

// --- extended state -----------------------------------------------------------------------------------

bool RigPort::RigInfoGetExtended(const QString& sRigMode, int32_t& lFlags, bool bDebug)
{
    // Zeroed before the busy check, so a refused or failed start leaves no old flags with the
    // caller.
    lFlags = 0;
    BusyScope busy(bBusy_);
    if (!busy.Entered())
        return false;
    bool result = false;
    try {
        result = ExtendedGet(sRigMode, lFlags, bDebug);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get rig extended info"), QStringLiteral("Get Rig Info"));
        result = false;
    }
    CATOffSend(bDebug, false);
    PendingSetsSend();
    return result;
}

bool RigPort::ExtendedGet(const QString& sRigMode, int32_t& lFlags, bool bDebug)
{
    lFlags = 0;
    if (!RigPortEnsureOpen(bDebug, OpRead))
        return false;
    // Rigs other than the K3 have no extended state here: the call succeeds with lFlags at 0 once
    // the link is open.
    return !IsK3() || K3StateGet(*exchange_, sRigMode, lFlags, bDebug);
}

bool RigPort::RigInfoSetExtended(const QString& sRigMode, int32_t lFlags, bool bDebug)
{
    BusyScope busy(bBusy_);
    if (!busy.Entered())
        return false;
    // The state change reads the current state first, inside this same operation.
    const bool result =
        RigPortEnsureOpen(bDebug, OpSet) && (!IsK3() || K3StateSet(*exchange_, sRigMode, lFlags, bDebug));
    // Frequency sets chosen during the state change go out now, while this operation still holds
    // the busy flag. Their outcome does not alter the result returned.
    PendingSetsSend();
    return result;
}
