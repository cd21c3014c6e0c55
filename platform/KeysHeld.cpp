#include "platform/KeysHeld.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// When a key was typed, on the program's own clock: this machine's monotonic clock in milliseconds (the one
// QElapsedTimer reads), on which the holds also note when their boxes were drawn.
//
// The window system stamps every key as it is typed. An X server or a Wayland compositor on this machine
// stamps it on that same monotonic clock, in milliseconds cut to 32 bits: a stamp at most a minute behind
// the clock is read on it as it stands, so a key's time and a box's are on one clock, however late the
// key is handled (a busy machine handles every key late, and no lag seen says so).
//
// A window system with a clock of its own (the test platform's, a server on another machine) is read
// through the offset between the two clocks, learnt from the keys: a key is handled some time after its
// stamp, never before, so the smallest lag seen between a key's stamp and its handling is the offset
// (with the quickest handling on top, a millisecond or two). A lag far beyond the offset (the window
// system's 32-bit milliseconds started over) starts the learning anew.
class TypingClock final : public QObject {
public:
    using QObject::QObject;

    static qint64 Now()
    {
        QElapsedTimer now;
        now.start();
        return now.msecsSinceReference();
    }

    qint64 TypedAt(const QKeyEvent& key) const
    {
        const qint64 now = Now();
        const quint64 stamp = key.timestamp();
        if (stamp == 0)
            return now;
        if (const std::optional<qint64> behind = BehindMonotonic(stamp, now))
            return now - *behind;
        if (!known_)
            return now;
        const qint64 at = qint64(stamp) + offset_;
        return at > now || at < now - kNewStartMs ? now : at;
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

    // How far the stamp is behind this machine's monotonic clock, when it is a stamp of that clock.
    static std::optional<qint64> BehindMonotonic(quint64 stamp, qint64 now)
    {
        if (stamp > 0xFFFFFFFFu)
            return std::nullopt;
        const quint32 behind = quint32(quint64(now)) - quint32(stamp);
        return behind < kNewStartMs ? std::optional<qint64>(behind) : std::nullopt;
    }

    void Learn(quint64 stamp)
    {
        const qint64 now = Now();
        if (stamp == 0 || BehindMonotonic(stamp, now))
            return;
        const qint64 lag = now - qint64(stamp);
        if (!known_ || lag < offset_ || lag > offset_ + kNewStartMs)
            offset_ = lag;
        known_ = true;
    }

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

// A field the operator types into: a box that takes typed text and the focus by a click.
bool TakesTyping(const QWidget* widget)
{
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled) &&
           (widget->focusPolicy() & Qt::ClickFocus);
}

// A held click into a field, in its turn: the field takes the focus, as a click gives it, and the click
// itself (its caret, the window's own rule for a click into a field), at the place it was made. A field
// that is gone, or no longer takes typing, takes nothing.
void ClickHandOn(QWidget& window, QWidget* field, const QMouseEvent& click)
{
    if (!field || field->window() != &window || !field->isVisible() || !TakesTyping(field))
        return;
    if (click.type() == QEvent::MouseButtonPress)
        field->setFocus(Qt::MouseFocusReason);
    const QPointF at = click.scenePosition();
    QMouseEvent again(click.type(), field->mapFrom(&window, at), at, click.globalPosition(), click.button(),
                      click.buttons(), click.modifiers(), click.pointingDevice());
    again.setTimestamp(click.timestamp());
    QCoreApplication::sendEvent(field, &again);
}

// A box where letters answer nothing: a note (OK alone), or another modal box whose focus is on a button
// or nowhere (a question of radio buttons). A question's letters are its answers; a box with its focus in
// a text box takes what is typed there.
bool LettersAnswerNothing(const QWidget* window)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        return box->buttons().size() == 1;
    if (!window || window->windowModality() == Qt::NonModal)
        return false;
    const QWidget* focus = window->focusWidget();
    return !focus || qobject_cast<const QAbstractButton*>(focus);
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
    // A hold handed to a posted call that never ran ends as the application is taken down: there is no
    // window left to hand anything to.
    QCoreApplication* app = QCoreApplication::instance();
    if (app)
        app->removeEventFilter(this);
    Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
    if (!app || QCoreApplication::closingDown())
        return;
    KeyboardFollow();
    if (!window_)
        return;
    // A box that came up meanwhile took the focus and, gone, left it with no window of the program.
    if (typingHere_ && !QApplication::activeWindow())
        window_->activateWindow();
    KeysHeld* outer = Outer();
    for (Held& held : held_) {
        if (!window_)
            return;
        if (held.event->type() != QEvent::KeyPress && held.event->type() != QEvent::KeyRelease) {
            // A click: the outer hold keeps it in its turn, after the keys handed to it before.
            if (outer)
                outer->held_.push_back(std::move(held));
            else
                ClickHandOn(*window_, held.field, static_cast<const QMouseEvent&>(*held.event));
            continue;
        }
        const auto& key = static_cast<const QKeyEvent&>(*held.event);
        // The window's own focus field, whether or not the window is active at this moment.
        QWidget* focus = window_->focusWidget();
        QWidget* target = focus ? focus : window_.data();
        if (key.type() == QEvent::KeyPress && ShortcutTaken(*window_, *target, key))
            continue;
        QCoreApplication::sendEvent(target, held.event.get());
    }
}

KeysHeld* KeysHeld::Outer() const
{
    const std::vector<KeysHeld*>& holds = Live();
    const auto outer = std::find_if(holds.rbegin(), holds.rend(),
                                    [this](const KeysHeld* hold) { return hold != this && hold->window_ == window_; });
    return outer != holds.rend() ? *outer : nullptr;
}

void KeysHeld::Behind(QWidget* box)
{
    box_ = box;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [] { KeyboardFollow(); });
    KeyboardFollow();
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

// One of the box's answers: Return, Enter and Esc; the blank, which presses the button that has the focus
// (unless the blank is text where the operator types); and at a question the letter of a button.
bool KeysHeld::IsAnswer(const QKeyEvent& key) const
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Space:
        return blank_ == Blank::AnswersNote;
    default:
        break;
    }
    const auto* question = qobject_cast<const QMessageBox*>(box_.data());
    if (!question || question->buttons().size() < 2 || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QList<QAbstractButton*> buttons = question->buttons();
    return std::any_of(buttons.cbegin(), buttons.cend(), [&key](const QAbstractButton* button) {
        const QKeySequence letter = button->shortcut();
        return !letter.isEmpty() && letter[0].key() == key.key();
    });
}

KeysHeld::Route KeysHeld::Judged(const QWidget* target, const QKeyEvent& key) const
{
    const QWidget* window = target->window();
    const bool atBox = box_ && window == box_;
    // A box where letters answer nothing that came up meanwhile (behind which another hold, or none,
    // stands): the characters typed at it are the window's.
    if (window != window_ && !atBox)
        return typingHere_ && LettersAnswerNothing(window) && IsTyping(key) ? Route::Window : Route::Through;
    const qint64 typed = ClockOfKeys().TypedAt(key);
    if (boxDrawnAt_ < 0 || typed < boxDrawnAt_)
        return Route::Window;
    if (IsAnswer(key)) {
        if (typed < boxDrawnAt_ + kReactMs)
            return Route::Drop;
        return atBox ? Route::Through : Route::Answer;
    }
    // At the hold's own box a letter that is none of its answers answers nothing there, at a question too.
    const bool answersNothing = LettersAnswerNothing(box_) || qobject_cast<const QMessageBox*>(box_.data());
    if (IsTyping(key) && (!atBox || (typingHere_ && answersNothing)))
        return Route::Window;
    return atBox ? Route::Through : Route::Drop;
}

KeysHeld::Route KeysHeld::RouteOf(const QWidget* target, const QKeyEvent& key)
{
    if (key.type() == QEvent::KeyRelease && !key.isAutoRepeat() && down_.contains(key.key()))
        return down_.take(key.key());
    const Route route = Judged(target, key);
    if (key.type() == QEvent::KeyPress)
        down_.insert(key.key(), route);
    return route;
}

// A key that answers the box but came to the window, whose keyboard the window manager has not yet given
// the box: the box takes it as if it had come to it.
void KeysHeld::AnswerHandOn(const QKeyEvent& key)
{
    if (!box_)
        return;
    QWidget* focus = box_->focusWidget();
    const std::unique_ptr<QKeyEvent> answer(key.clone());
    handing_ = answer.get();
    QCoreApplication::sendEvent(focus ? focus : box_.data(), answer.get());
    handing_ = nullptr;
}

bool KeysHeld::eventFilter(QObject* watched, QEvent* event)
{
    if (KeptFromOpenWindow(watched, *event) || ClickHeld(watched, *event))
        return true;
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && boxDrawnAt_ < 0 && box_ && watched == box_)
        boxDrawnAt_ = ClockOfKeys().Now();
    // A box the hold was told of before it was shown: the window may still have the keyboard as it comes up.
    if (type == QEvent::Show && box_ && watched == box_)
        KeyboardFollow();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) ||
        event == handing_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Route route = type == QEvent::ShortcutOverride ? Judged(widget, *key) : RouteOf(widget, *key);
    if (route == Route::Through)
        return false;
    // A shortcut waits for its turn too, or goes where its key goes: taken as a key, it comes back as one.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (route == Route::Window)
        held_.push_back({std::unique_ptr<QInputEvent>(key->clone()), nullptr});
    else if (route == Route::Answer)
        AnswerHandOn(*key);
    return true;
}

// The window system sends a click to the window it was made in, which hands it to the widget under the
// pointer (and gives that the focus); the hold takes it before, so that nothing of it happens until its
// turn. A click while a box stands over the window never comes here: Qt keeps it from the window, or
// the hold does (KeptFromOpenWindow).
bool KeysHeld::ClickHeld(QObject* watched, QEvent& event)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    if (!window_ || !event.spontaneous() || watched != window_->windowHandle())
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (clicking_) {
        // The rest of a held click: its release and double-click go with it; a drag is not kept.
        if (type != QEvent::MouseMove)
            held_.push_back({std::unique_ptr<QInputEvent>(mouse.clone()), clicked_});
        if (type == QEvent::MouseButtonRelease && mouse.buttons() == Qt::NoButton)
            clicking_ = false;
        return true;
    }
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) ||
        mouse.button() != Qt::LeftButton)
        return false;
    QWidget* field = window_->childAt(mouse.scenePosition().toPoint());
    if (!TakesTyping(field))
        return false;
    clicking_ = true;
    clicked_ = field;
    held_.push_back({std::unique_ptr<QInputEvent>(mouse.clone()), field});
    return true;
}
