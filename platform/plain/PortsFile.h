#pragma once
// The serial port map, the one reader of it for the programs (platform/PortMap) and the CW library
// (cwdriver/PortMap), which has no Qt: port number n (COM1 = 1) is the device named by the line
// "COMn=<device>" of the "[Ports]" section of "Ports.ini" in the data folder, else /dev/ttyS<n-1>.
// Section and key are matched without regard to letter case, ";" begins a comment line, blanks around
// the key and the device go, and the first line for a port counts. The file is read as every text file
// of the programs is: only a regular file, a DOS end-of-file byte by the rule of PlainText::TextBytes,
// a line as UTF-8 where it is UTF-8 and as Windows-1252 where not. Devices are handed back in UTF-8.

#include <string>
#include <string_view>

namespace PortsFile {

inline constexpr const char* kFileName = "Ports.ini";

// The device the map text (the file's bytes) names for the port; empty when it names none.
std::string MappedDevice(std::string_view fileBytes, int portNumber);

// The device of a port number (1 and up) with the map in the data folder; empty for 0 or less. A map
// that is missing, no regular file or cannot be read names no device.
std::string DevicePath(const std::string& dataFolder, int portNumber);

}  // namespace PortsFile
