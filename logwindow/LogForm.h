#pragma once
// The main log window of Tavo. It is loaded once by the start-up, stays open for the whole run, shows one
// QSO at a time in 57 fields grouped in frames and carries the menu bar. Closing it is the program's
// shut-down.
//
// Controls carry their documented names as object names: the fields ("CallText", the arrays
// "AddressText" and "AwardText" with an "index" property), the frames ("FrameTop" ... "FrameControl"),
// the command buttons ("CommandSelect" ...), "ScrollBar", "ScrollArrow" (index 0 "<", 1 ">"), the status
// bar "StatusBar1" with panels "Panel1" ... "Panel6", the timers "ScrollTimer", "BlinkTimer",
// "ClockTimer", and the menu items ("ReqFile" with indexes 1-15, "ReqAddEntry" ...).

#include "core/ScrollBarLong.h"
#include "logwindow/InfoFrames.h"
#include "platform/Ui.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class LogEntry;
class LogRecords;
class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

class LogForm : public QMainWindow {
    Q_OBJECT
public:
    // What the window calls in parts of the program that come later; an empty function does nothing.
    struct Links {
        std::function<void()> ReportsCloseAll;        // close every report window and workbook
        std::function<void(QWidget* owner)> CWOptionsShow;  // the CW options dialog, over the window
        std::function<void()> LookupFormUnload;       // close the callbook lookup window
        std::function<void()> AwardsStatusReset;      // drop the cached award status tables
        // The label queues (type 1 QSL, 2 mailing). LabelFileAdd takes the QSO from the window's fields
        // (source 1) or from the given entry (source 2) and is True when a label was queued. While
        // LabelFileAdd is empty the label commands report that they are not available yet.
        std::function<bool(int iDataSource, const LogEntry* oSourceEntry, int iLabelType)> LabelFileAdd;
        std::function<void(int iLabelType)> LabelFileDelete;
        std::function<bool(int iLabelType)> LabelPrintAll;
        // The log listings of the Display menu (type 1-7; call for type 6, empty: the call field) and
        // the printer: an image of a window, the printer set-up dialog.
        std::function<bool(int iDisplayType, const QString& sTheCall)> DisplayRecords;
        std::function<void(QWidget* window)> PrintWindow;
        std::function<bool(QWidget* owner)> PrinterSetupDialog;
        std::function<bool(int iExportType)> LogExport;  // Import/Export: 3 ADIF
        std::function<bool()> CSVExport;                 // Import/Export: the CSV file
        // LoTW: 1 download and validate, 2 validate a file, 3 apply a file to the log.
        std::function<void(int iCommand)> LoTWCommand;
        std::function<bool(int iImportType)> LogImport;  // Import/Export: 3 ADIF
        // The callbook lookup window for a call and the rotor turned to the bearing of a call or prefix.
        // While empty, the commands that need them say that they are not available yet.
        std::function<void(const QString& sCall)> CallbookLookupShow;
        std::function<void(QWidget* owner)> CallbookSetupShow;  // the callbook set-up dialog
        std::function<void(const QString& sCallOrPrefix)> RotorRotate;
        // The open world map shown the call of the call field, with the entry on view (its country, state
        // and locator) while stored entries are shown, else none. While empty, the window registry's
        // DisplayInfo is told the call alone.
        std::function<void(const QString& sCall, bool bUseCallbook, const LogEntry* oLogEntry)> WorldMapDisplayInfo;
        // The rig and rotor port dialogs, over the window.
        std::function<void(QWidget* owner)> RigOptionsShow;
        std::function<void(QWidget* owner)> RotorOptionsShow;
        std::function<void(QWidget* owner)> PacketOptionsShow;  // the packet options dialog on its first tab
        // The label layout set-up of a label type (1 QSL, 2 mailing), not modal. While empty the two
        // Options commands say that they are not available yet.
        std::function<void(QWidget* owner, int iLabelType)> LabelSetupShow;
        // The entries of a batch change, chosen through the report request (title, batch mode 11, the
        // main selection or all entries): runs change on them, with whether they are still the main
        // selection, and puts the window back afterwards. While empty the batch commands are not there.
        std::function<void(const QString& sTitle, const std::function<void(LogRecords& oRecords, bool bSelected)>& change)>
            BatchEntriesRun;
        // The award checklists (type 1-5), the DXCC status file (type 1 and its path) and the comparison with a
        // saved ARRL status page (type 1, compare). While empty the award commands are not there yet.
        std::function<bool(int iAwardType, const QString& sFileName, bool bCompare)> ChecklistReport;
        // The award totals report (type 1-5, 7).
        std::function<bool(int iAwardType)> TotalsReport;
        // The worked/confirmed reports (kind 1-6), the need lists (1-3) and the DXCC record sheet (1).
        std::function<bool(int iAwardType)> WorkedConfirmedReport;
        std::function<bool(int iAwardType)> NeedListReport;
        std::function<bool(int iAwardType)> SubmissionFormsReport;
        // The critical QSO list (type 1-5), the submission summary (type 1-3), the county (type 5) and
        // zone (type 3) validations.
        std::function<bool(int iAwardType)> CriticalQSOReport;
        std::function<bool(int iAwardType)> SubmissionSummaryReport;
        std::function<bool(int iAwardType)> ValidationReport;
    };
    static Links& Seams();

    // Loads the window and runs its start: placement, modes, the default log. False when the start
    // failed ("Can't load log form" was shown); the program then ends without a shut-down.
    static bool Load();
    // The loaded window, null before Load and after it was destroyed.
    static LogForm* Loaded();

    ~LogForm() override;

    // --- modes ------------------------------------------------------------------------------------------
    int iLogMode = 0;          // 1-12
    bool bDoingEdit = false;   // fields are being typed into (modes 5-10)
    int iLoadEditStatus = 0;   // import review: 1 waiting, 2 include, 3 stop, 4 skip

    // Moves the window into a mode; mode 4 is stored as 3. Returns the mode as the caller should now hold
    // it (3 for 4, else the mode asked for).
    int LogModeSwitch(int iNewMode);

    // --- accepting an entry ---------------------------------------------------------------------------
    // The Select command: the import review's answer becomes "include", then the entry is accepted. A
    // main window has no default button, so Enter in a field comes here as well.
    void CommandSelectClick();
    // Finishes what the mode is doing: saves a new or changed QSO, or searches by example. False when
    // the entry was refused or its save failed; the window then stays in its mode. An accept asked for
    // while one runs does nothing and is false.
    bool EntryAccept();
    // From view mode, starts modifying the shown QSO; elsewhere nothing. Always true.
    bool SetEditMode();
    // Starts one new QSO (from a spot) with its call, frequency in Hz (0 or less: none) and mode (empty:
    // none; "phone" becomes SSB). False with a message when no log is open or an entry is being edited.
    bool StartLogEntry(const QString& sCallsign, int64_t lFreqHz, const QString& sMode);

    // --- defaults for a new entry -------------------------------------------------------------------------
    // The operator's defaults and the own-station values into the cleared fields, then the focus to the
    // first field still empty.
    void FieldsSetDefault();
    // What needs the finished entry (reports that follow the mode, the callbook), just before a save.
    void FieldsSetDefaultLate();
    void FocusFirstUnsetDefault();
    // A new entry takes the operator's own station anew after it was stored while the entry was open,
    // in the station fields the operator has not typed in; an entry being modified keeps its station.
    void StationInfoTake();

    // --- info frames ------------------------------------------------------------------------------------
    // 1-5 choose a frame, 0 the next of the cycle, -1 lay out again; bDoingStartup only from the load.
    void SwitchInfoFrame(int iWhichFrame, bool bDoingStartup);
    int InfoFrame() const { return frames_.iInfoFrame; }
    bool LastFrameHidden() const { return frames_.bLastFrameHidden; }

    // --- fields -----------------------------------------------------------------------------------------
    void FieldsClear();
    void FieldsDisable();
    // Enables every field; tab stops only outside view mode.
    void FieldsEnable();
    void FieldsSetMaxLength();
    // Limits what the operator can type into a field (0: no limit). A longer text already in the field,
    // or written by the program, stays whole.
    static void FieldMaxLengthSet(QLineEdit* field, int maxLength);
    // Writes a field's text as the program does: whole, whatever the typing limit, caret at the end.
    static void FieldTextSet(QLineEdit* field, const QString& text);
    // A value from outside as typing it into the field would leave it: one line (line ends, tabs and
    // other control characters as blanks), cut to the field's typing limit.
    static QString FieldTextFitted(const QLineEdit* field, const QString& text);
    // Remembers a field for FieldSetFocus.
    void FieldSelect(QWidget* control);
    // Brings the field's info frame forward and focuses it (the remembered one when none is given).
    void FieldSetFocus(QWidget* control = nullptr);
    // 11 busy, 0 normal; pending window events run once so that the change shows.
    void SetMousePointer(int iMouseType);
    // Copies a QSO into the fields (the caret after each text; Notes shows its start when it is wider
    // than its box) and the fields back into a QSO (blanks trimmed; address lines keep their indent).
    void FieldsLoad(const LogEntry& oLogEntry);
    void FieldsSave(LogEntry& oLogEntry) const;
    // A field by object name (and array index for the address and award lines).
    QLineEdit* Field(const QString& name, int index = 0) const;
    QList<QLineEdit*> Fields() const { return fields_; }

    // --- status line and scrolling -----------------------------------------------------------------------
    // Bits: 1 blink, 4 beep, 8 the log position in front of the message.
    void LogComment(const QString& sMessageIn, int iBits);
    // Moves to a record of the main selection (clamped in place) and shows it.
    void ScrollTo(int32_t& lRecordNum);
    ScrollBarLong& ScrollLong() { return scrollLong_; }
    // The main window's selection of the open log, made on first use.
    static LogRecords& MainSelection();

    // --- log file -----------------------------------------------------------------------------------------
    // Opens a log (closing the open one first); ".log" is added when the file name has no ".". quiet
    // suppresses this routine's own failure message; deleteOnFailure removes the file when it fails.
    bool LogFileOpen(const QString& path, bool quiet, bool deleteOnFailure);
    // Closes the open log and stores the window's place, state and info frame in the options.
    void LogFileClose();

    // --- log backups --------------------------------------------------------------------------------------
    // Makes today's dated copy of the open log in the backup folder, with copies of the option files, and
    // deletes the oldest copies beyond the kept count. True when a copy was made. A day's copy is never
    // replaced: when today's exists no copy is made, and bExistsMsg (File > Backup Log) says so; the
    // periodic backup (bExistsMsg false) makes none without a word.
    bool LogBackup(bool bExistsMsg, QString* sBackupFile = nullptr);
    // The backup before an import or a LoTW apply, which changes the log in bulk: the log as it is now is
    // always copied, as today's copy when the day has none, else as a further copy of the day beside the
    // ones it has ("MyLog_20240517_2.log"), so that no earlier copy is lost. The status line names the
    // file that holds it.
    bool LogBackupBeforeImport(QString* sBackupFile = nullptr);
    // Backs up the open log when periodic backups are on, it changed since its last backup and the
    // period has passed since then.
    void LogBackupPeriodic();

    // --- menus --------------------------------------------------------------------------------------------
    // A menu item by object name; "ReqFile(3)" names an item of the File array.
    QAction* MenuItem(const QString& name) const;
    // One list for QSL and mailing labels, or two.
    void SetLabelsMenu(bool bCombine);
    // The note of a command whose part of the program is not there yet; caption is the item's caption.
    static void CommandNotAvailable(const QString& caption);

    // --- keys, clicks, double-clicks and the field pop-up menu -------------------------------------------
    // Where the mouse button was last released in QSLViaText, twips from the box's top-left corner.
    float xQSLViaMouseX = 0;
    float xQSLViaMouseY = 0;
    // Fills fields from the callbook's record of a call: the groups of the type bits (1 name, 2 address,
    // 4 state, 8 county, 16 grid, 32 prefix and country, 64 QSL via, 128 zone), into empty fields only
    // unless bReplace. False when the call was not found (said unless bQuiet) or the lookup failed.
    bool FieldsSetFromCallbook(const QString& sTheCall, int iType, bool bReplace, bool bQuiet);
    // Runs one of the fill actions (0-23) that a double-click, the pop-up menu or the Edit menu start on
    // a field; ctl2 is the partner field of the prefix/country and county/state pairs. True when the
    // action changed the entry (for a callbook fill: the call was found). The date and time fills
    // (actions 0-3) show the moment at, or the clock's time now where at is not valid.
    bool FieldDoubleClick(int iAction, QLineEdit* ctl, QLineEdit* ctl2 = nullptr, const QDateTime& at = QDateTime());
    // The pop-up menu of a field (upper-cased object name, array index or -1): built, shown at a screen
    // position, obeyed.
    void PopupDisplay(const QString& sControlName, int index, const QPoint& at);
    // The lines of the pop-up menu for a field, in their fixed order, without showing it; remembers the
    // field and the earlier QSOs offered, as a showing does.
    QList<Ui::MenuLine> PopupBuild(const QString& sControlName, int index);
    // Runs the pop-up command of an item (its object name) on the field the menu was built for.
    void PopupCommand(const QString& sItemName);

signals:
    // The import review was answered (iLoadEditStatus left 1 for Include, Stop or Skip).
    void LoadEditAnswered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    LogForm();

    // Runs one step of a command; an unexpected failure shows the error box (unless show is False) with
    // the message, made at the moment of the failure so that it names what was known by then, and gives
    // False.
    static bool StepReported(const std::function<void()>& step, const std::function<QString()>& message,
                             const QString& title, bool show = true);

    // One backup of the open log, as the periodic check, the operator or an import asks for it.
    enum class BackupKind { Periodic, Asked, BeforeImport };
    bool BackupMake(BackupKind kind, QString* sBackupFile);

    // Start and shut-down.
    void StartSequence();
    void ShutDown();
    void DefaultLogOpen();

    // Building the window.
    void ControlsBuild();
    void FramesBuild(QWidget* canvas);
    void FieldsBuild();
    void ControlFrameBuild(QWidget* canvas);
    void StatusBarBuild();
    void TimersBuild();
    void MenusBuild();
    void MenusWire();
    void MenuFileClick(int index);

    // The log-file commands of the File menu; True when done.
    bool LogFileOpenOld();
    bool LogFileCreate();
    bool LogFileCopy();
    bool LogFileCopySteps(const QString& source, const QString& destination);

    // The label commands that work on the window's fields or on the whole selection.
    void LabelMailingAdd();
    void LabelsQSLAddAll();
    void LabelsMailingAddAll();
    void LabelsErase(int iLabelType);
    // Walks the main selection from its first entry, handing each loaded entry to visit, until visit or
    // a step fails, the stop request is set or the selection ends; the message loop runs after every
    // 20th entry. False when the position could not be remembered or the first entry not reached.
    bool SelectionWalk(const std::function<bool(LogEntry&)>& visit, QString& bookmark);
    // Back to the entry remembered by SelectionWalk, shown in the window.
    void SelectionReturn(const QString& bookmark);
    void LinksInstall();
    void LinksRemove();

    // The layout of the frames and the window's size.
    void FramesLayout(const InfoFrames::Result& choice);
    void FrameLogForm(bool full);
    void WindowSizeSet(int32_t clientWidth, int32_t clientHeight);
    void CycleDisplayClick();

    // Status, clock and scrolling.
    QString PositionText() const;
    void BlinkTick();
    void ClockTick();
    void BackupCheck();
    void ScrollArrowPressed(int step);
    void ScrollArrowReleased();
    void ScrollArrowClicked(int step);
    void ScrollTimerTick();
    void ScrollBarChanged(int value);
    void ScrollEnable(bool enabled);

    // The main selection's position and size (0 while there is none).
    int32_t RecordCurrent() const;
    int32_t RecordMax() const;
    // Loads a record of the main selection into the fields and hands it to the world map.
    bool EntryShow(int32_t lRecordNum);

    // The command buttons and the Edit menu's entry commands.
    void CommandsWire();
    void CommandCancelClick();
    void CommandClearClick();
    // After adding: the QSOs of this add run into the main selection when auto-select is on and one was
    // saved, else view mode at the current record.
    void AddRunEnd();
    void ViewCurrent();
    QStringList EditCommandsWire();
    void EntryDateTimeNow();
    void EntryDelete();
    void EntriesDeleteAll();

    void MenuItemsApply(const std::vector<std::pair<QString, bool>>& items, bool checked);
    void MenuTitleKeySet(QAction* title, bool enabled);

    // The own-station fields of a new entry and the values the defaults gave them.
    void StationDefaultsWire();
    void StationGivenNote();

    // Keys and mouse on the fields.
    void KeysInstall();
    bool KeyPreview(QLineEdit* field, QKeyEvent* event);
    bool FieldMouse(QLineEdit* field, QEvent* event);
    void FieldClickEdit(QWidget* ctl);
    int FieldCaretPosition(QLineEdit* ctl) const;
    void CallTextChanged();
    // The world map shows the call of the Call field; entry, when given, is the QSO whose locator, state
    // and entity place it.
    void WorldMapShow(const LogEntry* entry);
    // Enter in a field: the Select button's click, whatever the mode makes of it.
    void SelectByButton();
    // The Labels commands that save the shown entry first.
    void LabelQSLAdd();
    void LabelBureauCard();
    // The pop-up menu's commands.
    void PopupEntryMove(int item);
    void PopupRotor(const QString& caption);
    void SelectionAtPressRestore(QLineEdit* field);
    bool FieldDoubleClickRun(int iAction, QLineEdit* ctl, QLineEdit* ctl2, const QDateTime& at);

    InfoFrames frames_;
    int iLastAddMode_ = 0;
    // The call and date of the entry being modified, as they stood before the last accept attempt.
    QString sEditCallsign_;
    QString sEditDate_;
    QPointer<QWidget> oSelectedField_;
    QList<QLineEdit*> fields_;
    QHash<QString, QAction*> menuItems_;
    QHash<QString, QWidget*> controls_;
    QHash<QLineEdit*, QLabel*> fieldLabels_;
    // The station fields of the new entry the operator has not typed in, with what the defaults gave.
    QHash<QLineEdit*, QString> stationGiven_;
    bool frameLogFull_ = true;
    bool bEntryShowing_ = false;  // EntryShow is loading a record: it feeds the map itself
    // An entry is being accepted (its save may ask a question, with events running): a Select that comes
    // meanwhile, such as a Return typed before the question came up and handed on after it, starts nothing.
    bool bAccepting_ = false;

    ScrollBarLong scrollLong_;
    QScrollBar* scrollBar_ = nullptr;
    QPushButton* scrollArrow_[2] = {nullptr, nullptr};
    QTimer* scrollTimer_ = nullptr;
    QTimer* blinkTimer_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    int iBlinkCount_ = 0;
    QString sBlinkText_;
    bool bBackupCheckStarted_ = false;
    QDateTime dBackupCheck_;
    bool bShutDownDone_ = false;

    QPointer<QLineEdit> oPopupField_;
    // The selection of the field the right button was last pressed on, as it stood at the press: the
    // press hands the focus to the Select button and the field drops its selection, which the menu that
    // follows on the release acts on.
    struct PressedSelection {
        QPointer<QLineEdit> field;
        QString text;
        int start = -1;  // -1: nothing selected
        int length = 0;
        bool caretAtStart = false;
    };
    PressedSelection pressedSelection_;
    QList<int32_t> lPopupIndexes_;
    QHash<QString, std::function<void()>> popupCommands_;   // the commands of the items last built

    struct LinkObjects;
    std::unique_ptr<LinkObjects> links_;
};
