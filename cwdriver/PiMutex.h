#pragma once
// A mutex that lends the priority of a thread waiting for it to the thread holding it
// (PTHREAD_PRIO_INHERIT). The real-time clock thread and the callers' threads share one: a caller that the
// system preempts while it holds the lock runs again at once at the clock's priority when the clock needs
// the lock, instead of waiting behind every busy normal thread. Uncontended, it costs what any mutex
// does. Meets BasicLockable, for std::lock_guard.

#include <pthread.h>

namespace cwdriver {

class PiMutex {
public:
    PiMutex()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~PiMutex() { pthread_mutex_destroy(&mutex_); }
    PiMutex(const PiMutex&) = delete;
    PiMutex& operator=(const PiMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t mutex_;
};

}  // namespace cwdriver
