#pragma once
// The serial port map, read without Qt: port number n is the device named by the line "COMn=<device>" of
// the [Ports] section of "Ports.ini" in the data folder, else /dev/ttyS<n-1>. The programs read the same
// file; the library is told the folder through the environment (BREVON_CW_DATA).

#include <string>

namespace cwdriver::PortMap {

std::string SerialDevice(const std::string& dataFolder, int number);

// The data folder the program handed over, empty when none.
std::string DataFolderFromEnvironment();

}  // namespace cwdriver::PortMap
