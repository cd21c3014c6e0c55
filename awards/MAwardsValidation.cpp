// The county and zone validations: the QSOs whose county is no county of their US state, and those whose
// CQ zone does not fit their country, state or province. Both list each QSO linked to it and can make the
// listed QSOs the main window's selection.

#include "awards/AwardsReportWriter.h"
#include "awards/MAwards.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "refdata/MCounties.h"
#include "refdata/MPrefixes.h"
#include "refdata/MVerifyLists.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <cmath>

namespace MAwards {

namespace {

// The request of a validation: its two option boxes preset from the report's settings.
std::unique_ptr<ReportOptions> ValidationRequest(const QString& title, const QString& heading, int helpId, bool reset,
                                                 bool excel)
{
    // Box 1 is the selection reset and box 2 is Excel; both reports read the boxes back by these
    // numbers, so the order must stay the same.
    auto request = std::make_unique<ReportOptions>();
    request->ResetOptions();
    request->sTitle = title;
    request->sHeading(1, heading);
    request->iHelpID = helpId;
    request->bGetSource = true;
    request->bGetDestination = true;
    request->iRecordsSelect = 2;
    request->sOptionCheckBoxText(1, QStringLiteral("Reset \"current records\" to those in report"));
    request->bOptionCheckBoxValue(1, reset);
    request->sOptionCheckBoxText(2, QStringLiteral("Display data using Excel"));
    request->bOptionCheckBoxValue(2, excel);
    return request;
}

// Lets the message loop run every 20 QSOs of a scan.
void Yield(int32_t& count)
{
    // The counter belongs to the caller and is raised first, so events are first handled at the
    // 20th QSO, then at the 40th. This keeps the window responsive while the scan loops poll for a
    // stop request.
    if (++count % 20 == 0)
        QCoreApplication::processEvents();
}

// Makes zones comparable as numbers, so "05" and "5" are equal. Text that is no number becomes 0.
double ZoneNumber(const QString& zone)
{
    return std::nearbyint(zone.trimmed().toDouble());
}

}  // namespace

// Scans the chosen records for counties missing from their state's list. It also changes the log:
// a county whose normalized spelling differs is written back before it is looked up. The work sits
// in a lambda so that each early return still ends in RunAndComplete.
bool CountyValidationReport()
{
    TavoInfo& info = TavoInfo::Current();
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    auto run = [&]() -> bool {
        request = ValidationRequest(QStringLiteral("County Validation Report"),
                                    QStringLiteral(" State County               Call         Date      Time"), 1175,
                                    info.bReportValidCountyReset, info.bReportValidCountyExcel);
        // Needed because the scan edits records, unlike the zone report, which only reads them.
        request->bEnableRecordUpdates = true;
        if (!request->GetOptions(records))
            return false;
        const bool reset = info.bReportValidCountyReset = request->bOptionCheckBoxValue(1);
        const bool excel = info.bReportValidCountyExcel = request->bOptionCheckBoxValue(2);
        if (excel) {
            const QList<AwardsReportWriter::Column> columns{
                {"State", "State", 0, 4}, {"County", "County", 0, 20}, {"Call", "Call", 5, 15},
                {"Date", "Date", 2, 8}, {"Time", "Time", 0, 4}};
            if (!writer.ExcelStart(*request, columns))
                return false;
        } else if (!writer.TextStart(*request, 80, {{1, 80}})) {
            return false;
        }

        // The list starts with a 0 entry, so a size of 1 means that no QSO was listed.
        QList<int32_t> listed{0};
        LogWindowLink& main = LogWindowLink::Current();
        // Clears a stop request left from earlier, which would otherwise end the loop before its
        // first QSO.
        main.StopRequestSet(false);
        int32_t count = 0;
        if (!records->MoveFirst())
            return false;
        for (; !main.StopRequested() && !records->IsEOF(); ) {
            Yield(count);
            const QString prefix = records->GetStringField(QStringLiteral("Prefix"));
            QString county = records->GetStringField(QStringLiteral("County"));
            // A QSO with a blank county, or with a prefix that has no county list, is passed over
            // and not reported.
            if (MCounties::HasCountyList(prefix) && !county.isEmpty()) {
                const QString state = records->GetStringField(QStringLiteral("State"));
                QString normal = county, message;
                // Normalizing works on a copy, so the logged spelling remains for the comparison
                // and the record is written only when the text really changes. A failed edit, set
                // or update ends the report.
                if (MVerify::CountyNameNormalize(normal, state, message) && normal != county) {
                    if (!records->EntryEdit() || !records->SetField(QStringLiteral("County"), normal) ||
                        !records->EntryUpdate())
                        return false;
                    county = normal;
                }
                // An index of 0 or less means the county was not found for that state. The lookup
                // uses the corrected name, so a mere spelling variant that was normalized is not
                // listed.
                if (MCounties::CountyIndexGet(county, state, message) <= 0) {
                    const int32_t date = records->GetDateField(QStringLiteral("Date")).toInt();
                    const int time = records->GetTimeField(QStringLiteral("Time")).toInt();
                    const QString stateText = state.isEmpty() ? QStringLiteral("??") : state;
                    const QString dateText = date > 0 ? MTime::NumberToDate(date, info.bEuroDate) : QString();
                    // Time 0 is a valid midnight and prints as "0000", and 35 prints as "0035"; a
                    // negative time is left blank. A date must be above 0 to be shown.
                    const QString timeText = time >= 0 ? QStringLiteral("%1").arg(time, 4, 10, QLatin1Char('0')) : QString();
                    const QString call = records->GetStringField(QStringLiteral("Call"));
                    const int32_t index = records->GetField(QStringLiteral("TavoIndex")).toInt();
                    listed << index;
                    // The widths follow the heading: with a two letter state, the county starts
                    // after 7 characters, the call after 28, the date after 41 and the time after
                    // 51. The call is cut to 12 so that a blank always follows it, while the Excel
                    // row gets it in full.
                    const QString line = QLatin1Char(' ') + stateText + QStringLiteral("    ") + county.leftJustified(21) +
                                         call.left(12).leftJustified(13) + dateText.leftJustified(10) + timeText;
                    if (!writer.Linked(line, {stateText, county, call, dateText, timeText}, {index}))
                        return false;
                }
            }
            if (!records->MoveNext())
                return false;
        }
        // With nothing listed, the main window's selection is left alone even if the reset box was
        // ticked.
        if (listed.size() == 1) {
            if (!writer.Text(QStringLiteral(" -- No invalid counties found --"), false, false))
                return false;
        } else if (reset) {
            AwardsReportWriter::MainSelectionReplace(listed, *request);
        }
        return true;
    };
    // The request and records are still empty when this call is made; the lambda fills them
    // through its captures.
    return writer.RunAndComplete(run, request, records, QStringLiteral("Can't validate counties"),
                                 QStringLiteral("Counties Report"));
}

namespace {

// The zone a QSO should carry, and whether its own zone fits; zones gets the text "logged/expected".
bool ZoneFits(const LogEntry& qso, LogEntry& expected, QString& zones)
{
    const QString zone = qso.x_zone.trimmed();
    // A QSO without a logged zone counts as fitting, as do those below whose country is unknown,
    // has no zones or yields no expected zone. Only a definite mismatch is reported.
    if (zone.isEmpty() || zone == QLatin1String("?"))
        return true;
    const int country = MPrefixes::PrefixToIndex(qso.x_prefix);
    if (country <= 0)
        return true;
    QList<int> countryZones;
    MPrefixes::PrefixZonesGet(country, countryZones);
    if (countryZones.isEmpty())
        return true;
    // The caller reuses this entry for every QSO, so the fields are copied afresh and the zone is
    // cleared; otherwise a zone from the QSO before could remain.
    expected.x_callsign = qso.x_callsign;
    expected.x_prefix = qso.x_prefix;
    expected.x_qth = qso.x_qth;
    expected.x_state = qso.x_state;
    expected.x_zone.clear();
    expected.SetZone(false);
    const QString should = expected.x_zone;
    if (should.isEmpty())
        return true;
    // A "?" names no single expected zone, so any zone of the country is accepted. Otherwise the
    // whole list is shown in reverse order: a logged 14 against 3, 4, 5 gives "14/5,4,3".
    if (should == QLatin1String("?")) {
        const int value = int(ZoneNumber(zone));
        if (countryZones.contains(value))
            return true;
        QStringList listed;
        for (auto it = countryZones.crbegin(); it != countryZones.crend(); ++it)
            listed << QString::number(*it);
        zones = zone + QLatin1Char('/') + listed.join(QLatin1Char(','));
        return false;
    }
    // The comparison is numeric, so a leading zero makes no mismatch. Prefix "I" is also allowed
    // zone 33, whatever zone was expected.
    if (ZoneNumber(zone) == ZoneNumber(should) ||
        (qso.x_prefix == QLatin1String("I") && zone == QLatin1String("33")))
        return true;
    zones = zone + QLatin1Char('/') + should;
    return false;
}

}  // namespace

// Lists the QSOs whose zone ZoneFits rejects, in the log's own sort order. No record is changed;
// the log's selection in the main window is replaced only on request.
bool ZoneValidationReport()
{
    TavoInfo& info = TavoInfo::Current();
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    auto run = [&]() -> bool {
        request = ValidationRequest(
            QStringLiteral("Zone Validation Report"),
            QString(5, QLatin1Char(' ')) + QStringLiteral("Date Time Call") + QString(16, QLatin1Char(' ')) +
                QStringLiteral("Freq. Mode     Prefix  Zones") + QString(8, QLatin1Char(' ')) + QStringLiteral("QTH"),
            1140,
            info.bReportValidZoneReset, info.bReportValidZoneExcel);
        request->sSourceSQL.clear();
        // Takes over the sort order of the log, so the listed QSOs follow the same order as there.
        request->sSourceSortBy = info.sLogSortBy;
        if (!request->GetOptions(records))
            return false;
        const bool reset = info.bReportValidZoneReset = request->bOptionCheckBoxValue(1);
        const bool excel = info.bReportValidZoneExcel = request->bOptionCheckBoxValue(2);
        if (excel) {
            const QList<AwardsReportWriter::Column> columns{
                {"Date", "Date", 2, 8},       {"Time", "Time", 0, 4},     {"Call", "Call", 5, 15},
                {"Frequency", "Freq.", 6, 9}, {"Mode", "Mode", 0, 8},     {"Prefix", "Prefix", 0, 7},
                {"Zones", "Zones", 0, 12},    {"QTH", "QTH", 0, 40}};
            if (!writer.ExcelStart(*request, columns))
                return false;
        } else if (!writer.TextStart(*request, 111, {{1, 111}}, 71)) {
            return false;
        }

        QList<int32_t> listed{0};
        LogEntry qso, expected;
        LogWindowLink& main = LogWindowLink::Current();
        main.StopRequestSet(false);
        int32_t count = 0;
        // A move that fails ends the loop here, and the lines already listed stay in the report.
        bool more = records->MoveFirst();
        while (more && !main.StopRequested() && !records->IsEOF()) {
            Yield(count);
            if (!records->EntryLoadCurrent(qso))
                break;
            QString zones;
            // ZoneFits fills the zones text only when it returns false, so it is used just inside
            // this branch.
            if (!ZoneFits(qso, expected, zones)) {
                // The state stands in when the QSO has no QTH.
                const QString place = qso.x_qth.isEmpty() ? qso.x_state : qso.x_qth;
                listed << qso.x_index;
                // The padded fields and their blanks take 71 characters before the place, which
                // leaves 40 of the 111 for it, as wide as its Excel column. Longer values are not
                // cut and would push the place to the right.
                const QString line = QLatin1Char(' ') + qso.x_qsodate.rightJustified(8) + QLatin1Char(' ') +
                                     qso.x_qsotime.rightJustified(4) + QLatin1Char(' ') + qso.x_callsign.leftJustified(15) +
                                     QLatin1Char(' ') + qso.x_frequency.rightJustified(9) + QLatin1Char(' ') +
                                     qso.x_mode.leftJustified(8) + QLatin1Char(' ') + qso.x_prefix.leftJustified(7) +
                                     QLatin1Char(' ') + zones.leftJustified(12) + QLatin1Char(' ') + place;
                if (!writer.Linked(line, {qso.x_qsodate, qso.x_qsotime, qso.x_callsign, qso.x_frequency, qso.x_mode,
                                       qso.x_prefix, zones, place},
                                {qso.x_index}))
                    return false;
            }
            more = records->MoveNext();
        }
        // More than the starting 0 entry means that QSOs were listed, and only then are the legend
        // and the selection reset needed. The text form gets one more blank line after the legend,
        // the Excel sheet does not.
        if (listed.size() > 1) {
            const QString legend = QStringLiteral(" Zones format: Log value/\"Correct\" values");
            const bool ok = writer.Blank() && writer.Text(legend, false, false) && (writer.IsExcel() || writer.Blank());
            if (!ok)
                return false;
            if (reset)
                AwardsReportWriter::MainSelectionReplace(listed, *request);
        }
        return true;
    };
    return writer.RunAndComplete(run, request, records, QStringLiteral("Can't display zone validation report"),
                                 QStringLiteral("Validate Zones"));
}

}  // namespace MAwards
