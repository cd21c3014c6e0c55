#pragma once
// The type-ahead CW keyboard: one text line ("InBox") the operator types into, a speed scroll bar
// ("HScroll1") and menus for speed, stored messages, file sending, tune, pause, stop and options. Its
// 50 ms timer ("CWTimer") hands the typed text to the sending engine a character at a time, so that what
// has not gone yet can still be corrected; the caption shows the speed and the sending state.
//
// One instance at a time; Register fills the window registry's slot that the View menu's toggle uses.
// bCWKBWindowOpen (core/Tavo.h) is True from the end of the start to the first step of closing. While the
// cluster window is open the CW port is that window's: the keyboard then neither opens nor closes it.
//
// Menu items carry their object names: "ReqExit", "ReqFaster", "ReqSlower", "ReqSetSpeed", "ReqKeyDown",
// "ReqPause", "ReqStop", "ReqSetHim", "ReqSetMe", "ReqSendFile", "ReqMsg1" to "ReqMsg8", "ReqOptsCW",
// "ReqSetFont", "ReqHelp", "ReqAbout".

#include "core/WindowRegistry.h"

#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QLineEdit;
class QMenuBar;
class QScrollBar;
class QTimer;

class CWKBForm : public QWidget {
    Q_OBJECT
public:
    static void Register(WindowRegistry::Window& slot);
    // Starts the window (brings the open one forward). False when the start failed: "Can't start CW
    // Keyboard" was shown and the window is gone again.
    static bool Load();
    static CWKBForm* Loaded();

    ~CWKBForm() override;

    // Sets the caption of message menu item n (1-8; others are ignored).
    void SetCWMessageMenuItem(int iMessageIndex, const QString& sMessage);
    // The close routine: stores place and speed, lets the port go, writes the options, unloads.
    void WindowClose();
    // Lays the controls out and makes the window one line high.
    void Layout();
    // One tick of the 50 ms timer.
    void TimerTick();
    // The speed in use was changed from outside the window: the bar and the caption show it now.
    void SpeedChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWKBForm();
    void Start();
    void MenusBuild();
    QAction* Item(class QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                  std::function<void()> run);
    bool KeyPlanRun(int key, Qt::KeyboardModifiers modifiers);
    void StopCW();
    void KeyDownToggle();
    void SpeedPrompt();
    void SpeedStep(int step);
    void SpeedScrolled(int value);
    void SpeedShow();
    void HimSet();
    void MeSet();
    void FontSet();
    void FontApply();

    bool bStarted = false;
    bool bClosing = false;
    QMenuBar* menuBar_ = nullptr;
    QLineEdit* inBox_ = nullptr;
    QScrollBar* speedBar_ = nullptr;
    QTimer* timer_ = nullptr;
    QAction* keyDownItem_ = nullptr;
    QAction* pauseItem_ = nullptr;
    std::array<QAction*, 9> messageItems_{};
};
