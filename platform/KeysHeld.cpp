#include "platform/KeysHeld.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// When a key was typed, on the program's own clock. The window system stamps every key as it is typed, on
// a clock of its own (the X server's, or the test platform's); a key is handled some time after its
// stamp, never before, so the smallest lag seen between a key's stamp and its handling is the offset
// between the two clocks (with the quickest handling on top, a millisecond or two). A key's stamp then
// says when it was typed, however long it waited before it came. A lag far beyond the offset (the window
// system's 32-bit milliseconds started over) starts the learning anew.
class TypingClock final : public QObject {
public:
    using QObject::QObject;

    qint64 Now() const { return clock_.elapsed(); }
    qint64 TypedAt(const QKeyEvent& key) const
    {
        if (!known_ || key.timestamp() == 0)
            return Now();
        const qint64 at = qint64(key.timestamp()) + offset_;
        return at > Now() || at < Now() - kNewStartMs ? Now() : at;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous())
            Learn(static_cast<const QKeyEvent*>(event)->timestamp());
        return false;
    }

private:
    static constexpr qint64 kNewStartMs = 60000;

    void Learn(quint64 stamp)
    {
        if (stamp == 0)
            return;
        const qint64 lag = Now() - qint64(stamp);
        if (!known_ || lag < offset_ || lag > offset_ + kNewStartMs)
            offset_ = lag;
        known_ = true;
    }

    QElapsedTimer clock_ = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    qint64 offset_ = 0;
    bool known_ = false;
};

// The clock learns from every key from the start of the program, whatever holds there are.
QPointer<TypingClock>& Clock()
{
    static QPointer<TypingClock> clock;
    return clock;
}

void TypingClockStart()
{
    QCoreApplication* app = QCoreApplication::instance();
    Clock() = new TypingClock(app);
    app->installEventFilter(Clock());
}
Q_COREAPP_STARTUP_FUNCTION(TypingClockStart)

TypingClock& ClockOfKeys()
{
    if (!Clock())
        TypingClockStart();
    return *Clock();
}

// The holds alive now, oldest first. Windows live on one thread, and so do their holds.
std::vector<KeysHeld*>& Live()
{
    static std::vector<KeysHeld*> holds;
    return holds;
}

// The window kept open to its keys while a box stands over it, with what it and its box were transient
// of before. Qt blocks no window that is transient of the modal box (a dialog of the box's own); the
// window is made one for as long as it has the keyboard, and the box, meanwhile, transient of what the
// window was, so that no loop forms. One window at most is open: the one the innermost box stands over.
struct Opening {
    QPointer<QWindow> window;
    QPointer<QWindow> box;
    QPointer<QWindow> windowOwner;
    QPointer<QWindow> boxOwner;
};

Opening& Open()
{
    static Opening opening;
    return opening;
}

void Close(Opening& opening)
{
    if (opening.window)
        opening.window->setTransientParent(opening.windowOwner);
    if (opening.box)
        opening.box->setTransientParent(opening.boxOwner);
    opening = {};
}

// What the open window (or a window of its own) is sent besides keys while the box stands: a click, the
// wheel, a touch, a drop. The box would keep it from the window; the hold keeps it instead.
bool KeptFromOpenWindow(QObject* watched, const QEvent& event)
{
    const Opening& opening = Open();
    if (!opening.window || !watched->isWindowType())
        return false;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
        break;
    default:
        return false;
    }
    auto* window = static_cast<QWindow*>(watched);
    return window == opening.window || opening.window->isAncestorOf(window, QWindow::IncludeTransients);
}

// A held key press that the field does not take as its own and that is the shortcut of one action of the
// window: the action is triggered, as Qt triggers it for a key the window system sends. Qt's own dispatch
// would not: it takes shortcuts only for the active window, and the window the box stood over is not
// active again until the window manager has given it back the keyboard.
bool ShortcutTaken(QWidget& window, QWidget& target, const QKeyEvent& key)
{
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                       ushort(key.count()));
    override.ignore();
    QCoreApplication::sendEvent(&target, &override);
    if (override.isAccepted())
        return false;
    const QKeySequence typed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    QAction* only = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->isEnabled() || !action->isVisible() || !action->shortcuts().contains(typed))
            continue;
        const Qt::ShortcutContext context = action->shortcutContext();
        if (context == Qt::WidgetShortcut || context == Qt::WidgetWithChildrenShortcut) {
            const auto* owner = qobject_cast<const QWidget*>(action->parent());
            const bool within = context == Qt::WidgetWithChildrenShortcut && owner && owner->isAncestorOf(&target);
            if (owner != &target && !within)
                continue;
        }
        // Two actions on one key: Qt triggers neither.
        if (only)
            return false;
        only = action;
    }
    if (!only)
        return false;
    only->trigger();
    return true;
}

}  // namespace

// A key that types into a field: a character, or Backspace, without Ctrl, Alt or Meta. Unless the hold
// takes it for text, the blank stays with a box, where it presses the button that has the focus.
bool KeysHeld::IsTyping(const QKeyEvent& key) const
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Backspace)
        return true;
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    return text.front() != QLatin1Char(' ') || blank_ == Blank::IsText;
}

KeysHeld::KeysHeld(QWidget* window, Blank blank) : window_(window), blank_(blank)
{
    typingHere_ = window && window->isActiveWindow();
    for (const KeysHeld* outer : Live()) {
        if (window && outer->window_ == window) {
            typingHere_ = typingHere_ || outer->typingHere_;
            if (outer->blank_ == Blank::IsText)
                blank_ = Blank::IsText;
        }
    }
    Live().push_back(this);
    QCoreApplication::instance()->installEventFilter(this);
}

KeysHeld::~KeysHeld()
{
    QCoreApplication::instance()->removeEventFilter(this);
    Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
    KeyboardFollow();
    if (!window_)
        return;
    // A box that came up meanwhile took the focus and, gone, left it with no window of the program.
    if (typingHere_ && !QApplication::activeWindow())
        window_->activateWindow();
    for (const std::unique_ptr<QKeyEvent>& key : held_) {
        if (!window_)
            return;
        // The window's own focus field, whether or not the window is active at this moment.
        QWidget* focus = window_->focusWidget();
        QWidget* target = focus ? focus : window_.data();
        if (key->type() == QEvent::KeyPress && ShortcutTaken(*window_, *target, *key))
            continue;
        QCoreApplication::sendEvent(target, key.get());
    }
}

void KeysHeld::Behind(QWidget* box)
{
    box_ = box;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        KeyboardFollow();
        SeenFollow();
    });
    KeyboardFollow();
    SeenFollow();
}

void KeysHeld::SeenFollow()
{
    const QWindow* box = box_ && box_->isVisible() ? box_->windowHandle() : nullptr;
    if (!boxDrawn_ || !box || box != QGuiApplication::focusWindow())
        boxSeenSince_ = -1;
    else if (boxSeenSince_ < 0)
        boxSeenSince_ = ClockOfKeys().Now();
}

bool KeysHeld::TypedAtSeenBox(const QKeyEvent& key) const
{
    return boxSeenSince_ >= 0 && ClockOfKeys().TypedAt(key) >= boxSeenSince_ + kSeenMs;
}

void KeysHeld::KeyboardFollow()
{
    QWindow* window = nullptr;
    QWindow* box = nullptr;
    const std::vector<KeysHeld*>& holds = Live();
    const auto inner = std::find_if(holds.rbegin(), holds.rend(),
                                    [](const KeysHeld* hold) { return hold->box_ && hold->box_->isVisible(); });
    if (inner != holds.rend() && (*inner)->window_) {
        QWindow* typing = (*inner)->window_->windowHandle();
        if (typing && typing == QGuiApplication::focusWindow()) {
            window = typing;
            box = (*inner)->box_->windowHandle();
        }
    }
    Opening& opening = Open();
    if (opening.window == window && opening.box == box)
        return;
    Close(opening);
    if (!window || !box || box->isAncestorOf(window, QWindow::IncludeTransients))
        return;
    opening = {window, box, window->transientParent(), box->transientParent()};
    box->setTransientParent(opening.windowOwner);
    window->setTransientParent(box);
}

bool KeysHeld::Holds(const QWidget* target, const QKeyEvent& key) const
{
    const QWidget* window = target->window();
    if (window == window_)
        return true;
    // What was typed before the box can have been seen was typed for the window.
    if (box_ && window == box_ && !TypedAtSeenBox(key))
        return true;
    // Only a note: the letters of a question choose its answer.
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return typingHere_ && box && box->buttons().size() == 1 && IsTyping(key);
}

bool KeysHeld::eventFilter(QObject* watched, QEvent* event)
{
    if (KeptFromOpenWindow(watched, *event))
        return true;
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && !boxDrawn_ && box_ && watched == box_) {
        boxDrawn_ = true;
        SeenFollow();
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || !Holds(widget, *static_cast<QKeyEvent*>(event)))
        return false;
    // A shortcut waits for its turn too: taken as a key, it comes back as one, which the hold keeps.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    held_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
    return true;
}
