#pragma once
// The command line and the folders every file of the system is found in.

#include <QString>
#include <QStringList>

class ProgramOptions {
public:
    QString sIniFileName;      // option file, a bare name in the data folder
    QString sInstallAreaName;  // install folder: shipped files, help, read-me texts
    QString sDataAreaName;     // data folder: option file, logs, history, backups
    QString sHistoryName;      // cluster terminal history file, a bare name in the data folder
    QString sDefaultLogName;   // log to open at start-up instead of the options' one; empty when not given
    bool bOptionMulti = false;
    bool bDebugging = false;
    bool bRunningAsExe = false;

    // Fills every member from the command line words (without the program name), the settings store,
    // the environment and the program's folder. False after a message: start-up then ends.
    bool OptionsInitialize(const QString& defaultIniName, const QStringList& arguments);

    // The one instance of the run.
    static ProgramOptions& Current();
    static void ResetCurrent();
};
