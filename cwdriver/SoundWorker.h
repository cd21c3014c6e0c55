#pragma once
// The worker of CWDevices.h on a thread of its own, started with the first job. A job that never ends
// (an open that hangs for good) must not hold up the end of the program: Shutdown drops the jobs not
// started, waits a while for the one running and, when it is still running then, leaves the thread to
// end with the process.

#include "cwdriver/CWDevices.h"

#include <memory>

namespace cwdriver {

class ThreadWorker : public Worker {
public:
    ThreadWorker();
    ~ThreadWorker() override;
    ThreadWorker(const ThreadWorker&) = delete;
    ThreadWorker& operator=(const ThreadWorker&) = delete;

    bool Run(std::function<void()> job) override;
    bool WaitIdle(uint32_t ms) override;
    bool Overdue(uint32_t ms) override;
    void SetCued(std::function<void()> job) override;
    void Cue() override;
    // Ends the thread, dropping the jobs not started; false when a job was still running after ms (what
    // it works on must then be left as it is). The destructor gives a running job no time.
    bool Shutdown(uint32_t ms);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace cwdriver
