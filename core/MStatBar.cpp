#include "core/MStatBar.h"

#include "core/MTime.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace MStatBar {

namespace {
QStatusBar* BarOf(const QWidget* window)
{
    return window ? window->findChild<QStatusBar*>(QStringLiteral("StatusBar1")) : nullptr;
}

void PanelVisibleSet(const QWidget* window, bool visible)
{
    if (QLabel* panel = Panel(window, kClockPanel))
        panel->setVisible(visible);
}

void PanelTextSet(const QWidget* window, const QString& text)
{
    if (QLabel* panel = Panel(window, kClockPanel))
        panel->setText(text);
}
}  // namespace

void PanelsAdd(QStatusBar* bar, int count)
{
    if (!bar)
        return;
    for (int i = 1; i <= count; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (i == 1)
            bar->addWidget(panel, 1);
        else
            bar->addPermanentWidget(panel);
    }
}

QLabel* Panel(const QWidget* window, int n)
{
    QStatusBar* bar = BarOf(window);
    return bar ? bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n)) : nullptr;
}

void StatusBarStartup(QWidget* window)
{
    QStatusBar* bar = BarOf(window);
    if (!bar)
        return;
    bar->setVisible(true);
    bar->setEnabled(true);
    if (QLabel* panel = Panel(window, 1))
        panel->setText(QStringLiteral("Starting Up..."));
}

void ClockSetup()
{
    const TavoInfo& info = TavoInfo::Current();
    const Tavo::State& tavo = Tavo::Get();
    const WindowRegistry& windows = WindowRegistry::Current();
    bool anyClock = false;
    if (!info.sClockFormat.isEmpty()) {
        PanelVisibleSet(windows.oLogForm, info.bClockLog);
        anyClock = info.bClockLog;
        if (tavo.bPacketWindowOpen) {
            PanelVisibleSet(windows.oPktForm, info.bClockPacket);
            anyClock = anyClock || info.bClockPacket;
        }
        if (tavo.bSpotHistoryWindowOpen) {
            PanelVisibleSet(windows.oSpotHistory, info.bClockHistory);
            anyClock = anyClock || info.bClockHistory;
        }
    }
    QTimer* timer = windows.oLogForm ? windows.oLogForm->findChild<QTimer*>(QStringLiteral("ClockTimer")) : nullptr;
    if (!timer)
        return;
    if (anyClock) {
        if (timer->interval() <= 0)
            timer->setInterval(1000);
        if (!timer->isActive())
            timer->start();
    } else {
        timer->stop();
    }
}

QString ClockText()
{
    const TavoInfo& info = TavoInfo::Current();
    return QLatin1Char(' ') + MTime::FormatDateTime(info.bClockUTC ? 11 : 12, info.bEuroDate, info.sClockFormat) +
           QLatin1Char(' ');
}

void ClockUpdate()
{
    const TavoInfo& info = TavoInfo::Current();
    const Tavo::State& tavo = Tavo::Get();
    const WindowRegistry& windows = WindowRegistry::Current();
    const QString text = ClockText();
    if (info.bClockLog)
        PanelTextSet(windows.oLogForm, text);
    if (info.bClockPacket && tavo.bPacketWindowOpen && windows.oPktForm && windows.oPktForm->isVisible())
        PanelTextSet(windows.oPktForm, text);
    if (info.bClockHistory && tavo.bSpotHistoryWindowOpen && windows.oSpotHistory && windows.oSpotHistory->isVisible())
        PanelTextSet(windows.oSpotHistory, text);
}

}  // namespace MStatBar
