#include "platform/Clock.h"
#include "platform/Stopwatch.h"

#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>
#include <ctime>

namespace Clock {

namespace {
bool gFixed = false;
QDateTime gUtc;
int gOffset = 0;
qint64 gMonotonicPinned = 0;  // the monotonic clock while pinned
qint64 gMonotonicAhead = 0;   // how far the monotonic clock runs ahead of the system's since a pin
qint64 gStepMs = 0;           // how far the pinned moment moves on after each reading

// The pinned moment, moved on by the step after it was read.
QDateTime PinnedReading()
{
    const QDateTime now = gUtc;
    if (gStepMs > 0) {
        gUtc = gUtc.addMSecs(gStepMs);
        gMonotonicPinned += gStepMs;
    }
    return now;
}

qint64 SystemMonotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}
}  // namespace

qint64 MonotonicMs()
{
    return gFixed ? gMonotonicPinned : SystemMonotonicMs() + gMonotonicAhead;
}

QDateTime NowUtc()
{
    return gFixed ? PinnedReading() : QDateTime::currentDateTimeUtc();
}

int YearUtc()
{
    if (gFixed)
        return gUtc.date().year();
    // The year changes only with the day: it is worked out again once a day has passed.
    static std::time_t dayStart = 0;
    static std::time_t nextDay = 0;
    static int year = 0;
    const std::time_t now = std::time(nullptr);
    if (now < dayStart || now >= nextDay) {
        std::tm parts{};
        gmtime_r(&now, &parts);
        year = parts.tm_year + 1900;
        dayStart = now - (parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec);
        nextDay = dayStart + 86400;
    }
    return year;
}

QDateTime NowLocal()
{
    if (!gFixed)
        return QDateTime::currentDateTime();
    return PinnedReading().toOffsetFromUtc(gOffset);
}

QDateTime LocalAt(const QDateTime& moment)
{
    return gFixed ? moment.toOffsetFromUtc(gOffset) : moment.toLocalTime();
}

int UtcOffsetSeconds()
{
    if (gFixed)
        return gOffset;
    return QDateTime::currentDateTime().offsetFromUtc();
}

int UtcOffsetSecondsAt(const QDateTime& utc)
{
    if (gFixed)
        return gOffset;
    return utc.toLocalTime().offsetFromUtc();
}

void SetFixed(const QDateTime& utc, int offsetSeconds, qint64 stepMs)
{
    const QDateTime to = utc.toUTC();
    if (!gFixed)
        gMonotonicPinned = MonotonicMs();
    else if (gUtc.isValid() && to > gUtc)
        gMonotonicPinned += gUtc.msecsTo(to);
    gFixed = true;
    gUtc = to;
    gOffset = offsetSeconds;
    gStepMs = stepMs;
}

void Reset()
{
    if (gFixed)
        gMonotonicAhead = std::max(gMonotonicAhead, gMonotonicPinned - SystemMonotonicMs());
    gFixed = false;
    gStepMs = 0;
}

}  // namespace Clock
