#pragma once
// Dittar, the standalone CW keyboard: the CW keyboard window as the program's one visible window, with
// its own options file. Start-up keeps to one running copy, shows the splash, reads the options, shows
// the small about box once per new version and opens the keyboard window. The program ends as soon as
// the keyboard window is gone (its own close writes the options); a hidden main window's 500 ms watchdog
// ends it too, should the window close before it could be watched.
//
// In place of Tavo's log, rig and cluster window the CW code gets Dittar's stubs (LinksInstall): no port
// is ever in conflict, windows are only placed (no colour scheme), the rig and log macros give nothing.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QAction;
class QApplication;
class QTimer;

namespace MDittar {

inline constexpr const char* kVersion = "6.67";
inline constexpr const char* kDate = "04/18/14";

// Runs the program; its exit code.
int Main(QApplication& app);
// The start-up after the single-copy test; False when the program ends at once.
bool Startup(const QStringList& arguments);
// The about box of the version notice.
void AboutShow();
// Lets the CW port go, unloads the keyboard window and ends the event loop.
void ProgramExit();

// Fills the links the CW code and the shared windows read with Dittar's options and stubs.
void LinksInstall();

// The stand-ins for the main program's routines.
bool PortConflictCheck(const QString& kind, int number);
void FormSetup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width);
QString FrequencyFormat(const QString& frequency);

// The socket name of this user's running Dittar.
QString InstanceKey();

}  // namespace MDittar

namespace Dittar {

// The hidden main window: never shown, it holds the watchdog timer ("Timer1") and the "Show Keyboard"
// item ("ReqShowKeyboard") whose check mark the keyboard window's close clears.
class LogForm : public QWidget {
    Q_OBJECT
public:
    LogForm();
    static LogForm& Load();
    static LogForm* Loaded();
    static void Unload();

    QTimer* Timer1() const { return timer_; }
    QAction* ReqShowKeyboard() const { return showKeyboard_; }

    // Ends the program as soon as this keyboard window is gone, without waiting for the next watchdog
    // tick; the watchdog stays for a window that never started.
    void ExitWhenGone(QWidget* keyboard);

private:
    void WatchdogTick();

    QTimer* timer_ = nullptr;
    QAction* showKeyboard_ = nullptr;
};

// Stands where the rig connection stands for Tavo's macros: no frequency, no mode.
class DittarRigPort {
public:
    static DittarRigPort& Current();
    void RigInfoGet(int64_t& lRigFreq, QString& sRigMode, bool bFlag);
};

}  // namespace Dittar
