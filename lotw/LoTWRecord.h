#pragma once
// What one LoTW validation run works with: the problem word of a LoTW record (one bit per problem),
// the problem text built from it, the record's flags, the run's counters and the temporary table
// LOTWReport that holds every reported record until the report is written.
//
// The problem bits 2 to 512 are QSO-data problems (no match, a missing or bad call, date, time,
// frequency or mode): a record with one of them is "not in log" and gets no field texts. The others
// come in one pair per compared field, an error bit (the LoTW value is bad) and a conflict bit (log
// and LoTW both have a value and they differ). The prefix error bit is part of the layout but never
// set: a LoTW prefix is never judged bad.
//
// A report fetched with every QSO, not only the confirmed ones, also lists QSOs that LoTW has not
// confirmed (QSL_RCVD N). Such a record is matched and reported "Not confirmed" (bit 1, alone), and
// nothing of it is checked or written into the log: it confirms nothing.

#include <QString>
#include <cstdint>

class LogEntry;

namespace LoTWRecord {

enum Problem : int32_t {
    NotConfirmed = 1,
    NotInLog = 2,
    MissingCall = 4,
    MissingDate = 8,
    BadDate = 16,
    MissingTime = 32,
    BadTime = 64,
    MissingFrequency = 128,
    BadFrequency = 256,
    MissingMode = 512,
    PrefixError = 2048,
    PrefixConflict = 4096,
    ZoneError = 8192,
    ZoneConflict = 16384,
    IOTAError = 32768,
    IOTAConflict = 65536,
    GridError = 131072,
    GridConflict = 262144,
    StateError = 524288,
    StateConflict = 1048576,
    CountyError = 2097152,
    CountyConflict = 4194304,
};

// The error and conflict bit of each field together.
constexpr int32_t kPrefixMask = PrefixError | PrefixConflict;  // 6144
constexpr int32_t kZoneMask = ZoneError | ZoneConflict;        // 24576
constexpr int32_t kIOTAMask = IOTAError | IOTAConflict;        // 98304
constexpr int32_t kGridMask = GridError | GridConflict;        // 393216
constexpr int32_t kStateMask = StateError | StateConflict;     // 1572864
constexpr int32_t kCountyMask = CountyError | CountyConflict;  // 6291456
constexpr int32_t kQsoDataMask = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512;
constexpr int32_t kErrorMask = PrefixError | ZoneError | IOTAError | GridError | StateError | CountyError;
constexpr int32_t kConflictMask =
    PrefixConflict | ZoneConflict | IOTAConflict | GridConflict | StateConflict | CountyConflict;  // 5591040

// The values a record's field checks compared: the log's as read before any fill, the LoTW's as
// finally used (zone after the entity's own zone replaced it, IOTA normalised, state as a code).
struct Compared {
    QString sPrefix, sPrefixLOTW;
    QString sZone, sZoneLOTW;
    QString sIOTA, sIOTALOTW;
    QString sGrid, sGridLOTW;
    QString sState, sStateLOTW;
    QString sCounty, sCountyLOTW;
};

// The texts of the set bits joined by ", ": QSO-data problems first (then nothing else), else the
// error texts, then the conflict texts. lotw holds the record's (normalised) date, time and frequency.
QString ProblemText(int32_t lProblems, const LogEntry& lotw, const Compared& values);

// True when a record's QSL_RCVD value (ADIFIn::QslRcvdFlag) confirms its QSO: Y, V (verified) or none
// given, as in a report of confirmations only.
bool Confirms(const QString& sQslRcvd);

struct Flags {
    bool bNotInLog = false;
    bool bBadData = false;   // not "not in log", and a field value is bad
    bool bConflict = false;  // neither of the above, and a conflict bit is set
    bool bNotConfirmed = false;  // matched, but LoTW has not confirmed the QSO
    bool bSkipped = false;   // the operator chose Skip in the conflict editor
};
Flags Classify(int32_t lProblems);

struct Counters {
    int32_t lFound = 0;  // records read and not filtered out by own call
    int32_t lNotInLog = 0;
    int32_t lBad = 0;
    int32_t lConflicts = 0;
    int32_t lNotConfirmed = 0;
    int32_t lSkipped = 0;
    int32_t lApplied = 0;
    bool bStopped = false;       // the run stopped before the end of the file
    int32_t lNotLookedAt = 0;    // records after the stop, not looked at
};

// One row of LOTWReport.
struct Row {
    int32_t lTavoIndex = 0;  // the matching log entry, 0 when none
    QString sCall;
    QString sDate;  // mm/dd/yy
    QString sTime;  // hhmm
    QString sFreqMHz;
    QString sMode;
    Flags flags;
    QString sProblems;
};

inline constexpr const char* kTable = "LOTWReport";

// Makes LOTWReport in the open log (one left over is dropped first); false after a message.
bool ReportTableCreate();
// Appends a row; throws RtException on a database error.
void ReportRowAdd(const Row& row);
// Drops LOTWReport; no word when there is none.
void ReportTableDelete();

}  // namespace LoTWRecord
