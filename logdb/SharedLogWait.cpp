#include "logdb/SharedLogWait.h"

#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MTimer.h"
#include "platform/KeysHeld.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <memory>
#include <utility>

namespace TavoDB {

namespace {

// Keeps events of some kinds from the program's widgets while it lives: the clicks during a wait, which
// could start another command over the log (open or close it, start a batch) under the write that waits;
// the keys a hold hands on as it ends, when what they were typed for did not come.
class EventsKept : public QObject {
public:
    explicit EventsKept(QList<QEvent::Type> kinds) : kinds_(std::move(kinds))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventsKept() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventsKept(const EventsKept&) = delete;
    EventsKept& operator=(const EventsKept&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched->isWidgetType() && kinds_.contains(event->type());
    }

private:
    QList<QEvent::Type> kinds_;
};

class LogWait : public Dao::LockWait {
public:
    LogWait()
        : before_(LogWindowLink::Current().StatusText()),
          held_(std::make_shared<KeysHeld>(QApplication::activeWindow()))
    {
        LogWindowLink::Current().LogComment(SharedLogWaitText(), 0);
    }

    // A close of the main window meanwhile waits for the write (LongWork), which then waits no longer.
    bool Pause(int ms) override
    {
        if (LongWork::CloseWaiting())
            return false;
        MTimer::Pause(float(ms) / 1000.0f);
        return !LongWork::CloseWaiting();
    }

    void Over(bool got) override
    {
        // What the status line said before comes back, unless something said something else meanwhile.
        if (LogWindowLink::Current().StatusText() == SharedLogWaitText())
            LogWindowLink::Current().LogComment(before_, 0);
        if (!got) {
            const EventsKept dropped({QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride});
            held_.reset();
            return;
        }
        // The event that started the write (the Return that saves an entry) finishes first: the keys then
        // find the window as it left it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [held = std::move(held_)]() mutable { held.reset(); }, Qt::QueuedConnection);
    }

    QString Refusal(int seconds) const override
    {
        return QStringLiteral("The log is busy: another copy of Tavo has been writing to it for %1 seconds").arg(seconds);
    }

private:
    const LongWork::Scope work_;
    const EventsKept clicks_{{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease,
                              QEvent::Wheel}};
    QString before_;
    std::shared_ptr<KeysHeld> held_;
};

}  // namespace

QString SharedLogWaitText()
{
    return QStringLiteral("Waiting for the log: another copy is writing to it");
}

Dao::LockWaitStart SharedLogWait()
{
    return [] { return std::make_unique<LogWait>(); };
}

}  // namespace TavoDB
