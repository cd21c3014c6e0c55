#include "cwdriver/PosixClock.h"

#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace cwdriver {

namespace {
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;
}  // namespace

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

PosixClock::PosixClock(TickFunction tick) : tick_(std::move(tick))
{
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

PosixClock::~PosixClock()
{
    Shutdown();
    if (timerFd_ >= 0)
        close(timerFd_);
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

uint32_t PosixClock::Start(uint32_t periodMs)
{
    if (periodMs == 0 || timerFd_ < 0 || wakeFd_ < 0)
        return 0;
    std::lock_guard guard(mutex_);
    if (quit_)
        return 0;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return 0;
        }
    }
    // Identifiers whose low 16 bits are 0 are skipped: callers read those bits as "stopped".
    do
        ++lastId_;
    while ((lastId_ & 0xFFFF) == 0);
    id_ = lastId_;
    periodMs_ = periodMs;
    running_ = true;
    restart_ = true;
    Wake();
    return id_;
}

void PosixClock::Stop()
{
    std::lock_guard guard(mutex_);
    running_ = false;
    id_ = 0;
    Wake();
}

void PosixClock::Shutdown()
{
    {
        std::lock_guard guard(mutex_);
        quit_ = true;
        running_ = false;
        id_ = 0;
        Wake();
    }
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void PosixClock::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
}

void PosixClock::Arm(int64_t deadlineNs)
{
    itimerspec when{};
    when.it_value.tv_sec = time_t(deadlineNs / kNsPerSecond);
    when.it_value.tv_nsec = long(deadlineNs % kNsPerSecond);
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &when, nullptr);
}

void PosixClock::Run()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    realTime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;

    int64_t deadline = 0;
    int64_t period = 0;
    uint32_t id = 0;
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {timerFd_, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
            std::lock_guard guard(mutex_);
            if (quit_)
                return;
            if (!running_) {
                id = 0;
                Arm(0);  // disarms
            } else if (restart_) {
                restart_ = false;
                id = id_;
                period = int64_t(periodMs_) * kNsPerMs;
                deadline = MonotonicNs() + period;
                Arm(deadline);
            }
        }
        if (!(fds[1].revents & POLLIN))
            continue;
        uint64_t expirations = 0;
        if (read(timerFd_, &expirations, sizeof expirations) != sizeof expirations || id == 0)
            continue;  // re-armed or stopped since poll looked
        {
            std::lock_guard guard(mutex_);
            if (!running_ || id != id_ || restart_)
                continue;
        }
        const int64_t now = MonotonicNs();
        if (now - deadline >= period / 2) {
            deadline = now + period;
            reanchored_.fetch_add(1, std::memory_order_relaxed);
        } else {
            deadline += period;
        }
        Arm(deadline);
        tick_(id);
    }
}

}  // namespace cwdriver
