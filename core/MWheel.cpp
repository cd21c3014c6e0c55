/*
 * Turns the mouse wheel over a hooked window into scrolling of the one widget registered for it.
 * FormHook records window, target and step in a fixed table and sees that a single
 * application-wide event filter exists; that filter hands events to FormWindowProc, which finds
 * the window's slot and lets WheelScroll move the target according to its type. The table and its
 * high-water mark live in one static State shared by all these functions.
 */
#include "core/MWheel.h"

#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <array>

namespace MWheel {

namespace {
struct Slot {
    QPointer<QWidget> window;  // null: a free slot (also when the window was destroyed unhooked)
    QPointer<QWidget> target;
    int lines = 0;
};

class Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override { return FormWindowProc(watched, event); }
};

struct State {
    std::array<Slot, kMaxWindows> table;
    // One past the highest slot used since the last Reset. Unhooking does not lower it, so scans
    // must skip free slots below it.
    int highWater = 0;
    bool fullShown = false;
    QPointer<Filter> filter;  // a child of the application object it filters: it ends with it
};

State& S()
{
    static State state;
    return state;
}

// One filter on the application sees the wheel over every control of every hooked window.
void FilterInstall()
{
    State& s = S();
    if (s.filter || !QCoreApplication::instance())
        return;
    s.filter = new Filter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(s.filter);
}

void GridScroll(QTableView* grid, bool forward, int lines)
{
    const int top = grid->rowAt(0);
    const int rows = grid->model() ? grid->model()->rowCount(grid->rootIndex()) : 0;
    if (top < 0)
        return;
    const int row = forward ? top + lines : top - lines;
    if (row < 0 || row >= rows)
        return;  // a row out of range leaves the grid as it was
    grid->scrollTo(grid->model()->index(row, 0, grid->rootIndex()), QAbstractItemView::PositionAtTop);
}

// Unlike GridScroll, a step past the end is clamped: with 10 rows, top row 8 and 3 lines, a list
// goes on to row 9, while a grid stays at 8.
void ListScroll(QAbstractItemView* list, bool forward, int lines)
{
    const int count = list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
    if (count <= 0)
        return;
    const QModelIndex topIndex = list->indexAt(QPoint(1, 1));
    const int top = topIndex.isValid() ? topIndex.row() : 0;
    const int row = forward ? std::min(top + lines, count - 1) : std::max(top - lines, 0);
    if (row != top)
        list->scrollTo(list->model()->index(row, 0, list->rootIndex()), QAbstractItemView::PositionAtTop);
}
}  // namespace

void FormHook(QWidget* window, QWidget* target, int lines)
{
    if (!window || !ProgramOptions::Current().bRunningAsExe)
        return;
    State& s = S();
    for (int i = 0; i < kMaxWindows; ++i) {
        Slot& slot = s.table[size_t(i)];
        if (slot.window)
            continue;
        slot.window = window;
        slot.target = target;
        slot.lines = lines;
        s.highWater = std::max(s.highWater, i + 1);
        FilterInstall();
        return;
    }
    if (!s.fullShown) {
        s.fullShown = true;
        MMsgBox::ErrorMessageShow(QStringLiteral("Too many scroll bars defined"), nullptr, QStringLiteral("FormHook"), 48);
    }
}

void FormUnhook(QWidget* window)
{
    State& s = S();
    for (int i = 0; i < s.highWater; ++i) {
        Slot& slot = s.table[size_t(i)];
        // The loop runs on after a match because a window hooked twice holds two slots.
        if (slot.window && slot.window.data() == window)
            slot = Slot();
    }
}

bool FormWindowProc(QObject* receiver, QEvent* event)
{
    // A filter on the application also receives events for objects that are not widgets; the type
    // check makes the cast below valid.
    if (event->type() != QEvent::Wheel || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0)
        return false;
    const State& s = S();
    for (int i = 0; i < s.highWater; ++i) {
        const Slot& slot = s.table[size_t(i)];
        // isAncestorOf is false for the widget itself, hence the separate comparison.
        if (!slot.window || (slot.window.data() != widget && !slot.window->isAncestorOf(widget)))
            continue;
        WheelScroll(slot.target, delta, slot.lines);
        // The event is consumed even when the target is gone or already at its end, so the control
        // under the pointer does not scroll as well.
        return true;
    }
    return false;
}

void WheelScroll(QWidget* target, int delta, int lines)
{
    if (!target)
        return;
    // Only the sign of delta counts: 120 and 15 both move by the full number of lines.
    const bool forward = delta < 0;
    // A QTableView is also a QAbstractItemView, so it must be tested first.
    if (auto* grid = qobject_cast<QTableView*>(target)) {
        GridScroll(grid, forward, lines);
        return;
    }
    if (auto* list = qobject_cast<QAbstractItemView*>(target)) {
        ListScroll(list, forward, lines);
        return;
    }
    auto* bar = qobject_cast<QAbstractSlider*>(target);
    if (!bar || !bar->isEnabled())
        return;
    const int value = forward ? std::min(bar->value() + lines, bar->maximum())
                              : std::max(bar->value() - lines, bar->minimum());
    if (value != bar->value())
        bar->setValue(value);
}

// Slot numbers count from 1; 0 means the window is not hooked.
int SlotOf(const QWidget* window)
{
    const State& s = S();
    for (int i = 0; i < s.highWater; ++i)
        if (s.table[size_t(i)].window && s.table[size_t(i)].window.data() == window)
            return i + 1;
    return 0;
}

int HighWater()
{
    return S().highWater;
}

// The filter stays installed, but with a high-water mark of 0 it matches no window.
void Reset()
{
    State& s = S();
    for (Slot& slot : s.table)
        slot = Slot();
    s.highWater = 0;
    s.fullShown = false;
}

}  // namespace MWheel
