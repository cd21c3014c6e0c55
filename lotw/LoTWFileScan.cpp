// The LoTW file chooser, the pre-scan for the program id and the own calls, and the own-call rule.

#include "core/MFiles.h"
#include "core/MVal.h"
#include "core/LogWindowLink.h"
#include "core/ProgramOptions.h"
#include "importexport/ADIFFormat.h"
#include "importexport/ADIFIn.h"
#include "logdb/LogEntry.h"
#include "lotw/LOTWCallsigns.h"
#include "lotw/MLoTW.h"
#include "platform/Ui.h"

#include <QCoreApplication>

namespace MLoTW {

namespace {

// An empty text is no number, so a suffix needs at least one character and digits throughout.
bool IsNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

}  // namespace

bool LoTWFileSelect(QString& sFileName)
{
    const QString folder = ProgramOptions::Current().sDataAreaName + QStringLiteral("/LoTW");
    // Cleared first, so that a name from an earlier choice does not go into the dialog.
    sFileName.clear();
    return MFiles::FileDialogOpen(MFiles::FlagMustExist | MFiles::FlagReport | MFiles::FlagFullPath, folder, sFileName,
                                  QString::fromLatin1(ADIFFormat::kFileFilter), nullptr, nullptr,
                                  QStringLiteral("LoTW ADIF Filename"));
}

// Drops a suffix that is a number, P, QRP or QRPP; with any other suffix the whole call stays.
// Where the split gives XX1XX and 7, XX1XX/7 becomes XX1XX, while XX1XX/VE3 is kept as it is. An
// empty result means that the record names no own call.
QString OwnCallStrip(const LogEntry& oRecord)
{
    const QString c = oRecord.x_oStationInfo.sMyCallsign.trimmed().toUpper();
    if (c.isEmpty())
        return c;
    QString call, other;
    if (!MVal::CallsignSplitPortable(c, true, call, other) || other.isEmpty())
        return c;
    if (IsNumber(other) || other == QLatin1String("QRP") || other == QLatin1String("QRPP") ||
        other == QLatin1String("P"))
        return call;
    return c;
}

bool LoTWFileScan(QStringList& sIgnore, ADIFIn& oReader, const QString& sFileName)
{
    // Slot 0 is a blank placeholder and the calls start at slot 1, so a size of 2 means one own
    // call.
    sIgnore = QStringList{QString()};
    try {
        LogEntry record;
        int32_t attempts = 0;
        bool asked = false;
        for (;;) {
            if (++attempts % 20 == 0) {
                QCoreApplication::processEvents();
                LogWindowLink::Current().LogComment(QStringLiteral("Reading LoTW record ") + QString::number(attempts), 0);
            }
            record.Reset();
            bool eof = false;
            const bool read = oReader.ADIFImportNext(record, eof);
            // The end is tested before the read result: a record that fails to read is skipped,
            // while the end of the file leaves the loop.
            if (eof)
                break;
            if (!read)
                continue;
            // The program id is checked once, after the first record that could be read; a file
            // without one raises no question.
            if (!asked) {
                asked = true;
                if (oReader.sProgramID.toUpper() != QLatin1String("LOTW")) {
                    const QString text = QStringLiteral("The file \"") + MFiles::FileNameOnly(sFileName, false) +
                                         QStringLiteral("\" is not flagged as a LoTW file.\r\n\r\n"
                                                        "Would you like to continue and treat this file as a LoTW file?");
                    if (Ui::MsgBox(text, Ui::YesNo | Ui::Question | Ui::DefaultButton2,
                                   QStringLiteral("Validate LoTW Data")) != Ui::Yes)
                        return false;
                }
            }
            const QString own = OwnCallStrip(record);
            // The search starts behind the blank slot and gives -1 for a new call, so a result
            // above 0 marks a duplicate.
            if (own.isEmpty() || sIgnore.indexOf(own, 1) > 0)
                continue;
            sIgnore << own;  // every own call, so that the chooser offers each one
        }
        if (sIgnore.size() == 2)
            sIgnore = QStringList{QString()};  // one own call needs no choice
        if (sIgnore.size() > 2) {
            LOTWCallsigns chooser;
            chooser.SetCalls(sIgnore);
            chooser.Run();
            if (!chooser.bOKFlag)
                return false;
            chooser.GetCalls(sIgnore);
        }
        // The scan has read the file to its end, so the reader is reset before the caller uses it
        // again, and a failed reset fails the scan.
        return oReader.ADIFResetFile();
    } catch (...) {
        return false;
    }
}

}  // namespace MLoTW
