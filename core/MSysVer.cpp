/*
 * Reports the kernel's name and release as the system version; the outputs are reset first, so
 * failure leaves no old values.
 */
#include "core/MSysVer.h"

#include "platform/SysInfo.h"

namespace MSysVer {

bool WindowsVersionGet(int& code, QString& name, bool& is64)
{
    code = 0;
    name.clear();
    is64 = false;
    const SysInfo::Kernel kernel = SysInfo::KernelGet();
    if (!kernel.ok)
        return false;
    is64 = kernel.is64;
    name = kernel.name + QLatin1Char(' ') + kernel.release;
    return true;
}

}  // namespace MSysVer
