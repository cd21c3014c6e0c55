// One validation run of a LoTW report against the open log, and, when applying, the writing of the
// confirmations into it.

#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/MVerify.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "importexport/ADIFIn.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "lotw/LOTWEdit.h"
#include "lotw/LoTWFieldCheck.h"
#include "lotw/LoTWMatch.h"
#include "lotw/LoTWRecord.h"
#include "lotw/LoTWReport.h"
#include "lotw/LoTWWarn.h"
#include "lotw/MLoTW.h"
#include "platform/Dao.h"
#include "refdata/MPrefixes.h"

#include <QCoreApplication>

namespace MLoTW {

namespace {

using namespace LoTWRecord;

const char* const kTitle = "Validate/Apply LoTW Data";
// Saved entries are committed in batches, and before every question to the operator.
constexpr int kCommitBatch = 500;

// The writes of an apply pass go in batches: a transaction opens at the first write, and commits after
// kCommitBatch saved entries, before every question to the operator and at the end.
class ApplyBatch {
public:
    explicit ApplyBatch(bool apply) : db_(apply ? TavoDB::Get().oLogDatabase.get() : nullptr) {}
    ~ApplyBatch()
    {
        try {
            Commit();
        } catch (...) {
        }
    }
    void Write()
    {
        if (db_ && !open_) {
            db_->BeginTrans();
            open_ = true;
        }
    }
    void Saved()
    {
        if (++pending_ >= kCommitBatch)
            Commit();
    }
    void Commit()
    {
        if (!open_)
            return;
        open_ = false;
        pending_ = 0;
        db_->CommitTrans();
    }

private:
    Dao::Database* db_;
    bool open_ = false;
    int pending_ = 0;
};

// The QSO-data checks: presence first (only the first missing one is flagged), then the formats.
int32_t QsoDataCheck(LogEntry& r)
{
    const struct {
        const QString* value;
        int32_t bit;
    } presence[] = {{&r.x_callsign, MissingCall}, {&r.x_qsodate, MissingDate}, {&r.x_qsotime, MissingTime},
                    {&r.x_frequency, MissingFrequency}, {&r.x_mode, MissingMode}};
    for (const auto& p : presence)
        if (p.value->isEmpty())
            return p.bit;
    QString message;
    QString date = r.x_qsodate;
    if (!MVerify::DateVerify(QStringLiteral("Date"), date, false, message))
        return BadDate;
    r.x_qsodate = date;
    QString time = r.x_qsotime;
    if (!MVerify::TimeVerify(time, message))
        return BadTime;
    r.x_qsotime = time;
    QString freq = r.x_frequency;
    if (!MVerify::FrequencyVerify(freq, message))
        return BadFrequency;
    r.x_frequency = freq;
    return 0;
}

// The operator's choices of the conflict editor written into the entry, per the problem word.
void ChoicesWrite(LogEntry& entry, int32_t problems, const QString& prefix, const QString& zone, const QString& grid,
                  const QString& iota, const QString& state, const QString& county, const QString& notes)
{
    if (problems & kPrefixMask) {
        entry.x_prefix = prefix;
        const int row = MPrefixes::PrefixToIndex(prefix);
        if (row > 0)
            entry.x_country = MPrefixes::Table().sCountryName[row];
    }
    if (problems & kZoneMask)
        entry.x_zone = zone;
    if (problems & kIOTAMask)
        entry.x_iota = iota;
    if (problems & kGridMask)
        entry.x_grid = grid;
    if (problems & (kStateMask | kCountyMask))
        entry.x_state = state;
    if (problems & kCountyMask)
        entry.x_county = county;
    if (!notes.isEmpty())
        entry.x_notes = notes;
}

bool BackupBeforeApply()
{
    return Seams().LogBackup && Seams().LogBackup();
}

// What one run holds from its start to its clean-up.
struct Run {
    QString& fileName;
    bool apply;
    std::unique_ptr<ADIFIn> reader;
    std::unique_ptr<LoTWReport::Report> report;
    bool tableMade = false;
    Counters counts;

    bool Records(const QStringList& ignore);
    bool Next(LogEntry& lotw, const QStringList& ignore);
};

// The next record to look at: one the reader read whole and whose own call is not to be ignored.
// False at the end of the file.
bool Run::Next(LogEntry& lotw, const QStringList& ignore)
{
    for (;;) {
        lotw.Reset();
        bool eof = false;
        const bool read = reader->ADIFImportNext(lotw, eof);
        if (eof)
            return false;
        if (!read)
            continue;
        if (ignore.size() > 1) {
            const QString own = OwnCallStrip(lotw);
            if (!own.isEmpty() && ignore.indexOf(own, 1) > 0)
                continue;
        }
        return true;
    }
}

// The record loop. False for an abort (no report); a stop ends it as if the file had ended.
bool Run::Records(const QStringList& ignore)
{
    LogWindowLink& main = LogWindowLink::Current();
    LogRecords matching;
    MatchQueries queries;
    LogEntry lotw;
    LogEntry entry;
    ApplyBatch batch(apply);
    main.StopRequestSet(false);
    // A stop (the conflict editor's, or the operator's stop request) ends the loop; the report says so
    // and how many records of the file were not looked at.
    auto stopped = [&] {
        counts.bStopped = true;
        while (Next(lotw, ignore))
            ++counts.lNotLookedAt;
        return true;
    };
    for (;;) {
        if (main.StopRequested())
            return stopped();
        entry.Reset();
        if (!Next(lotw, ignore))
            break;
        if (++counts.lFound % 20 == 0) {
            QCoreApplication::processEvents();
            main.LogComment(QStringLiteral("Validating LoTW record ") + QString::number(counts.lFound), 0);
        }

        int32_t problems = QsoDataCheck(lotw);
        int32_t index = 0;
        Compared values;
        if (problems == 0) {
            bool noSearch = false, notFound = false;
            if (LogRecordMatch(lotw.x_callsign, lotw.x_qsodate, lotw.x_qsotime, lotw.x_frequency, lotw.x_mode, matching,
                               entry, apply, noSearch, notFound, queries)) {
                index = entry.x_index;
                if (Confirms(reader->QslRcvdFlag()))
                    LoTWFieldCheck::FieldsCheck(lotw, entry, problems, values);
                else
                    problems |= NotConfirmed;  // neither a received date nor station fields come of it
            } else if (noSearch || notFound) {
                problems |= NotInLog;
            } else {
                return false;
            }
        }
        Row row;
        row.flags = Classify(problems);
        row.sProblems = ProblemText(problems, lotw, values);
        counts.lNotInLog += row.flags.bNotInLog ? 1 : 0;
        counts.lBad += row.flags.bBadData ? 1 : 0;
        counts.lConflicts += row.flags.bConflict ? 1 : 0;
        counts.lNotConfirmed += row.flags.bNotConfirmed ? 1 : 0;

        if (apply && !row.flags.bNotInLog && !row.flags.bNotConfirmed) {
            bool ok = false, skip = false, stop = false;
            QString prefix, zone, grid, iota, state, county, qth, notes;
            if (row.flags.bBadData || row.flags.bConflict) {
                batch.Commit();
                LOTWEdit editor;
                editor.SetupInfo(lotw.x_callsign, lotw.x_qsodate, lotw.x_qsotime, lotw.x_frequency, lotw.x_mode);
                QString logPrefix = values.sPrefix;
                QString logZone = values.sZone;
                editor.SetupFields(problems, logPrefix, values.sPrefixLOTW, logZone, values.sZoneLOTW, values.sGrid,
                                   values.sGridLOTW, values.sIOTA, values.sIOTALOTW, values.sState, values.sStateLOTW,
                                   values.sCounty, values.sCountyLOTW, entry.x_qth, entry.x_notes);
                editor.Run();
                ok = editor.bOKFlag;
                skip = editor.bSkipFlag;
                stop = editor.bStopFlag;
                if (ok)
                    editor.HarvestFields(prefix, zone, grid, iota, state, county, qth, notes);
            }
            if (stop)
                return stopped();
            if (skip) {
                ++counts.lSkipped;
                row.flags.bSkipped = true;
            } else {
                ChoicesWrite(entry, problems, prefix, zone, grid, iota, state, county, notes);
                batch.Write();
                if (!matching.EntrySave(entry, LogRecords::SaveCurrent))
                    return false;
                ++counts.lApplied;
                batch.Saved();
            }
        }
        if (apply || !row.sProblems.isEmpty()) {
            row.lTavoIndex = index;
            row.sCall = lotw.x_callsign;
            row.sDate = lotw.x_qsodate;
            row.sTime = lotw.x_qsotime;
            row.sFreqMHz = lotw.x_frequency;
            row.sMode = lotw.x_mode;
            batch.Write();
            ReportRowAdd(row);
        }
    }
    return true;
}

}  // namespace

Links& Seams()
{
    static Links links;
    return links;
}

bool LoTWDataValidate(QString& sFileName, bool bApply)
{
    const LongWork::Scope work;  // a close meanwhile stops the run as Stop does; the report comes first
    if (Tavo::Get().sCurrentLogPath.isEmpty() || !TavoDB::Get().oLogDatabase) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't validate or apply LoTW data, no log open"), nullptr,
                                  QLatin1String(kTitle));
        return false;
    }
    Run run{sFileName, bApply, nullptr, nullptr, false, {}};
    bool result = false;
    bool written = false;  // the report was written to its end
    try {
        [&] {
            if (bApply) {
                LoTWWarn warn;
                warn.Run();
                if (!warn.bContinue)
                    return;
                if (TavoInfo::Current().bLogBackupBeforeImport && TavoDB::BackupDue())
                    BackupBeforeApply();
            }
            if (sFileName.isEmpty() && !LoTWFileSelect(sFileName))
                return;
            run.reader = std::make_unique<ADIFIn>();
            run.reader->bKeepMissing = true;
            if (!run.reader->ADIFOpenFile(sFileName, QStringLiteral("LoTW Filename")))
                return;
            run.report = std::make_unique<LoTWReport::Report>();
            if (!run.report->Prepare(bApply))
                return;
            if (!ReportTableCreate())
                return;
            run.tableMade = true;
            QStringList ignore;
            if (!LoTWFileScan(ignore, *run.reader, sFileName))
                return;
            if (!run.Records(ignore))
                return;
            written = run.report->Write(run.counts);
            result = written && !run.counts.bStopped;  // a stopped run did not do its work
        }();
    } catch (...) {
        QString message = QStringLiteral("Validate LoTW data");
        if (!sFileName.isEmpty())
            message += QStringLiteral(" from '") + sFileName + QLatin1Char('\'');
        MMsgBox::ErrorShowCurrent(message, QStringLiteral("Check LoTW Data"));
        result = written = false;
    }
    if (run.reader)
        run.reader->ADIFCloseFile();
    run.reader.reset();
    ReportTableDelete();
    if (run.report)
        run.report->Complete(written);
    MainEntryShow();
    return result;
}

void MainEntryShow()
{
    LogWindowLink& main = LogWindowLink::Current();
    const std::shared_ptr<LogRecords>& selection = TavoDB::Get().oMainSelection;
    if (main.LogMode() == 3 && selection && selection->lRecordMax > 0)
        main.ScrollTo(selection->lRecordCurrent);
    else
        main.LogComment(QString(), LogWindowLink::CommentPosition);
}

}  // namespace MLoTW
