#include "importexport/MImport.h"

#include "core/LogWindowLink.h"
#include "core/LongWork.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "importexport/ADIFOut.h"
#include "importexport/ImportDriver.h"
#include "importexport/TextFormat.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <memory>

namespace MImport {

namespace {

constexpr int kMarkBatch = 500;
// The option buttons of the request that ask for marking.
constexpr int kMarkLoTW = 2;
constexpr int kMarkEQSL = 3;
const char* const kTitle = "Export Log";

// Holds the day-first option off for the run and puts it back however the run ends.
class MonthFirst {
public:
    MonthFirst() : saved_(TavoInfo::Current().bEuroDate) { TavoInfo::Current().bEuroDate = false; }
    ~MonthFirst() { TavoInfo::Current().bEuroDate = saved_; }
    MonthFirst(const MonthFirst&) = delete;
    MonthFirst& operator=(const MonthFirst&) = delete;

private:
    bool saved_;
};

QString Written(int32_t count)
{
    return QString::number(count) + QStringLiteral(" entries written");
}

// The request of an ADIF export: the main window's selection in the log's sort order, and the marking
// asked in the same dialog.
ExportRequest ADIFRequest()
{
    ExportRequest request;
    request.sTitle = QString::fromLatin1(kTitle);
    request.iHelpID = 1100;
    request.iRecordsSelect = 4;
    request.sSourceSortBy = TavoInfo::Current().sLogSortBy;
    request.bEnableRecordUpdates = true;
    request.sOptionsComment = QStringLiteral("Sending this ADIF file to LoTW or eQSL?");
    request.sOptionButtons = {QStringLiteral("Don't set the \"LoTW Sent\" or \"eQSL Sent\" fields"),
                              QStringLiteral("Set the \"LoTW Sent\" fields to the current date"),
                              QStringLiteral("Set the \"eQSL Sent\" fields to the current date")};
    return request;
}

// A writer of the export walk: opens its file (the name to report comes back), writes one entry, and
// commits the file. Each reports its own failures.
struct ExportWriter {
    std::function<bool(QString& shownName)> Open;
    std::function<bool(const LogEntry& entry)> Write;
    std::function<bool()> Close;
};

ExportWriter ADIFWriter(ADIFOut& out)
{
    return {[&out](QString& path) { return out.ADIFOpenFile(path, QStringLiteral("ADIF Filename")); },
            [&out](const LogEntry& entry) { return out.ADIFExportNext(entry); },
            [&out] { return out.ADIFCloseFile(); }};
}

// The own text format: the file chosen in the save dialog, one fixed-width line per entry.
ExportWriter TextWriter(TextFile::Writer& file)
{
    auto name = std::make_shared<QString>();
    const auto failed = [name](const RtError* error) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write Brevon export file '") + *name + QLatin1Char('\''), error,
                                  QStringLiteral("Export Brevon"));
        return false;
    };
    return {[&file, name, failed](QString& shownName) {
                QString path;
                const int flags = MFiles::FlagSaveDialog | MFiles::FlagCheckExists | MFiles::FlagAskReplace |
                                  MFiles::FlagFullPath | MFiles::FlagNoLogFiles;
                if (!MFiles::FileDialogOpen(flags, ProgramOptions::Current().sDataAreaName, path,
                                            QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), nullptr,
                                            nullptr, QStringLiteral("Brevon Text Filename"), QStringLiteral("txt")))
                    return false;
                *name = MFiles::FileNameOnly(path, false);
                RtError error;
                if (!file.Open(path, &error))
                    return failed(&error);
                shownName = *name;
                return true;
            },
            [&file](const LogEntry& entry) {
                file.WriteLine(TextEntryLine(entry));
                return true;
            },
            [&file, failed] {
                RtError error;
                return file.Commit(&error) || failed(&error);
            }};
}

// Writes the chosen records through the writer and marks the written ones; true when the walk reached
// the end or a stop.
bool ExportWalk(LogRecords& records, const ExportWriter& writer, int iMarking)
{
    LogWindowLink& window = LogWindowLink::Current();
    QString path;
    if (!writer.Open(path)) {
        window.LogComment(QString(), 0);
        return false;
    }

    // The date is taken once, so a run across midnight marks every QSO alike.
    const QString markDate = MTime::FormatDateTime(1, false, QString());
    int32_t count = 0;
    QList<int32_t> written;
    bool completed = false;
    bool stopped = false;  // by the stop request, before the end of the selection
    window.StopRequestSet(false);
    LogEntry entry;
    try {
        bool ok = records.MoveFirst();
        while (ok) {
            if (window.StopRequested() || records.IsEOF()) {
                completed = true;
                stopped = !records.IsEOF();
                break;
            }
            if ((count + 1) % 20 == 0)
                QCoreApplication::processEvents();
            // A QSO another copy of the program deleted meanwhile is passed over.
            if (records.EntryGone()) {
                ok = records.MoveNext();
                continue;
            }
            if (!records.EntryLoadCurrent(entry) || !writer.Write(entry))
                break;
            ++count;
            written << entry.x_index;
            if (count % 50 == 0)
                window.LogComment(Written(count), 0);
            ok = records.MoveNext();
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't write file '%1'").arg(path), QString::fromLatin1(kTitle));
    }

    // Nothing is marked, and no count of entries written stands on the status line, unless the file is
    // safely on the disk: a box saying that it is not is never shown under the count.
    window.LogComment(QString(), 0);
    if (!writer.Close())
        return false;
    if (iMarking == kMarkLoTW)
        SentDateMark(written, QStringLiteral("LOTWSent"), markDate);
    else if (iMarking == kMarkEQSL)
        SentDateMark(written, QStringLiteral("eQSLSent"), markDate);

    window.LogComment(Written(count), LogWindowLink::CommentBeep);
    Ui::MsgBox(ExportWrittenText(count, path, stopped && LongWork::CloseWaiting()), 0, QString::fromLatin1(kTitle));
    return completed;
}

}  // namespace

QString ExportWrittenText(int32_t count, const QString& path, bool stoppedByClose)
{
    QString text = Written(count) + QStringLiteral(" to ") + path;
    if (stoppedByClose)
        text += QStringLiteral(" before the export was stopped");
    return text;
}

int ReviewInWindow(LogEntry& entry)
{
    QPointer<LogForm> form = LogForm::Loaded();
    if (!form)
        return ImportDriver::ReviewStop;
    form->FieldSetFocus();
    if (form->iLoadEditStatus == 1) {
        QEventLoop loop;
        QObject::connect(form, &LogForm::LoadEditAnswered, &loop, &QEventLoop::quit);
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!form)
        return ImportDriver::ReviewStop;
    const int answer = form->iLoadEditStatus;
    if (answer == ImportDriver::ReviewInclude)
        form->FieldsSave(entry);
    return answer;
}

const ImportReader& ImportReaders::ForType(int iImportType) const
{
    static const ImportReader none;
    switch (iImportType) {
    case ImportDriver::TypeText: return TextImport;
    case ImportDriver::TypeCTRes: return CTResImport;
    case ImportDriver::TypeCabrillo: return CabrilloImport;
    default: return none;
    }
}

ImportReaders& Readers()
{
    static ImportReaders readers{TextImport, CTResImport, CabrilloImport};
    return readers;
}

bool LogImport(int iImportType)
{
    ImportDriver driver(iImportType);
    // A scripted run answers the review through the Ui seam, so that it can be driven black-box.
    if (LogForm::Loaded() && !dynamic_cast<Ui::ScriptedBackend*>(&Ui::Current()))
        driver.Review = ReviewInWindow;
    driver.Backup = [] {
        LogForm* form = LogForm::Loaded();
        QString file;
        return form && form->LogBackupBeforeImport(&file) ? file : QString();
    };
    return driver.Run();
}

QString QslFlagConvert(const QString& sFlag)
{
    const QString upper = sFlag.toUpper();
    if (upper == QLatin1String("-") || upper == QLatin1String("YES") || upper == QLatin1String("Y"))
        return QStringLiteral("?");
    if (upper == QLatin1String("NO") || upper == QLatin1String("N"))
        return QString();
    return sFlag;
}

Links& Seams()
{
    static Links links;
    return links;
}

bool LogExport(int iExportType)
{
    if ((iExportType != ExportADIF && iExportType != ExportText) || !Seams().ReportRun)
        return false;
    const LongWork::Scope work;  // a close meanwhile stops the export as Stop does, then closes
    MonthFirst monthFirst;
    ExportRequest request = ADIFRequest();
    if (iExportType == ExportText) {
        // No marking for the own format, and the records are only read.
        request.bEnableRecordUpdates = false;
        request.sOptionsComment.clear();
        request.sOptionButtons.clear();
    }
    bool completed = false;
    Seams().ReportRun(request, [&](LogRecords& records) {
        if (iExportType == ExportADIF) {
            ADIFOut out;
            completed = ExportWalk(records, ADIFWriter(out), request.iOptionButton);
        } else {
            TextFile::Writer file(TextFile::Encoding::Utf8);
            completed = ExportWalk(records, TextWriter(file), 0);
        }
    });
    return completed;
}

bool SentDateMark(const QList<int32_t>& lIndexes, const QString& sField, const QString& sRecordDate)
{
    Dao::Database* db = TavoDB::Get().oLogDatabase.get();
    if (!db || lIndexes.isEmpty())
        return db != nullptr;
    const int32_t value = MTime::DateToNumber(sRecordDate, false);
    const QString sql = QStringLiteral("UPDATE Tavo SET [%1] = ? WHERE TavoIndex = ?").arg(sField);
    try {
        for (qsizetype first = 0; first < lIndexes.size(); first += kMarkBatch) {
            db->BeginTrans();
            try {
                const qsizetype last = qMin(lIndexes.size(), first + kMarkBatch);
                for (qsizetype i = first; i < last; ++i)
                    db->Execute(sql, {value, lIndexes[i]});
                TavoDB::BackupDueMark();  // stored with the marks, in their transaction
                db->CommitTrans();
            } catch (...) {
                db->Rollback();
                throw;
            }
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't mark the exported entries"), QString::fromLatin1(kTitle));
        return false;
    }
}

}  // namespace MImport
