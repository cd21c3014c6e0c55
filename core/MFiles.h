#pragma once
// File dialogs, program paths and folders.

#include <QString>

namespace MFiles {

// File attribute bits as the system keeps them.
enum Attribute : int { AttrReadOnly = 1, AttrHidden = 2, AttrSystem = 4, AttrDirectory = 16, AttrArchive = 32 };

// Reads the attributes of a file or folder. False when they cannot be read; with report, the error box
// says so (title "File Open").
bool FileAttrGet(const QString& path, int& attributes, bool report);

}  // namespace MFiles
