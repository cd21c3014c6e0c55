// The award totals report: per band-mode column of an award's status matrix, the items worked,
// confirmed, QSL sent and unsent, and where wanted the submission and confirmation-source counts.

#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MIota.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

#include <QVariant>
#include <memory>

namespace MAwards {

namespace {

// Builds the totals report for one award type as either a text form or an Excel sheet. The award
// type is first turned into a settings record, whose pointers lead into the shared TavoInfo
// options, so the dialog starts from the saved choices and writes new ones back. The award's
// status object then computes its summary from the chosen records, and one line per band-mode is
// filled cell by cell through numbered columns. Those column numbers tie together the Excel
// titles, the cell values and the list of shown columns, so they must change together. The summary
// has to exist before any total is read.
struct TotalsSettings {
    QString title;
    QString summaryLabel;
    int helpId = 0;
    int firstLine = 1;
    int lastBandMode = 14;
    bool* excel = nullptr;
    bool* lotw = nullptr;  // null: the award never counts LoTW confirmations nor shows sources
    bool* sources = nullptr;
};

// Awards that give no LoTW pointers here leave them null through the member defaults, and the
// report then omits both LoTW check boxes. An unknown type returns an empty title, which
// TotalsReport takes as its sign to stop.
TotalsSettings TotalsSettingsFor(int type)
{
    TavoInfo& o = TavoInfo::Current();
    switch (type) {
    case AwardsStatus::AwardDXCC:
        return {QStringLiteral("DXCC Totals"), QStringLiteral("Bands/Countries"), 1155, 1, 14, &o.bReportSummaryDXCCExcel,
                &o.bReportSummaryDXCCIncludeLOTW, &o.bReportSummaryDXCCShowSources};
    // The Challenge lines begin at band-mode 5, so indexes 1 to 4 are not printed for this award.
    case AwardsStatus::AwardChallenge:
        return {QStringLiteral("DXCC Challenge Totals"), QStringLiteral("Bands/Countries"), 1155, 5, 14,
                &o.bReportSummaryChallengeExcel, &o.bReportSummaryChallengeIncludeLOTW,
                &o.bReportSummaryChallengeShowSources};
    case AwardsStatus::AwardWAS:
        return {QStringLiteral("WAS Totals"), QStringLiteral("Bands/States"), 1165, 1, 17, &o.bReportSummaryWASExcel,
                &o.bReportSummaryWASIncludeLOTW, &o.bReportSummaryWASShowSources};
    case AwardsStatus::AwardWAZ:
        return {QStringLiteral("WAZ Totals"), QStringLiteral("Bands/Zones"), 1160, 1, 14, &o.bReportSummaryWAZExcel};
    case AwardsStatus::AwardIOTA:
        return {QStringLiteral("IOTA Totals"), QStringLiteral("Bands/Islands"), 1177, 1, 15, &o.bReportSummaryIOTAExcel};
    case AwardsStatus::AwardCounties:
        return {QStringLiteral("County Totals"), QStringLiteral("Bands/Counties"), 1175, 1, 15,
                &o.bReportSummaryCountiesExcel};
    default: return {};
    }
}

// The position in this list is the column number of TotalsCell, with 0 for the line label. The
// source titles stand last so that a sheet without them can simply define the first 8.
const char* const kExcelTitles[] = {"Band/Mode", "Worked", "Confirmed", "Out", "Unsent", "Submitted", "Accepted",
                                    "Rejected", "Cards", "LoTW"};

// The count of value column 1-9 of a band-mode, and its deleted part (none for the source columns).
std::pair<int32_t, int32_t> TotalsCell(const AwardsStatus& status, int column, int bandMode)
{
    // Pairs the full count with its deleted part for one total type, so that both always come from
    // the same band-mode.
    auto both = [&](int type) {
        return std::pair<int32_t, int32_t>(status.GetTotal(bandMode, type), status.GetTotalDeleted(bandMode, type));
    };
    switch (column) {
    case 1: return both(AwardsStatus::TotalWorked);
    case 2: return both(AwardsStatus::TotalConfirmed);
    case 3: return both(AwardsStatus::TotalOut);
    // Unsent is not stored but derived: with 120 worked, 80 confirmed and 25 out, the cell shows
    // 120 - (80 + 25) = 15. The deleted part is worked out the same way from the deleted counts.
    case 4: {
        const auto worked = both(AwardsStatus::TotalWorked), confirmed = both(AwardsStatus::TotalConfirmed),
                   out = both(AwardsStatus::TotalOut);
        return {worked.first - (confirmed.first + out.first), worked.second - (confirmed.second + out.second)};
    }
    case 5: return both(AwardsStatus::TotalSubmitted);
    case 6: return both(AwardsStatus::TotalAccepted);
    case 7: return both(AwardsStatus::TotalRejected);
    case 8: return {status.GetConfirmedByCard(bandMode), 0};
    case 9: return {status.GetConfirmedByLoTW(bandMode), 0};
    default: return {0, 0};
    }
}

}  // namespace

// Formats a count with its deleted part behind a slash, which is left out when nothing is deleted.
// Padded cells take 9 characters, 5 for the count and 4 for the deleted part, so 340 with 12
// deleted gives "  340/12 ". Deleted counts above 999 are shown as 999 to keep to that width; a
// count of more than 5 digits would widen the cell and shift the rest of the line.
QString TotalsCellText(int32_t count, int32_t deleted, bool padded)
{
    const QString part = deleted > 0 ? QLatin1Char('/') + QString::number(deleted > 999 ? 999 : deleted) : QString();
    if (!padded)
        return QString::number(count) + part;
    return QString::number(count).rightJustified(5, QLatin1Char(' ')) + part.leftJustified(4, QLatin1Char(' '));
}

// Runs the whole report and returns true only if every line was added. The early returns come
// before the request exists, so they have nothing to close; later failures fall through to the
// closing calls at the end.
bool TotalsReport(int iTheAwardType)
{
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    ReportForm* report = nullptr;
    std::shared_ptr<ReportExcel> excel;
    bool done = false;
    try {
        const TotalsSettings settings = TotalsSettingsFor(iTheAwardType);
        if (settings.title.isEmpty())
            return false;
        // The island list is loaded on first need, and without it the IOTA report is not started.
        if (iTheAwardType == AwardsStatus::AwardIOTA && MIota::Data().iIOTACount == 0 && !MIota::IOTAListLoad())
            return false;
        TavoInfo& info = TavoInfo::Current();
        QString heading = QLatin1Char(' ') + MTime::FormatDateTime(1, info.bEuroDate, QString()) +
                          QStringLiteral("         Worked  Confirm    Out     Unsent");

        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = settings.title;
        request->sHeading(1, heading);
        request->iHelpID = settings.helpId;
        request->bGetSource = true;
        request->bGetDestination = true;
        request->iRecordsSelect = 2;
        request->bDontShowItemCount = true;
        request->sOptionCheckBoxText(1, QStringLiteral("Display data using Excel"));
        request->bOptionCheckBoxValue(1, *settings.excel);
        if (settings.lotw) {
            request->sOptionCheckBoxText(2, QStringLiteral("Include LoTW confirmations"));
            request->bOptionCheckBoxValue(2, *settings.lotw);
            request->sOptionCheckBoxText(3, QStringLiteral("Show QSL card and LoTW totals"));
            request->bOptionCheckBoxValue(3, *settings.sources);
        }

        const bool gotOptions = request->GetOptions(records);
        bool includeLOTW = false, showSources = false, useExcel = false;
        if (gotOptions) {
            // The choices are saved only after the dialog was accepted, so cancelling leaves the
            // stored options as they were. For awards without LoTW settings, the other two flags
            // stay false.
            useExcel = *settings.excel = request->bOptionCheckBoxValue(1);
            if (settings.lotw) {
                includeLOTW = *settings.lotw = request->bOptionCheckBoxValue(2);
                showSources = *settings.sources = request->bOptionCheckBoxValue(3);
            }
        }

        bool ready = false;
        if (gotOptions && useExcel) {
            excel = MReports::ReportExcelCreate();
            if (excel) {
                excel->Reset();
                // The three submission fields are defined even if they later stay blank, because
                // the sheet is set up before the summary tells whether there are submissions.
                const int fields = showSources ? 10 : 8;
                for (int i = 0; i < fields; ++i)
                    excel->DefineField(QString::fromLatin1(kExcelTitles[i]), QString::fromLatin1(kExcelTitles[i]), 0,
                                       false, -4108, true, 20);
                ready = excel->Setup(*request, nullptr, nullptr);
                if (!ready)
                    excel.reset();  // a failed set-up has left the registry
            }
        } else if (gotOptions) {
            // A line is 1 blank, a 16 character label and 9 per column: seven columns give 17 + 63
            // = 80, and all nine give 98, which fits into 100.
            const int width = showSources ? 100 : 80;
            report = MReports::ReportFormCreate();
            ready = report && report->Setup(*request, width, width);
        }

        AwardsStatus* status = nullptr;
        if (ready) {
            status = &AwardsStatusFor(iTheAwardType);
            if (!status->CreateSummary(*records, includeLOTW))
                status = nullptr;
        }
        if (status) {
            bool submissions = false;
            // IOTA and county reports leave out the submission columns. For the other awards, one
            // submitted, accepted or rejected item in band-mode 1 is enough to show all three.
            if (iTheAwardType != AwardsStatus::AwardIOTA && iTheAwardType != AwardsStatus::AwardCounties)
                submissions = status->GetTotal(1, AwardsStatus::TotalSubmitted) +
                                  status->GetTotal(1, AwardsStatus::TotalAccepted) +
                                  status->GetTotal(1, AwardsStatus::TotalRejected) > 0;
            if (submissions)
                heading += QStringLiteral("   Submit   Accept   Reject");
            if (showSources)
                heading += QStringLiteral("   Cards    LoTW     ");
            // The heading is set a second time because its submission labels depend on totals
            // known only after CreateSummary.
            request->sHeading(1, heading);

            // Sources without submissions: the lines leave the submission columns out, so that every cell
            // stands under its label.
            QList<int> columns{1, 2, 3, 4};
            if (submissions)
                columns << 5 << 6 << 7;
            if (showSources)
                columns << 8 << 9;

            bool deletedShown = false, ok = true;
            const int summary = status->iSummaryIndex;
            // The line at the summary index is the last one and takes its label from the settings
            // instead of the band-mode table. The loop ends at the first add that fails.
            for (int i = settings.firstLine; ok && i <= summary; ++i) {
                const QString label = i == summary ? settings.summaryLabel : MBandsModes::Table().sBandModeName.at(size_t(i));
                QString line = QLatin1Char(' ') + label.leftJustified(16, QLatin1Char(' '));
                QList<QVariant> values;
                if (excel) {
                    // Filling the row up to the field count lets the column numbers index it
                    // directly, and leaves cells of columns not shown empty.
                    for (int k = 0; k < excel->iFieldCount; ++k)
                        values << QVariant();
                    values[0] = label;
                }
                for (int column : columns) {
                    const auto [count, deleted] = TotalsCell(*status, column, i);
                    deletedShown = deletedShown || deleted > 0;
                    if (excel)
                        values[column] = TotalsCellText(count, deleted, false);
                    else
                        line += TotalsCellText(count, deleted, true);
                }
                ok = excel ? excel->AddData(values) : report->AddData(line);
                // A blank line follows band-mode 4 and another sets off the summary line. The
                // Challenge, starting at 5, gets just the second.
                if (ok && (i == 4 || i == summary - 1))
                    ok = excel ? excel->AddBlankLine() : report->AddBlankLine();
            }
            // The note on the count format is added only if some printed cell had a deleted part.
            if (ok && deletedShown) {
                const QString note = QStringLiteral(" QSO count format: current+deleted/deleted");
                ok = excel ? excel->AddBlankLine() && excel->AddTextLine(note, false, false)
                           : report->AddBlankLine() && report->AddTextLine(note);
            }
            if (ok && !excel)
                ok = report->AddBlankLine();
            if (ok)
                done = true;
            else {
                // A failed add has discarded the report.
                report = nullptr;
                excel.reset();
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create QSO summary report"), QStringLiteral("QSO Totals"));
        done = false;
    }
    // Whichever output is still held is completed with the result, including false after an
    // exception. The request is finished last, also when the dialog was cancelled.
    if (report)
        report->Completed(done);
    if (excel)
        excel->Completed(done);
    if (request)
        request->ReportFinished(records);
    return done;
}

}  // namespace MAwards
