#pragma once
// The clock: local time, UTC and the current UTC offset. Tests pin it to a fixed moment. The wall clock
// is for what is shown or stored; time that passes (waits, intervals, ages) is measured with the
// monotonic clock of Stopwatch.h, which pinning moves on as far as the pinned moment moves forward.

#include <QDateTime>

namespace Clock {

QDateTime NowUtc();
// The year of NowUtc, cheaply: readers ask it for every date they meet.
int YearUtc();
// The local wall-clock time (its date() and time() are the local ones).
QDateTime NowLocal();
// Local time minus UTC, in seconds, at this moment.
int UtcOffsetSeconds();
// Local time minus UTC, in seconds, at the given moment (summer time as it was then).
int UtcOffsetSecondsAt(const QDateTime& utc);

// The local wall-clock time of a moment (as NowLocal gives it for the moment it reads).
QDateTime LocalAt(const QDateTime& moment);

// Pins the clock: the given UTC moment and a fixed UTC offset (seconds east of Greenwich). With a step,
// the pinned moment moves on by that many milliseconds after every reading of NowUtc or NowLocal, so a
// test can let the clock pass a moment between two readings.
void SetFixed(const QDateTime& utc, int offsetSeconds = 0, qint64 stepMs = 0);
// Lets the clock run again from the system.
void Reset();

class ScopedFixed {
public:
    explicit ScopedFixed(const QDateTime& utc, int offsetSeconds = 0, qint64 stepMs = 0)
    {
        SetFixed(utc, offsetSeconds, stepMs);
    }
    ~ScopedFixed() { Reset(); }
    ScopedFixed(const ScopedFixed&) = delete;
    ScopedFixed& operator=(const ScopedFixed&) = delete;
};

}  // namespace Clock
