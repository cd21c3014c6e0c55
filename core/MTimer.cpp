/*
 * Makes the caller wait while events are still handled: Pause converts the time through
 * PauseMilliseconds, then runs local event loops until a deadline passes.
 */
#include "core/MTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

namespace MTimer {

long long PauseMilliseconds(float seconds)
{
    // Written as a negated test so that NaN gives 0 too.
    if (!(seconds > 0))
        return 0;
    return static_cast<long long>(std::nearbyint(double(seconds) * 1000.0));
}

void Pause(float seconds)
{
    const long long ms = PauseMilliseconds(seconds);
    if (ms <= 0)
        return;
    // Without an application object no event loop can run, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // Long waits run in steps no longer than the platform timer accepts.
    const QDeadlineTimer deadline(std::chrono::milliseconds(ms), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        // At least 1 ms, so a remainder below that still waits on a timer.
        const long long left = std::max<long long>(1, deadline.remainingTime());
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Each step is capped at about 12 days; the deadline decides whether another follows.
        timer.start(int(std::min<long long>(left, INT_MAX / 2)));
        loop.exec(QEventLoop::AllEvents);
    }
}

}  // namespace MTimer
