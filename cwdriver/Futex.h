#pragma once
// A 32-bit word that a thread sleeps on and another wakes it through, with no lock between them: the
// waker neither waits nor allocates, so the element clock's thread can wake another (and be woken) at
// any time. A sleeper looks at what it is to do, notes the word, and sleeps only while the word still
// holds what it noted; a waker changes what there is to do, then steps the word and wakes it.

#include <atomic>
#include <climits>
#include <cstdint>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cwdriver {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "a thread sleeps on the word as a plain 32-bit futex word");

// Sleeps while the word still holds `seen`: until woken, or until the CLOCK_MONOTONIC time `untilNs`
// when that is above 0. This is the sleep of clock_nanosleep with TIMER_ABSTIME (the same high-resolution
// timer, absolute on the same clock) with a way for another thread to end it early.
inline void FutexWait(std::atomic<uint32_t>& word, uint32_t seen, int64_t untilNs = 0)
{
    constexpr int64_t kNsPerSecond = 1000000000;
    timespec until{};
    until.tv_sec = time_t(untilNs / kNsPerSecond);
    until.tv_nsec = long(untilNs % kNsPerSecond);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, seen,
            untilNs > 0 ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
}

// Steps the word and wakes every thread sleeping on it.
inline void FutexStepAndWake(std::atomic<uint32_t>& word)
{
    word.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, INT_MAX, nullptr,
            nullptr, 0);
}

}  // namespace cwdriver
