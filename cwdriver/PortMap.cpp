/*
 * Passes a port number and data folder on to PortsFile, and reads that folder from the
 * environment, empty when the variable is unset.
 */
#include "cwdriver/PortMap.h"

#include "platform/plain/PortsFile.h"

#include <cstdlib>

namespace cwdriver::PortMap {

std::string SerialDevice(const std::string& dataFolder, int number)
{
    return PortsFile::DevicePath(dataFolder, number);
}

std::string DataFolderFromEnvironment()
{
    const char* folder = std::getenv("BREVON_CW_DATA");
    return folder ? std::string(folder) : std::string();
}

}  // namespace cwdriver::PortMap
