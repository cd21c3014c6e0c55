// The submission summary: per chosen band-mode, each DXCC entity, US state or CQ zone with an accepted,
// submitted or confirmed QSO, its last accepted and last submitted QSO and its first confirmed ones, so
// that confirmed QSOs never submitted stand out. The selection is read once into compact records; each
// band-mode is a pass over them in memory.

#include "awards/AwardsQso.h"
#include "awards/AwardsReportWriter.h"
#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <vector>

namespace MAwards {

namespace {

// Compares, for each unit of an award, what has been accepted, submitted and confirmed. The
// dialog's answers fix the number of table columns, and the writer is started with a matching
// layout. The selection is then reduced to compact records, with rejected QSOs and those without a
// unit left out. Each band-mode clears one shared set of tables, adds the matching records in
// reading order and prints the units that have something to show. The record links gathered on the
// way can replace the main selection, which happens once, after the last band-mode.
constexpr int32_t kFirstDXCCDate = 19451115;
// Dates are numbers with the year first, so comparing them as integers compares days. This limit
// applies to the CW section of DXCC alone; an older CW QSO can still appear in the other sections.
constexpr int32_t kFirstCWDate = 19750101;
const QString kTitle = QStringLiteral("Awards Submission");

// The pointers refer to the remembered options in TavoInfo, which preset the dialog and take its
// answers. An empty award name marks a type that has no summary.
struct SubmissionSettings {
    QString award;
    QString unitHeading;
    int firstDate = 0;  // the award's submitted date field number; accepted and rejected follow
    int helpId = 0;
    int lastBandMode = 0;
    int units = 0;
    bool* reset = nullptr;
    bool* accept = nullptr;
    bool* excel = nullptr;
    bool* lotw = nullptr;  // null: cards only
    int32_t* bandsModes = nullptr;
};

// Values are given by position and must follow the field order. The first date field is 1, 4 or 7,
// so WAS, for example, uses ADate4 for submitted, ADate5 for accepted and ADate6 for rejected.
SubmissionSettings SubmissionSettingsFor(int type)
{
    TavoInfo& o = TavoInfo::Current();
    switch (type) {
    case AwardsStatus::AwardDXCC:
        return {QStringLiteral("DXCC"), QStringLiteral("Prefix"), 1, 1155, 14, MPrefixes::Table().iCountryCount,
                &o.bReportSubTrackingDXCCReset, &o.bReportSubTrackingDXCCAccept, &o.bReportSubTrackingDXCCExcel,
                &o.bReportSubTrackingDXCCIncludeLOTW, &o.lReportSubTrackingDXCCPreviousBandsModes};
    case AwardsStatus::AwardWAS:
        return {QStringLiteral("WAS"), QStringLiteral("State"), 4, 1165, 17, MStates::kStateCount,
                &o.bReportSubTrackingWASReset, &o.bReportSubTrackingWASAccept, &o.bReportSubTrackingWASExcel,
                &o.bReportSubTrackingWASIncludeLOTW, &o.lReportSubTrackingWASPreviousBandsModes};
    case AwardsStatus::AwardWAZ:
        return {QStringLiteral("WAZ"), QStringLiteral("Zone"), 7, 1160, 14, 40, &o.bReportSubTrackingWAZReset,
                &o.bReportSubTrackingWAZAccept, &o.bReportSubTrackingWAZExcel, nullptr,
                &o.lReportSubTrackingWAZPreviousBandsModes};
    default: return {};
    }
}

// Lets the message loop run while a pass goes on, so that Esc can set the stop request: every 20 QSOs,
// but not more often than every 10 ms, since a pass in memory visits many QSOs in that time.
class Yield {
public:
    // The timer must run from the start, since the first check already asks how much time has
    // passed.
    Yield() { timer_.start(); }
    void operator()()
    {
        // The clock is read only at every 20th call. If 10 ms have not passed by then, the next
        // chance comes 20 calls later. Restarting after the events keeps their own running time
        // out of the interval.
        if (++count_ % 20 == 0 && timer_.hasExpired(10)) {
            QCoreApplication::processEvents();
            timer_.restart();
        }
    }

private:
    QElapsedTimer timer_;
    int32_t count_ = 0;
};

// One QSO of the selection as the passes need it; rejected QSOs are never kept.
struct SubmissionQso {
    // Counts from 1; QSOs without a valid unit are dropped before they are stored, so this can
    // serve directly as a table row.
    int unit = 0;
    int band = 0;
    int modeType = 0;
    int32_t date = 0;
    int32_t acceptedDate = -2;   // above -2: accepted
    int32_t submittedDate = -2;  // above -2: submitted
    bool qslRcvd = false, lotwRcvd = false;
    int32_t index = 0;
    QString call;
};

// Leaves the value untouched when it returns false, so a caller's preset of -2 survives as the
// sign for not set.
bool DateSet(const AwardsQsoReader& r, int column, int32_t& value)
{
    if (r.IsNull(column))
        return false;
    const qint64 v = r.Int(column);
    // A value of -1 passes as set although it names no day: such a QSO counts as accepted or
    // submitted, and its date is shown as a question mark.
    if (v == 0 || v <= -2)
        return false;
    value = int32_t(v);
    return true;
}

// Keeps the reading order, on which the tables rely for what is first and last. Band, mode and
// date limits are not applied here, because they differ from one band-mode to the next.
std::vector<SubmissionQso> SubmissionQsos(LogRecords& records, int type, int firstDate)
{
    // State or zone is requested only for the award that uses it; DXCC needs neither.
    const int needs = type == AwardsStatus::AwardWAS ? AwardsQsoReader::NeedState
                      : type == AwardsStatus::AwardWAZ ? AwardsQsoReader::NeedZone : 0;
    const QString submitted = QStringLiteral("ADate%1").arg(firstDate), accepted = QStringLiteral("ADate%1").arg(firstDate + 1),
                  rejected = QStringLiteral("ADate%1").arg(firstDate + 2);
    AwardsQsoReader reader(records, needs, {"Call", "TavoIndex", submitted, accepted, rejected});
    const int callColumn = reader.Column(QStringLiteral("Call")), indexColumn = reader.Column(QStringLiteral("TavoIndex")),
              submittedColumn = reader.Column(submitted), acceptedColumn = reader.Column(accepted),
              rejectedColumn = reader.Column(rejected);
    const bool upperCalls = TavoInfo::Current().bLogCallUpperCase;
    std::vector<SubmissionQso> qsos;
    // A negative record count would turn into a huge size when converted, hence the lower limit of
    // 0.
    qsos.reserve(size_t(std::max<int32_t>(records.lRecordMax, 0)));
    Yield yield;
    while (reader.Next()) {
        yield();
        int32_t value = 0;
        // This test comes first so that a rejected QSO costs no further work.
        if (DateSet(reader, rejectedColumn, value))
            continue;
        const AwardsQso& q = reader.Qso();
        SubmissionQso s;
        s.unit = type == AwardsStatus::AwardDXCC ? q.country : type == AwardsStatus::AwardWAS ? q.state : q.zone;
        // Row 0 of the tables is not used, and a negative unit would address memory before them.
        if (s.unit <= 0)
            continue;
        s.band = q.band;
        s.modeType = q.modeType;
        s.date = q.date;
        // The results can be ignored here: if no date is set, the field keeps its preset of -2.
        DateSet(reader, acceptedColumn, s.acceptedDate);
        DateSet(reader, submittedColumn, s.submittedDate);
        s.qslRcvd = q.qslRcvd;
        s.lotwRcvd = q.lotwRcvd;
        s.index = int32_t(reader.Int(indexColumn));
        s.call = reader.Text(callColumn);
        if (upperCalls)
            s.call = s.call.toUpper();
        qsos.push_back(std::move(s));
    }
    return qsos;
}

// The DXCC prefix is cut to 8 characters so that it fits the 9-character label field with a space
// to spare.
QString UnitLabel(int type, int unit)
{
    switch (type) {
    case AwardsStatus::AwardDXCC: return MPrefixes::Table().sCountryPrefix.at(size_t(unit)).left(8);
    case AwardsStatus::AwardWAS: return MStates::Table().sStateCode.at(size_t(unit));
    default: return QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0'));
    }
}

// Covers the set but unknown date -1 as well; the question mark is padded to the eight characters
// of the date column.
QString SubmissionDateText(int32_t date)
{
    return date < 1 ? QStringLiteral("       ?") : MTime::NumberToDate(date, TavoInfo::Current().bEuroDate);
}

// The tables of one band-mode: per unit C call cells (1 accepted, 2 submitted, 3 on confirmed), their
// links and the dates of cells 1 and 2.
struct SubmissionTables {
    int columns = 0;
    // One flat array holds all rows. An empty call is the sign of a free cell, both for the counts
    // and for the search for a confirmed slot.
    std::vector<QString> calls;
    std::vector<int32_t> links;
    std::vector<QString> dates;
    // These count units, not QSOs: a unit adds at most one to each, however many of its QSOs
    // qualify.
    int32_t accepted = 0, submitted = 0, confirmed = 0;

    // Must run before the first Add of each band-mode, as it sets the column count used for
    // addressing and removes the previous section's cells.
    void Clear(int units, int c)
    {
        columns = c;
        // Both dimensions get one extra place so that units and columns can count from 1. For 40
        // zones and 4 columns that is 41 * 5 = 205 cells.
        calls.assign(size_t(units + 1) * size_t(c + 1), QString());
        links.assign(size_t(units + 1) * size_t(c + 1), 0);
        dates.assign(size_t(units + 1) * 3, QString());
        accepted = submitted = confirmed = 0;
    }
    // With 4 columns, unit 3 and column 2 give 3 * 5 + 2 = 17; the last cell, unit 40 and column
    // 4, gives 204.
    size_t At(int unit, int column) const { return size_t(unit) * size_t(columns + 1) + size_t(column); }

    void Take(int unit, int column, const SubmissionQso& q)
    {
        calls[At(unit, column)] = q.call;
        if (q.index != 0)
            links[At(unit, column)] = q.index;
    }

    // One QSO can fill several cells: an accepted one that was also submitted and confirmed goes
    // into all three groups. Later accepted and submitted QSOs overwrite earlier ones, so the last
    // one read remains.
    void Add(const SubmissionQso& q, bool lotw)
    {
        const bool isAccepted = q.acceptedDate > -2, isSubmitted = q.submittedDate > -2;
        if (isAccepted) {
            // The count has to be raised before Take fills the cell, since the empty cell is what
            // shows that this is the unit's first.
            if (calls[At(q.unit, 1)].isEmpty())
                ++accepted;
            Take(q.unit, 1, q);
            dates[size_t(q.unit) * 3 + 1] = SubmissionDateText(q.acceptedDate);
        }
        if (isSubmitted) {
            if (calls[At(q.unit, 2)].isEmpty())
                ++submitted;
            Take(q.unit, 2, q);
            dates[size_t(q.unit) * 3 + 2] = SubmissionDateText(q.submittedDate);
        }
        // A LoTW confirmation counts only if the option is on; a received card always does.
        if (!q.qslRcvd && !(lotw && q.lotwRcvd))
            return;
        if (calls[At(q.unit, 3)].isEmpty())
            ++confirmed;
        // Confirmed cells fill from the left and are not overwritten while one is free. With two
        // of them, unsubmitted calls A, B and C end as C, B: A and B take the cells, then C
        // replaces A.
        int slot = 3;
        while (slot <= columns && !calls[At(q.unit, slot)].isEmpty())
            ++slot;
        if (slot > columns) {
            // Every confirmed cell is taken: a QSO that is neither accepted nor submitted becomes #1.
            if (isAccepted || isSubmitted)
                return;
            slot = 3;
        }
        Take(q.unit, slot, q);
    }
};

}  // namespace

bool SubmissionSummaryReport(int iTheAwardType)
{
    const SubmissionSettings settings = SubmissionSettingsFor(iTheAwardType);
    if (settings.award.isEmpty())
        return false;
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    // Everything is captured by reference, so the request and records created inside are still
    // available to the closing call outside. Each early return of false marks the report as not
    // done.
    auto run = [&]() -> bool {
        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = settings.award + QStringLiteral(" Submission Summary");
        request->iHelpID = settings.helpId;
        request->bGetSource = true;
        request->iRecordsSelect = 2;
        request->bGetDestination = true;
        request->bGetBandsModes = true;
        request->iLastBandMode = settings.lastBandMode;
        request->lBandsModesSelected = *settings.bandsModes;
        request->sOptionCheckBoxText(1, QStringLiteral("Reset \"current records\" to those in report"));
        request->bOptionCheckBoxValue(1, *settings.reset);
        request->sOptionCheckBoxText(2, QStringLiteral("Include \"accepted\" entries in report"));
        request->bOptionCheckBoxValue(2, *settings.accept);
        request->sOptionCheckBoxText(3, QStringLiteral("Display data using Excel"));
        request->bOptionCheckBoxValue(3, *settings.excel);
        if (settings.lotw) {
            request->sOptionCheckBoxText(4, QStringLiteral("Include LoTW confirmations"));
            request->bOptionCheckBoxValue(4, *settings.lotw);
        }
        if (!request->GetOptions(records))
            return false;
        // Each answer goes into the remembered option and into a local copy in one step.
        const bool reset = *settings.reset = request->bOptionCheckBoxValue(1);
        const bool withAccepted = *settings.accept = request->bOptionCheckBoxValue(2);
        const bool excel = *settings.excel = request->bOptionCheckBoxValue(3);
        bool lotw = false;
        if (settings.lotw)
            lotw = *settings.lotw = request->bOptionCheckBoxValue(4);
        *settings.bandsModes = request->lBandsModesSelected;

        // Two cells for accepted and submitted, plus four confirmed ones for Excel but only two
        // for text, where 80 characters leave no room for more.
        const int C = excel ? 6 : 4;
        if (excel) {
            QList<AwardsReportWriter::Column> columns{{"Prefix", settings.unitHeading, 0, 7},
                                                      {"Date", "Accepted", 2, 8},
                                                      {"Call", "Accepted", 5, 15},
                                                      {"Date", "Submitted", 2, 8},
                                                      {"Call", "Submitted", 5, 15}};
            for (int i = 1; i <= 4; ++i)
                columns.append({QStringLiteral("Call"), QStringLiteral("Confirmed #%1").arg(i), 5, 15});
            if (!writer.ExcelStart(*request, columns))
                return false;
        } else {
            request->sHeading(1, QLatin1Char(' ') + settings.unitHeading.leftJustified(6) +
                                     QStringLiteral("   Accepted              Submitted             Confirmed #1 Confirmed #2"));
            // The ranges are the positions of the four cells in a line. The label takes 10
            // characters, the two date and call cells 9 + 13 = 22 each, and the confirmed calls 13
            // each: 10 + 44 + 26 = 80. A change to a field width below must be repeated here and
            // in the heading.
            if (!writer.TextStart(*request, 80, {{11, 32}, {33, 54}, {55, 67}, {68, 80}}))
                return false;
        }

        const std::vector<SubmissionQso> qsos = SubmissionQsos(*records, iTheAwardType, settings.firstDate);
        const bool dxcc = iTheAwardType == AwardsStatus::AwardDXCC;
        // Position 0 is a filler, as in the list the record sheet passes to the same function.
        QList<int32_t> resetList{0};
        // Shared by all band-modes, because the same QSO often appears in a band section and in a
        // mode section.
        QSet<int32_t> resetSeen;
        SubmissionTables t;
        LogWindowLink& main = LogWindowLink::Current();
        for (int n = 1; n <= request->iBandsModesCount(); ++n) {
            const int b = request->iBandsModes(n);
            const QString name = MBandsModes::Table().sBandModeName.at(size_t(b));
            if (!writer.SectionHeader(QStringLiteral(" Band/Mode: "), name, n == 1)) {
                MMsgBox::ErrorMessageShow(QStringLiteral("Can't create report"), nullptr, kTitle);
                return false;
            }

            // Clears an earlier request, so a stop ends only the current pass. The units gathered
            // up to then are still printed, and the next band-mode starts afresh.
            main.StopRequestSet(false);
            t.Clear(settings.units, C);
            Yield yield;
            for (const SubmissionQso& q : qsos) {
                if (main.StopRequested())
                    break;
                yield();
                // Band-mode 1 takes every QSO. The others share one numbering for bands and mode
                // types, so a match with either is enough.
                if (b != 1 && b != q.band && b != q.modeType)
                    continue;
                // A QSO with a missing date of 0 also falls below the first limit and is left out
                // for DXCC.
                if (dxcc && (q.date < kFirstDXCCDate || (b == MBandsModes::TypeCW && q.date < kFirstCWDate)))
                    continue;
                t.Add(q, lotw);
            }

            bool linked = false;
            for (int unit = 1; unit <= settings.units; ++unit) {
                const bool hasAccepted = !t.calls[t.At(unit, 1)].isEmpty();
                // Looking at the first confirmed cell is enough, as the further ones fill only
                // after it.
                if (!hasAccepted && t.calls[t.At(unit, 2)].isEmpty() && t.calls[t.At(unit, 3)].isEmpty())
                    continue;
                // Without the option, units that already have an accepted QSO are hidden, which
                // leaves those still to be dealt with.
                if (hasAccepted && !withAccepted)
                    continue;
                const QString label = UnitLabel(iTheAwardType, unit);
                QList<int32_t> links;
                // An empty cell passes a 0, so that the position in the list keeps matching the
                // cell.
                for (int c = 1; c <= C; ++c)
                    links << t.links[t.At(unit, c)];
                QString line = QLatin1Char(' ') + label.leftJustified(9);
                QList<QVariant> values{label};
                for (int c = 1; c <= 2; ++c) {
                    const QString& call = t.calls[t.At(unit, c)];
                    const QString& date = t.dates[size_t(unit) * 3 + size_t(c)];
                    // The nine spaces stand for the separator and the date, so an empty cell does
                    // not shift the ones after it.
                    line += call.isEmpty() ? QString(9, QLatin1Char(' ')) : QLatin1Char(' ') + date;
                    line += call.left(12).leftJustified(13);
                    values << date << call;
                }
                for (int c = 3; c <= C; ++c) {
                    // The text line has room for two confirmed calls; the value list takes all of
                    // them, to match the Excel columns.
                    if (c <= 4)
                        line += t.calls[t.At(unit, c)].left(12).leftJustified(13);
                    values << t.calls[t.At(unit, c)];
                }
                if (!writer.Linked(line, values, links))
                    return false;
            }
            // Stops at the first link found; without one, the section has nothing to add to the
            // reset list.
            for (int unit = 1; unit <= settings.units && !linked; ++unit)
                for (int c = 1; c <= C && !linked; ++c)
                    linked = t.links[t.At(unit, c)] != 0;

            // The totals include units hidden above because they have an accepted QSO, so they can
            // exceed the number of printed lines.
            if (t.accepted + t.submitted + t.confirmed >= 1) {
                const QString counts = QStringLiteral(" Accepted = %1, Submitted = %2, Confirmed = %3")
                                           .arg(t.accepted)
                                           .arg(t.submitted)
                                           .arg(t.confirmed);
                if (!writer.Blank() || !writer.Text(counts, false, true))
                    return false;
            }
            if (reset && linked) {
                for (int unit = 1; unit <= settings.units; ++unit) {
                    // Repeats the condition used for printing, so that the new selection holds no
                    // QSOs of hidden units.
                    if (!t.calls[t.At(unit, 1)].isEmpty() && !withAccepted)
                        continue;
                    for (int c = 1; c <= C; ++c) {
                        const int32_t link = t.links[t.At(unit, c)];
                        if (link != 0 && !resetSeen.contains(link)) {
                            resetSeen.insert(link);
                            resetList << link;
                        }
                    }
                }
            }
        }
        if (!excel && !writer.Blank())
            return false;
        // Comes after all writing has succeeded; a failed line returns earlier and leaves the main
        // selection as it was.
        if (reset)
            AwardsReportWriter::MainSelectionReplace(resetList, *request);
        return true;
    };
    return writer.RunAndComplete(run, request, records, QStringLiteral("Can't create report"), kTitle);
}

}  // namespace MAwards
