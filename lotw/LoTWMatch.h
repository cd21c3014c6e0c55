#pragma once
// Finds the log entry that a LoTW record confirms. LoTW and the log seldom agree to the second and
// sometimes differ in the exact call or mode, so the search runs in two passes: a strict one (same
// call, band and mode within 3 minutes) and, only when that finds nothing usable, a relaxed one (same
// band within 10 minutes, call and mode compared loosely here). Among several candidates the one
// closest in time wins; on a tie the first the database returned.
//
// One query per record reads the entries of the record's band within 10 minutes (through the log's
// index on When, with the same text every time, so it is prepared once per run); both passes then
// choose among them here. The record's call and mode are compared as plain values, never as the
// operator's search syntax: a call "<>X" or "=*" in a file matches nothing. The strict pass also takes
// a call with one inner "/" with its parts swapped, and SSB also takes LSB and USB.

#include <QString>

class LogEntry;
class LogRecords;

namespace MLoTW {

// call, date (mm/dd/yy), time (hhmm), frequency (MHz) and mode: the record's normalised texts.
// records: reused for every record, holding the log's tables (table mode, so the found entry can be
// saved over); the found entry stays current in it and is loaded into entry. bApply is kept for the
// callers: the table selection serves both modes. False with bNoSearch (the frequency lies in no band)
// or bNotFound (nothing qualified) is "no match"; false with neither means the search failed and said
// so.
bool LogRecordMatch(const QString& sCall, const QString& sDate, const QString& sTime, const QString& sFreq,
                    const QString& sMode, LogRecords& oRecords, LogEntry& oEntry, bool bApply, bool& bNoSearch,
                    bool& bNotFound);

// The loose comparisons of the relaxed pass.
bool CallsCompatible(const QString& sLoTWCall, const QString& sLogCall);
bool ModesCompatible(const QString& sLoTWMode, const QString& sLogMode);

}  // namespace MLoTW
