#pragma once
// What operating system the program runs on.

#include <QString>

namespace SysInfo {

struct Kernel {
    bool ok = false;
    QString name;     // "Linux"
    QString release;  // "6.1.0-18-amd64"
    QString machine;  // "x86_64"
    bool is64 = false;
};

Kernel KernelGet();

}  // namespace SysInfo
