/*
 * Writes the validation result from the rows of LOTWReport, either to a text report window or to
 * an Excel sheet. Prepare asks for the options and sets up one of the two outputs, Write fills it
 * section by section and ends with the totals, and Complete closes the work. Blank and Line hide
 * from Write which output is in use. Write can also make the listed log entries the main window's
 * current records. Prepare has to succeed before Write, because Write relies on the output and the
 * options it leaves behind.
 */
#include "lotw/LoTWReport.h"

#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "refdata/MBandsModes.h"
#include "reports/MReports.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

#include <QPointer>

namespace LoTWReport {

namespace {

constexpr int kWidth = 145;
constexpr int kSplit = 45;
const char* const kTitle = "Validate LoTW Data";

// The flag is the name of a LOTWReport column and goes straight into the section's query, so it
// must match a column made by ReportTableCreate.
struct Section {
    const char* flag;
    const char* heading;
    const char* applyAddition;
    bool skipMarked;  // the apply addition only when a record was skipped (text report)
    bool selects;     // its entries may become the main window's current records
};
// The array order is the order of the sections in the report. Classify sets at most one of the
// first three flags, so a row with its flags appears in just one of those sections.
const Section kSections[] = {
    {"NotInLog", " LoTW records with no matching entry in log", " (not applied to log)", false, true},
    {"BadData", " LoTW records with bad field values", " (* = skipped, not applied to log)", true, true},
    {"Conflicts", " LoTW records with field values conflicting with log", " (* = skipped, not applied to log)", true,
     true},
    // QSOs still waiting for their confirmation: listed, but no problem to settle in the log.
    {"NotConfirmed", " LoTW records not confirmed", " (not applied to log)", false, false},
};

// Pads but does not cut: a text longer than its width pushes the rest of the line to the right.
QString Left(const QString& s, int width)
{
    return s.leftJustified(width, QLatin1Char(' '));
}
QString Right(const QString& s, int width)
{
    return s.rightJustified(width, QLatin1Char(' '));
}

}  // namespace

// One shared set of hooks for the whole program. While ExcelCreate is empty, Prepare reports that
// Excel output is not available.
Links& Seams()
{
    static Links links;
    return links;
}

// Also builds the column heading, so headings and rows line up. The fixed part is
// 1+15+1+8+1+4+1+6+1+8 = 46 characters wide; three blanks follow, so the problems start after 49
// characters.
QString TextLine(const QString& sMarker, const QString& sCall, const QString& sDate, const QString& sTime,
                 const QString& sBand, const QString& sMode, const QString& sProblems)
{
    QString line = Left(sMarker, 1) + Left(sCall, 15) + QLatin1Char(' ') + Right(sDate, 8) + QLatin1Char(' ') +
                   Right(sTime, 4) + QLatin1Char(' ') + Right(sBand, 6) + QLatin1Char(' ') + Right(sMode, 8);
    if (!sProblems.isEmpty())
        line += QStringLiteral("   ") + sProblems;
    return line;
}

QString BandOf(const QString& sFreqMHz)
{
    double khz = 0;
    try {
        khz = MVal::MHzTextToKHz(sFreqMHz);
    } catch (...) {
        return QString();
    }
    // Written as a negated range so that a NaN is refused too. The upper bound keeps the cast to
    // int32_t within range, and the cast drops any fraction: 14074.5 kHz is looked up as 14074.
    if (!(khz > 0 && khz < 2147483647.0))
        return QString();
    return MBandsModes::BandNameADIF(int32_t(khz));
}

// The text report window, which deletes itself when a line cannot be added.
class Report::FormHolder {
public:
    // A QPointer turns null when the window is destroyed, so each use tests it first instead of
    // reaching a deleted form.
    QPointer<ReportForm> form;
};

Report::Report() = default;

// Defined here because destroying the owned FormHolder needs its complete type, which this file
// supplies.
Report::~Report() = default;

// False means there is nothing to write to: the options were not accepted, no sheet or window
// could be made, or its setup failed.
bool Report::Prepare(bool bApply)
{
    apply_ = bApply;
    TavoInfo& info = TavoInfo::Current();
    request_ = std::make_unique<ReportOptions>();
    ReportOptions& r = *request_;
    r.ResetOptions();
    r.sTitle = QLatin1String(kTitle);
    r.sTitlePrefix.clear();
    r.sHeading(1, TextLine(QString(), QStringLiteral("Call"), QStringLiteral("Date"), QStringLiteral("Time"),
                           QStringLiteral("Band"), QStringLiteral("Mode"), QStringLiteral("Problems: Log value/LoTW value")));
    r.iHelpID = 1105;
    r.bGetSource = false;
    r.bGetDestination = true;
    r.iRecordsSelect = 0;
    r.sOptionCheckBoxText(1, QStringLiteral("Reset \"current records\" to those in conflicts/errors report"));
    r.bOptionCheckBoxValue(1, info.bReportValidLOTWReset);
    r.sOptionCheckBoxText(2, QStringLiteral("Display data using Excel"));
    r.bOptionCheckBoxValue(2, info.bReportValidLOTWExcel);
    if (!r.GetOptions(records_))
        return false;
    // Stored only after the options were accepted, so a cancelled dialog leaves the earlier
    // choices in place.
    info.bReportValidLOTWReset = r.bOptionCheckBoxValue(1);
    info.bReportValidLOTWExcel = r.bOptionCheckBoxValue(2);
    excel_ = info.bReportValidLOTWExcel;
    if (excel_) {
        if (Seams().ExcelCreate)
            sheet_ = Seams().ExcelCreate();
        if (!sheet_) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Excel output is not available"), nullptr, QLatin1String(kTitle));
            return false;
        }
        // The fields are defined in the order in which Write lists the values of a row; a change
        // in one place needs the same change in the other.
        sheet_->DefineField(QStringLiteral("Call"), QStringLiteral("Call"), 5, false, -4108, true, 15);
        sheet_->DefineField(QStringLiteral("Date"), QStringLiteral("Date"), 2, false, -4108, true, 8);
        sheet_->DefineField(QStringLiteral("Time"), QStringLiteral("Time"), 0, false, -4108, true, 4);
        sheet_->DefineField(QStringLiteral("Band"), QStringLiteral("Band"), 0, false, -4108, true, 6);
        sheet_->DefineField(QStringLiteral("Mode"), QStringLiteral("Mode"), 0, false, -4108, true, 8);
        sheet_->DefineField(QStringLiteral("Problem"), QStringLiteral("Problems: Log value/LoTW value"), 0, false, -4108,
                            true, 50);
        return sheet_->Setup(r);
    }
    form_ = std::make_unique<FormHolder>();
    form_->form = MReports::ReportFormCreate();
    if (!form_->form)
        return false;
    form_->form->DefineField(1, kWidth);
    return form_->form->Setup(r, kWidth, kSplit);
}

bool Report::Blank()
{
    if (excel_)
        return sheet_->AddBlankLine();
    return form_->form && form_->form->AddBlankLine();
}

// A linked line carries the log index of its entry, 0 when there is none. The sheet takes the
// values for linked lines and the text for plain ones, while the window uses the text for both;
// callers leave the unused argument empty.
bool Report::Line(const QString& text, const QVariantList& values, int32_t index, bool linked)
{
    if (excel_)
        return linked ? sheet_->AddLinkedData(values, {index}) : sheet_->AddTextLine(text);
    if (!form_->form)
        return false;
    return linked ? form_->form->AddLinkedData(text, {index}) : form_->form->AddTextLine(text);
}

bool Report::Write(const LoTWRecord::Counters& c)
{
    if (!request_ || (!excel_ && !form_) || (excel_ && !sheet_))
        return false;
    Dao::Database* db = TavoDB::Get().oLogDatabase.get();
    if (!db)
        return false;
    const bool euro = TavoInfo::Current().bEuroDate;
    const bool reset = request_->bOptionCheckBoxValue(1);
    // Slot 0 is a placeholder, so the list holds a real entry only when its size is above 1.
    QList<int32_t> listed{0};
    bool anyLine = false;
    try {
        for (const Section& s : kSections) {
            std::unique_ptr<Dao::Recordset> rs;
            try {
                rs = db->OpenRecordset(QStringLiteral("SELECT * FROM LOTWReport WHERE [%1]<>0 ORDER BY [Call],[Date],[Time]")
                                           .arg(QLatin1String(s.flag)),
                                       Dao::RecordsetType::Snapshot);
                if (rs->IsEOF())
                    continue;
            } catch (...) {
                continue;  // an empty result or an unreadable one counts as no rows
            }
            QString heading = QLatin1String(s.heading);
            // The addition appears only in an apply run. Sections with skipMarked also need a
            // skipped record and the text report, because the sheet explains its asterisk in a
            // line at the end.
            if (apply_ && (!s.skipMarked || (c.lSkipped > 0 && !excel_)))
                heading += QLatin1String(s.applyAddition);
            if (excel_) {
                if (!Blank() || !Line(heading, {}, 0, false) || !Blank())
                    return false;
            } else {
                // The window gets no blank line before its first section, whereas the sheet gets
                // one before each.
                if ((anyLine && !Blank()) || !Line(heading, {}, 0, false) || !Blank())
                    return false;
            }
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const int32_t index = rs->Value(QStringLiteral("TavoIndex")).toInt();
                // Two LoTW records can match the same log entry; it is listed once. Index 0 means
                // no match and is left out.
                if (reset && s.selects && index != 0 && !listed.contains(index))
                    listed << index;
                const bool skipped = apply_ && rs->Value(QStringLiteral("Skipped")).toBool();
                const QString call = rs->Value(QStringLiteral("Call")).toString();
                const int32_t dateNumber = rs->Value(QStringLiteral("Date")).toInt();
                const QString date = MTime::NumberToDate(dateNumber, euro);
                // Restores the leading zeros lost in the numeric column: 930 becomes "0930" and 5
                // becomes "0005".
                const QString time = QStringLiteral("%1").arg(rs->Value(QStringLiteral("Time")).toInt(), 4, 10, QLatin1Char('0'));
                const QString band = BandOf(rs->Value(QStringLiteral("FreqMHz")).toString());
                const QString mode = rs->Value(QStringLiteral("Mode")).toString();
                const QString problems = rs->Value(QStringLiteral("Problems")).toString();
                bool added = false;
                if (excel_) {
                    // The sheet has no marker column, so the asterisk goes in front of the call;
                    // the text line has a position of its own for it.
                    added = Line(QString(), {skipped ? QLatin1Char('*') + call : call,
                                             LogRecords::FormatVBDate(dateNumber), time, band, mode, problems},
                                 index, true);
                } else {
                    added = Line(TextLine(skipped ? QStringLiteral("*") : QString(), call, date, time, band, mode,
                                          problems),
                                 {}, index, true);
                }
                if (!added)
                    return false;
                anyLine = true;
            }
        }
        QString totals = QStringLiteral(" Records found: %1, Not in log: %2, Bad: %3, Conflicts: %4")
                             .arg(c.lFound).arg(c.lNotInLog).arg(c.lBad).arg(c.lConflicts);
        // Not confirmed and Skipped are named only when above zero, while Applied is shown in each
        // apply run, even as 0.
        if (c.lNotConfirmed > 0)
            totals += QStringLiteral(", Not confirmed: ") + QString::number(c.lNotConfirmed);
        if (apply_) {
            if (c.lSkipped > 0)
                totals += QStringLiteral(", Skipped: ") + QString::number(c.lSkipped);
            totals += QStringLiteral(", Applied: ") + QString::number(c.lApplied);
        }
        if (!Blank() || !Line(totals, {}, 0, false))
            return false;
        const QString stopped =
            QStringLiteral(" Stopped before the end of the file: %1 more records in it were not looked at").arg(c.lNotLookedAt);
        if (c.bStopped && !Line(stopped, {}, 0, false))
            return false;
        // A close that stopped the run takes the report's window along: the counts are said as it closes.
        if (c.bStopped) {
            const QString counts = totals.trimmed() + QLatin1Char('\r') + stopped.trimmed();
            // For the sheet the counts are handed over at once; the window keeps them until it
            // closes.
            if (excel_)
                LongWork::CountSay(counts, QLatin1String(kTitle));
            else if (form_->form)
                form_->form->sCountAtClose = counts;
        }
        if (excel_ && c.lSkipped > 0 &&
            (!Blank() ||
             !Line(QStringLiteral(" Records with calls flagged with a \"*\" were skipped (not applied to log)"), {}, 0, false)))
            return false;
        if (!Blank())
            return false;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't write LoTW report"), QLatin1String(kTitle));
        return false;
    }
    // Reached only after the whole report was written, so a failed one leaves the current records
    // alone. A report without any matched entry in a selecting section does so too.
    if (reset && listed.size() > 1) {
        std::shared_ptr<LogRecords>& main = TavoDB::Get().oMainSelection;
        if (!main)
            main = std::make_shared<LogRecords>();
        main->SelectRecordsByIndexList(db, listed, LogRecords::SelectMain);
        request_->ResetSource();
    }
    return true;
}

// Each pointer is tested, so this can also follow a Prepare that stopped early or a window that
// has since closed. The selection given back is the one that Prepare handed to the options.
void Report::Complete(bool bWritten)
{
    if (sheet_)
        sheet_->Completed(bWritten);
    else if (form_ && form_->form)
        form_->form->Completed(bWritten);
    if (request_)
        request_->ReportFinished(records_);
}

}  // namespace LoTWReport
