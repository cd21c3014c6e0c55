#pragma once
// The record of one DX spot: a cluster "DX de" line read from its columns and enriched with the
// frequency in Hz, band, mode class, entity, bearing and distance, need status from the DXCC status
// file "Totals", filter result and duplicate mark, and a one-line status text.
//
// A spot line begins with "DX de " (after blanks, control characters or a node prompt left on the line)
// and gives a frequency, a call and a time. Nodes differ in their columns: when the usual columns do not
// give all three, the same fields are read as words; a line that gives them neither way is no spot.
//
// The cluster window makes one shared Alert per received line and calls SetInfoFromSpot; an accepted
// record goes to MAlerts::AlertRecentAdd (the ring of the 25 latest spots, which the duplicate check
// reads) and on to the spot windows. Windows that need only the entity and need of a call or a
// frequency use SetInfo. Records are filled once.
//
// Nothing on the receive path opens a box: failures go, once per run of failures, to the status line
// link (MAlerts::Links().StatusLine), which the cluster window fills.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AwardsStatus;

class Alert {
public:
    // Need codes.
    enum Need : int { NeedNoEntity = 1, NeedNotNeeded = 2, NeedNeeded = 3, NeedConfirmedNowhere = 4,
                      NeedMail = 10, NeedTalk = 11 };
    // Flag bits.
    enum Flag : int { FlagInhibited = 1, FlagDuplicate = 2, FlagNeededBand = 4, FlagNeededMode = 8,
                      FlagWorked = 16, FlagConfirmed = 32 };

    QString sCallsign;
    QString sSpotter;
    QString sComment;     // at most 25 characters, control characters blanked, blank runs cut to one
    QString sFreqKHz;     // as written, "14025.0"
    int64_t lFreqHz = 0;
    int iNeedStatus = NeedNotNeeded;
    int iStatusBand = 0;  // status code 1-7 of the entity on the spot's band, 0 until set
    int iStatusMode = 0;  // the same on the spot's mode class
    QString sNeededBands; // "Phone CW+ 20* 15"
    int iFlags = 0;
    int iPrefixIndex = 0;
    QString sPrefix;      // "?" when no entity matches
    QString sCountry;
    QString sState;
    float xHeading = -1;
    float xDistance = 0;  // miles, km with bUseKm
    int iBandIndex = 0;   // 5-24, 0 outside every band
    int iModeIndex = 0;   // 2 phone, 3 CW, 4 data
    QString sMode;
    QDateTime dWhen;      // UTC; invalid after Reset
    QString sAlertMessage;

    Alert() = default;  // the values of Reset

    void Reset();
    // sDateTime "yyyy-mm-dd hh:mm", sFreqKHz a kHz text; any may be empty. Uses the status loaded now
    // (every cell 1 when none) and neither filters nor checks for duplicates.
    void SetInfo(const QString& sDateTime, const QString& sCall, const QString& sFreqKHz, const QString& sComment,
                 const QString& sSpotter, bool bUseCallbook);
    // True only for a spot line parsed and enriched completely.
    bool SetInfoFromSpot(const QString& sSpotLine);

    bool IsInhibited() const { return iFlags & FlagInhibited; }
    bool IsDuplicate() const { return iFlags & FlagDuplicate; }

private:
    bool ParseSpecial(const QString& line);
    bool ParseSpot(const QString& line);
    void SetBandModeFromFreq();
    void SetPrefixFromCall(bool bUseCallbook);
    bool SetNeed();
    void SetAlertMessage(bool bInhibited);
    void SetRecent();
};

using AlertRef = std::shared_ptr<Alert>;

namespace MAlerts {

constexpr int kRecentSlots = 25;
constexpr int kMaxSpotLine = 32767;

// The ring of recent spots: slots 1 to 25 hold the very records handed on (slot 0 unused).
struct RecentRing {
    std::array<AlertRef, kRecentSlots + 1> oRecentAlerts;
    int iRecentCount = 0;  // slots in use
    int iRecentLast = 0;   // slot written last, 0 before the first spot
};
RecentRing& Recent();
// Puts an accepted spot in the ring (over the oldest once all 25 are used) and appends it to the alert
// history database (spots/AlertHistory.h).
void AlertRecentAdd(const AlertRef& alert);
// The ring's records oldest first.
std::vector<AlertRef> RecentInOrder();

// Links the spots fill from above.
struct LinkSet {
    std::function<void(const QString& text)> StatusLine;  // the cluster window's status line
    std::function<void(bool loading)> StatusLoading;      // a Totals load starts / ends
};
LinkSet& Links();
QDateTime NowUTC();
// Reports a receive-path failure on the status line, once until a spot goes through again.
void StatusReport(const QString& text);
void StatusReportClear();

// The DXCC status of the spots, read from "Totals" in the data folder.
enum StatusFileState : int { StatusNotLoaded = 0, StatusLoading = -2, StatusFailed = -1, StatusLoaded = 1 };
int StatusFileState();
// Where a load's failure and notes go: the cluster window's status line (a spot line asked: the receive
// path opens no box), or the error box titled "Read DXCC Status" (start-up asked: no cluster window
// is there yet to show them).
enum class StatusReports { StatusLine, Box };
// Loads "Totals" unless it is loaded: true when loaded (now or before). A missing file loads as the empty
// matrix (every entity confirmed nowhere, every band and mode needed); the status line says once that
// needs are unknown until the status is updated (after a start-up load, at the first spot line). A file
// that is there but cannot be read fails the load; after a failed load nothing more is said until the
// file is marked not loaded again.
bool AlertLoadStatusFile(StatusReports reports = StatusReports::StatusLine);
// Marks the file as changed: the next spot line loads it again (also when a load runs now).
void StatusFileMarkNotLoaded();
// Forgets every load, as at program start (tests).
void StatusFileReset();
// Reads one prefix row of the file into the matrix; rowCount counts every row.
void StatusFileLineParse(const QString& row, int& rowCount);
// The matrix the need status reads; an empty one (every cell 1) before any load.
const AwardsStatus& SpotAwardsStatus();

// True when the filters keep the spot from alerting.
bool SetInhibit(const Alert& alert);

}  // namespace MAlerts
