/*
 * Maps record numbers 1 to count onto the values of a scroll bar and back. Setup must run first:
 * it picks one of three mappings by the count and stores the range that SetPosition and both
 * conversions then rely on. While the class moves the bar itself, bScrollIgnore is set, so the
 * owner's handler can tell such a move from the user's.
 */
#include "core/ScrollBarLong.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

void ScrollBarLong::Setup(QScrollBar* ctlScrollBar, int32_t lRecordCount)
{
    bScrollIgnore = true;
    bar_ = ctlScrollBar;
    count_ = lRecordCount;
    if (lRecordCount <= 32767) {
        mode_ = 1;
        xScrollMultiplier = 1;
        iScrollSmallestChange = 1;
        min_ = 1;
        max_ = lRecordCount;
    } else if (lRecordCount <= 64000) {
        // With 40000 records the range is -32000 to 7999: record 1 sits at -32000 and record 40000
        // at 7999.
        mode_ = 2;
        xScrollMultiplier = 1;
        iScrollSmallestChange = 1;
        min_ = -32000;
        max_ = lRecordCount - 32001;
    } else {
        mode_ = 3;
        xScrollMultiplier = double(lRecordCount) / 31999.0;
        iScrollSmallestChange = int(std::nearbyint(3 * xScrollMultiplier + 1));
        min_ = -iScrollSmallestChange;
        max_ = 32000;
    }
    // A page is a twentieth of the range, held between 1 and 50.
    double large = std::nearbyint(double(max_ - min_ + 1) / 20.0);
    if (large <= 0)
        large = 1;
    else if (large > 50)
        large = 50;
    largeChange_ = int(large);

    if (bar_) {
        // A scroll bar here cannot hold a maximum below its minimum (no records at all).
        bar_->setRange(min_, std::max(min_, max_));
        bar_->setPageStep(largeChange_);
        bar_->setSingleStep(1);
        bar_->setValue(min_);
    }
    bScrollIgnore = false;
}

void ScrollBarLong::LimitValue(int32_t& lRecordNumber) const
{
    if (lRecordNumber > count_)
        lRecordNumber = count_;
    else if (lRecordNumber <= 0)
        lRecordNumber = 1;
}

int32_t ScrollBarLong::ValueToPosition(int32_t lRecordNumber) const
{
    switch (mode_) {
    case 1: return lRecordNumber;
    case 2: return lRecordNumber + min_ - 1;
    case 3: {
        // With 100000 records the multiplier is about 3.125, so record 50000 gives 15999 + 1 =
        // 16000; PostionToValue turns that into 49999, near the record but not exactly it.
        int64_t value = int64_t(std::trunc(double(lRecordNumber) / xScrollMultiplier)) + 1;
        if (value > max_)
            value = max_;
        else if (value <= 0)
            value = 1;
        return int32_t(value);
    }
    default: return 0;
    }
}

int32_t ScrollBarLong::PostionToValue(int32_t lValue) const
{
    switch (mode_) {
    case 1: return lValue;
    case 2: return lValue - min_ + 1;
    case 3: {
        double record = std::nearbyint((double(lValue) - 1) * xScrollMultiplier + 1);
        if (record > count_)
            record = count_;
        else if (record <= 0)
            record = 1;
        return int32_t(record);
    }
    default: return 0;
    }
}

void ScrollBarLong::SetPosition(int32_t lPosition)
{
    if (!bar_)
        return;
    int32_t value = ValueToPosition(lPosition);
    if (value == bar_->value())
        return;
    if (value < min_)
        value = min_;
    else if (value > max_)
        value = max_;
    bScrollIgnore = true;
    bar_->setValue(value);
    bScrollIgnore = false;
}
