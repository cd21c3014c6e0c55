/*
 * Runs a log import from the options pages to the result box. Run asks for the options and the
 * file; Loop then takes one record after another through ReadNext, where an entry is prepared,
 * filled by the ADIF reader or the reader registered for the type, checked, reviewed if need be,
 * and stored. Stores are gathered in batches, each in one transaction. The counts and the first
 * saved index are copied at each commit, so that a lost batch takes them back with it. Finish
 * follows success, cancel and failure alike; it closes the batch and reports.
 */
#include "importexport/ImportDriver.h"

#include "core/LogEntryDefaults.h"
#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStrings.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/SaidOnce.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "importexport/ADIFIn.h"
#include "importexport/ImportOptions1.h"
#include "importexport/ImportOptions2.h"
#include "importexport/ImportOptions3.h"
#include "importexport/MImport.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "refdata/MPrefixes.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace {

const QString kCR = QStringLiteral("\r");

LogWindowLink& Window()
{
    return LogWindowLink::Current();
}

// The fields a reader, a default or the callbook can fill beyond the log's field size, with that size.
// Dates, times, frequency, mode, prefix and zone are checked by the validation instead.
struct Limit {
    QString LogEntry::*member;
    int size;
};
// A value over its size is cut by ValuesCut, not refused. The member pointers let one loop serve
// all these fields; a further text field of limited size needs a row here, or its values go on
// uncut.
const Limit kLimits[] = {
    {&LogEntry::x_callsign, 15},      {&LogEntry::x_rstout, 7},         {&LogEntry::x_rstin, 7},
    {&LogEntry::x_qth, 40},           {&LogEntry::x_country, 30},       {&LogEntry::x_qslvia, 40},
    {&LogEntry::x_name, 40},          {&LogEntry::x_notes, 100},        {&LogEntry::x_grid, 8},
    {&LogEntry::x_iota, 8},           {&LogEntry::x_county, 20},        {&LogEntry::x_state, 4},
    {&LogEntry::x_satellite_name, 40}, {&LogEntry::x_satellite_mode, 20}, {&LogEntry::x_contest_out, 40},
    {&LogEntry::x_contest_in, 40},
};
struct StationLimit {
    QString StationInfo::*member;
    int size;
};
const StationLimit kStationLimits[] = {
    {&StationInfo::sMyCallsign, 15}, {&StationInfo::sMyOperator, 15}, {&StationInfo::sMyLatitude, 30},
    {&StationInfo::sMyLongitude, 30}, {&StationInfo::sMyGrid, 8},      {&StationInfo::sMyIOTA, 8},
    {&StationInfo::sMyCity, 40},      {&StationInfo::sMyCounty, 20},   {&StationInfo::sMyState, 4},
    {&StationInfo::sMyPrefix, 7},     {&StationInfo::sMyCountry, 30},
};
constexpr int kAddressSize = 100;

// The result tells whether the value was changed, which is what ValuesCut counts by.
bool CutTo(QString& value, int size)
{
    if (value.size() <= size)
        return false;
    value = MStrings::CutToSize(value, size);
    return true;
}

// The review when no window takes it: a question through the Ui seam, Yes include, No skip, Cancel stop.
int ReviewAsk(LogEntry& entry, const QString& fileName)
{
    const QString qso = QStringList{entry.x_qsodate, entry.x_qsotime, entry.x_callsign, entry.x_frequency,
                                    entry.x_mode}.join(QStringLiteral(" - "));
    // The reason shown is the text that stands in the window's status line, so nothing may replace
    // it between the failed check and this question.
    const QString text = QStringLiteral("An entry from '") + fileName + QStringLiteral("' failed its checks:") +
                         kCR + kCR + qso + kCR + kCR + Window().StatusText() + kCR + kCR +
                         QStringLiteral("Select Yes to include it, No to skip it or Cancel to stop importing.");
    switch (Ui::MsgBox(text, Ui::YesNoCancel + Ui::Question, QStringLiteral("Import Review"))) {
    case Ui::Yes: return ImportDriver::ReviewInclude;
    case Ui::No: return ImportDriver::ReviewSkip;
    // Whatever is neither Yes nor No ends the import.
    default: return ImportDriver::ReviewStop;
    }
}

// A text that ends a sentence ends with its mark.
QString Sentence(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char('?'))
               ? text
               : text + QLatin1Char('.');
}

Dao::Database* Db()
{
    return TavoDB::Get().oLogDatabase.get();
}

}  // namespace

ImportDriver::ImportDriver(int iImportType) : type_(iImportType) {}

// Defined here, where ADIFIn, LogEntry and LogEntryDefaults are complete types, as the deletion of
// the objects the members own needs.
ImportDriver::~ImportDriver() = default;

QString ImportDriver::TypeName(int iImportType)
{
    switch (iImportType) {
    case TypeText: return QStringLiteral("Brevon Text");
    case TypeCTRes: return QStringLiteral("CT .RES");
    case TypeADIF: return QStringLiteral("ADIF");
    case TypeCabrillo: return QStringLiteral("Cabrillo");
    default: return QString();
    }
}

QString ImportDriver::TypeFilter(int iImportType)
{
    switch (iImportType) {
    case TypeText: return QStringLiteral("All Files (*.*)|*.*");
    case TypeCTRes: return QStringLiteral("CT .res Files (*.res)|*.res");
    case TypeCabrillo: return QStringLiteral("Cabrillo Files (*.*)|*.*");
    default: return QString();
    }
}

QString ImportDriver::TypeHeading(int iImportType)
{
    switch (iImportType) {
    case TypeText: return QStringLiteral("Brevon Text Filename");
    case TypeCTRes: return QStringLiteral("CT RES Filename");
    case TypeADIF: return QStringLiteral("ADIF Filename");
    case TypeCabrillo: return QStringLiteral("Cabrillo Filename");
    default: return QString();
    }
}

// --- the run -----------------------------------------------------------------------------------------

bool ImportDriver::Run()
{
    // A close of the main window meanwhile stops the run as Stop does; the window closes after the result box.
    const LongWork::Scope work;
    // Cleared so that Finish selects from the first entry saved in this run and not from one of an
    // earlier run.
    TavoDB::Get().lFirstSavedIndex = 0;
    sImportFileName.clear();
    sContestName.clear();
    // Loop sets bEuroDate to false for the run, so the operator's value is kept here. It is put
    // back after the catch, and before Finish, which has TavoInfo write its settings.
    const bool euroDate = TavoInfo::Current().bEuroDate;
    bool result = false;
    try {
        // A table with one element or none counts as not defined, and the run ends before it asks
        // anything.
        if (type_ == TypeADIF && MPrefixes::Table().iCountryADIF.size() <= 1) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't import, ADIF indexes not defined"), nullptr,
                                      QStringLiteral("Import ADIF"));
        } else if (OptionsAsk() && FileChoose()) {
            result = Loop();
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read ") + TypeName(type_) + QStringLiteral(" file ") +
                                      sImportFileName,
                                  QStringLiteral("Import ") + TypeName(type_) + QStringLiteral(" file"));
        result = false;
    }
    TavoInfo::Current().bEuroDate = euroDate;
    Finish();
    return result;
}

QString ImportDriver::OptionsSummary(bool bApplyDefaults, int iStationInfoSource, bool bIgnoreDupes)
{
    QStringList parts{QStringLiteral("Import Options:")};
    parts << (bApplyDefaults ? QStringLiteral("1) Field defaults are enabled.")
                             : QStringLiteral("1) Field defaults are not enabled."));
    // A source other than 1 to 3 adds no second point.
    switch (iStationInfoSource) {
    case 1:
        parts << QStringLiteral("2) Set Station Info fields to current values defined using the \"Options/Station Info\" menu.");
        break;
    case 2: parts << QStringLiteral("2) Set Station Info fields to values defined for imports."); break;
    case 3: parts << QStringLiteral("2) Don't set Station Info fields."); break;
    default: break;
    }
    parts << (bIgnoreDupes ? QStringLiteral("3) Records that duplicate existing log records will be ignored.")
                           : QStringLiteral("3) Records that duplicate existing log records will replace existing records."));
    parts << QStringLiteral("Is this correct?");
    return parts.join(kCR + kCR);
}

bool ImportDriver::OptionsAsk()
{
    TavoInfo& info = TavoInfo::Current();
    // A No to the summary starts again at the first page, while cancelling a page ends the import.
    // The answers are copied to the members and to TavoInfo before the question, so they stay
    // there after a No as well.
    for (;;) {
        ImportOptions1 page1;
        if (!page1.Ask())
            return false;
        ImportOptions2 page2;
        if (!page2.Ask())
            return false;
        ImportOptions3 page3;
        page3.Initialize(type_ == TypeCTRes);
        if (!page3.Ask())
            return false;
        bApplyDefaults = page1.bApplyDefaults;
        iStationInfoSource = page2.iStationInfoSource;
        bVerifyGuesses = page3.bVerifyGuesses;
        bIgnoreDupes = page3.bIgnoreDupes;
        sContestName = page3.sContestName;
        iContestType = page3.iContestType;
        info.bImportVerifyGuesses = bVerifyGuesses;
        info.bImportIgnoreDupes = bIgnoreDupes;
        info.bImportApplyDefaults = bApplyDefaults;
        info.iImportStationInfoSource = iStationInfoSource;
        if (Ui::MsgBox(OptionsSummary(bApplyDefaults, iStationInfoSource, bIgnoreDupes), Ui::YesNo + Ui::Question,
                       QStringLiteral("Import Options OK?")) == Ui::Yes)
            return true;
    }
}

bool ImportDriver::FileChoose()
{
    const QString heading = TypeHeading(type_);
    if (type_ == TypeADIF) {
        // The ADIF reader asks for its file and opens it itself. The other readers take their
        // lines from what ImportFileOpen has loaded.
        adif_ = std::make_unique<ADIFIn>();
        if (!adif_->ADIFOpenFile(sImportFileName, heading))
            return false;
    } else {
        // Looked up before the file dialog, so that a type without a reader is turned down before
        // the operator picks a file. ReadNext later calls the reader without testing it again.
        const MImport::ImportReader& reader = MImport::Readers().ForType(type_);
        if (!reader) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't import ") + TypeName(type_) + QStringLiteral(" files yet"),
                                      nullptr, QStringLiteral("Import"));
            return false;
        }
        if (!MFiles::FileDialogOpen(MFiles::FlagMustExist | MFiles::FlagReport | MFiles::FlagFullPath,
                                    ProgramOptions::Current().sDataAreaName, sImportFileName, TypeFilter(type_),
                                    nullptr, nullptr, QStringLiteral("Get ") + heading))
            return false;
        if (!ImportFileOpen(sImportFileName))
            return false;
    }
    fileOpened_ = true;
    // The full path was needed for opening; from here on the bare name goes into messages and the
    // result.
    sImportFileName = MFiles::FileNameOnly(sImportFileName, false);
    return true;
}

bool ImportDriver::Loop()
{
    // The backup is made before the first transaction begins, so it holds none of the imported
    // entries. An unset Backup counts as not asked. When Backup gives back no file name,
    // backupAsked_ stays true and the result says that there is no backup.
    backupAsked_ = TavoInfo::Current().bLogBackupBeforeImport && Backup && TavoDB::BackupDue();
    if (backupAsked_)
        backupFile_ = Backup();
    LogWindowLink& window = Window();
    window.SetMousePointer(LogWindowLink::PointerBusy);
    window.LogModeSwitch(11);
    window.LogComment(QStringLiteral("Loading ") + sImportFileName, 0);

    // Remembers where the main window stands, for Finish to go back there when it makes no new
    // selection.
    if (std::shared_ptr<LogRecords> main = TavoDB::Get().oMainSelection)
        main->BookmarkGet(bookmark_);
    counts = Counts();
    callbookMissed_.clear();
    callbookOff_.clear();
    callbookOffRepeated_ = false;
    callbookFailsInRow_ = 0;
    callbookSaid_.clear();
    withoutCallbook_.reset();
    // A stop left over from earlier would end this run before its first record.
    window.StopRequestSet(false);
    // While the run lasts, entry dates are in the one order that false stands for, whatever the
    // operator's setting. DupeCheck passes the same flag on when it turns a date into a number.
    TavoInfo::Current().bEuroDate = false;

    // Defaults that ask the clock or the rig are taken once for the whole run.
    template_ = std::make_unique<LogEntry>();
    TavoInfo& info = TavoInfo::Current();
    if (bApplyDefaults && !template_->SetDefaultValues(*info.oLogImportDefaults))
        return false;
    // Source 1 takes the current station and 2 the one kept for imports; with another value the
    // template's station fields are left alone.
    const StationInfo* station = iStationInfoSource == 1   ? info.oStationInfo.get()
                                 : iStationInfoSource == 2 ? info.oLogImportStationInfo.get()
                                                           : nullptr;
    if (station && !template_->SetDefaultStationInfoValues(*station))
        return false;

    // One entry serves the whole run. EntryPrepare overwrites it before each record, so that
    // values of one record don't reach the next.
    LogEntry entry;
    // Nothing is open to commit yet: this call records the starting counts as the state to fall
    // back on and opens the first batch.
    BatchCommit(true);
    for (;;) {
        // A stop is taken up between two records, so no entry is left half stored.
        if (window.StopRequested()) {
            stopped_ = true;
            NotStoredCount(false);
            return true;
        }
        // Lets a click on Stop or on the window's close come through. Records that give no entry
        // don't raise lRead, so this can happen on several passes in a row.
        if (counts.lRead % 20 == 0)
            QCoreApplication::processEvents();
        // A stretch of duplicates only has stored nothing: there is nothing to commit.
        if (counts.lRead > 0 && counts.lRead % kBatch == 0 &&
            counts.lAdded + counts.lReplaced != committed_.counts.lAdded + committed_.counts.lReplaced &&
            !BatchCommit(true))
            return false;
        bool eof = false;
        // End is a normal finish and gives true, Fail gives false. Entries of batches already
        // committed stay in the log either way.
        switch (ReadNext(entry, eof)) {
        case Step::Fail: return false;
        case Step::End: return true;
        case Step::Next: break;
        }
        if (eof)
            return true;
    }
}

// One pass: the entry prepared, filled by the reader and, when it holds a QSO, saved.
ImportDriver::Step ImportDriver::ReadNext(LogEntry& entry, bool& bEOF)
{
    if (!EntryPrepare(entry))
        return Step::Fail;
    bool filled = false;
    if (type_ == TypeADIF)
        filled = adif_->ADIFImportNext(entry, bEOF);
    else {
        // The reader can set these while it works, through NotReadNote and ReviewFor, so what the
        // last record left is cleared before each call.
        bLineNoRecord = false;
        readerDoubt_ = {};
        filled = MImport::Readers().ForType(type_)(*this, entry, bEOF);
    }
    // Tested when the first record has been filled and before it is saved, so a LoTW file leaves
    // the log unchanged.
    if (filled && counts.lRead == 0 && type_ == TypeADIF && adif_->sProgramID.toUpper() == QLatin1String("LOTW")) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't import the file \"") + sImportFileName +
                                      QStringLiteral("\" as ADIF, this file is a LoTW file.\r\n\r\n") +
                                      QStringLiteral("Please use the Import/LoTW menu items to validate and apply the records in this file."),
                                  nullptr, QStringLiteral("Import ADIF file"));
        return Step::End;
    }
    // The end wins over a filled entry, which would be dropped here. A reader must therefore
    // report the end on the pass after its last record and not together with it.
    if (bEOF)
        return Step::End;
    if (!filled) {
        if (!bLineNoRecord)
            ++counts.lUnreadable;  // the reader has said why
        return Step::Next;
    }
    // These defaults come after the reader because they go by what it filled in, such as the
    // callsign for the callbook.
    if (bApplyDefaults && !LateDefaultsSet(entry))
        return Step::Fail;
    readerCut_ = type_ == TypeADIF && adif_->ValuesCut();  // the ADIF reader cuts to the fields itself
    // False comes back both for a stop and for a failure, and stopped_ tells them apart. Only
    // after a stop is the rest of the file read through and counted.
    if (ImportEntrySave(entry))
        return Step::Next;
    if (stopped_)
        NotStoredCount(true);
    return Step::Fail;
}

bool ImportDriver::LateDefaultsSet(LogEntry& entry)
{
    // Holds the cause for this entry alone. Store adds it to the totals once the entry is really
    // stored, so skipped and ignored entries don't count.
    entryMissed_.clear();
    const LogEntryDefaults& defaults = *TavoInfo::Current().oLogImportDefaults;
    // Once the callbook has been given up, the defaults without it are used. An entry with a
    // callsign still counts as having missed it; one without a callsign would not have been looked
    // up.
    if (withoutCallbook_) {
        if (!entry.x_callsign.isEmpty())
            entryMissed_ = callbookOff_;
        return entry.SetDefaultValuesLate(*withoutCallbook_);
    }
    LogEntry::CallbookMiss miss;
    {
        // A box the callbook's search shows (a library's error) is shown once in the run.
        const MMsgBox::SaidOnce once(callbookSaid_);
        if (!entry.SetDefaultValuesLate(defaults, &miss))
            return false;
    }
    entryMissed_ = miss.sCause;
    // A failure that may pass is taken as lasting only when it repeats: an answer (found or not) starts
    // the count again.
    if (miss.sCause.isEmpty()) {
        // When no search was made, nothing is known about the callbook, and the row of failures
        // stands as it was.
        if (miss.bSearched)
            callbookFailsInRow_ = 0;
        return true;
    }
    ++callbookFailsInRow_;
    // A lasting cause ends the lookups at once, another cause only after kCallbookFailsLasting
    // failures in a row. The switch is turned off in a copy, because the defaults themselves are
    // the operator's settings.
    if (miss.bLasting || callbookFailsInRow_ >= kCallbookFailsLasting) {
        callbookOff_ = miss.sCause;
        callbookOffRepeated_ = !miss.bLasting;
        withoutCallbook_ = std::make_unique<LogEntryDefaults>(defaults);
        withoutCallbook_->bUseCBInfo = false;
    }
    return true;
}

// With defaults on, the whole template is copied, its station fields included. Without them the
// entry is emptied and takes only the station fields, which Loop may have filled from the chosen
// source.
bool ImportDriver::EntryPrepare(LogEntry& entry)
{
    if (bApplyDefaults) {
        entry = *template_;
    } else {
        entry.Reset();
        template_->x_oStationInfo.CopyTo(entry.x_oStationInfo, true, false);
    }
    return true;
}

// After a stop: the entry in hand (when the stop came with it) and the records the file still holds are
// counted as not stored.
void ImportDriver::NotStoredCount(bool bInHand)
{
    counts.lNotStored = bInHand ? 1 : 0;
    // The rest of the file is read into an entry that is thrown away, without checks or stores.
    // Apart from a missing reader, only eof ends the loop, so a reader has to set it at the end of
    // its file.
    LogEntry scratch;
    for (bool eof = false; !eof;) {
        scratch.Reset();
        bool filled = false;
        if (type_ == TypeADIF)
            filled = adif_->ADIFImportNext(scratch, eof);
        else if (const MImport::ImportReader& reader = MImport::Readers().ForType(type_))
            filled = reader(*this, scratch, eof);
        else
            break;
        if (filled && !eof)
            ++counts.lNotStored;
    }
}

void ImportDriver::Finish()
{
    LogWindowLink& window = Window();
    // Exceptions are swallowed here and below, so that the result box, the closing of the file and
    // the normal pointer still follow.
    try {
        // A failed store may have made the engine undo the open batch already.
        if (transactions_ > 0 && Db() && Db()->TransactionLevel() < batchLevel_)
            BatchLost(Db()->LastError().description);
        // BatchLost sets transactions_ to 0, so after it this call commits nothing. Both have to
        // come before lFirstSavedIndex is read, because a lost batch sets it back.
        BatchCommit(false);
    } catch (...) {
    }
    const int32_t first = TavoDB::Get().lFirstSavedIndex;
    const bool autoSelect = TavoInfo::Current().bLogAutoSelect && first > 0;
    // A log that no selection was made on yet (a new, empty one) gets its selection now, so that the
    // imported QSOs are shown there as in any other log.
    if (autoSelect && !TavoDB::Get().oMainSelection)
        TavoDB::Get().oMainSelection = std::make_shared<LogRecords>();
    std::shared_ptr<LogRecords> main = TavoDB::Get().oMainSelection;
    try {
        if (autoSelect && main && Db()) {
            main->SelectRecordsByIndex(Db(), first, LogRecords::SelectMain);
        } else {
            // Automatic selection is off or nothing was stored (first is 0), so the window goes
            // back to the entry that Loop found it on.
            window.LogModeSwitch(3);
            if (main) {
                if (!bookmark_.isEmpty())
                    main->BookmarkSet(bookmark_);
                window.ScrollTo(main->lRecordCurrent);
            }
        }
    } catch (...) {
    }
    // Read before the reader is closed and dropped below. These numbers cover what the reader has
    // read, and a lost batch does not set them back.
    if (adif_) {
        counts.lUnended = adif_->lUnendedRecords;
        counts.lToNextTag = adif_->lValuesToNextTag;
        counts.lFromBand = adif_->lFrequenciesFromBand;
        counts.lUnknownFrequency = adif_->lFrequenciesUnknown;
        counts.lSubmodeNoted = adif_->lSubmodesInNotes;
    }
    if (!sImportFileName.isEmpty())
        Ui::MsgBox(ResultText(), Ui::OKOnly, QStringLiteral("Import ") + TypeName(type_) + QStringLiteral(" file"));
    if (adif_) {
        adif_->ADIFCloseFile();
        adif_.reset();
    }
    lines_.clear();
    fileOpened_ = false;
    window.SetMousePointer(LogWindowLink::PointerNormal);
    TavoInfo::Current().ConfigWrite();
}

// Commits the open batch and, when asked, opens the next. False when the commit failed: the batch is
// then lost (BatchLost) and the run must end.
bool ImportDriver::BatchCommit(bool bBeginAgain)
{
    Dao::Database* db = Db();
    if (!db)
        return true;
    // transactions_ is 1 while a batch is open and 0 otherwise, so the first call of a run only
    // opens one.
    if (transactions_ > 0) {
        try {
            db->CommitTrans();
        } catch (const RtException& e) {
            // When the engine had undone the batch before, its failure is the reason, not the commit's.
            const RtError engine = db->LastError();
            BatchLost(engine.IsSet() ? engine.description : e.Description());
            return false;
        }
        transactions_ = 0;
    }
    // Taken after the commit has succeeded and before the next batch begins. BatchLost returns to
    // these values, so they must match what the log holds at this point.
    committed_ = {counts, notRead_, callbookMissed_, TavoDB::Get().lFirstSavedIndex};
    if (bBeginAgain) {
        db->BeginTrans();
        transactions_ = 1;
        // The level inside the batch: Store nests one deeper, and Finish takes a level below this
        // one as a sign that the engine has undone the batch.
        batchLevel_ = db->TransactionLevel();
    }
    return true;
}

// The open batch is gone: its QSOs are not in the log. Whatever of it the engine still holds is rolled
// back, and the counts, the first saved QSO and the log's count go back to the last commit.
void ImportDriver::BatchLost(const QString& why)
{
    Dao::Database& db = *Db();
    // The level from before the batch began: with batchLevel_ at 1, back to 0.
    db.RollbackTo(batchLevel_ - 1);
    transactions_ = 0;
    // If 40 entries had been added at the last commit and 57 by now, the count goes back to 40,
    // since the other 17 are no longer in the log.
    counts = committed_.counts;
    notRead_ = committed_.notRead;
    callbookMissed_ = committed_.callbookMissed;
    TavoDB::Get().lFirstSavedIndex = committed_.firstSaved;
    writeFailure_ = why;
    if (LogRecords* records = TavoDB::Get().oLogRecords.get())
        records->ResetCount();
    try {
        // Counted afresh in the table for the result box. A count that can't be had is marked by
        // -1, and ResultText then leaves that sentence out.
        logQsos_ = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [Tavo]"))->Value(0).toInt();
    } catch (const RtException&) {
        logQsos_ = -1;
    }
}

void ImportDriver::NotReadNote(const QString& because, const QString& example)
{
    // Keeps ReadNext from adding the same line to lUnreadable, as it is counted here under its
    // reason.
    bLineNoRecord = true;
    // Lines are grouped by the exact text of the reason, and the example is that of the first one.
    // Three lines with the same reason make one note with a count of 3.
    for (NotRead& note : notRead_)
        if (note.because == because) {
            ++note.count;
            return;
        }
    notRead_.append({because, 1, example});
}

QString ImportDriver::ResultText() const
{
    const Counts& c = counts;
    QString text = QString::number(c.lAdded) + QStringLiteral(" entries added from '") + sImportFileName +
                   QStringLiteral("'.");
    // Adds a paragraph only for a count above 0, so an import without incidents shows just the
    // number of entries added.
    auto line = [&](int32_t n, const QString& what) {
        if (n > 0)
            text += kCR + kCR + QString::number(n) + what;
    };
    line(c.lReplaced, QStringLiteral(" duplicate entries in file replaced existing entries."));
    line(c.lIgnored, QStringLiteral(" duplicate entries in file ignored."));
    line(c.lSkipped, QStringLiteral(" entries skipped in review."));
    line(c.lUnreadable, QStringLiteral(" records in file could not be read and were skipped."));
    line(c.lUnended, QStringLiteral(" record at the end of the file has no end mark and was skipped."));
    line(c.lCutShort, QStringLiteral(" line at the end of the file was cut short."));
    line(c.lNotStored, QStringLiteral(" entries not imported after the import was stopped."));
    line(c.lCut, QStringLiteral(" entries had values cut to fit their fields."));
    line(c.lToNextTag, QStringLiteral(" values in file had a length that did not fit them and were read up to the next tag."));
    line(c.lFromBand, QStringLiteral(" entries had a frequency outside their band: it was read in kHz or Hz where that fits, "
                                     "else the band's frequency was taken; the frequency of the file is in the notes."));
    line(c.lUnknownFrequency,
         QStringLiteral(" entries had a frequency the log cannot hold (above 30 GHz, in Hz without a band, or a band "
                        "without a frequency): it is unknown, and the frequency and band of the file are in the "
                        "notes."));
    line(c.lSubmodeNoted, QStringLiteral(" entries had a submode the mode field cannot hold: it is in the notes, and an "
                                         "export writes it as SUBMODE."));
    for (const NotRead& note : notRead_)
        line(note.count, QStringLiteral(" QSO lines were not read: ") + note.because +
                             (note.example.isEmpty() ? QString() : QStringLiteral(", the first: ") + note.example) +
                             QLatin1Char('.'));
    // The sentence about giving up the callbook goes only with the cause that led to it; other
    // causes are listed with their count alone.
    for (const CallbookMissed& missed : callbookMissed_)
        line(missed.count, QStringLiteral(" entries got no values from the callbook: ") + Sentence(missed.cause) +
                               (missed.cause != callbookOff_ ? QString()
                                : callbookOffRepeated_
                                    ? QStringLiteral(" After %1 lookups in a row had failed, the callbook was not asked "
                                                     "again for the rest of the file.").arg(kCallbookFailsLasting)
                                    : QStringLiteral(" The callbook was not asked again for the rest of the file.")));
    if (!backupFile_.isEmpty())
        text += kCR + kCR + QStringLiteral("The log as it was before the import is backed up in '") + backupFile_ +
                QStringLiteral("'.");
    else if (backupAsked_)
        text += kCR + kCR + QStringLiteral("No backup of the log was made before the import.");
    if (!writeFailure_.isEmpty()) {
        text += kCR + kCR + QStringLiteral("The import stopped because the log could not be written: ") + writeFailure_;
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        if (logQsos_ >= 0)
            text += kCR + kCR + QStringLiteral("The log holds %1 QSOs; the entries read after its last save were not kept.")
                                    .arg(logQsos_);
    }
    return text;
}

// --- saving one entry ------------------------------------------------------------------------------------

bool ImportDriver::ImportEntrySave(LogEntry& entry)
{
    // Counted before the checks, so lRead takes in entries that are then skipped or ignored. The
    // batches, the event handling and the question about a first duplicate go by it.
    ++counts.lRead;
    bool reviewed = false;
    // The destructor shows the progress on whatever way the method is left, be it a store, a skip
    // or an error. It does so at every 50th entry read and after each review.
    struct Progress {
        ImportDriver& driver;
        bool& reviewed;
        ~Progress()
        {
            if (driver.counts.lRead % 50 == 0 || reviewed)
                Window().LogComment(QString::number(driver.counts.lAdded) + QStringLiteral(" entries added"), 0);
        }
    } progress{*this, reviewed};

    try {
        // A lone dash in these fields becomes the "?" that DupeCheck takes as unknown.
        for (QString* value : {&entry.x_rstout, &entry.x_rstin, &entry.x_qslvia, &entry.x_prefix, &entry.x_mode,
                               &entry.x_zone, &entry.x_power, &entry.x_qsotime, &entry.x_qsotime_off, &entry.x_qsodate,
                               &entry.x_frequency})
            if (*value == QLatin1String("-"))
                *value = QStringLiteral("?");
        // A frequency of zero, such as "0.000", is taken as unknown as well.
        if (MVal::IsNumericText(QString(entry.x_frequency).replace(QLatin1Char(','), QLatin1Char('.'))) &&
            MVal::ValDouble(entry.x_frequency) == 0)
            entry.x_frequency = QStringLiteral("?");
        // Done before DupeCheck, so that the log is searched for the callsign in the letter case
        // it is stored in.
        if (TavoInfo::Current().bLogCallUpperCase) {
            entry.x_callsign = entry.x_callsign.toUpper();
            entry.x_oStationInfo.sMyCallsign = entry.x_oStationInfo.sMyCallsign.toUpper();
            entry.x_oStationInfo.sMyOperator = entry.x_oStationInfo.sMyOperator.toUpper();
        }
        for (QString* value : {&entry.x_qslsent, &entry.x_qslrcvd, &entry.x_lotw_sent, &entry.x_lotw_rcvd,
                               &entry.x_eqsl_sent, &entry.x_eqsl_rcvd})
            *value = MImport::QslFlagConvert(*value);
        // Cut before the checks and the duplicate search, so that both work on the shortened
        // values.
        ValuesCut(entry);

        // A reader's doubt is told before the checks: it names what the file holds, which they cannot.
        if (ReaderDoubtShown() || !entry.ValidateAndGuess(bVerifyGuesses)) {
            // After a reader's doubt ValidateAndGuess has not run yet. Reviewed runs it once the
            // operator includes the entry, so an entry is not stored without having passed it.
            reviewed = true;
            bool stop = false;
            if (!Reviewed(entry, stop))
                return !stop;  // skipped, or stopped
        }

        bool found = false;
        int32_t index = 0;
        if (!DupeCheck(entry, found, index))
            return false;
        // Asked at the first entry only, since a duplicate right there suggests that the file has
        // been imported before. Cancel counts as a stop, so the rest of the file is reported as
        // not imported.
        if (found && counts.lRead == 1) {
            const QString text =
                QStringLiteral("The first entry from '") + sImportFileName +
                QStringLiteral("' is already in the log.\r\n\r\nDate/Time/Call/Frequency/Mode\r\n\r\n") +
                QStringList{entry.x_qsodate, entry.x_qsotime, entry.x_callsign, entry.x_frequency, entry.x_mode}.join(
                    QStringLiteral(" - ")) +
                QStringLiteral("\r\n\r\nSelect OK to continue importing or select Cancel to quit.");
            if (Ui::MsgBox(text, Ui::OKCancel + Ui::Exclamation, QStringLiteral("Import File")) == Ui::Cancel) {
                stopped_ = true;
                return false;
            }
        }
        // With bIgnoreDupes the stored entry stays and the new one is dropped; without it Store
        // puts the new one in its place.
        if (found && bIgnoreDupes) {
            ++counts.lIgnored;
            return true;
        }
        return Store(entry, found, index);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't load entry"), QStringLiteral("Load Record"));
        return false;
    }
}

void ImportDriver::ValuesCut(LogEntry& entry)
{
    // Takes the ADIF reader's mark and clears it in one step, so that it counts for this entry
    // alone.
    bool cut = std::exchange(readerCut_, false);
    // The |= calls CutTo for each value in turn; a || would leave the values after the first cut
    // at full length. The entry is counted once, however many of its values were cut.
    for (const Limit& limit : kLimits)
        cut |= CutTo(entry.*limit.member, limit.size);
    for (const StationLimit& limit : kStationLimits)
        cut |= CutTo(entry.x_oStationInfo.*limit.member, limit.size);
    for (int i = 1; i <= LogEntry::kAddressCount; ++i) {
        // The line is cut in a local copy and set back only when it has changed.
        QString line = entry.x_address(i);
        if (CutTo(line, kAddressSize)) {
            entry.x_address(i, line);
            cut = true;
        }
    }
    if (cut)
        ++counts.lCut;
}

// A value the reader sent to review: told and marked as a failed check is.
bool ImportDriver::ReaderDoubtShown()
{
    if (readerDoubt_.message.isEmpty())
        return false;
    LogWindowLink& window = Window();
    window.LogComment(readerDoubt_.message, LogWindowLink::CommentBlink | LogWindowLink::CommentBeep);
    if (!readerDoubt_.field.isEmpty())
        window.FieldSelect(readerDoubt_.field, 0);
    // Cleared once it has been told, so that it can't send a later entry to review.
    readerDoubt_ = {};
    return true;
}

void ImportDriver::ReviewFor(const QString& message, const QString& field)
{
    readerDoubt_ = {message, field};
}

// The review of an entry that failed its checks, until it passes or the operator skips or stops. True
// when the entry is to be stored; bStop when the run ends.
bool ImportDriver::Reviewed(LogEntry& entry, bool& bStop)
{
    LogWindowLink& window = Window();
    if (!BatchCommit(true)) {  // nothing stays uncommitted while the operator thinks
        bStop = true;
        return false;
    }
    // Each round loads the entry into the window, takes an answer and, for an include, checks the
    // entry again. When that check fails the next round begins; skip and stop leave without a
    // check.
    for (;;) {
        window.FieldsLoad(entry);
        window.LogModeSwitch(7);
        window.SetMousePointer(LogWindowLink::PointerNormal);
        const int answer = Review ? Review(entry) : ReviewAsk(entry, sImportFileName);
        window.SetMousePointer(LogWindowLink::PointerBusy);
        if (answer == ReviewStop || answer == ReviewSkip) {
            window.LogModeSwitch(11);
            bStop = answer == ReviewStop;
            // ReadNext goes by this flag to count what the file still holds. A skip leaves it
            // false, and ImportEntrySave then lets the run go on with the next record.
            stopped_ = bStop;
            if (!bStop)
                ++counts.lSkipped;
            return false;
        }
        if (answer == ReviewInclude && entry.ValidateAndGuess(bVerifyGuesses)) {
            window.LogModeSwitch(11);
            return true;
        }
    }
}

bool ImportDriver::DupeCheck(const LogEntry& entry, bool& bFound, int32_t& lIndex)
{
    bFound = false;
    lIndex = 0;
    try {
        // An unknown value goes into the search as -1: an entry whose time is "?" is looked up
        // with its date, its callsign and time -1.
        const auto marked = [](const QString& value) { return value == QLatin1String("?"); };
        const int32_t date = marked(entry.x_qsodate) ? -1 : MTime::DateToNumber(entry.x_qsodate, TavoInfo::Current().bEuroDate);
        const int time = marked(entry.x_qsotime) ? -1 : MTime::TimeToNumber(entry.x_qsotime);
        // The key the save stores (a single-precision key missed 24048.123 MHz stored as 24048123 kHz).
        const int32_t khz = marked(entry.x_frequency) ? -1 : MVal::ToLong(MVal::MHzTextToKHz(entry.x_frequency));
        return TavoDB::Get().oLogRecords->SeekDupe(date, time, entry.x_callsign, khz, entry.x_mode, bFound, lIndex,
                                                   entry.x_notes);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't check record as dupe entry"), QStringLiteral("Dupe Check"));
        // False ends the run, since without an answer the entry might be stored a second time.
        return false;
    }
}

// Stores the entry as a new QSO; a duplicate it replaces goes in the same savepoint, so that a failed
// store leaves the stored QSO where it was. The counters move only after the store.
bool ImportDriver::Store(LogEntry& entry, bool bFound, int32_t lIndex)
{
    LogRecords& records = *TavoDB::Get().oLogRecords;
    Dao::Database& db = *Db();
    // The level of the open batch. BeginTrans nests one more inside it, and RollbackTo(level)
    // undoes this entry alone, so the earlier entries of the batch stay.
    const int level = db.TransactionLevel();
    db.BeginTrans();
    bool stored = false;
    try {
        // The old entry is deleted only for a duplicate, and before the new one is saved. If the
        // delete fails, the && keeps the save from running.
        stored = (!bFound || records.EntryDeleteByIndex(lIndex)) && records.EntrySave(entry, LogRecords::SaveNew);
    } catch (...) {
        db.RollbackTo(level);
        // Passed on to ImportEntrySave, which shows the error and ends the run.
        throw;
    }
    if (!stored) {
        db.RollbackTo(level);
        return false;
    }
    // Closes the nested level only; the entry becomes lasting when BatchCommit commits the batch
    // around it.
    db.CommitTrans();
    ++(bFound ? counts.lReplaced : counts.lAdded);
    if (!entryMissed_.isEmpty()) {
        // One total is kept for each cause: two stored entries with the same cause make one
        // element with a count of 2.
        auto missed = std::find_if(callbookMissed_.begin(), callbookMissed_.end(),
                                   [this](const CallbookMissed& m) { return m.cause == entryMissed_; });
        if (missed == callbookMissed_.end())
            callbookMissed_.append({entryMissed_, 1});
        else
            ++missed->count;
    }
    return true;
}

// --- the import file of the text readers -----------------------------------------------------------------

bool ImportDriver::ImportFileOpen(const QString& sPath)
{
    RtError error;
    lines_.clear();
    nextLine_ = 0;
    QString text;
    if (!TextFile::ReadText(sPath, text, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open import file '") + sPath + QStringLiteral("'"), error,
                                  QStringLiteral("Import"));
        return false;
    }
    // The whole file is held in memory, and ImportLineRead hands it out from nextLine_ on. An
    // empty file counts as properly ended.
    lines_ = TextFile::SplitLines(text);
    // A DOS end-of-file byte that ends the file ended its last line too (TextFile::TextBytes).
    lastLineEnded_ = text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    return true;
}

bool ImportDriver::LastLineUnended() const
{
    // True only once the last line has been handed out and if the text ended without a line break,
    // so a reader has to ask right after it has read that line.
    return !lastLineEnded_ && nextLine_ == lines_.size() && nextLine_ > 0;
}

bool ImportDriver::ImportLineRead(QString& sLine, bool& bEOF)
{
    sLine.clear();
    bEOF = false;
    // Passes over blank lines and gives the next line with text in it, untrimmed. At the end of
    // the file sLine is empty and bEOF true. The return value is true in both cases, so callers
    // must go by bEOF.
    while (sLine.trimmed().isEmpty()) {
        bEOF = nextLine_ >= lines_.size();
        if (bEOF) {
            sLine.clear();
            break;
        }
        sLine = lines_[nextLine_++];
    }
    return true;
}
