#pragma once
// The rows of the spot history grid and the rules that make them, apart from the widget: which spots a
// set of filters lets through, the thirteen cell texts and need colours of a spot's row, the sort keys,
// and the row list itself as a table model (column 3 holds the UTC time key "yyyymmddhhmmss", column 5
// the frequency in Hz; both only serve sorting and the pop-up menu).
//
// Live spots go into their place in the present order by a binary search, so a full grid sorted by call
// takes each spot without being sorted again. Rows keep the colours of their cells when they move.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Alert;
class SpotHistoryInfo;

namespace SpotHistoryRows {

constexpr int kColumns = 13;
enum Column : int { ColDate, ColTime, ColCall, ColTimeKey, ColFrequency, ColHz, ColMode, ColPrefix, ColCountry,
                    ColHeading, ColSpotter, ColNeeded, ColComment };

// The window's filter switches and the settings they read.
struct Filters {
    bool bFilterCall = false;
    bool bFilterBand = false;
    bool bFilterMode = false;
    QStringList sFilterCalls;  // entries 1 to n
};

// True when the spot gets a row (need, time, inhibit, mode, band and callsign tests in that order).
bool SpotPasses(const Alert& spot, const Filters& filters, const SpotHistoryInfo& info);

struct Row {
    std::array<QString, kColumns> sCells;
    int64_t lHz = 0;
    // Fore colours of the cells of Call, Frequency, Mode, Prefix and Country; -1: the grid's colour.
    std::array<int32_t, kColumns> lColors;
};

// The row of a spot. Local times use the UTC offset of the spot's own moment.
Row RowMake(const Alert& spot, const SpotHistoryInfo& info, bool euroDate);
QString FrequencyText(int64_t hz, bool mhz);

// The sort keys: "CALL", "SPOTTER", "FREQUENCY", "DATE/TIME" (also "DATE", "TIME"), "PREFIX"; 0 for any
// other key (no order).
enum SortKey : int { SortNone, SortCall, SortSpotter, SortFrequency, SortDateTime, SortPrefix };
SortKey SortKeyOf(const QString& key);
// True when a sorts before b.
bool RowLess(const Row& a, const Row& b, SortKey key);

}  // namespace SpotHistoryRows

class SpotHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = SpotHistoryRows::Row;

    explicit SpotHistoryModel(QObject* parent = nullptr);
    ~SpotHistoryModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetHeadings(const QStringList& headings);
    void SetAlignments(const std::array<Qt::Alignment, SpotHistoryRows::kColumns>& alignments);
    void SetGridColors(int32_t fore, int32_t back) { fore_ = fore; back_ = back; }

    // Data rows, pending ones (of a refill) included.
    int DataRows() const { return int(rows_.size() + pending_.size()); }
    const Row& RowAt(int row) const { return *rows_[size_t(row)]; }
    QString Cell(int row, int column) const { return rows_[size_t(row)]->sCells[size_t(column)]; }

    void Clear();
    // Removes data row 0 (the top row of the present order).
    void RemoveFirst();
    // A refill's row, older than every row present (a refill reads newest first): kept aside until Flush,
    // which puts the rows kept above the present ones, oldest first, with one signal.
    void AddOlder(Row row);
    void Flush();
    // A live row: appended (no order), or put after the last row not above it in the order. Its row.
    int Insert(Row row, SpotHistoryRows::SortKey key);
    // Sorts every row (stable) by the key; nothing for SortNone.
    void Sort(SpotHistoryRows::SortKey key);

    // The found row, whose Call cell shows inverted; -1 none.
    void SetFoundRow(int row);
    int FoundRow() const { return foundRow_; }

private:
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<std::unique_ptr<Row>> pending_;
    QStringList headings_;
    std::array<Qt::Alignment, SpotHistoryRows::kColumns> alignments_{};
    int32_t fore_ = 0;
    int32_t back_ = 0xFF00;
    int foundRow_ = -1;
};
