// The main log window as a whole: loading it with its start sequence, its activation, the cycle button
// and the program's shut-down when it closes.

#include "logwindow/LogForm.h"

#include "core/FontInfo.h"
#include "core/LongWork.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MHookForm.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "logwindow/QSOsForm.h"
#include "platform/Ui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <exception>

namespace {
LogForm* gForm = nullptr;

// Runs one step of the shut-down; whatever fails there, the next step runs.
template <typename Step>
void Guarded(Step&& step)
{
    try {
        step();
    } catch (...) {
    }
}
}  // namespace

// What the log database asks of the main window, answered by this window.
class LogFormDbLink : public LogWindowLink {
public:
    explicit LogFormDbLink(LogForm& form) : form_(form) {}
    void LogComment(const QString& text, int bits) override { form_.LogComment(text, bits); }
    void SetMousePointer(int pointerCode) override { form_.SetMousePointer(pointerCode); }
    int LogMode() override { return form_.iLogMode; }
    void LogModeSwitch(int mode) override { form_.LogModeSwitch(mode); }
    void ScrollSetup(int32_t recordCount) override
    {
        form_.ScrollLong().Setup(form_.findChild<QScrollBar*>(QStringLiteral("ScrollBar")), recordCount);
    }
    void ScrollTo(int32_t recordNumber) override { form_.ScrollTo(recordNumber); }
    void FieldSelect(const QString& fieldName, int index) override
    {
        form_.FieldSelect(form_.Field(fieldName, index));
    }
    void FieldSetFocus(const QString& fieldName, int index) override
    {
        form_.FieldSetFocus(form_.Field(fieldName, index));
    }
    void FieldsLoad(const LogEntry& entry) override { form_.FieldsLoad(entry); }
    void FieldsEnable() override { form_.FieldsEnable(); }
    void LogChanged() override { QSOsForm::LogChanged(); }

private:
    LogForm& form_;
};

struct LogForm::LinkObjects {
    explicit LinkObjects(LogForm& form) : db(form) {}
    LogFormDbLink db;
};

LogForm::Links& LogForm::Seams()
{
    static Links links;
    return links;
}

LogForm* LogForm::Loaded()
{
    return gForm;
}

bool LogForm::StepReported(const std::function<void()>& step, const std::function<QString()>& message,
                           const QString& title, bool show)
{
    try {
        step();
        return true;
    } catch (...) {
        if (show)
            MMsgBox::ErrorShowCurrent(message(), title);
    }
    return false;
}

bool LogForm::Load()
{
    LogForm* form = nullptr;
    const bool loaded = StepReported(
        [&form] {
            form = new LogForm;
            form->StartSequence();
        },
        [] { return QStringLiteral("Can't load log form"); }, QStringLiteral("Log Form"));
    // A failed start ends the program at once: no shut-down step runs.
    if (!loaded)
        delete form;
    return loaded;
}

LogForm::LogForm() : QMainWindow(nullptr)
{
    ControlsBuild();
    CommandsWire();
    KeysInstall();
    StationDefaultsWire();
    gForm = this;
    WindowRegistry::Current().oLogForm = this;
    LinksInstall();
}

LogForm::~LogForm()
{
    LinksRemove();
    if (Ui::Current().MainWindow() == this)
        Ui::Current().SetMainWindow(nullptr);
    if (gForm == this)
        gForm = nullptr;
}

void LogForm::LinksInstall()
{
    links_ = std::make_unique<LinkObjects>(*this);
    LogWindowLink::Install(&links_->db);
    WindowRegistry::Current().LogPopupDisplay = [this](const QString& name, int index, const QPoint& at) {
        PopupDisplay(name, index, at);
    };
}

void LogForm::LinksRemove()
{
    LogWindowLink::Install(nullptr);
    WindowRegistry::Current().LogPopupDisplay = nullptr;
    links_.reset();
}

void LogForm::StartSequence()
{
    const TavoInfo& info = TavoInfo::Current();
    LogModeSwitch(1);

    // Skip and Clear share one place; they are never shown together.
    QWidget* skip = controls_.value(QStringLiteral("CommandSkip"));
    controls_.value(QStringLiteral("CommandClear"))->setGeometry(skip->geometry());

    for (QLineEdit* field : fields_)
        MHookForm::ControlHook(field);
    MHookForm::ControlHook(controls_.value(QStringLiteral("CommandSelect")));

    if (info.oLogFont)
        info.oLogFont->SetControlsFont(this);
    MenuItem(QStringLiteral("ReqSelCallbook"))->setVisible(!info.sCallbookType.isEmpty());
    SetLabelsMenu(info.bLabelCombineMailAndQSL);
    SwitchInfoFrame(info.iLogInfoFrame, true);

    MCommon::FormSetup(this, info.lLogWindowTop, info.lLogWindowLeft, 0, 0);
    MFormSetup::FormColorsApply(this, MFormSetup::kColorsApply, info.lColorLogFore, info.lColorLogBack,
                                info.lColorLogFields);
    switch (info.iLogWindowState) {
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
    show();

    MStatBar::StatusBarStartup(this);
    MStatBar::ClockSetup();
    LogModeSwitch(2);
    DefaultLogOpen();
}

void LogForm::DefaultLogOpen()
{
    QString name = ProgramOptions::Current().sDefaultLogName;
    if (name.isEmpty())
        name = TavoInfo::Current().sDefaultLogName;
    if (name.isEmpty())
        return;
    // A bare name lives in the data folder; the letter case of the name is the file's own.
    if (LogFileOpen(MFiles::AppFilePath(name, false), false, false))
        LogBackupPeriodic();
}

void LogForm::closeEvent(QCloseEvent* event)
{
    // Work that lets events in while it runs (an import, a report, a backup ...) still uses the log the
    // shut-down closes. It is stopped as its own Stop stops it (an entry waiting for review too), says
    // what it did, and the window closes once the last of it has ended.
    if (!bShutDownDone_ && LongWork::CloseWhenDone(this)) {
        event->ignore();
        MenuFileClick(10);  // File > Stop
        if (iLogMode == 7)
            CommandCancelClick();
        return;
    }
    // Closing then always proceeds; the shut-down runs once.
    event->accept();
    if (bShutDownDone_)
        return;
    bShutDownDone_ = true;
    ShutDown();
}

void LogForm::ShutDown()
{
    TavoInfo& info = TavoInfo::Current();
    Tavo::State& tavo = Tavo::Get();
    const WindowRegistry& windows = WindowRegistry::Current();
    Guarded([&] { LogComment(QStringLiteral("Shutting down..."), 0); });
    Guarded([] { MHookForm::ControlUnhookAll(); });
    Guarded([] { MHelp::HelpClose(); });
    Guarded([] {
        if (Seams().ReportsCloseAll)
            Seams().ReportsCloseAll();
    });
    // Each window's open state is stored before it closes, since closing clears its flag.
    Guarded([&] {
        info.bQSOsWindowEnabled = tavo.bQSOsWindowOpen;
        MCommon::QSOsWindowDisplay(false, QString());
    });
    Guarded([&] {
        info.bWorldMapWindowEnabled = tavo.bWorldMapWindowOpen;
        MCommon::WorldMapWindowDisplay(false, QString());
    });
    Guarded([&] {
        info.bCWKBWindowEnabled = tavo.bCWKBWindowOpen;
        MCommon::CWKeyboardWindowDisplay(false);
    });
    Guarded([&] {
        info.bRigPanelWindowEnabled = tavo.bRigPanelWindowOpen;
        MCommon::RigPanelWindowDisplay(false);
    });
    Guarded([&] {
        if (tavo.bSpotMapWindowOpen && windows.SpotMapShow)
            windows.SpotMapShow(false);
        if (tavo.bSpotHistoryWindowOpen && windows.SpotHistoryShow)
            windows.SpotHistoryShow(false);
    });
    Guarded([] { MCommon::PacketWindowDisplay(false); });
    Guarded([] {
        if (Seams().LookupFormUnload)
            Seams().LookupFormUnload();
    });
    Guarded([this] { LogFileClose(); });
    Guarded([&] { info.ConfigWrite(); });
    Guarded([] { QCoreApplication::exit(0); });
}

void LogForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Back into an entry being edited, reviewed or added: the Call field takes the focus unless a field
    // or a button has it. That is the window's own control, which keeps it while a picker or a prompt
    // is in front: the field a list was opened from gets the cursor back.
    if (iLogMode < 6 || iLogMode > 9)
        return;
    QWidget* focus = focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPushButton*>(focus))
        return;
    if (QLineEdit* call = Field(QStringLiteral("CallText")))
        call->setFocus();
}

void LogForm::CycleDisplayClick()
{
    // While an entry is typed, a badly formed value keeps the frames as they are and gets the cursor.
    if (!Tavo::Get().sCurrentLogPath.isEmpty() && iLogMode >= 6 && iLogMode <= 9) {
        LogEntry& entry = LogEntry::Main();
        FieldsSave(entry);
        const bool valid = entry.Validate(false);
        FieldsLoad(entry);
        if (!valid) {
            FieldSetFocus();
            return;
        }
    }
    SwitchInfoFrame(0, false);
    QWidget* select = controls_.value(QStringLiteral("CommandSelect"));
    if (!select->isHidden())
        select->setFocus();
}

// --- the main selection ------------------------------------------------------------------------------------

LogRecords& LogForm::MainSelection()
{
    std::shared_ptr<LogRecords>& selection = TavoDB::Get().oMainSelection;
    if (!selection)
        selection = std::make_shared<LogRecords>();
    return *selection;
}

int32_t LogForm::RecordCurrent() const
{
    const auto& selection = TavoDB::Get().oMainSelection;
    return selection ? selection->lRecordCurrent : 0;
}

int32_t LogForm::RecordMax() const
{
    const auto& selection = TavoDB::Get().oMainSelection;
    return selection ? selection->lRecordMax : 0;
}

bool LogForm::EntryShow(int32_t lRecordNum)
{
    LogEntry& entry = LogEntry::Main();
    if (!MainSelection().EntryLoadByPosition(lRecordNum, entry))
        return false;
    {
        const QScopedValueRollback<bool> loading(bEntryShowing_, true);
        FieldsLoad(entry);
    }
    // The map follows the record, not the Call field: two QSOs in a row with one call may lie apart.
    WorldMapShow(&entry);
    return true;
}
