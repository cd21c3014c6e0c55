#include "platform/PortMap.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

namespace PortMap {

QString MappedDevice(const QString& mapText, int portNumber)
{
    const QString wanted = QStringLiteral("COM") + QString::number(portNumber);
    bool inPorts = false;
    for (const QString& raw : TextFile::SplitLines(mapText)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inPorts = line.compare(QLatin1String("[Ports]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inPorts || equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

QString DevicePath(int portNumber, const QString& dataFolder)
{
    if (portNumber <= 0)
        return QString();
    const QString path = QDir(dataFolder).filePath(QLatin1String(kFileName));
    QString text;
    if (!dataFolder.isEmpty() && QFile::exists(path) && TextFile::ReadText(path, text)) {
        const QString device = MappedDevice(text, portNumber);
        if (!device.isEmpty())
            return device;
    }
    return QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1);
}

}  // namespace PortMap
