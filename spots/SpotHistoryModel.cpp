/*
 * Decides which spots the history shows, turns each into a row of ready-made text and colours, and
 * serves those rows to a Qt table view. SpotPasses does the choosing and RowMake the conversion;
 * the model itself knows only rows. Older rows are queued by AddOlder and reach the view in one
 * step through Flush, which the methods that insert, remove or sort call first so that positions
 * are right. The marked row, foundRow_, is a plain row number and has to be moved along with each
 * change of the row list.
 */
#include "spots/SpotHistoryModel.h"

#include "core/MFormSetup.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/SpotHistoryInfo.h"

#include <QColor>
#include <algorithm>
#include <unordered_map>
#include <cmath>

namespace SpotHistoryRows {

namespace {

// A mode that isn't found in the table, or whose type is none of the three, fails whatever the
// settings, so it disappears while the mode filter is on.
bool ModePasses(const Alert& spot, const SpotHistoryInfo& info)
{
    const int row = MBandsModes::ModeFind(spot.sMode);
    const QList<int>& types = MBandsModes::Table().iModeType;
    if (row <= 0 || row >= types.size())
        return false;
    switch (types[row]) {
    case MBandsModes::TypeCW: return info.bShowCW;
    case MBandsModes::TypePhone: return info.bShowPhone;
    case MBandsModes::TypeData: return info.bShowData;
    default: return false;
    }
}

bool BandPasses(const Alert& spot, const SpotHistoryInfo& info)
{
    // Rounds to whole kHz, so 14025400 Hz is looked up as 14025. The range test must come before
    // the cast, since converting a double that doesn't fit an int32_t is undefined.
    const double kHz = std::nearbyint(double(spot.lFreqHz) / 1000.0);
    if (kHz < 1 || kHz > 2147483647.0)
        return false;
    const int band = MBandsModes::BandFromFrequency(int32_t(kHz));
    return band > 0 && (info.lBandsSelected & MBandsModes::BandModeBit(band));
}

// Only the spot's callsign is upper-cased, so the entries must already be in upper case. They must
// not be empty either: in part match an empty entry is contained in every callsign.
bool CallPasses(const Alert& spot, const Filters& filters, bool exact)
{
    const QString call = spot.sCallsign.toUpper();
    for (qsizetype i = 1; i < filters.sFilterCalls.size(); ++i) {
        const QString& entry = filters.sFilterCalls[i];
        if (exact ? call == entry : call.contains(entry))
            return true;
    }
    return false;
}

}  // namespace

// The filters argument says which filters are in force and holds the callsigns; info holds the
// chosen modes and bands. Talk, mail and spots without a valid time are refused before any setting
// is looked at.
bool SpotPasses(const Alert& spot, const Filters& filters, const SpotHistoryInfo& info)
{
    if (spot.iNeedStatus == Alert::NeedTalk || spot.iNeedStatus == Alert::NeedMail || !spot.dWhen.isValid())
        return false;
    if (!info.bShowInhibited && spot.IsInhibited())
        return false;
    if (!info.bShowUnNeeded && spot.iNeedStatus == Alert::NeedNotNeeded)
        return false;
    if (filters.bFilterMode && !ModePasses(spot, info))
        return false;
    if (filters.bFilterBand && !BandPasses(spot, info))
        return false;
    // A list with only its empty element 0 holds no callsign and counts as no filter; otherwise it
    // would hide every spot.
    if (filters.bFilterCall && filters.sFilterCalls.size() > 1 && !CallPasses(spot, filters, info.bFilterCallMatchExact))
        return false;
    return true;
}

// 14025000 Hz gives "14.025" in MHz and "14025.0" in kHz; 137000 Hz in MHz gives ".137". Zero or
// less gives an empty text.
QString FrequencyText(int64_t hz, bool mhz)
{
    if (hz <= 0)
        return {};
    const float value = mhz ? float(hz) / 1e6f : float(hz) / 1e3f;
    QString text = QString::number(double(value), 'f', mhz ? 3 : 1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);  // no digit before the point
    return text;
}

Row RowMake(const Alert& spot, const SpotHistoryInfo& info, bool euroDate)
{
    Row row;
    const QDateTime utc = spot.dWhen.toUTC();
    QDateTime shown = utc;
    if (!info.bUseUTC)
        shown = utc.addSecs(Clock::UtcOffsetSecondsAt(utc));
    std::array<QString, kColumns>& c = row.sCells;
    c[ColDate] = shown.date().toString(euroDate ? QStringLiteral("dd/MM/yy") : QStringLiteral("MM/dd/yy"));
    c[ColTime] = shown.time().toString(QStringLiteral("HHmm"));
    c[ColCall] = spot.sCallsign.toUpper();
    // Kept in UTC whatever time base is shown, so changing the display doesn't change the order.
    // With its fixed width, year first, comparing the text compares the times.
    c[ColTimeKey] = utc.toString(QStringLiteral("yyyyMMddHHmmss"));
    c[ColFrequency] = FrequencyText(spot.lFreqHz, info.bSpotsMHz);
    c[ColHz] = QString::number(spot.lFreqHz);
    c[ColMode] = spot.sMode;
    c[ColPrefix] = spot.sPrefix;
    c[ColCountry] = spot.sCountry;
    // A negative heading gives an empty cell; others are cut down to whole degrees, 45.9 to "45".
    c[ColHeading] = spot.xHeading < 0 ? QString() : QString::number(qint64(std::floor(spot.xHeading)));
    c[ColSpotter] = spot.sSpotter.toUpper();
    c[ColNeeded] = spot.sNeededBands;
    c[ColComment] = spot.sComment;
    row.lHz = spot.lFreqHz;

    // -1 means no colour of its own: data then returns nothing for the cell and the view uses its
    // normal text colour.
    row.lColors.fill(-1);
    switch (spot.iNeedStatus) {
    case Alert::NeedNoEntity:
    case Alert::NeedNotNeeded:
        row.lColors[ColCall] = row.lColors[ColFrequency] = row.lColors[ColMode] = info.lColorNeedNone;
        break;
    // The callsign is always coloured as needed here, while frequency and mode depend on their
    // flags. With only the band flag set, the frequency gets lColorNeedBand and the mode
    // lColorNeedNone.
    case Alert::NeedNeeded:
        row.lColors[ColCall] = info.lColorNeedBand;
        row.lColors[ColFrequency] = (spot.iFlags & Alert::FlagNeededBand) ? info.lColorNeedBand : info.lColorNeedNone;
        row.lColors[ColMode] = (spot.iFlags & Alert::FlagNeededMode) ? info.lColorNeedBand : info.lColorNeedNone;
        break;
    case Alert::NeedConfirmedNowhere:
        for (int col : {ColCall, ColFrequency, ColMode, ColPrefix, ColCountry})
            row.lColors[size_t(col)] = info.lColorNeedAll;
        break;
    default:
        break;
    }
    return row;
}

SortKey SortKeyOf(const QString& key)
{
    const QString k = key.toUpper();
    if (k == QLatin1String("CALL"))
        return SortCall;
    if (k == QLatin1String("SPOTTER"))
        return SortSpotter;
    if (k == QLatin1String("FREQUENCY"))
        return SortFrequency;
    // One order serves all three headings because the time key holds both date and time.
    if (k == QLatin1String("DATE/TIME") || k == QLatin1String("DATE") || k == QLatin1String("TIME"))
        return SortDateTime;
    if (k == QLatin1String("PREFIX"))
        return SortPrefix;
    return SortNone;
}

// Must stay a strict ordering, with equal rows giving false, as std::upper_bound and
// std::stable_sort require. Rows of the same callsign are put in time order.
bool RowLess(const Row& a, const Row& b, SortKey key)
{
    switch (key) {
    case SortCall: {
        const int byCall = a.sCells[ColCall].compare(b.sCells[ColCall]);
        return byCall != 0 ? byCall < 0 : a.sCells[ColTimeKey] < b.sCells[ColTimeKey];
    }
    case SortSpotter: return a.sCells[ColSpotter] < b.sCells[ColSpotter];
    // Compares the number, not the cell text, in which "14.025" would come before "7.010".
    case SortFrequency: return a.lHz < b.lHz;
    case SortDateTime: return a.sCells[ColTimeKey] < b.sCells[ColTimeKey];
    case SortPrefix: return a.sCells[ColPrefix] < b.sCells[ColPrefix];
    case SortNone: break;
    }
    return false;
}

}  // namespace SpotHistoryRows

using namespace SpotHistoryRows;

SpotHistoryModel::SpotHistoryModel(QObject* parent) : QAbstractTableModel(parent)
{
    alignments_.fill(Qt::AlignCenter);
}

SpotHistoryModel::~SpotHistoryModel() = default;

int SpotHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int SpotHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant SpotHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row& row = *rows_[size_t(index.row())];
    const size_t column = size_t(index.column());
    // The marked callsign cell is drawn with the colours swapped: back_ for the text and fore_
    // behind it, with 1 used in place of 0.
    const bool found = index.row() == foundRow_ && index.column() == ColCall;
    switch (role) {
    case Qt::DisplayRole: return row.sCells[column];
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignments_[column] | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (found)
            return MFormSetup::ColorFromValue(back_ ? back_ : 1);
        return row.lColors[column] < 0 ? QVariant() : QVariant(MFormSetup::ColorFromValue(row.lColors[column]));
    case Qt::BackgroundRole:
        return found ? QVariant(MFormSetup::ColorFromValue(fore_ ? fore_ : 1)) : QVariant();
    default: return {};
    }
}

QVariant SpotHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return headings_.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments_[size_t(section)] | Qt::AlignVCenter);
    return {};
}

void SpotHistoryModel::SetHeadings(const QStringList& headings)
{
    headings_ = headings;
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void SpotHistoryModel::SetAlignments(const std::array<Qt::Alignment, kColumns>& alignments)
{
    alignments_ = alignments;
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void SpotHistoryModel::Clear()
{
    beginResetModel();
    rows_.clear();
    // Queued rows must go too, or the next Flush would bring them into the emptied table.
    pending_.clear();
    foundRow_ = -1;
    endResetModel();
}

void SpotHistoryModel::RemoveFirst()
{
    // Queued rows belong above row 0, so without this the wrong row would count as the first.
    Flush();
    if (rows_.empty())
        return;
    beginRemoveRows({}, 0, 0);
    rows_.erase(rows_.begin());
    // A mark on row 3 moves to 2; one on the removed row 0 becomes -1, which means no mark.
    if (foundRow_ >= 0)
        --foundRow_;
    endRemoveRows();
}

// Rows are expected from newer to older. They aren't counted by rowCount or seen by the view until
// Flush runs.
void SpotHistoryModel::AddOlder(Row row)
{
    pending_.push_back(std::make_unique<Row>(std::move(row)));
}

void SpotHistoryModel::Flush()
{
    if (pending_.empty())
        return;
    const int count = int(pending_.size());
    beginInsertRows({}, 0, count - 1);
    // The queue goes in backwards: A, B, C added in that order end up as C, B, A above the
    // existing rows. Inserting them together costs one shift of the list and one notice to the
    // view.
    rows_.insert(rows_.begin(), std::make_move_iterator(pending_.rbegin()), std::make_move_iterator(pending_.rend()));
    pending_.clear();
    if (foundRow_ >= 0)
        foundRow_ += count;
    endInsertRows();
}

int SpotHistoryModel::Insert(Row row, SortKey key)
{
    Flush();
    auto item = std::make_unique<Row>(std::move(row));
    auto at = rows_.end();
    // The binary search is right only if the rows are already sorted by the same key, so call Sort
    // when the key changes. A row equal to others goes after them; with SortNone the row goes to
    // the end.
    if (key != SortNone)
        at = std::upper_bound(rows_.begin(), rows_.end(), item,
                              [key](const auto& a, const auto& b) { return RowLess(*a, *b, key); });
    // Worked out before the insert, which makes the iterator invalid.
    const int position = int(at - rows_.begin());
    beginInsertRows({}, position, position);
    rows_.insert(at, std::move(item));
    if (foundRow_ >= position)
        ++foundRow_;
    endInsertRows();
    return position;
}

void SpotHistoryModel::Sort(SortKey key)
{
    Flush();
    if (key == SortNone)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as those of a view's selection, must follow their rows. Sorting
    // moves the owning pointers but not the Row objects, so each address identifies a row before
    // and after, and newPlace gives its new number.
    const QModelIndexList before = persistentIndexList();
    std::vector<const Row*> oldOrder;
    oldOrder.reserve(rows_.size());
    for (const auto& r : rows_)
        oldOrder.push_back(r.get());
    std::stable_sort(rows_.begin(), rows_.end(), [key](const auto& a, const auto& b) { return RowLess(*a, *b, key); });
    if (!before.isEmpty()) {
        std::unordered_map<const Row*, int> newPlace;
        for (size_t i = 0; i < rows_.size(); ++i)
            newPlace[rows_[i].get()] = int(i);
        QModelIndexList after;
        for (const QModelIndex& index : before)
            after.append(index.row() < int(oldOrder.size())
                             ? createIndex(newPlace[oldOrder[size_t(index.row())]], index.column())
                             : QModelIndex());
        changePersistentIndexList(before, after);
    }
    // The mark isn't carried over to the new order; it has to be set again after a sort.
    foundRow_ = -1;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Pass -1 to remove the mark. Both the old and the new cell are reported as changed, so that the
// old one loses its swapped colours.
void SpotHistoryModel::SetFoundRow(int row)
{
    const int old = foundRow_;
    foundRow_ = row;
    for (int r : {old, row})
        if (r >= 0 && r < int(rows_.size()))
            emit dataChanged(index(r, ColCall), index(r, ColCall));
}
