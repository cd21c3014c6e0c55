// The selection class: opening selections, counting, moving, bookmarks, finds, seeks, the duplicate
// search and moving to a record to load it.

#include "logdb/LogRecords.h"

#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogSQL.h"
#include "logdb/NotesItems.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "platform/Ui.h"

namespace {

// The outer joins keep a row for a listed QSO even when the log has none. OpenReader compares a
// selection's SQL with this text to recognize a list selection, so the list must be opened with
// exactly this string.
const QString kListJoin = QStringLiteral(
    "SELECT Tavo.*, Awards.*, Address.*, StationInfo.* FROM (((TempList LEFT JOIN Tavo ON TempList.TavoIndex = "
    "Tavo.TavoIndex) LEFT JOIN Awards ON Tavo.TavoIndex = Awards.TavoIndex) LEFT JOIN Address ON Tavo.TavoIndex = "
    "Address.TavoIndex) LEFT JOIN StationInfo ON Tavo.InfoIndex = StationInfo.InfoIndex");

// The same list read forward: only the listed QSOs the log still holds, in the list's order (the list is
// the outer loop of a CROSS JOIN). A QSO another copy deleted meanwhile has no row, where the record set
// keeps its place with Null columns for EntryGone to find.
const QString kListReadJoin = QString(kListJoin).replace(QStringLiteral("TempList LEFT JOIN Tavo"),
                                                         QStringLiteral("TempList CROSS JOIN Tavo"));

void Show(const QString& message, const RtException& e, const QString& title)
{
    MMsgBox::ErrorMessageShow(message, e.Error(), title, 48);
}

void ShowPlain(const QString& message, const QString& title)
{
    MMsgBox::ErrorMessageShow(message, nullptr, title, 48);
}

// Turns a missing database into the same kind of error as a failed open, so the callers' one catch
// handles both.
Dao::Database& Require(Dao::Database* db)
{
    if (!db)
        throw RtException(RtErr::ObjectNotSet);
    return *db;
}

}  // namespace

LogRecords::LogRecords() = default;

LogRecords::~LogRecords()
{
    RecordsetClose();
}

// Throws when no selection is open instead of giving null. Callers therefore use it inside a try,
// or, like GonePassOver, leave the error to the method that called them.
Dao::Recordset& LogRecords::Main()
{
    if (!oLogRecordset)
        throw RtException(RtErr::ObjectNotSet);
    return *oLogRecordset;
}

// --- opening ----------------------------------------------------------------------------------------------

void LogRecords::RecordsetClose()
{
    // An error while closing one set is dropped so that the others are still closed, and the
    // pointer is released either way. This also lets the destructor call it without an RtException
    // leaving it.
    for (auto* set : {&oLogRecordset, &oAwardsRecordset, &oAddressRecordset, &oStationInfoRecordset}) {
        if (*set) {
            try {
                (*set)->Close();
            } catch (const RtException&) {
            }
            set->reset();
        }
    }
    lRecordCurrent = 0;
    lRecordMax = 0;
    // With the selector at 0 OpenReader gives null, although db_ and sSourceSQL keep their old
    // values.
    iSourceSelector = 0;
    lastStation_.clear();
    lastInfoIndex_ = 0;
}

// The one place where the Select methods open a selection. The old selection is closed before the
// new one is tried, so a failure leaves none open. True means that the sets were opened and the
// count succeeded; an empty result is also true, with lRecordMax at 0.
bool LogRecords::RecordsetOpen(Dao::Database* oLogDB, const QString& sql, int selector)
{
    const QString title = QStringLiteral("Record Search");
    LogWindowLink& window = LogWindowLink::Current();
    bool ok = false;
    try {
        // Must come before the selector is stored, because closing sets it back to 0.
        RecordsetClose();
        iSourceSelector = selector;
        sSourceSQL = sql;
        if (selector == SelectMain) {
            window.SetMousePointer(LogWindowLink::PointerBusy);
            window.LogComment(QStringLiteral("Searching..."), 0);
        }
        // Table mode has no join, so awards, address and station info are opened as tables of
        // their own with an index set for seeking. It walks the whole table, so SQL is refused
        // rather than ignored.
        if (selector == SelectTable) {
            if (!sql.isEmpty()) {
                ShowPlain(QStringLiteral("Can't open tables using SQL: \r") + sql, title);
            } else {
                Dao::Database& db = Require(oLogDB);
                db_ = oLogDB;
                oLogRecordset = db.OpenRecordset(QStringLiteral("Tavo"), Dao::RecordsetType::Table);
                oAwardsRecordset = db.OpenRecordset(QStringLiteral("Awards"), Dao::RecordsetType::Table);
                oAwardsRecordset->SetIndex(QStringLiteral("IAwards"));
                oAddressRecordset = db.OpenRecordset(QStringLiteral("Address"), Dao::RecordsetType::Table);
                oAddressRecordset->SetIndex(QStringLiteral("IAddress"));
                oStationInfoRecordset = db.OpenRecordset(QStringLiteral("StationInfo"), Dao::RecordsetType::Table);
                oStationInfoRecordset->SetIndex(QStringLiteral("IStationInfo"));
                ok = ResetCount();
            }
        } else if (QueryMode()) {
            Dao::Database& db = Require(oLogDB);
            db_ = oLogDB;
            // A query selector other than SelectSnapshot gets a dynaset. The join already brings
            // the award and address columns, so of the side tables just StationInfo is opened
            // here.
            oLogRecordset = db.OpenRecordset(
                sql, selector == SelectSnapshot ? Dao::RecordsetType::Snapshot : Dao::RecordsetType::Dynaset);
            oStationInfoRecordset = db.OpenRecordset(QStringLiteral("StationInfo"), Dao::RecordsetType::Table);
            oStationInfoRecordset->SetIndex(QStringLiteral("IStationInfo"));
            ok = ResetCount();
        } else {
            ShowPlain(QStringLiteral("Can't select records, bad selector type: ") + QString::number(selector), title);
        }
        // Runs even when ok is false, because it also sets back the busy pointer set above.
        if (iSourceSelector == SelectMain)
            MainWindowFollow();
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't select log records"), e, title);
        // Noted before RecordsetClose clears iSourceSelector; otherwise the main window would keep
        // its busy pointer after a failed search.
        const bool main = iSourceSelector == SelectMain || selector == SelectMain;
        RecordsetClose();
        if (main)
            window.SetMousePointer(LogWindowLink::PointerNormal);
        return false;
    }
    return ok;
}

// The main window shows the new selection: its first record, view mode, the scroll bar.
void LogRecords::MainWindowFollow()
{
    LogWindowLink& window = LogWindowLink::Current();
    // ResetCount leaves the position at 0 for an empty result; there is no row to load, so the
    // main entry is blanked.
    if (lRecordCurrent <= 0)
        LogEntry::Main().Reset();
    else
        EntryLoadCurrent(LogEntry::Main());
    window.LogModeSwitch(3);
    window.ScrollSetup(lRecordMax);
    window.ScrollTo(lRecordCurrent);
    if (lRecordMax == 0)
        MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
    window.SetMousePointer(LogWindowLink::PointerNormal);
}

// Counts the open set and goes to its first record. Both lRecordMax and lRecordCurrent come from
// here, so it must follow every open and every requery.
bool LogRecords::ResetCount()
{
    try {
        Dao::Recordset& rs = Main();
        if (iSourceSelector == SelectTable) {
            lRecordMax = int32_t(rs.RecordCount());
            if (lRecordMax > 0)
                rs.MoveFirst();
        } else {
            // An empty result has neither a last nor a first record.
            try {
                // In DAO a query's record set counts the rows reached so far, so the last row is
                // visited before RecordCount is read. On an empty result the error is dropped and
                // the count is read as usual.
                rs.MoveLast();
                rs.MoveFirst();
            } catch (const RtException&) {
            }
            lRecordMax = int32_t(rs.RecordCount());
        }
        // Positions count from 1; 0 means that there is no current record.
        lRecordCurrent = lRecordMax > 0 ? 1 : 0;
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't reset to first record"), e, QStringLiteral("Record Reset"));
        return false;
    }
}

bool LogRecords::SelectRecordsAll(Dao::Database* oLogDB, int iSourceType)
{
    try {
        // RecordsetOpen refuses SQL in table mode, so the text is empty there and the user's sort
        // order does not apply.
        if (iSourceType == SelectTable)
            return RecordsetOpen(oLogDB, QString(), iSourceType);
        return RecordsetOpen(oLogDB, LogSQL::FourTableJoin() + LogSQL::SortBy(TavoInfo::Current().sLogSortBy),
                             iSourceType);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't select all log records"), e, QStringLiteral("Select All Records"));
        return false;
    }
}

bool LogRecords::SelectRecordsBySQL(Dao::Database* oLogDB, const QString& sTheSQL, int iSourceType)
{
    return RecordsetOpen(oLogDB, sTheSQL, iSourceType);
}

bool LogRecords::SelectRecordsByIndex(Dao::Database* oLogDB, int32_t lFirstOne, int iSourceType)
{
    // An index of 0 or below selects nothing new: the current selection stays open and the result
    // is still true.
    if (lFirstOne <= 0)
        return true;
    try {
        return RecordsetOpen(oLogDB,
                             LogSQL::FourTableJoin() + QStringLiteral(" WHERE Tavo.TavoIndex >= ") +
                                 QString::number(lFirstOne) + LogSQL::SortBy(TavoInfo::Current().sLogSortBy),
                             iSourceType);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't search log"), e, QStringLiteral("New Record Search"));
        return false;
    }
}

// Opens a second, forward pass over the same selection; the record set and its position are not
// touched. Unlike the Select methods it shows no message, so an RtException from the database
// reaches the caller.
std::unique_ptr<Dao::Reader> LogRecords::OpenReader(const QStringList& columns)
{
    if (!db_ || iSourceSelector == 0)
        return nullptr;
    // Table mode has no SQL of its own and is read through the four-table join without a sort. A
    // list selection is read with the CROSS JOIN form, and other selections repeat the SQL they
    // were opened with.
    const QString sql = iSourceSelector == SelectTable ? LogSQL::FourTableJoin()
                        : sSourceSQL == kListJoin      ? kListReadJoin
                                                       : sSourceSQL;
    return db_->OpenReader(sql, {}, columns);
}

// Fills a temporary table with the wanted indexes and opens a join on it, so the length of the
// list does not lengthen the SQL.
bool LogRecords::SelectRecordsByIndexList(Dao::Database* oLogDB, const QList<int32_t>& lDBIndexes, int iSourceType)
{
    // The list table is a TEMP table of this connection: two copies sharing a log keep their own lists.
    QString step = QStringLiteral("creating TempList table");
    // The step text names the stage under way, and the catch at the end puts it into the message.
    try {
        Dao::Database& db = Require(oLogDB);
        bool exists = false;
        // An ordinary table of that name in the log does not count as the list; then a temporary
        // one is still created.
        try {
            exists = db.TableExists(QStringLiteral("TempList")) &&
                     db.TableDefGet(QStringLiteral("TempList")).bTemporary;
        } catch (const RtException& e) {
            Show(QStringLiteral("Can't open record list"), e, QStringLiteral("Record Search List"));
            return false;
        }
        if (!exists) {
            Dao::TableDef def;
            def.sName = QStringLiteral("TempList");
            def.bTemporary = true;
            def.fields << Dao::FieldDef::Long(QStringLiteral("TavoIndex"));
            def.indexes << Dao::IndexDef::FromFieldList(QStringLiteral("ITemp"), QStringLiteral("TavoIndex"), true, true);
            db.TableCreate(def);
        }
        step = QStringLiteral("clearing TempList table");
        db.Execute(QStringLiteral("DELETE FROM [TempList]"));
        TavoDB::ChangeCountRaise();  // the list's SQL stays the same while its rows change
        step = QStringLiteral("adding to TempList table");
        // The inserts stand or fall together. The DELETE ran before this transaction, so a failed
        // fill leaves the list empty instead of bringing back the earlier one.
        db.BeginTrans();
        try {
            // The loop starts at 1: element 0 is not read. A list of 0, 12, 15 selects the QSOs 12
            // and 15, and a list with one element selects none.
            for (qsizetype i = 1; i < lDBIndexes.size(); ++i)
                db.Execute(QStringLiteral("INSERT INTO [TempList] ([TavoIndex]) VALUES (?1)"), {lDBIndexes.at(i)});
            db.CommitTrans();
        } catch (...) {
            // Catches whatever was thrown, so the transaction does not stay open; the rethrow lets
            // an RtException reach the message below.
            db.Rollback();
            throw;
        }
        step = QStringLiteral("selecting records");
        return RecordsetOpen(oLogDB, kListJoin, iSourceType);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create record list - ") + step, e, QStringLiteral("Search By List"));
        return false;
    }
}

bool LogRecords::SelectRecordsByCall(const QString& sTheCall, int iSourceType)
{
    // A blank call is no search: the current selection stays and the result is true.
    if (sTheCall.trimmed().isEmpty())
        return true;
    try {
        LogSQL sql;
        sql.Reset(LogSQL::FourTableJoin() + QStringLiteral(" WHERE "));
        // A call the search syntax refuses gives no condition: the selection (and any batch change or
        // delete on it) would be the whole log. The reason is on the status line; the selection stays.
        if (!sql.MatchString(QStringLiteral("Call"), sTheCall))
            return false;
        sql.Add(QStringLiteral(" ORDER BY [When] DESC;"));
        return RecordsetOpen(TavoDB::Get().oLogDatabase.get(), sql.sSQLText, iSourceType);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't search log by callsign"), e, QStringLiteral("Search By Call"));
        return false;
    }
}

bool LogRecords::SelectRecordsByKeys(Dao::Database* oLogDB, const LogEntry& oLogEntry, int iSourceType)
{
    try {
        LogSQL sql;
        // When no search can be built from the entry, the method returns before RecordsetOpen, so
        // the current selection is still open.
        if (!sql.MatchLogFields(oLogEntry))
            return false;
        return RecordsetOpen(oLogDB, sql.sSQLText, iSourceType);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't search log"), e, QStringLiteral("Key Search"));
        return false;
    }
}

// --- position -------------------------------------------------------------------------------------------

bool LogRecords::BookmarkGet(QString& sBookMark)
{
    sBookMark.clear();
    try {
        // The bookmark's bytes are passed on as hex text. Table mode and an empty selection give
        // an empty text with a true result, and BookmarkSet takes an empty text as nothing to do,
        // so a caller can save and restore without asking for the mode.
        if (QueryMode() && oLogRecordset && oLogRecordset->RecordCount() > 0)
            sBookMark = QString::fromLatin1(oLogRecordset->Bookmark().toHex());
        return true;
    } catch (const RtException&) {
        return false;
    }
}

bool LogRecords::BookmarkSet(const QString& sBookMark)
{
    if (sBookMark.isEmpty())
        return true;
    try {
        if (QueryMode()) {
            Dao::Recordset& rs = Main();
            rs.SetBookmark(QByteArray::fromHex(sBookMark.toLatin1()));
            // AbsolutePosition counts from 0 and lRecordCurrent from 1, so position 4 is record 5.
            lRecordCurrent = int32_t(rs.AbsolutePosition() + 1);
        }
        return true;
    } catch (const RtException&) {
        return false;
    }
}

bool LogRecords::IsEOF()
{
    if (lRecordMax == 0)
        return true;
    try {
        return Main().IsEOF();
    } catch (const RtException&) {
        // An error counts as the end, so that a loop running until IsEOF stops instead of
        // repeating the failure.
        return true;
    }
}

bool LogRecords::MoveFirst()
{
    try {
        // An empty set is no error: nothing moves, lRecordCurrent keeps its value and the result
        // is true.
        if (Main().RecordCount() > 0) {
            Main().MoveFirst();
            lRecordCurrent = 1;
        }
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't move to first record"), e, QStringLiteral("Move First"));
        return false;
    }
}

bool LogRecords::MoveLast()
{
    try {
        if (Main().RecordCount() > 0) {
            Main().MoveLast();
            lRecordCurrent = lRecordMax;
        }
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't move to last record"), e, QStringLiteral("Move Last"));
        return false;
    }
}

bool LogRecords::MoveNext()
{
    try {
        // From the last record this still steps once, onto the end: with 5 records lRecordCurrent
        // becomes 6. Further calls change nothing, and all of them return true, so a loop must ask
        // IsEOF rather than rely on the result.
        if (!Main().IsEOF()) {
            Main().MoveNext();
            ++lRecordCurrent;
        }
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't move to next record"), e, QStringLiteral("Move Next"));
        return false;
    }
}

// Tells whether the current row's QSO has been deleted since the selection was opened. It reads
// the row but does not move, so the caller must already stand on a record.
bool LogRecords::EntryGone()
{
    // A table record set follows the table's changes: only the selections of the query modes hold QSOs
    // that left it since.
    if (!QueryMode() || !oLogRecordset || lRecordMax == 0)
        return false;
    try {
        Dao::Recordset& rs = *oLogRecordset;
        // A selection of listed QSOs keeps its list row; the QSO's own columns then read as Null.
        const QString key = QStringLiteral("Tavo.TavoIndex");
        // Where the row carries the QSO's own key, a Null in it is the answer.
        if (rs.HasField(key))
            return rs.Value(key).isNull();
        // Without that column the value read does not matter: reading is what makes the set report
        // a deleted row, which the catch below recognizes.
        rs.Value(0);
        return false;
    } catch (const RtException& e) {
        // Other errors do not count as a deletion, so the caller goes on and meets the real error
        // when it loads the row.
        return e.Number() == Dao::Err::RecordDeleted;
    }
}

// Walks the whole selection and subtracts the deleted QSOs: 5 rows with 2 gone give 3. It ends on
// the first record, not where it began, so a caller that needs its place must save a bookmark
// first. If a move fails, the rows not reached count as present.
int32_t LogRecords::CountPresent()
{
    if (!QueryMode() || lRecordMax == 0)
        return lRecordMax;
    int32_t gone = 0;
    if (!MoveFirst())
        return lRecordMax;
    while (!IsEOF()) {
        gone += EntryGone();
        if (!MoveNext())
            break;
    }
    MoveFirst();
    return lRecordMax - gone;
}

bool LogRecords::MovePrevious()
{
    try {
        // The mirror of MoveNext: from record 1 it steps before the first row and leaves
        // lRecordCurrent at 0, a state that EntryLoadNext answers by going to the first record.
        if (!Main().IsBOF()) {
            Main().MovePrevious();
            --lRecordCurrent;
        }
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't move to previous record"), e, QStringLiteral("Move Previous"));
        return false;
    }
}

// The result tells whether the search could run, and bFound whether a record matched; no match is
// not an error. The record set moves but lRecordCurrent does not, so the two may differ
// afterwards. The same holds for FindNext and SeekFirst.
bool LogRecords::FindFirst(const QString& sCriteria, bool& bFound)
{
    bFound = false;
    try {
        Main().FindFirst(sCriteria);
        bFound = !Main().NoMatch();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't find record '") + sCriteria + QLatin1Char('\''), e, QStringLiteral("Move First"));
        return false;
    }
}

bool LogRecords::FindNext(const QString& sCriteria, bool& bFound)
{
    bFound = false;
    try {
        Main().FindNext(sCriteria);
        bFound = !Main().NoMatch();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't find next record '") + sCriteria + QLatin1Char('\''), e, QStringLiteral("Move Next"));
        return false;
    }
}

// Seeks by one key value, so it suits an index whose first field decides. In DAO an index and Seek
// belong to table record sets, so the selection should be opened with SelectTable.
bool LogRecords::SeekFirst(const QString& sSeekIndex, const QString& sComparison, const QVariant& vValue, bool& bFound)
{
    bFound = false;
    try {
        // The seeks of an index are prepared once, while it stays the current one.
        if (Main().Index().compare(sSeekIndex, Qt::CaseInsensitive) != 0)
            Main().SetIndex(sSeekIndex);
        Main().Seek(sComparison, {vValue});
        bFound = !Main().NoMatch();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't seek for entry"), e, QStringLiteral("Table Seek"));
        return false;
    }
}

// Looks for a stored QSO with the same date, time, call, frequency and mode. lRecordIndex is
// written only when bFound is true and otherwise keeps the caller's value. As in the finds, the
// result just tells whether the search could run.
bool LogRecords::SeekDupe(int32_t lDate, int iTime, const QString& sCall, int32_t lFrequency, const QString& sMode,
                          bool& bFound, int32_t& lRecordIndex, const QString& sNotes)
{
    bFound = false;
    try {
        Dao::Recordset& rs = Main();
        if (rs.Index().compare(QLatin1String("IDupe"), Qt::CaseInsensitive) != 0)
            rs.SetIndex(QStringLiteral("IDupe"));
        // QSOs whose frequency is unknown share the key whatever their band: of those, only one whose
        // notes keep the same band is the same QSO.
        const QString band = lFrequency == -1 ? NotesItems::BandKey(sNotes) : QString();
        QVariant key;
        // Tries one mode and leaves the index of the matching QSO in key, so the same search can
        // be repeated for related modes.
        auto seek = [&](const QString& mode) {
            if (lFrequency != -1) {
                // The values must stand in the order of the fields of the IDupe index.
                rs.Seek(QStringLiteral("="), {lDate, iTime, sCall, lFrequency, mode});
                if (rs.NoMatch())
                    return false;
                key = rs.Value(QStringLiteral("TavoIndex"));
                return true;
            }
            // A seek stops at one row, but several QSOs with an unknown frequency may share the
            // key. All of them are read, lowest index first, until the band kept in the notes
            // agrees. Two empty band keys count as equal too.
            const std::unique_ptr<Dao::Reader> rows = Db().OpenReader(
                QStringLiteral("SELECT [TavoIndex], [Notes] FROM [Tavo] WHERE [Date] = ? AND [Time] = ? AND [Call] = ? "
                               "AND [Frequency] = ? AND [Mode] = ? ORDER BY [TavoIndex]"),
                {lDate, iTime, sCall, lFrequency, mode});
            while (rows->Next())
                if (NotesItems::BandKey(rows->Value(1).toString()).compare(band, Qt::CaseInsensitive) == 0) {
                    key = rows->Value(0);
                    return true;
                }
            return false;
        };
        bFound = seek(sMode);
        // A new SSB contact also matches one stored as USB or LSB, in that order, once SSB itself
        // is not found. It does not work the other way round: USB is looked up as USB alone.
        if (!bFound && sMode.toUpper() == QLatin1String("SSB"))
            bFound = seek(QStringLiteral("USB")) || seek(QStringLiteral("LSB"));
        if (bFound) {
            if (key.isNull())
                bFound = false;
            else
                lRecordIndex = key.toInt();
        }
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't seek for duplicate entry"), e, QStringLiteral("Table Seek Dupe"));
        return false;
    }
}

// --- moving and loading -------------------------------------------------------------------------------

bool LogRecords::EntryLoadNext(LogEntry& oLogEntry)
{
    try {
        if (lRecordCurrent < lRecordMax) {
            // Position 0 with records present means standing before the first one, so the next
            // record is the first. A failed move has shown its message already, and nothing is
            // loaded.
            const bool moved = lRecordCurrent == 0 ? MoveFirst() : MoveNext();
            return moved && EntryLoadCurrent(oLogEntry);
        }
        MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
        return false;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't load next log entry"), e, QStringLiteral("Load Next Record"));
        return false;
    }
}

bool LogRecords::EntryLoadPrevious(LogEntry& oLogEntry)
{
    try {
        // Record 1 has none before it: there it beeps and returns false without moving, and so
        // does an empty selection.
        if (lRecordCurrent > 1)
            return MovePrevious() && EntryLoadCurrent(oLogEntry);
        MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
        return false;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't load previous log entry"), e, QStringLiteral("Load Previous Record"));
        return false;
    }
}

// Finds the QSO in the current selection; if it is not there, the user may have the whole log
// selected and searched instead. On failure the old position is restored, provided the old
// selection is still the open one.
bool LogRecords::EntryLoadByIndex(int32_t lRecordIndex, LogEntry& oLogEntry)
{
    const QString title = QStringLiteral("Move To Entry");
    const QString offer = QStringLiteral("\r\n\r\nWould you like to select all entries?");
    QString remembered;
    BookmarkGet(remembered);
    bool result = false;
    try {
        // Selects as the main selection, which also updates the main window before the search goes
        // on.
        auto selectAll = [&]() {
            if (!SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), SelectMain))
                return false;
            remembered.clear();  // it belonged to the old selection
            return true;
        };
        bool go = true;
        if (lRecordMax <= 0) {
            go = Ui::MsgBox(QStringLiteral("Can't move to this entry because there are no currently selected log "
                                           "entries.") + offer,
                            Ui::YesNo | Ui::Question, title) == Ui::Yes &&
                 selectAll();
        }
        // The table name is needed because more than one table of the join has a TavoIndex.
        const QString criteria = QStringLiteral("Tavo.TavoIndex=") + QString::number(lRecordIndex);
        bool found = false;
        if (go) {
            // The record set is asked directly instead of through the FindFirst above, so an error
            // goes to this method's catch and is shown once, with the index in the message.
            Main().FindFirst(criteria);
            found = !Main().NoMatch();
            if (!found) {
                go = Ui::MsgBox(QStringLiteral("Can't move to this entry because it's not among the currently "
                                               "selected log entries.") + offer,
                                Ui::YesNo | Ui::Question, title) == Ui::Yes &&
                     selectAll();
                if (go) {
                    Main().FindFirst(criteria);
                    found = !Main().NoMatch();
                    if (!found)
                        ShowPlain(QStringLiteral("Can't find log entry"), QStringLiteral("Move To Record Index"));
                }
            }
        }
        if (found) {
            // The search moved only the record set, so the position is taken from it. It is capped
            // at lRecordMax to keep it within the counted records.
            lRecordCurrent = std::min<int32_t>(int32_t(Main().AbsolutePosition() + 1), lRecordMax);
            if (EntryLoadCurrent(oLogEntry)) {
                result = true;
                // Emptied so that the restore below does not undo the move.
                remembered.clear();
            }
        }
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't move to record index ") + QString::number(lRecordIndex), e,
             QStringLiteral("Move To Record Index"));
    }
    // Reached after a refusal, a miss, an error or a failed load. BookmarkSet brings back
    // lRecordCurrent as well as the row.
    if (!remembered.isEmpty())
        BookmarkSet(remembered);
    return result;
}

// Leaves a deleted record for the nearest one still in the log, first in the direction of travel
// and then in the other. The record set must stand on the deleted row. Errors go to the caller.
void LogRecords::GonePassOver(bool bBackwards)
{
    // Only the rows met are read: a selection of many QSOs is not counted again on every move, only
    // when one that left the log comes up.
    Dao::Recordset& rs = Main();
    // Steps at least once and goes on over deleted rows; false means that it ran off the end. It
    // moves the record set directly, so lRecordCurrent is out of date until it is set again below.
    auto step = [this, &rs](bool back) {
        do {
            if (back)
                rs.MovePrevious();
            else
                rs.MoveNext();
            if (back ? rs.IsBOF() : rs.IsEOF())
                return false;
        } while (EntryGone());
        return true;
    };
    const QByteArray gone = rs.Bookmark();
    bool found = step(bBackwards);
    if (!found) {
        // The second try starts from the deleted row again. With record 7 of 9 gone, and 8 and 9
        // too, it goes on with 6 and then 5.
        rs.SetBookmark(gone);
        found = step(!bBackwards);
    }
    // The place is taken before the requery and set after ResetCount, because ResetCount goes to
    // the first record. If no record was found, the position stays as ResetCount leaves it.
    const QByteArray here = found ? rs.Bookmark() : QByteArray();
    rs.Requery();
    ResetCount();
    if (found && lRecordMax > 0) {
        rs.SetBookmark(here);
        lRecordCurrent = int32_t(rs.AbsolutePosition() + 1);
    }
}

// Goes to a record by its number, as the scroll bar counts them, and loads it. Numbers outside the
// selection are not refused: 0 or less gives the first record, and one past the count gives the
// last.
bool LogRecords::EntryLoadByPosition(int32_t lRecordNumber, LogEntry& oLogEntry)
{
    // With nothing selected the entry keeps its contents and the result is true.
    if (lRecordMax == 0)
        return true;
    try {
        // Moved to even when it is the current one: the row is then read as the log holds it now, not
        // as it was read before another copy of the program changed it.
        const int32_t previous = lRecordCurrent;
        if (lRecordNumber <= 1) {
            if (!MoveFirst())
                return false;
        } else if (lRecordNumber >= lRecordMax) {
            if (!MoveLast())
                return false;
        } else {
            // SetAbsolutePosition counts from 0: record 5 is position 4.
            Main().SetAbsolutePosition(lRecordNumber - 1);
            lRecordCurrent = lRecordNumber;
        }
        if (EntryGone()) {
            // The direction comes from the position before the move: from 10 to 6 looks further
            // back, from 3 to 8 further on. Staying on the same number counts as forward.
            GonePassOver(lRecordNumber < previous);
            // The requery found no records at all, so the entry is blanked; that is a valid
            // outcome and not a failure.
            if (lRecordMax == 0) {
                oLogEntry.Reset();
                return true;
            }
        }
        return EntryLoadCurrent(oLogEntry);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't move to record number ") + QString::number(lRecordNumber), e,
             QStringLiteral("Record Position"));
        return false;
    }
}
