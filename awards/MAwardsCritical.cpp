// The critical QSO report: the QSOs whose QSL would bring an award something it has not confirmed yet
// (a new item "!", a new mode class "+", or a new band, flag blank), filtered as the Critical dialog asks.

#include "awards/AwardsQso.h"
#include "awards/AwardsReportWriter.h"
#include "awards/AwardsStatus.h"
#include "awards/Critical.h"
#include "awards/MAwards.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "refdata/MBandsModes.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <numeric>

namespace MAwards {

namespace {

// Day 00 does not exist, so this value lies between the two dates that matter: 19741231 is at or
// below it, 19750101 is above it.
constexpr int32_t kLastPreCWDate = 19750100;  // DXCC credits CW modes from 1 January 1975

// The wording, widths and stored options of one award type. The pointers lead into the current
// TavoInfo, so writing through them changes the options that the next report starts from.
struct CriticalSettings {
    QString titleWord;
    int helpId = 0;
    int lastBandMode = 0;
    QString itemHeading;
    int nameWidth = 0;
    // The key field of a line. For counties 25 holds a two-letter state, a blank and a name of up
    // to 20 characters; a key that is still longer is cut.
    int keyWidth = 0;
    QString newCaption;
    QString legendWord;
    // How many leading characters of a line must agree for two neighbours to stay in one block. It
    // is counted on the whole line: IOTA compares the 6 of a reference such as "EU-005", counties
    // the first 2, so the counties of one state stay together.
    int groupLength = 0;
    bool* excel = nullptr;
    bool* reset = nullptr;
    bool* lotw = nullptr;  // null: LoTW confirmations never count
    // The band and mode choice of the Critical dialog, offered again the next time and replaced
    // once the dialog is confirmed.
    int32_t* bandsModes = nullptr;
};

// Fills the fields by position, so their order matters. The empty title word of an unknown type
// makes CriticalQSOReport return before it asks anything.
CriticalSettings CriticalSettingsFor(int type)
{
    TavoInfo& o = TavoInfo::Current();
    switch (type) {
    case AwardsStatus::AwardDXCC:
        return {QStringLiteral("DXCC "), 1155, 14, QStringLiteral("Prefix"), 0, 7, QStringLiteral("Show new countries"),
                QStringLiteral("country"), 8, &o.bReportCriticalDXCCExcel, &o.bReportCriticalDXCCReset,
                &o.bReportCriticalDXCCIncludeLOTW, &o.lReportCriticalDXCCPreviousBandsModes};
    case AwardsStatus::AwardWAS:
        return {QStringLiteral("WAS "), 1165, 17, QStringLiteral("State"), 0, 5, QStringLiteral("Show new states"),
                QStringLiteral("state"), 8, &o.bReportCriticalWASExcel, &o.bReportCriticalWASReset,
                &o.bReportCriticalWASIncludeLOTW, &o.lReportCriticalWASPreviousBandsModes};
    case AwardsStatus::AwardWAZ:
        return {QStringLiteral("WAZ "), 1160, 14, QStringLiteral("Zone"), 0, 4, QStringLiteral("Show new zones"),
                QStringLiteral("zone"), 8, &o.bReportCriticalWAZExcel, &o.bReportCriticalWAZReset, nullptr,
                &o.lReportCriticalWAZPreviousBandsModes};
    case AwardsStatus::AwardIOTA:
        return {QStringLiteral("IOTA "), 1177, 15, QStringLiteral("Island"), 25, 34, QStringLiteral("Show new islands"),
                QStringLiteral("island"), 6, &o.bReportCriticalIOTAExcel, &o.bReportCriticalIOTAReset, nullptr,
                &o.lReportCriticalIOTAPreviousBandsModes};
    case AwardsStatus::AwardCounties:
        return {QStringLiteral("County "), 1175, 15, QStringLiteral("County"), 20, 25, QStringLiteral("Show new counties"),
                QStringLiteral("county"), 2, &o.bReportCriticalCountiesExcel, &o.bReportCriticalCountiesReset, nullptr,
                &o.lReportCriticalCountiesPreviousBandsModes};
    default: return {};
    }
}

// One listed QSO.
struct CriticalEntry {
    // Serves as sort key and block key as well as printed text, so changing its layout also
    // changes the order and the grouping of the report.
    QString line;  // key padded to the key width, the band right-aligned in 5, a blank, the call
    QString key, band, call;
    QString date, mode, sent, via;
    QChar flag;
    // The QSO's TavoIndex, handed over with its line and collected again when the selection is
    // replaced.
    int32_t index = 0;
};

// The flag of a QSO of an item: '!' the item is confirmed nowhere, '+' not in the QSO's mode class,
// ' ' not on its band; a null character when the QSO brings nothing new.
QChar FlagOf(const AwardsStatus& status, int row, const AwardsQso& q, bool dxcc)
{
    // The band decides first, between a blank and null, and the tests below may override it. A QSO
    // that is new in both mode and band therefore shows "+", not a blank.
    QChar flag = status.GetStatus(row, q.band) <= AwardsStatus::StatusOut ? QLatin1Char(' ') : QChar();
    if (status.GetStatus(row, 1) >= AwardsStatus::StatusConfirmed) {
        // A DXCC CW contact of 1974 cannot earn "+", but it keeps the blank flag if its band is
        // still needed; if the band is confirmed too, the flag stays null and the QSO is not
        // listed.
        const bool cwBeforeCredit = dxcc && q.modeType == MBandsModes::TypeCW && q.date <= kLastPreCWDate;
        if (status.GetStatus(row, q.modeType) <= AwardsStatus::StatusOut && !cwBeforeCredit)
            flag = QLatin1Char('+');
    } else {
        flag = QLatin1Char('!');
    }
    return flag;
}

// The row of the award a QSO counts for and its item key; row 0 when none.
int RowAndKey(int type, const AwardsQso& q, const AwardsQsoReader& r, QString& key)
{
    switch (type) {
    case AwardsStatus::AwardDXCC:
        if (q.country > 0)
            key = MPrefixes::Table().sCountryPrefix.at(size_t(q.country));
        return q.country;
    case AwardsStatus::AwardWAS:
        if (q.state > 0)
            key = MStates::Table().sStateCode.at(size_t(q.state));
        return q.state;
    case AwardsStatus::AwardWAZ:
        // The leading zero makes the text sort as the numbers do, zone 05 before zone 14. Zone 0
        // gets a key as well, but the caller drops it because the row is 0.
        key = QStringLiteral("%1").arg(q.zone, 2, 10, QLatin1Char('0'));
        return q.zone;
    case AwardsStatus::AwardIOTA:
        if (q.iota > 0) {
            key = MIota::Data().sIOTARef.at(q.iota);
            const QString name = MIota::Data().sIOTAName.at(q.iota).left(25);
            if (!name.isEmpty())
                key += QLatin1Char(' ') + name;
        }
        return q.iota;
    case AwardsStatus::AwardCounties:
        if (q.county > 0) {
            // The key is built from the QSO's own state and county text, not from the county
            // table. The state comes first so that sorting brings the counties of a state
            // together.
            key = r.Text(r.Column(QStringLiteral("State")));
            const QString county = r.Text(r.Column(QStringLiteral("County"))).left(20);
            if (!county.isEmpty())
                key += QLatin1Char(' ') + county;
        }
        return q.county;
    default: return 0;
    }
}

// The filters of the dialog after the "new" kind; false when the QSO is left out.
bool Passes(const CriticalFilter& f, const AwardsQso& q, QChar flag, const QString& date, const QString& sent)
{
    // With none of the three kinds chosen this filter is off. Otherwise "!" needs box 1, "+" box 2
    // and the blank flag box 3.
    if (f.bNew[1] || f.bNew[2] || f.bNew[3]) {
        const int kind = flag == QLatin1Char('!') ? 1 : flag == QLatin1Char('+') ? 2 : 3;
        if (!f.bNew[kind])
            return false;
    }
    // The range test must stay in front of the array access. A band beyond the last box cannot be
    // ticked, so it is left out as soon as bands are chosen.
    if (f.bBandChosen && (q.band > CriticalFilter::kLastBox || !f.bBandMode[q.band]))
        return false;
    if (f.bModeChosen && !f.bBandMode[q.modeType])
        return false;
    // A status of 2 asks for a sent date and 1 for none; other values filter nothing. A date shown
    // as "?" counts as sent here, because the text is not empty.
    if (f.iQSLStatus == 2 && sent.isEmpty())
        return false;
    if (f.iQSLStatus == 1 && !sent.isEmpty())
        return false;
    const bool euro = TavoInfo::Current().bEuroDate;
    // An empty or "?" date cannot be compared, so such a QSO passes the date limits instead of
    // being left out. A date equal to a limit passes too.
    auto known = [](const QString& text) { return !text.isEmpty() && text != QLatin1String("?"); };
    if (!f.sQSODate.isEmpty() && known(date) && MTime::DateCompare(date, f.sQSODate, euro) < 0)
        return false;
    if (known(sent)) {
        if (!f.sQSLBefore.isEmpty() && MTime::DateCompare(sent, f.sQSLBefore, euro) < 0)
            return false;
        if (!f.sQSLAfter.isEmpty() && MTime::DateCompare(sent, f.sQSLAfter, euro) > 0)
            return false;
    }
    return true;
}

// A null field becomes an empty text, which Passes reads as "not sent" for the QSL date. Otherwise
// the date follows the day order of the options, the same order DateCompare is given.
QString DateText(const AwardsQsoReader& r, int column)
{
    if (r.IsNull(column))
        return QString();
    return MTime::NumberToDate(int32_t(r.Int(column)), TavoInfo::Current().bEuroDate);
}

}  // namespace

// Two dialogs come first, the report request and then the Critical filter. After that the matrix
// is brought up to date, one scan collects the entries that pass, and these are sorted and written
// in blocks. The entries are held in memory because the order is known only after the scan.
bool CriticalQSOReport(int iTheAwardType)
{
    const CriticalSettings settings = CriticalSettingsFor(iTheAwardType);
    if (settings.titleWord.isEmpty())
        return false;
    // Must come before AwardsStatusFor, since a new matrix takes its size from the tables loaded
    // by then.
    if (iTheAwardType == AwardsStatus::AwardIOTA && MIota::Data().iIOTACount == 0 && !MIota::IOTAListLoad())
        return false;

    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    // The body works on the request, records and writer declared above, which RunAndComplete
    // receives as well. A false return stands for a cancelled dialog or a failed step.
    auto run = [&]() -> bool {
        Critical dialog;
        dialog.NewItemCaption(settings.newCaption);

        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = settings.titleWord + QStringLiteral("Critical QSO List");
        request->iHelpID = settings.helpId;
        request->bGetSource = true;
        request->bGetDestination = true;
        request->iRecordsSelect = 2;
        request->sOptionCheckBoxText(1, QStringLiteral("Reset \"current records\" to those in report"));
        request->bOptionCheckBoxValue(1, *settings.reset);
        request->sOptionCheckBoxText(2, QStringLiteral("Display data using Excel"));
        request->bOptionCheckBoxValue(2, *settings.excel);
        if (settings.lotw) {
            request->sOptionCheckBoxText(3, QStringLiteral("Include LoTW confirmations"));
            request->bOptionCheckBoxValue(3, *settings.lotw);
        }
        if (!request->GetOptions(records))
            return false;
        // The answers are stored only after the request was accepted, so cancelling it leaves the
        // options as they were.
        const bool reset = *settings.reset = request->bOptionCheckBoxValue(1);
        const bool excel = *settings.excel = request->bOptionCheckBoxValue(2);
        bool includeLOTW = false;
        if (settings.lotw)
            includeLOTW = *settings.lotw = request->bOptionCheckBoxValue(3);

        dialog.Reset(settings.lastBandMode, *settings.bandsModes);
        dialog.Run();
        if (!dialog.bOKFlag)
            return false;
        // The choice is remembered as soon as the dialog is confirmed, even if the report fails
        // later.
        const CriticalFilter filter = dialog.Filter(settings.lastBandMode);
        *settings.bandsModes = filter.lBandsModes;

        const int W = settings.keyWidth;
        if (excel) {
            QString item = settings.itemHeading;
            item.remove(QLatin1Char(' '));
            // These eight fields must keep the order of the value list passed to Linked below.
            if (!writer.ExcelStart(*request, {{"Flag", "Flag", 0, 2},
                                             {item, item, 0, 30},
                                             {"Band", "Band", 0, 6},
                                             {"Call", "Call", 5, 15},
                                             {"Date", "Date", 2, 8},
                                             {"Mode", "Mode", 0, 8},
                                             {"Sent", "Sent", 2, 8},
                                             {"Via", "Via", 0, 40}}))
                return false;
        } else {
            // Mirrors the layout of a line: 3 characters around the flag, W for the key, 5 for the
            // band, a blank, 16 for the call, then 9 each for date, mode and sent. Band, blank and
            // call make the 22 added to W further down.
            request->sHeading(1, QStringLiteral("   ") + settings.itemHeading.leftJustified(W) +
                                     QStringLiteral(" Band Call            Date     Mode     Sent     Via"));
            const int width = 80 + settings.nameWidth;
            if (!writer.TextStart(*request, width, {{1, width}}))
                return false;
        }

        AwardsStatus& status = AwardsStatusFor(iTheAwardType);
        // The scan below starts from the first record, so the selection is moved there after the
        // summary, which may itself have passed over the log.
        if (!status.CreateSummary(*records, includeLOTW) || !records->MoveFirst())
            return false;

        // The scan: every critical QSO that passes the filters (the whole list, however long).
        const bool dxcc = iTheAwardType == AwardsStatus::AwardDXCC;
        // DXCC, WAS and WAZ have a rejected field to look at. For IOTA and counties the column
        // stays -1, which switches that test off.
        const bool dated = iTheAwardType <= AwardsStatus::AwardWAZ;
        int needs = 0;
        switch (iTheAwardType) {
        case AwardsStatus::AwardWAS: needs = AwardsQsoReader::NeedState; break;
        case AwardsStatus::AwardWAZ: needs = AwardsQsoReader::NeedZone; break;
        case AwardsStatus::AwardIOTA: needs = AwardsQsoReader::NeedIOTA; break;
        case AwardsStatus::AwardCounties: needs = AwardsQsoReader::NeedCounty; break;
        default: break;
        }
        QStringList extra{"Call", "TavoIndex", "QSLVia"};
        if (dated)
            extra << status.RejectedField();
        AwardsQsoReader reader(*records, needs, extra);
        const int callColumn = reader.Column(QStringLiteral("Call")), indexColumn = reader.Column(QStringLiteral("TavoIndex")),
                  viaColumn = reader.Column(QStringLiteral("QSLVia")), modeColumn = reader.Column(QStringLiteral("Mode")),
                  sentColumn = reader.Column(QStringLiteral("QSLSent")), dateColumn = reader.Column(QStringLiteral("Date")),
                  rejectedColumn = dated ? reader.Column(status.RejectedField()) : -1;
        const bool upperCalls = TavoInfo::Current().bLogCallUpperCase;
        std::vector<CriticalEntry> entries;
        bool legend = false;
        LogWindowLink& main = LogWindowLink::Current();
        // Clears a stop request left from earlier work, which would otherwise end the scan before
        // its first QSO. A stop during the scan does not cancel the report: what was found so far
        // is still sorted and written.
        main.StopRequestSet(false);
        int32_t count = 0;
        while (!main.StopRequested() && reader.Next()) {
            // Handling events every 20 QSOs keeps the window alive and lets a stop request arrive
            // during a long scan.
            if (++count % 20 == 0)
                QCoreApplication::processEvents();
            const AwardsQso& q = reader.Qso();
            // Skips a QSO whose field holds -1 or a positive number. Null, 0 and values of -2 or
            // below let it through.
            if (rejectedColumn >= 0 && !reader.IsNull(rejectedColumn) && reader.Int(rejectedColumn) > -2 &&
                reader.Int(rejectedColumn) != 0)
                continue;
            // Has to come before FlagOf, which uses the band and the mode class as column numbers
            // of the matrix. The country is required for every award type, not just DXCC.
            if (q.country == 0 || q.band == 0 || q.band > settings.lastBandMode || q.modeType == 0)
                continue;
            CriticalEntry e;
            const int row = RowAndKey(iTheAwardType, q, reader, e.key);
            if (row <= 0)
                continue;
            e.flag = FlagOf(status, row, q, dxcc);
            if (e.flag.isNull())
                continue;
            e.date = DateText(reader, dateColumn);
            e.sent = DateText(reader, sentColumn);
            if (!Passes(filter, q, e.flag, e.date, e.sent))
                continue;
            e.band = MBandsModes::Table().sBandModeName.at(size_t(q.band));
            e.call = reader.Text(callColumn);
            // Done before the line is built, because the call in the line takes part in the
            // sorting.
            if (upperCalls)
                e.call = e.call.toUpper();
            // The band takes the blank before it when its name is five characters long ("125cm").
            e.line = e.key.leftJustified(W, QLatin1Char(' '), true) + e.band.rightJustified(5) + QLatin1Char(' ') + e.call;
            e.mode = reader.Text(modeColumn);
            e.via = reader.Text(viaColumn);
            e.index = int32_t(reader.Int(indexColumn));
            // Remembers whether a "+" or "!" was listed; a report with blank flags alone gets no
            // legend.
            legend = legend || e.flag != QLatin1Char(' ');
            entries.push_back(std::move(e));
        }

        std::vector<size_t> order(entries.size());
        std::iota(order.begin(), order.end(), size_t(0));
        // Sorts positions instead of entries, so entries keeps the order of the scan for the
        // selection below. Fixed widths make the plain text comparison go by key, then band, then
        // call; lines with equal text stay in scan order.
        std::stable_sort(order.begin(), order.end(), [&entries](size_t a, size_t b) {
            return QString::compare(entries[a].line, entries[b].line) < 0;
        });
        const int group = settings.groupLength;
        for (size_t k = 0; k < order.size(); ++k) {
            const CriticalEntry& e = entries[order[k]];
            // Compares with the line before it in sorted order; k > 0 keeps a blank line from
            // opening the list.
            if (k > 0 && e.line.left(group) != entries[order[k - 1]].line.left(group) && !writer.Blank())
                return false;
            const QString text = QLatin1Char(' ') + e.flag + QLatin1Char(' ') + e.line.leftJustified(W + 22) +
                                 e.date.leftJustified(9) + e.mode.leftJustified(9) + e.sent.leftJustified(9) + e.via;
            if (!writer.Linked(text, {QString(e.flag), e.key.trimmed(), e.band, e.call, e.date, e.mode, e.sent, e.via},
                               {e.index}))
                return false;
        }
        if (legend) {
            const QString text = QStringLiteral(" + = New mode, ! = New ") + settings.legendWord;
            // The && chain writes the pieces in order and stops at the first failure. The workbook
            // form names the legend, while the text form closes with another blank line.
            const bool ok = writer.IsExcel() ? writer.Blank() && writer.Text(QStringLiteral(" Flag values:") + text, false, false)
                                             : writer.Blank() && writer.Text(text, false, false) && writer.Blank();
            if (!ok)
                return false;
        }
        // With nothing found the current selection is left alone. The list opens with a 0, so the
        // QSO indices begin at position 1.
        if (reset && !entries.empty()) {
            QList<int32_t> listed{0};
            for (const CriticalEntry& e : entries)
                listed << e.index;
            AwardsReportWriter::MainSelectionReplace(listed, *request);
        }
        return true;
    };
    return writer.RunAndComplete(run, request, records, QStringLiteral("Can't create report"),
                                 QStringLiteral("Critical QSO Report"));
}

}  // namespace MAwards
