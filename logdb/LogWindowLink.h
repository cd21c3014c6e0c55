#pragma once
// What the log database asks of the main log window: its status comment, its busy pointer and the
// application-wide hourglass. The main window installs its own link once it is built; until then the
// default link works on the registered main window (WindowRegistry), and tests install a recording one.
// The path of the open log is the program-wide Tavo::Get().sCurrentLogPath, which the main window sets.

#include <QString>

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

    // The link in use; Install(nullptr) restores the default one. The caller keeps ownership.
    static LogWindowLink& Current();
    static void Install(LogWindowLink* link);
};
