// The award checklists, the DXCC status file "Totals" and the comparison with a saved ARRL status page.

#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "awards/MLoTWTotalsCheck.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "platform/RtError.h"
#include "refdata/MCounties.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "refdata/MBandsModes.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"
#include "reports/ReportForm.h"
#include "reports/ReportOptions.h"

#include <memory>

namespace MAwards {

namespace {

// A text row opens with a label field of this width and ChecklistHeading opens with as many
// blanks, so changing one without the other shifts the statuses away from their headings.
constexpr int kLabelWidth = 7;
// A row spends 7 characters on the label and 4 on each column. A DXCC row has 13 columns, so 7 +
// 52 and one blank leave 24 characters for the country; an IOTA or county row has 14 columns and
// leaves 20.
constexpr int kTextWidth = 84;
const QString kIndent(kLabelWidth, QLatin1Char(' '));
const QString kSourcesLegend = QStringLiteral("Confirmation status flags: C = Card, L = LoTW, E = eQSL");

// What a checklist of one award type asks and keeps.
struct Settings {
    QString title;
    int helpId = 0;
    int lastBandMode = 14;
    // Points at the stored option itself, which gives the check box its starting value and takes
    // the answer back. It is null for the status file, which has no such box.
    bool* excel = nullptr;
    bool* lotw = nullptr;     // null: LoTW confirmations never count
    bool* sources = nullptr;  // null: no sources line
    QString labelHeading;     // the workbook's first column
    QString lastHeading;      // the workbook's last column; empty: none
};

// The lists fill Settings by position, so a new field there must be added to each of them in the
// same place. A type without a case gives an empty title, which ChecklistReport takes as "no such
// checklist".
Settings SettingsFor(int type, bool statusFile)
{
    TavoInfo& o = TavoInfo::Current();
    switch (type) {
    case AwardsStatus::AwardDXCC:
        if (statusFile)
            return {QStringLiteral("DXCC Packet Status"), 215, 14, nullptr, &o.bReportChecklistPacketStatusIncludeLOTW,
                    nullptr, {}, {}};
        return {QStringLiteral("DXCC CheckList"), 1155, 14, &o.bReportChecklistDXCCExcel,
                &o.bReportChecklistDXCCIncludeLOTW, &o.bReportChecklistDXCCShowSources, QStringLiteral("Prefix"),
                QStringLiteral("Country")};
    case AwardsStatus::AwardWAS:
        // Outside the status file, lotw and sources are either both set or both null:
        // ChecklistReport tests lotw alone before it uses both.
        return {QStringLiteral("WAS CheckList"), 1165, 17, &o.bReportChecklistWASExcel, &o.bReportChecklistWASIncludeLOTW,
                &o.bReportChecklistWASShowSources, QStringLiteral("State"), {}};
    case AwardsStatus::AwardWAZ: return {QStringLiteral("WAZ CheckList"), 1160, 14, &o.bReportChecklistWAZExcel, nullptr, nullptr,
                QStringLiteral("Zone"), {}};
    case AwardsStatus::AwardIOTA: return {QStringLiteral("IOTA CheckList"), 1177, 15, &o.bReportChecklistIOTAExcel, nullptr, nullptr,
                QStringLiteral("IOTA"), QStringLiteral("Location")};
    case AwardsStatus::AwardCounties:
        return {QStringLiteral("County CheckList"), 1175, 15, &o.bReportChecklistCountiesExcel, nullptr, nullptr,
                QStringLiteral("State"), QStringLiteral("County")};
    default: return {};
    }
}

// Gives one fixed place per source, so a spot confirmed by card and LoTW reads "CL-". The three
// characters match the width of a status name, which keeps the sources line in step with the
// statuses above it.
QString SourcesText(int bits)
{
    return QString(QLatin1Char(bits & AwardsStatus::SourceCard ? 'C' : '-')) +
           QLatin1Char(bits & AwardsStatus::SourceLoTW ? 'L' : '-') + QLatin1Char(bits & AwardsStatus::SourceEQSL ? 'E' : '-');
}

// Compares credit, not the exact status. A spot we hold as submitted agrees with an accepted one
// on the page, while one that is merely confirmed here but accepted there differs, and so does one
// submitted here that the page does not show as accepted.
bool Mismatch(int ours, int theirs)
{
    const bool creditedHere = ours == AwardsStatus::StatusSubmitted || ours == AwardsStatus::StatusAccepted;
    return (theirs == AwardsStatus::StatusAccepted) != creditedHere;
}

// In a workbook a cell that would read "---" stays empty.
QString CellText(const QString& text)
{
    return text == QLatin1String("---") ? QString() : text;
}

// The rows of a checklist into a text report window or a workbook (exactly one of the two); false when
// an add failed (the writer has discarded its report then).
struct ChecklistWriter {
    ReportForm* report = nullptr;
    ReportExcel* book = nullptr;
    int type = 0;
    bool sources = false;
    const AwardsStatus* arrl = nullptr;  // the ARRL page in compare mode
    // Counts differing cells, not rows: an entity that differs on three bands adds three.
    int32_t mismatches = 0;
    int32_t shown = 0;
    // Starts as true so that Ending adds no blank line to a report without rows.
    bool blankAfterLast = true;

    bool hasLast() const { return type != AwardsStatus::AwardWAS && type != AwardsStatus::AwardWAZ; }

    // Workbook rows: the columns in band-mode index order, the label and last text without their blanks.
    bool BookRows(const AwardsStatus& status)
    {
        // Rows count from 1, here and in the text form; row 0 is not an award item.
        for (int row = 1; row <= status.RowCount(); ++row) {
            QList<QVariant> values{ChecklistRowLabel(type, row).trimmed()};
            QList<QVariant> sourceValues{QString()};
            bool rowMismatch = false;
            // This order must stay that of the DefineField calls in ChecklistReport, because
            // values are matched to the workbook's columns by position. The text form uses the
            // other order, from ChecklistColumns.
            for (int k = 2; k <= status.iLastBandMode; ++k) {
                const int ours = status.GetStatus(row, k);
                QString name = CellText(AwardsStatus::GetStatusName(ours));
                // The star is put on after CellText has emptied a "---", so a differing cell
                // without a status shows "*" alone.
                if (arrl && Mismatch(ours, arrl->GetStatus(row, k))) {
                    name.prepend(QLatin1Char('*'));
                    ++mismatches;
                    rowMismatch = true;
                }
                values << name;
                if (sources)
                    sourceValues << CellText(SourcesText(status.GetConfirmInfo(row, k)));
            }
            // In compare mode a row that agrees in each column is dropped; without a page to
            // compare, every row is listed.
            if (arrl && !rowMismatch)
                continue;
            // The sources row gets an empty value here too, so both rows have the same number of
            // cells.
            if (hasLast()) {
                values << ChecklistLastText(type, row).trimmed();
                sourceValues << QString();
            }
            if (!book->AddData(values) || (sources && !book->AddData(sourceValues)))
                return false;
            ++shown;
        }
        if (sources && (!book->AddBlankLine() ||
                        !book->AddTextLine(QStringLiteral("   ") + kSourcesLegend, false, false)))
            return false;
        return true;
    }

    bool Rows(const AwardsStatus& status)
    {
        if (book)
            return BookRows(status);
        // The same order as ChecklistHeading, with RTTY last, so that each status falls under its
        // heading.
        const QList<int> columns = ChecklistColumns(status.iLastBandMode);
        for (int row = 1; row <= status.RowCount(); ++row) {
            QString names, marks, sourcesLine;
            bool rowMismatch = false;
            for (int k : columns) {
                const int ours = status.GetStatus(row, k);
                names += AwardsStatus::GetStatusName(ours) + QLatin1Char(' ');
                QString mark = QStringLiteral("---");
                if (arrl && Mismatch(ours, arrl->GetStatus(row, k))) {
                    mark = QStringLiteral("***");
                    ++mismatches;
                    rowMismatch = true;
                }
                marks += mark + QLatin1Char(' ');
                if (sources)
                    sourcesLine += SourcesText(status.GetConfirmInfo(row, k)) + QLatin1Char(' ');
            }
            if (arrl && !rowMismatch)
                continue;
            // Padding the label to 7 puts the first status at position 7, below "SSB". With the 13
            // DXCC columns the statuses end at position 58, and the country follows after a blank
            // at position 60.
            QString line = ChecklistRowLabel(type, row).leftJustified(kLabelWidth, QLatin1Char(' ')) + names;
            if (hasLast())
                line += QLatin1Char(' ') + ChecklistLastText(type, row);
            if (!report->AddData(line))
                return false;
            // The sources and the compare marks are indented by the label width, so each
            // three-character group stands exactly below the status it belongs to.
            if (sources && !report->AddData(kIndent + sourcesLine))
                return false;
            if (arrl && !report->AddData(kIndent + marks))
                return false;
            ++shown;
            // Plain rows are set in blocks of three; rows with extra lines below them are each set
            // apart. After 7 plain rows blanks follow the 3rd and the 6th, the flag is left false
            // by the 7th, and Ending supplies the missing blank.
            blankAfterLast = shown % 3 == 0 || sources || arrl;
            if (blankAfterLast && !report->AddBlankLine())
                return false;
        }
        return true;
    }

    // Must run after Rows, since it relies on the blank-line flag and the mismatch count gathered
    // there.
    bool Ending()
    {
        if (book)
            return true;  // a workbook ends with its rows
        if (!blankAfterLast && !report->AddBlankLine())
            return false;
        if (sources && (!report->AddTextLine(kIndent + kSourcesLegend) ||
                        !report->AddBlankLine()))
            return false;
        if (arrl) {
            const QString line = kIndent + QStringLiteral("Found ") + QString::number(mismatches) +
                                 QStringLiteral(" ARRL/Brevon status mismatch") +
                                 (mismatches == 1 ? QString() : QStringLiteral("es"));
            if (!report->AddTextLine(line) || !report->AddBlankLine())
                return false;
        }
        return true;
    }
};

}  // namespace

// Index 4, RTTY, is taken out of its place and appended. For 14 the result is 2, 3, 5 to 14, 4,
// which makes 13 columns.
QList<int> ChecklistColumns(int iLastBandMode)
{
    QList<int> columns{2, 3};
    for (int k = 5; k <= iLastBandMode; ++k)
        columns.append(k);
    columns.append(4);
    return columns;
}

QString ChecklistHeading(int iLastBandMode)
{
    // The fixed part covers indices 2, 3 and 5 to 14 in cells of three characters with a blank
    // between them. It ends without that blank, so each piece added below brings its own leading
    // one.
    QString heading = QStringLiteral("       SSB  CW 160  80  40  30  20  17  15  12  10  6 ");
    for (int k = 15; k <= iLastBandMode; ++k)
        heading += k == 15 ? QStringLiteral("  2 ") : k == 16 ? QStringLiteral(" 220") : k == 17 ? QStringLiteral(" 432")
                                                                                             : QStringLiteral("    ");
    return heading + QStringLiteral(" TTY");
}

// The row must be a valid index of the table behind the type. A zone below 10 gets a leading zero,
// so row 5 reads " 05", and a county without a state keeps a label of one blank.
QString ChecklistRowLabel(int iAwardType, int iRow)
{
    QString label;
    switch (iAwardType) {
    case AwardsStatus::AwardDXCC:
    case AwardsStatus::AwardChallenge: label = MPrefixes::Table().sCountryPrefix.at(size_t(iRow)); break;
    case AwardsStatus::AwardWAS: label = QLatin1Char(' ') + MStates::Table().sStateCode.at(size_t(iRow)); break;
    case AwardsStatus::AwardWAZ: label = QStringLiteral(" %1").arg(iRow, 2, 10, QLatin1Char('0')); break;
    case AwardsStatus::AwardIOTA: label = MIota::Data().sIOTARef.at(iRow); break;
    case AwardsStatus::AwardCounties: {
        const int state = MCounties::Data().iCountyState.at(iRow);
        label = QLatin1Char(' ') + (state > 0 ? MStates::Table().sStateCode.at(size_t(state)) : QString());
        break;
    }
    default: break;
    }
    // A longer label would push every status out of its column: it is cut.
    return label.left(kLabelWidth);
}

QString ChecklistLastText(int iAwardType, int iRow)
{
    switch (iAwardType) {
    case AwardsStatus::AwardDXCC:
    case AwardsStatus::AwardChallenge: return MPrefixes::Table().sCountryName.at(size_t(iRow));
    case AwardsStatus::AwardIOTA: return MIota::Data().sIOTAName.at(iRow);
    case AwardsStatus::AwardCounties: return MCounties::Data().sCountyName.at(iRow);
    default: return QString();  // WAS and WAZ have no last column
    }
}

// Asks for the options, opens either a text window or a workbook, brings the shared matrix up to
// date and lets ChecklistWriter put the rows out. Steps that fail after the request exists do not
// return at once: they leave done false and fall through to the closing calls at the end.
bool ChecklistReport(int iTheAwardType, const QString& sFileName, bool bCompare)
{
    // A file name or the compare wish counts for DXCC alone; with another type both are ignored
    // and the normal checklist is made.
    const bool statusFile = iTheAwardType == AwardsStatus::AwardDXCC && !sFileName.isEmpty();
    const bool compare = bCompare && iTheAwardType == AwardsStatus::AwardDXCC;
    // Declared outside the try block because the closing calls after the catch need them.
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    ReportForm* report = nullptr;
    std::shared_ptr<ReportExcel> book;
    bool done = false;
    try {
        const Settings settings = SettingsFor(iTheAwardType, statusFile);
        if (settings.title.isEmpty())
            return false;
        // The island list is loaded on demand, and this has to come before AwardsStatusFor, which
        // sizes a new matrix by the tables of that moment.
        if (iTheAwardType == AwardsStatus::AwardIOTA && MIota::Data().iIOTACount == 0 && !MIota::IOTAListLoad())
            return false;

        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = settings.title;
        request->iHelpID = settings.helpId;
        request->iRecordsSelect = 2;
        if (statusFile) {
            request->sTitlePrefix = QStringLiteral("Updating");
            request->bGetSource = false;
            request->bGetDestination = false;
            request->bCreateScreen = false;
            request->bCreateFile = true;
            request->sCreateFileName = sFileName;
            // An empty log still gets its status file, every country needed, so a new operator's spots
            // are rated from the start.
            request->bAllowNoEntries = true;
            // Box 1 means LoTW here but Excel in the normal checklist, so the code that reads the
            // boxes back must branch on statusFile in the same way.
            request->sOptionCheckBoxText(1, QStringLiteral("Include LoTW confirmations"));
            request->bOptionCheckBoxValue(1, *settings.lotw);
        } else {
            request->bGetSource = true;
            request->bGetDestination = true;
            request->sOptionCheckBoxText(1, QStringLiteral("Display data using Excel"));
            request->bOptionCheckBoxValue(1, *settings.excel);
            if (settings.lotw) {
                request->sOptionCheckBoxText(2, QStringLiteral("Include LoTW confirmations"));
                request->bOptionCheckBoxValue(2, *settings.lotw);
                request->sOptionCheckBoxText(3, QStringLiteral("Show confirmation sources (Card/LoTW/eQSL)"));
                request->bOptionCheckBoxValue(3, *settings.sources);
            }
        }
        request->sHeading(1, ChecklistHeading(settings.lastBandMode));

        // The result is kept instead of returned on, so a declined request still reaches
        // ReportFinished below.
        bool gotOptions = request->GetOptions(records);
        bool includeLOTW = false, showSources = false;
        if (statusFile) {
            *settings.lotw = request->bOptionCheckBoxValue(1);
            includeLOTW = *settings.lotw;
        } else {
            *settings.excel = request->bOptionCheckBoxValue(1);
            if (settings.lotw) {
                *settings.lotw = request->bOptionCheckBoxValue(2);
                *settings.sources = request->bOptionCheckBoxValue(3);
                includeLOTW = *settings.lotw;
                showSources = *settings.sources;
            }
        }
        // The test of statusFile comes first because the excel pointer is null for the status
        // file.
        const bool excel = !statusFile && *settings.excel;
        bool ready = false;
        if (gotOptions && excel) {
            if ((book = MReports::ReportExcelCreate())) {
                book->Reset();
                book->DefineField(settings.labelHeading, settings.labelHeading,
                                  iTheAwardType == AwardsStatus::AwardWAZ ? 7 : 0, false, -4108, true, 15);
                // Starts at 2, as BookRows does. One field is defined per band-mode between the
                // label and the optional last column.
                for (int k = 2; k <= settings.lastBandMode; ++k) {
                    const QString name = MBandsModes::Table().sBandModeName.at(size_t(k));
                    book->DefineField(name, name, 0, false, -4108, true, 15);
                }
                if (!settings.lastHeading.isEmpty())
                    book->DefineField(settings.lastHeading, settings.lastHeading, 0, false, -4108, true, 15);
                ready = book->Setup(*request, nullptr, nullptr);
                if (!ready)
                    book.reset();  // a failed set-up has discarded the workbook
            }
        } else if (gotOptions) {
            ready = (report = MReports::ReportFormCreate()) && report->Setup(*request, kTextWidth, kTextWidth);
        }
        if (ready) {
            AwardsStatus& status = AwardsStatusFor(iTheAwardType);
            std::unique_ptr<AwardsStatus> arrl;
            // The ARRL page is fetched after our own summary has succeeded. Without compare, arrl
            // stays null, and that null is what tells the writer to list everything and leave out
            // the marks.
            if (status.CreateSummary(*records, includeLOTW) && (!compare || MLoTWTotalsCheck::ARRLStatsCompare(arrl))) {
                ChecklistWriter writer{report, book.get(), iTheAwardType, showSources, arrl.get()};
                if (writer.Rows(status) && writer.Ending()) {
                    done = true;
                } else {
                    report = nullptr;  // a failed add has discarded the report
                    book.reset();
                }
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create QSO checklist"), QStringLiteral("Create Checklist"));
        done = false;
    }
    // Reached on success, failure and exception alike. The pointers cleared above keep Completed
    // from being called on a report that is already discarded, and the request is finished last.
    if (report)
        report->Completed(done);
    if (book)
        book->Completed(done);
    if (request)
        request->ReportFinished(records);
    return done;
}

}  // namespace MAwards
