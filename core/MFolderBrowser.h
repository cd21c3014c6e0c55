#pragma once
// Asks the operator for a folder.

#include <QString>

class QWidget;

namespace MFolderBrowser {

// Shows the folder picker at the start folder with the prompt as its caption. True with the full path of
// the chosen folder in folder; False (folder empty) when nothing was chosen.
bool FolderBrowse(const QString& startFolder, const QString& prompt, QString& folder, QWidget* owner = nullptr);

}  // namespace MFolderBrowser
