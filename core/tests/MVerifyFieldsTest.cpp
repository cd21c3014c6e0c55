// The QSO field verifiers: what they accept, the form they write back and their exact messages.

#include "core/MVerify.h"

#include <gtest/gtest.h>

namespace {
// One verifier call on a text: whether it passed, the text afterwards and the message.
struct Outcome {
    // What the verifier returned. The other two fields are checked whether it passed or not.
    bool ok;
    QString text;
    QString message;
};

// Takes anything callable with two QString lvalues: a verifier itself, such as
// MVerify::TimeVerify, or a lambda that fixes the extra arguments of one that needs more.
template <typename Verifier>
Outcome Run(const char* input, Verifier verify)
{
    // The message starts as "stale", so a verifier that passes a text without clearing the message
    // fails the comparison with "".
    Outcome o{false, QString::fromUtf8(input), QStringLiteral("stale")};
    o.ok = verify(o.text, o.message);
    return o;
}

// One table row. A refused row repeats its input as text, which is how the tables require that a
// failed check leaves the field as typed.
struct Case {
    const char* input;
    bool ok;
    const char* text;  // the text afterwards (unchanged on failure)
    const char* message;
};

// Only the verifier's type is deduced. The list type is fixed, so a test can pass nested braces
// straight in as rows.
template <typename Verifier>
void Check(const std::initializer_list<Case>& cases, Verifier verify)
{
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The quoted
    // input is what identifies the row, because a failure is reported at these lines and not at
    // the table.
    for (const Case& c : cases) {
        const Outcome o = Run(c.input, verify);
        EXPECT_EQ(o.ok, c.ok) << '"' << c.input << '"';
        EXPECT_EQ(o.text, QString::fromUtf8(c.text)) << '"' << c.input << '"';
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << '"' << c.input << '"';
    }
}
}  // namespace

TEST(MVerifyFields, DateVerify)
{
    // The lambdas fix the field name and the day-first flag, which leaves the two arguments that
    // Run supplies.
    const auto monthFirst = [](QString& t, QString& m) { return MVerify::DateVerify("QSO", t, false, m); };
    const auto dayFirst = [](QString& t, QString& m) { return MVerify::DateVerify("QSO", t, true, m); };
    // The last day depends on the month and the two-digit year: 2/29 passes for year 20 and is
    // refused for 19, with 28 named as the limit. Single digits are padded to two on success, and
    // only a slash separates the parts.
    Check({{"12/31/99", true, "12/31/99", ""},
           {"1/2/3", true, "01/02/03", ""},
           {"2/29/20", true, "02/29/20", ""},
           {"2/29/19", false, "2/29/19", "QSO date - day must be 1- 28"},
           {"13/1/24", false, "13/1/24", "QSO date - month must be 1-12"},
           {"1/1/2024", false, "1/1/2024", "QSO date - year must be 00-99"},
           {"", false, "", "QSO date must be mm/dd/yy"},
           {"12-31-99", false, "12-31-99", "QSO date must be mm/dd/yy"}},
          monthFirst);
    // The same text changes its meaning with the flag: 12/31/99 now has 31 as its month and is
    // refused, while 31/12/99 passes. The pattern in the message follows the flag too.
    Check({{"12/31/99", false, "12/31/99", "QSO date - month must be 1-12"},
           {"31/12/99", true, "31/12/99", ""},
           {"1/2/3", true, "01/02/03", ""},
           {"1/2", false, "1/2", "QSO date must be dd/mm/yy"}},
          dayFirst);

    // The field name leads the message. "date" and an empty name both give a plain "Date", where
    // "QSO" gives "QSO date".
    QString date = "x", message;
    EXPECT_FALSE(MVerify::DateVerify("date", date, false, message));
    EXPECT_EQ(message, "Date must be mm/dd/yy");
    EXPECT_FALSE(MVerify::DateVerify("", date, true, message));
    EXPECT_EQ(message, "Date must be dd/mm/yy");
}

TEST(MVerifyFields, TimeVerify)
{
    // Short input is padded on the left, so "5" is five minutes past midnight and "930" is 0930. A
    // plain range check on the number would not do: 1260 lies below 2359 but is refused for its 60
    // minutes.
    Check({{"2359", true, "2359", ""},
           {"5", true, "0005", ""},
           {"930", true, "0930", ""},
           {"0", true, "0000", ""},
           {"2360", false, "2360", "Time must be 0000-2359"},
           {"2400", false, "2400", "Time must be 0000-2359"},
           {"1260", false, "1260", "Time must be 0000-2359"},
           {"12:30", false, "12:30", "Time must be 0000-2359"},
           {"-1", false, "-1", "Time must be 0000-2359"},
           {"", false, "", "Time must be 0000-2359"}},
          MVerify::TimeVerify);
}

TEST(MVerifyFields, FrequencyVerifyAndFormat)
{
    // Rounding to three decimals is judged on the decimal text. 8.1375 is 8137.5 kHz and goes to
    // the even 8138, while 2.0005 is 2000.5 kHz and goes to the even 2000. The upper limit is
    // inclusive: 30000 passes and 30000.1 does not.
    Check({{"30000", true, "30000.000", ""},
           {"14.025", true, "14.025", ""},
           {"14,02", true, "14.020", ""},  // a typed decimal comma is read as the point
           {"14,025", true, "14025.000", ""},  // but where "," groups thousands, before three digits it does
           // the whole kHz of the decimal text, halves to even wherever its double lies
           {"8.1375", true, "8.138", ""},
           {"2.0005", true, "2.000", ""},
           {"4.0135", true, "4.014", ""},
           {"0", true, "0.000", ""},
           {"7", true, "7.000", ""},
           // the whole kHz the log stores, read in double precision (a single gave 24127.789)
           {"24127.79", true, "24127.790", ""},
           {"24236.3", true, "24236.300", ""},
           {"0.1357", true, "0.136", ""},
           {"1.8305", true, "1.830", ""},  // halves to even, as the stored value
           {"30000.1", false, "30000.1", "Frequency must be 0-30000.000"},
           {"-1", false, "-1", "Frequency must be 0-30000.000"},
           {"abc", false, "abc", "Frequency must be 0-30000.000"}},
          MVerify::FrequencyVerify);

    // FrequencyFormat has no way to report an error. Unreadable or empty text comes back as
    // "0.000", the same as a real zero, so a caller that must tell them apart needs
    // FrequencyVerify.
    EXPECT_EQ(MVerify::FrequencyFormat("14.2"), "14.200");
    EXPECT_EQ(MVerify::FrequencyFormat("14,2"), "14.200");
    EXPECT_EQ(MVerify::FrequencyFormat("24236.3"), "24236.300");
    // Above the 30000 that FrequencyVerify accepts, and still formatted as it is: the formatter
    // does not apply that limit.
    EXPECT_EQ(MVerify::FrequencyFormat("47088.2"), "47088.200");
    EXPECT_EQ(MVerify::FrequencyFormat("8.1375"), "8.138");
    EXPECT_EQ(MVerify::FrequencyFormat("abc"), "0.000");
    EXPECT_EQ(MVerify::FrequencyFormat(""), "0.000");
}

TEST(MVerifyFields, IOTAVerify)
{
    // The continent is judged before the number, so an empty text gets the continent message and a
    // bare "EU" gets this one. The dash is optional, and the number is rewritten with at least
    // three digits: "eu5" and "EU-0005" both become "EU-005", while 1234 keeps its four. A number
    // above 9999 has a message of its own.
    const char* numberMessage = "IOTA must be continent + island number (EU-123)";
    Check({{"eu5", true, "EU-005", ""},
           {"EU-0005", true, "EU-005", ""},
           {" oc1234 ", true, "OC-1234", ""},
           {"na-001", true, "NA-001", ""},
           {"AF-9999", true, "AF-9999", ""},
           {"EU", false, "EU", numberMessage},
           {"EU-0", false, "EU-0", numberMessage},
           {"EU--5", false, "EU--5", numberMessage},
           {"eu 5", false, "eu 5", numberMessage},
           {"EU-5X", false, "EU-5X", numberMessage},
           {"EU-12345", false, "EU-12345", "IOTA island number greater than 9999"},
           {"XX-001", false, "XX-001", "IOTA should start AF, AN, AS, EU, NA, OC or SA"},
           {"", false, "", "IOTA should start AF, AN, AS, EU, NA, OC or SA"}},
          MVerify::IOTAVerify);
}

TEST(MVerifyFields, PowerVerify)
{
    // The flag decides whether fractions of a watt are kept or the power is rounded to a whole
    // number.
    const auto whole = [](QString& t, QString& m) { return MVerify::PowerVerify(t, false, m); };
    const auto fractions = [](QString& t, QString& m) { return MVerify::PowerVerify(t, true, m); };
    // 2.5 goes to the even 2, but 0.5 becomes 1, so a small power that passes is not written back
    // as zero. The limit is applied before rounding: 1500.5 is refused although halves to even
    // would bring it to 1500.
    Check({{"100", true, "100", ""},
           {"1500", true, "1500", ""},
           {"0.5", true, "1", ""},
           {"2.5", true, "2", ""},
           {"3.7", true, "4", ""},
           {"0", false, "0", "Power must be greater than zero"},
           {"-5", false, "-5", "Power must be greater than zero"},
           {"1500.5", false, "1500.5", "Power must be less than 1500"},
           {"lots", false, "lots", "Power must be .0001 - 1500"},
           {"", false, "", "Power must be .0001 - 1500"}},
          whole);
    // With fractions kept, the text is rounded to four decimals and trailing zeros are dropped.
    // Here the zero check has to hold for the rounded value: 0.00006 becomes 0.0001 and passes,
    // 0.00004 would become 0 and is refused.
    Check({{"0.5", true, "0.5", ""},
           {"0,25", true, "0.25", ""},
           {"2.12345", true, "2.1235", ""},
           {"5", true, "5", ""},
           {"0.0001", true, "0.0001", ""},
           {"0.00006", true, "0.0001", ""},
           // Too small for four decimals: it would be stored as 0.
           {"0.00004", false, "0.00004", "Power must be greater than zero"},
           {"1e-30", false, "1e-30", "Power must be greater than zero"}},
          fractions);
}

TEST(MVerifyFields, Zones)
{
    // Zones are written back with two digits. Both ends of the range are tested from outside as
    // well, with 0 and 41.
    Check({{"5", true, "05", ""}, {"40", true, "40", ""}, {"0", false, "0", "Zone must be 1-40"},
           {"41", false, "41", "Zone must be 1-40"}, {"x", false, "x", "Zone must be 1-40"}},
          MVerify::CQZoneVerify);
    Check({{"8", true, "08", ""}, {"90", true, "90", ""}, {"91", false, "91", "ITU Zone must be 1-90"}},
          MVerify::ITUZoneVerify);
}

TEST(MVerifyFields, DashesToSpaces)
{
    // Two dashes, so replacing just the first one would fail.
    EXPECT_EQ(MVerify::DashesToSpaces("Yukon-Koyukuk-X"), "Yukon Koyukuk X");
}

TEST(MVerifyFields, LatitudeAndLongitudeVerify)
{
    // The flag selects the verifier. Minutes and seconds are folded together: 42 21 30 N is 21 +
    // 30/60 = 21.5 minutes, and 42 + 21.5/60 = 42.358333 degrees. Close to the pole the limit
    // shrinks to what is left: after 89 59.99 there remains 0.01 minute, hence at most 0.6
    // seconds.
    const struct {
        const char* text;
        bool latitude;
        bool ok;
        // Signed degrees: north and west are positive, south and east negative. A refused text
        // gives -1, which is also a possible angle, so the return value has to be looked at first.
        float value;
        // Degrees, then minutes with two decimals, then the letter. A refused text empties it.
        const char* formatted;
        const char* message;
    } cases[] = {
        {"42 21.5 N", true, true, 42.358333f, "42 21.50 N", ""},
        {"42 21 30 N", true, true, 42.358333f, "42 21.50 N", ""},
        {"42.9 21.5 n", true, true, 42.358333f, "42 21.50 N", ""},  // the fraction of the degrees is dropped
        {"33 52 s", true, true, -33.866667f, "33 52.00 S", ""},
        // no further than the pole or the antimeridian: the minutes and seconds are what the degrees leave
        {"90 0 N", true, true, 90, "90 00.00 N", ""},
        {"90 6 N", true, false, -1, "", "Bad latitude minutes value: \"6\" must be 0 - 0"},
        {"90 0 30 S", true, false, -1, "", "Bad latitude seconds value: \"30\" must be 0 - 0"},
        {"89 59.99 59.99 N", true, false, -1, "", "Bad latitude seconds value: \"59.99\" must be 0 - 0.6"},
        {"89 59.99 0.6 N", true, true, 90, "90 00.00 N", ""},
        {"180 0.01 W", false, false, -1, "", "Bad longitude minutes value: \"0.01\" must be 0 - 0"},
        {"179 59 59.99 E", false, true, -179.99999f, "180 00.00 E", ""},
        {"5 3,5 N", true, true, 5.058333f, "05 03.50 N", ""},
        {"42 N", true, false, -1, "", "Bad latitude minutes value: \"N\" must be 0 - 59.99"},
        {"42 21", true, false, -1, "", "Missing latitude north/south value, use N or S"},
        {"42 21 X", true, false, -1, "", "Bad latitude north/south value: \"X\", use N or S"},
        {"", true, false, -1, "", "Bad latitude degrees value: Missing value"},
        {"91 0 N", true, false, -1, "", "Bad latitude degrees value: \"91\" must be 0 - 90"},
        {"42 21 60 N", true, false, -1, "", "Bad latitude seconds value: \"60\" must be 0 - 59.99"},
        {"71 3.5 W", false, true, 71.058333f, "71 03.50 W", ""},
        {"123 45 e", false, true, -123.75f, "123 45.00 E", ""},
        {"5 0 E", false, true, -5.0f, "05 00.00 E", ""},
        {"181 0 W", false, false, -1, "", "Bad longitude degrees value: \"181\" must be 0 - 180"},
        {"71 3", false, false, -1, "", "Missing longitude east/west value, use E or W"},
        {"71 3 N", false, false, -1, "", "Bad longitude east/west value: \"N\", use E or W"},
        {"71 x W", false, false, -1, "", "Bad longitude minutes value: \"x\" must be 0 - 59.99"},
    };
    for (const auto& c : cases) {
        // Reading starts at position 1, not 0.
        int position = 1;
        // None of these starting values is expected by a row, so an output the verifier forgets to
        // set shows up, on failure as well as on success.
        QString formatted = "stale", message = "stale";
        float value = 99;
        const bool ok = c.latitude ? MVerify::LatitudeVerify(c.text, position, formatted, value, message)
                                   : MVerify::LongitudeVerify(c.text, position, formatted, value, message);
        EXPECT_EQ(ok, c.ok) << c.text;
        // 1e-4 degrees is 0.006 minutes, less than the hundredth of a minute that the formatted
        // text shows.
        EXPECT_NEAR(value, c.value, 1e-4) << c.text;
        EXPECT_EQ(formatted, c.formatted) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST(MVerifyFields, LatitudeThenLongitudeFromOneText)
{
    const QString text = "42 21 30 N 71 03.5 W";
    // Shared by both calls: the latitude check moves it past the "N", and the longitude check
    // reads on from there. The calls therefore have to run in the order of the text.
    int position = 1;
    QString formatted, message;
    float latitude = 0, longitude = 0;
    // ASSERT, because after a failed latitude the position would not be a sound start for the
    // longitude.
    ASSERT_TRUE(MVerify::LatitudeVerify(text, position, formatted, latitude, message));
    ASSERT_TRUE(MVerify::LongitudeVerify(text, position, formatted, longitude, message));
    EXPECT_NEAR(latitude, 42.3583f, 1e-4);
    EXPECT_NEAR(longitude, 71.0583f, 1e-4);
    // Each call overwrites formatted, so only the longitude is left here.
    EXPECT_EQ(formatted, "71 03.50 W");
}

TEST(MVerifyFields, AngleFormats)
{
    EXPECT_EQ(MVerify::LatitudeFormat(42.3583f), "42 21.50 N");
    EXPECT_EQ(MVerify::LatitudeFormat(0), "00 00.00 N");
    // The whole degrees are 0 here and carry no sign, so the letter must come from the full value.
    EXPECT_EQ(MVerify::LatitudeFormat(-0.5f), "00 30.00 S");
    // 0.99999 degrees is 59.9994 minutes, which rounds to 60.00 and must carry into the degrees
    // instead of printing "41 60.00".
    EXPECT_EQ(MVerify::LatitudeFormat(41.99999f), "42 00.00 N");
    // West is positive for the formatter as well, matching the values LongitudeVerify returns.
    EXPECT_EQ(MVerify::LongitudeFormat(123.75f), "123 45.00 W");
    EXPECT_EQ(MVerify::LongitudeFormat(-2.25f), "02 15.00 E");
}

// An angle the check accepts is written in a form the same check accepts again, unchanged: seconds
// and minutes that round up carry into the next minute and degree.
TEST(MVerifyFields, AnglesRoundedAtMinuteAndDegreeBoundaries)
{
    // Whether a row carries depends on the second decimal of the minutes: 59.69 seconds is 0.9948
    // minutes and stays at 59.99, 59.8 seconds is 0.9967 and rounds up to 60.00. An angle that
    // rounds to zero is written with N even when S was typed, otherwise a second check would
    // change the letter.
    const struct {
        bool latitude;
        const char* typed;
        const char* formatted;
    } cases[] = {
        {true, "41 59 59.9 N", "42 00.00 N"},   {true, "41 59 59.8 S", "42 00.00 S"},
        {true, "41 59 59.99 N", "42 00.00 N"},  {true, "41 59 59.69 N", "41 59.99 N"},
        {true, "41 59.99 00.6 N", "42 00.00 N"},    {true, "41 59.99 N", "41 59.99 N"},
        {true, "41 29 59.9 N", "41 30.00 N"},   {true, "00 00 00.1 S", "00 00.00 N"},
        {true, "89 59 59.9 N", "90 00.00 N"},   {true, "09 59 59.9 N", "10 00.00 N"},
        {false, "71 59 59.9 W", "72 00.00 W"},  {false, "179 59 59.9 E", "180 00.00 E"},
        {false, "99 59 59.95 W", "100 00.00 W"}, {false, "05 14 59.9 E", "05 15.00 E"},
        // As earlier versions stored them.
        {true, "41 60.00 N", "42 00.00 N"},     {false, "71 60.00 W", "72 00.00 W"},
        {true, "89 60 S", "90 00.00 S"},
    };
    // Each call gets its own position, since every text here is read from its beginning. The
    // numeric value is dropped: these checks compare texts only.
    const auto check = [](bool latitude, const QString& text, QString& formatted, QString& message) {
        int position = 1;
        float value = 0;
        return latitude ? MVerify::LatitudeVerify(text, position, formatted, value, message)
                        : MVerify::LongitudeVerify(text, position, formatted, value, message);
    };
    for (const auto& c : cases) {
        QString formatted, message;
        // ASSERT, because a refused text leaves formatted empty and the second check would then
        // mean nothing.
        ASSERT_TRUE(check(c.latitude, c.typed, formatted, message)) << c.typed << ": " << qPrintable(message);
        EXPECT_EQ(formatted, c.formatted) << c.typed;
        QString again;
        // The verifier's own output goes back in. It has to pass and come out the same, or saving
        // a field twice would change it.
        EXPECT_TRUE(check(c.latitude, formatted, again, message)) << c.typed << ": " << qPrintable(message);
        EXPECT_EQ(again, formatted) << c.typed;
    }
    // Minutes of 60 with seconds, past the last degree or above 60 stay refused.
    for (const char* refused : {"41 60 30 N", "90 60.00 N", "41 60.01 N", "41 61 N"}) {
        QString formatted, message;
        // If one of these is accepted after all, the failure message shows what it was turned
        // into.
        EXPECT_FALSE(check(true, refused, formatted, message)) << refused << " -> " << qPrintable(formatted);
    }
    // The last hundredths of every minute of a degree, both ways.
    for (int minute = 0; minute < 60; ++minute) {
        // Both values round up to the next minute: minute 0 gives "41 01.00", and minute 59 must
        // carry on to "42 00.00".
        for (const char* seconds : {"59.8", "59.99"}) {
            for (bool latitude : {true, false}) {
                const QString typed = QStringLiteral("41 %1 %2 %3").arg(minute).arg(seconds).arg(latitude ? "N" : "W");
                QString formatted, again, message;
                ASSERT_TRUE(check(latitude, typed, formatted, message)) << qPrintable(typed);
                EXPECT_TRUE(check(latitude, formatted, again, message))
                    << qPrintable(typed) << " -> " << qPrintable(formatted) << ": " << qPrintable(message);
                EXPECT_EQ(again, formatted) << qPrintable(typed);
            }
        }
    }
}
