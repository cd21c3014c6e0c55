// The need lists: per chosen band-mode, the units of DXCC, WAS or WAZ that are not yet confirmed,
// submitted or accepted there, read from the award's status matrix.

#include "awards/AwardsReportWriter.h"
#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "reports/ReportOptions.h"

#include <memory>

namespace MAwards {

namespace {

// Builds the need list of one award. A settings record chosen by award type presets the options
// dialog, whose answers go back into the remembered options and decide between Excel rows and text
// lines. The dialog comes first because it supplies both the records and the LoTW choice from
// which the status matrix is filled. Each chosen band-mode then reads that one matrix: the needed
// units are collected in parallel lists, ordered through an index list and written with their
// marks and a count. A failed step skips the remaining ones, but the writer is completed in either
// case.
struct NeedSettings {
    QString title, heading;
    // Units are numbered from 1 up to and including this count. The items per line and the
    // characters kept of an item matter to the text form only.
    int units = 0, perLine = 1, width = 0, helpId = 0, lastBandMode = 14;
    // These pointers lead into the current TavoInfo: they are read to preset the dialog and
    // written through once it has been answered.
    bool* excel = nullptr;
    bool* lotw = nullptr;  // null: LoTW confirmations never count
    int32_t* bandsModes = nullptr;
};

// The records are filled by position, so the values must stay in the order of the fields. An award
// type not listed here gets a default record, and its empty title is what makes NeedListReport
// give up early.
NeedSettings NeedSettingsFor(int type)
{
    TavoInfo& o = TavoInfo::Current();
    switch (type) {
    case AwardsStatus::AwardDXCC:
        return {QStringLiteral("DXCC Need List"), QStringLiteral("  DXCC Needed Country List"),
                MPrefixes::Table().iCountryCount, 2, 38, 1155, 14, &o.bReportNeededDXCCExcel,
                &o.bReportNeededDXCCIncludeLOTW, &o.lReportNeededDXCCPreviousBandsModes};
    case AwardsStatus::AwardWAS:
        return {QStringLiteral("WAS Need List"), QStringLiteral("  WAS Needed State List"), MStates::kStateCount, 5, 4,
                1165, 17, &o.bReportNeededWASExcel, &o.bReportNeededWASIncludeLOTW,
                &o.lReportNeededWASPreviousBandsModes};
    // With the null LoTW pointer, the second check box is not set up and the matrix is built
    // without LoTW confirmations.
    case AwardsStatus::AwardWAZ:
        return {QStringLiteral("WAZ Need List"), QStringLiteral("  WAZ Needed Zone List"), 40, 5, 2, 1160, 14,
                &o.bReportNeededWAZExcel, nullptr, &o.lReportNeededWAZPreviousBandsModes};
    default: return {};
    }
}

// Any state other than these two gives an empty string, which callers also test to decide whether
// the legend is needed.
QString NeedMark(int status)
{
    return status == AwardsStatus::StatusWorked ? QStringLiteral("+")
           : status == AwardsStatus::StatusOut  ? QStringLiteral("*")
                                                : QString();
}

// The leading zero makes text order agree with number order: zone 9 becomes 09 and sorts before
// 10, where a bare 9 would sort after it.
QString ZoneText(int zone)
{
    return QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0'));
}

// The sort key of a unit: the country's main prefix, the state code or the zone as two digits.
QString NeedKey(int type, int unit)
{
    if (type == AwardsStatus::AwardDXCC)
        return MPrefixes::Table().sCountryPrefix.at(size_t(unit));
    if (type == AwardsStatus::AwardWAS)
        return MStates::Table().sStateCode.at(size_t(unit));
    return ZoneText(unit);
}

// A unit as a text line shows it, before it is cut to the field width.
QString NeedItemText(int type, int unit)
{
    // Cutting the prefix to 7 and padding it to 8 leaves at least one space and starts every name
    // at the same position. Of the 38 characters kept for DXCC, 30 remain for the name.
    if (type == AwardsStatus::AwardDXCC)
        return MPrefixes::Table().sCountryPrefix.at(size_t(unit)).left(7).leftJustified(8, QLatin1Char(' ')) +
               MPrefixes::Table().sCountryName.at(size_t(unit));
    return NeedKey(type, unit);
}

// The cells must match the columns passed to ExcelStart in order and number: the mark first, then
// two more for DXCC and WAS but only one for WAZ.
QList<QVariant> NeedCells(int type, int unit, const QString& mark)
{
    if (type == AwardsStatus::AwardDXCC)
        return {mark, MPrefixes::Table().sCountryPrefix.at(size_t(unit)), MPrefixes::Table().sCountryName.at(size_t(unit))};
    if (type == AwardsStatus::AwardWAS)
        return {mark, MStates::Table().sStateCode.at(size_t(unit)), MStates::Table().sStateName.at(size_t(unit))};
    return {mark, ZoneText(unit)};
}

// The items of text line `line` (from 1) of a list of `count` items laid out `perLine` to a line: the
// list reads down the first column, then down the second.
QList<int> NeedTextLine(int count, int perLine, int line)
{
    // Rounds up, so a partly filled line still counts: 6 items at 5 to a line give (6 + 4) / 5 = 2
    // rows.
    const int rows = (count + perLine - 1) / perLine;
    QList<int> items;
    for (int k = line; k <= count && items.size() < perLine; k += rows)
        items << k;
    return items;
}

}  // namespace

// Returns true only if every chosen band-mode was written completely. An unknown award type
// returns false before any dialog is set up.
bool NeedListReport(int iTheAwardType)
{
    const NeedSettings settings = NeedSettingsFor(iTheAwardType);
    if (settings.title.isEmpty())
        return false;
    // These are declared outside the try block so that the closing steps can still reach them
    // after an exception.
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    bool done = false;
    try {
        TavoInfo& info = TavoInfo::Current();
        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = settings.title;
        request->sHeading(1, settings.heading + QStringLiteral(" - ") + MTime::FormatDateTime(1, info.bEuroDate, QString()));
        request->iHelpID = settings.helpId;
        request->bGetSource = true;
        request->bGetDestination = true;
        request->iRecordsSelect = 2;
        request->bGetBandsModes = true;
        request->iLastBandMode = settings.lastBandMode;
        request->lBandsModesSelected = *settings.bandsModes;
        request->bDontShowItemCount = true;
        request->sOptionCheckBoxText(1, QStringLiteral("Display data using Excel"));
        request->bOptionCheckBoxValue(1, *settings.excel);
        if (settings.lotw) {
            request->sOptionCheckBoxText(2, QStringLiteral("Include LoTW confirmations"));
            request->bOptionCheckBoxValue(2, *settings.lotw);
        }

        // The remembered options change only when this succeeds; otherwise they keep their former
        // values and the later steps are skipped.
        bool ready = request->GetOptions(records);
        bool includeLOTW = false;
        if (ready) {
            *settings.excel = request->bOptionCheckBoxValue(1);
            *settings.bandsModes = request->lBandsModesSelected;
            if (settings.lotw)
                includeLOTW = *settings.lotw = request->bOptionCheckBoxValue(2);
            if (*settings.excel) {
                QList<AwardsReportWriter::Column> columns{{QStringLiteral("Flag"), QStringLiteral("Flag"), 0, 2}};
                if (iTheAwardType == AwardsStatus::AwardDXCC)
                    columns << AwardsReportWriter::Column{QStringLiteral("Prefix"), QStringLiteral("Prefix"), 0, 7}
                            << AwardsReportWriter::Column{QStringLiteral("Country"), QStringLiteral("Country"), 0, 30};
                else if (iTheAwardType == AwardsStatus::AwardWAS)
                    columns << AwardsReportWriter::Column{QStringLiteral("State"), QStringLiteral("State"), 0, 4}
                            << AwardsReportWriter::Column{QStringLiteral("StateName"), QString(), 0, 20};
                else
                    columns << AwardsReportWriter::Column{QStringLiteral("Zone"), QStringLiteral("Zone"), 0, 2};
                ready = writer.ExcelStart(*request, columns);
            } else {
                ready = writer.TextStart(*request, 80);
            }
        }
        AwardsStatus* status = nullptr;
        if (ready) {
            // The matrix is filled once for all band-modes. If that fails, the pointer goes back
            // to null, which keeps the section loop from starting.
            status = &AwardsStatusFor(iTheAwardType);
            if (!status->CreateSummary(*records, includeLOTW))
                status = nullptr;
        }

        bool ok = status != nullptr;
        const auto lineFailed = [] {
            MMsgBox::ErrorMessageShow(QStringLiteral("Couldn't create need list"), nullptr, QStringLiteral("Need List"));
        };
        for (int s = 1; ok && s <= request->iBandsModesCount(); ++s) {
            const int bandMode = request->iBandsModes(s);
            if (!writer.SectionHeader(QStringLiteral(" Band/Mode: "), MBandsModes::Table().sBandModeName.at(size_t(bandMode)),
                                      s == 1)) {
                lineFailed();
                ok = false;
                break;
            }
            // The three lists run in parallel and hold a dummy at position 0, so real entries
            // count from 1, as the sort range and the line layout expect.
            QStringList keys{QString()};
            QList<int> units{0};
            QList<int> states{0};
            // The second bound keeps the loop inside the matrix if it has fewer rows than the
            // award has units.
            for (int u = 1; u <= settings.units && u <= status->RowCount(); ++u) {
                const int st = status->GetStatus(u, bandMode);
                const bool deleted = iTheAwardType == AwardsStatus::AwardDXCC &&
                                     MPrefixes::Table().sCountryPrefix.at(size_t(u)).startsWith(QLatin1Char('*'));
                // A deleted entity gives no new QSOs, so it is listed only where one already
                // worked or outstanding could still be confirmed. For all other units, any status
                // below confirmed counts as needed.
                const bool needed = deleted ? (st == AwardsStatus::StatusWorked || st == AwardsStatus::StatusOut)
                                            : st < AwardsStatus::StatusConfirmed;
                if (!needed)
                    continue;
                keys << NeedKey(iTheAwardType, u);
                units << u;
                states << st;
            }
            // The dummy entry is taken off again, so an empty list gives 0.
            const int count = int(units.size()) - 1;
            QList<int> order;
            for (int i = 0; i <= count; ++i)
                order << i;
            // Units and states stay where they are and must be read through the index list from
            // here on; using the loop position directly would pair an item with another unit's
            // data.
            MPrefixes::SortWithIndex(keys, order, 1, count);

            bool marked = false;
            if (writer.IsExcel()) {
                for (int i = 1; ok && i <= count; ++i) {
                    const QString mark = NeedMark(states[order[i]]);
                    marked = marked || !mark.isEmpty();
                    ok = writer.Data(QString(), NeedCells(iTheAwardType, units[order[i]], mark));
                }
            } else {
                // This must be the same rounding as in NeedTextLine, or items would be lost or
                // lines left empty.
                const int rows = (count + settings.perLine - 1) / settings.perLine;
                for (int i = 1; ok && i <= rows; ++i) {
                    QString line;
                    for (int k : NeedTextLine(count, settings.perLine, i)) {
                        const QString mark = NeedMark(states[order[k]]);
                        marked = marked || !mark.isEmpty();
                        // A missing mark is replaced by three spaces to keep the columns aligned.
                        // A WAS item therefore takes 3 + 4 + 1 = 8 characters, and a full line of
                        // five takes 40.
                        line += (mark.isEmpty() ? QStringLiteral("   ") : QLatin1Char(' ') + mark + QLatin1Char(' ')) +
                                NeedItemText(iTheAwardType, units[order[k]])
                                    .left(settings.width)
                                    .leftJustified(settings.width + 1, QLatin1Char(' '));
                    }
                    ok = writer.Data(line, {});
                }
            }
            if (!ok)
                break;
            // The count is written even when it is 0; the legend follows only if this section has
            // shown a mark.
            QString countLine = QStringLiteral("Needed = ") + QString::number(count);
            if (marked)
                countLine += QStringLiteral("  (+ = Worked, * = Outstanding)");
            // The blank line separates the list from its count, so it is left out when nothing was
            // listed. The text form adds another one after the count to set off the next section.
            ok = (count == 0 || writer.Blank()) &&
                 (writer.IsExcel() ? writer.Text(QLatin1Char(' ') + countLine, false, true)
                                   : writer.Text(QStringLiteral("   ") + countLine, false, false) && writer.Blank());
            if (!ok)
                lineFailed();
        }
        done = ok;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create need list"), QStringLiteral("Need List"));
        done = false;
    }
    // Runs after success, failure and exception alike, and is told which it was through the flag.
    writer.Complete(done);
    // The request is still null if the exception came before it was created.
    if (request)
        request->ReportFinished(records);
    return done;
}

}  // namespace MAwards
