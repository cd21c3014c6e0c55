// The download-and-validate command and the check of a downloaded report.

#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "lotw/LOTWDownload.h"
#include "lotw/MLoTW.h"
#include "platform/RtError.h"

#include <QCoreApplication>
#include <QFile>

namespace MLoTW {

bool DownloadCheck(const QString& sPath)
{
    const QString title = QStringLiteral("Check LoTW Data");
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        QString message = QStringLiteral("Can't check downloaded data from LoTW site");
        if (!sPath.isEmpty())
            message += QStringLiteral(" from '") + sPath + QLatin1Char('\'');
        MMsgBox::ErrorMessageShow(message, RtError::Make(53, file.errorString()), title);
        return false;
    }
    LogWindowLink& main = LogWindowLink::Current();
    // A stop request left from earlier work would end the loop before the first line.
    main.StopRequestSet(false);
    bool records = false;
    int32_t lines = 0;
    while (!file.atEnd() && !main.StopRequested()) {
        if (++lines % 20 == 0)
            QCoreApplication::processEvents();
        const QByteArray line = file.readLine().toLower();
        // Both parts must stand on the same line: "Username/password incorrect" is taken as a
        // refused login, "password" with "incorrect" on the next line is not.
        if ((line.contains("username") || line.contains("password")) && line.contains("incorrect")) {
            MMsgBox::ErrorMessageShow(QStringLiteral("No QSL info records were found.\r\n"
                                                     "Bad LoTW user name or password was supplied for download"),
                                      nullptr, title);
            return false;
        }
        // The line is already in lower case, so "<CALL:5>" is found as "<call:5>".
        if (line.contains("<call"))
            records = true;  // read on: a login complaint further down still counts
    }
    if (records)
        return true;
    // A stop (a close of the main window) before the check came to a record says nothing of the file.
    if (main.StopRequested()) {
        LongWork::CountSay(QStringLiteral("LoTW data downloaded to '%1', not validated").arg(sPath), title);
        return false;
    }
    MMsgBox::ErrorMessageShow(QStringLiteral("No LoTW records were downloaded!"), nullptr, title);
    return false;
}

// Returns true only when the validation itself does; a dialog left without OK, a failed check or
// an exception gives false. All of these paths run through the clean-up at the end.
bool LoTWDownloadValidate()
{
    const LongWork::Scope work;  // a close meanwhile stops the run as Stop does
    LogWindowLink& main = LogWindowLink::Current();
    bool result = false;
    try {
        main.SetMousePointer(LogWindowLink::PointerBusy);
        main.LogModeSwitch(11);
        main.LogComment(QStringLiteral("Downloading LoTW data..."), 0);
        bool ok = false;
        {
            // The block destroys the dialog before the check starts, so its answer is copied out
            // first.
            LOTWDownload dialog;
            dialog.Run();
            ok = dialog.bOKFlag;
        }
        if (ok) {
            const TavoInfo& info = TavoInfo::Current();
            QString path = info.sLOTWFolder;
            // "C:/LoTW" and "C:/LoTW/" both lead to one separator before the file name.
            if (!path.endsWith(QLatin1Char('/')))
                path += QLatin1Char('/');
            path += info.sLOTWFilename;
            // The path is never empty here, so LoTWDataValidate does not ask for a file; false
            // also spares the operator the apply warning and the backup.
            if (DownloadCheck(path))
                result = LoTWDataValidate(path, false);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get data from LoTW site"), QStringLiteral("LoTW Download"));
        result = false;
    }
    main.LogModeSwitch(4);
    main.SetMousePointer(LogWindowLink::PointerNormal);
    // Has to follow the mode switch, because it chooses what to show from the current log mode.
    MainEntryShow();
    return result;
}

}  // namespace MLoTW
