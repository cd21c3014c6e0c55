// Compact and repair of a log that is not open. Compacting writes a fresh copy of the chosen log into
// the working file "templog.log", keeps the log as it was under "oldlog.log" and puts the copy in its
// place; both working files live in the data folder. Whatever step fails, the log stays at its path.

#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/Wait.h"
#include "core/WindowRegistry.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "logdb/TavoDBInternal.h"
#include "platform/Dao.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace TavoDB {

namespace Internal {

bool FileMoveDefault(const QString& from, const QString& to, QString& error)
{
    QFile file(from);
    if (file.rename(to))
        return true;
    error = file.errorString();
    return false;
}

FileMoveFunction& FileMove()
{
    static FileMoveFunction move = FileMoveDefault;
    return move;
}

}  // namespace Internal

namespace {

const QString kCompactFailure = QStringLiteral("DBCompact - Couldn't compact log file");

// Closes the wait window; linger false closes it at once (before an error box).
void WaitClose(bool linger)
{
    if (Wait* wait = Wait::Loaded()) {
        if (!linger)
            wait->xLingerTime = 0;
        Wait::Unload();
    }
}

void CompactFailure(const QString& where, const RtError& error)
{
    WaitClose(false);
    MMsgBox::ErrorMessageShow(kCompactFailure + QStringLiteral("\r\n\r\n") + where, &error, QStringLiteral("Compact"), 48);
}

RtError MoveError(const QString& from, const QString& to, const QString& reason)
{
    return RtError::Make(RtErr::PathFileAccess,
                         QStringLiteral("Can't move '") + from + QStringLiteral("' to '") + to + QStringLiteral("': ") + reason);
}

bool SameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The compact after the file was chosen. False after its own message.
bool CompactSteps(const QString& path, const QString& temp, const QString& old)
{
    const QString unchanged = QStringLiteral("The log is unchanged at '") + path + QLatin1Char('\'');
    if (SameFile(path, temp) || SameFile(path, old)) {
        CompactFailure(unchanged, RtError::Make(RtErr::PathFileAccess,
                                                QStringLiteral("The log has the name of a working file of the compact; "
                                                               "copy it to another name first")));
        return false;
    }
    try {
        Dao::CompactDatabase(path, temp);
    } catch (const RtException& e) {
        QFile::remove(temp);
        CompactFailure(unchanged, e.Error());
        return false;
    }
    const QString copyKept = QStringLiteral(".\r\nThe compacted copy is '") + temp + QLatin1Char('\'');
    QFile::remove(old);
    QString reason;
    if (!Internal::FileMove()(path, old, reason)) {
        CompactFailure(unchanged + copyKept, MoveError(path, old, reason));
        return false;
    }
    if (!Internal::FileMove()(temp, path, reason)) {
        const RtError error = MoveError(temp, path, reason);
        QString back;
        if (Internal::FileMove()(old, path, back))
            CompactFailure(unchanged + copyKept, error);
        else
            CompactFailure(QStringLiteral("The log is now '") + old + QLatin1Char('\'') + copyKept, error);
        return false;
    }
    return true;
}

}  // namespace

bool MaintenanceFileSelect(const QString& operation, QString& path)
{
    if (!Tavo::Get().sCurrentLogPath.isEmpty() || Get().oLogDatabase) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("You must close the currently open log before doing a compact or repair"), nullptr,
            QStringLiteral("Log Compact/Repair"), 48);
        return false;
    }
    try {
        const int answer = Ui::MsgBox(
            QStringLiteral("Are you sure you want to do a ") + operation.toLower() + QStringLiteral("?\r\n\r\n") +
                QStringLiteral("See the help file section 'Log Files - Log File Maintenance' for information about log "
                               "file compacting/repairing."),
            Ui::YesNo | Ui::Question | Ui::DefaultButton2, QCoreApplication::applicationName());
        if (answer != Ui::Yes)
            return false;
        QString chosen;
        if (!MFiles::FileDialogOpen(MFiles::FlagFullPath, ProgramOptions::Current().sDataAreaName, chosen,
                                    QStringLiteral("Log Files (*.log)|*.log|All Files (*.*)|*.*"), nullptr,
                                    WindowRegistry::Current().oLogForm, QStringLiteral("Select File to ") + operation))
            return false;
        LogWindowLink::Current().AppPointerBusy(true);
        MCommon::WaitMessageShow(operation + QStringLiteral("ing log file ") + chosen);
        path = chosen;
        return true;
    } catch (const RtException& e) {
        Internal::Show(QStringLiteral("Couldn't set up to ") + operation + QStringLiteral(" log file"), e,
                       QStringLiteral("Compact/Repair Setup"));
        return false;
    }
}

bool LogCompact()
{
    const QString temp = MFiles::AppFilePath(QStringLiteral("templog.log"), false);
    const QString old = MFiles::AppFilePath(QStringLiteral("oldlog.log"), false);
    QFile::remove(temp);
    QString path;
    const bool result = MaintenanceFileSelect(QStringLiteral("Compact"), path) && CompactSteps(path, temp, old);
    WaitClose(true);
    LogWindowLink::Current().AppPointerBusy(false);
    return result;
}

bool LogRepair()
{
    QString path;
    bool result = false;
    if (MaintenanceFileSelect(QStringLiteral("Repair"), path)) {
        try {
            const Dao::RepairReport report = Dao::RepairDatabase(path);
            if (report.IsSound()) {
                result = true;
            } else {
                // The engine ran but the file is still damaged: that is no repair.
                WaitClose(false);
                MMsgBox::ErrorMessageShow(
                    QStringLiteral("Couldn't repair log file"),
                    RtError::Make(Dao::Err::EngineError, Dao::ErrorDescription(Dao::Err::EngineError,
                                                                               report.problemsLeft.join(QStringLiteral("; ")))),
                    QStringLiteral("Repair"), 48);
            }
        } catch (const RtException& e) {
            WaitClose(false);
            Internal::Show(QStringLiteral("Couldn't repair log file"), e, QStringLiteral("Repair"));
        }
    }
    WaitClose(true);
    LogWindowLink::Current().AppPointerBusy(false);
    return result;
}

}  // namespace TavoDB
