#pragma once
// The CW keying library as the program calls it: CWFunc(code, a, b) of libbrevcw32.so, found in the
// program's own folder and bound on the first call. A library or entry that cannot be found throws
// RtException 53 "File not found" or 453 "Specified DLL function not found" from that call.
//
// Before the first call the library is told the data folder (BREVON_CW_DATA), where it reads the port map.

#include <cstdint>
#include <functional>

class QString;

namespace CWLibrary {

int16_t CWFunc(int32_t code, int32_t a, int32_t b);

// Tests put a recorder in the library's place; an empty function restores the real library.
void Replace(std::function<int16_t(int32_t code, int32_t a, int32_t b)> func);

}  // namespace CWLibrary
