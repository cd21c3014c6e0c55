/*
 * Takes the program from its font substitutes through start-up and the event loop to the release
 * of its ports. Run calls Main, which installs the callbacks between modules, reads the program
 * options, gives way to a running copy if there is one and loads the reference tables;
 * MainWindowStart then reads the user's options and loads the main window. Later steps call
 * through the links, for instance to load the spot status, so these are installed first. When Main
 * answers False, Run skips the event loop and returns the exit code Main has set.
 */
#include "app/TavoStartup.h"

#include "app/TavoCWLinks.h"
#include "app/TavoLabelLinks.h"
#include "app/TavoLayoutLinks.h"
#include "app/TavoMessageLinks.h"
#include "app/TavoPacketLinks.h"
#include "app/TavoReportLinks.h"
#include "app/TavoSpotLinks.h"
#include "app/TavoRigLinks.h"
#include "awards/MAwards.h"
#include "callbook/MCallbook.h"
#include "cluster/MPacket.h"
#include "cluster/PktInternet.h"
#include "cluster/PktSerial.h"
#include "core/EndSignals.h"
#include "core/HelpAbout.h"
#include "core/LayoutPageInfo.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MHelp.h"
#include "core/MHookForm.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MSysVer.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/SingleInstance.h"
#include "core/StartForm.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/TavoInfoLinks.h"
#include "core/WindowRegistry.h"
#include "importexport/CSVOut.h"
#include "importexport/MImport.h"
#include "layouts/LayoutServer.h"
#include "logdb/LogRecords.h"
#include "logdb/QsoSources.h"
#include "logdb/StationInfoForm.h"
#include "logwindow/LogForm.h"
#include "lotw/MLoTW.h"
#include "logwindow/QSOsForm.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MDX.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "reports/DisplayRecords.h"
#include "reports/ReportBatch.h"
#include "reports/MPrintSetup.h"
#include "reports/MPrinter.h"
#include "reports/MReports.h"
#include "reports/ReportOptions.h"
#include "rig/RigPort.h"
#include "cw/MCWSubs.h"
#include "platform/LibraryHooks.h"
#include "rig/RotorPort.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/MAlerts.h"
#include "spots/PktEnv.h"
#include "spots/SpotWindows.h"
#include "worldmap/WorldMapForm.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <exception>
#include <memory>

namespace TavoStartup {

namespace {
// A last-run version below this number brings up the note on moved menu items: 5.1 does, 5.3 does
// not.
constexpr double kMenuChangesBefore = 5.22;
constexpr int kStationInfoPromptsMax = 3;
const QString kTitle = QStringLiteral("Brevon Startup");

// Run resets this on both of its ways out, because a static object would otherwise last beyond the
// application object, which ends with main.
std::unique_ptr<SingleInstance> gInstance;

// The end of every start-up that does not go on.
void CommonExit()
{
    MHookForm::ControlUnhookAll();
}

// Passed to SingleInstance as the callback that brings this copy forward. The main window may not
// be loaded yet when it runs, and the call then does nothing.
void RaiseMainWindow()
{
    QWidget* window = WindowRegistry::Current().oLogForm;
    if (!window)
        return;
    // A plain show would leave a minimized window minimized, so it is restored first.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// True when another copy runs and was asked to come to the front; this copy then ends.
bool OtherCopyActivated(const ProgramOptions& options)
{
    gInstance = std::make_unique<SingleInstance>(RaiseMainWindow);
    // With bOptionMulti set a running copy is not asked at all, and this one goes on to listen as
    // well.
    if (!options.bOptionMulti && SingleInstance::ActivateRunning())
        return true;
    gInstance->Listen();
    return false;
}

// A station prefix that resolves wins. Index 0 is taken as not found, and the country is then
// worked out from the callsign; whatever that gives is kept, even 0. The station information has
// to be read before this runs.
void OwnCountryResolve(const TavoInfo& info)
{
    int& index = Tavo::Get().iMyCountryIndex;
    index = MPrefixes::PrefixToIndex(info.oStationInfo->sMyPrefix);
    if (index == 0)
        index = MPrefixes::CallsignToPrefixIndex(info.oStationInfo->sMyCallsign);
}

// Does nothing when the last run had this same version. Otherwise it shows the About box and ends
// by writing the options, which stores the new version that MainWindowStart has already put into
// info, so the next start passes silently. An empty lastVersion means a first run, which gets the
// band default instead of the menu note.
void VersionChange(TavoInfo& info, const QString& lastVersion)
{
    if (lastVersion == QLatin1String(kVersion))
        return;
    HelpAbout::ShowModal();
    if (lastVersion.isEmpty()) {
        // A first run keeps VHF spots out of the alerts, from this run on.
        info.sDXInhibitBands = QStringLiteral("vhf");
        QString error;
        MAlerts::AlertOptionsParse(info.sDXInhibitBands, MAlerts::KindBands, error, info);
    } else if (MVal::LeadingNumberValue(lastVersion) < kMenuChangesBefore) {
        Ui::MsgBox(QStringLiteral("Note:\r\r\"DX/Show DXCC Country List\" and\r\"DX/Show Callsign List\"\r\r"
                                  "have been moved to the \"View\" menu."),
                   48, QStringLiteral("Menu Changes"));
    }
    info.ConfigWrite();
}

// Asks for missing station information, at most three times over all runs.
void StationInfoPrompt(TavoInfo& info)
{
    if (info.iStationInfoPrompts >= kStationInfoPromptsMax)
        return;
    StationInfo& station = *info.oStationInfo;
    // Upper-cased for the comparison only, so that q1aaa also counts as not set; the stored
    // callsign keeps its letters.
    const QString call = station.sMyCallsign.toUpper();
    QString message;
    if (call.isEmpty() || call == QLatin1String("Q1AAA"))
        message = QStringLiteral("Your Station Info has not been set, would you like to set it now?");
    else if (station.sMyLatitude.isEmpty() || station.sMyCountry.isEmpty())
        message = QStringLiteral("Your Station Info settings are incomplete, would you like to set them now?");
    if (message.isEmpty())
        return;
    const QString title = QStringLiteral(" Set Station Info");
    if (Ui::MsgBox(message, 36, title) == Ui::Yes) {
        int options = 0;
        station.Edit(QStringLiteral("My Station Info"), options);
    } else {
        Ui::MsgBox(QStringLiteral("To set your Station Info later use the Options/Station Info menu item."), 64,
                   title);
    }
    // Counts each question shown, whatever the answer: at 0, 1 and 2 another may follow, at 3 the
    // test at the top ends them. A start that finds the information complete returns earlier and
    // uses up none.
    ++info.iStationInfoPrompts;
    info.ConfigWrite();
}

// Each window has its own saved flag, so they come back in whatever combination they were left.
// This runs after the main window is loaded, and MainWindowStart brings that window to the front
// again afterwards.
void WindowsReopen(const TavoInfo& info)
{
    if (info.bPktAuto)
        MCommon::PacketWindowDisplay(true);
    if (info.bQSOsWindowEnabled)
        MCommon::QSOsWindowDisplay(true, QString());
    if (info.bWorldMapWindowEnabled)
        MCommon::WorldMapWindowDisplay(true, QString());
    if (info.bCWKBWindowEnabled)
        MCommon::CWKeyboardWindowDisplay(true);
}

// Applies only when the rig is reached through the server. The status panel's text is saved first
// and put back at the end, so the message stands only while the port is being opened; without a
// panel the port is opened all the same.
void OmniRigStart(const TavoInfo& info)
{
    if (!info.RigViaServer())
        return;
    QLabel* panel = MStatBar::Panel(WindowRegistry::Current().oLogForm, 1);
    const QString saved = panel ? panel->text() : QString();
    if (panel)
        panel->setText(QStringLiteral("Starting OmniRig..."));
    if (Seams().RigPortOpen)
        Seams().RigPortOpen();
    if (panel)
        panel->setText(saved);
}

// Menu items are found by name, and a name the form does not know is skipped. The rig panel's
// items are only hidden here, never shown again, while the conflict and comparison items follow
// the option both ways. A rig panel marked as open comes back only with test features on.
void TestFeaturesApply(const TavoInfo& info, LogForm& form)
{
    auto visible = [&form](const char* name, bool on) {
        if (QAction* item = form.MenuItem(QString::fromLatin1(name)))
            item->setVisible(on);
    };
    if (info.bEnableTestFeatures) {
        if (info.bRigPanelWindowEnabled)
            MCommon::RigPanelWindowDisplay(true);
    } else {
        visible("BarRigPanel", false);
        visible("ReqShowRigPanel", false);
    }
    for (const char* name : {"BarConflict", "ReqDXCCConflictReport", "ReqDXCCCompareARRLBrevon"})
        visible(name, info.bEnableTestFeatures);
}

// The steps from the options on; False when the program ends.
bool MainWindowStart(TavoInfo& info, QPointer<StartForm>& splash)
{
    info.ConfigRead();
    // Taken before the field is overwritten: VersionChange needs the old value to compare, and its
    // ConfigWrite must save the new one.
    const QString lastVersion = info.sBrevonVersion;
    info.sBrevonVersion = QString::fromLatin1(kVersion);
    MHelp::HelpInitialize();
    // The spot map's settings: a new data folder starts from the shipped defaults and band set.
    MFiles::DefaultFileProvide(QStringLiteral("spotinfo.ini"));
    OwnCountryResolve(info);
    // Both links are optional and their return values are not used, so a False from either does
    // not stop the start-up.
    if (Seams().LayoutDBInit)
        Seams().LayoutDBInit();
    if (Seams().SpotStatusLoad)
        Seams().SpotStatusLoad();
    VersionChange(info, lastVersion);

    // The splash goes before the main window loads. The caller's QPointer turns null with it, so
    // Main cannot delete it a second time.
    delete splash.data();
    if (!LogForm::Load())
        return false;
    LogForm& form = *LogForm::Loaded();
    // isHidden asks whether the box itself was hidden; isVisible would also be False merely
    // because a parent is not shown yet.
    if (QWidget* select = form.findChild<QWidget*>(QStringLiteral("CommandSelect")); select && !select->isHidden())
        select->setFocus();

    StationInfoPrompt(info);
    WindowsReopen(info);
    OmniRigStart(info);
    TestFeaturesApply(info, form);
    // The windows that reopened stand over the main window where the screen has no room for them beside
    // it (a smaller screen than the one they were left on): it comes in front of them, with the keyboard.
    if (!form.isMinimized()) {
        form.raise();
        form.activateWindow();
    }
    return true;
}

// An export's request run through the report request and its options dialog.
bool ExportReportRun(MImport::ExportRequest& request, const std::function<void(LogRecords&)>& body)
{
    // The request is copied into the report options, and the user's choice travels back in
    // request.iOptionButton, which is set before body runs so that body's caller-side code can
    // read it.
    ReportOptions options;
    options.ResetOptions();
    options.sTitle = request.sTitle;
    options.sTitlePrefix = request.sTitlePrefix;
    options.iHelpID = request.iHelpID;
    options.bGetSource = request.bGetSource;
    options.bGetDestination = false;
    options.iRecordsSelect = request.iRecordsSelect;
    options.sSourceSortBy = request.sSourceSortBy;
    options.bEnableRecordUpdates = request.bEnableRecordUpdates;
    if (!request.sOptionButtons.isEmpty())
        options.sOptionsComment(request.sOptionsComment);
    // Buttons count from 1 and the list from 0. With three texts, button 1 takes element 0 and
    // starts switched on, while buttons 2 and 3 take elements 1 and 2 and start switched off.
    for (int i = 1; i <= request.sOptionButtons.size(); ++i) {
        options.sOptionButtonText(i, request.sOptionButtons[i - 1]);
        options.bOptionButtonValue(i, i == 1);
    }
    std::shared_ptr<LogRecords> records;
    const bool asked = options.GetOptions(records);
    if (asked && records) {
        // Starting from 1 gives a defined choice even without buttons. The loop runs to the end,
        // so if several were on, the highest number would win; with only button 2 of three on, the
        // result is 2.
        request.iOptionButton = 1;
        for (int i = 1; i <= options.iOptionButtonCount(); ++i)
            if (options.bOptionButtonValue(i))
                request.iOptionButton = i;
        body(*records);
    }
    // Called after a cancelled dialog too, when records may still be null.
    options.ReportFinished(records);
    return asked && records;
}
}  // namespace

// The table is created on first use and lasts until the program ends. Its entries are empty until
// LinksInstall fills them, so the callers here test an entry before calling it.
Links& Seams()
{
    static Links links;
    return links;
}

// Called by Main before the program options are read. The callbacks look up ports and windows when
// they run, so the tables can be filled before these exist. The order counts at the end, where the
// spot map and history commands depend on factories that TavoSpotLinks::Install registers.
void LinksInstall()
{
    StationInfoForm::LinksInstall();
    TavoInfoLinks::Links& options = TavoInfoLinks::Seams();
    options.AlertOptionsParse = [](const QString& text, int kind, QString& errorText, TavoInfo& info) {
        return MAlerts::AlertOptionsParse(text, kind, errorText, info);
    };
    options.AlertOptionsReset = MAlerts::AlertOptionsReset;
    options.CustomModeFromOption = [](const QString& value) { MBandsModes::CustomModeFromOption(value); };
    options.CustomModeOptions = MBandsModes::CustomModeOptions;

    LogForm::Links& log = LogForm::Seams();
    log.ReportsCloseAll = MReports::ReportsCloseAll;
    log.DisplayRecords = [](int type, const QString& call) { return DisplayRecords::DisplayRecords(type, call); };
    log.BatchEntriesRun = ReportBatch::EntriesRun;
    // The status-file command also makes the spots read "Totals" again at the next spot line.
    log.ChecklistReport = [](int type, const QString& fileName, bool compare) {
        // The result is kept so that the caller still gets the report's own answer. The totals are
        // marked whenever a file name was given, even if the report returned False.
        const bool done = MAwards::ChecklistReport(type, fileName, compare);
        if (!fileName.isEmpty())
            MAlerts::StatusFileMarkNotLoaded();
        return done;
    };
    log.TotalsReport = MAwards::TotalsReport;
    log.PacketOptionsShow = [](QWidget* owner) { PktEnv::ShowFor(owner, PktEnv::TabOptions); };
    log.WorkedConfirmedReport = MAwards::WorkedConfirmedReport;
    log.NeedListReport = MAwards::NeedListReport;
    log.SubmissionFormsReport = MAwards::SubmissionFormsReport;
    log.CriticalQSOReport = MAwards::CriticalQSOReport;
    log.SubmissionSummaryReport = MAwards::SubmissionSummaryReport;
    // Type 5 gives the county report and every other number the zone report.
    log.ValidationReport = [](int type) {
        return type == 5 ? MAwards::CountyValidationReport() : MAwards::ZoneValidationReport();
    };
    log.AwardsStatusReset = MAwards::AwardsStatusReset;
    QSOsForm::Seams().AlertSetInfo = [](const QString& call, bool useCallbook, QSOsView::CallInfo& info) {
        // A temporary Alert works out the details from the callsign alone, the other texts being
        // empty. The results are copied into the window's own structure, as the Alert ends with
        // this call.
        Alert alert;
        alert.SetInfo(QString(), call, QString(), QString(), QString(), useCallbook);
        info.sCallsign = alert.sCallsign;
        info.iPrefixIndex = alert.iPrefixIndex;
        info.sPrefix = alert.sPrefix;
        info.sCountry = alert.sCountry;
        info.sState = alert.sState;
        info.xHeading = alert.xHeading;
        info.xDistance = alert.xDistance;
        info.sNeededBands = alert.sNeededBands;
        info.sAlertMessage = alert.sAlertMessage;
    };
    log.PrintWindow = [](QWidget* window) {
        try {
            Printer::Current().PrintWidget(window);
        } catch (...) {
            // Say why nothing came out (no printer set up, a PDF file that cannot be written).
            Printer::Current().EndDoc();
            // Has to run inside the catch block, where the exception it reports is still the
            // current one.
            MMsgBox::ErrorShowCurrent(QStringLiteral("Can't print Log Window"), QStringLiteral("Log Window/Print"));
        }
    };
    log.PrinterSetupDialog = MPrintSetup::PrinterSetupDialog;
    LayoutPageInfo::PrinterLink& labels = LayoutPageInfo::Printer();
    labels.PrinterStart = [] { return MPrinter::PrinterStart({}, 9999, nullptr); };
    labels.SetPrinterPage = MPrinter::SetPrinterPage;
    log.LogExport = MImport::LogExport;
    log.CSVExport = [] { return CSVOut().ExportCSV(); };
    log.LoTWCommand = [](int command) {
        // Command 1 downloads and validates; any other number validates a data file, with the last
        // argument True for 3 alone, so command 2 passes False. The file name goes in empty.
        QString file;
        if (command == 1)
            MLoTW::LoTWDownloadValidate();
        else
            MLoTW::LoTWDataValidate(file, command == 3);
    };
    log.LogImport = MImport::LogImport;
    // Without a main window the answer is False, as there is nothing to make the backup.
    MLoTW::Seams().LogBackup = [] {
        LogForm* form = LogForm::Loaded();
        return form && form->LogBackupBeforeImport();
    };
    QSOsForm::Register(WindowRegistry::Current().oQSOsForm);
    TavoCWLinks::Install();
    TavoMessageLinks::Install();
    WorldMapForm::Register(WindowRegistry::Current());
    log.WorldMapDisplayInfo = [](const QString& call, bool useCallbook, const LogEntry* entry) {
        if (WorldMapForm* map = WorldMapForm::Loaded())
            map->DisplayInfo(call, useCallbook, entry);
    };
    // The registry entry is tested at the time of the call, and the refresh is skipped while it is
    // empty.
    StationInfo::Seams().WorldMapRefresh = [] {
        if (const auto& refresh = WindowRegistry::Current().WorldMapRefresh)
            refresh();
    };
    MImport::Seams().ReportRun = ExportReportRun;

    QsoSources::Seams().rigInfoGet = [](int64_t& hz, QString& mode, bool debug) {
        return RigPort::Current().RigInfoGet(hz, mode, debug);
    };
    Seams().RigPortOpen = [] { return RigPort::Current().RigPortOpen(); };
    Seams().LayoutDBInit = [] { return LayoutServer::Get().LayoutDBInit(); };
    WindowRegistry::Current().RigPortStatus = [] { return RigPort::Current().RigPortStatus(); };
    MCallbook::LinksInstall();
    TavoRigLinks::Install();
    // The cluster window registers its terminal; until then the toggle has nothing to open.
    WindowRegistry::Current().PacketStart = [] { return MPacket::Seams().TerminalCreate && MPacket::PacketStart(); };
    WindowRegistry::Current().PacketEnd = [] { MPacket::PacketEnd(); };
    // The cluster window opens the CW port as it starts, whether or not CW is sent from it: a sidetone
    // that cannot open is said on its status line, not in a box at every start.
    MPacket::Seams().CWPortOpen = [] {
        // Needs its name: an unnamed temporary would end with its own statement, before the port
        // is opened.
        const LibraryHooks::ReceivedTextScope statusLine;
        MCWSubs::CWPortOpen();
    };
    MPacket::Seams().CWPortClose = MCWSubs::CWPortClose;
    MPacket::Seams().AlertDatabaseOpen = [] { MAlerts::AlertDatabaseOpen(); };
    MPacket::Seams().AlertDatabaseClose = [] { MAlerts::AlertDatabaseClose(); };
    // No cluster window is there yet: what goes wrong with "Totals" is said in a box, once.
    Seams().SpotStatusLoad = [] {
        MAlerts::StatusFileMarkNotLoaded();
        return MAlerts::AlertLoadStatusFile(MAlerts::StatusReports::Box);
    };
    TavoPacketLinks::Install();
    TavoReportLinks::Install();
    TavoLayoutLinks::Install();
    TavoLabelLinks::Install();
    TavoSpotLinks::Install();
    // Last, after the spot windows registered their factories: a window this program lacks keeps its menu
    // item "not available".
    if (MSpotWindows::Links().MapCreate)
        WindowRegistry::Current().SpotMapShow = MSpotWindows::SpotMapShow;
    if (MSpotWindows::Links().HistoryCreate)
        WindowRegistry::Current().SpotHistoryShow = MSpotWindows::SpotHistoryShow;
}

// The exit code starts at 1, so a failing way out need not set it; only giving way to a running
// copy and a complete start change it to 0. False tells Run not to enter the event loop, which is
// also the answer after a running copy was brought forward. An exception inside the try is shown
// in a box and counts as a failed start.
bool Main(const QStringList& arguments, int& exitCode)
{
    exitCode = 1;
    // From here on the desktop's end, a closed terminal or Ctrl+C close the main window as File > Exit
    // does (once the start-up has named it).
    EndSignals::Install();
    LinksInstall();
    // Declared outside the try so that the clean-up after the catch can still reach it.
    QPointer<StartForm> splash;
    try {
        ProgramOptions& options = ProgramOptions::Current();
        if (!options.OptionsInitialize(QStringLiteral("Tavo.ini"), arguments)) {
            CommonExit();
            return false;
        }
        Tavo::State& state = Tavo::Get();
        MSysVer::WindowsVersionGet(state.iWindowsVersion, state.sWindowsVersion, state.bWindows64);
        // Follows the reading of the options because it needs bOptionMulti, and precedes the
        // removal of stale work files, so a copy that only brings the other one forward removes
        // none.
        if (OtherCopyActivated(options)) {
            exitCode = 0;
            CommonExit();
            return false;
        }
        // What a report or a label run killed part-way left behind.
        MFiles::StaleWorkFilesRemove();

        splash = new StartForm;
        splash->Open(QString::fromLatin1(kVersion));

        // Without the prefix file no call can be resolved: the program ends.
        MStates::StatesInit();
        MBandsModes::BandsModesInit();
        if (!MDX::DXInit()) {
            MMsgBox::ErrorMessageShow(QStringLiteral("DXInit can't get started"), nullptr, kTitle, 48);
            delete splash.data();
            return false;
        }
        MCounties::CountiesInit();
        if (!MainWindowStart(TavoInfo::Current(), splash))
            return false;
        exitCode = 0;
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems during start up"), kTitle);
    }
    // Only an exception leads here. The pointer is null if the splash was not made yet or
    // MainWindowStart had already deleted it, and deleting null does nothing.
    delete splash.data();
    CommonExit();
    return false;
}

// Qt turns to a substitute only where the requested family is missing, and tries the list in
// order: Arial becomes Arimo only if neither Arial nor Liberation Sans is installed. Run calls
// this before any window is made, so their fonts are resolved with the list in place.
void FontSubstitutesInstall()
{
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
}

// Returns Main's exit code when the start ended early, otherwise that of the event loop. The main
// window, the ports and the instance object are reached through static storage, so they are taken
// down here by hand while the application object still exists.
int Run(QApplication& app)
{
    FontSubstitutesInstall();
    QApplication::setApplicationName(QStringLiteral("Tavo"));
    QApplication::setOrganizationName(QStringLiteral("Brevon"));
    Ui::InstallFromEnvironment();

    int exitCode = 0;
    // The first argument is the program's own name, so Main gets the list from the second on.
    if (!Main(app.arguments().mid(1), exitCode)) {
        // The main window can already be loaded when a later start-up step throws; if it is not,
        // this deletes null.
        delete LogForm::Loaded();
        gInstance.reset();
        return exitCode;
    }
    // Only now is closing the main window the program's end (a scripted Quit waits for this).
    Ui::Current().SetMainWindow(LogForm::Loaded());
    const int rc = app.exec();
    // The window goes before the ports, so it cannot call on a port that has just been reset.
    delete LogForm::Loaded();
    // The ports' sockets and serial devices go before the application object does.
    RigPort::ResetCurrent();
    RotorPort::ResetCurrent();
    PktInternet::ResetCurrent();
    PktSerial::ResetCurrent();
    gInstance.reset();
    return rc;
}

}  // namespace TavoStartup
