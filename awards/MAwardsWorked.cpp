// The worked/confirmed reports: per chosen band-mode, each unit of an award (country, state, zone,
// island, county or grid square) that was worked, with the QSO that confirms it best and the first QSOs
// of the walk that only worked it.
//
// The selection is read once into compact QSOs (unit, band, mode class, status, call); each band-mode
// section is then a pass over those in memory. The passes keep the walk's order, so a section holds what
// a walk over the log in that order would give.

#include "awards/AwardsReportWriter.h"
#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MVerify.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "platform/DaoReader.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/MStates.h"
#include "reports/ReportOptions.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace MAwards {

namespace {

// The numbers are those a caller passes as iTheAwardType. A value outside them gets empty
// settings, which makes WorkedConfirmedReport return false before it builds anything.
enum Kind : int { KindDXCC = 1, KindWAS = 2, KindWAZ = 3, KindIOTA = 4, KindCounties = 5, KindGrids = 6 };

constexpr int32_t kFirstMixedDate = 19451115;  // DXCC credits contacts from this date on
constexpr int32_t kFirstCWDate = 19750101;     // and CW ones from this date on
// Only the first 15 invalid entries get a line in the message; InvalidEntries::count runs on past
// that.
constexpr int kInvalidListed = 15;

// What sets one award's report apart. WorkedSettingsFor fills it by position, so a field added,
// removed or moved here has to be matched in each of its return lists. The pointers lead to the
// options kept in TavoInfo: reading through them presets the dialog and writing through them
// remembers the answer.
struct WorkedSettings {
    QString title;
    // Its full size sets where the QSO columns start, in the heading, in the rows and in the link
    // fields, so the padding must stay on; only the dialog's copy is trimmed.
    QString labelHeading;  // padded to its full width
    int width = 80;
    int qsoColumns = 5;    // text; the workbook has two more
    // Names three consecutive ADate fields: 4 for WAS stands for ADate4 submitted, ADate5 accepted
    // and ADate6 rejected. With 0 no award date is read, so no QSO rises above confirmed.
    int firstDate = 0;     // the award's first date field (submitted; accepted and rejected follow), 0: none
    int helpId = 0;
    int lastBandMode = 14;
    QString sortBy, filter;  // grids: "None", the walk's order by square and time is made in memory
    // Dereferenced without a test, as are excel and bandsModes, so each award must supply these
    // three; accept and lotw may be null, which also drops their check box.
    bool* reset = nullptr;
    bool* accept = nullptr;  // offered for DXCC, WAS and WAZ only
    bool* excel = nullptr;
    bool* lotw = nullptr;    // null: LoTW confirmations never count
    int32_t* bandsModes = nullptr;
};

// An unknown kind comes back with an empty title, and the caller takes that as its sign to stop.
WorkedSettings WorkedSettingsFor(int kind)
{
    TavoInfo& o = TavoInfo::Current();
    const QString reverse = QStringLiteral("Reverse");
    // leftJustified pads but does not cut, so a heading must be no longer than its width.
    // WorkedLabel returns one character less than this width, since a row starts with three
    // characters before its label and the heading line with two.
    auto heading = [](const char* text, int width) { return QString::fromLatin1(text).leftJustified(width, QLatin1Char(' ')); };
    switch (kind) {
    case KindDXCC:
        return {QStringLiteral("DXCC Countries Worked/Confirmed"), heading(" Prefix/Country", 38), 90, 4, 1, 1155, 14,
                reverse, QString(), &o.bReportWorkConfirmDXCCReset, &o.bReportWorkConfirmDXCCAccept,
                &o.bReportWorkConfirmDXCCExcel, &o.bReportWorkConfirmDXCCIncludeLOTW,
                &o.lReportWorkConfirmDXCCPreviousBandsModes};
    case KindWAS:
        return {QStringLiteral("States Worked/Confirmed"), heading(" State", 10), 80, 5, 4, 1165, 17, reverse,
                QStringLiteral("WHERE State<>''"), &o.bReportWorkConfirmWASReset, &o.bReportWorkConfirmWASAccept,
                &o.bReportWorkConfirmWASExcel, &o.bReportWorkConfirmWASIncludeLOTW,
                &o.lReportWorkConfirmWASPreviousBandsModes};
    case KindWAZ:
        return {QStringLiteral("Zones Worked/Confirmed"), heading(" Zone", 10), 80, 5, 7, 1160, 14, reverse, QString(),
                &o.bReportWorkConfirmWAZReset, &o.bReportWorkConfirmWAZAccept, &o.bReportWorkConfirmWAZExcel, nullptr,
                &o.lReportWorkConfirmWAZPreviousBandsModes};
    case KindIOTA:
        return {QStringLiteral("IOTA Worked/Confirmed"), heading(" IOTA", 11), 90, 4, 0, 1177, 15, reverse,
                QStringLiteral("WHERE IOTA<>''"), &o.bReportWorkConfirmIOTAReset, nullptr, &o.bReportWorkConfirmIOTAExcel,
                nullptr, &o.lReportWorkConfirmIOTAPreviousBandsModes};
    case KindCounties:
        return {QStringLiteral("Counties Worked/Confirmed"), heading(" State County", 29), 80, 4, 0, 1177, 15, reverse,
                QStringLiteral("WHERE County<>''"), &o.bReportWorkConfirmCountiesReset, nullptr,
                &o.bReportWorkConfirmCountiesExcel, nullptr, &o.lReportWorkConfirmCountiesPreviousBandsModes};
    case KindGrids:
        return {QStringLiteral("Grids Worked/Confirmed"), heading(" Grid", 10), 80, 5, 0, 1176, 24, QStringLiteral("None"),
                QStringLiteral("WHERE Grid<>''"), &o.bReportWorkConfirmGridsReset, nullptr, &o.bReportWorkConfirmGridsExcel,
                &o.bReportWorkConfirmGridsIncludeLOTW, &o.lReportWorkConfirmGridsPreviousBandsModes};
    default: return {};
    }
}

// One QSO of the selection as the passes need it.
struct Qso {
    int32_t index = 0;   // TavoIndex
    int32_t date = 0;
    // 0 means the QSO belongs to no unit; SectionFill then passes over it after noting it if it is
    // invalid.
    int unit = 0;        // row of the unit; grids: the square's number in order of first appearance
    int call = 0;        // into the call texts
    uint8_t band = 0, modeType = 0;
    // The order of the values matters: a higher one takes the confirmed column from a lower one,
    // and the row's flag follows the highest.
    uint8_t status = 1;  // 1, or 5-7 from the confirmations and award dates
    bool qslSent = false;
    // Such a QSO has unit 0, so it shows up in no row and only in the invalid-entries message.
    bool invalid = false;  // an unknown island or county
    bool rejected = false;
};

// The columns the read may take, by their place in kColumnNames.
enum Column : int { FTavoIndex, FCall, FDate, FTime, FPrefix, FFrequency, FMode, FQSLRcvd, FLOTWRcvd, FQSLSent, FState,
                    FQTH, FZone, FIOTA, FCounty, FGrid, FWhen, FSubmitted, FAccepted, FRejected, FColumnCount };
const char* const kColumnNames[] = {"TavoIndex", "Call", "Date", "Time", "Prefix", "Frequency", "Mode", "QSLRcvd",
                                    "LOTWRcvd", "QSLSent", "State", "QTH", "Zone", "IOTA", "County", "Grid", "When"};

// The selection read once.
struct Selection {
    std::vector<Qso> qsos;
    // Each different call is held once and a QSO keeps its position here, so QSOs with the same
    // station share one text.
    QStringList calls;
    QStringList grids;               // the squares, in order of first appearance
    QHash<int32_t, QString> invalid;  // the line of each invalid QSO in the invalid-entries message
    size_t firstPassLimit = SIZE_MAX;  // QSOs the first pass walks: the stop request cut the read there
};

// Turns the rows of the log into compact QSOs. The lookups behind a unit, a country or a mode
// class are cached by text, so a long log asks the reference tables once per different value.
// squares_ holds positions in the grids list of the Selection being filled, so a reader should
// serve one Selection only.
class SelectionReader {
public:
    SelectionReader(int kind, int gridLength, bool includeLOTW, int firstDate)
        : kind_(kind), gridLength_(gridLength), includeLOTW_(includeLOTW), firstDate_(firstDate)
    {
    }

    // Puts the QSOs in the order of the grid report's walk: by grid text (letter case aside), then
    // oldest first. The database would sort the same way, at twice the cost, since the selection and the
    // read each run the query.
    bool bSortByGrid = false;

    // Walks all rows once and appends one Qso per row, also for those that count for no unit, so
    // that positions in out.qsos follow the walk. A reader that can't be opened ends in an
    // exception, which WorkedConfirmedReport reports.
    void Read(LogRecords& records, Selection& out)
    {
        QStringList columns{"TavoIndex", "Call", "Date", "Time", "Prefix", "Frequency", "Mode", "QSLRcvd", "LOTWRcvd",
                            "QSLSent"};
        if (kind_ == KindWAS)
            columns << QStringLiteral("State") << QStringLiteral("QTH");
        else if (kind_ == KindWAZ)
            columns << QStringLiteral("Zone");
        else if (kind_ == KindIOTA)
            columns << QStringLiteral("IOTA");
        else if (kind_ == KindCounties)
            columns << QStringLiteral("State") << QStringLiteral("County");
        else if (kind_ == KindGrids)
            columns << QStringLiteral("Grid") << QStringLiteral("When");
        // With firstDate_ 7 this adds ADate7, ADate8 and ADate9.
        for (int i = 0; firstDate_ > 0 && i < 3; ++i)
            columns << QStringLiteral("ADate%1").arg(firstDate_ + i);
        std::unique_ptr<Dao::Reader> reader = records.OpenReader(columns);
        if (!reader)
            throw RtException(RtErr::ObjectNotSet);
        Dao::Reader& r = *reader;
        // A field the reader lacks gets -1, and the small accessors below then give an empty text,
        // 0 or "not set" instead of touching the row.
        auto at = [&r](const QString& name) { return r.HasField(name) ? r.FieldIndex(name) : -1; };
        // The array starts out as zeros, and 0 is a real column position, so entries that are not
        // looked up must be marked absent first.
        std::fill(std::begin(col_), std::end(col_), -1);
        for (int f = 0; f < FSubmitted; ++f)
            col_[f] = at(QString::fromLatin1(kColumnNames[f]));
        for (int i = 0; firstDate_ > 0 && i < 3; ++i)
            col_[FSubmitted + i] = at(QStringLiteral("ADate%1").arg(firstDate_ + i));

        LogWindowLink& main = LogWindowLink::Current();
        // A stop request left from before would otherwise cut the first section at the first row.
        main.StopRequestSet(false);
        const bool upperCalls = TavoInfo::Current().bLogCallUpperCase;
        QHash<QString, int> callIds;
        int32_t count = 0;
        while (r.Next()) {
            // Pending events are handled every 20 rows, so that the window stays responsive and a
            // key press during the read can be noticed.
            if (++count % 20 == 0)
                QCoreApplication::processEvents();
            // The limit doubles as the mark that a stop was already taken, so a second request
            // changes nothing. It is set before the current row is added: a stop noticed while
            // reading the 41st row leaves a limit of 40.
            if (out.firstPassLimit == SIZE_MAX && main.StopRequested()) {
                // Esc cuts the first section only; the later ones walk every QSO.
                out.firstPassLimit = out.qsos.size();
                main.StopRequestSet(false);
            }
            Qso q;
            q.index = int32_t(Int(r, FTavoIndex));
            q.date = int32_t(Int(r, FDate));
            QString call = Text(r, FCall);
            // The case change comes before the id lookup, so that two spellings of a call that
            // differ only in case share one id.
            if (upperCalls)
                call = call.toUpper();
            auto id = callIds.constFind(call);
            // The id is the list's size before the call is appended, which is the position the
            // call then takes. An empty call gets an id as well; later code tests the text, not
            // the id.
            if (id == callIds.constEnd()) {
                id = callIds.insert(call, int(out.calls.size()));
                out.calls << call;
            }
            q.call = id.value();
            const QByteArrayView prefix = Raw(r, FPrefix);
            const int country = Cached(countries_, prefix, [&] { return MPrefixes::PrefixToIndex(QString::fromUtf8(prefix)); });
            q.band = uint8_t(MBandsModes::BandFromFrequency(int32_t(Int(r, FFrequency))));
            const QByteArrayView mode = Raw(r, FMode);
            // A mode that is not in the table gets class 0, and the QSO can then still count by
            // its band and in the section with number 1.
            q.modeType = uint8_t(Cached(modeTypes_, mode, [&] {
                const int row = MBandsModes::ModeFind(QString::fromUtf8(mode));
                return row <= 0 ? 0 : MBandsModes::Table().iModeType.at(row);
            }));
            q.qslSent = DateSet(r, FQSLSent);
            // Acceptance is tested before submission, since an accepted QSO usually has both
            // dates. A rejection is kept apart from the status: SectionFill leaves the QSO out
            // whatever else it has.
            if (firstDate_ > 0) {
                q.rejected = DateSet(r, FRejected);
                if (DateSet(r, FAccepted))
                    q.status = AwardsStatus::StatusAccepted;
                else if (DateSet(r, FSubmitted))
                    q.status = AwardsStatus::StatusSubmitted;
            }
            // Only a QSO without an award date is judged by its confirmations, so an accepted or
            // submitted one keeps its higher status and needs no card date to count as confirmed.
            // LoTW counts only if the award offers it and the operator chose it.
            if (q.status == 1 && (DateSet(r, FQSLRcvd) || (includeLOTW_ && DateSet(r, FLOTWRcvd))))
                q.status = AwardsStatus::StatusConfirmed;
            // Must follow the lines that set index and date, because Unit writes the line of an
            // invalid entry from them and files it under the index.
            q.unit = Unit(r, country, q, out, call);
            out.qsos.push_back(q);
            // One key per QSO, in step with out.qsos; SortByGrid relies on equal positions. The
            // key is the whole grid text, not just the part that makes the square.
            if (bSortByGrid)
                sortKeys_.push_back({Text(r, FGrid).toUpper(), Int(r, FWhen)});
        }
        if (bSortByGrid)
            SortByGrid(out);
    }

private:
    // Wraps the row's bytes without copying them. The result is valid only while the row is, so it
    // may be used to look up but not to store.
    static QByteArray Key(QByteArrayView view) { return QByteArray::fromRawData(view.data(), view.size()); }

    // Calls resolve only for a text not met before. A result of 0 is cached too, so unknown
    // prefixes and modes don't cost a lookup on every row.
    template <typename Resolve>
    static int Cached(QHash<QByteArray, int>& cache, QByteArrayView view, Resolve&& resolve)
    {
        const QByteArray key = Key(view);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return it.value();
        const int value = resolve();
        cache.insert(QByteArray(key.constData(), key.size()), value);  // a deep copy: the row goes away
        return value;
    }

    // The view points into the reader's current row and must not be kept past the next call of
    // Next.
    QByteArrayView Raw(const Dao::Reader& r, Column f) const { return col_[f] < 0 ? QByteArrayView() : r.Utf8(col_[f]); }
    QString Text(const Dao::Reader& r, Column f) const { return QString::fromUtf8(Raw(r, f)); }
    qint64 Int(const Dao::Reader& r, Column f) const { return col_[f] < 0 || r.IsNull(col_[f]) ? 0 : r.Int(col_[f]); }
    // A date field counts as set above -2: Null, an empty text and 0 read as -2, "?" is stored as -1.
    bool DateSet(const Dao::Reader& r, Column f) const
    {
        const int c = col_[f];
        if (c < 0 || r.IsNull(c))
            return false;
        const qint64 value = r.Int(c);
        // The value 19990101 counts as set and so does -1, the stored "?"; 0 and -2 don't.
        return value != 0 && value > -2;
    }

    // The line is made during the read, while the row is at hand, for each invalid QSO; which of
    // them are shown is decided only when the passes meet them.
    void InvalidNote(const Dao::Reader& r, Qso& q, Selection& out, const QString& call, const QString& front,
                     const QString& back) const
    {
        q.invalid = true;
        // -1 marks a missing time, since 0 is also midnight.
        const int time = col_[FTime] < 0 || r.IsNull(col_[FTime]) ? -1 : int(Int(r, FTime));
        out.invalid.insert(q.index, RecordLine(q.date, time, call, front, back));
    }

    // Gives the row number the QSO belongs to, from 1 up, or 0 if it counts for no unit. The
    // numbers are positions in the reference tables, except for grids, where they are handed out
    // as squares appear.
    int Unit(const Dao::Reader& r, int country, Qso& q, Selection& out, const QString& call)
    {
        switch (kind_) {
        case KindDXCC: return country > 0 ? country : 0;
        case KindWAS: {
            const QString state = Text(r, FState), qth = Text(r, FQTH), prefix = Text(r, FPrefix);
            // The tabs keep the parts from running together. QTH enters the key only when the
            // state is empty, which spares an entry per town; this is right only as long as
            // StateIndexGet doesn't look at QTH when it has a state.
            const QString key = prefix + QLatin1Char('\t') + state + QLatin1Char('\t') + (state.isEmpty() ? qth : QString());
            auto it = states_.constFind(key);
            if (it == states_.constEnd())
                it = states_.insert(key, MStates::StateIndexGet(state, qth, prefix));
            return it.value();
        }
        case KindWAZ: {
            const int c = col_[FZone];
            if (c < 0 || r.IsNull(c))
                return 0;
            // The value is rounded to a whole zone before the range test: 40.3 gives 40, while 41
            // and a text that is no number give 0.
            const double zone = std::nearbyint(r.Value(c).toDouble());
            return zone >= 1 && zone <= 40 ? int(zone) : 0;
        }
        case KindIOTA: {
            const QString iota = Text(r, FIOTA);
            if (iota.isEmpty())
                return 0;
            // The cache is keyed by the text as logged while the lookup uses upper case, so na-001
            // and NA-001 take two entries with the same result.
            auto it = islands_.constFind(iota);
            if (it == islands_.constEnd())
                it = islands_.insert(iota, MIota::IOTAToIndex(iota.toUpper()));
            // Stands outside the cache miss, so that every QSO with a bad reference is noted and
            // not just the first. An empty reference has already returned 0 and is not an error.
            if (it.value() == 0)
                InvalidNote(r, q, out, call, iota, QString());
            return it.value();
        }
        case KindCounties: {
            const QString state = Text(r, FState), county = Text(r, FCounty);
            // QSOs from a prefix without a county list, or with the state or county blank, are
            // passed over silently; only a filled-in county that isn't found counts as invalid.
            if (!MCounties::HasCountyList(Text(r, FPrefix)) || state.isEmpty() || county.isEmpty())
                return 0;
            const QString key = county + QLatin1Char('\t') + state;
            auto it = counties_.constFind(key);
            if (it == counties_.constEnd()) {
                // CountyIndexGet wants somewhere to put its explanation; this report doesn't show
                // it.
                QString reason;
                it = counties_.insert(key, MCounties::CountyIndexGet(county, state, reason));
            }
            if (it.value() == 0)
                InvalidNote(r, q, out, call, QString(), county + QStringLiteral(", ") + state);
            return it.value();
        }
        case KindGrids: {
            const QString grid = Text(r, FGrid);
            // A grid logged less precisely than the report asks for belongs to no square: FN is
            // dropped from a four-character report, while FN33vr counts there as FN33.
            if (grid.size() < gridLength_)
                return 0;
            const QString key = grid.left(gridLength_).toUpper();
            auto it = squares_.constFind(key);
            if (it == squares_.constEnd()) {
                // Appended first and numbered by the new size, so the first square gets 1 and 0
                // stays free for "no square". The text of square n is therefore at n - 1.
                out.grids << key;
                it = squares_.insert(key, int(out.grids.size()));
            }
            return it.value();
        }
        default: return 0;
        }
    }

    // Sorts positions rather than the QSOs, because the keys are in a separate vector that has to
    // be read by the original position. sortKeys_ itself stays in reading order, so it no longer
    // matches out.qsos afterwards.
    void SortByGrid(Selection& out)
    {
        std::vector<size_t> order(out.qsos.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Equal grid and time keep the order of the read, which is why the sort is stable. A
        // shorter text comes before the longer ones it begins: FN33, then FN33AA.
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            const int c = QString::compare(sortKeys_[a].first, sortKeys_[b].first);
            return c != 0 ? c < 0 : sortKeys_[a].second < sortKeys_[b].second;
        });
        std::vector<Qso> sorted;
        sorted.reserve(order.size());
        for (size_t i : order)
            sorted.push_back(out.qsos[i]);
        out.qsos.swap(sorted);
    }

    int kind_;
    int gridLength_;
    bool includeLOTW_;
    int firstDate_;
    int col_[FColumnCount] = {};
    QHash<QByteArray, int> countries_, modeTypes_;
    QHash<QString, int> states_, islands_, counties_, squares_;
    std::vector<std::pair<QString, qint64>> sortKeys_;  // grid text upper-cased and When, per QSO
};

// One band-mode section: for each row (unit) the cells of its QSO columns, column 0 holding the row's
// best status, column 1 the confirming QSO, the next ones the QSOs that only worked it.
struct Section {
    struct Cell {
        // -1 is an empty cell. Column 0 never gets a QSO, only a status.
        int qso = -1;  // into the selection's QSOs
        int status = 0;
    };
    int columns = 0;  // QSO columns
    int rows = 0;
    std::vector<Cell> cells;      // (row, column 0 to columns)
    // Entry 0 is a filler, so that the entries line up with rows counted from 1.
    std::vector<int> rowUnit;     // row -> unit (grids: square number); identity otherwise
    // Each row takes columns + 1 cells: with 5 QSO columns, row 2, column 1 is cell 13. Nothing
    // checks the range, and the reference is void once cells is resized.
    Cell& At(int row, int column) { return cells[size_t(row) * size_t(columns + 1) + size_t(column)]; }
};

// The label cells of a row: text form (padded to the heading's width less one) and workbook cells.
QString WorkedLabel(int kind, int unit, const QStringList& grids, QList<QVariant>* cells)
{
    auto pad = [](const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' ')); };
    switch (kind) {
    case KindDXCC: {
        const QString& prefix = MPrefixes::Table().sCountryPrefix.at(size_t(unit));
        const QString& name = MPrefixes::Table().sCountryName.at(size_t(unit));
        // cells is null for the text report; for a workbook the full texts go in, uncut.
        if (cells)
            *cells << prefix << name;
        // 9 and 28 make 37, one less than the heading's 38. Both parts are cut before they are
        // padded, so a long country name can't push the calls out of line.
        return pad(prefix.left(6), 9) + pad(name.left(27), 28);
    }
    case KindWAS: {
        const QString& code = MStates::Table().sStateCode.at(size_t(unit));
        if (cells)
            *cells << code;
        return pad(code, 9);
    }
    case KindWAZ:
        // The workbook cell carries a leading space: zone 5 is " 05" there and "05" in the text
        // report.
        if (cells)
            *cells << QStringLiteral(" %1").arg(unit, 2, 10, QLatin1Char('0'));
        return pad(QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0')), 9);
    case KindIOTA: {
        const QString& ref = MIota::Data().sIOTARef.at(unit);
        if (cells)
            *cells << ref;
        return pad(ref, 10);
    }
    case KindCounties: {
        const int state = MCounties::Data().iCountyState.at(unit);
        // A county without a state gets an empty code, which the padding below turns into two
        // blanks.
        const QString code = state > 0 ? MStates::Table().sStateCode.at(size_t(state)) : QString();
        const QString& name = MCounties::Data().sCountyName.at(unit);
        if (cells)
            *cells << code << name;
        // A name longer than its 22 columns is cut, so that the QSO cells stay under their headings.
        return pad(code, 2) + QStringLiteral("    ") + pad(name.left(22), 22);
    }
    case KindGrids: {
        QString grid = grids.at(unit - 1), message;
        // GridVerify works on the string it is given; if it refuses the grid, the square's own
        // text is taken again so that no half-changed text is shown.
        if (!MVerify::GridVerify(grid, message))
            grid = grids.at(unit - 1);
        if (cells)
            *cells << grid;
        return pad(grid, 9);
    }
    default: return QString();
    }
}

// The invalid QSOs met by the passes: each counted once, the first ones named in the message.
struct InvalidEntries {
    // Starts with the heading the report puts in; the lines of the entries are appended to it.
    QString text;
    int count = 0;
    // Holds TavoIndex values across all passes, so an entry that falls under several band-modes is
    // counted and listed once.
    QSet<int32_t> noted;
};

// The highest unit number, which is also the number of rows a pass needs, as units count from 1.
// SectionFill calls it only for the table-based awards.
int UnitCount(int kind, const Selection& selection)
{
    switch (kind) {
    case KindDXCC: return MPrefixes::Table().iCountryCount;
    case KindWAS: return MStates::kStateCount;
    case KindWAZ: return 40;
    case KindIOTA: return MIota::Data().iIOTACount;
    case KindCounties: return MCounties::Data().iCountyCount;
    default: return int(selection.grids.size());
    }
}

// One band-mode pass over the first `limit` QSOs of the walk: each QSO that counts for the band-mode is
// placed in its unit's row. The stop request ends the pass early; what it placed stands.
void SectionFill(Section& section, const Selection& selection, int kind, int bandMode, size_t limit,
                 InvalidEntries& invalid)
{
    const int columns = section.columns;
    std::vector<int> gridRow;  // square number -> row of this pass
    // Grid rows are made as squares turn up in this pass, so a square without a QSO in the
    // band-mode takes no room and the rows follow the walk. The other awards get a row for every
    // unit of their table, in table order.
    if (kind == KindGrids) {
        gridRow.assign(selection.grids.size() + 1, 0);
        section.rowUnit.push_back(0);
        // Only a starting capacity; more than 250 squares just make the vector grow.
        section.cells.reserve(size_t(250) * size_t(columns + 1));
        section.cells.resize(size_t(columns + 1));
    } else {
        section.rows = UnitCount(kind, selection);
        section.cells.resize(size_t(section.rows + 1) * size_t(columns + 1));
    }
    // A cell whose QSO has an empty call counts as free, so that a later QSO with a call can take
    // it over.
    auto holdsCall = [&](const Section::Cell& cell) {
        return cell.qso >= 0 && !selection.calls.at(selection.qsos[size_t(cell.qso)].call).isEmpty();
    };
    LogWindowLink& main = LogWindowLink::Current();
    // Each pass starts without a stop request; otherwise the Esc that ended one section would end
    // the next at its first QSO.
    main.StopRequestSet(false);
    for (size_t i = 0; i < limit; ++i) {
        if ((i + 1) % 20 == 0)
            QCoreApplication::processEvents();
        if (main.StopRequested())
            break;
        const Qso& q = selection.qsos[i];
        // Bands, mode classes and 1 share one numbering, so a single number says what the section
        // wants: 1 takes every QSO, any other number has to equal the QSO's band or its mode
        // class. A rejected QSO counts nowhere.
        if (q.rejected || (bandMode != q.band && bandMode != q.modeType && bandMode != 1))
            continue;
        // A CW contact of 19600101 passes the first date and counts in its band's section, but not
        // in the CW section. A QSO without a date reads as 0 and is dropped here.
        if (kind == KindDXCC && (q.date < kFirstMixedDate || (bandMode == MBandsModes::TypeCW && q.date < kFirstCWDate)))
            continue;
        // Comes after the band-mode and date tests, so the message names only entries the chosen
        // sections would have used, and before the row test, which would drop them for their unit
        // of 0.
        if (q.invalid && !invalid.noted.contains(q.index)) {
            invalid.noted.insert(q.index);
            if (++invalid.count <= kInvalidListed)
                RecordTextAdd(invalid.text, selection.invalid.value(q.index));
        }
        int row = q.unit;
        if (row <= 0)
            continue;
        if (kind == KindGrids) {
            int& r = gridRow[size_t(q.unit)];
            // 0 means the square has no row yet in this pass. Rows, rowUnit and cells must grow
            // together, because the write reads all three by row number.
            if (r == 0) {
                r = ++section.rows;
                section.rowUnit.push_back(q.unit);
                section.cells.resize(size_t(section.rows + 1) * size_t(columns + 1));
            }
            row = r;
        }
        // A confirming QSO takes "Confirmed" from a weaker one; a worked one the first free worked column.
        int status = q.status;
        // Stays 0 when the QSO finds no place.
        int column = 0;
        if (status >= AwardsStatus::StatusConfirmed) {
            // Must be strictly higher, so the earliest of equals stays: after a confirmed QSO a
            // second confirmed one is dropped, while a submitted one replaces it. The QSO that
            // loses is not moved to a worked column.
            if (status > section.At(row, 1).status)
                column = 1;
        } else {
            // Looks for the first free worked column and stops at it; once all are taken, further
            // worked QSOs are not listed.
            for (int c = 2; c <= columns && column == 0; ++c)
                if (!holdsCall(section.At(row, c)))
                    column = c;
            // Replaces the neutral 1 with outstanding or worked, depending on whether a card was
            // sent.
            status = q.qslSent ? AwardsStatus::StatusOut : AwardsStatus::StatusWorked;
        }
        if (column > 0)
            section.At(row, column) = {int(i), status};
        // Done even if the QSO got no column, so the row's status can come from a QSO that isn't
        // shown in it.
        if (status > section.At(row, 0).status)
            section.At(row, 0).status = status;
    }
}

// Writes the rows of a pass and its totals line; legend is raised by any flag or outstanding call.
bool SectionWrite(AwardsReportWriter& writer, Section& section, const Selection& selection, int kind, bool accept,
                  bool& legend)
{
    // No QSO and a QSO with an empty call both read as an empty text.
    auto callOf = [&](const Section::Cell& cell) {
        return cell.qso >= 0 ? selection.calls.at(selection.qsos[size_t(cell.qso)].call) : QString();
    };
    int32_t confirmed = 0, worked = 0, out = 0, accepted = 0, submitted = 0;
    for (int row = 1; row <= section.rows; ++row) {
        const int best = section.At(row, 0).status;
        switch (best) {
        // The cases add up downwards: an accepted unit is also submitted, confirmed and worked.
        // Two accepted, three submitted and five merely confirmed units give Accepted 2, Submitted
        // 5, Confirmed 10 and Worked 10.
        case AwardsStatus::StatusAccepted: ++accepted; [[fallthrough]];
        case AwardsStatus::StatusSubmitted: ++submitted; [[fallthrough]];
        case AwardsStatus::StatusConfirmed: ++confirmed; ++worked; break;
        case AwardsStatus::StatusOut: ++out; ++worked; break;
        case AwardsStatus::StatusWorked: ++worked; break;
        default: break;
        }
        // Follows the counting on purpose of the totals: accepted rows that are left out still
        // count there, and the totals line says they are not shown. Worked columns fill from 2, so
        // looking at the first two is enough to find a row without calls.
        if ((callOf(section.At(row, 1)).isEmpty() && callOf(section.At(row, 2)).isEmpty()) ||
            (best > AwardsStatus::StatusSubmitted && !accept))
            continue;
        const QString flag = best == AwardsStatus::StatusSubmitted  ? QStringLiteral("%")
                             : best == AwardsStatus::StatusAccepted ? QStringLiteral("$")
                             : best == AwardsStatus::StatusOut      ? QStringLiteral("*")
                                                                    : QStringLiteral(" ");
        legend = legend || flag != QLatin1String(" ");
        const int unit = kind == KindGrids ? section.rowUnit[size_t(row)] : row;
        QList<QVariant> cells{flag};
        // Three characters before the label, against two in the heading line; the label is one
        // shorter than its heading, which brings the calls under "Confirmed".
        QString line = QLatin1Char(' ') + flag + QLatin1Char(' ') +
                       WorkedLabel(kind, unit, selection.grids, writer.IsExcel() ? &cells : nullptr);
        // One entry per QSO column, 0 for an empty cell, in the order of the link fields given to
        // the writer.
        QList<int32_t> indexes;
        for (int c = 1; c <= section.columns; ++c) {
            const Section::Cell& cell = section.At(row, c);
            QString call = callOf(cell);
            // The star marks a single outstanding QSO, while the flag in front speaks for the
            // whole row; a confirmed row can thus still show stars. In the text a call is cut to
            // 12 characters, so that with its star it still fits the 13 of its column.
            if (c >= 2 && cell.status == AwardsStatus::StatusOut && !call.isEmpty()) {
                legend = true;
                cells << call + QLatin1Char('*');
                call = call.left(12) + QLatin1Char('*');
            } else {
                cells << call;
                call = call.left(12);
            }
            indexes << (cell.qso >= 0 ? selection.qsos[size_t(cell.qso)].index : 0);
            line += call.leftJustified(13, QLatin1Char(' '));
        }
        // The location follows the last QSO column in both forms, matching the Location column the
        // workbook was started with.
        if (kind == KindIOTA) {
            line += QLatin1Char(' ') + MIota::Data().sIOTAName.at(unit);
            cells << MIota::Data().sIOTAName.at(unit);
        }
        if (!writer.Linked(line, cells, indexes))
            return false;
    }
    // A section in which no unit was worked ends without a totals line, and that is not a failure.
    if (confirmed + worked == 0)
        return true;
    QString totals = QStringLiteral("   Confirmed = %1, Worked = %2, Out = %3").arg(confirmed).arg(worked).arg(out);
    // Awards without date fields never reach these counts, so their line ends with Out.
    if (accepted + submitted > 0) {
        totals += QStringLiteral(", Accepted = %1").arg(accepted);
        if (!accept)
            totals += QStringLiteral(" (not shown)");
        totals += QStringLiteral(", Submitted = %1").arg(submitted);
    }
    // The blank line comes first, and a failure there leaves the totals unwritten.
    return writer.Blank() && writer.Text(totals, false, true);
}

// Adds the QSOs a pass listed (by QSO column, then by row) to the list the main selection will hold,
// each once.
void SectionListed(Section& section, const Selection& selection, bool accept, QList<int32_t>& list,
                   QSet<int32_t>& listed)
{
    // list keeps the order while listed answers quickly whether an index is in it. Both are
    // carried over from section to section, so a QSO shown in two of them is added once.
    for (int c = 1; c <= section.columns; ++c)
        for (int row = 1; row <= section.rows; ++row) {
            const Section::Cell& cell = section.At(row, c);
            // Same rule as in SectionWrite: rows of accepted units stay out when the operator
            // doesn't want them.
            if (cell.qso < 0 || (section.At(row, 0).status >= AwardsStatus::StatusAccepted && !accept))
                continue;
            const int32_t index = selection.qsos[size_t(cell.qso)].index;
            if (index != 0 && !listed.contains(index)) {
                listed.insert(index);
                list << index;
            }
        }
}

}  // namespace

// Asks for the options, reads the selection once, then fills and writes a section per chosen
// band-mode. It returns true only if every step succeeded; a cancelled dialog, a failed write and
// an exception all give false. Once the options object exists, each way out passes through
// writer.Complete and ReportFinished.
bool WorkedConfirmedReport(int iTheAwardType)
{
    const WorkedSettings settings = WorkedSettingsFor(iTheAwardType);
    if (settings.title.isEmpty())
        return false;
    const int kind = iTheAwardType;
    // The island list is loaded when first needed; without it no IOTA reference could be resolved,
    // so the report isn't started.
    if (kind == KindIOTA && MIota::Data().iIOTACount == 0 && !MIota::IOTAListLoad())
        return false;
    // These live outside the try block because the closing calls after it need them, also when
    // something was thrown.
    std::unique_ptr<ReportOptions> request;
    std::shared_ptr<LogRecords> records;
    AwardsReportWriter writer;
    bool done = false;
    try {
        TavoInfo& info = TavoInfo::Current();
        QString invalidText = kind == KindIOTA ? QStringLiteral("Invalid IOTA values found in log entries:\r\n")
                              : kind == KindCounties
                                  ? QStringLiteral("Invalid counties found.\r\n\r\nUse Awards/County Validation for more details.\r\n")
                                  : QString();
        request = std::make_unique<ReportOptions>();
        request->ResetOptions();
        request->sTitle = settings.title;
        // Only the bare word for the dialog; the text report sets the full heading line later.
        request->sHeading(1, settings.labelHeading.trimmed());
        request->iHelpID = settings.helpId;
        request->bGetSource = true;
        request->bGetDestination = true;
        // 2 is the choice in which the award's own filter and sort apply; the operator may change
        // it, so it is tested again before the grid sort.
        request->iRecordsSelect = 2;
        request->sSourceSQL = settings.filter;
        request->sSourceSortBy = settings.sortBy;
        request->bGetBandsModes = true;
        request->iLastBandMode = settings.lastBandMode;
        request->lBandsModesSelected = *settings.bandsModes;
        if (kind == KindGrids) {
            request->sOptionButtonText(1, QStringLiteral("Produce report for two char grids (e.g. FN)"));
            request->sOptionButtonText(2, QStringLiteral("Produce report for four char grids (e.g. FN33)"));
            request->sOptionButtonText(3, QStringLiteral("Produce report for six char grids (e.g. FN33vr)"));
            // A remembered value outside 1 to 3 falls back to the four-character grids.
            const int type = info.iReportWorkConfirmGridsType;
            request->bOptionButtonValue(type >= 1 && type <= 3 ? type : 2, true);
        }
        // The option boxes in their order; each remembers the option it reads and writes.
        QList<bool*> boxes{settings.reset};
        QStringList captions{QStringLiteral("Reset \"current records\" to those in report")};
        if (settings.accept) {
            boxes << settings.accept;
            captions << QStringLiteral("Include \"accepted\" entries in report");
        }
        boxes << settings.excel;
        captions << QStringLiteral("Display data using Excel");
        if (settings.lotw) {
            boxes << settings.lotw;
            captions << QStringLiteral("Include LoTW confirmations");
        }
        // Box numbers follow from the position in the list, so they differ by award: Excel is box
        // 3 for DXCC and box 2 for IOTA. Boxes and captions must be added in pairs.
        for (int i = 0; i < boxes.size(); ++i) {
            request->sOptionCheckBoxText(i + 1, captions[i]);
            request->bOptionCheckBoxValue(i + 1, *boxes[i]);
        }

        bool ok = request->GetOptions(records);
        // The remembered options are still untouched here, so leaving the dialog changes none of
        // them.
        if (!ok) {
            writer.Complete(false);
            request->ReportFinished(records);
            return false;
        }
        // Walks the same list again, so each answer returns to the option it was preset from. The
        // local flags below are read after this and hold the new answers.
        for (int i = 0; i < boxes.size(); ++i)
            *boxes[i] = request->bOptionCheckBoxValue(i + 1);
        *settings.bandsModes = request->lBandsModesSelected;
        int gridLength = 0;
        if (kind == KindGrids) {
            int type = 2;
            // Runs downwards, so the lowest button that is set wins; with none set the type stays
            // 2.
            for (int i = 3; i >= 1; --i)
                if (request->bOptionButtonValue(i))
                    type = i;
            info.iReportWorkConfirmGridsType = type;
            // Type 1, 2 or 3 gives 2, 4 or 6 characters.
            gridLength = type * 2;
        }
        const bool reset = *settings.reset;
        // Awards without this box hide nothing.
        const bool accept = settings.accept ? *settings.accept : true;
        const bool includeLOTW = settings.lotw && *settings.lotw;
        const bool excel = *settings.excel;
        const int qsoColumns = settings.qsoColumns + (excel ? 2 : 0);

        // The writer.
        const int labelLength = int(settings.labelHeading.size());
        // The columns must come in the order in which SectionWrite and WorkedLabel fill the cells:
        // flag, label (two cells for DXCC and counties), confirmed, worked, and for IOTA the
        // location.
        if (excel) {
            QList<AwardsReportWriter::Column> columns{{QStringLiteral("Flag"), QStringLiteral("Flag"), 0, 2}};
            auto add = [&columns](const char* name, int type, int width) {
                columns << AwardsReportWriter::Column{QString::fromLatin1(name), QString::fromLatin1(name), type, width};
            };
            switch (kind) {
            case KindDXCC: add("Prefix", 0, 7); add("Country", 0, 30); break;
            case KindWAS: add("State", 0, 4); break;
            case KindWAZ: add("Zone", 0, 2); break;
            case KindIOTA: add("IOTA", 0, 8); break;
            case KindCounties: add("State", 0, 4); add("County", 0, 20); break;
            default: add("Grid", 0, 8); break;
            }
            add("Confirmed", 5, 15);
            // One of the QSO columns is "Confirmed", so five of them give Worked # 1 to Worked #
            // 4.
            for (int n = 1; n < qsoColumns; ++n)
                columns << AwardsReportWriter::Column{QStringLiteral("Worked # %1").arg(n), QStringLiteral("Worked # %1").arg(n), 5, 15};
            if (kind == KindIOTA)
                add("Location", 0, 35);
            ok = writer.ExcelStart(*request, columns);
        } else {
            QString heading = QStringLiteral("  ") + settings.labelHeading + QStringLiteral("Confirmed");
            QList<std::pair<int, int>> fields;
            // Four blanks and nine characters make 13, the width of a call column in the rows.
            for (int n = 1; n < qsoColumns; ++n)
                heading += QStringLiteral("    Worked #%1").arg(n);
            // First and last character of each call column, counted from 1: a label width of 10
            // gives 13 to 25 for the first and 26 to 38 for the second. They have to move with the
            // row layout in SectionWrite.
            for (int k = 1; k <= qsoColumns; ++k)
                fields << std::pair{labelLength + 3 + 13 * (k - 1), labelLength + 15 + 13 * (k - 1)};
            request->sHeading(1, heading);
            ok = writer.TextStart(*request, settings.width, fields);
        }
        // If this fails nothing is read or written, and the report ends as not done.
        if (ok)
            ok = records->MoveFirst();

        Selection selection;
        if (ok) {
            SelectionReader reader(kind, gridLength, includeLOTW, settings.firstDate);
            // The operator's own selection is walked in its own order.
            reader.bSortByGrid = kind == KindGrids && request->iRecordsSelect == 2;
            reader.Read(*records, selection);
        }

        InvalidEntries invalid;
        // Shared by all passes, so the count and the lines add up over the sections.
        invalid.text = invalidText;
        bool legend = false;
        QList<int32_t> resetList{0};  // element 0 is not used
        QSet<int32_t> resetListed;

        for (int s = 1; ok && s <= request->iBandsModesCount(); ++s) {
            const int bandMode = request->iBandsModes(s);
            ok = writer.SectionHeader(QStringLiteral("Band/Mode: "), MBandsModes::Table().sBandModeName.at(size_t(bandMode)),
                                      s == 1);
            if (!ok)
                break;

            // A fresh table for each band-mode; nothing of the previous section carries over.
            Section section;
            section.columns = qsoColumns;
            // Without a stop during the read the limit is SIZE_MAX, so the minimum brings it down
            // to the number of QSOs.
            const size_t limit = s == 1 ? std::min(selection.firstPassLimit, selection.qsos.size()) : selection.qsos.size();
            SectionFill(section, selection, kind, bandMode, limit, invalid);
            // Shown once, at the last section, when all passes have added their entries, and
            // before that section's rows are written.
            if (s == request->iBandsModesCount() && invalid.count > 0)
                MMsgBox::ErrorMessageShow(invalid.text, nullptr, QStringLiteral("Invalid Entries"));

            ok = SectionWrite(writer, section, selection, kind, accept, legend);

            // Needs the filled section, so it has to run before the section goes out of scope at
            // the end of this turn.
            if (ok && reset)
                SectionListed(section, selection, accept, resetList, resetListed);
        }
        // The legend is written only if some row showed a flag or a star; accepted and submitted
        // are explained only for awards that have those dates.
        if (ok && legend) {
            QString line = QStringLiteral("   QSL status:");
            if (settings.firstDate > 0)
                line += QStringLiteral(" $ = Accepted, % = Submitted,");
            line += QStringLiteral(" * = Outstanding");
            ok = writer.Blank() && writer.Text(line, false, true);
        }
        if (ok && !writer.IsExcel())
            ok = writer.Blank();
        // The current records are replaced only after everything was written, so a report that
        // failed leaves them as they were.
        if (ok && reset)
            AwardsReportWriter::MainSelectionReplace(resetList, *request);
        done = ok;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create worked/confirmed report"),
                                  QStringLiteral("Worked/Confrimed Report"));
        done = false;
    }
    writer.Complete(done);
    // request is still null if creating it was what failed.
    if (request)
        request->ReportFinished(records);
    return done;
}

}  // namespace MAwards
