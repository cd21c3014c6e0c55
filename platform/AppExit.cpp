/*
 * Keeps two lists of plain function pointers and uses them at different moments: the release
 * routines when the application object is destroyed, the thread tests in End, which picks between
 * exit and _exit. Neither list takes the same pointer twice.
 */
#include "platform/AppExit.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <vector>

namespace AppExit {

namespace {

std::vector<bool (*)()>& SkipTests()
{
    static std::vector<bool (*)()> tests;
    return tests;
}

std::vector<void (*)()>& Armed()
{
    static std::vector<void (*)()> armed;
    return armed;
}

void RunArmed()
{
    // Emptying the list before the walk lets a routine arm itself again: it goes into a fresh
    // list, and RunArmed is registered anew.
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

void ExitHandlersSkipWhile(bool (*running)())
{
    std::vector<bool (*)()>& tests = SkipTests();
    if (std::find(tests.begin(), tests.end(), running) == tests.end())
        tests.push_back(running);
}

void End(int code)
{
    const std::vector<bool (*)()>& tests = SkipTests();
    if (std::none_of(tests.begin(), tests.end(), [](bool (*running)()) { return running(); }))
        std::exit(code);
    // _exit does not write out stdio's buffers, as std::exit would.
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace AppExit
