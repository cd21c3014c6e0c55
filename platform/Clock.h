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

// Pins the clock: the given UTC moment and a fixed UTC offset (seconds east of Greenwich).
void SetFixed(const QDateTime& utc, int offsetSeconds = 0);
// Lets the clock run again from the system.
void Reset();

class ScopedFixed {
public:
    explicit ScopedFixed(const QDateTime& utc, int offsetSeconds = 0) { SetFixed(utc, offsetSeconds); }
    ~ScopedFixed() { Reset(); }
    ScopedFixed(const ScopedFixed&) = delete;
    ScopedFixed& operator=(const ScopedFixed&) = delete;
};

}  // namespace Clock
