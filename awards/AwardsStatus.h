#pragma once
// The status matrix of one award: for every award item (row) and every band-mode column, the best
// status any QSO of a selection gives it, which confirmation sources were seen, and per column the
// count of items by status and by confirmation source. Every award report reads one (the shared ones
// live in MAwards::AwardsStatusFor); the spot alerts fill one of their own cell by cell from the status
// file "Totals".
//
// Award types and their rows (a row index of 0 is never used):
//   1 DXCC            every country of the country table, current first, deleted after (their QSOs count
//                     in GetTotal and also in GetTotalDeleted)
//   2 WAS             the 50 US states
//   3 WAZ             the 40 CQ zones
//   4 IOTA            every reference of the loaded IOTA list
//   5 US counties     every county of the county list
//   7 DXCC Challenge  as DXCC, but QSOs of deleted countries count nowhere
// Row counts come from the reference tables when the matrix is initialised; a build after a table grew
// starts the matrix afresh at the new size.
//
// Columns are the band-mode indexes: 1 Mixed, 2 Phone, 3 CW, 4 RTTY (data), 5 "160" up to 24 "12mm";
// a matrix keeps 1 to iLastBandMode (14 = 6 m for DXCC and WAZ, 17 = 70 cm for WAS, 15 = 2 m for IOTA and
// counties). The summary column iSummaryIndex = iLastBandMode + 1 exists only in the counts and stands
// for all band columns together (5 to iLastBandMode).
//
// Status codes, the higher winning: 1 "---" not worked, 2 "rej" rejected, 3 "wrk" worked, 4 "out" QSL
// sent, 5 "CNF" confirmed, 6 "sub" submitted, 7 "ACC" accepted. A cell never raised reads 1.
//
// Use: make one, Initialize(type) once, then either CreateSummary (a selection of the log) or
// UpdateStatus cell by cell (a status file, an ARRL page), then read. Reads outside the matrix (a row
// above RowCount(), a column above iLastBandMode, a count column above iSummaryIndex) throw RtException 9.
// A never-initialised matrix reads 1 for every status and 0 for every source.
//
// Reuse: a built matrix remembers its selection (selector and SQL), its LoTW choice and the log's change
// count (TavoDB::ChangeCount); CreateSummary with the same three while the count is unchanged keeps the
// build. A build stopped by the stop request is kept as far as it went but never reused.

#include <QString>
#include <cstdint>
#include <vector>

class LogRecords;

class AwardsStatus {
public:
    enum AwardType : int { AwardDXCC = 1, AwardWAS = 2, AwardWAZ = 3, AwardIOTA = 4, AwardCounties = 5,
                           AwardChallenge = 7 };
    enum StatusCode : int { StatusNone = 1, StatusRejected = 2, StatusWorked = 3, StatusOut = 4, StatusConfirmed = 5,
                            StatusSubmitted = 6, StatusAccepted = 7 };
    // Count types of GetTotal: rows whose status is ...
    enum TotalsType : int { TotalWorked = 1,     // 3 or higher
                            TotalOut = 2,        // exactly 4
                            TotalConfirmed = 3,  // 5 or higher
                            TotalSubmitted = 4,  // 6 or higher
                            TotalRejected = 5,   // exactly 2
                            TotalAccepted = 6 }; // exactly 7
    // Confirmation-source bits of GetConfirmInfo, OR-ed over the QSOs of a cell.
    enum SourceBits : int { SourceCard = 1, SourceLoTW = 2, SourceEQSL = 4 };

    int iAwardType = 0;  // 0 until Initialize
    int iLastBandMode = 0;
    int iSummaryIndex = 0;

    // Sets the type, the shape from the reference tables and the award's date fields; clears everything.
    // A type other than 1-5 and 7 gives a matrix without rows or columns.
    void Initialize(int iTheAwardType);

    // Builds the matrix from the QSOs of a selection (one forward pass over its query), or keeps the last
    // build when it still holds. False after the error box ("Can't create QSO totals") or when the
    // selection cannot be positioned, and, silently, when called while another build's pass lets events
    // run. QSOs with prefixes not in the country table are listed (up to 16)
    // in one "Unknown Prefixes" box after the pass.
    bool CreateSummary(LogRecords& oRecords, bool bIncludeLOTW);
    // The same for several matrices over one selection: the ones whose build does not hold are filled
    // together in a single pass. Null entries are skipped; true when every build holds afterwards.
    static bool CreateSummaries(const std::vector<AwardsStatus*>& matrices, LogRecords& oRecords, bool bIncludeLOTW);

    // Raises one cell to a status code (codes of 1 or less, and codes not above the cell's, change
    // nothing) and keeps the counts of its column; bDeleted counts the row in the deleted totals too.
    // The summary column and the source counts are left as they are.
    void UpdateStatus(int iMainIndex, int iNewConfirmState, int iBandModeIndex, bool bDeleted);

    int GetStatus(int iMainIndex, int iBandModeIndex) const;  // 1-7
    static QString GetStatusName(int iConfirmState);           // "---" ... "ACC"; throws 9 outside 1-7
    int GetConfirmInfo(int iMainIndex, int iBandModeIndex) const;
    // Counts of a column 1 to iSummaryIndex; iTotalsType 1-6 (TotalsType).
    int32_t GetTotal(int iBandModeIndex, int iTotalsType) const;
    int32_t GetTotalDeleted(int iBandModeIndex, int iTotalsType) const;
    // Rows confirmed by each source (rows whose cell is "rej" count for none).
    int32_t GetConfirmedByCard(int iBandModeIndex) const;
    int32_t GetConfirmedByLoTW(int iBandModeIndex) const;
    int32_t GetConfirmedByEQSL(int iBandModeIndex) const;

    int RowCount() const { return iRowCount_; }
    // The row count the reference tables give an award type now.
    static int RowCountFor(int iTheAwardType);
    // The award's date field names ("ADate1" ...), empty for IOTA and counties.
    QString SubmittedField() const { return sSubmittedField_; }
    QString AcceptedField() const { return sAcceptedField_; }
    QString RejectedField() const { return sRejectedField_; }

private:
    friend struct AwardsBuild;

    void SummaryClear();
    bool BuildHolds(const LogRecords& oRecords, bool bIncludeLOTW) const;
    void BuildFinish();
    size_t Cell(int row, int column) const;
    size_t Count(int type, int column) const;

    int iRowCount_ = 0;
    int columns_ = 0;                      // iLastBandMode + 1
    std::vector<uint8_t> iStatus_;         // (row, column), 0 until raised
    std::vector<uint8_t> iConfirmInfo_;    // (row, column)
    std::vector<int32_t> iTotals_;         // (type 0-6, column 0 to iSummaryIndex)
    std::vector<int32_t> iTotalsDeleted_;  // same shape
    std::vector<int32_t> iConfirmedByCard_, iConfirmedByLoTW_, iConfirmedByEQSL_;  // column
    QString sSubmittedField_, sAcceptedField_, sRejectedField_;

    // The last complete build: 0 = nothing to reuse.
    int iBuiltSelector_ = 0;
    QString sBuiltSQL_;
    bool bBuiltIncludeLOTW_ = false;
    uint64_t lBuiltChangeCount_ = 0;
};
