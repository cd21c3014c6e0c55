#include "core/MFolderBrowser.h"

#include "core/MMsgBox.h"
#include "platform/Ui.h"

#include <QDir>
#include <exception>

namespace MFolderBrowser {

bool FolderBrowse(const QString& startFolder, const QString& prompt, QString& folder, QWidget* owner)
{
    folder.clear();
    try {
        // The picker's caption carries the prompt ("Select a folder for backups"): it says what the folder
        // is for, which a bare "Select Folder" would not.
        const QString title = prompt.trimmed().isEmpty() ? QStringLiteral("Select Folder") : prompt;
        const std::optional<QString> chosen = Ui::Current().AskFolder(title, startFolder, owner);
        if (!chosen || chosen->trimmed().isEmpty())
            return false;
        folder = QDir::cleanPath(QDir(startFolder).absoluteFilePath(chosen->trimmed()));
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Couldn't get folder name"), QStringLiteral("Folder Browser"));
    }
    return false;
}

}  // namespace MFolderBrowser
