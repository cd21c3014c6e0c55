/*
 * Checks how ScrollBarLong fits a list of records to a QScrollBar whose values stay between -32000
 * and 32767. Setup picks the range from the record count, and the later conversions depend on that
 * choice: up to 32767 a value is the record number, up to 64000 it is shifted, and above that one
 * value stands for several records. While SetPosition moves the bar, bScrollIgnore is set, so a
 * handler can tell this from the operator's own move.
 */
#include "core/ScrollBarLong.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(ScrollBarLong, RangesByRecordCount)
{
    const struct {
        int32_t count;
        int32_t min;
        int32_t max;
        int large;
        int smallest;
    } cases[] = {
        {0, 1, 0, 1, 1},           {10, 1, 10, 1, 1},         {30, 1, 30, 2, 1},
        {50, 1, 50, 2, 1},         {100, 1, 100, 5, 1},       {32767, 1, 32767, 50, 1},
        {32768, -32000, 767, 50, 1}, {64000, -32000, 31999, 50, 1}, {64001, -7, 32000, 50, 7},
        {100000, -10, 32000, 50, 10},
    };
    for (const auto& c : cases) {
        QScrollBar bar;
        ScrollBarLong scroll;
        scroll.Setup(&bar, c.count);
        EXPECT_EQ(scroll.Minimum(), c.min) << c.count;
        EXPECT_EQ(scroll.Maximum(), c.max) << c.count;
        EXPECT_EQ(scroll.LargeChange(), c.large) << c.count;
        EXPECT_EQ(scroll.iScrollSmallestChange, c.smallest) << c.count;
        EXPECT_EQ(bar.minimum(), c.min) << c.count;
        EXPECT_EQ(bar.pageStep(), c.large) << c.count;
        EXPECT_EQ(bar.value(), c.min) << c.count;
    }
}

TEST(ScrollBarLong, RecordsAndValuesBothWays)
{
    QScrollBar bar;
    ScrollBarLong scroll;
    EXPECT_EQ(scroll.PostionToValue(5), 0);  // before Setup
    EXPECT_EQ(scroll.ValueToPosition(5), 0);

    // Shifted range: record = value + 32001, so -32000 gives 1 and 767 gives 32768.
    scroll.Setup(&bar, 32768);
    EXPECT_EQ(scroll.PostionToValue(-32000), 1);
    EXPECT_EQ(scroll.PostionToValue(767), 32768);
    EXPECT_EQ(scroll.ValueToPosition(1), -32000);

    scroll.Setup(&bar, 100000);
    EXPECT_EQ(scroll.PostionToValue(1), 1);
    EXPECT_EQ(scroll.PostionToValue(32000), 100000);  // 100001 lowered to the count
    EXPECT_EQ(scroll.PostionToValue(-10), 1);
    EXPECT_EQ(scroll.PostionToValue(0), 1);
    EXPECT_EQ(scroll.ValueToPosition(1), 1);
    EXPECT_EQ(scroll.ValueToPosition(100000), 32000);

    int32_t record = 0;
    scroll.LimitValue(record);
    EXPECT_EQ(record, 1);
    record = 100005;
    scroll.LimitValue(record);
    EXPECT_EQ(record, 100000);
}

TEST(ScrollBarLong, MovingToTheShownRecordChangesNothing)
{
    QScrollBar bar;
    ScrollBarLong scroll;
    bool ignoredDuringChange = false;
    QObject::connect(&bar, &QScrollBar::valueChanged, [&]() { ignoredDuringChange = scroll.bScrollIgnore; });
    scroll.Setup(&bar, 100);
    // The spy is attached after Setup, so a value change made while the range is set is not
    // counted.
    QSignalSpy changes(&bar, &QScrollBar::valueChanged);
    scroll.SetPosition(40);
    EXPECT_EQ(bar.value(), 40);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(ignoredDuringChange);
    EXPECT_FALSE(scroll.bScrollIgnore);
    // QScrollBar emits valueChanged only for a new value, so the count stays at 1.
    scroll.SetPosition(40);
    EXPECT_EQ(changes.count(), 1);
}
