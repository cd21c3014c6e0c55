// What each data source of a layout prints for one QSO.

#include "layouts/LayoutDataSources.h"

#include "logdb/LogEntry.h"
#include "refdata/MBandsModes.h"

#include <gtest/gtest.h>

namespace {

// The tests fill a LogEntry, ask LayoutDataSources::Value for a source by its printed name and
// compare the text. Case is one row of the value table: QsoWith writes the row's value into the
// field it names, and the source then formats it. The other tests check plain fields, the order of
// the source names, and unknown or empty values across the whole list. The band and mode lists are
// set up first in the tests that ask for bands.
struct Case {
    const char* source;
    const char* field;  // which field the value goes to: date, freq, call, mode, qslrcvd, county
    const char* value;
    const char* expected;
};

// The other fields stay as a new LogEntry has them. A field name that is not in this list sets
// nothing and raises no error, so a new kind of case needs its own line here.
LogEntry QsoWith(const QString& field, const QString& value)
{
    LogEntry q;
    if (field == "date") q.x_qsodate = value;
    if (field == "freq") q.x_frequency = value;
    if (field == "call") q.x_callsign = value;
    if (field == "mode") q.x_mode = value;
    if (field == "qslrcvd") q.x_qslrcvd = value;
    if (field == "county") q.x_county = value;
    return q;
}

TEST(LayoutDataSources, Values)
{
    MBandsModes::BandsModesInit();
    // Dates are held month first, so 07/04/98 is 4 July. Years 98, 05 and 20 become 1998, 2005 and
    // 2020, and the impossible 02/30/01 prints as held. A decimal comma is read as a point: "7,1"
    // gives 7.100. The mhz source names the band rather than cutting the number, so 3.790 gives
    // 3.5. 12.000 lies in no band and prints nothing. Source names are matched with case: "call"
    // is unknown and gives "?".
    const Case cases[] = {
        {"QSO Date (mm/dd/yy)", "date", "07/04/98", "07/04/98"},
        {"QSO Date (mm/dd/yy)", "date", "7/4/98", "07/04/98"},
        {"QSO Date (dd/mm/yy)", "date", "07/04/98", "04/07/98"},
        {"QSO Date (01-Jan-99)", "date", "07/04/98", "04-Jul-98"},
        {"QSO Date (01-Jan-1999)", "date", "07/04/98", "04-Jul-1998"},
        {"QSO Date (01-Jan-1999)", "date", "01/02/05", "02-Jan-2005"},
        {"QSO Date (01-Jan-1999)", "date", "12/31/20", "31-Dec-2020"},
        {"QSO Month (mm)", "date", "07/04/98", "07"},
        {"QSO Month (Jan)", "date", "07/04/98", "July"},
        {"QSO Day", "date", "07/04/98", "04"},
        {"QSO Year", "date", "07/04/98", "98"},
        {"QSO Date (dd/mm/yy)", "date", "02/30/01", "02/30/01"},
        {"QSO Month (Jan)", "date", "?", "?"},
        {"QSO Day", "date", "", ""},
        {"Frequency (mhz.khz)", "freq", "14.025", "14.025"},
        {"Frequency (mhz)", "freq", "14.025", "14"},
        {"Frequency (band)", "freq", "14.025", "20m"},
        {"Frequency (mhz)", "freq", "1.840", "1.8"},
        {"Frequency (mhz)", "freq", "3.790", "3.5"},
        {"Frequency (mhz.khz)", "freq", "7,1", "7.100"},
        {"Frequency (mhz)", "freq", "7,1", "7"},
        {"Frequency (band)", "freq", "144.300", "2m"},
        {"Frequency (band)", "freq", "432.100", "70cm"},
        {"Frequency (band)", "freq", "12.000", ""},
        {"QSL Pse/Tnx", "qslrcvd", "", "Pse"},
        {"QSL Pse/Tnx", "qslrcvd", "03/01/21", "Tnx"},
        {"Call", "call", "qa1ddd/kp4", "QA1DDD/KP4"},
        {"call", "call", "qa1ddd/kp4", "?"},
        {"Mode", "mode", "ssb", "SSB"},
        {"County", "county", "prince of wales...", "Prince of Wales-Outer Ketchikan"},
        {"County", "county", "SKAGWAY...", "Skagway-Hoonah-Angoon"},
        {"County", "county", "Skagway", "Skagway"},  // a borough of its own
        {"County", "county", "Hartford", "Hartford"},
    };
    for (const Case& c : cases) {
        // The source and value are added to the message because a failing row can't be told from
        // its line number.
        EXPECT_EQ(LayoutDataSources::Value(c.source, QsoWith(c.field, c.value)), QString(c.expected))
            << c.source << " / " << c.value;
    }
}

TEST(LayoutDataSources, FieldsAsHeldAndTheirOrder)
{
    LogEntry q;
    q.x_qsotime = "1234";
    q.x_name = "Ann";
    q.x_prefix = "?";
    // Address lines are numbered from 1, and the sources "Address 3" and "Address 5" use the same
    // numbers.
    q.x_address(3, "Main St 1");
    q.x_address(5, "USA");
    EXPECT_EQ(LayoutDataSources::Value("QSO Time", q), "1234");
    EXPECT_EQ(LayoutDataSources::Value("Name", q), "Ann");
    EXPECT_EQ(LayoutDataSources::Value("Prefix", q), "?");
    EXPECT_EQ(LayoutDataSources::Value("Address 3", q), "Main St 1");
    EXPECT_EQ(LayoutDataSources::Value("Address 5", q), "USA");
    EXPECT_EQ(LayoutDataSources::Value("Grid", q), "");
    const QStringList& names = LayoutDataSources::Names();
    ASSERT_EQ(names.size(), 36);
    EXPECT_EQ(names.first(), "QSO Date (mm/dd/yy)");
    // Positions are fixed as well as names: inserting a source in the middle shifts the ones
    // behind it and fails here. With 36 names, "Address 5" has index 35.
    EXPECT_EQ(names.indexOf("Frequency (band)"), 12);
    EXPECT_EQ(names.indexOf("County"), 26);
    EXPECT_EQ(names.last(), "Address 5");
}

// Every source gives a text for every value a QSO can hold: an unknown value ("?") prints as "?" and an
// empty one as nothing, the frequency sources included (no made-up 0, no failure that ends a label run).
TEST(LayoutDataSources, UnknownAndEmptyValuesPrintAsHeld)
{
    MBandsModes::BandsModesInit();
    for (const QString& value : {QStringLiteral("?"), QString()}) {
        LogEntry q;
        // The loop goes through pointers to members so that one value reaches every field listed.
        // A field added to LogEntry has to be added here too, or its source is tested with its
        // default value.
        for (QString LogEntry::*field :
             {&LogEntry::x_qsodate, &LogEntry::x_qsotime, &LogEntry::x_callsign, &LogEntry::x_frequency,
              &LogEntry::x_rstin, &LogEntry::x_rstout, &LogEntry::x_mode, &LogEntry::x_power, &LogEntry::x_qslvia,
              &LogEntry::x_prefix, &LogEntry::x_country, &LogEntry::x_qslsent, &LogEntry::x_qslrcvd,
              &LogEntry::x_zone, &LogEntry::x_grid, &LogEntry::x_qth, &LogEntry::x_county, &LogEntry::x_state,
              &LogEntry::x_iota, &LogEntry::x_name, &LogEntry::x_notes})
            q.*field = value;
        for (int line = 1; line <= 5; ++line)
            q.x_address(line, value);
        for (const QString& source : LayoutDataSources::Names()) {
            QString expected = value;
            // This source prints a word instead of the field: an empty QSL date gives "Pse" and
            // anything else "Tnx", so even "?" counts as received.
            if (source == "QSL Pse/Tnx")
                expected = value.isEmpty() ? "Pse" : "Tnx";
            QString text;
            // A throwing source is reported by name and the loop goes on to the next one; text is
            // then still empty.
            EXPECT_NO_THROW(text = LayoutDataSources::Value(source, q)) << qPrintable(source);
            EXPECT_EQ(text, expected) << qPrintable(source) << " of '" << qPrintable(value) << "'";
        }
    }
    // The largest frequency the log holds lies in no band.
    EXPECT_EQ(LayoutDataSources::Value("Frequency (band)", QsoWith("freq", "2147483.647")), "");
}

}  // namespace
