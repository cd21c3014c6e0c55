#pragma once
// The serial port map of the library: the programs' own reader of "Ports.ini" (platform/plain, which has
// no Qt), so that the library keys the device the rig, rotor and cluster open for the same number. The
// library is told the data folder through the environment (BREVON_CW_DATA).

#include <string>

namespace cwdriver::PortMap {

std::string SerialDevice(const std::string& dataFolder, int number);

// The data folder the program handed over, empty when none.
std::string DataFolderFromEnvironment();

}  // namespace cwdriver::PortMap
