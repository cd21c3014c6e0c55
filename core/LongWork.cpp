#include "core/LongWork.h"

#include "platform/Ui.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace LongWork {

namespace {

struct State {
    int running = 0;              // runs begun and not ended
    QPointer<QWidget> toClose;    // the window whose close waits, null when none does
    bool waiting = false;
};

State& Get()
{
    static State state;
    return state;
}

}  // namespace

Scope::Scope()
{
    ++Get().running;
}

Scope::~Scope()
{
    State& state = Get();
    if (--state.running > 0 || !state.waiting)
        return;
    // The close comes from the message loop, after the routine that ran the work has returned to it.
    state.waiting = false;
    if (QWidget* window = std::exchange(state.toClose, nullptr))
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

bool CloseWhenDone(QWidget* window)
{
    State& state = Get();
    if (state.running == 0)
        return false;
    state.toClose = window;
    state.waiting = true;
    return true;
}

bool CloseWaiting()
{
    return Get().waiting;
}

void CountSay(const QString& text, const QString& title)
{
    if (Get().waiting)
        Ui::MsgBox(text, Ui::OKOnly | Ui::Information, title);
}

bool Running()
{
    return Get().running > 0;
}

}  // namespace LongWork
