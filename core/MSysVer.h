#pragma once
// Which operating system the program runs on. Every version-dependent branch of the system takes the
// modern path for code 0.

#include <QString>

namespace MSysVer {

// Code (0 on this system: a modern platform), name with version, 64-bit flag. True when a name was found.
bool WindowsVersionGet(int& code, QString& name, bool& is64);

}  // namespace MSysVer
