#pragma once
// The rig server as the rig-server client sees it: an engine with an interface version, rig 1 and rig 2,
// its own set-up window and two events (a rig's status changed, a rig's parameters changed); a rig with
// its type, status, receive frequency, frequency A and mode bits.
//
// The engine here stands on Hamlib's rig daemon: each rig is one rigctld endpoint, kept in "OmniRig.ini"
// in the data folder ("[Rig1]" / "[Rig2]" with "Host=127.0.0.1" and "Port=4532"; an IPv6 host bare or in
// brackets, "Host=::1" or "Host=[::1]"; a rig without a port is not configured). Each rig keeps one socket with at most one command outstanding, polls frequency and
// mode about every 500 ms into a cache, queues writes ahead of the polls, takes a rig that does not
// answer within two seconds off line and reconnects every few seconds. The events come from the poll.
// Reads answer from the cache at once. A write returns once the daemon has acknowledged it, the events
// running meanwhile (user input held back); a write the daemon refuses, or does not answer before the rig
// goes off line, throws: it did not reach the rig.
//
// The cache holds only what the daemon reported: a write changes it when the daemon acknowledges the
// write, a poll the daemon answers with a failure (its rig did not answer) empties what the poll was for
// and, for the frequency, takes the rig off line, and going off line empties it. A rig that is not on
// line answers no read and takes no write (both throw, OnlineCheck), so nobody is handed a frequency or
// mode the rig did not have. Tests install their own engine factory.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
struct RtError;

namespace OmniRig {

// Rig status values.
enum Status : int32_t { StNotConfigured = 0, StDisabled = 1, StPortBusy = 2, StNotResponding = 3, StOnline = 4 };

// Mode bits.
enum ModeBits : int32_t {
    PmCwU = 0x00800000,
    PmCwL = 0x01000000,
    PmSsbU = 0x02000000,
    PmSsbL = 0x04000000,
    PmDigU = 0x08000000,
    PmDigL = 0x10000000,
    PmAm = 0x20000000,
    PmFm = 0x40000000,
};

// Parameter bits of the parameters event.
enum ParamBits : int32_t { PmFreq = 0x00000002, PmMode = 0x0F800000 };

// What a rig that is not on line is, as the operator reads it: "Rig 1 not responding".
QString StatusText(int rigNumber, int32_t status);
// Throws RtException 8012 (described by the status text) unless the status is on line: a rig that is not
// on line is neither read nor written.
void OnlineCheck(int rigNumber, int32_t status);

// A frequency as the daemon writes it: whole hertz, perhaps with a fraction ("14074000", "14074000.000000");
// false for anything else.
bool DaemonFrequencyRead(const QString& text, int64_t& hz);

// The daemon's mode name of a mode bit ("CWR" for CW lower ...), empty for none; and back (0 for a name
// without a bit).
QString DaemonModeName(int32_t modeBits);
int32_t ModeBitsFromDaemon(const QString& name);

// Reads and writes of a rig that is not on line throw RtException. Frequencies are whole hertz as the
// daemon gives and takes them; one the daemon reported in no form of a number ("14.074.000") is none, and
// reading it throws RtException 13 (Type mismatch) naming what came.
class Rig {
public:
    virtual ~Rig() = default;
    virtual QString RigType() const = 0;
    virtual int32_t Status() const = 0;
    virtual int64_t FreqRx() const = 0;
    virtual void SetFreqA(int64_t hz) = 0;
    virtual int32_t Mode() const = 0;
    virtual void SetMode(int32_t modeBits) = 0;
};

class Engine : public QObject {
    Q_OBJECT
public:
    virtual int32_t InterfaceVersion() const = 0;
    // Rig 1 and rig 2; failures throw RtException.
    virtual Rig* Rig1() = 0;
    virtual Rig* Rig2() = 0;
    // Shows (or hides) the engine's own set-up window.
    virtual void SetDialogVisible(bool visible) = 0;

    // Makes the engine the installed factory gives (the daemon engine over the file when none is
    // installed). Throws RtException 429 when no engine can be made.
    static std::unique_ptr<Engine> Create(const QString& iniPath);
    using Factory = std::function<std::unique_ptr<Engine>(const QString& iniPath)>;
    static void FactorySet(Factory factory);

    // The version the daemon engine reports.
    static constexpr int32_t kVersion = 0x210;

signals:
    void StatusChange(int rigNumber);
    void ParamsChange(int rigNumber, int params);
};

// The engine over rigctld endpoints.
std::unique_ptr<Engine> DaemonEngineCreate(const QString& iniPath);

// The endpoints file: host and port of rig 1 and 2 (port 0: not configured).
struct Endpoint {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
};
Endpoint EndpointRead(const QString& iniPath, int rigNumber);
// False, with error saying why, when the file could not be written whole.
bool EndpointsWrite(const QString& iniPath, const Endpoint& rig1, const Endpoint& rig2, RtError* error = nullptr);

}  // namespace OmniRig
