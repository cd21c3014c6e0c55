#include "core/ProgramOptions.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
const QString kTitle = QStringLiteral("Initialize Options");

// A file name that names a folder or a drive as well.
bool HoldsFolder(const QString& name)
{
    return name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('/'));
}

bool Fail(const QString& message)
{
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    return false;
}

// The operator's own folder for the programs' files ($XDG_DATA_HOME/Brevon, else ~/.local/share/Brevon),
// made when it is missing. Empty when there is no home to put it in.
QString PerUserDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(QStringLiteral("Brevon"));
    QDir().mkpath(folder);
    return folder;
}
}  // namespace

ProgramOptions& ProgramOptions::Current()
{
    static ProgramOptions options;
    return options;
}

void ProgramOptions::ResetCurrent()
{
    Current() = ProgramOptions();
}

bool ProgramOptions::OptionsInitialize(const QString& defaultIniName, const QStringList& arguments)
{
    bOptionMulti = false;
    bRunningAsExe = false;
    bDebugging = false;

    try {
        // The shell has already cut the line into words and removed their quotes; an empty word where a
        // switch or a name is expected ends the line.
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& word = arguments[i];
            if (word.isEmpty())
                break;
            const QString upper = word.toUpper();
            auto value = [&]() { return i + 1 < arguments.size() ? arguments[++i] : QString(); };
            if (upper == QLatin1String("-MULTI"))
                bOptionMulti = true;
            else if (upper == QLatin1String("-INI"))
                sIniFileName = value();
            else if (upper == QLatin1String("-INSTALL"))
                sInstallAreaName = value();
            else if (upper == QLatin1String("-DATA"))
                sDataAreaName = value();
            else if (upper == QLatin1String("-HISTORY"))
                sHistoryName = value();
            else if (upper == QLatin1String("-LOG"))
                sDefaultLogName = value();
            else if (upper == QLatin1String("-DEBUG"))
                bDebugging = true;
            else if (word.startsWith(QLatin1Char('-')))
                return Fail(QStringLiteral("Unknown option: ") + word);
            else
                sIniFileName = word;
        }

        if (sInstallAreaName.isEmpty())
            sInstallAreaName = SettingsStore::Value(QStringLiteral("Options"), QStringLiteral("InstallFolder"));
        if (sDataAreaName.isEmpty())
            sDataAreaName = SettingsStore::Value(QStringLiteral("Options"), QStringLiteral("DataFolder"));
        if (sInstallAreaName.isEmpty())
            sInstallAreaName = qEnvironmentVariable("BREVON");
        if (sDataAreaName.isEmpty())
            sDataAreaName = qEnvironmentVariable("BREVONDATA");
        // The program's own folder holds what was shipped and is no place of the operator's: with no
        // folder named at all, the files the programs write go to the operator's own folder. An install
        // folder named on purpose (a copy kept on a stick) holds the data as well.
        if (sInstallAreaName.isEmpty()) {
            sInstallAreaName = QCoreApplication::applicationDirPath();
            if (sDataAreaName.isEmpty())
                sDataAreaName = PerUserDataFolder();
        }
        if (sDataAreaName.isEmpty())
            sDataAreaName = sInstallAreaName;

        if (sIniFileName.isEmpty())
            sIniFileName = defaultIniName;
        if (sHistoryName.isEmpty())
            sHistoryName = QStringLiteral("Tavo.his");

        // A folder that names a file would fail later at every file the program opens in it.
        int attributes = 0;
        if (!MFiles::FileAttrGet(sInstallAreaName, attributes, false))
            return Fail(QStringLiteral("Can't access install folder '") + sInstallAreaName + QLatin1Char('\''));
        if (!(attributes & MFiles::AttrDirectory))
            return Fail(QStringLiteral("Install folder '") + sInstallAreaName + QStringLiteral("' is a file, not a folder"));
        if (!MFiles::FileAttrGet(sDataAreaName, attributes, false))
            return Fail(QStringLiteral("Can't access data folder '") + sDataAreaName + QLatin1Char('\''));
        if (!(attributes & MFiles::AttrDirectory))
            return Fail(QStringLiteral("Data folder '") + sDataAreaName + QStringLiteral("' is a file, not a folder"));
        if (HoldsFolder(sIniFileName))
            return Fail(QStringLiteral("Option file name '") + sIniFileName +
                        QStringLiteral("' cannot include a drive or folder name, please provide a file name only"));
        if (HoldsFolder(sHistoryName))
            return Fail(QStringLiteral("History file name '") + sHistoryName +
                        QStringLiteral("' cannot include a drive or folder name, please provide a file name only"));
        // The option file is read at the start and written over at the end: one that is no regular file
        // (a FIFO would keep the start waiting) is refused before either.
        const QString optionFile = QDir(sDataAreaName).filePath(sIniFileName);
        if (TextFile::KindOf(optionFile) == TextFile::PathKind::Other)
            return Fail(QStringLiteral("Option file ") + TextFile::NotRegularText(optionFile));
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't initialize program options"), e.Error(), kTitle, 48);
        return false;
    }

    bRunningAsExe = true;
    return true;
}
