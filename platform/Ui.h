#pragma once
// The modal interaction seam. Every message box, question, file, folder, colour, font or printer dialog,
// pop-up menu, every modal dialog run and every document handed to the desktop's own program goes
// through Ui::Current(). The Qt backend shows the real thing; the scripted backend (ScriptedUi.h) answers
// from a queue and records each box, for tests and for runs without a person (BREVON_UI_LOG,
// BREVON_UI_ANSWERS).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QColor;
class QPoint;
class QDialog;
class QFont;
class QPrinter;
class QWidget;

namespace Ui {

// Buttons as message boxes report them.
enum Button : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Message box styles: buttons + icon + default button, as one number.
enum Style : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};

// Style numbers under which the other kinds of modal interaction are logged.
enum Kind : int {
    KindWindow = -1,     // a modal window: title, then the window's object name
    KindOpenFile = -2,   // file open dialog: title, then the suggested file
    KindSaveFile = -3,   // file save dialog
    KindFolder = -4,     // folder browse
    KindColour = -5,     // colour dialog: title, then the colour as &Hbbggrr
    KindFont = -6,       // font dialog: title, then the font as "name,size"
    KindPrinter = -7,    // printer set-up: title, then the printer's name (or the file it writes)
    KindMenu = -8,       // pop-up menu: its title, then the captions of its enabled items, one a line
    KindOpenUrl = -9,    // a web page or document opened with the desktop: title, then the address or path
};

// One line of a pop-up menu as its builder made it; the seam shows the visible lines in order.
struct MenuLine {
    QString name;             // the item's object name ("ReqPopupCancel")
    QString caption;          // "-" for a separator
    bool visible = true;
    bool enabled = true;
    bool IsSeparator() const { return caption == QLatin1String("-"); }
};

struct FileRequest {
    QString title;
    QString folder;     // starting folder
    QString fileName;   // suggested name
    QString filter;     // Qt filter text, "Logs (*.log);;All files (*)"
    bool save = false;
    bool overwritePrompt = true;
    bool mustExist = true;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Shows a message box and returns the button pressed.
    virtual int MessageBox(const QString& text, int style, const QString& title) = 0;

    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected). When the scripted
    // backend answers with a text, applyText receives it before the dialog is accepted.
    virtual int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) = 0;

    // The standard dialogs; nothing when cancelled.
    virtual std::optional<QString> AskFile(const FileRequest& request, QWidget* parent) = 0;
    virtual std::optional<QString> AskFolder(const QString& title, const QString& start, QWidget* parent) = 0;
    virtual std::optional<QColor> AskColour(const QString& title, const QColor& initial, QWidget* parent) = 0;
    virtual std::optional<QFont> AskFont(const QString& title, const QFont& initial, QWidget* parent) = 0;
    // The printer set-up dialog over the given printer; it changes the printer only when confirmed.
    virtual bool AskPrinter(QPrinter& printer, const QString& title, QWidget* parent) = 0;

    // Shows a pop-up menu of the visible lines at a screen position and returns the name of the item
    // chosen; nothing when the menu was closed without a choice. The scripted backend chooses the item
    // whose caption (access-key marks removed) or name a "Text:" answer gives.
    virtual std::optional<QString> PopupMenu(const QString& title, const QList<MenuLine>& lines,
                                             const QPoint& at, QWidget* parent) = 0;

    // Opens a web page (an address) or a document (an absolute path) with the desktop's default program;
    // false when it could not start, and for a document also when the desktop names no program for its
    // type (DesktopProgramFor). The scripted backend only records it.
    virtual bool OpenUrl(const QString& url, const QString& title);

    // Tells the backend which window the operator would close to end the program. The program names it
    // when its start-up is over, so that a scripted Quit never closes a window that is still being set up.
    virtual void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    QWidget* MainWindow() const { return mainWindow_; }

private:
    QWidget* mainWindow_ = nullptr;
};

// Whether the desktop names a default program for a document's type (its file name's extension), as its
// table of default programs (xdg-mime) answers; Unknown where there is no such table to ask.
enum class DesktopProgram { Found, None, Unknown };
DesktopProgram DesktopProgramFor(const QString& path);

// The backend in use. Without one installed, the Qt backend.
Backend& Current();

// Installs a backend for the rest of the run (the caller keeps ownership; nullptr restores Qt).
void Install(Backend* backend);

// Installs the scripted backend when BREVON_UI_LOG or BREVON_UI_ANSWERS is set. Call once at start.
void InstallFromEnvironment();

// Without an operator. When the program is told to end by its surroundings (the desktop's session end, a
// shutdown, a closed terminal) nobody is there to answer a box, and a box that waited for an answer would
// hold the close until the desktop kills the program. From OperatorGone on, Current() is a backend that
// shows nothing and waits for nothing: every box is answered at once and said as one line in the program's
// log, its standard error, which the desktop keeps ("Tavo: title: text", line breaks as blanks, a
// question's answer after it in brackets). A note counts as read, a question takes its safe default
// (SafeDefault), a modal window, a file, folder, colour, font or printer request and a pop-up menu are
// cancelled, a document is not opened. The boxes and modal windows up at that moment are answered the
// same way. The state lasts for the rest of the run.
void OperatorGone();
bool OperatorPresent();
// Answers the modal windows up now as OperatorGone does (a box with its safe default, a dialog cancelled).
void OpenBoxesAnswer();
// Tests: where the lines go instead of standard error (empty: standard error again), and the operator back.
void UnattendedLinesTo(std::function<void(const QString& line)> sink);
void OperatorBack();

// Replaces the backend for a scope (tests).
class ScopedBackend {
public:
    explicit ScopedBackend(Backend& backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend* previous_;
};

// Short forms.
inline int MsgBox(const QString& text, int style, const QString& title)
{
    return Current().MessageBox(text, style, title);
}
int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText = {});
// A question that comes up while the operator may be typing on (the country or the zone of an entry he
// saves with Return as he types the next call): what he types as it comes up, and the letters typed at it
// where they answer nothing, stay the window he types into (platform/KeysHeld.h) and reach it once the
// question is answered.
int RunModalOverTyping(QDialog& dialog, const std::function<void(const QString&)>& applyText = {});

// The buttons a style offers, in their order, and the safe answer of a box when nobody answers.
QList<int> ButtonsOfStyle(int style);
// A menu or button caption as the operator reads it: access-key marks gone, a doubled "&" kept as one.
QString PlainCaption(const QString& caption);
int SafeDefault(int style);
// The width in pixels a top-level window needs for its title to be read whole in the desktop's title
// bar: the title in a bold caption font a step larger than the application's, with room beside it for
// the bar's icon and buttons. Qt sizes a window by its contents only; the title bar is drawn by the
// window manager, which cuts a longer title short.
int TitleBarWidth(const QString& title);

}  // namespace Ui
