#pragma once
// Binds a scroll bar to a count of records that may exceed what a scroll bar's values can hold. Up to
// 32767 records the values are the record numbers; up to 64000 they are shifted into the negative
// range; beyond that each value stands for several records.

#include <QPointer>
#include <cstdint>

class QScrollBar;

class ScrollBarLong {
public:
    bool bScrollIgnore = false;        // True while the class itself moves the bar
    double xScrollMultiplier = 1;      // records per scroll value
    int iScrollSmallestChange = 1;     // records that one scroll value stands for
    int iScrollIncrement = 0;          // kept for the owner (direction of its repeating arrows)

    // Binds the bar, sets its range and page step for the count, and moves it to its minimum.
    void Setup(QScrollBar* ctlScrollBar, int32_t lRecordCount);
    // Clamps a record number to 1 .. count.
    void LimitValue(int32_t& lRecordNumber) const;
    // Moves the bar to the record; nothing happens when it already shows it.
    void SetPosition(int32_t lPosition);
    // Scroll value -> record number (0 before Setup).
    int32_t PostionToValue(int32_t lValue) const;
    // Record number -> scroll value (0 before Setup).
    int32_t ValueToPosition(int32_t lRecordNumber) const;

    int32_t Minimum() const { return min_; }
    int32_t Maximum() const { return max_; }
    int LargeChange() const { return largeChange_; }

private:
    int mode_ = 0;  // 1 direct, 2 shifted, 3 scaled
    int32_t count_ = 0;
    int32_t min_ = 0;
    int32_t max_ = 0;
    int largeChange_ = 1;
    QPointer<QScrollBar> bar_;
};
