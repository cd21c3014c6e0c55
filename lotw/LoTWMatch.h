#pragma once
// Finds the log entry that a LoTW record confirms. LoTW and the log seldom agree to the second and
// sometimes differ in the exact call or mode, so the search runs in two passes: a strict one (same
// call, band and mode within 3 minutes) and, only when that finds nothing usable, a relaxed one (same
// band within 10 minutes, call and mode compared loosely here). Among several candidates the one
// closest in time wins; on a tie the first the database returned.
//
// One query per record reads the entries of the record's band within 10 minutes (through the log's
// index on When); both passes then choose among them here. The query is prepared at a run's first
// record and run again with the values of every further one (MatchQueries), and the found entry is
// loaded through the same prepared seek every time. The record's call and mode are compared as plain
// values, never as the operator's search syntax: a call "<>X" or "=*" in a file matches nothing. The
// strict pass also takes a call with one inner "/" with its parts swapped, and SSB also takes LSB and
// USB.

#include <QString>
#include <memory>

class LogEntry;
class LogRecords;
namespace Dao {
class Database;
class Reader;
}  // namespace Dao

namespace MLoTW {

// The queries of the matches of one run, prepared once and kept for every record: a run holds one
// beside its LogRecords, and gives both to every LogRecordMatch.
struct MatchQueries {
    MatchQueries();
    ~MatchQueries();
    MatchQueries(const MatchQueries&) = delete;
    MatchQueries& operator=(const MatchQueries&) = delete;

    Dao::Database* db = nullptr;          // the log they were prepared on
    std::unique_ptr<Dao::Reader> nearby;  // the entries of a band within the relaxed window
};

// call, date (mm/dd/yy), time (hhmm), frequency (MHz) and mode: the record's normalised texts.
// records: reused for every record, holding the log's tables (table mode, so the found entry can be
// saved over); the found entry stays current in it and is loaded into entry. bApply is kept for the
// callers: the table selection serves both modes. False with bNoSearch (the frequency lies in no band)
// or bNotFound (nothing qualified) is "no match"; false with neither means the search failed and said
// so. queries: the run's, reused for every record as records is.
bool LogRecordMatch(const QString& sCall, const QString& sDate, const QString& sTime, const QString& sFreq,
                    const QString& sMode, LogRecords& oRecords, LogEntry& oEntry, bool bApply, bool& bNoSearch,
                    bool& bNotFound, MatchQueries& queries);

// The loose comparisons of the relaxed pass.
bool CallsCompatible(const QString& sLoTWCall, const QString& sLogCall);
bool ModesCompatible(const QString& sLoTWMode, const QString& sLogMode);

}  // namespace MLoTW
