// Run finders, control-character trimming, character removal and the inverse trigonometry.

#include "core/MStrings.h"
#include "core/Math.h"
#include "platform/RtError.h"

#include <cmath>
#include <gtest/gtest.h>

// Positions count from 1 and 0 means none. Forward gives the first place at or after the start
// where the pattern does not stand, backward the last such place at or before it: in "ab  cd" from
// 4 these are 5 and 2.
TEST(MStrings, SkipRepeats)
{
    // With the longer pattern the search still moves by single characters: in "ababx" position 1
    // holds "ab" but 2 holds "ba", so 2 is the answer. In "xabab" position 5 has no room for two
    // characters, so forward finds nothing, while backward passes the "ab" at 4 and stops at 3.
    const struct {
        int start;
        const char* text;
        const char* pattern;
        int forward, backward;
    } cases[] = {
        {1, "   abc", " ", 4, 0},
        {4, "   abc", " ", 4, 4},
        {6, "abc   ", " ", 0, 3},
        {5, "ab  cd", " ", 5, 5},
        {4, "ab  cd", " ", 5, 2},
        {1, "    ", " ", 0, 0},
        {9, "abc", " ", 0, 3},     // beyond the end: forward finds nothing, backward the last non-blank
        {9, "ab   ", " ", 0, 2},
        {1, "", " ", 0, 0},
        {0, "  x", " ", 3, 0},
        {1, "ababx", "ab", 2, 0},  // positions one character apart, also for longer patterns
        {3, "ababab", "ab", 4, 2},
        {5, "xabab", "ab", 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MStrings::SkipRepeatsForward(c.start, c.text, c.pattern), c.forward)
            << '"' << c.text << "\" from " << c.start;
        EXPECT_EQ(MStrings::SkipRepeatsBackward(c.start, c.text, c.pattern), c.backward)
            << '"' << c.text << "\" from " << c.start;
    }
}

TEST(MStrings, TrimControlCharsAndCharsRemove)
{
    // Blanks and control characters go from both ends, but the tab between the words stays.
    EXPECT_EQ(MStrings::TrimControlChars("\t\r QX1AB\tW1\r\n \x01"), "QX1AB\tW1");
    EXPECT_EQ(MStrings::TrimControlChars("\t\r\n "), "");
    EXPECT_EQ(MStrings::TrimControlChars(""), "");
    // A no-break space does not count as a blank here and is kept even at the start.
    EXPECT_EQ(MStrings::TrimControlChars(QString::fromUtf8("\xC2\xA0x")), QString::fromUtf8("\xC2\xA0x"));
    // A long value keeps all of its characters.
    const QString longText = QString(12000, 'x');
    EXPECT_EQ(MStrings::TrimControlChars("\t" + longText), longText);

    // The second argument is a set of single characters, not a word to find, and case matters:
    // removing "ab" from "aAbB" leaves "AB".
    EXPECT_EQ(MStrings::CharsRemove("Q-X.1 A/B", "-./ "), "QX1AB");
    EXPECT_EQ(MStrings::CharsRemove("abc", ""), "abc");
    EXPECT_EQ(MStrings::CharsRemove("", "a"), "");
    EXPECT_EQ(MStrings::CharsRemove("aAbB", "ab"), "AB");
}

// A one-line field or a file reads each line end, tab and other control character as a blank; a text
// without any is handed back itself.
TEST(MStrings, ControlsAsBlanks)
{
    // CR LF gives one blank but CR CR gives two. U+0085, U+009F and the line separator U+2028 are
    // blanked as well; the no-break space is not. The explicit length 13 is needed because the
    // text contains a zero character, which would otherwise end it. With keepLineBreaks the CR LF
    // survives while the bell and the tab still turn into blanks.
    const struct {
        QString text;
        bool keepLineBreaks;
        QString blanked;
    } cases[] = {
        {"MA\n", false, "MA "},
        {"599\r\n", false, "599 "},  // CR LF is one line end
        {"a\rb\nc\r\rd", false, "a b c  d"},
        {QString::fromLatin1("Jo\0hn\x1b\x07\x7f\x0b\x0c\x08\t.", 13), false, "Jo hn" + QString(7, ' ') + "."},
        {QString::fromUtf8("x\xC2\x85y\xC2\x9Fz\xE2\x80\xA8w"), false, "x y z w"},
        {QString::fromUtf8("Jiří \xC2\xA0 Třebíč"), false, QString::fromUtf8("Jiří \xC2\xA0 Třebíč")},
        {"1 Main\x07\r\nTown\t", true, "1 Main \r\nTown "},
        {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MStrings::ControlsAsBlanks(c.text, c.keepLineBreaks), c.blanked) << c.text.toStdString();
    const QString plain = QString::fromLatin1("W1AW Boston");
    // Equal data pointers show that the result shares the input's buffer, so no copy was made.
    EXPECT_EQ(MStrings::ControlsAsBlanks(plain).constData(), plain.constData());
}

TEST(Math, ArcTan2CoversEveryQuadrant)
{
    // Cut to 14 decimals, which is far inside the tolerance of 1e-12 used below.
    const double pi = 3.14159265358979;
    // The angle for (0, -1) is -pi, where std::atan2 gives +pi, so the standard function is no
    // drop-in replacement.
    const struct {
        double y, x, angle;
    } cases[] = {
        {1, 1, pi / 4},       {1, 0, pi / 2},        {-1, 0, -pi / 2},    {0, -1, -pi},
        {1, -1, 3 * pi / 4},  {-1, -1, -3 * pi / 4}, {0, 1, 0},           {-1, 1, -pi / 4},
        {2, 1, std::atan2(2, 1)}, {1, -3, std::atan2(1, -3)}, {-2, -1, std::atan2(-2, -1)},
        {-1, -3, std::atan2(-1, -3)}, {-3, 1, std::atan2(-3, 1)}, {3, -1, std::atan2(3, -1)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Math::ArcTan2(c.y, c.x), c.angle, 1e-12) << c.y << ", " << c.x;

    // The origin has no angle. The exception is caught by hand so that its number can be checked
    // too.
    try {
        Math::ArcTan2(0, 0);
        ADD_FAILURE() << "ArcTan2(0, 0) must fail";
    } catch (const RtException& e) {
        EXPECT_EQ(e.Number(), RtErr::DivisionByZero);
    }
}

TEST(Math, ArcSin)
{
    EXPECT_DOUBLE_EQ(Math::ArcSin(1), 1.570796326794895);
    EXPECT_DOUBLE_EQ(Math::ArcSin(-1), -1.570796326794895);
    EXPECT_NEAR(Math::ArcSin(0.5), M_PI / 6, 1e-12);
    EXPECT_NEAR(Math::ArcSin(-0.3), std::asin(-0.3), 1e-12);
    EXPECT_DOUBLE_EQ(Math::ArcSin(0), 0);
    // NaN is in the list because each ordered comparison with it is false: a test for x > 1 or x <
    // -1 alone would let it through.
    for (double x : {1.0000001, -2.0, double(NAN)}) {
        try {
            Math::ArcSin(x);
            ADD_FAILURE() << "ArcSin(" << x << ") must fail";
        } catch (const RtException& e) {
            EXPECT_EQ(e.Number(), RtErr::InvalidCall);
        }
    }
}
