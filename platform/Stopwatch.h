#pragma once
// Time that passes: waits, intervals and ages. The wall clock of Clock.h is for what is shown or stored;
// it can be set back or forward while the program runs (a time server's step, the operator), so what
// passes is measured here, on a monotonic clock that only moves forward.
//
// While a test pins the clock (Clock::SetFixed) the monotonic clock moves on as far as the pinned moment
// is moved forward, and stands still when it is set back, as the system's own monotonic clock does when
// the wall clock is stepped. When the clock runs again it goes on from where it stood.

#include <QtGlobal>

namespace Clock {

// Milliseconds on the monotonic clock, from an arbitrary start.
qint64 MonotonicMs();

// The time passed since a moment. Not started, it is invalid.
class Stopwatch {
public:
    // Starts now, or as if started agoMs milliseconds before.
    void Start(qint64 agoMs = 0) { start_ = MonotonicMs() - agoMs; }
    void Invalidate() { start_ = kNone; }
    bool IsValid() const { return start_ != kNone; }
    // Milliseconds since the start (0 while invalid).
    qint64 ElapsedMs() const { return IsValid() ? MonotonicMs() - start_ : 0; }

private:
    static constexpr qint64 kNone = -1;
    qint64 start_ = kNone;
};

// A moment to come. Not set, it never passes.
class Deadline {
public:
    void SetIn(qint64 ms) { due_ = MonotonicMs() + ms; }
    void Clear() { due_ = kNone; }
    bool IsSet() const { return due_ != kNone; }
    bool HasPassed() const { return IsSet() && MonotonicMs() >= due_; }

private:
    static constexpr qint64 kNone = -1;
    qint64 due_ = kNone;
};

}  // namespace Clock
