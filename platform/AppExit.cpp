#include "platform/AppExit.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <vector>

namespace AppExit {

namespace {

std::atomic<bool> gSkipExitHandlers{false};

std::vector<void (*)()>& Armed()
{
    static std::vector<void (*)()> armed;
    return armed;
}

void RunArmed()
{
    const std::vector<void (*)()> armed = std::exchange(Armed(), {});
    for (auto it = armed.rbegin(); it != armed.rend(); ++it)
        (*it)();
    // What the released objects handed over to be deleted later (a sound effect's sample) goes now: no
    // event loop runs again to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

void ReleaseWithApplication(void (*release)())
{
    std::vector<void (*)()>& armed = Armed();
    if (std::find(armed.begin(), armed.end(), release) != armed.end())
        return;
    if (armed.empty())
        qAddPostRoutine(RunArmed);
    armed.push_back(release);
}

void ExitHandlersSkip()
{
    gSkipExitHandlers = true;
}

void End(int code)
{
    if (!gSkipExitHandlers)
        std::exit(code);
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace AppExit
