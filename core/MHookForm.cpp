/*
 * Sends menu requests and some wheel turns on registered controls to the main window, and gives
 * text fields one common set of edit commands. ControlHook enters a control in the table and
 * installs the shared filter on it; Qt then hands the control's events to ControlWindowProc, which
 * finds the slot again and either calls the LogPopupDisplay handler with its name and index or
 * moves the log's scroll bar. ControlUnhookAll empties the table so that it can be filled anew.
 * The edit commands do not use the table and work on hooked and unhooked fields alike.
 */
#include "core/MHookForm.h"

#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/WindowRegistry.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWheelEvent>
#include <array>

namespace MHookForm {

namespace {
// A control that is destroyed leaves its pointer null but keeps its slot, which is freed by
// ControlUnhookAll. An index of -1 means the control has none.
struct Slot {
    QPointer<QWidget> control;
    QString name;  // upper case
    int index = -1;
};

// One object filters for all hooked controls. Returning true from the filter keeps the event from
// the control.
class Hook : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override { return ControlWindowProc(watched, event); }
};

struct State {
    std::array<Slot, kMaxControls> table;
    int count = 0;
    bool fullShown = false;
    QPointer<Hook> hook;  // a child of the application object: it ends with it
};

State& S()
{
    static State state;
    return state;
}

// The hook dies with the application object and its QPointer turns null, so a later application
// object gets a new hook.
Hook* TheHook()
{
    State& s = S();
    if (!s.hook)
        s.hook = new Hook(QCoreApplication::instance());
    return s.hook;
}

// The result points into the table, and ControlUnhookAll resets the entry it points to, so do not
// hold it across a call that may unhook.
const Slot* SlotOf(const QObject* control)
{
    const State& s = S();
    for (int i = 0; i < s.count; ++i)
        if (s.table[size_t(i)].control.data() == control)
            return &s.table[size_t(i)];
    return nullptr;
}

// A combo box that is not editable has no line edit and gives null, so EditCommand reports false
// for it.
QLineEdit* LineEditOf(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

// Runs one edit command on whichever kind of text field the control is.
template <typename LineFn, typename TextFn, typename PlainFn>
bool EditCommand(QWidget* control, LineFn line, TextFn text, PlainFn plain)
{
    if (!control)
        return false;
    // QLineEdit, QTextEdit and QPlainTextEdit share no base class with these edit commands, so
    // each kind has its own function and just the matching one runs.
    if (QLineEdit* edit = LineEditOf(control))
        return line(edit);
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return text(edit);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return plain(edit);
    return false;
}

// Where a menu asked for from the keyboard belongs: at the control's caret, or its middle when it has none.
QPoint CaretPoint(const QWidget* control)
{
    const QRect caret = control->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return caret.isValid() ? caret.center() : control->rect().center();
}

// Opens the main window's pop-up menu for a hooked control at a screen position; false for a control
// that is not hooked.
bool PopupOpen(const QObject* control, const QPoint& at)
{
    const Slot* slot = SlotOf(control);
    if (!slot)
        return false;
    // Copies: the pop-up handler may unhook the fields.
    const QString name = slot->name;
    const int index = slot->index;
    if (const auto& popup = WindowRegistry::Current().LogPopupDisplay)
        popup(name, index, at);
    // The request counts as taken even when no handler is set, so the field's own menu stays
    // closed for a hooked control.
    return true;
}

QWidget* LogScrollBar(const QObject* control)
{
    QWidget* log = WindowRegistry::Current().oLogForm;
    if (!log) {
        auto* w = qobject_cast<const QWidget*>(control);
        // Without a registered main window, the bar is looked for in the control's own window.
        log = w ? w->window() : nullptr;
    }
    return log ? log->findChild<QAbstractSlider*>(QStringLiteral("ScrollBar")) : nullptr;
}
}  // namespace

void ControlHook(QWidget* control)
{
    // Outside the running-as-exe setting nothing is hooked, and the fields keep their normal menus
    // and wheel behaviour.
    if (!control || !ProgramOptions::Current().bRunningAsExe)
        return;
    State& s = S();
    if (s.count >= kMaxControls) {
        if (!s.fullShown) {
            // Set before the message opens, so a form with several fields too many reports it
            // once. ControlUnhookAll leaves the flag set; Reset clears it.
            s.fullShown = true;
            MMsgBox::ErrorMessageShow(QStringLiteral("Too many log fields defined"), nullptr,
                                      QStringLiteral("ControlHook"), 48);
        }
        return;
    }
    Slot& slot = s.table[size_t(s.count++)];
    slot.control = control;
    // Upper case makes the name tests below and in ControlWindowProc independent of how the object
    // name is written.
    slot.name = control->objectName().toUpper();
    slot.index = -1;
    if (slot.name.startsWith(QLatin1String("ADDRESS")) || slot.name.startsWith(QLatin1String("AWARD"))) {
        bool ok = false;
        // A failed conversion returns 0, which is also a valid index, so ok decides: a control
        // named Address with index 0 is stored as ADDRESS, 0, and one without the property as
        // ADDRESS, -1.
        const int index = control->property("index").toInt(&ok);
        slot.index = ok ? index : -1;
    }
    control->installEventFilter(TheHook());
}

void ControlUnhookAll()
{
    State& s = S();
    for (int i = 0; i < s.count; ++i) {
        Slot& slot = s.table[size_t(i)];
        // The control may have been destroyed since it was hooked.
        if (slot.control)
            slot.control->removeEventFilter(TheHook());
        slot = Slot();
    }
    s.count = 0;
}

int ControlCount()
{
    return S().count;
}

// True means the event is used up here; false lets the control handle it as usual, which is also
// the outcome for menu requests on controls not in the table.
bool ControlWindowProc(QObject* control, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        return PopupOpen(control, mouse->globalPosition().toPoint());
    }
    case QEvent::KeyPress: {
        // Shift+F10 is the keyboard's other request for the menu; the desktop passes on only the Menu
        // key's as a context-menu event, so a hooked control takes this one itself.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad bit is ignored, but the other modifiers must be exactly Shift: Ctrl+Shift+F10
        // goes on to the control.
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(control);
        return widget && PopupOpen(control, widget->mapToGlobal(CaretPoint(widget)));
    }
    case QEvent::ContextMenu: {
        // The field's own menu gives way to the main window's pop-up menu. A right click opens that on
        // the button's release; the keyboard's request (the Menu key, Shift+F10) opens it here, where the
        // field shows its caret.
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A right click brings both a release and this event. Taking it without opening anything
        // suppresses the field's own menu and avoids a second pop-up.
        if (menu->reason() == QContextMenuEvent::Mouse)
            return SlotOf(control) != nullptr;
        return PopupOpen(control, menu->globalPos());
    }
    case QEvent::Wheel: {
        const Slot* slot = SlotOf(control);
        if (!slot || slot->name != QLatin1String("COMMANDSELECT"))
            return false;
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A purely sideways turn has no vertical part and is left to the control.
        if (delta == 0)
            return false;
        // The distance turned does not matter, just its sign: each event moves the bar by one. It
        // is used up even when no bar is found, so the wheel does not change the control's own
        // value.
        WheelScroll(LogScrollBar(control), delta, 1);
        return true;
    }
    default:
        return false;
    }
}

bool EditCopy(QWidget* control)
{
    return EditCommand(
        control, [](QLineEdit* e) { e->copy(); return true; }, [](QTextEdit* e) { e->copy(); return true; },
        [](QPlainTextEdit* e) { e->copy(); return true; });
}

bool EditCut(QWidget* control)
{
    return EditCommand(
        control, [](QLineEdit* e) { e->cut(); return true; }, [](QTextEdit* e) { e->cut(); return true; },
        [](QPlainTextEdit* e) { e->cut(); return true; });
}

bool EditPaste(QWidget* control)
{
    return EditCommand(
        control, [](QLineEdit* e) { e->paste(); return true; }, [](QTextEdit* e) { e->paste(); return true; },
        [](QPlainTextEdit* e) { e->paste(); return true; });
}

bool EditClear(QWidget* control)
{
    // Deletes the selection only; without one nothing changes.
    return EditCommand(
        control,
        [](QLineEdit* e) {
            // Without a selection, del would remove the character to the right of the cursor.
            if (e->hasSelectedText() && !e->isReadOnly())
                e->del();
            return true;
        },
        [](QTextEdit* e) {
            if (!e->isReadOnly()) {
                // textCursor gives a copy: removing text through it changes the document, but the
                // field's own cursor follows only when the copy is set back.
                QTextCursor c = e->textCursor();
                c.removeSelectedText();
                e->setTextCursor(c);
            }
            return true;
        },
        [](QPlainTextEdit* e) {
            if (!e->isReadOnly()) {
                QTextCursor c = e->textCursor();
                c.removeSelectedText();
                e->setTextCursor(c);
            }
            return true;
        });
}

bool EditUndo(QWidget* control)
{
    return EditCommand(
        control,
        [](QLineEdit* e) {
            // Asked before the undo, which may use up the last step; the result tells whether
            // there was something to undo. The cursor goes to the end in either case.
            const bool could = e->isUndoAvailable();
            e->undo();
            e->setCursorPosition(int(e->text().size()));
            return could;
        },
        [](QTextEdit* e) {
            const bool could = e->document()->isUndoAvailable();
            e->undo();
            e->moveCursor(QTextCursor::End);
            return could;
        },
        [](QPlainTextEdit* e) {
            const bool could = e->document()->isUndoAvailable();
            e->undo();
            e->moveCursor(QTextCursor::End);
            return could;
        });
}

bool EditCanUndo(QWidget* control)
{
    return EditCommand(
        control, [](QLineEdit* e) { return e->isUndoAvailable(); },
        [](QTextEdit* e) { return e->document()->isUndoAvailable(); },
        [](QPlainTextEdit* e) { return e->document()->isUndoAvailable(); });
}

void WheelScroll(QWidget* target, int delta, int lines)
{
    auto* bar = qobject_cast<QAbstractSlider*>(target);
    if (!bar || !bar->isEnabled())
        return;
    const int value = delta < 0 ? std::min(bar->value() + lines, bar->maximum())
                                : std::max(bar->value() - lines, bar->minimum());
    if (value != bar->value())
        bar->setValue(value);
}

void Reset()
{
    // Removes the filter from controls that still exist before their slots are forgotten.
    ControlUnhookAll();
    S().fullShown = false;
}

}  // namespace MHookForm
