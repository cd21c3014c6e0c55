#pragma once
// What the rig port needs of the rig-server client when the rig is reached through the server instead of
// its own serial port. The client's part of the program installs a factory with
// RigPort::OmniClientFactorySet; RigPort makes one client per opening and drops it when it closes.

#include "rig/RigCodec.h"

#include <QString>
#include <cstdint>

class RigOmniClient {
public:
    // The server's frequency fields hold whole hertz in 32 bits: a frequency above this one it cannot be
    // told, and one it reports above it is not what its rig can have given.
    static constexpr int64_t kFrequencyLargest = 2147483647;
    // What a frequency to or from the server is held against (its rig's model and spans are not known).
    static RigCodec::ReadLimits Limits()
    {
        RigCodec::ReadLimits limits;
        limits.lLargest = kFrequencyLargest;
        limits.sCarrier = QStringLiteral("the rig server");
        return limits;
    }

    virtual ~RigOmniClient() = default;

    // Connects to rig 1 or 2 of the server; False after the client has shown why. A client that throws
    // RtException instead has it shown by the rig port: 91 or 429 mean the server is not installed, any
    // other number is shown with its description.
    virtual bool OmniStart(int iRigNumber) = 0;
    virtual void OmniStop() = 0;
    // True while the server reports the rig on line.
    virtual bool OmniRigOnline() const = 0;

    // Frequency in Hz, whole as the server reported it, and mode text (empty or "?" when the rig reports
    // nothing usable).
    virtual bool OmniGetRigInfo(int64_t& lRigFreq, QString& sRigMode, bool bDebug) = 0;
    // lFreqHz 0 leaves the frequency alone; iModeIndex is a RigCodec::ModeIndex, with CW and data already
    // turned into their upper or lower side (104-107); an index without a server mode leaves the mode.
    virtual bool OmniSetRigInfo(int64_t lFreqHz, int iModeIndex) = 0;
};
