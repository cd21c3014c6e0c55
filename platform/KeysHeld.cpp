#include "platform/KeysHeld.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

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
    QCoreApplication::instance()->installEventFilter(this);
}

KeysHeld::~KeysHeld()
{
    QCoreApplication::instance()->removeEventFilter(this);
    if (!window_)
        return;
    // A box that came up meanwhile took the focus and, gone, left it with no window of the program.
    if (typingHere_ && !QApplication::activeWindow())
        window_->activateWindow();
    for (const std::unique_ptr<QEvent>& key : held_) {
        if (!window_)
            return;
        // The window's own focus field, whether or not the window is active at this moment.
        QWidget* target = window_->focusWidget();
        QCoreApplication::sendEvent(target ? target : window_.data(), key.get());
    }
}

bool KeysHeld::Holds(const QWidget* target, const QKeyEvent& key) const
{
    const QWidget* window = target->window();
    if (window == window_)
        return true;
    // Only a note: the letters of a question choose its answer.
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return typingHere_ && box && box->buttons().size() == 1 && IsTyping(key);
}

bool KeysHeld::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || !Holds(widget, *static_cast<QKeyEvent*>(event)))
        return false;
    held_.emplace_back(event->clone());
    return true;
}
