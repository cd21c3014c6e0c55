/*
 * Checks the listings of log entries on two levels. Two tests hand made-up entries straight to the
 * line and heading functions, with no log open, and compare columns; the other two save entries in
 * a new log, run the whole report and read the window it leaves. Answers to dialogs are queued in
 * the scripted user interface before a report is run, and the boxes it raised are read back from
 * the same place afterwards.
 */
#include "reports/DisplayRecords.h"
#include "reports/tests/ReportsFixture.h"

using ReportsTest::Fixture;

namespace {

// Date, time, frequency and mode are the same for each entry, so that the expected lines can share
// one leading part and differ only in what follows it.
LogEntry Entry(const char* call, const char* prefix, const char* sent, const char* rcvd)
{
    LogEntry e;
    e.x_qsodate = QStringLiteral("01/02/24");
    e.x_qsotime = QStringLiteral("1234");
    e.x_callsign = QString::fromLatin1(call);
    e.x_frequency = QStringLiteral("14.025");
    e.x_mode = QStringLiteral("CW");
    e.x_prefix = QString::fromLatin1(prefix);
    e.x_qslsent = QString::fromLatin1(sent);
    e.x_qslrcvd = QString::fromLatin1(rcvd);
    return e;
}

}  // namespace

TEST_F(Fixture, ListingLinesByType)
{
    // Date, time, call (16), frequency (9), mode (9), prefix (8).
    const QString common = QStringLiteral("01/02/24 1234 W1AW") + QString(12, QLatin1Char(' ')) +
                           QStringLiteral("   14.025 CW       W       ");
    // A received date alone decides for CNF, a sent date without one gives OUT, and neither gives
    // three blanks, so the line keeps its width.
    EXPECT_EQ(DisplayRecords::Line(1, Entry("W1AW", "W", "02/02/24", "03/03/24")), common + "CNF");
    EXPECT_EQ(DisplayRecords::Line(1, Entry("W1AW", "W", "02/02/24", "")), common + "OUT");
    EXPECT_EQ(DisplayRecords::Line(1, Entry("W1AW", "W", "", "")), common + "   ");
    LogEntry named = Entry("W1AW", "W", "", "");
    named.x_name = QStringLiteral("Hiram");
    EXPECT_EQ(DisplayRecords::Line(6, named), common + "    Hiram");
    EXPECT_EQ(DisplayRecords::Line(2, Entry("W1AW", "W", "02/02/24", "")), common + "02/02/24          ");
    EXPECT_EQ(DisplayRecords::Heading(1).size(), common.size() + 3);
    // Both end in the same column: "14.025" starts at 33 and ends before 39, so the five letters
    // of "Freq." have to start at 34.
    EXPECT_EQ(DisplayRecords::Heading(1).indexOf(QLatin1String("Freq.")) + 5, common.indexOf(QLatin1String("14.025")) + 6);
    EXPECT_EQ(DisplayRecords::Heading(3).indexOf(QLatin1String("QSL-Via")), common.size() + 37);  // after the blank

    // A state already in the town's text is not repeated, an empty place still gets its separator
    // when a name follows, and empty parts at the end add nothing.
    const struct {
        const char *qslvia, *qth, *state, *name, *notes, *tail;
    } longs[] = {
        {"BURO", "Newington", "CT", "Hiram", "nice", " BURO - Newington CT - Hiram - nice"},
        {"", "Newington, CT", "CT", "", "", " - Newington, CT"},
        {"", "", "", "Hiram", "", " -  - Hiram"},
        {"", "", "", "", "", ""},
        {"DIRECT", "", "", "", "", " DIRECT"},
    };
    for (const auto& c : longs) {
        LogEntry e = Entry("W1AW", "W", "", "");
        e.x_qslvia = QString::fromLatin1(c.qslvia);
        e.x_qth = QString::fromLatin1(c.qth);
        e.x_state = QString::fromLatin1(c.state);
        e.x_name = QString::fromLatin1(c.name);
        e.x_notes = QString::fromLatin1(c.notes);
        const QString line = DisplayRecords::Line(3, e);
        // The common part is 57 characters long, so the tail is read from column 93, its leading
        // blank included.
        EXPECT_EQ(line.mid(common.size() + 36), QString::fromLatin1(c.tail)) << c.qth;
    }
}

TEST_F(Fixture, ConflictListingLeavesOutWhatAgrees)
{
    // Only a logged prefix that contradicts the one found for the call is listed; an empty one or
    // "?" is no conflict.
    const struct {
        const char* call;
        const char* prefix;
        bool listed;
    } cases[] = {{"W1AW", "VE", true}, {"W1AW", "W", false}, {"W1AW", "?", false},
                 {"W1AW", "", false},  {"QQ9ZZ", "W", false}, {"R1MV", "W", false}};
    for (const auto& c : cases) {
        const QString line = DisplayRecords::Line(7, Entry(c.call, c.prefix, "", ""));
        // An empty line is how type 7 leaves an entry out.
        EXPECT_EQ(!line.isEmpty(), c.listed) << c.call << " " << c.prefix;
        if (c.listed) {
            EXPECT_TRUE(line.endsWith(QLatin1String("W")));
        }
    }
}

TEST_F(Fixture, ListingsOfARealLog)
{
    EXPECT_FALSE(DisplayRecords::DisplayRecords(1, QString()));
    EXPECT_EQ(scope.ui.Records().last().text, QStringLiteral("Can't display entries - No log open."));

    NewLog();
    LogEntry cnf = Qso(QStringLiteral("W1AW"), QStringLiteral("01/02/24"), QStringLiteral("1200"), QStringLiteral("14.025"), QStringLiteral("CW"));
    cnf.x_qslrcvd = QStringLiteral("02/02/24");
    LogEntry out = Qso(QStringLiteral("VE3XX"), QStringLiteral("01/03/24"), QStringLiteral("1300"), QStringLiteral("7.010"), QStringLiteral("CW"));
    out.x_qslsent = QStringLiteral("02/03/24");
    // The apostrophe would end a quoted SQL string early if it were not escaped in the query
    // below.
    LogEntry quote = Qso(QStringLiteral("O'NEIL"), QStringLiteral("01/04/24"), QStringLiteral("1400"), QStringLiteral("21.010"), QStringLiteral("CW"));
    Save(cnf);
    Save(out);
    Save(quote);

    scope.ui.PushOK();  // the Report Options dialog: all entries, to the screen
    ASSERT_TRUE(DisplayRecords::DisplayRecords(1, QString())) << qPrintable(scope.ui.Texts().join('\n'));
    QList<ReportForm*> windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    const QList<QString>& lines = windows[0]->PageLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("01/02/24 1200 W1AW")) && lines[0].endsWith(QLatin1String("CNF")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("OUT")));
    EXPECT_TRUE(lines[2].endsWith(QLatin1String("   ")));
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral(" Display/Short"));
    EXPECT_EQ(main.modes.mid(main.modes.size() - 2), (QList<int>{12, 4}));

    // The call of a spot goes into the query through the quoting helper.
    windows[0]->Cleanup();
    Flush();
    scope.ui.ClearRecords();
    // No answer is queued this time: with a call given, type 6 has to run without raising a box,
    // which the empty record list confirms.
    ASSERT_TRUE(DisplayRecords::DisplayRecords(6, QStringLiteral("O'NEIL")));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << qPrintable(scope.ui.Texts().join('\n'));
    windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    ASSERT_EQ(windows[0]->PageLines().size(), 1);
    EXPECT_TRUE(windows[0]->PageLines()[0].contains(QLatin1String("O'NEIL")));
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral(" Display Entries for 'O'NEIL'"));

    EXPECT_FALSE(DisplayRecords::DisplayRecords(6, QString()));
    EXPECT_EQ(scope.ui.Records().last().text, QStringLiteral("No call set in current entry."));
}

TEST_F(Fixture, StopRequestShowsTheLinesSoFar)
{
    NewLog();
    for (int i = 0; i < 30; ++i)
        Save(Qso(QStringLiteral("QA%1AA").arg(i), QStringLiteral("01/02/24"), QStringLiteral("1200"), QStringLiteral("14.025"), QStringLiteral("CW")));
    // The listing polls once before each line, so the sixth poll stops it with five lines done.
    // The 30 entries make sure that it is the stop and not the end of the log that ends it.
    main.stopAfterPolls = 6;
    scope.ui.PushOK();
    ASSERT_TRUE(DisplayRecords::DisplayRecords(2, QString()));
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows()[0]->lReportLines, 5);
}
