// Portable callsigns, words under the cursor, key codes, frequencies and locators.

#include "core/MVal.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

// Checks the text conversions of MVal by running each one over a table of inputs and comparing the
// result and any output arguments with the row. Outputs are preset to marker values, so a row can
// tell an output that was emptied from one that was left alone, and a failing check prints the
// input that caused it. The number tests also switch QLocale's process-wide default and put the C
// locale back at their end, because the same text must give the same number under each decimal
// mark.
TEST(MValConvert, CallsignSplitPortable)
{
    // The longer part is the call, on whichever side of the slash it stands: "VE3/QX1AB" compares
    // 3 characters with 5 and yields QX1AB. With `split` false the text is kept whole, so
    // "QX1AB/4" comes back as the call with an empty portable part. Where no call is found, both
    // outputs are empty.
    const struct {
        const char* text;
        bool split;
        bool found;
        const char* callsign;
        const char* portable;
    } cases[] = {
        {"QX1AB/4", true, true, "QX1AB", "4"},
        {"VE3/QX1AB", true, true, "QX1AB", "VE3"},
        {"QY2CDE/P", true, true, "QY2CDE", "P"},
        {"KH6/QX1AB/P", true, true, "QX1AB/P", "KH6"},  // cut at the first "/" only
        {"QX1AB/KH6", true, true, "QX1AB", "KH6"},
        {"KH6/QX1", true, true, "KH6", "QX1"},            // equal lengths: the first part
        {"qx1ab/p", true, true, "qx1ab", "p"},
        {"QX1AB", true, true, "QX1AB", ""},
        {"QRZ", true, false, "", ""},
        {"QX1AB/4", false, true, "QX1AB/4", ""},
        {"ABC/DEF", false, false, "", ""},
        {"", true, false, "", ""},
    };
    for (const auto& c : cases) {
        // The rows that find no call expect "", so the preset proves that both outputs are cleared
        // and do not keep what the caller had in them.
        QString callsign = "stale", portable = "stale";
        EXPECT_EQ(MVal::CallsignSplitPortable(c.text, c.split, callsign, portable), c.found) << c.text;
        EXPECT_EQ(callsign, QString(c.callsign)) << c.text;
        EXPECT_EQ(portable, QString(c.portable)) << c.text;
    }
}

TEST(MValConvert, IsCallsign)
{
    // Near neighbours mark the border: "TM100", ending in three digits, passes while "FN42",
    // shaped like a four-character locator, does not. Two slashes pass in "RX6DL/8/P", three fail
    // in "A/B/C/QX1AB", and a slash with nothing on one side of it fails.
    const struct {
        const char* text;
        bool call;
    } cases[] = {
        // Real calls: plain, 1x1 and 2x1, special-event (ending in digits), portable, maritime, several
        // slashes, and calls shaped like a six-character locator.
        {"QX1AB", true},      {"qx1ab", true},        {"2E0ABC", true},         {"4U1UN", true},
        {"K1A", true},        {"W1AW", true},         {"3DA0RU", true},         {"9M50IARU/6", true},
        {"TM100", true},      {"GB100", true},        {"DR100", true},          {"OL800", true},
        {"VB2010", true},     {"R100", true},         {"tm100", true},          {"TM100/P", true},
        {"F/TM100", true},    {"VP9400/HW", true},    {"2Q0GUI/70", true},      {"A6050Y/1", true},
        {"VE3/QX1AB", true},  {"QX1AB/P", true},      {"QX1AB/4", true},        {"KH6/QX1AB/P", true},
        {"QX1AB/MM", true},   {"QX1AB/AM", true},     {"RX6DL/8/P", true},      {"RP70AB", true},
        {"GB19CW", true},
        // What stands in a call's place when the call is not there.
        {"F", false},         {"599", false},         {"59", false},            {"001", false},
        {"1234Z", false},     {"1234", false},        {"CW", false},            {"FT8", false},
        {"PSK31", false},     {"FN42", false},        {"fn42", false},          {"FN42/P", false},
        {"JO62QM12", false},  {"100W", false},        {"QX1", false},           {"QRZ", false},
        {"QX1AB/", false},    {"/QX1AB", false},      {"QX1AB//P", false},      {"F         FN3", false},
        {"QX1-AB", false},    {"A/B/C/QX1AB", false}, {"", false},              {" ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MVal::IsCallsign(QString::fromLatin1(c.text)), c.call) << c.text;
}

TEST(MValConvert, WordAtPosition)
{
    // Positions count from 1 and both ends belong to the word: in "de QX1AB/P 599" the Q is 4 and
    // the P is 10. `extra` is one more character that counts as part of a word, so with "/" the
    // word is QX1AB/P and without it the word ends at 8. No word is reported as "" with start and
    // end 0.
    const struct {
        const char* text;
        int position;
        char extra;
        const char* word;
        int start, end;
    } cases[] = {
        {"de QX1AB/P 599", 5, '/', "QX1AB/P", 4, 10},
        {"de QX1AB/P 599", 3, '/', "QX1AB/P", 4, 10},  // from a blank: the next word to the right
        {"de QX1AB/P 599", 1, '/', "de", 1, 2},
        {"de QX1AB/P 599", 10, '/', "QX1AB/P", 4, 10},
        {"de QX1AB/P 599", 5, 0, "QX1AB", 4, 8},
        {"de QX1AB/P 599", 14, '/', "599", 12, 14},
        {"spot 14025.5, ok", 8, '.', "14025.5", 6, 12},
        {"a  ,,x", 2, 0, "x", 6, 6},                   // other characters are passed over
        {"a, ", 2, 0, "", 0, 0},                       // neither blank nor word character
        {"ab  ", 3, 0, "", 0, 0},                      // nothing to the right
        {"    ", 2, 0, "", 0, 0},
        {"", 1, 0, "", 0, 0},
        {"abc", 4, 0, "", 0, 0},                       // past the end
        {"abc", 0, 0, "", 0, 0},
    };
    for (const auto& c : cases) {
        // 0 is the answer for "no word", so the preset is -1: a call that forgot to write the
        // positions would show up.
        int start = -1, end = -1;
        EXPECT_EQ(MVal::WordAtPosition(c.text, c.position, start, end, QChar(c.extra)), QString(c.word))
            << c.text << " @" << c.position;
        EXPECT_EQ(start, c.start) << c.text << " @" << c.position;
        EXPECT_EQ(end, c.end) << c.text << " @" << c.position;
    }
}

TEST(MValConvert, KeyCodeToChar)
{
    // Serves twice: a row with `none` expects the call to return false and also to store -1 as the
    // code.
    const int none = -1;
    const struct {
        // `shift` 0 is the plain key, 1 the shifted one and 2 gives control codes: key 65 becomes
        // 'a', 'A' and 1 (65 - 64). The values 3 and 4 are refused. Code 0 is a valid result
        // (shift 2 with key 50), so a caller has to look at the returned bool and not test the
        // code for zero.
        int shift, key, code;
    } cases[] = {
        {0, 32, 32},   {1, 32, none}, {2, 32, none}, {0, 13, 13},    {2, 13, 13},   {1, 13, none},
        {0, 8, 8},     {0, 27, 27},   {0, 65, 'a'},  {1, 65, 'A'},   {2, 65, 1},    {2, 90, 26},
        {0, 48, '0'},  {1, 48, ')'},  {2, 48, none}, {1, 50, '@'},   {2, 50, 0},    {1, 54, '6'},
        {2, 54, 30},   {0, 186, ';'}, {1, 186, ':'}, {0, 189, '-'},  {1, 189, '_'}, {2, 189, 31},
        {0, 191, '/'}, {1, 191, '?'}, {2, 191, 127}, {0, 192, '`'},  {1, 192, '~'}, {2, 219, 27},
        {0, 220, '\\'}, {1, 220, '|'}, {2, 220, 28}, {2, 221, 29},   {1, 222, '"'}, {0, 222, '\''},
        {4, 65, none}, {3, 65, none}, {0, 33, none}, {0, 112, none}, {0, 96, none}, {0, -1, none},
    };
    for (const auto& c : cases) {
        // A value that no row expects, so a code that was not written cannot pass as a result.
        int code = 12345;
        EXPECT_EQ(MVal::KeyCodeToChar(c.shift, c.key, code), c.code != none) << c.shift << "+" << c.key;
        EXPECT_EQ(code, c.code) << c.shift << "+" << c.key;
    }
}

TEST(MValConvert, MHzTextToHz)
{
    // The whole part and the fraction add up as integers: "14.0251234" is 14 * 1000000 plus the
    // first six fraction digits, 025123. With `kHz` the factor is 1000 and three digits count, so
    // "14025.12345" gives 14025123. Blanks are dropped, also inside the text. 0 stands both for
    // text without a number and for a result past 64 bits: 99999999999 MHz still fits,
    // 9999999999999 MHz would be about 1e19 Hz and does not.
    const struct {
        const char* text;
        bool kHz;
        int64_t hz;
    } cases[] = {
        {"7", false, 7000000},
        {".5", false, 500000},
        {"14.0255", false, 14025500},
        {"14.0251234", false, 14025123},  // extra digits dropped
        {"14.0x", false, 14000000},       // a fraction that is not a number adds nothing
        {"14.", false, 14000000},
        {" 14 .5", false, 14500000},
        {"14025.5", true, 14025500},
        {"14025.12345", true, 14025123},
        {"10368.1", false, 10368100000},  // microwave bands need more than 32 bits
        {"241000.25", false, 241000250000},
        {"abc", false, 0},
        {"", false, 0},
        {"99999999999", false, 99999999999000000},
        {"9999999999999", false, 0},      // beyond 64 bits
        {"9999999999999999999999", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MVal::MHzTextToHz(c.text, c.kHz), c.hz) << c.text;
}

// The whole kHz of a typed frequency rounds its decimal text, halves to even, wherever the double nearest
// the text lies: 8.1375 MHz is 8138 kHz though its double is below the half, 2.0005 is 2000 though its
// double is above it.
TEST(MValConvert, MHzTextToKHzRoundsTheDecimalText)
{
    // Halves go to the even kHz: "1.8305" is 1830.5 and gives 1830, "4.0135" is 4013.5 and gives
    // 4014. The number may be followed by other text ("14.025 MHz") or be written in hex, where
    // "&H10" is 16 MHz. Text with no number gives 0.
    const struct {
        const char* text;
        double kHz;
    } cases[] = {
        {"8.1375", 8138},    {"2.0005", 2000},     {"4.0135", 4014},       {"8.1385", 8138},
        {"-8.1375", -8138},  {"0.0005", 0},        {"0.0015", 2},          {"14.0255", 14026},
        {"8,1375", 8138},    {"8.13751", 8138},    {"8.13749", 8137},      {"24048.123", 24048123},
        {"1.8305", 1830},    {"0.1357", 136},      {"8.1375e0", 8138},     {"81375e-4", 8138},
        {"&H10", 16000},     {"14.025 MHz", 14025}, {"7", 7000},          {"abc", 0},
        // past the digits a double holds: what follows the half still rounds up
        {"8.13650000000000000000001", 8137},
    };
    // The decimal mark is "." in one locale and "," in the other; "8.1375" and "8,1375" must both
    // give 8138 in each.
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& c : cases)
            EXPECT_EQ(MVal::MHzTextToKHz(c.text), c.kHz) << locale << ' ' << c.text;
        // The optional second argument receives the MHz value before it is rounded to whole kHz.
        double mhz = 0;
        EXPECT_EQ(MVal::MHzTextToKHz("8.1375", &mhz), 8138);
        EXPECT_DOUBLE_EQ(mhz, 8.1375);
    }
    QLocale::setDefault(QLocale::c());
}

// A number from a file reads the same in every locale: digits with at most one "." or a lone ",", a
// sign and an exponent; anything else is no number, never a part of itself.
TEST(MValConvert, PlainNumbersReadTheSameInEveryLocale)
{
    // NaN marks a text that must be refused. It compares unequal even to itself, so the loop asks
    // std::isnan instead of comparing.
    const double refused = NAN;
    const struct {
        const char* text;
        double value;
        // True for digits with at most one "." and blanks around them; a sign, an exponent or a
        // decimal comma makes it false though the text is still read.
        bool simple;
        // The value times 1000, rounded to a whole number with halves to even: 8.1375 gives 8137.5
        // and so 8138, 10368.1006 gives 10368100.6 and so 10368101.
        double kHz;  // Rounded(3)
    } cases[] = {
        {"14.074", 14.074, true, 14074},
        {" 7 ", 7, true, 7000},
        {".5", 0.5, true, 500},
        {"5.", 5, true, 5000},
        {"000014074000", 14074000, true, 14074000000},
        {"1.4074e+07", 14074000, false, 14074000000},
        {"0000000144300", 144300, true, 144300000},
        {".15205203e7", 1520520.3, false, 1520520300},
        {"10368,1006", 10368.1006, false, 10368101},
        {"10368.1006", 10368.1006, true, 10368101},
        {"14074e-00400", 0, false, 0},
        {"-14.074", -14.074, false, -14074},
        {"+5", 5, false, 5000},
        {"8.1375", 8.1375, true, 8138},
        {"4.0135", 4.0135, true, 4014},
        {"123456789012345678901234", 1.2345678901234568e23, true, 1.2345678901234568e26},
        {"14074e+00400", refused, false, 0},
        {"14,079.", refused, false, 0},
        {"14 074", refused, false, 0},
        {"14\t074", refused, false, 0},
        {"&h27", refused, false, 0},
        {"0d-4", refused, false, 0},
        {"1,000,000", refused, false, 0},
        {"1.000,5", refused, false, 0},
        {"", refused, false, 0},
        {".", refused, false, 0},
        {"e5", refused, false, 0},
        {"1e", refused, false, 0},
        {"1e+", refused, false, 0},
        {"--1", refused, false, 0},
        {"14.074 MHz", refused, false, 0},
    };
    // Some refused texts are good grouping in one of these locales, such as "1,000,000" in en_US,
    // "1.000,5" in de_DE and "14 074" in fr_FR. They must be refused there too, since a file does
    // not say which locale wrote it.
    for (const char* locale : {"C", "en_US", "de_DE", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale) + " \"" + c.text + '"');
            MVal::PlainNumber number;
            const bool read = number.Read(QString::fromLatin1(c.text));
            // Reads into the same object a second time, so the checks of value, form and rounding
            // below look at what the byte overload left there.
            EXPECT_EQ(read, number.Read(std::string_view(c.text)));  // bytes and text alike
            ASSERT_EQ(read, !std::isnan(c.value));
            if (!read)
                continue;
            EXPECT_DOUBLE_EQ(number.Value(), c.value);
            EXPECT_EQ(number.Simple(), c.simple);
            EXPECT_DOUBLE_EQ(number.Rounded(3), c.kHz);
        }
    }
    QLocale::setDefault(QLocale::c());

    // Whole kHz of a value in kHz or in Hz, halves to even.
    MVal::PlainNumber number;
    // The argument of Rounded is a power of ten applied before rounding. With 0, 14025.5 goes to
    // the even 14026; with -3, 14024500 becomes 14024.5 and goes to 14024; with -9 so little is
    // left that the result is 0.
    ASSERT_TRUE(number.Read(std::string_view("14025.5")));
    EXPECT_EQ(number.Rounded(0), 14026);
    ASSERT_TRUE(number.Read(std::string_view("14024500")));
    EXPECT_EQ(number.Rounded(-3), 14024);
    EXPECT_EQ(number.Rounded(-9), 0);
}

TEST(MValConvert, HzAndThousandthsToText)
{
    // Both functions get the same value and count. The counts 9 and -1 give three decimals in
    // either column, while 6 is honoured for MHz but cut to three for thousandths, which have no
    // finer digits. The halves differ from the kHz readers: 14024500 is 14.0245 MHz and gives
    // "14.025", where halves to even would give "14.024". A negative value that rounds to zero
    // loses its sign, so -1500 Hz is "0" MHz.
    const struct {
        int64_t value;
        int decimals;
        const char* mhz;
        const char* thousandths;
    } cases[] = {
        {14025600, 3, "14.026", "14025.600"},
        {14025600, 9, "14.026", "14025.600"},
        {14025600, 0, "14", "14026"},
        {14025600, 1, "14.0", "14025.6"},
        {14025600, 6, "14.025600", "14025.600"},
        {14025500, 3, "14.026", "14025.500"},  // a format rounds halves away from zero
        {14024500, 3, "14.025", "14024.500"},
        {2500, 0, "0", "3"},
        {500, 6, "0.000500", "0.500"},
        {10368100000, 1, "10368.1", "10368100.0"},
        {-1500, 0, "0", "-2"},
        {-400, -1, "0.000", "-0.400"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MVal::HzToMHzText(c.value, c.decimals), QString(c.mhz)) << c.value << "/" << c.decimals;
        EXPECT_EQ(MVal::ThousandthsToText(c.value, c.decimals), QString(c.thousandths))
            << c.value << "/" << c.decimals;
    }

    // The operator reads the locale's separator; a peer or a device gets "." in any locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German default is in force just for these four calls. The first two must show the
    // decimal comma but no group separator ("14025,6", not "14.025,6"); the other two pass
    // Decimal::Point and must not follow the locale.
    const QString mhz = MVal::HzToMHzText(14025600, 3);
    const QString khz = MVal::ThousandthsToText(14025600, 1);
    const QString mhzPoint = MVal::HzToMHzText(14025600, 3, MVal::Decimal::Point);
    const QString khzPoint = MVal::ThousandthsToText(-14025600, 1, MVal::Decimal::Point);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(mhz, "14,026");
    EXPECT_EQ(khz, "14025,6");
    EXPECT_EQ(mhzPoint, "14.026");
    EXPECT_EQ(khzPoint, "-14025.6");
}

TEST(MValConvert, GridToLatLonGivesTheCentre)
{
    // West longitude is positive. For "FN31", F is 5 and N is 13, counted from A as 0: longitude
    // is 180 - (5 * 20 + 3 * 2 + 1) = 73 and latitude 13 * 10 + 1 + 0.5 - 90 = 41.5, where the
    // last 1 and 0.5 move from the corner to the centre of the square.
    const struct {
        const char* locator;
        bool ok;
        const char* normalised;
        float latitude, longitude;
        const char* error;
    } cases[] = {
        {"FN31", true, "FN31", 41.5f, 73.0f, ""},
        {"fn31pr", true, "FN31pr", 41.729167f, 72.708333f, ""},
        {"fn31PR47", true, "FN31pr47", 41.729167f, 72.708333f, ""},  // the centre of its first 6
        {" JO01aa ", true, "JO01aa", 51.0208333f, -0.0416667f, ""},
        {"AA00aa", true, "AA00aa", -89.9791667f, 179.9583333f, ""},
        {"RR99xx", true, "RR99xx", 89.9791667f, -179.9583333f, ""},
        {"fn", false, "FN", 7, 7, ""},
        {"FZ31", false, "FZ31", 7, 7, "Bad grid character 'Z', must be A-R"},
        {"FN3", false, "FN3", 7, 7, "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
    };
    for (const auto& c : cases) {
        // The locator is both input and output. It comes back trimmed, with the first pair in
        // capitals and the third in small letters, and refused locators are rewritten as well:
        // "fn" becomes "FN".
        QString locator = c.locator;
        // Refused rows expect 7 again, which shows that the coordinates are written just for a
        // good locator.
        float latitude = 7, longitude = 7;
        // The error is replaced in each row. Two characters alone ("fn") are refused with an empty
        // error, so a caller cannot take an empty error for success.
        QString error = "stale";
        EXPECT_EQ(MVal::GridToLatLon(locator, latitude, longitude, error), c.ok) << c.locator;
        EXPECT_EQ(locator, QString(c.normalised)) << c.locator;
        // A float near 180 has steps of about 0.000015, so the comparison needs a tolerance;
        // 0.0001 degree is still far below the size of a six-character square.
        EXPECT_NEAR(latitude, c.latitude, 1e-4) << c.locator;
        EXPECT_NEAR(longitude, c.longitude, 1e-4) << c.locator;
        EXPECT_EQ(error, QString(c.error)) << c.locator;
    }
}
