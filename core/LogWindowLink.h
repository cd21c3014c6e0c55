#pragma once
// What the log database asks of the main log window: its status comment, its busy pointer, the
// application-wide hourglass, its mode, its record scroll bar, its entry fields and its stop request. The main window installs its own link once it is built; until then the
// default link works on the registered main window (WindowRegistry), and tests install a recording one.
// The path of the open log is the program-wide Tavo::Get().sCurrentLogPath, which the main window sets.

#include <QString>
#include <cstdint>

class LogEntry;

class LogWindowLink {
public:
    // Flag bits of LogComment.
    enum CommentBits : int { CommentBlink = 1, CommentBeep = 4, CommentPosition = 8 };
    // Pointer codes of SetMousePointer.
    enum PointerCode : int { PointerNormal = 0, PointerBusy = 11 };

    virtual ~LogWindowLink() = default;

    // Panel 1 of the main window's status bar; an empty text with no bits clears it.
    virtual void LogComment(const QString& text, int bits);
    // The pointer of the main window (11 busy, 0 normal); pending window events run once.
    virtual void SetMousePointer(int pointerCode);
    // The hourglass for the whole application while the log is being changed or maintained.
    virtual void AppPointerBusy(bool busy);

    // The window's mode (3: view); a new main selection switches to view mode. LogMode is 0 while no
    // main window follows.
    virtual int LogMode();
    virtual void LogModeSwitch(int mode);
    // Binds the long record scroll bar to a record count of the main selection.
    virtual void ScrollSetup(int32_t recordCount);
    // Moves to a record of the main selection and shows it (see LogForm::ScrollTo).
    virtual void ScrollTo(int32_t recordNumber);
    // An entry field by its object name ("DateText"; index 1-9 or 1-5 for "AwardText" and
    // "AddressText"): FieldSelect remembers it and selects its text, FieldSetFocus focuses it.
    virtual void FieldSelect(const QString& fieldName, int index);
    virtual void FieldSetFocus(const QString& fieldName, int index);
    // Before a question about a QSO: the window shows the QSO in its entry fields and enables them.
    virtual void FieldsLoad(const LogEntry& entry);
    virtual void FieldsEnable();
    // The text of panel 1 of the status bar, kept to be put back after a question.
    virtual QString StatusText();
    // Repaints the window after a question closed.
    virtual void Refresh();
    // The log's QSOs were saved, changed or deleted, or a log was opened or closed: windows that list
    // QSOs of the log read them again.
    virtual void LogChanged();
    // The program-wide stop request that Esc and the Stop command set; long loops poll it.
    virtual bool StopRequested();
    virtual void StopRequestSet(bool requested);

    // The link in use; Install(nullptr) restores the default one. The caller keeps ownership.
    static LogWindowLink& Current();
    static void Install(LogWindowLink* link);
};
