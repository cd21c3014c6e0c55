#include "core/MFiles.h"

#include "core/MMsgBox.h"

#include <QFileInfo>

namespace MFiles {

bool FileAttrGet(const QString& path, int& attributes, bool report)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        if (report)
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't access '") + path + QStringLiteral("'."),
                                      RtError::Make(path.isEmpty() ? RtErr::BadFileName : RtErr::FileNotFound),
                                      QStringLiteral("File Open"), 48);
        return false;
    }
    int a = 0;
    if (info.isDir())
        a |= AttrDirectory;
    else
        a |= AttrArchive;
    if (!info.isWritable())
        a |= AttrReadOnly;
    if (info.fileName().startsWith(QLatin1Char('.')))
        a |= AttrHidden;
    attributes = a;
    return true;
}

}  // namespace MFiles
