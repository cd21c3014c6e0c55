#include "core/LogWindowLink.h"

#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

LogWindowLink* gInstalled = nullptr;
bool gAppPointerBusy = false;  // whether this link put the hourglass up (so it takes down only its own)

}  // namespace

void LogWindowLink::LogComment(const QString& text, int bits)
{
    if (QLabel* panel = MStatBar::Panel(WindowRegistry::Current().oLogForm, 1))
        panel->setText(text);
    if (bits & CommentBeep)
        MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
}

void LogWindowLink::SetMousePointer(int pointerCode)
{
    if (QWidget* log = WindowRegistry::Current().oLogForm) {
        if (pointerCode == PointerBusy)
            log->setCursor(Qt::WaitCursor);
        else
            log->unsetCursor();
    }
    QCoreApplication::processEvents();
}

void LogWindowLink::AppPointerBusy(bool busy)
{
    if (busy == gAppPointerBusy)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    gAppPointerBusy = busy;
}

// Until the main window installs its link there is no window to follow.
int LogWindowLink::LogMode() { return 0; }
void LogWindowLink::LogModeSwitch(int) {}
void LogWindowLink::ScrollSetup(int32_t) {}
void LogWindowLink::ScrollTo(int32_t) {}
void LogWindowLink::FieldSelect(const QString&, int) {}
void LogWindowLink::FieldSetFocus(const QString&, int) {}
void LogWindowLink::FieldsLoad(const LogEntry&) {}
void LogWindowLink::FieldsEnable() {}
void LogWindowLink::LogChanged() {}

QString LogWindowLink::StatusText()
{
    const QLabel* panel = MStatBar::Panel(WindowRegistry::Current().oLogForm, 1);
    return panel ? panel->text() : QString();
}

void LogWindowLink::Refresh()
{
    if (QWidget* log = WindowRegistry::Current().oLogForm)
        log->update();
}

bool LogWindowLink::StopRequested()
{
    return Tavo::Get().bStopRequested;
}

void LogWindowLink::StopRequestSet(bool requested)
{
    // A run clears the request at its start; a close that waits for the work keeps it set.
    Tavo::Get().bStopRequested = requested || LongWork::CloseWaiting();
}

LogWindowLink& LogWindowLink::Current()
{
    static LogWindowLink defaultLink;
    return gInstalled ? *gInstalled : defaultLink;
}

void LogWindowLink::Install(LogWindowLink* link)
{
    gInstalled = link;
}
