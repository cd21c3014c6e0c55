// Fitting a postal address into the five address lines of a QSO.

#include "logdb/TavoRecordHelpers.h"

#include <gtest/gtest.h>

// Each block hands AddressLinesCompact a list that it edits in place, then compares the result:
// one join with a blank line dropped, a cut without a join, lines too long to join, and an early
// stop.
TEST(AddressLinesCompact, JoinsShortInnerLinesDownToFive)
{
    QStringList lines = {"First line stays alone", "Apt 3", "Bldg 7", "   ", "Some street name here 12",
                         "City of somewhere", "Last line stays alone"};
    Tavo::AddressLinesCompact(lines);
    EXPECT_EQ(lines, QStringList({"First line stays alone", "Apt 3, Bldg 7", "Some street name here 12",
                                  "City of somewhere", "Last line stays alone"}));

    QStringList few = {QString(120, 'a'), "b"};
    Tavo::AddressLinesCompact(few);
    EXPECT_EQ(few, QStringList({QString(100, 'a'), "b"}));

    QStringList longOnes;
    for (int n = 0; n < 8; ++n)
        longOnes << QString(90, QChar('a' + n));
    Tavo::AddressLinesCompact(longOnes);
    ASSERT_EQ(longOnes.size(), 8);
    EXPECT_EQ(longOnes[1], QString(90, 'b'));

    // Six lines need just one join, so "c" and "d" stay apart although they are as short as the
    // pair joined.
    QStringList six = {QString(50, 'f'), "a", "b", "c", "d", QString(50, 'l')};
    Tavo::AddressLinesCompact(six);
    EXPECT_EQ(six, QStringList({QString(50, 'f'), "a, b", "c", "d", QString(50, 'l')}));
}
