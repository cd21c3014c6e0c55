#include "core/MTimer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MTimer, IntervalRoundsHalvesToEven)
{
    const struct {
        float seconds;
        long long ms;
    } cases[] = {{0.075f, 75}, {0.25f, 250}, {1.0f, 1000}, {0.0004f, 0}, {0.0015f, 2}, {0.0025f, 2}, {0, 0}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MTimer::PauseMilliseconds(c.seconds), c.ms) << c.seconds;
}

TEST(MTimer, NothingToWaitReturnsAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    MTimer::Pause(0);
    MTimer::Pause(-1);
    MTimer::Pause(0.0004f);  // rounds to 0 ms: would never fire
    EXPECT_LT(clock.elapsed(), 500);  // at once, with room for a busy machine
}

TEST(MTimer, EventsRunDuringAPause)
{
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(5);
    QElapsedTimer clock;
    clock.start();
    MTimer::Pause(0.1f);
    EXPECT_GE(clock.elapsed(), 95);
    EXPECT_GT(ticks, 2);
}

TEST(MTimer, NestedPausesEachEndOnTheirOwnTime)
{
    // An inner pause longer than the outer one: the outer ends as soon as the inner returns.
    bool innerDone = false;
    qint64 innerEnded = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(10, [&] {
        MTimer::Pause(0.15f);
        innerDone = true;
        innerEnded = clock.elapsed();
    });
    MTimer::Pause(0.05f);
    EXPECT_TRUE(innerDone);
    EXPECT_GE(innerEnded, 155);
    EXPECT_LT(clock.elapsed(), innerEnded + 100);

    // An inner pause shorter than the outer one: the outer still waits for all of its own time.
    innerDone = false;
    clock.restart();
    QTimer::singleShot(10, [&] {
        MTimer::Pause(0.02f);
        innerDone = true;
    });
    MTimer::Pause(0.12f);
    EXPECT_TRUE(innerDone);
    EXPECT_GE(clock.elapsed(), 115);
}
