#pragma once
// RigPort, the one owner of the transceiver connection. The whole program reads the radio's frequency
// (Hz) and mode text, and sets them, through its operations; each answers with a success flag after
// showing its own failures. The connection is either the rig's own serial port, spoken to in the make's
// command set (RigCommandSets.h over RigExchange.h), or the rig server through a RigOmniClient.
//
// The rig type option is the make and the model separated by a blank ("Icom IC-756ProII"); "RigVia"
// chooses the server ("OmniRig", "OmniRig1", "OmniRig2") or the own port (anything else). The
// connection opens on the first operation, stays open and closes only when asked (or when the device
// disappears). A rig type without a model never counts as open, so every operation on it opens anew.
//
// bDebug is the rig-debug switch: every command and reply is then shown and traced to "RigTest.out".
// Callers pass DebugWanted() where the operator's rig-debug callsign applies.
//
// Operations run one at a time: their waits let window events run, and an operation started from such
// an event (a click, a timer) while another one waits is refused quietly, answering False; a set so
// started goes out once the operation under way is done (the last one chosen, when several were).

#include "rig/RigCodec.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class RigExchange;
class RigOmniClient;

class RigPort {
public:
    static RigPort& Current();
    // Closes and drops the program's rig port (tests; the next Current() makes a new one).
    static void ResetCurrent();

    // How the rig-server client is made; the server's part of the program installs it. Without one, a
    // rig reached through the server reports that the server is not installed.
    using OmniClientFactory = std::function<std::unique_ptr<RigOmniClient>()>;
    static void OmniClientFactorySet(OmniClientFactory factory);
    // The factory in place; empty while none is installed.
    static const OmniClientFactory& OmniClientFactoryCurrent();

    // Opens the connection now (the server at start-up, or after the port dialog saved the server).
    bool RigPortOpen();
    // Closes the connection and forgets the rig type (the port dialog, before it saves new settings).
    void RigPortClose();
    // True while the serial port is open, or while the server client exists and reports the rig on line.
    bool RigPortStatus() const;

    // Frequency in Hz and mode text, whole; 0 and "" unless the whole reading is the rig's. A reply in
    // another form than the model's, or a reading in no band of the band table, beyond what the rig's
    // frequency command (or the rig server) carries or on no span the model tunes, is a reply the rig did
    // not mean (garbage from a wrong baud rate): 0, "" and False, said once.
    bool RigInfoGet(int64_t& lRigFreq, QString& sRigMode, bool bDebug);
    // lFreqHz 0 or less leaves the frequency alone; a mode without a code in the rig's set leaves the mode.
    // A frequency beyond what the rig's frequency command carries, or on no span the model tunes (where
    // its spans are known), is refused, named with that limit, and nothing is sent. A set asked for while another operation waits for the radio is sent once that one
    // is done (True); of several asked for meanwhile, only the last.
    bool RigInfoSet(int64_t lFreqHz, const QString& sMode, bool bDebug);
    // The extended state flags (Elecraft K3: RigCommandSets::K3Flags); other rigs have none: 0, True.
    bool RigInfoGetExtended(const QString& sRigMode, int32_t& lFlags, bool bDebug);
    bool RigInfoSetExtended(const QString& sRigMode, int32_t lFlags, bool bDebug);

    // True when the station callsign is the rig-debug value.
    static bool DebugWanted();

    // The connection as it stands: make and model words (upper case, "OMNIRIG" through the server, empty
    // while closed), the server client while there is one, and whether an operation is running.
    QString Make() const { return sMake_; }
    QString Model() const { return sModel_; }
    RigOmniClient* OmniClient() const { return oOmniRig_.get(); }
    bool Busy() const { return bBusy_; }

    ~RigPort();
    RigPort(const RigPort&) = delete;
    RigPort& operator=(const RigPort&) = delete;

private:
    RigPort();

    enum Operation { OpOpen = 0, OpRead = 1, OpSet = 2 };
    bool RigPortEnsureOpen(bool bDebug, int iOperation);
    bool SerialOpen(bool bDebug, int iOperation);
    bool OmniOpen();
    bool CATOffSend(bool bDebug, bool bSet);
    bool ReadDispatch(int64_t& lRigFreq, QString& sRigMode, bool bDebug);
    bool SetDispatch(int64_t lFreqHz, const QString& sMode, bool bDebug);
    bool ExtendedGet(const QString& sRigMode, int32_t& lFlags, bool bDebug);
    // What a frequency to or from the rig is held against: the largest the make's frequency command (or
    // the rig server) carries, and the spans the model tunes.
    RigCodec::ReadLimits Limits() const;
    bool IsK3() const;
    bool SetNow(int64_t lFreqHz, const QString& sMode, bool bDebug);
    // Sends the set asked for while the operation now ending ran.
    void PendingSetsSend();

    struct PendingSet {
        int64_t lFreqHz = 0;
        QString sMode;
        bool bDebug = false;
    };
    std::optional<PendingSet> pending_;

    std::unique_ptr<RigExchange> exchange_;
    std::unique_ptr<RigOmniClient> oOmniRig_;
    QString sMake_;
    QString sModel_;
    QString sVia_;
    bool bViaOmniRig_ = false;
    int iOmniRigNumber_ = 1;
    bool bFrequencyFirst_ = false;
    bool bBusy_ = false;
};
