#pragma once
// Program-wide values that several subsystems read, kept in one place so that tests can reset them.

#include <QString>

namespace Tavo {

struct State {
    int iWindowsVersion = 0;     // 0: a modern platform
    QString sWindowsVersion;     // operating system name and version
    bool bWindows64 = false;
    int iMyCountryIndex = 0;     // the operator's own country
    QString sCurrentLogPath;     // the open log's path
};

State& Get();
void Reset();

}  // namespace Tavo
