#pragma once
// Serial port numbers as the option files keep them (COM1 = 1) turned into devices. The map is the file
// "Ports.ini" in the data folder: a "[Ports]" section with lines such as "COM3=/dev/ttyUSB0" (keys in any
// letter case, ";" starts a comment line). A number the file does not name is /dev/ttyS<n-1>. Every part
// of the program that opens a serial port asks here, so one file moves them all; the reader is the one
// the CW library reads the file with (platform/plain/PortsFile.h tells its rules).

#include "platform/plain/PortsFile.h"

#include <QString>

namespace PortMap {

inline constexpr const char* kFileName = PortsFile::kFileName;

// The device of a port number (1 and up); empty for 0 or less.
QString DevicePath(int portNumber, const QString& dataFolder);

// The device named for the port in the map text (the file's content), empty when it names none.
QString MappedDevice(const QString& mapText, int portNumber);

}  // namespace PortMap
