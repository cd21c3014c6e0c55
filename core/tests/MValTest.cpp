// Reading numbers, booleans, dates and tokens; packing and pixel rounding.

#include "core/MVal.h"
#include "platform/Clock.h"
#include "platform/RtError.h"
#include "platform/Twips.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Runs a test in the given locale, the C locale again after it.
class LocaleScope {
public:
    // The default applies to QLocale objects made without arguments after this point, in the whole
    // process, and not just to the calls in the test.
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    // Also runs when a failed ASSERT leaves the test early. It sets the C locale and not the one
    // that was there before, so scopes do not nest: once an inner scope ends, the rest of the
    // outer one runs in C.
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// A locale with the decimal comma and "." as the group separator.
class GermanLocale : public LocaleScope {
public:
    GermanLocale() : LocaleScope(QLocale(QLocale::German, QLocale::Germany)) {}
};

// The locales of operators: "," as the decimal mark with a blank (fr, ru, pl) or "." (de, tr) as the group
// separator, and the C, en_US and ja_JP locales with "." and ",".
const char* const kLocales[] = {"C", "en_US", "ja_JP", "fr_FR", "ru_RU", "pl_PL", "de_DE", "tr_TR"};

// Lets a test compare a raised error like a plain value: it runs the call, drops its result and
// returns the number of the RtException, or 0 if the call came back normally. Exceptions of other
// types are not caught here and pass on to the caller.
long ErrorNumberOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RtException& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace

TEST(MValRules, NumericTextFollowsTheLocale)
{
    // The rows need a locale that groups with ",", or "1,234.5" would not be numeric. Hex and
    // octal may fill 32 bits: &HFFFFFFFF passes, &H100000000 needs a 33rd bit and fails. A
    // trailing "&" is not accepted here, though ValLongOrDefault takes one.
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {
        {"42", true},     {"  -1.5  ", true}, {"+3", true},     {".5", true},     {"1e5", true},
        {"1D2", true},    {"1,234.5", true},  {"1,5", true},    {"&HFF", true},   {"&o17", true},
        {"&HFFFFFFFF", true},
        {"", false},      {"   ", false},     {"abc", false},   {"12abc", false}, {"1.2.3", false},
        {"1e", false},    {".", false},       {"--1", false},   {"&H", false},    {"&HFF&", false},
        {"&O8", false},   {"&H100000000", false},
        {"1e400", false},  // beyond a double: the test converts to see
    };
    for (const auto& c : cases)
        EXPECT_EQ(MVal::IsNumericText(c.text), c.numeric) << c.text;

    // Holds until the end of the test, so the table above has to run before it. From here "," is
    // the decimal mark and "." the group separator.
    GermanLocale german;
    EXPECT_TRUE(MVal::IsNumericText("1,5"));
    EXPECT_TRUE(MVal::IsNumericText("1.000,5"));
    EXPECT_FALSE(MVal::IsNumericText("1,5,5"));
    EXPECT_DOUBLE_EQ(MVal::LocaleNumberValue("1.000,5"), 1000.5);
}

// What an operator types reads as the same value in every locale: "." is the decimal point everywhere, a
// lone "," the decimal comma, and only the locale's own grouping of whole thousands is taken as grouping;
// where the locale groups with ",", a "," before exactly three digits is that grouping ("1,500" is 1500).
// A text whose grouping does not fit its locale is refused, never read as part of itself.
TEST(MValRules, NumbersReadAsTheirValueInEveryLocaleOrAreRefused)
{
    // Marks a row whose text must be refused; the loop finds it with std::isnan, since NaN does
    // not equal itself.
    const double refused = NAN;
    // These two lists part the locales by how they read a lone "," before three digits: "7,024" is
    // 7024 in the first and 7.024 in the second.
    const char* const kCommaGroup = "C en_US ja_JP";
    const char* const kCommaDecimal = "fr_FR ru_RU pl_PL de_DE tr_TR";
    // The no-break space and the narrow no-break space. The rows want both, and the plain blank as
    // well, taken as grouping in fr_FR, ru_RU and pl_PL, whichever of them the locale itself uses.
    const QString nbsp(QChar(0xA0)), nnbsp(QChar(0x202F));
    const struct {
        QString text;
        const char* locales;  // blank-separated; "*" for all of kLocales
        double value;
    } cases[] = {
        {"14.025", "*", 14.025},     {"1296.2", "*", 1296.2},     {"7.0235", "*", 7.0235},
        {"2.5", "*", 2.5},           {" 0.5 ", "*", 0.5},         {"7,024", kCommaDecimal, 7.024},
        {"1,5", "*", 1.5},           {"-1.5e3", "*", -1500},      {"+.25", "*", 0.25},
        {"5.", "*", 5},              {"&HFF", "*", 255},          {"14", "*", 14},
        // a lone "." is the decimal point, also where it groups thousands; so is a lone "," unless the
        // locale groups with it and three digits follow
        {"1.000", "*", 1},           {"1,000", kCommaDecimal, 1},
        {"1,500", kCommaGroup, 1500}, {"10,368", kCommaGroup, 10368}, {"7,024", kCommaGroup, 7024},
        {"-1,500", kCommaGroup, -1500}, {"1,500e1", kCommaGroup, 15000}, {"1,50", kCommaGroup, 1.5},
        {"1,5000", kCommaGroup, 1.5}, {"1234,567", kCommaDecimal, 1234.567},
        // the locale's grouping, read whole
        {"10.368,1", "de_DE tr_TR", 10368.1},    {"1.000,5", "de_DE tr_TR", 1000.5},
        {"1.000.000", "de_DE tr_TR", 1000000},   {"1,000.5", "C", 1000.5},
        {"1,000,000", kCommaGroup, 1000000},     {"10 368,1", "fr_FR ru_RU pl_PL", 10368.1},
        {"1,000.5", "en_US ja_JP", 1000.5},
        {"10" + nbsp + "368,1", "fr_FR ru_RU pl_PL", 10368.1},
        {"1" + nnbsp + "000.5", "fr_FR ru_RU pl_PL", 1000.5},
        // grouping that does not fit: refused, not read up to the second mark
        {"14.025.5", "*", refused},               {"10.368,1", "C fr_FR ru_RU pl_PL", refused},
        {"1.000,5", "C fr_FR ru_RU pl_PL", refused}, {"1,000.5", "fr_FR ru_RU pl_PL de_DE tr_TR", refused},
        {"1,5,5", "*", refused},                  {"1 000", "C de_DE tr_TR", refused},
        {"10 36,1", "fr_FR", refused},            {"1.0000,5", "de_DE", refused},
        {".000,5", "de_DE", refused},             {"1.2.3", "*", refused},
        {"1234,567", kCommaGroup, refused},       {",500", kCommaGroup, refused},
    };
    for (const auto& c : cases) {
        // "*" stands for the whole of kLocales; otherwise the row names the locales it holds for,
        // because the same text can be good in one and refused in another.
        const QStringList names = QString::fromLatin1(c.locales) == QLatin1String("*")
                                      ? QStringList(std::begin(kLocales), std::end(kLocales))
                                      : QString::fromLatin1(c.locales).split(QLatin1Char(' '));
        for (const QString& name : names) {
            // Made anew on each pass, so the locale of one name is gone before the next is set.
            LocaleScope scope{QLocale(name)};
            SCOPED_TRACE(name.toStdString() + " \"" + c.text.toStdString() + "\"");
            double parsed = -99;
            // The bounds lie far outside the values in the table, so false can only mean that the
            // text was refused and not that it was out of range.
            const bool numeric = MVal::DoubleParse(c.text, parsed, -1e9, 1e9);
            // The test for numeric text and the parser have to agree, as a caller may ask the one
            // and then use the other.
            EXPECT_EQ(MVal::IsNumericText(c.text), !std::isnan(c.value));
            EXPECT_EQ(numeric, !std::isnan(c.value));
            // LocaleNumberValue raises an error for text that is not a number, so the readers
            // below run just for text that was accepted.
            if (std::isnan(c.value) || !numeric)
                continue;
            EXPECT_DOUBLE_EQ(parsed, c.value);
            EXPECT_DOUBLE_EQ(MVal::LocaleNumberValue(c.text), c.value);
            EXPECT_DOUBLE_EQ(MVal::ValDouble(c.text), c.value);
            float single = 0;
            EXPECT_TRUE(MVal::SingleParse(c.text, single, -1e9f, 1e9f));
            EXPECT_FLOAT_EQ(single, float(c.value));
            int32_t whole = 0;
            EXPECT_TRUE(MVal::LongParse(c.text, whole, INT32_MIN, INT32_MAX));
            // std::nearbyint rounds halves to even in the default rounding mode, which is what
            // LongParse has to do: 2.5 gives 2 and 1.5 gives 2.
            EXPECT_EQ(whole, int32_t(std::nearbyint(c.value)));
        }
    }
}

// Integer fields, booleans and literals read the same value as the range parsers.
TEST(MValRules, EveryReaderOfNumericTextTakesTheSameValue)
{
    for (const char* name : kLocales) {
        LocaleScope scope{QLocale(QString::fromLatin1(name))};
        SCOPED_TRACE(name);
        int value = -1;
        EXPECT_TRUE(MVal::IntegerParse("2.5", value, 0, 9));
        EXPECT_EQ(value, 2);
        EXPECT_TRUE(MVal::IntegerParse("1,5", value, 0, 9));  // 1.5, halves to even
        EXPECT_EQ(value, 2);
        EXPECT_TRUE(MVal::IntegerParse("3.5", value, 0, 9));
        EXPECT_EQ(value, 4);
        EXPECT_EQ(MVal::ValLongOrDefault("2.5", -7), 2);
        // The expected value follows the group separator: 1000 in C, en_US and ja_JP, and 1 in the
        // locales where "," is the decimal mark.
        EXPECT_EQ(MVal::ValLongOrDefault("1,000", -7), QLocale().groupSeparator() == "," ? 1000 : 1);
        // The trailing "&" makes the hex number a 32-bit one; without it &H8000 would be the
        // 16-bit value -32768.
        EXPECT_EQ(MVal::ValLongOrDefault("&H8000&", -7), 32768);
        // The number is compared with zero before any rounding. Rounded to a whole number first,
        // 0.5 would become 0 and read as false.
        EXPECT_TRUE(MVal::BoolParse("0.5"));
        EXPECT_TRUE(MVal::BoolParse("0,5"));
        EXPECT_FALSE(MVal::BoolParse("0.0"));
        float power = 0;
        EXPECT_TRUE(MVal::SingleParse("0.5", power, 0.0001f, 1500));
        EXPECT_FLOAT_EQ(power, 0.5f);
        // Accepted in each locale: read as 1500 it equals the maximum, which belongs to the range,
        // and read as 1.5 it lies well inside.
        EXPECT_TRUE(MVal::SingleParse("1,500", power, 0.0001f, 1500));
        EXPECT_FLOAT_EQ(power, QLocale().groupSeparator() == "," ? 1500 : 1.5f);
    }
    LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    float power = 0;
    // The text must be read to its end. A reader that stopped at the second mark would get 1,
    // which lies in the range, and accept it; 1000.5 is above 1000 and so is refused, but still
    // stored.
    EXPECT_FALSE(MVal::SingleParse("1.000,5", power, 0.0001f, 1000));  // read whole: above the range
    EXPECT_FLOAT_EQ(power, 1000.5f);
    int value = 0;
    // Both 14 and 14.025 would lie in the range, so false here shows that the text was refused as
    // a whole.
    EXPECT_FALSE(MVal::IntegerParse("14.025.5", value, 0, 32767));
}

// Degrees from a callbook are written with a point by the program that wrote them; a comma is no
// decimal mark there, and the locale plays no part.
TEST(MValRules, DegreesReadOnlyAPointInEveryLocale)
{
    for (const char* name : kLocales) {
        LocaleScope scope{QLocale(QString::fromLatin1(name))};
        SCOPED_TRACE(name);
        float value = 7;
        EXPECT_TRUE(MVal::LatitudeParse("42.5", value));
        EXPECT_FLOAT_EQ(value, 42.5f);
        EXPECT_TRUE(MVal::LongitudeParse("-71.25", value));
        EXPECT_FLOAT_EQ(value, -71.25f);
        // Set again because the good longitude above overwrote it; the last check then shows that
        // neither refused text stored anything.
        value = 7;
        // Also refused in the locales where "," is the decimal mark and the general parsers would
        // read 42.5.
        EXPECT_FALSE(MVal::LatitudeParse("42,5", value));
        EXPECT_FALSE(MVal::LongitudeParse("1.000,5", value));
        EXPECT_FLOAT_EQ(value, 7);
    }
}

TEST(MValRules, LeadingNumberValueIgnoresTheLocale)
{
    // Takes the longest number at the start of the text and gives 0 if there is none, so "abc" and
    // "0" look the same to a caller. Blanks are skipped even between digits: "1 2 3" is 123. Hex
    // and octal that fit 16 bits are signed, so &HFFFF is -1; a trailing "&" or a larger value
    // makes them 32 bits wide, so &HFFFF& is 65535, &H10000 is 65536 and &HFFFFFFFF is -1 again.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1 2 3", 123},        {"\t-4.5e1xyz", -45},   {"\n1.2.3", 1.2},   {"3d2", 300},
        {"1e", 1},             {"1e+", 1},            {"+7", 7},           {"-.5", -0.5},
        {"abc", 0},            {"", 0},               {"-", 0},            {"1,5", 1},
        {"&HFFFF", -1},        {"&HFFFF&", 65535},    {"&H10000", 65536},  {"&HFFFFFFFF", -1},
        {"&h7fz", 127},        {"&O177777", -1},      {"&O200000", 65536}, {"&H", 0},
        {"1e-400", 0},  // too small to show is 0, not an overflow
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MVal::LeadingNumberValue(c.text), c.value) << c.text;

    // Too large a number raises an error where text without a number quietly gives 0, so a caller
    // with free text has to expect the exception.
    EXPECT_EQ(ErrorNumberOf([] { MVal::LeadingNumberValue("1e400"); }), RtErr::Overflow);
    EXPECT_EQ(ErrorNumberOf([] { MVal::LeadingNumberValue("&H100000000"); }), RtErr::Overflow);

    // In this locale "." is the group separator, yet this function must still take it as the
    // decimal point.
    GermanLocale german;
    EXPECT_DOUBLE_EQ(MVal::LeadingNumberValue("1.5"), 1.5);
}

TEST(MValRules, IntegerConversionRoundsHalvesToEvenAndChecksWidth)
{
    // The value is rounded first and checked against the width after that. -32768.5 goes to the
    // even -32768 and fits 16 bits, while 32767.5 goes to 32768 and overflows. NaN has no integer
    // value and is reported as an overflow too.
    EXPECT_EQ(MVal::ToInteger(2.5), 2);
    EXPECT_EQ(MVal::ToInteger(3.5), 4);
    EXPECT_EQ(MVal::ToInteger(-2.5), -2);
    EXPECT_EQ(MVal::ToInteger(-32768.5), -32768);
    EXPECT_EQ(ErrorNumberOf([] { MVal::ToInteger(32767.5); }), RtErr::Overflow);
    EXPECT_EQ(ErrorNumberOf([] { MVal::ToInteger(NAN); }), RtErr::Overflow);
    EXPECT_EQ(MVal::ToLong(-2147483648.0), INT32_MIN);
    // The same order with 32 bits: 2147483647.5 rounds to 2147483648, one more than an int32_t
    // holds.
    EXPECT_EQ(ErrorNumberOf([] { MVal::ToLong(2147483647.5); }), RtErr::Overflow);

    // Text that is no number and a number too large for a double raise different errors, so a
    // caller can tell them apart.
    EXPECT_EQ(ErrorNumberOf([] { MVal::LocaleNumberValue("abc"); }), RtErr::TypeMismatch);
    EXPECT_EQ(ErrorNumberOf([] { MVal::LocaleNumberValue("1e400"); }), RtErr::Overflow);
}

TEST(MVal, ValLongOrDefault)
{
    // -7 is the default handed in, and it comes back for text that is not numeric. One trailing
    // "&" is allowed: "12&" is 12, but "&" alone has no digits and gives the default. It also
    // widens hex, so &H8000& is 32768 and &H8000 is -32768. "1,000" as 1000 needs a locale that
    // groups with ",".
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"&HFF&", 255},   {"&H8000&", 32768}, {"&H8000", -32768}, {" 42 ", 42}, {"2.5", 2},
        {"3.5", 4},       {"1,000", 1000},    {"12&", 12},        {"abc", -7},  {"", -7},
        {"&", -7},        {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MVal::ValLongOrDefault(c.text, -7), c.value) << c.text;
    // The default covers just text that is not a number. A number too large for 32 bits raises an
    // error instead.
    EXPECT_EQ(ErrorNumberOf([] { MVal::ValLongOrDefault("99999999999", 0); }), RtErr::Overflow);
}

TEST(MVal, ValSingleAndDoubleTakeTheFirstCommaAsPoint)
{
    // Unlike the range parsers, these two do not refuse a second mark: they read up to it, so
    // "1,5,6" is 1.5, and text without a number gives 0.
    EXPECT_FLOAT_EQ(MVal::ValSingle("1,5"), 1.5f);
    EXPECT_DOUBLE_EQ(MVal::ValDouble("1,5,6"), 1.5);
    EXPECT_DOUBLE_EQ(MVal::ValDouble("1.5,6"), 1.5);
    EXPECT_DOUBLE_EQ(MVal::ValDouble("x1"), 0);
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so just the single
    // version raises the overflow.
    EXPECT_DOUBLE_EQ(MVal::ValDouble("1e39"), 1e39);
    EXPECT_EQ(ErrorNumberOf([] { MVal::ValSingle("1e39"); }), RtErr::Overflow);
}

TEST(MVal, RangeParsersStoreOutOfRangeValuesButNotFailedConversions)
{
    // Lies outside what any row stores, so finding it again means the parser did not write its
    // output.
    const int untouched = -99;
    // Two kinds of failure are kept apart. "150" converts but is above 99, so false is returned
    // and 150 is stored, ready to be shown in a message; "40000" does not fit 16 bits, so there is
    // no value to store. A caller must not use the output without looking at the result.
    const struct {
        const char* text;
        int minimum, maximum;
        bool ok;
        int value;
    } integers[] = {
        {"2.5", 0, 9, true, 2},        {"abc", 0, 9, false, untouched}, {"150", 1, 99, false, 150},
        {"40000", 0, 9, false, untouched}, {"1,5", 0, 9, true, 2},      {"-5", -5, 5, true, -5},
        {"", 0, 9, false, untouched},  {"&HFFFF", -1, 0, true, -1},
    };
    for (const auto& c : integers) {
        int value = untouched;
        EXPECT_EQ(MVal::IntegerParse(c.text, value, c.minimum, c.maximum), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    int32_t lvalue = untouched;
    // 3000000000 is above 2147483647, so the conversion itself fails and nothing is stored,
    // although the upper bound given is the largest one possible.
    EXPECT_FALSE(MVal::LongParse("3000000000", lvalue, 0, INT32_MAX));
    EXPECT_EQ(lvalue, untouched);
    EXPECT_TRUE(MVal::LongParse("2000000000", lvalue, 0, INT32_MAX));
    EXPECT_EQ(lvalue, 2000000000);

    // The steps down to 2.5 build on each other: "1e39" does not fit a float, so the 1.5 of the
    // call before has to survive, and "2.5" converts but is above 2, so it is stored with a false
    // result.
    float single = untouched;
    EXPECT_TRUE(MVal::SingleParse("1,5", single, 0, 2));
    EXPECT_FLOAT_EQ(single, 1.5f);
    EXPECT_FALSE(MVal::SingleParse("1e39", single, 0, 2));
    EXPECT_FLOAT_EQ(single, 1.5f);
    EXPECT_FALSE(MVal::SingleParse("2.5", single, 0, 2));
    EXPECT_FLOAT_EQ(single, 2.5f);

    double dbl = untouched;
    EXPECT_FALSE(MVal::DoubleParse("1e400", dbl, 0, 1));
    EXPECT_DOUBLE_EQ(dbl, untouched);
    EXPECT_TRUE(MVal::DoubleParse(" .25 ", dbl, 0, 1));
    EXPECT_DOUBLE_EQ(dbl, 0.25);

    GermanLocale german;  // the decimal comma passes the test and is read as the point
    EXPECT_TRUE(MVal::SingleParse("1,5", single, 0, 2));
    EXPECT_FLOAT_EQ(single, 1.5f);
    int value = untouched;
    EXPECT_TRUE(MVal::IntegerParse("1,5", value, 0, 9));
    EXPECT_EQ(value, 2);
}

// A speed is a whole number 1-99 wherever it is typed: a fraction is refused, never rounded.
TEST(MVal, SpeedsAreWholeNumbersOneTo99)
{
    // What counts is the value and not the spelling: "25.0" and "1e1" are whole numbers and pass.
    // "25.5" is refused although rounding would give 26, inside the range.
    const struct {
        const char* text;
        bool ok;
        int wpm;
    } cases[] = {
        {"25", true, 25},   {" 25 ", true, 25}, {"25.0", true, 25}, {"1", true, 1},      {"99", true, 99},
        {"25.5", false, 0}, {"12.7", false, 0}, {"1,5", false, 0},  {"0.5", false, 0},   {"99.5", false, 0},
        {"0", false, 0},    {"100", false, 0},  {"-5", false, 0},   {"", false, 0},      {"abc", false, 0},
        {"1e1", true, 10},  {"40000", false, 0},
    };
    for (const auto& c : cases) {
        int wpm = 0;
        EXPECT_EQ(MVal::SpeedParse(QString::fromLatin1(c.text), wpm), c.ok) << c.text;
        // The stored speed is compared just for accepted texts; what a refusal leaves in `wpm` is
        // not laid down here.
        if (c.ok) {
            EXPECT_EQ(wpm, c.wpm) << c.text;
        }
    }
    GermanLocale german;  // the decimal comma of the locale is a fraction too
    int wpm = 0;
    // If the fraction were rounded, the result would be 26 and pass, so false shows that the comma
    // was read as a decimal mark and the fraction refused.
    EXPECT_FALSE(MVal::SpeedParse(QStringLiteral("25,5"), wpm));
}

TEST(MVal, LatitudeAndLongitudeParseStoreOnlyGoodDegrees)
{
    // The limits belong to the range: 90 and 180 pass, 90.01 and -181 do not. A refused value is
    // not stored, so the 7 stays. SingleParse differs here, as it does store a number that is out
    // of range.
    const struct {
        const char* text;
        bool longitude;
        bool ok;
        float value;
    } cases[] = {
        {"90", false, true, 90},       {"-90.0", false, true, -90}, {"90.01", false, false, 7},
        {"42.5", false, true, 42.5f},  {"180", true, true, 180},    {"-181", true, false, 7},
        {"N42", false, false, 7},      {"1e400", true, false, 7},   {"", false, false, 7},
    };
    for (const auto& c : cases) {
        float value = 7;
        const bool ok = c.longitude ? MVal::LongitudeParse(c.text, value) : MVal::LatitudeParse(c.text, value);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
}

TEST(MVal, DateParseChecksYearMonthDayInOrder)
{
    // Two-digit years get their century from the current date. The clock is fixed so that "00" is
    // 2000, a leap year, and the 2/29 rows do not change with the day the test is run.
    Clock::ScopedFixed clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC));
    // The parts are checked as year, month, day, and the first bad one ends the work: "1/15/2024"
    // stores the year 2024, reports it and leaves month and day at -1. The day comes last because
    // its limit depends on the other two. With `dayFirst` the first two parts swap, so "12/31/99"
    // has month 31. A text without two slashes is refused with an empty error; one with three
    // leaves "3/4" as the year, which is no number.
    const struct {
        const char* text;
        bool dayFirst;
        bool ok;
        const char* error;
        int month, day, year;  // -1: not read
    } cases[] = {
        {"2/29/23", false, false, "day must be 1- 28", 2, 29, 23},
        {"2/29/24", false, true, "", 2, 29, 24},
        {"2/29/00", false, true, "", 2, 29, 0},
        {"1/15/2024", false, false, "year must be 00-99", -1, -1, 2024},
        {"13/1/24", false, false, "month must be 1-12", 13, -1, 24},
        {"1-15-24", false, false, "", -1, -1, -1},
        {"1/15", false, false, "", -1, -1, -1},
        {"4/31/24", false, false, "day must be 1- 30", 4, 31, 24},
        {"31/4/24", true, false, "day must be 1- 30", 4, 31, 24},
        {"15/1/24", true, true, "", 1, 15, 24},
        {"12/31/99", true, false, "month must be 1-12", 31, -1, 99},
        {" 1 / 2 / 3 ", false, true, "", 1, 2, 3},
        {"1/x/3", false, false, "day must be 1- 31", 1, -1, 3},
        {"1/2/3/4", false, false, "year must be 00-99", -1, -1, -1},
    };
    for (const auto& c : cases) {
        // -1 is no valid part of a date, so a row can show which parts were never reached.
        int month = -1, day = -1, year = -1;
        QString error = "stale";
        EXPECT_EQ(MVal::DateParse(c.text, month, day, year, c.dayFirst, error), c.ok) << c.text;
        EXPECT_EQ(error, QString(c.error)) << c.text;
        EXPECT_EQ(month, c.month) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
        EXPECT_EQ(year, c.year) << c.text;
    }
}

TEST(MVal, DateParseLeapYearFollowsTheTwoDigitYearRule)
{
    // Each fixed clock lives in a block of its own, so the first is gone before the second is set.
    int month, day, year;
    QString error;
    {
        // In 2024 "00" is 2000, a leap year.
        Clock::ScopedFixed clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC));
        EXPECT_TRUE(MVal::DateParse("2/29/00", month, day, year, false, error));
    }
    {
        // In 1998 "00" is still 1900, which is not.
        Clock::ScopedFixed clock(QDateTime(QDate(1998, 6, 1), QTime(12, 0), Qt::UTC));
        // 1900 can be divided by 100 but not by 400 and is no leap year, so February ends at 28;
        // 2000 can be divided by 400 and has the 29th.
        EXPECT_FALSE(MVal::DateParse("2/29/00", month, day, year, false, error));
        EXPECT_EQ(error, "day must be 1- 28");
    }
}

TEST(MVal, BoolParseAndText)
{
    // True is the word "true" in any case or a number other than zero, with blanks around it
    // ignored. The rest is false, and no error is raised: "yes" is not a known word, and "1e400"
    // does not count as a number because it is too large for a double.
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"-1", true},  {" true ", true}, {"TRUE", true},  {"1", true},   {"0.5", true}, {"&HFFFF", true},
        {"0", false},  {"yes", false},   {"", false},     {"0.0", false}, {"truex", false}, {"1e400", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MVal::BoolParse(c.text), c.value) << c.text;
    EXPECT_EQ(MVal::BoolText(true), "True");
    EXPECT_EQ(MVal::BoolText(false), "False");
}

TEST(MVal, TokenNextWalksATextWithPositions)
{
    struct Step {
        QString token;
        // Where the next call starts, counted from 1. At the end of the text it is one past the
        // last character, which is how a caller sees that nothing is left.
        int position;
    };
    // In " abc , def" the first token ends at the comma in place 6, so the position becomes 7; the
    // blanks around the token are cut off. Quotes protect blanks and delimiters, and a doubled
    // quote inside them stands for one. Text between a closing quote and the next delimiter is
    // dropped, so "cd" vanishes from the third row. A missing closing quote takes the rest of the
    // text. Calls at the end return "" and leave the position where it is.
    const struct {
        QString text;
        QString delimiters;
        std::vector<Step> steps;
    } cases[] = {
        {" abc , def", ",", {{"abc", 7}, {"def", 11}, {"", 11}}},
        {"\"say \"\"hi\"\"\" rest", " ", {{"say \"hi\"", 14}, {"rest", 18}}},
        {"\"ab\"cd,ef", ",", {{"ab", 8}, {"ef", 10}}},
        {"a;b,c", ",;", {{"a", 3}, {"b", 5}, {"c", 6}}},
        {",x", ",", {{"", 2}, {"x", 3}}},
        {"\"open, end", ",", {{"open, end", 11}}},
        {"\" keep \" , y", ",", {{" keep ", 11}, {"y", 13}}},
        {"", ",", {{"", 1}}},
        {"   ", ",", {{"", 4}}},
    };
    for (const auto& c : cases) {
        // Carried from step to step, so a wrong position in one call also spoils the tokens after
        // it.
        int position = 1;
        for (const Step& step : c.steps) {
            EXPECT_EQ(MVal::TokenNext(c.text, position, c.delimiters), step.token) << qPrintable(c.text);
            EXPECT_EQ(position, step.position) << qPrintable(c.text);
        }
    }
}

TEST(MVal, TokensSplitKeepsEmptyTokensButNotATrailingOne)
{
    // Entry 0 is an empty filler and the tokens start at index 1, so "a,,b" gives four entries for
    // three tokens. An empty token that reaches the end of the text is not listed: "a," yields
    // just "a", "," yields none and ",," yields one.
    const struct {
        QString text;
        QStringList tokens;
    } cases[] = {
        {"a,,b", {"", "a", "", "b"}},
        {"a,", {"", "a"}},
        {"", {""}},
        {" ", {""}},
        {"\"x,y\",z", {"", "x,y", "z"}},
        {",", {""}},
        {",,", {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MVal::TokensSplit(c.text, ","), c.tokens) << qPrintable(c.text);

    // A long text is split whole.
    const QString longText = QString(12000, 'x') + ",y";
    const QStringList tokens = MVal::TokensSplit(longText, ",");
    // The filler and two tokens. This has to be an ASSERT, because the next checks index into the
    // list and must not run on a shorter one.
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(tokens[1].size(), 12000);
    EXPECT_EQ(tokens[2], "y");
}

TEST(MVal, TokenNextSingleReadsARangedValueOrSaysWhy)
{
    // One position runs through the four calls, so their order matters. A good value clears the
    // error; a refused one returns 0 and sets it. As 0 may also be a good value, a caller has to
    // look at the error text and not at the number.
    const QString text = "42 21.5 95  ";
    int position = 1;
    QString error = "stale";
    EXPECT_FLOAT_EQ(MVal::TokenNextSingle(text, position, 0, 90, error), 42.0f);
    EXPECT_EQ(error, "");
    EXPECT_FLOAT_EQ(MVal::TokenNextSingle(text, position, 0, 59.99f, error), 21.5f);
    EXPECT_FLOAT_EQ(MVal::TokenNextSingle(text, position, 0, 90, error), 0.0f);
    EXPECT_EQ(error, "\"95\" must be 0 - 90");
    // Just blanks are left, so there is no token to quote and the message is a different one. The
    // position still moves to the end of the text.
    EXPECT_FLOAT_EQ(MVal::TokenNextSingle(text, position, 0, 90, error), 0.0f);
    EXPECT_EQ(error, "Missing value");
    EXPECT_EQ(position, text.size() + 1);

    position = 1;
    MVal::TokenNextSingle("60", position, 0, 59.99f, error);
    EXPECT_EQ(error, "\"60\" must be 0 - 59.99");
    position = 1;
    // Text that is no number gets the same message as a number out of range. The limits are
    // printed in short form, so 1e7 appears as 1E+07.
    MVal::TokenNextSingle("N", position, -1.5f, 1e7f, error);
    EXPECT_EQ(error, "\"N\" must be -1.5 - 1E+07");

    GermanLocale german;
    position = 1;
    MVal::TokenNextSingle("60", position, 0, 59.99f, error);
    // The limits in the message carry the locale's decimal mark, as the operator is the one to
    // read them.
    EXPECT_EQ(error, "\"60\" must be 0 - 59,99");
}

TEST(MVal, LongToCharsAndBack)
{
    // The highest byte comes first, one character for each of the four: 65 becomes three zero
    // characters and "A".
    EXPECT_EQ(MVal::LongToChars(65), QString(QChar(0)).repeated(3) + "A");
    // 0x01020304 has four different bytes and would show a wrong order; 0x00FF80FF has bytes above
    // 127, which must come back without a sign.
    for (int32_t value : {0, 65, 0x01020304, 0x00FF80FF, INT32_MAX}) {
        const QString chars = MVal::LongToChars(value);
        ASSERT_EQ(chars.size(), 4);
        EXPECT_EQ(MVal::CharsToLong(chars), value);
        // Just the first four characters count, so a packed number can stand in front of other
        // text.
        EXPECT_EQ(MVal::CharsToLong(chars + "report line"), value);
    }
    // Fewer than four characters give 0 and no error, the same answer as for a packed 0.
    EXPECT_EQ(MVal::CharsToLong("abc"), 0);
    // A first character of 128 would stand for 128 * 2^24 = 2147483648, one more than an int32_t
    // holds. Negative numbers are refused on the way in as well, so the pair works for 0 to
    // INT32_MAX.
    EXPECT_EQ(ErrorNumberOf([] { MVal::CharsToLong(QString(QChar(128)) + "abc"); }), RtErr::Overflow);
    EXPECT_EQ(ErrorNumberOf([] { MVal::LongToChars(-1); }), RtErr::InvalidCall);
}

namespace {
// The ratio set with SetPerPixel is shared by the whole process. The destructor runs after each
// test of this fixture, also after a failed one, so a ratio set in one test does not reach the
// next.
struct TwipsPerPixel : ::testing::Test {
    ~TwipsPerPixel() override { Twips::SetPerPixel(0, 0); }
};
}  // namespace

TEST_F(TwipsPerPixel, RoundMovesUpToTheNextWholePixel)
{
    // The results agree with (value + n - 1) / n * n, where the division cuts toward zero. For x,
    // 16 gives 30 / 15 = 2 pixels and so 30, while 30 is whole already and stays. Below zero the
    // cut goes upward: -16 gives -2 / 15 = 0, and for y -25 gives -14 / 12 = -1 pixel and so -12.
    Twips::SetPerPixel(15, 12);
    const struct {
        int32_t x, y, roundedX, roundedY;
    } cases[] = {
        {16, 13, 30, 24}, {30, 24, 30, 24}, {0, 0, 0, 0}, {-16, -25, 0, -12}, {1, 23, 15, 24},
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y;
        MVal::TwipsRoundToPixels(x, y);
        EXPECT_EQ(x, c.roundedX) << c.x;
        EXPECT_EQ(y, c.roundedY) << c.y;
    }
    // Fractional twips per pixel are rounded (halves to even) before use.
    Twips::SetPerPixel(12.5, 13.5);
    // 12.5 becomes 12 and 13.5 becomes 14, so 13 moves up to 2 * 12 = 24 and 15 to 2 * 14 = 28.
    int32_t x = 13, y = 15;
    MVal::TwipsRoundToPixels(x, y);
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 28);
}

TEST_F(TwipsPerPixel, TruncMovesDownWithTheScreensOwnRatio)
{
    // The vertical ratio is 13.333 and is used unrounded: 100 / 13.333 is 7.5, cut to 7 pixels,
    // which are 93.33 twips and so 93. With the ratio rounded to 13 first the result would be 91.
    // Negative values go down and not toward zero, so -1 becomes a whole pixel, -15 across and -13
    // down.
    Twips::SetPerPixel(15, 1440.0 / 108);
    const struct {
        int32_t x, y, truncX, truncY;
    } cases[] = {
        {29, 100, 15, 93}, {30, 0, 30, 0}, {-1, -1, -15, -13},
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y;
        MVal::TwipsTruncToPixels(x, y);
        EXPECT_EQ(x, c.truncX) << c.x;
        EXPECT_EQ(y, c.truncY) << c.y;
    }
}
