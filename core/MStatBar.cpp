/*
 * Fills the status bars of the log, packet and spot history windows: a message panel that shortens
 * what does not fit, and a clock panel. PanelsAdd names the panels, and Panel finds them again by
 * that name under the bar "StatusBar1". ClockSetup decides from the options which clocks are
 * visible and runs or stops one timer on the log window; ClockUpdate writes the current time into
 * the windows concerned. A window or panel that does not exist is passed over.
 */
#include "core/MStatBar.h"

#include "core/MTime.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace MStatBar {

namespace {

// Panel 1, the message panel. It ends where the panels beside it begin; a message longer than the room
// it has shows its start and its end with "…" between them (the end, a file name or a count, is what the
// operator looks for), and the whole message as its tooltip.
class MessagePanel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QString shown = PanelShownText(this);
        if (shown == text()) {
            QLabel::paintEvent(event);
            return;
        }
        // Drawn by hand, because setting the short form as the label's text would lose the full
        // message, which the tooltip still needs.
        QPainter painter(this);
        drawFrame(&painter);
        const int m = margin();
        style()->drawItemText(&painter, contentsRect().adjusted(m, m, -m, -m),
                              QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
    }

    bool event(QEvent* event) override
    {
        // A tooltip set on the label wins. Otherwise the full text shows only while the panel cuts
        // it, and true tells Qt that the event is handled.
        if (event->type() != QEvent::ToolTip || !toolTip().isEmpty())
            return QLabel::event(event);
        if (PanelShownText(this) != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
};

// Null is accepted, which lets callers pass a registry pointer without testing it.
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
        QLabel* panel = i == 1 ? new MessagePanel(bar) : new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        // The stretch of 1 gives panel 1 the width left over by the others, which QStatusBar
        // places at the right end.
        if (i == 1)
            bar->addWidget(panel, 1);
        else
            bar->addPermanentWidget(panel);
    }
}

QString PanelShownText(const QLabel* panel)
{
    const QString text = panel->text();
    // Rich text is returned whole, since a cut could fall inside a tag.
    if (panel->textFormat() == Qt::RichText || (panel->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return text;
    const int room = std::max(panel->contentsRect().width() - 2 * panel->margin(), 0);
    const QFontMetrics metrics = panel->fontMetrics();
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // Whole words from the start and from the end, taken in turn while they fit; a text whose first or
    // last word alone does not fit (a long path) is cut inside its words.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString gap = QStringLiteral(" \u2026 ");
    qsizetype head = 0;
    qsizetype tail = words.size();
    // The first h words, the gap, and the words from index t to the end.
    const auto shown = [&](qsizetype h, qsizetype t) {
        return QStringList(words.mid(0, h)).join(QLatin1Char(' ')) + gap + QStringList(words.mid(t)).join(QLatin1Char(' '));
    };
    // The turns alternate, and a side that no longer fits leaves its turn to the other. With room
    // for three words, "Saved log to file A.adi" takes "Saved", then "A.adi", then "log", and
    // becomes "Saved log … A.adi".
    for (bool fromStart = true;; fromStart = !fromStart) {
        const bool startFits = head < tail && metrics.horizontalAdvance(shown(head + 1, tail)) <= room;
        const bool endFits = head < tail && metrics.horizontalAdvance(shown(head, tail - 1)) <= room;
        if (startFits && (fromStart || !endFits))
            ++head;
        else if (endFits)
            --tail;
        else
            break;
    }
    if (head == 0 || tail == words.size())
        return metrics.elidedText(text, Qt::ElideMiddle, room);
    return shown(head, tail).trimmed();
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
    // With an empty format no clock counts as wanted, so the timer stops, while the panels keep
    // the visibility they had.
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
        // A QTimer with interval 0 fires on each pass of the event loop, so an unset interval
        // becomes one second. A running timer is left alone, since start would begin its interval
        // anew.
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
    // Built once, so the windows show the same time. The log window's panel is written even while
    // that window is hidden; the other two are skipped then.
    const QString text = ClockText();
    if (info.bClockLog)
        PanelTextSet(windows.oLogForm, text);
    if (info.bClockPacket && tavo.bPacketWindowOpen && windows.oPktForm && windows.oPktForm->isVisible())
        PanelTextSet(windows.oPktForm, text);
    if (info.bClockHistory && tavo.bSpotHistoryWindowOpen && windows.oSpotHistory && windows.oSpotHistory->isVisible())
        PanelTextSet(windows.oSpotHistory, text);
}

}  // namespace MStatBar
