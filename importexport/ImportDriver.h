#pragma once
// One import run: the options wizard and its confirmation, the file, the optional backup, then the loop
// that lets the reader of the file type fill one LogEntry per record and stores it, and at the end the
// result box that accounts for every record of the file.
//
// The driver needs no window. What it asks of the main window (mode, status line, busy pointer, the
// entry fields of a review) goes through LogWindowLink; the review of an entry that fails its checks
// is the Review hook: the main window's Include / Skip / Stop buttons when the program runs with a
// person, a Yes / No / Cancel question through the Ui seam otherwise (ReviewAsk).
//
// Storing: every record runs inside an outer transaction that is committed every kBatch records, before
// every review wait and at every way out of the loop; a QSO's own save nests inside it. A duplicate
// that replaces a stored QSO is deleted and the new QSO stored in one savepoint, so a failed store
// leaves the old QSO in the log. A batch can be lost whole: a failed write (a full disk) makes the
// engine undo it, and a commit that fails is rolled back. The run then ends, its counts go back to
// those of the last commit, and the result box says why it stopped and how many QSOs the log holds.
//
// Readers: type 3 is the ADIF reader. Types 0 (own text), 1 (CT .RES) and 4 (Cabrillo) call the
// functions of MImport::Readers() once filled; they read the import file through ImportFileOpen and
// ImportLineRead and may read and set sContestName and iContestType.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class ADIFIn;
class LogEntry;
class LogEntryDefaults;

class ImportDriver {
public:
    enum Type : int { TypeText = 0, TypeCTRes = 1, TypeADIF = 3, TypeCabrillo = 4 };
    // Review answers, as the main window's buttons set them.
    enum ReviewAnswer : int { ReviewInclude = 2, ReviewStop = 3, ReviewSkip = 4 };
    // Records per outer transaction. A commit journals and writes once every page the batch changed,
    // and the log's indexes take their entries all over (by call, by date): in batches of a few
    // hundred records each record cost the journal and the file several index pages. A long batch
    // changes each page many times for one write. A crash or a full disk loses at most one batch,
    // which importing the same file again adds.
    static constexpr int32_t kBatch = 5000;

    // What became of the records of the file.
    struct Counts {
        int32_t lRead = 0;        // handed to the save step
        int32_t lAdded = 0;
        int32_t lReplaced = 0;    // duplicates that replaced a stored QSO
        int32_t lIgnored = 0;     // duplicates left out
        int32_t lSkipped = 0;     // skipped by the operator in review
        int32_t lUnreadable = 0;  // records the reader could not read (skipped to their end)
        int32_t lUnended = 0;     // a last record cut off before its end
        int32_t lCutShort = 0;    // a last line without its line end that lacks fields (stored as read)
        int32_t lNotStored = 0;   // records left in the file after a Stop, the stopped one included
        int32_t lCut = 0;         // entries stored with a value cut to its field
        int32_t lToNextTag = 0;   // values whose declared length did not fit, read up to the next tag
        int32_t lFromBand = 0;    // frequencies that did not fall in their band, taken by the band
        int32_t lUnknownFrequency = 0;  // stored with the frequency unknown, the file's in the notes
        int32_t lSubmodeNoted = 0;      // submodes no mode key holds, kept in the notes
    };

    // Shows the entry (its fields loaded, mode 7) and waits for the operator: ReviewInclude with the
    // operator's corrections saved into the entry, ReviewSkip or ReviewStop.
    std::function<int(LogEntry& entry)> Review;
    // The backup before an import (the main window's, always made): the file that holds the copy, empty
    // when none was made.
    std::function<QString()> Backup;

    explicit ImportDriver(int iImportType);
    ~ImportDriver();
    ImportDriver(const ImportDriver&) = delete;
    ImportDriver& operator=(const ImportDriver&) = delete;

    // The whole run. True when the loop ended at the end of the file, on a stop or on a refused LoTW
    // file; false when the wizard or the file choice was cancelled or a step failed.
    bool Run();

    // --- pieces of the run ---
    // The wizard until confirmed; the four answers are stored in TavoInfo. False after Cancel.
    bool OptionsAsk();
    // The summary asked before the import starts.
    static QString OptionsSummary(bool bApplyDefaults, int iStationInfoSource, bool bIgnoreDupes);
    // One entry a reader filled: placeholders, QSL words, overlong values, checks and review, the
    // duplicate search and the store. False when the run must end.
    bool ImportEntrySave(LogEntry& entry);
    // Searches the log for the same QSO (date, time, call, whole kHz, mode; SSB also finds USB and LSB;
    // of a QSO whose frequency is unknown, the band its notes keep). False when the search failed.
    bool DupeCheck(const LogEntry& entry, bool& bFound, int32_t& lIndex);
    // The result box's text.
    QString ResultText() const;

    // --- the import file of the text readers ---
    // Opens the file for the line reader; false after "Can't open import file '<path>'".
    bool ImportFileOpen(const QString& sPath);
    // The next line that is not blank; bEOF (and an empty line) when none is left. Lines end at CR LF,
    // LF or a lone CR.
    bool ImportLineRead(QString& sLine, bool& bEOF);
    // True when the line ImportLineRead gave last is the file's last and no line end follows it: a file
    // cut off in its last line. Whether the line lacks fields is for its reader to tell.
    bool LastLineUnended() const;

    // --- state of the run ---
    QString sImportFileName;  // the chosen path; its file-name part once the file is open
    QString sContestName;     // wizard page 3 (CT .RES), read and set by the contest readers
    int iContestType = 0;
    bool bApplyDefaults = false;
    int iStationInfoSource = 1;
    bool bVerifyGuesses = false;
    bool bIgnoreDupes = true;
    Counts counts;
    // Set by a reader for a line that holds no record by its nature (a header line), so that it is not
    // counted as unreadable; cleared before every read.
    bool bLineNoRecord = false;
    // Counts a record the reader passed over for a reason the result box states once, with the count
    // and, when given, the first such record as the file holds it, so the operator can find them.
    void NotReadNote(const QString& because, const QString& example = QString());
    // Sends the entry the reader is filling to review before its checks run, with the message on the
    // status line and the entry field named marked, as a failed check does: for a value the reader can
    // name better than the checks (a frequency in no band, with the file's own text for it). Cleared
    // before every read.
    void ReviewFor(const QString& message, const QString& field);

    // The name, file filter and file dialog heading of an import type ("ADIF", "ADIF Filename").
    static QString TypeName(int iImportType);
    static QString TypeFilter(int iImportType);
    static QString TypeHeading(int iImportType);

private:
    enum class Step { Next, End, Fail };

    bool FileChoose();
    // The late field defaults of the entry in hand, the callbook's values among them. A callbook that
    // fails leaves the entry without its values and is noted for the result box. One whose failure holds
    // (no login, a refused login, a limit reached, no library or drive) is not asked again for the rest of
    // the run; nor is one whose failures that may pass (no answer, an error status, one call's error) came
    // for kCallbookFailsLasting lookups in a row.
    bool LateDefaultsSet(LogEntry& entry);
    bool Loop();
    Step ReadNext(LogEntry& entry, bool& bEOF);
    bool EntryPrepare(LogEntry& entry);
    void ValuesCut(LogEntry& entry);
    bool Reviewed(LogEntry& entry, bool& bStop);
    bool ReaderDoubtShown();
    bool Store(LogEntry& entry, bool bFound, int32_t lIndex);
    void NotStoredCount(bool bInHand);
    void Finish();
    bool BatchCommit(bool bBeginAgain);
    void BatchLost(const QString& why);

    int type_;
    std::unique_ptr<ADIFIn> adif_;
    QStringList lines_;        // the text readers' import file
    qsizetype nextLine_ = 0;
    bool fileOpened_ = false;
    bool lastLineEnded_ = true;  // the text readers' file ends with a line end (or is empty)
    struct {
        QString message;
        QString field;
    } readerDoubt_;            // ReviewFor of the entry in hand
    bool stopped_ = false;
    QString bookmark_;         // the main selection's place before the run
    int transactions_ = 0;     // outer transactions open (0 or 1)
    int batchLevel_ = 0;       // the log's transaction level inside the open batch
    struct NotRead {
        QString because;
        int32_t count = 0;
        QString example;  // the first record passed over for this reason
    };
    QList<NotRead> notRead_;  // reasons of NotReadNote with their counts, in order
    // The stored entries that got no callbook values, by the callbook's failure, in order.
    struct CallbookMissed {
        QString cause;
        int32_t count = 0;
    };
    QList<CallbookMissed> callbookMissed_;
    QString callbookOff_;      // the failure for which the callbook is not asked again in this run
    bool callbookOffRepeated_ = false;  // ... one that may pass, which came kCallbookFailsLasting times in a row
    static constexpr int kCallbookFailsLasting = 3;
    int callbookFailsInRow_ = 0;  // lookups in a row that failed since the callbook last answered
    QSet<QString> callbookSaid_;  // the boxes the callbook's searches have shown in this run
    QString entryMissed_;      // the callbook's failure for the entry in hand
    std::unique_ptr<LogEntryDefaults> withoutCallbook_;  // the import defaults once the callbook is off
    // What the run had reported at the last commit, which is what the log holds.
    struct Committed {
        Counts counts;
        QList<NotRead> notRead;
        QList<CallbookMissed> callbookMissed;
        int32_t firstSaved = 0;
    } committed_;
    bool readerCut_ = false;   // the reader cut a value of the entry in hand to its field
    QString writeFailure_;     // why a lost batch ended the run
    QString backupFile_;       // the copy of the log made before the import
    bool backupAsked_ = false;  // the options asked for that copy
    int32_t logQsos_ = 0;      // the QSOs in the log after it
    std::unique_ptr<LogEntry> template_;  // the defaults of every record, taken once per run
};
