/*
 * Pins down what StationInfo copies, compares and clears, with sInfoName kept apart: CopyTo,
 * IsEqual and IsNull pass over it, while Reset empties it too.
 */
#include "core/StationInfo.h"

#include <gtest/gtest.h>

namespace {
StationInfo Station(const QString& call, const QString& zone, const QString& name = {})
{
    StationInfo s;
    s.sInfoName = name;
    s.sMyCallsign = call;
    s.sMyCQZone = zone;
    return s;
}
}  // namespace

TEST(StationInfo, CopyToUnderItsSwitches)
{
    const StationInfo source = Station("QX1AB", "", "home");
    const struct {
        bool replace;
        bool clear;
        const char* call;
        const char* zone;
    } cases[] = {
        {true, true, "QX1AB", ""},      // everything replaced, empty values too
        {true, false, "QX1AB", "05"},   // only set values replace
        {false, true, "QX9ZZ", "05"},   // only empty target fields are filled
        {false, false, "QX9ZZ", "05"},
    };
    // The source's zone is empty and the target's is 05, so the zone shows whether an empty value
    // may overwrite. A new target for each row keeps the rows independent.
    for (const auto& c : cases) {
        StationInfo target = Station("QX9ZZ", "05", "other");
        source.CopyTo(target, c.replace, c.clear);
        EXPECT_EQ(target.sMyCallsign, c.call);
        EXPECT_EQ(target.sMyCQZone, c.zone);
        EXPECT_EQ(target.sInfoName, "other");
    }
    // Even with both switches off, an empty field is filled.
    StationInfo empty;
    source.CopyTo(empty, false, false);
    EXPECT_EQ(empty.sMyCallsign, "QX1AB");
}

TEST(StationInfo, EqualityAndEmptiness)
{
    // Letter case does not count, but zones are compared as text, so 5 and 05 differ.
    EXPECT_TRUE(Station("qx1ab", "05", "a").IsEqual(Station("QX1AB", "05", "b")));
    EXPECT_FALSE(Station("QX1AB", "5").IsEqual(Station("QX1AB", "05")));
    EXPECT_TRUE(Station("", "", "named").IsNull());
    EXPECT_FALSE(Station(" ", "").IsNull());  // a blank is a value
    StationInfo s = Station("QX1AB", "05", "x");
    s.Reset();
    EXPECT_TRUE(s.IsNull());
    EXPECT_TRUE(s.sInfoName.isEmpty());
}
