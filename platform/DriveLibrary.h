#pragma once
// The callbook libraries of other makers that read a callbook from a drive, and the drives themselves.
//
// A library "name" is the file lib<name>.so in the library folder (the program's own folder unless a test
// names another); it is loaded at the first call of one of its functions and stays loaded. A drive letter
// of the options ("D:") names a folder through the drive map "Drives.ini" of the data folder:
//     [Drives]
//     D=/media/cdrom
// File names below a drive are matched without regard to case, as the callbooks' own media name them.

#include <QString>

namespace DriveLibrary {

// The folder libraries are loaded from; empty: the program's folder.
QString& Folder();

// The address of a library function. Throws RtException 48 when the library cannot be loaded and 453
// when it lacks the function.
void* Function(const QString& library, const char* function);

// The folder a drive letter maps to in the drive map file; empty when the letter is not mapped.
QString DriveFolder(QChar letter, const QString& mapFile);

// A path with "\" turned into "/", its leading "X:" replaced by the drive's folder, and each part that
// exists under another letter case replaced by the name found on disk. Parts that do not exist stay as
// written.
QString ResolvePath(const QString& path, const QString& mapFile);

}  // namespace DriveLibrary
