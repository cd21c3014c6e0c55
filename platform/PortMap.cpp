/*
 * Forwards both lookups to PortsFile, converting between QString and std::string on the way in and
 * out.
 */
#include "platform/PortMap.h"

#include <QFile>

namespace PortMap {

QString MappedDevice(const QString& mapText, int portNumber)
{
    return QString::fromStdString(PortsFile::MappedDevice(mapText.toStdString(), portNumber));
}

QString DevicePath(int portNumber, const QString& dataFolder)
{
    // The folder is passed in the encoding Qt uses for file names, not necessarily toStdString's
    // UTF-8.
    return QString::fromStdString(PortsFile::DevicePath(QFile::encodeName(dataFolder).toStdString(), portNumber));
}

}  // namespace PortMap
