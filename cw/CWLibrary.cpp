/*
 * Forwards each call to a replacement function if one is set, otherwise to the entry point of the
 * shared library, which is loaded on demand and then kept for later calls.
 */
#include "cw/CWLibrary.h"

#include "cw/CWSettings.h"
#include "platform/RtError.h"

#include <QCoreApplication>
#include <QString>
#include <dlfcn.h>

namespace CWLibrary {

namespace {
using Entry = int16_t (*)(int32_t, int32_t, int32_t);

std::function<int16_t(int32_t, int32_t, int32_t)>& Replacement()
{
    static std::function<int16_t(int32_t, int32_t, int32_t)> func;
    return func;
}

Entry Bound()
{
    static Entry entry = nullptr;
    // Only success is remembered: after a throw entry is still null, so the next call tries the
    // load again.
    if (entry)
        return entry;
    // Set ahead of dlopen, so that the library's own start-up code can already read it.
    if (CWLinks::Seams().DataFolder)
        qputenv("BREVON_CW_DATA", CWLinks::Seams().DataFolder().toLocal8Bit());
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libbrevcw32.so");
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw RtException(RtErr::FileNotFound, QStringLiteral("File not found: libbrevcw32.so"));
    entry = reinterpret_cast<Entry>(dlsym(handle, "CWFunc"));
    if (!entry)
        throw RtException(453, QStringLiteral("Specified DLL function not found"));
    return entry;
}
}  // namespace

int16_t CWFunc(int32_t code, int32_t a, int32_t b)
{
    if (Replacement())
        return Replacement()(code, a, b);
    return Bound()(code, a, b);
}

void Replace(std::function<int16_t(int32_t, int32_t, int32_t)> func)
{
    Replacement() = std::move(func);
}

}  // namespace CWLibrary
