#pragma once
// OmniRigSupport, the program's client of the rig server: it starts the server's engine and checks its
// interface version, selects rig 1 or rig 2, reads and sets frequency and mode, stops, and keeps the rig's
// frequency and mode in panel 2 of the main window's status bar whenever the server reports a change.
// RigPort makes one per opening (through the factory Install puts in place) and drops it when it closes.
//
// Every operation reports its own failures in the error box and answers False; a rig that is not on line
// is such a failure for reads and sets. The status events never show a box about the server having gone
// away: the panel then says that the rig is not on line; nor about a reading that is not the rig's (a
// frequency in no band, beyond what the server carries, or no number at all: a rig answering the server
// garbage): the panel says that the rig's response could not be read.

#include "rig/RigOmniClient.h"

#include <QObject>
#include <memory>

namespace OmniRig {
class Engine;
class Rig;
}  // namespace OmniRig

class OmniRigSupport : public QObject, public RigOmniClient {
    Q_OBJECT
public:
    OmniRigSupport();
    ~OmniRigSupport() override;

    // Makes RigPort use this client for the rig server.
    static void Install();
    // The endpoints file of the server ("OmniRig.ini" in the data folder).
    static QString IniPath();

    bool OmniStart(int iRigNumber) override;
    bool OmniSelectRig(int iRigNumber);
    void OmniStop() override;
    bool OmniRigOnline() const override { return bOmniRigOnline; }
    bool OmniGetRigInfo(int64_t& lRigFreq, QString& sRigMode, bool bDebug) override;
    bool OmniSetRigInfo(int64_t lFreqHz, int iModeIndex) override;

    // The server's mode bits of a mode index (0 for none) and the mode text of mode bits ("?" for none).
    static int32_t ModeBitsOfIndex(int iModeIndex);
    static QString ModeTextOfBits(int32_t modeBits);
    // The status-bar text of a frequency and mode: " 14.025 CW ".
    static QString StatusText(int64_t hz, const QString& mode);

    bool bOmniRigOnline = false;
    int iCurrentRigNumber = 0;

private:
    void oOmniRigEngine_StatusChange(int lRigNumber);
    void oOmniRigEngine_ParamsChange(int lRigNumber, int Params);
    void RigStatusShow(int iRigNumber);

    std::unique_ptr<OmniRig::Engine> oOmniRigEngine;
    OmniRig::Rig* oRig_ = nullptr;
};
