/*
 * Fills a Kernel from uname; when that fails, ok stays false and the texts empty.
 */
#include "platform/SysInfo.h"

#include <sys/utsname.h>

namespace SysInfo {

Kernel KernelGet()
{
    Kernel k;
    struct utsname u {};
    if (uname(&u) != 0)
        return k;
    k.ok = true;
    k.name = QString::fromLocal8Bit(u.sysname);
    k.release = QString::fromLocal8Bit(u.release);
    k.machine = QString::fromLocal8Bit(u.machine);
    // Names such as x86_64 and aarch64 contain "64"; s390x is 64-bit without saying so.
    k.is64 = k.machine.contains(QLatin1String("64")) || k.machine.startsWith(QLatin1String("s390x"));
    return k;
}

}  // namespace SysInfo
