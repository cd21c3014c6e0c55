/*
 * Imitates a desktop's window manager by watching the application's events. Desk is an event
 * filter on the application object: it keeps which windows are framed and the order they stand in,
 * and changes both as windows are shown, raised, drawn or hidden. FramingComesLate installs it and
 * replaces the source of WindowFrames with a function that asks it, so the program and FrameOf
 * work from the same state. The application object must exist before this one is made and outlive
 * it.
 */
#include "testsupport/FramingComesLate.h"

#include "platform/WindowFrames.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace TestSupport {

namespace {
// The windows a window manager manages: top-level windows and dialogs, not pop-up menus or tips.
bool Managed(const QObject* object)
{
    const auto* w = qobject_cast<const QWidget*>(object);
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The widget whose window a window-system window is.
QWidget* WidgetOf(const QObject* object)
{
    const auto* window = qobject_cast<const QWindow*>(object);
    if (!window)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}
}  // namespace

class FramingComesLate::Desk : public QObject {
public:
    Desk(When when, const QMargins& frame) : frame_(frame), when_(when)
    {
        // What stands on the screen already was framed before.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (Managed(w) && w->isVisible()) {
                framed_.emplace_back(w);
                stack_.emplace_back(w);
            }
    }

    bool Framed(const QWidget* w) const
    {
        for (const QPointer<QWidget>& f : framed_)
            if (f == w)
                return true;
        return false;
    }

    void FrameAll()
    {
        // Stays set, so from here on the Show event frames each managed window whatever the chosen
        // moment is.
        all_ = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (Managed(w) && w->isVisible())
                Frame(w);
    }

    QMargins frame_;
    std::vector<QPointer<QWidget>> stack_;  // the front last

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (Managed(watched)) {
                // Managed has already established that the object is a QWidget, which makes the
                // static cast valid.
                auto* w = static_cast<QWidget*>(watched);
                ToFront(w);
                // An application's event filter runs before the receiver gets the event, so the
                // frame is in place when the window handles its own Show.
                if (all_ || when_ == When::AsShown)
                    Frame(w);
            }
            break;
        case QEvent::ZOrderChange:
            if (Managed(watched) && static_cast<QWidget*>(watched)->isVisible())
                ToFront(static_cast<QWidget*>(watched));
            break;
        case QEvent::Expose:
            // Expose goes to the QWindow, not to the widget, so the widget has to be looked up.
            // The event also comes when a window stops being exposed, hence the isExposed test.
            if (when_ == When::AsDrawn)
                if (QWidget* w = WidgetOf(watched); w && Managed(w) && w->isVisible() &&
                                                   static_cast<QWindow*>(watched)->isExposed())
                    Frame(w);
            break;
        case QEvent::Hide:
            if (Managed(watched)) {
                // A window taken off the screen loses its frame and its place in the order.
                Forget(framed_, static_cast<QWidget*>(watched));
                Forget(stack_, static_cast<QWidget*>(watched));
            }
            break;
        default:
            break;
        }
        // Returning false passes the event on to its receiver; the filter only watches.
        return false;
    }

private:
    static void Forget(std::vector<QPointer<QWidget>>& list, const QWidget* w)
    {
        // Also clears out entries whose widget has been destroyed, as their QPointer has become
        // null.
        std::erase_if(list, [w](const QPointer<QWidget>& p) { return !p || p == w; });
    }

    void Frame(QWidget* w)
    {
        if (!Framed(w))
            framed_.emplace_back(w);
    }

    void ToFront(QWidget* w)
    {
        // Removed before it is appended, so a window stands in the order once: with A, B, C,
        // raising A gives B, C, A.
        Forget(stack_, w);
        stack_.emplace_back(w);
    }

    When when_;
    bool all_ = false;
    std::vector<QPointer<QWidget>> framed_;
};

FramingComesLate::FramingComesLate(When when, const QMargins& frame) : desk_(std::make_unique<Desk>(when, frame))
{
    QCoreApplication::instance()->installEventFilter(desk_.get());
    Desk* desk = desk_.get();
    // The function holds a bare pointer to the Desk, so it must not be called after desk_ is gone;
    // the destructor replaces it first.
    WindowFrames::Replace([desk](const QWidget* w) { return desk->Framed(w) ? desk->frame_ : QMargins(); });
}

FramingComesLate::~FramingComesLate()
{
    WindowFrames::Replace({});
    QCoreApplication::instance()->removeEventFilter(desk_.get());
}

void FramingComesLate::Frame()
{
    desk_->FrameAll();
}

QRect FramingComesLate::FrameOf(const QWidget* window) const
{
    return window->geometry().marginsAdded(desk_->Framed(window) ? desk_->frame_ : QMargins());
}

const QWidget* FramingComesLate::Front() const
{
    // Walks from the end, where the front window is, and skips entries that are destroyed or not
    // visible.
    for (auto it = desk_->stack_.rbegin(); it != desk_->stack_.rend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

}  // namespace TestSupport
