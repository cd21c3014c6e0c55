/*
 * Starts, wires up and ends the stand-alone keyboard program. Main hands over to a running copy if
 * there is one; otherwise it installs the links through which the CW code and the macros reach the
 * options, has Startup load the options and windows, and runs the event loop. Once the keyboard
 * window is gone, LogForm's watchdog calls ProgramExit, which ends the loop, and Main cleans up.
 * The rig port gives fixed empty answers, so code that asks for rig data still gets a reply.
 */
#include "dittar/MDittar.h"

#include "core/EndSignals.h"
#include "core/HelpAbout.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMessages.h"
#include "core/MMsgBox.h"
#include "core/MSysVer.h"
#include "core/ProgramOptions.h"
#include "core/SingleInstance.h"
#include "core/StartForm.h"
#include "core/Tavo.h"
#include "cw/CWKBForm.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"
#include "cwdriver/SpeakerDevice.h"
#include "dittar/CWConfigInfo.h"
#include "dittar/LogEntry.h"
#include "platform/PortMap.h"
#include "platform/Ui.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace MDittar {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The keyboard window until its deferred deletion has run: the end of its close.
bool KeyboardWindowExists()
{
    // Goes through Qt's own window list rather than CWKBForm::Loaded(), so that a window still
    // being closed counts too.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("CWKBForm"))
            return true;
    return false;
}

// Called when a second start finds this copy running. Before the window is loaded it does nothing.
// A minimized window has to be restored first, since raising alone would leave it minimized.
void KeyboardWindowRaise()
{
    if (CWKBForm* form = CWKBForm::Loaded()) {
        if (form->isMinimized())
            form->showNormal();
        form->raise();
        form->activateWindow();
    }
}

// Each function looks up its object when called instead of holding a reference, so ResetCurrent
// cannot leave one pointing at a deleted options object. With iRigPort at 0, RigConfigured answers
// false.
MMessages::Sources DittarSources()
{
    MMessages::Sources s;
    s.TNCEscape = [] { return CWConfigInfo::Current().iPktTNCEscape; };
    s.Message = [](bool cw, int number) {
        CWConfigInfo& info = CWConfigInfo::Current();
        return cw ? info.sCWMsgs(number) : info.sPktMsgs(number);
    };
    s.EuroDate = [] { return CWConfigInfo::Current().bEuroDate; };
    s.MyCallsign = [] { return CWConfigInfo::Current().oStationInfo->sMyCallsign; };
    s.HimCall = [] { return Tavo::Get().sHimCall; };
    s.RigConfigured = [] {
        const CWConfigInfo& info = CWConfigInfo::Current();
        return info.iRigPort != 0 && !info.sRigType.isEmpty();
    };
    s.RigInfoGet = [](int64_t& hz, QString& mode) { Dittar::DittarRigPort::Current().RigInfoGet(hz, mode, false); };
    s.CurrentQso = [] { return MMessages::QsoFieldsOf(Dittar::LogEntry::Current()); };
    s.FrequencyFormat = FrequencyFormat;
    return s;
}
}  // namespace

// The user's number keeps the key apart for each user: user 1000 gets "Brevon-Dittar-1000".
QString InstanceKey()
{
    return QStringLiteral("Brevon-Dittar-") + QString::number(qulonglong(getuid()));
}

bool PortConflictCheck(const QString&, int)
{
    return true;
}

void FormSetup(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width)
{
    MFormSetup::FormPlace(form, top, left, height, width);
}

QString FrequencyFormat(const QString&)
{
    return {};
}

// Has to run before Startup, so that the links are in place when the keyboard window loads.
// Assigning an empty Links first drops whatever was installed before.
void LinksInstall()
{
    CWLinks::Links& links = CWLinks::Seams();
    links = {};
    links.Settings = [] { return CWConfigInfo::Current().Settings(); };
    links.PortConflictCheck = PortConflictCheck;
    links.FormSetup = FormSetup;
    // A function that does nothing rather than an empty one, since calling an empty std::function
    // throws.
    links.PacketMessageMenuSet = [](int, const QString&) {};
    links.KeyboardMenuCheck = [](bool checked) {
        // The check is needed because Startup loads the keyboard window before the LogForm; until
        // then there is no menu item to tick.
        if (Dittar::LogForm* form = Dittar::LogForm::Loaded())
            form->ReqShowKeyboard()->setChecked(checked);
    };
    links.DataFolder = [] { return ProgramOptions::Current().sDataAreaName; };
    links.SerialDevice = [](int number) {
        return PortMap::DevicePath(number, ProgramOptions::Current().sDataAreaName);
    };
    links.SpeakerPresent = cwdriver::SpeakerDevice::Present;
    MCommon::FormSetupReplace(FormSetup);
    HelpAbout::VersionSourceSet([] { return CWConfigInfo::Current().sBrevonVersion; });
    MMessages::SourcesReplace(DittarSources());
}

void AboutShow()
{
    const QString text = QStringLiteral("Dittar Version ") + QLatin1String(kVersion) + QStringLiteral("  -  ") +
                         QLatin1String(kDate) + kCrLf + kCrLf +
                         QStringLiteral("Dittar is a stand-alone version of the Brevon CW Keyboard window.") + kCrLf +
                         QStringLiteral("Check the CW sections of the help file for more info.") + kCrLf;
    Ui::MsgBox(text, 0, QStringLiteral("About Dittar"));
}

// The order matters: the program options supply the option file's name, and the options must be
// read before the keyboard window is loaded. An exception on the way ends in a box and False, on
// which Main returns 1.
bool Startup(const QStringList& arguments)
{
    // A QPointer turns null when the splash window is deleted, so the second delete at the end
    // does nothing if the first has already run.
    QPointer<StartForm> splash;
    try {
        if (!ProgramOptions::Current().OptionsInitialize(QStringLiteral("Dittar.ini"), arguments))
            return false;
        Tavo::State& state = Tavo::Get();
        MSysVer::WindowsVersionGet(state.iWindowsVersion, state.sWindowsVersion, state.bWindows64);
        MHelp::HelpInitialize();

        splash = new StartForm;
        splash->Open(QLatin1String(kVersion), MFiles::AppFilePath(QStringLiteral("Tavo.ico"), true),
                     QStringLiteral("Dittar"));

        CWConfigInfo& info = CWConfigInfo::Current();
        info.ConfigRead();
        // On a first run the version is empty and so differs: the About box appears and
        // ConfigWrite makes the file. After a failed read the box appears too, but ConfigWrite
        // then writes nothing.
        if (info.sBrevonVersion != QLatin1String(kVersion)) {
            AboutShow();
            info.sBrevonVersion = QLatin1String(kVersion);
            info.ConfigWrite();
        }

        CWKBForm::Load();
        delete splash.data();
        Dittar::LogForm& form = Dittar::LogForm::Load();
        // The window's destruction triggers the check at once; the timer repeats it every 500 ms
        // for a close that was still under way.
        form.ExitWhenGone(CWKBForm::Loaded());
        form.Timer1()->setInterval(500);
        form.Timer1()->start();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems during start up."), QStringLiteral("Dittar Startup"));
    }
    delete splash.data();
    return false;
}

// Stops the timer so that no further tick calls this again. exit(0) only asks the event loop to
// end; app.exec() then returns 0 and Main does the rest of the clean-up.
void ProgramExit()
{
    MCWSubs::CWFileClose();
    MCWSubs::CWPortClose();
    if (CWKBForm* form = CWKBForm::Loaded())
        form->WindowClose();
    if (Dittar::LogForm* form = Dittar::LogForm::Loaded())
        form->Timer1()->stop();
    QCoreApplication::exit(0);
}

int Main(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Dittar"));
    QApplication::setOrganizationName(QStringLiteral("Brevon"));
    Ui::InstallFromEnvironment();
    // The desktop's end, a closed terminal or Ctrl+C close the keyboard window as its File > Exit does.
    EndSignals::Install();

    // One Dittar per user: a second start brings the running one forward and ends. The command line is
    // not looked at first, so no option allows a second copy.
    SingleInstance instance(KeyboardWindowRaise);
    if (SingleInstance::ActivateRunning(InstanceKey()))
        return 0;
    instance.Listen(InstanceKey());

    LinksInstall();
    // mid(1) drops the program's own name. A failed Startup may already have loaded the LogForm,
    // hence the Unload.
    if (!Startup(app.arguments().mid(1))) {
        Dittar::LogForm::Unload();
        return 1;
    }
    // Only now may a scripted Quit close the keyboard window, as the operator would.
    Ui::Current().SetMainWindow(CWKBForm::Loaded());
    // The loop can also end without ProgramExit, so the port is closed here as well.
    const int rc = app.exec();
    MCWSubs::CWPortClose();
    Dittar::LogForm::Unload();
    return rc;
}

}  // namespace MDittar

namespace Dittar {

namespace {
// Turns null by itself when the form is deleted, so Load can then make a new form, and a second
// Unload deletes nothing.
QPointer<LogForm> gLogForm;
}

LogEntry& LogEntry::Current()
{
    static LogEntry entry;
    return entry;
}

DittarRigPort& DittarRigPort::Current()
{
    static DittarRigPort port;
    return port;
}

// Sets both outputs, so a caller never keeps an old frequency or mode.
void DittarRigPort::RigInfoGet(int64_t& lRigFreq, QString& sRigMode, bool)
{
    lRigFreq = 0;
    sRigMode.clear();
}

LogForm::LogForm()
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral(" Fake Log Form"));
    // Timer and action are children of the form and are deleted with it.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &QTimer::timeout, this, &LogForm::WatchdogTick);
    showKeyboard_ = new QAction(QStringLiteral("Show Keyboard"), this);
    showKeyboard_->setObjectName(QStringLiteral("ReqShowKeyboard"));
    showKeyboard_->setCheckable(true);
    addAction(showKeyboard_);
}

LogForm& LogForm::Load()
{
    if (!gLogForm)
        gLogForm = new LogForm;
    return *gLogForm;
}

LogForm* LogForm::Loaded()
{
    return gLogForm.data();
}

void LogForm::Unload()
{
    delete gLogForm.data();
}

void LogForm::ExitWhenGone(QWidget* keyboard)
{
    // Queued: the check runs once the window has left the list of top-level windows.
    if (keyboard)
        connect(keyboard, &QObject::destroyed, this, &LogForm::WatchdogTick, Qt::QueuedConnection);
}

// Ends the program once the keyboard window has closed; while its close still runs (it lets events in
// when it shuts the help window) the window exists, and the end waits for the next tick.
void LogForm::WatchdogTick()
{
    if (!Tavo::Get().bCWKBWindowOpen && !MDittar::KeyboardWindowExists())
        MDittar::ProgramExit();
}

}  // namespace Dittar
