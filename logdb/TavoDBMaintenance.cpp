// Compact and repair of a log that is not open.
//
// Compacting writes a fresh copy of the chosen log into the working file "templog.log" beside it, keeps
// the log as it was under "oldlog.log" in the data folder and then puts the copy in the log's place in
// one rename: at every moment, a crash included, the log's path holds either the old log or the
// compacted one. Whatever step fails, the log stays at its path. The log is read with its side files
// (commits another program left in its "-wal" are part of it), and none of them is left beside the
// compacted copy to be read over it.
//
// Repairing salvages every readable row of a damaged log into a new file that takes the log's place;
// the damaged file is kept beside it, and the operator is told what could not be read.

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
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TavoDB {

namespace Internal {

void FileReplaceDefault(const QString& from, const QString& to, const QString& keptAs)
{
    Dao::FilePlace(from, to, keptAs);
}

FileReplaceFunction& FileReplace()
{
    static FileReplaceFunction replace = FileReplaceDefault;
    return replace;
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

bool SameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The compact after the file was chosen. False after its own message.
bool CompactSteps(const QString& path, const QString& old)
{
    // Beside the log, so that the rename that puts it in place stays within one file system.
    const QString temp = QFileInfo(path).absoluteDir().filePath(QStringLiteral("templog.log"));
    const QString unchanged = QStringLiteral("The log is unchanged at '") + path + QLatin1Char('\'');
    if (SameFile(path, temp) || SameFile(path, old)) {
        CompactFailure(unchanged, RtError::Make(RtErr::PathFileAccess,
                                                QStringLiteral("The log has the name of a working file of the compact; "
                                                               "copy it to another name first")));
        return false;
    }
    Dao::FileRemove(temp);
    try {
        Dao::CompactDatabase(path, temp);
    } catch (const RtException& e) {
        Dao::FileRemove(temp);
        CompactFailure(unchanged, e.Error());
        return false;
    }
    // The log as it was becomes "oldlog.log", replacing an earlier one, as the copy takes its place.
    Dao::FileRemove(old);
    try {
        Internal::FileReplace()(temp, path, old);
    } catch (const RtException& e) {
        CompactFailure(unchanged + QStringLiteral(".\r\nThe compacted copy is '") + temp + QLatin1Char('\''),
                       e.Error());
        return false;
    }
    return true;
}

bool SalvageLostAny(const Dao::RepairReport& report)
{
    for (const Dao::SalvagedTable& t : report.tables)
        if (t.LostAny())
            return true;
    return !report.notRebuilt.isEmpty();
}

// The operator's account of a salvage: where the damaged file is kept and what could not be read.
QString SalvageText(const QString& path, const Dao::RepairReport& report)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("The log file '") + path +
                   QStringLiteral("' was damaged. Every QSO and other entry that could be read was saved into a new "
                                  "log file of the same name.") +
                   crlf + QStringLiteral("The damaged file is kept as '") + report.sDamagedFile + QStringLiteral("'.") +
                   crlf + crlf;
    if (!SalvageLostAny(report))
        return text + QStringLiteral("Nothing was lost.");
    text += QStringLiteral("Could not be read:");
    for (const Dao::SalvagedTable& t : report.tables) {
        if (!t.LostAny())
            continue;
        QString lost = t.lRowsLost > 0 ? QStringLiteral("%1 %2").arg(t.lRowsLost).arg(t.lRowsLost == 1 ? QLatin1String("entry") : QLatin1String("entries"))
                                       : QString();
        if (t.bLostUncounted)
            lost = lost.isEmpty() ? QStringLiteral("an unknown number of entries")
                                  : lost + QStringLiteral(" and an unknown number more");
        text += crlf + QStringLiteral("  table ") + t.sName + QStringLiteral(": ") + lost + QStringLiteral(" (%1 saved)").arg(t.lRowsSaved);
    }
    for (const QString& item : report.notRebuilt)
        text += crlf + QStringLiteral("  not made again: ") + item;
    return text;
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
    // A stale "templog.log" is removed beside the chosen log, once the log is known not to be it.
    const QString old = MFiles::AppFilePath(QStringLiteral("oldlog.log"), false);
    QString path;
    const bool result = MaintenanceFileSelect(QStringLiteral("Compact"), path) && CompactSteps(path, old);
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
                if (report.Salvaged()) {
                    WaitClose(false);
                    Ui::MsgBox(SalvageText(path, report), Ui::OKOnly | (SalvageLostAny(report) ? Ui::Exclamation : Ui::Information),
                               QStringLiteral("Repair"));
                }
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
