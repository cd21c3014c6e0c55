#include "logwindow/KeysHeld.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

namespace {

// A key that types into a field: a character other than the blank, or Backspace, without Ctrl, Alt or
// Meta. The blank stays with a box, where it presses the button that has the focus.
bool IsTyping(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Backspace)
        return true;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint() && text.front() != QLatin1Char(' ');
}

}  // namespace

KeysHeld::KeysHeld(QWidget* window) : window_(window)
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
