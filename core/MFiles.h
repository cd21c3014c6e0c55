#pragma once
// File dialogs, program paths and folders.
//
// Paths use "/" as their only separator and are absolute when they start with "/". Nothing here changes
// the letter case of a path it opens.

#include <QString>

class QFile;
class QWidget;

namespace MFiles {

// File attribute bits as the system keeps them.
enum Attribute : int { AttrReadOnly = 1, AttrHidden = 2, AttrSystem = 4, AttrDirectory = 16, AttrArchive = 32 };

// The flag word of FileDialogOpen.
enum DialogFlag : int {
    FlagWrite = 1,          // open the chosen file for writing (its content is replaced)
    FlagAppend = 2,         // open it for appending
    FlagRead = 4,           // open it for reading
    FlagMustExist = 8,      // the file must exist
    FlagCheckExists = 16,   // look whether the file exists already
    FlagAskReplace = 32,    // ask before an existing file is replaced (with FlagAppend: replace or append)
    FlagReport = 128,       // report instead of asking (see FileDialogOpen)
    FlagFullPath = 256,     // hand back the full path, otherwise the bare file name
    FlagNoLogFiles = 512,   // refuse names that end in ".log"
    FlagSaveDialog = 1024,  // show the save dialog (also shown for FlagWrite and FlagAppend)
};

// Reads the attributes of a file or folder. False when they cannot be read; with report, the error box
// says so (title "File Open").
bool FileAttrGet(const QString& path, int& attributes, bool report);

// Asks for a file through the Ui seam and opens it as the flag word says.
//  - initialFolder: where the dialog starts; fileName: the suggested name in, the chosen name out (the full
//    path with FlagFullPath, else the bare name);
//  - filter: "Text (*.txt)|*.txt|All Files (*.*)|*.*" pairs or a Qt filter; empty means all files;
//  - file: opened (binary; the caller reads and writes through platform/TextFile) under the caller's
//    handle when an open bit is set and the answer is True; left closed otherwise; may be null;
//  - owner: the window the dialog belongs to; title: the dialog's title, also the title of its messages;
//  - defaultExtension: appended with "." when the file-name part of the chosen path has no ".".
// With FlagCheckExists and an existing file: FlagReport refuses it, FlagAskReplace asks (with FlagAppend
// through the Append/Replace window); with FlagMustExist a missing file ends the routine, or with
// FlagReport is reported and the dialog shown again. False when cancelled or refused.
bool FileDialogOpen(int flags, const QString& initialFolder, QString& fileName, const QString& filter,
                    QFile* file, QWidget* owner, const QString& title,
                    const QString& defaultExtension = QString());

// A program file: a bare name joined with the install folder (install True) or the data folder. An
// absolute name, or any name when the folder is empty, comes back unchanged.
QString AppFilePath(const QString& fileName, bool install);

// Gives the data folder the install folder's copy of a settings file the program ships with its
// defaults, when the data folder has none yet (a new operator's first start), so that the first use of
// the settings finds them as a fresh install should. The copy is the operator's to change. Nothing is
// done when the data folder already has the file, when both folders are one, or when the install folder
// has no such file. False only when a copy was due and failed.
bool DefaultFileProvide(const QString& fileName);

// The file-name part of a path; with noExtension everything from the last "." on is cut first.
QString FileNameOnly(const QString& path, bool noExtension);

// Splits a path at its last "/": folder before it, name after it (at most 999 characters). Without a
// "/" the folder is empty.
void PathSplit(const QString& path, QString& folder, QString& fileName);

// Splits a name at its last ".": base before it, extension after it (at most 999 characters).
void ExtensionSplit(const QString& fileName, QString& base, QString& extension);

// Creates a new, empty temporary file ("Tavo" + a unique part + ".tmp") in the data folder and returns
// its full path; the caller removes it. Empty when no file could be created. The file carries the mark
// of a working file of this process (an extended attribute naming it), by which StaleWorkFilesRemove
// knows it; on a file system that keeps no such attribute the file goes unmarked, and is only ever
// removed by its caller.
QString TempFileName();

// Removes the working files (TempFileName) that copies of the program killed before their end left in
// the folders TempFileName uses: only a plain file of this user named as it names them, carrying its
// mark, whose process no longer runs. Nothing is removed while another copy of the program runs: this
// copy first takes the run lock at lockPath (empty: the user's own in the runtime folder) alone, then
// holds it shared for the rest of its life, so that a later copy finds it running. The number of files
// removed.
int StaleWorkFilesRemove(const QString& lockPath = QString());

// The Qt form of a filter given as "description|pattern|..." pairs (a Qt filter passes unchanged).
QString FilterToQt(const QString& filter);

}  // namespace MFiles
