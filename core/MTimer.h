#pragma once
// The one blocking wait of the system: the caller stops while window, port, socket and timer events go on
// being handled.

namespace MTimer {

// Returns after about that many seconds, having processed events meanwhile. Returns at once for 0 or less,
// or when the wait rounds to 0 ms. Pauses may nest: each has its own timer and loop, and each ends when its
// own time is up (an outer pause whose time ran out during an inner one ends as the inner one returns).
void Pause(float seconds);

// The timer interval a pause of that many seconds uses: milliseconds rounded, halves to even.
long long PauseMilliseconds(float seconds);

}  // namespace MTimer
