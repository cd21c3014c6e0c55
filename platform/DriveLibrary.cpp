/*
 * Loads shared libraries by name, looks up their functions, and turns Windows-style paths into
 * paths that exist on this system. Function keeps the handles of opened libraries in a table for
 * the life of the process. ResolvePath asks DriveFolder for the folder behind a drive letter, then
 * matches the path against the disk part by part.
 */
#include "platform/DriveLibrary.h"

#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

namespace DriveLibrary {

namespace {
// Keyed by full path, so after a change of Folder the same library name loads from the new place.
QHash<QString, void*>& Loaded()
{
    static QHash<QString, void*> handles;
    return handles;
}

// The entry of folder whose name equals name without regard to case; name itself when none does.
QString EntryIgnoringCase(const QString& folder, const QString& name)
{
    // An exact match wins over entries that differ in case, and saves listing the folder.
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}
}  // namespace

// Returned by reference so that callers can assign to it; the next call of Function uses the new
// value.
QString& Folder()
{
    static QString folder;
    return folder;
}

void* Function(const QString& library, const char* function)
{
    const QString folder = Folder().isEmpty() ? QCoreApplication::applicationDirPath() : Folder();
    const QString path = folder + QStringLiteral("/lib") + library + QStringLiteral(".so");
    void* handle = Loaded().value(path);
    if (!handle) {
        // RTLD_NOW makes an unresolved symbol fail here, as an exception, and not later in the
        // middle of a call. A failed load is not remembered, so the next call tries again.
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw RtException(RtErr::LibraryNotLoaded, QStringLiteral("Error in loading DLL ") + library);
        Loaded().insert(path, handle);
    }
    void* address = dlsym(handle, function);
    if (!address)
        throw RtException(RtErr::NoEntryPoint, QStringLiteral("Can't find DLL entry point ") +
                                                QString::fromLatin1(function) + QStringLiteral(" in ") + library);
    return address;
}

// Reads the map afresh on each call, so edits take effect at once. The first matching line wins.
QString DriveFolder(QChar letter, const QString& mapFile)
{
    QStringList lines;
    if (!TextFile::ReadLines(mapFile, lines))
        return {};
    bool inSection = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1String("[Drives]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0 || line.startsWith(QLatin1Char(';')))
            continue;
        const QString key = line.left(eq).trimmed();
        // The key is the bare letter: "D=" matches, "D:=" does not.
        if (key.size() == 1 && key[0].toUpper() == letter.toUpper())
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// With D=/media/cdrom, "D:\data\x.dat" becomes "/media/cdrom//data/x.dat"; the split drops the
// empty part. An unmapped "D:" stays as an ordinary first part.
QString ResolvePath(const QString& path, const QString& mapFile)
{
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter()) {
        const QString folder = DriveFolder(text[0], mapFile);
        if (!folder.isEmpty())
            text = folder + QLatin1Char('/') + text.mid(2);
    }
    const bool absolute = text.startsWith(QLatin1Char('/'));
    const bool trailing = text.endsWith(QLatin1Char('/'));
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString base = done.isEmpty() ? QStringLiteral(".") : done;
        if (!done.isEmpty() && !done.endsWith(QLatin1Char('/')))
            done += QLatin1Char('/');
        // Each part is looked up in the folder already corrected, so the case must be settled from
        // left to right.
        done += EntryIgnoringCase(base, part);
    }
    if (trailing && !done.endsWith(QLatin1Char('/')))
        done += QLatin1Char('/');
    return done;
}

}  // namespace DriveLibrary
