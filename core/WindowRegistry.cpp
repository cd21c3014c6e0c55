/*
 * Keeps one registry per process; a reset overwrites it in place, so references stay valid.
 */
#include "core/WindowRegistry.h"

WindowRegistry& WindowRegistry::Current()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::Reset()
{
    Current() = WindowRegistry();
}
