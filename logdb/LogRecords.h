#pragma once
// A selection of QSOs of the open log: it opens the record sets of one selection, counts them, keeps
// the current record, walks, bookmarks, finds and seeks, loads the current QSO into a LogEntry, saves
// a LogEntry, reads and writes single fields by name and deletes QSOs.
//
// A selection is opened with a selector:
//   1 table mode       the tables Tavo, Awards, Address and StationInfo themselves (index seeks, storing
//                      new QSOs, the duplicate search);
//   2 snapshot         an SQL text, read only;
//   3 dynaset          an SQL text that can be changed;
//   4 main window      as 3, and the main log window is brought to the new selection afterwards.
// In the query modes (2-4) the SQL is, as a rule, the four-table join (LogSQL::FourTableJoin), so each
// row carries the QSO, its award dates, its address lines and its own-station row.
//
// Two instances live while a log is open: TavoDB::Get().oLogRecords (table mode, stores new QSOs) and
// TavoDB::Get().oMainSelection (the main window's selection). Others make short-lived ones.
//
// Stored values: dates yyyymmdd, times hhmm, frequency whole kHz (whole MHz in Mhz), -1 for a value
// entered as "?", -2 or Null for an empty one. Operations returning bool have shown their own error
// box when they return false.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>

class LogEntry;

namespace Dao {
class Database;
class Reader;
class Recordset;
}  // namespace Dao

class LogRecords {
public:
    enum Selector : int { SelectTable = 1, SelectSnapshot = 2, SelectDynaset = 3, SelectMain = 4 };
    enum SaveMode : int { SaveNew = 1, SaveCurrent = 2 };

    int iSourceSelector = 0;     // the open selection's selector; 0 when nothing is open
    QString sSourceSQL;          // its SQL text (empty in table mode); kept after a close
    int32_t lRecordCurrent = 0;  // 1-based position of the current record; 0 when empty or closed
    int32_t lRecordMax = 0;      // records in the selection

    LogRecords();
    ~LogRecords();
    LogRecords(const LogRecords&) = delete;
    LogRecords& operator=(const LogRecords&) = delete;

    // --- opening a selection (oLogDB: the open log, TavoDB::Get().oLogDatabase) ---
    // All QSOs: the tables for selector 1, else the four-table join in the user's sort order.
    bool SelectRecordsAll(Dao::Database* oLogDB, int iSourceType);
    // An SQL text with selector 2, 3 or 4 (selector 1 only with an empty text).
    bool SelectRecordsBySQL(Dao::Database* oLogDB, const QString& sTheSQL, int iSourceType);
    // The QSOs whose TavoIndex is at least lFirstOne; nothing happens for 0 or less.
    bool SelectRecordsByIndex(Dao::Database* oLogDB, int32_t lFirstOne, int iSourceType);
    // Exactly the listed QSOs (elements 1 to the end; element 0 is not used), through the session's
    // list table.
    bool SelectRecordsByIndexList(Dao::Database* oLogDB, const QList<int32_t>& lDBIndexes, int iSourceType);
    // The QSOs with a call, newest first; nothing happens for a blank call. A call the search syntax
    // refuses ("<", "~" alone) is refused with its reason on the status line, the selection unchanged.
    bool SelectRecordsByCall(const QString& sTheCall, int iSourceType);
    // A search by example of the record's fields.
    bool SelectRecordsByKeys(Dao::Database* oLogDB, const LogEntry& oLogEntry, int iSourceType);
    // Recounts the open selection and makes its first record current.
    bool ResetCount();

    // A forward-only reader over the selection's rows as the log holds them now, for a pass that visits
    // every row once (award matrices): the selection's query run anew, the four-table join of all QSOs
    // in table mode, of a list only the listed QSOs still in the log; only the named columns when given.
    // The selection's own position is not touched.
    // Throws the database layer's error; null when nothing is open.
    std::unique_ptr<Dao::Reader> OpenReader(const QStringList& columns = {});

    // --- position and movement ---
    // The current row as text; empty in table mode and for an empty selection.
    bool BookmarkGet(QString& sBookMark);
    // Back to a row of BookmarkGet; an empty text changes nothing.
    bool BookmarkSet(const QString& sBookMark);
    // The selection is empty or the position past its last record (an error counts as true).
    bool IsEOF();
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    // Whether the current QSO has left the log since the selection was made: on a shared log another
    // copy of the program deleted it. A run over the selection skips such a QSO; it is not a failure.
    // Any other failure to read the QSO counts as false, for the run's own step to report it.
    bool EntryGone();
    // The QSOs of the selection that are still in the log: lRecordMax less those another copy of the
    // program deleted since the selection was made. What a run over the selection will act on; the
    // selection is left on its first record.
    int32_t CountPresent();
    // Finds within the selection by an SQL condition; lRecordCurrent is not changed.
    bool FindFirst(const QString& sCriteria, bool& bFound);
    bool FindNext(const QString& sCriteria, bool& bFound);
    // Table mode: seeks one key value on an index of Tavo.
    bool SeekFirst(const QString& sSeekIndex, const QString& sComparison, const QVariant& vValue, bool& bFound);
    // Table mode: a stored QSO equal in date, time, call, kHz and mode (SSB also finds USB and LSB).
    // Where the frequency is unknown (-1), the stored QSO's notes must also keep the band that sNotes
    // keep ("Band: 6mm", or the band of "Freq: 47088"; none in both counts as the same).
    bool SeekDupe(int32_t lDate, int iTime, const QString& sCall, int32_t lFrequency, const QString& sMode,
                  bool& bFound, int32_t& lRecordIndex, const QString& sNotes = QString());

    // --- moving and loading ---
    bool EntryLoadNext(LogEntry& oLogEntry);
    bool EntryLoadPrevious(LogEntry& oLogEntry);
    // Moves to a QSO by its TavoIndex, offering to select all QSOs when it is not selected.
    bool EntryLoadByIndex(int32_t lRecordIndex, LogEntry& oLogEntry);
    // Moves to a position 1 to lRecordMax (clamped) and loads it. A QSO there that another copy of the
    // program deleted is passed over in the direction of the move (or the other way at the end), and the
    // selection lets go of every QSO that left the log, so that lRecordMax and lRecordCurrent count only
    // QSOs it still holds; the oLogEntry is reset when none is left.
    bool EntryLoadByPosition(int32_t lRecordNumber, LogEntry& oLogEntry);
    // Loads the current record.
    bool EntryLoadCurrent(LogEntry& oLogEntry);

    // --- stored values as text: Null and -2 empty, -1 "?" ---
    static QString FormatDate(const QVariant& vDate);
    // A date value (days since 30 Dec 1899) for the workbook; the texts "" and "?" for the markers.
    static QVariant FormatVBDate(const QVariant& vDate);
    static QString FormatTime(const QVariant& vTime);
    static QString FormatFrequency(const QVariant& vFrequency);
    static QString FormatNumber(const QVariant& vNumber);
    static QString FormatZone(const QVariant& vZone);
    static QString FormatCounty(const QVariant& vCounty);
    static QString FormatString(const QVariant& vString, bool bUCase);


    // --- fields of the current QSO by name (any of the four tables, any letter case) ---
    QVariant GetField(const QString& sFieldName);
    QVariant GetDateField(const QString& sFieldName);     // Null and 0 give -2
    QVariant GetTimeField(const QString& sFieldName);     // Null gives -2
    QVariant GetNumericField(const QString& sFieldName);  // Null gives 0
    QString GetStringField(const QString& sFieldName);    // Null gives ""; calls upper-cased by option

    // --- saving ---
    // Stores the record as a new QSO (iSaveMode 1 also counts it in lRecordMax) or, with 2, over the
    // current record. All its tables are written in one transaction: a failure stores nothing.
    // Over the current record, a record loaded from it changes only what it changed since its load: a
    // value that someone else (another copy of the program on a shared log) changed meanwhile stays
    // theirs where this record left it alone, and where both changed it the operator is asked which
    // to keep (Cancel saves nothing).
    bool EntrySave(const LogEntry& oLogEntry, int iSaveMode);
    // The sort key When for the QSO being written (the current record, or a new one) at a date and time
    // in their stored forms: the key it holds while that key is of this date and time, else one no
    // other QSO of the log holds (throws the database layer's error).
    double TimeKey(int32_t lDate, int iTime);

    // --- editing and deleting ---
    bool EntryEdit();
    // Sets a field of the record being edited, in its stored encoding.
    bool SetField(const QString& sFieldName, const QVariant& vFieldValue);
    bool EntryUpdate();
    int GetStateIndex();
    int GetCountyIndex();
    // Deletes the current QSO with its award and address rows and loads its neighbour (or clears the
    // record when none is left).
    bool EntryDeleteCurrent(LogEntry& oCurrentEntry);
    // Deletes every QSO of the selection with its award and address rows; stops at the stop request.
    // lRecordMax is lowered by the QSOs it deleted; those another copy deleted meanwhile are passed over.
    bool EntryDeleteAll();
    // Table mode: deletes one QSO by its TavoIndex with its award and address rows.
    bool EntryDeleteByIndex(int32_t lRecordIndex);

private:
    struct SaveConflict;
    enum class SaveOutcome { Saved, Failed, Ask, Again };
    // One attempt of EntrySave in one transaction. Ask: values both sides changed are in open, and
    // nothing was written; Again: the row changed under the write, and nothing was written.
    SaveOutcome SaveOnce(const LogEntry& oLogEntry, int iSaveMode, const QList<SaveConflict>& decided,
                         QList<SaveConflict>& open);
    static bool MergeInto(const LogEntry& mine, const QList<SaveConflict>& decided, QList<SaveConflict>& open,
                          LogEntry& merged);
    static void GoneSay(const LogEntry& oLogEntry);
    static bool ConflictsAsk(const LogEntry& mine, QList<SaveConflict>& open, QList<SaveConflict>& decided);
    bool RecordsetOpen(Dao::Database* oLogDB, const QString& sql, int selector);
    void RecordsetClose();
    void MainWindowFollow();
    bool QueryMode() const { return iSourceSelector >= SelectSnapshot && iSourceSelector <= SelectMain; }
    Dao::Recordset& Main();
    Dao::Database& Db();
    // The table-mode record set that holds a field (null for the main one) and the QSO key it is on.
    Dao::Recordset* RelatedSet(const QString& upperName, QVariant& key);
    // Puts a related record set on the QSO's row; false when it has none.
    bool RelatedSeek(Dao::Recordset& set, const QVariant& key, bool stationInfo);

    bool FieldsLoadMain(LogEntry& oLogEntry);
    bool FieldsLoadAwards(LogEntry& oLogEntry);
    bool FieldsLoadAddress(LogEntry& oLogEntry);
    bool FieldsLoadStationInfo(LogEntry& oLogEntry);
    bool FieldsSaveMain(const LogEntry& oLogEntry);
    bool FieldsSaveCompanion(Dao::Recordset* table, const char* const* names, const QVariantList& values,
                             const QStringList& texts, const QStringList& loaded, const QVariant& key);
    bool FieldsSaveAwards(const LogEntry& oLogEntry, const QVariant& key);
    bool FieldsSaveAddress(const LogEntry& oLogEntry, const QVariant& key);
    // On a QSO that left the log: to the nearest one still there and the selection without the gone.
    void GonePassOver(bool bBackwards);
    bool FieldsSaveStationInfo(const LogEntry& oLogEntry);
    // Deletes the current row of the main record set and the QSO's award and address rows.
    void DeleteCurrentRow();
    void AwardsRowComplete();

    Dao::Database* db_ = nullptr;
    QVariantList lastStation_;  // the station values matched last and the row that held them
    int32_t lastInfoIndex_ = 0;
    std::unique_ptr<Dao::Recordset> oLogRecordset;
    std::unique_ptr<Dao::Recordset> oAwardsRecordset;
    std::unique_ptr<Dao::Recordset> oAddressRecordset;
    std::unique_ptr<Dao::Recordset> oStationInfoRecordset;
};
