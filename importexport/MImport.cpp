#include "importexport/MImport.h"

#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "importexport/ADIFOut.h"
#include "importexport/ImportDriver.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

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

// Writes the chosen records to an ADIF file and marks the written ones; true when the walk reached the
// end or a stop.
bool ADIFExport(LogRecords& records, int iMarking)
{
    LogWindowLink& window = LogWindowLink::Current();
    ADIFOut out;
    QString path;
    if (!out.ADIFOpenFile(path, QStringLiteral("ADIF Filename"))) {
        window.LogComment(QString(), 0);
        return false;
    }

    // The date is taken once, so a run across midnight marks every QSO alike.
    const QString markDate = MTime::FormatDateTime(1, false, QString());
    int32_t count = 0;
    QList<int32_t> written;
    bool completed = false;
    window.StopRequestSet(false);
    LogEntry entry;
    try {
        bool ok = records.MoveFirst();
        while (ok) {
            if (window.StopRequested() || records.IsEOF()) {
                completed = true;
                break;
            }
            if ((count + 1) % 20 == 0)
                QCoreApplication::processEvents();
            if (!records.EntryLoadCurrent(entry) || !out.ADIFExportNext(entry))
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

    // Nothing is marked unless the file is safely on the disk.
    if (!out.ADIFCloseFile())
        return false;
    if (iMarking == kMarkLoTW)
        SentDateMark(written, QStringLiteral("LOTWSent"), markDate);
    else if (iMarking == kMarkEQSL)
        SentDateMark(written, QStringLiteral("eQSLSent"), markDate);

    window.LogComment(Written(count), LogWindowLink::CommentBeep);
    Ui::MsgBox(Written(count) + QStringLiteral(" to ") + path, 0, QString::fromLatin1(kTitle));
    return completed;
}

}  // namespace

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
    static ImportReaders readers;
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
        return form && form->LogBackup(false);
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
    if (iExportType != ExportADIF || !Seams().ReportRun)
        return false;
    MonthFirst monthFirst;
    ExportRequest request = ADIFRequest();
    bool completed = false;
    Seams().ReportRun(request, [&](LogRecords& records) { completed = ADIFExport(records, request.iOptionButton); });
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
                db->CommitTrans();
            } catch (...) {
                db->Rollback();
                throw;
            }
        }
        TavoDB::Get().bChangedSinceBackup = true;
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't mark the exported entries"), QString::fromLatin1(kTitle));
        return false;
    }
}

}  // namespace MImport
