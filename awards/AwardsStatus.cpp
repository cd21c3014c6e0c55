/*
 * Grades the QSOs of a selection for awards. A matrix has a row per country, state, zone, IOTA
 * entry or county and a column for mixed, a mode class or a band; a cell keeps the best status
 * reached. CreateSummaries picks the matrices whose last build no longer holds, clears them and
 * lets AwardsBuild walk the selection once for all of them. Feed finds a QSO's row and status,
 * UpdateStatus raises cells and running totals, and BuildFinish derives the summary column and the
 * counts by source. Initialize has to size a matrix first.
 */
#include "awards/AwardsStatus.h"

#include "awards/AwardsQso.h"
#include "awards/MAwards.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"

#include <QCoreApplication>

namespace {

constexpr int kTotalsTypes = 7;  // 0-6, 0 unused
constexpr int kUnknownPrefixesListed = 16;
constexpr int32_t kFirstMixedDate = 19451115;  // DXCC credits modes from this date on
constexpr int32_t kFirstCWDate = 19750101;     // and CW from this one

// Indexed by status code. UpdateStatus compares the codes as ranks, so their order matters:
// rejected (2) lies below worked (3), and accepted (7) is the highest.
const char* const kStatusNames[] = {"", "---", "rej", "wrk", "out", "CNF", "sub", "ACC"};

[[noreturn]] void OutOfRange()
{
    throw RtException(RtErr::SubscriptOutOfRange);
}

}  // namespace

// --- shape and cells -------------------------------------------------------------------------------------

int AwardsStatus::RowCountFor(int iTheAwardType)
{
    // Country, IOTA and county counts are read from the tables at the time of the call, so the
    // result can differ from the iRowCount_ a matrix was sized with. BuildHolds and
    // CreateSummaries compare the two.
    switch (iTheAwardType) {
    case AwardDXCC:
    case AwardChallenge: return MPrefixes::Table().iCountryCount;
    case AwardWAS: return MStates::kStateCount;
    case AwardWAZ: return 40;
    case AwardIOTA: return MIota::Data().iIOTACount;
    case AwardCounties: return MCounties::Data().iCountyCount;
    default: return 0;
    }
}

// Sets the shape for an award and empties everything, so a matrix counts as not built afterwards.
// An unknown type gets no rows and only the unused column 0.
void AwardsStatus::Initialize(int iTheAwardType)
{
    iAwardType = iTheAwardType;
    sSubmittedField_.clear();
    sAcceptedField_.clear();
    sRejectedField_.clear();
    // Award dates come in threes: dates(4) makes ADate4 the submitted, ADate5 the accepted and
    // ADate6 the rejected field. Feed reads the same positions by number, so the two must agree.
    auto dates = [this](int first) {
        sSubmittedField_ = QStringLiteral("ADate%1").arg(first);
        sAcceptedField_ = QStringLiteral("ADate%1").arg(first + 1);
        sRejectedField_ = QStringLiteral("ADate%1").arg(first + 2);
    };
    iRowCount_ = RowCountFor(iTheAwardType);
    switch (iTheAwardType) {
    case AwardDXCC:
    case AwardChallenge: dates(1); iLastBandMode = 14; break;
    case AwardWAS: dates(4); iLastBandMode = 17; break;
    case AwardWAZ: dates(7); iLastBandMode = 14; break;
    case AwardIOTA:
    case AwardCounties: iLastBandMode = 15; break;
    default: iLastBandMode = 0; break;
    }
    // The summary column exists in the totals only, one past the last matrix column. With 40 zones
    // and a last column of 14, the matrix has 41 * 15 = 615 cells and the totals 7 * 16 = 112
    // counts; row 0 and column 0 are there so that indexes can start at 1.
    iSummaryIndex = iLastBandMode + 1;
    columns_ = iLastBandMode + 1;
    const size_t cells = size_t(iRowCount_ + 1) * size_t(columns_);
    iStatus_.assign(cells, 0);
    iConfirmInfo_.assign(cells, 0);
    const size_t counts = size_t(iSummaryIndex + 1);
    iTotals_.assign(kTotalsTypes * counts, 0);
    iTotalsDeleted_.assign(kTotalsTypes * counts, 0);
    iConfirmedByCard_.assign(counts, 0);
    iConfirmedByLoTW_.assign(counts, 0);
    iConfirmedByEQSL_.assign(counts, 0);
    SummaryClear();
}

void AwardsStatus::SummaryClear()
{
    std::fill(iStatus_.begin(), iStatus_.end(), 0);
    std::fill(iConfirmInfo_.begin(), iConfirmInfo_.end(), 0);
    std::fill(iTotals_.begin(), iTotals_.end(), 0);
    std::fill(iTotalsDeleted_.begin(), iTotalsDeleted_.end(), 0);
    std::fill(iConfirmedByCard_.begin(), iConfirmedByCard_.end(), 0);
    std::fill(iConfirmedByLoTW_.begin(), iConfirmedByLoTW_.end(), 0);
    std::fill(iConfirmedByEQSL_.begin(), iConfirmedByEQSL_.end(), 0);
    // Selector 0 marks the matrix as holding no usable build, so BuildHolds refuses it until a
    // full pass has ended.
    iBuiltSelector_ = 0;
}

// Cells lie row by row: with 15 columns, row 3 and column 5 give 3 * 15 + 5 = 50. The test matters
// because a column too large would otherwise land in the next row unnoticed.
size_t AwardsStatus::Cell(int row, int column) const
{
    if (row < 0 || row > iRowCount_ || column < 0 || column > iLastBandMode)
        OutOfRange();
    return size_t(row) * size_t(columns_) + size_t(column);
}

// Works like Cell, but a line is one longer because the summary column is allowed: with the
// summary at 15, type 2 gives 2 * 16 + 15 = 47.
size_t AwardsStatus::Count(int type, int column) const
{
    if (type < 0 || type >= kTotalsTypes || column < 0 || column > iSummaryIndex)
        OutOfRange();
    return size_t(type) * size_t(iSummaryIndex + 1) + size_t(column);
}

// Raises a cell and keeps the totals in step. An equal or lower status changes nothing, so the
// order of the QSOs does not affect the result.
void AwardsStatus::UpdateStatus(int iMainIndex, int iNewConfirmState, int iBandModeIndex, bool bDeleted)
{
    const size_t cell = Cell(iMainIndex, iBandModeIndex);
    const int next = iNewConfirmState;
    const int old = iStatus_[cell];
    if (next <= StatusNone || next <= old)
        return;
    if (next > StatusAccepted)
        OutOfRange();
    iStatus_[cell] = uint8_t(next);
    // Worked, confirmed and submitted are cumulative, while out and rejected count only cells that
    // stand at exactly that status. From 4 to 5, out loses one and confirmed gains one; from 0
    // straight to 7, worked, confirmed, submitted and accepted each gain one.
    int change[kTotalsTypes] = {};
    change[TotalWorked] = old < 3 && next >= 3;
    change[TotalOut] = (next == 4) - (old == 4);
    change[TotalConfirmed] = old < 5 && next >= 5;
    change[TotalSubmitted] = old < 6 && next >= 6;
    change[TotalRejected] = (next == 2) - (old == 2);
    change[TotalAccepted] = next == 7;
    for (int type = 1; type < kTotalsTypes; ++type) {
        if (!change[type])
            continue;
        iTotals_[Count(type, iBandModeIndex)] += change[type];
        if (bDeleted)
            iTotalsDeleted_[Count(type, iBandModeIndex)] += change[type];
    }
}

int AwardsStatus::GetStatus(int iMainIndex, int iBandModeIndex) const
{
    if (iAwardType == 0)
        return StatusNone;
    const int code = iStatus_[Cell(iMainIndex, iBandModeIndex)];
    // A cell that no QSO has touched holds 0, which callers see as StatusNone.
    return code == 0 ? StatusNone : code;
}

QString AwardsStatus::GetStatusName(int iConfirmState)
{
    if (iConfirmState < 1 || iConfirmState > 7)
        OutOfRange();
    return QString::fromLatin1(kStatusNames[iConfirmState]);
}

int AwardsStatus::GetConfirmInfo(int iMainIndex, int iBandModeIndex) const
{
    return iAwardType == 0 ? 0 : iConfirmInfo_[Cell(iMainIndex, iBandModeIndex)];
}

int32_t AwardsStatus::GetTotal(int iBandModeIndex, int iTotalsType) const
{
    return iTotals_[Count(iTotalsType, iBandModeIndex)];
}

int32_t AwardsStatus::GetTotalDeleted(int iBandModeIndex, int iTotalsType) const
{
    return iTotalsDeleted_[Count(iTotalsType, iBandModeIndex)];
}

int32_t AwardsStatus::GetConfirmedByCard(int iBandModeIndex) const
{
    // With type 0, Count checks the range and returns the column itself, which is the index these
    // one-line counts need.
    return iConfirmedByCard_[Count(0, iBandModeIndex)];
}

int32_t AwardsStatus::GetConfirmedByLoTW(int iBandModeIndex) const
{
    return iConfirmedByLoTW_[Count(0, iBandModeIndex)];
}

int32_t AwardsStatus::GetConfirmedByEQSL(int iBandModeIndex) const
{
    return iConfirmedByEQSL_[Count(0, iBandModeIndex)];
}

// --- building from the log -------------------------------------------------------------------------------

bool AwardsStatus::BuildHolds(const LogRecords& oRecords, bool bIncludeLOTW) const
{
    // A build can be reused only for the same selector and SQL, the same LoTW choice, an unchanged
    // log and a reference table of the same size. Selector 0 never matches.
    return iBuiltSelector_ != 0 && iBuiltSelector_ == oRecords.iSourceSelector &&
           lBuiltChangeCount_ == TavoDB::ChangeCount() && sBuiltSQL_ == oRecords.sSourceSQL &&
           bBuiltIncludeLOTW_ == bIncludeLOTW && iRowCount_ == RowCountFor(iAwardType);
}

// After the pass: the summary column and the counts by confirmation source.
void AwardsStatus::BuildFinish()
{
    for (int type = 1; type < kTotalsTypes; ++type) {
        int32_t sum = 0, sumDeleted = 0;
        // The sum starts at the first band, because mixed and the mode columns hold the same QSOs
        // again. A country confirmed on three bands adds three to the confirmed summary.
        for (int k = MBandsModes::kFirstBand; k <= iLastBandMode; ++k) {
            sum += iTotals_[Count(type, k)];
            sumDeleted += iTotalsDeleted_[Count(type, k)];
        }
        iTotals_[Count(type, iSummaryIndex)] = sum;
        iTotalsDeleted_[Count(type, iSummaryIndex)] = sumDeleted;
    }
    std::fill(iConfirmedByCard_.begin(), iConfirmedByCard_.end(), 0);
    std::fill(iConfirmedByLoTW_.begin(), iConfirmedByLoTW_.end(), 0);
    std::fill(iConfirmedByEQSL_.begin(), iConfirmedByEQSL_.end(), 0);
    const size_t summary = size_t(iSummaryIndex);
    for (int k = 1; k <= iLastBandMode; ++k) {
        for (int row = 1; row <= iRowCount_; ++row) {
            const size_t cell = size_t(row) * size_t(columns_) + size_t(k);
            // Sources are not counted for a cell whose best status is still rejected.
            if (iStatus_[cell] == StatusRejected)
                continue;
            const int bits = iConfirmInfo_[cell];
            const int card = (bits & SourceCard) != 0, lotw = (bits & SourceLoTW) != 0, eqsl = (bits & SourceEQSL) != 0;
            iConfirmedByCard_[size_t(k)] += card;
            iConfirmedByLoTW_[size_t(k)] += lotw;
            iConfirmedByEQSL_[size_t(k)] += eqsl;
            // The source summary leaves out mixed and mode columns too, in line with the totals
            // above.
            if (k >= MBandsModes::kFirstBand) {
                iConfirmedByCard_[summary] += card;
                iConfirmedByLoTW_[summary] += lotw;
                iConfirmedByEQSL_[summary] += eqsl;
            }
        }
    }
}

// One pass over a selection feeding every matrix that waits for a build.
struct AwardsBuild {
    using Qso = AwardsQso;
    // Borrowed from the caller, who must keep them alive through the pass, including the events it
    // lets run.
    std::vector<AwardsStatus*> matrices;
    bool bIncludeLOTW = false;
    QString unknownList;
    int unknownListed = 0;

    // Places one QSO in one matrix: finds its row, derives a single status, then raises the band,
    // mixed and mode columns that the QSO qualifies for.
    static void Feed(AwardsStatus& m, const Qso& q, bool includeLOTW)
    {
        int row = 0;
        bool deleted = false;
        switch (m.iAwardType) {
        case AwardsStatus::AwardDXCC:
        case AwardsStatus::AwardChallenge: {
            const int firstDeleted = MPrefixes::Table().iCountryFirstDeleted;
            if (q.country > 0) {
                row = q.country;
                // Deleted countries stand at the end of the table, from iCountryFirstDeleted on; 0
                // there means none. DXCC counts them and also keeps them in separate totals, while
                // Challenge drops them.
                deleted = firstDeleted > 0 && q.country >= firstDeleted;
                if (deleted && m.iAwardType == AwardsStatus::AwardChallenge)
                    row = 0;
            }
            break;
        }
        case AwardsStatus::AwardWAS: row = q.state; break;
        case AwardsStatus::AwardWAZ: row = q.zone; break;
        case AwardsStatus::AwardIOTA: row = q.iota; break;
        case AwardsStatus::AwardCounties: row = q.county; break;
        default: break;
        }
        // Row 0 means the QSO has no place in this award. The upper test skips an index beyond the
        // matrix, for which Cell would throw and end the whole pass.
        if (row <= 0 || row > m.iRowCount_)
            return;

        int status = AwardsStatus::StatusWorked;
        const bool dated = m.iAwardType != AwardsStatus::AwardIOTA && m.iAwardType != AwardsStatus::AwardCounties;
        // First of the award's three dates, as set in Initialize. Accepted is tested first, then
        // rejected, then submitted, so a QSO with both a submitted and a rejected date counts as
        // rejected. Without award dates a card, or LoTW if included, confirms; eQSL does not.
        const int first = m.iAwardType == AwardsStatus::AwardWAS ? 4 : m.iAwardType == AwardsStatus::AwardWAZ ? 7 : 1;
        if (dated && q.adate[first + 1])
            status = AwardsStatus::StatusAccepted;
        else if (dated && q.adate[first + 2])
            status = AwardsStatus::StatusRejected;
        else if (dated && q.adate[first])
            status = AwardsStatus::StatusSubmitted;
        else if (q.qslRcvd || (q.lotwRcvd && includeLOTW))
            status = AwardsStatus::StatusConfirmed;
        else if (q.qslSent)
            status = AwardsStatus::StatusOut;

        // Band 0 and bands past the last column get no band cell. Such a QSO can still raise mixed
        // and its mode column if its mode is known.
        const bool bandKept = q.band >= 1 && q.band <= m.iLastBandMode;
        if (bandKept)
            m.UpdateStatus(row, status, q.band, deleted);
        // Mixed takes every QSO of a kept band, whatever its mode; a mode of no class (one the operator
        // has not defined) raises only Mixed.
        const bool dxcc = m.iAwardType == AwardsStatus::AwardDXCC || m.iAwardType == AwardsStatus::AwardChallenge;
        // For DXCC and Challenge, a date of 0 or -1 also fails this test, so an undated QSO raises
        // its band column only.
        const bool mixed = (q.modeType != 0 || bandKept) && (!dxcc || q.date >= kFirstMixedDate);
        // A CW QSO of 19741231 raises its band and mixed for DXCC but not the CW column; one of
        // 19750101 raises all three.
        const bool modeColumn = mixed && q.modeType != 0 &&
                                !(dxcc && q.modeType == MBandsModes::TypeCW && q.date < kFirstCWDate);
        if (mixed)
            m.UpdateStatus(row, status, 1, deleted);
        if (modeColumn)
            m.UpdateStatus(row, status, q.modeType, deleted);
        if (bandKept) {
            // Records where confirmations came from, whatever status was given: LoTW is noted even
            // when it is not included, and eQSL although it does not confirm. The bits are ORed,
            // so a cell gathers sources from several QSOs.
            const int bits = (q.qslRcvd ? AwardsStatus::SourceCard : 0) | (q.lotwRcvd ? AwardsStatus::SourceLoTW : 0) |
                             (q.eqslRcvd ? AwardsStatus::SourceEQSL : 0);
            if (bits) {
                m.iConfirmInfo_[m.Cell(row, q.band)] |= uint8_t(bits);
                m.iConfirmInfo_[m.Cell(row, 1)] |= uint8_t(bits);
                if (q.modeType != 0)
                    m.iConfirmInfo_[m.Cell(row, q.modeType)] |= uint8_t(bits);
            }
        }
    }

    // Adds the current row to the list shown after the pass. It must be called before the reader
    // moves on, since it reads the row's own columns.
    void UnknownPrefixNote(const AwardsQsoReader& r)
    {
        const QString prefix = r.Text(r.Column(QStringLiteral("Prefix"))).toUpper();
        // An empty or "?" prefix is passed over and takes no place in the list, which stops at
        // kUnknownPrefixesListed entries to keep the message short.
        if (prefix.isEmpty() || prefix == QLatin1String("?") || unknownListed >= kUnknownPrefixesListed)
            return;
        ++unknownListed;
        const int dateColumn = r.Column(QStringLiteral("Date")), timeColumn = r.Column(QStringLiteral("Time"));
        const int32_t date = r.IsNull(dateColumn) ? -2 : int32_t(r.Int(dateColumn));
        const int time = r.IsNull(timeColumn) ? -2 : int(r.Int(timeColumn));
        QString call = r.Text(r.Column(QStringLiteral("Call")));
        if (TavoInfo::Current().bLogCallUpperCase)
            call = call.toUpper();
        MAwards::RecordTextAdd(unknownList, MAwards::RecordLine(date, time, call, QString(), prefix));
    }

    // The pass. False on a failure of the walk; stopped tells whether the stop request ended it.
    bool Run(LogRecords& records, bool& stopped)
    {
        // Collects what all waiting matrices need, so that one pass serves them and columns nobody
        // uses are not read. IOTA and counties have no date fields and so do not ask for the award
        // dates.
        int needs = 0;
        for (AwardsStatus* m : matrices) {
            if (m->iAwardType == AwardsStatus::AwardWAS)
                needs |= AwardsQsoReader::NeedState;
            if (m->iAwardType == AwardsStatus::AwardWAZ)
                needs |= AwardsQsoReader::NeedZone;
            if (m->iAwardType == AwardsStatus::AwardIOTA)
                needs |= AwardsQsoReader::NeedIOTA;
            if (m->iAwardType == AwardsStatus::AwardCounties)
                needs |= AwardsQsoReader::NeedCounty;
            if (!m->SubmittedField().isEmpty())
                needs |= AwardsQsoReader::NeedDates;
        }
        AwardsQsoReader reader(records, needs, {QStringLiteral("Time"), QStringLiteral("Call")});
        LogWindowLink& main = LogWindowLink::Current();
        // Clears a request left from earlier, which would otherwise end the pass before its first
        // row.
        main.StopRequestSet(false);
        stopped = false;
        int32_t count = 0;
        while (true) {
            if (main.StopRequested()) {
                stopped = true;
                break;
            }
            if (!reader.Next())
                break;
            // Events run after every 20th row, which gives the operator a chance to ask for a
            // stop; the request is seen at the top of the next round.
            if (++count % 20 == 0)
                QCoreApplication::processEvents();
            const Qso& q = reader.Qso();
            for (AwardsStatus* m : matrices)
                Feed(*m, q, bIncludeLOTW);
            if (q.country < 1)
                UnknownPrefixNote(reader);
        }
        return true;
    }
};

bool AwardsStatus::CreateSummary(LogRecords& oRecords, bool bIncludeLOTW)
{
    return CreateSummaries({this}, oRecords, bIncludeLOTW);
}

bool AwardsStatus::CreateSummaries(const std::vector<AwardsStatus*>& matrices, LogRecords& oRecords, bool bIncludeLOTW)
{
    // The pass lets events run; a command they start must not refill matrices the pass is filling.
    static bool busy = false;
    // A call made from within a running pass is turned away with false and leaves its matrices
    // untouched.
    if (busy)
        return false;
    AwardsBuild build;
    build.bIncludeLOTW = bIncludeLOTW;
    for (AwardsStatus* m : matrices) {
        // Null entries and matrices that are still current are skipped; if nothing is left, the
        // call succeeds without reading the log.
        if (!m || m->BuildHolds(oRecords, bIncludeLOTW))
            continue;
        // A reference table that grew since the matrix was sized: start it afresh at the new size.
        if (m->iRowCount_ != RowCountFor(m->iAwardType))
            m->Initialize(m->iAwardType);
        // Also resets the built selector, so leaving early from here on cannot let an old build
        // pass as current.
        m->SummaryClear();
        build.matrices.push_back(m);
    }
    if (build.matrices.empty())
        return true;
    if (!oRecords.MoveFirst())
        return false;
    bool stopped = false;
    // Taken before the first row: if the log changes during the pass, the count moves on, the
    // stamp no longer matches and the next call builds again.
    const uint64_t stamp = TavoDB::ChangeCount();  // a change made while the pass yields is not in it
    busy = true;
    // Clears the flag on every way out, a throw included; otherwise no summary could be built
    // again in this run.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy};
    try {
        build.Run(oRecords, stopped);
        // Done after a stopped pass too, so that the summary column agrees with the part that was
        // counted.
        for (AwardsStatus* m : build.matrices)
            m->BuildFinish();
        if (!build.unknownList.isEmpty()) {
            MMsgBox::ErrorMessageShow(
                QStringLiteral("Found log entries with unknown prefixes.\r\n\r\n"
                               "Please edit these entries or use 'Edit/Change Prefixes' to make global changes.\r\n") +
                    build.unknownList,
                nullptr, QStringLiteral("Unknown Prefixes"), 48);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create QSO totals"), QStringLiteral("Create Summary"));
        // The cells may be half filled, so none of these matrices may be taken for a finished
        // build.
        for (AwardsStatus* m : build.matrices)
            m->iBuiltSelector_ = 0;
        return false;
    }
    // The selector is still 0 from SummaryClear, so the next call starts over.
    if (stopped)
        return true;  // kept as far as it went, never reused
    TavoDB::Get().bChangedSinceDXUpdate = false;
    // Only a complete pass records what it was built from, and these are the values BuildHolds
    // compares.
    for (AwardsStatus* m : build.matrices) {
        m->iBuiltSelector_ = oRecords.iSourceSelector;
        m->sBuiltSQL_ = oRecords.sSourceSQL;
        m->bBuiltIncludeLOTW_ = bIncludeLOTW;
        m->lBuiltChangeCount_ = stamp;
    }
    return true;
}
