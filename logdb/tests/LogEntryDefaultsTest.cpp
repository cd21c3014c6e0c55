// The values a new QSO starts from: the clock, the radio, the current "him" call, reports that follow
// the mode, fixed values, the callbook fill and the own station.

#include "logdb/tests/LogEntryFixture.h"

#include "core/MVerify.h"
#include "core/Tavo.h"

namespace LogDbTest {
namespace {

// Checks the two stages in which a LogEntry gets its starting values. SetDefaultValues takes them
// from the clock, the radio, the "him" call or fixed texts; SetDefaultValuesLate works on an entry
// that already has its call or mode, adapting the reports and filling from the callbook. Rig and
// Callbook put lambdas into QsoSources::Seams() that give prepared answers and note the questions
// in rigAsked and searched. A test sets up d, the options and these hooks, runs one stage and
// compares the entry's fields.
class DefaultsTest : public EntryFixture {
protected:
    // A radio that answers with the given frequency and mode and notes each question's debug switch.
    void Rig(int64_t hz, const QString& mode, bool answers = true)
    {
        // The lambda keeps its own copies of the frequency and mode but writes to this object's
        // rigAsked, so it must not be called once the test object is gone. The question is noted
        // before the refusal, so a silent radio counts as asked; it leaves f and m as they were.
        QsoSources::Seams().rigInfoGet = [this, hz, mode, answers](int64_t& f, QString& m, bool debug) {
            rigAsked << debug;
            if (!answers)
                return false;
            f = hz;
            m = mode;
            return true;
        };
    }
    // A callbook that knows one set of facts for every call.
    void Callbook(const QsoSources::CallbookFacts& facts)
    {
        // The type must be set as well as the hook: without a callbook type the late fill returns
        // false.
        TavoInfo::Current().sCallbookType = QStringLiteral("XMLQRZ");
        // The facts are copied into the lambda. A test that changes its facts afterwards has to
        // call Callbook again, or the old ones are still served.
        QsoSources::Seams().callbookSearchCached = [this, facts](const QString& call, QsoSources::CallbookFacts& f) {
            searched << call;
            f = facts;
            return true;
        };
    }

    QList<bool> rigAsked;
    QStringList searched;
    LogEntryDefaults d;
};

TEST_F(DefaultsTest, DateAndTimeComeFromTheClockOrTheDefaults)
{
    // 02:07 UTC less five hours is 21:07 on the day before, so the local row must change the date
    // as well as the hour.
    Clock::SetFixed(QDateTime(QDate(2024, 6, 1), QTime(2, 7), Qt::UTC), -5 * 3600);
    d.bUseCurrentDate = d.bUseCurrentTime = true;
    const struct {
        bool utc;
        bool euro;
        const char* date;
        const char* time;
    } cases[] = {
        {true, false, "06/01/24", "0207"},
        {false, false, "05/31/24", "2107"},
        {true, true, "01/06/24", "0207"},
    };
    for (const auto& c : cases) {
        TavoInfo::Current().bUseUTC = c.utc;
        TavoInfo::Current().bEuroDate = c.euro;
        LogEntry e;
        EXPECT_TRUE(e.SetDefaultValues(d));
        EXPECT_EQ(e.x_qsodate, c.date);
        EXPECT_EQ(e.x_qsotime, c.time);
    }

    // With both clock switches off, the texts are taken as they stand, even the "?" for an unknown
    // date.
    LogEntryDefaults fixed;
    fixed.sDate = QStringLiteral("?");
    fixed.sTime = QStringLiteral("1234");
    LogEntry e;
    EXPECT_TRUE(e.SetDefaultValues(fixed));
    EXPECT_EQ(e.x_qsodate, "?");
    EXPECT_EQ(e.x_qsotime, "1234");
}

// A clock that passes midnight between two readings: the date and the time are of one moment, never the
// old day with the new day's 0000 (a day early), in UTC as in local time and across the year's end.
TEST_F(DefaultsTest, DateAndTimeAreOfOneReadingOfTheClock)
{
    d.bUseCurrentDate = d.bUseCurrentTime = true;
    const struct {
        bool utc;
        int offset;  // seconds east of Greenwich
        QDateTime at;
        const char* date;
        const char* time;
    } cases[] = {
        {true, 0, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), "12/31/24", "2359"},
        {false, 3600, QDateTime(QDate(2024, 6, 1), QTime(22, 59, 59, 999), Qt::UTC), "06/01/24", "2359"},
        {false, -5 * 3600, QDateTime(QDate(2025, 1, 1), QTime(4, 59, 59, 999), Qt::UTC), "12/31/24", "2359"},
    };
    for (const auto& c : cases) {
        TavoInfo::Current().bUseUTC = c.utc;
        // In the last row, 04:59:59.999 UTC less five hours is 23:59:59.999 on 31 December. A
        // second reading, one millisecond later, would give 0000 on 1 January, so taking date and
        // time from separate readings would fail here.
        Clock::SetFixed(c.at, c.offset, 1);  // every reading moves the clock on by a millisecond
        LogEntry e;
        EXPECT_TRUE(e.SetDefaultValues(d));
        EXPECT_EQ(e.x_qsodate + ' ' + e.x_qsotime, QString(c.date) + ' ' + c.time) << c.offset;
    }
}

TEST_F(DefaultsTest, FixedValuesAreCopiedAndOtherFieldsLeftAlone)
{
    d.sCall = QStringLiteral("W1AW");
    d.sFreq = QStringLiteral("7.030");
    d.sMode = QStringLiteral("CW");
    d.sRSTIn = QStringLiteral("57");
    // The empty report is copied too and shows as the gap after 57 in the joined text below.
    d.sRSTOut = QStringLiteral("");
    d.sPrefix = QStringLiteral("W");
    d.sCountry = QStringLiteral("USA");
    d.sPower = QStringLiteral("100");
    d.sQSLSent = QStringLiteral("?");
    d.sQSLRcvd = QStringLiteral("01/02/24");
    d.sZone = QStringLiteral("05");
    d.sName = QStringLiteral("Hiram");
    d.sQTH = QStringLiteral("Newington");
    d.sQSLVia = QStringLiteral("bureau");
    d.sNotes = QStringLiteral("test");
    LogEntry e;
    // Grid and state are set on the entry beforehand and get no value from d, so they must come
    // through unchanged.
    e.x_grid = QStringLiteral("FN31");
    e.x_state = QStringLiteral("CT");
    EXPECT_TRUE(e.SetDefaultValues(d));
    const QStringList got = {e.x_callsign, e.x_frequency, e.x_mode, e.x_rstin, e.x_rstout, e.x_prefix,
                             e.x_country, e.x_power, e.x_qslsent, e.x_qslrcvd, e.x_zone, e.x_name,
                             e.x_qth, e.x_qslvia, e.x_notes, e.x_grid, e.x_state};
    EXPECT_EQ(got.join('|'), "W1AW|7.030|CW|57||W|USA|100|?|01/02/24|05|Hiram|Newington|bureau|test|FN31|CT");
    EXPECT_TRUE(rigAsked.isEmpty()) << "the radio is asked only when it gives a value";
}

TEST_F(DefaultsTest, HimCallInAnyCaseTakesTheCurrentHimCallTrimmed)
{
    for (const char* call : {"#HIM", "#him", "#Him"}) {
        d.sCall = QString::fromLatin1(call);
        Tavo::Get().sHimCall = QStringLiteral("  DL1ABC ");
        LogEntry e;
        EXPECT_TRUE(e.SetDefaultValues(d));
        EXPECT_EQ(e.x_callsign, "DL1ABC") << call;
        Tavo::Get().sHimCall.clear();
        // The same entry is filled again, so an empty "him" call has to clear the DL1ABC left by
        // the first fill.
        EXPECT_TRUE(e.SetDefaultValues(d));
        EXPECT_EQ(e.x_callsign, "") << call;
    }
}

TEST_F(DefaultsTest, StockReportsFollowTheMode)
{
    const struct {
        const char* report;
        const char* mode;
        const char* freq;
        const char* expected;
    } cases[] = {
        {"599", "SSB", "14.200", "59"},
        {"599", "CW", "14.200", "599"},
        {"59", "CW", "", "599"},
        {"59", "RTTY", "", "599"},
        {"599", "WARBLE", "", "59"},       // a mode nobody knows
        {"59", "", "14.025", "599"},       // no mode: the frequency's band segment
        {"599", "", "14.250", "59"},
        {"57", "CW", "", "57"},            // any other report is the operator's
    };
    for (const auto& c : cases) {
        // Both reports get the same text, so each row checks the received and the sent report
        // against one expected value.
        d.sRSTIn = d.sRSTOut = QString::fromLatin1(c.report);
        d.sMode = QString::fromLatin1(c.mode);
        d.sFreq = QString::fromLatin1(c.freq);
        LogEntry e;
        EXPECT_TRUE(e.SetDefaultValues(d));
        EXPECT_EQ(e.x_rstin, c.expected) << c.report << " " << c.mode << " " << c.freq;
        EXPECT_EQ(e.x_rstout, c.expected) << c.report << " " << c.mode << " " << c.freq;
    }
}

TEST_F(DefaultsTest, RadioGivesFrequencyAndModeOrNothing)
{
    d.bUseRigFreq = d.bUseRigMode = true;
    // Frequency and mode differ from what the radio will give, so a fallback to the defaults would
    // show in the results.
    d.sFreq = QStringLiteral("7.000");
    d.sMode = QStringLiteral("SSB");
    d.sRSTIn = QStringLiteral("599");

    // No rig part installed: nothing, never 0.000.
    LogEntry none;
    EXPECT_TRUE(none.SetDefaultValues(d));
    EXPECT_EQ(none.x_frequency, "");
    EXPECT_EQ(none.x_mode, "");

    Rig(14025000, QStringLiteral("CW"));
    LogEntry e;
    EXPECT_TRUE(e.SetDefaultValues(d));
    EXPECT_EQ(e.x_frequency, "14.025");
    EXPECT_EQ(e.x_mode, "CW");
    // The default mode SSB would have turned 599 into 59; it stays because the report follows the
    // CW that the radio gave.
    EXPECT_EQ(e.x_rstin, "599");
    EXPECT_EQ(rigAsked, QList<bool>{false}) << "asked once for both";

    // A microwave frequency beyond 32 bits of Hz.
    Rig(10368100000LL, QStringLiteral("USB"));
    // With the radio's mode switched off, the frequency still comes from the radio while the mode
    // is the default SSB, not the USB it answers. The 10368100000 Hz exceed the 4294967295 that 32
    // bits can hold and must arrive as 10368.100 MHz.
    d.bUseRigMode = false;
    // This own callsign turns on the debug switch that is passed to the radio hook; in the call
    // before it was false.
    TavoInfo::Current().oStationInfo->sMyCallsign = QStringLiteral("trxprobe");
    LogEntry microwave;
    EXPECT_TRUE(microwave.SetDefaultValues(d));
    EXPECT_EQ(microwave.x_frequency, "10368.100");
    EXPECT_EQ(microwave.x_mode, "SSB");
    EXPECT_EQ(rigAsked.last(), true) << "the rig's debug mode";

    // A rig that fails still leaves what it set; the defaults are not used.
    Rig(0, QString(), false);
    d.bUseRigMode = true;
    LogEntry silent;
    EXPECT_TRUE(silent.SetDefaultValues(d));
    EXPECT_EQ(silent.x_frequency, "");
    EXPECT_EQ(silent.x_mode, "");
    // A radio that merely answers false is passed over without a message, unlike the exception in
    // the next test.
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(DefaultsTest, AFailureIsReportedAndKeepsWhatWasSet)
{
    d.sDate = QStringLiteral("06/01/24");
    d.bUseRigFreq = true;
    // The hook throws instead of returning false, which takes the error path: SetDefaultValues
    // catches it, shows one message and returns false.
    QsoSources::Seams().rigInfoGet = [](int64_t&, QString&, bool) -> bool {
        throw RtException(RtErr::DeviceUnavailable);
    };
    LogEntry e;
    EXPECT_FALSE(e.SetDefaultValues(d));
    // The date is set before the radio is asked, and the failure does not take it back.
    EXPECT_EQ(e.x_qsodate, "06/01/24");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Set Defaults");
    EXPECT_EQ(scope.ui.Records()[0].style, 48);
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't set default values.\r\n(8012) The device is not available.");
}

TEST_F(DefaultsTest, LateReportsFollowTheModeOnlyWhenThereIsOne)
{
    const struct {
        const char* report;
        const char* mode;
        const char* expected;
    } cases[] = {
        {"599", "", "599"}, {"59", "", "59"}, {"599", "FM", "59"}, {"59", "PSK31", "599"},
        {"599", "?", "59"}, {"579", "FM", "579"},
    };
    for (const auto& c : cases) {
        LogEntry e;
        e.x_rstin = e.x_rstout = QString::fromLatin1(c.report);
        e.x_mode = QString::fromLatin1(c.mode);
        // The frequency lies in the CW segment, where the first stage turns 59 into 599 when there
        // is no mode. The late stage leaves 59 alone in that case, so it goes by the mode only. A
        // "?" counts as a mode, an unknown one, and gives 59.
        e.x_frequency = QStringLiteral("14.025");
        EXPECT_TRUE(e.SetDefaultValuesLate(d));
        EXPECT_EQ(e.x_rstin, c.expected) << c.report << " " << c.mode;
        EXPECT_EQ(e.x_rstout, c.expected) << c.report << " " << c.mode;
    }
}

TEST_F(DefaultsTest, CallbookFillsFreeFieldsAndAlwaysTheCountry)
{
    QsoSources::CallbookFacts cb;
    // The 40th character is the blank after "forty,", so a plain cut to 40 would end in a blank;
    // 39 characters remain.
    cb.sName = QStringLiteral("Yoshi Tanaka, a name longer than forty, by far");
    cb.sAddress = {QStringLiteral("Yoshi Tanaka"), QStringLiteral("1-2-3 Chiyoda"), QStringLiteral("Tokyo"),
                   QStringLiteral("QSL via JA1XYZ"), QStringLiteral("Japan")};
    cb.iPrefixIndex = MPrefixes::PrefixToIndex(QStringLiteral("JA"));
    cb.iCQZone = 25;
    // The state holds four characters and the grid eight, so "Tokyo-to" becomes "Toky" and
    // "PM95vq12ab" loses its last pair.
    cb.sState = QStringLiteral("Tokyo-to");
    cb.sCounty = QStringLiteral("Ward 7");
    cb.sGrid = QStringLiteral("PM95vq12ab");
    Callbook(cb);
    d.bUseCBInfo = true;

    LogEntry e;
    e.x_callsign = QStringLiteral("JA1ABC");
    // Prefix and country are already filled and wrong for this call: the callbook replaces them,
    // although it leaves other filled fields alone. The "?" in the zone counts as free and gives
    // way to 25.
    e.x_prefix = QStringLiteral("G");
    e.x_country = QStringLiteral("England");
    e.x_zone = QStringLiteral("?");
    e.x_qth = QString();
    EXPECT_TRUE(e.SetDefaultValuesLate(d));
    // One search has to serve all the fields of the entry.
    EXPECT_EQ(searched, QStringList{"JA1ABC"});
    EXPECT_EQ(e.x_name, "Yoshi Tanaka, a name longer than forty,") << "no blank is left at the cut";
    EXPECT_EQ(e.x_prefix, "JA");
    EXPECT_EQ(e.x_country, "Japan");
    EXPECT_EQ(e.x_zone, "25");
    EXPECT_EQ(e.x_state, "Toky");
    EXPECT_EQ(e.x_county, "Ward 7") << "a county the normaliser refuses keeps the callbook's text";
    EXPECT_EQ(e.x_grid, "PM95vq12");
    QString grid = e.x_grid, message;
    EXPECT_TRUE(MVerify::GridVerify(grid, message)) << "the kept locator passes the record's own check";
    EXPECT_EQ(grid, "PM95vq12");
    EXPECT_EQ(e.x_qslvia, "QSL via JA1XYZ");
    EXPECT_EQ(e.x_qth, "") << "the QTH is never filled from the callbook";
    QStringList address;
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        address << e.x_address(i);
    EXPECT_EQ(address.join('|'), "Yoshi Tanaka|1-2-3 Chiyoda|Tokyo|QSL via JA1XYZ|Japan");

    // Filled fields stay; address lines only when all five are empty; a zone that is set stays.
    LogEntry filled;
    filled.x_callsign = QStringLiteral("JA1ABC");
    filled.x_name = QStringLiteral("Yosh");
    filled.x_qslvia = QStringLiteral("direct");
    filled.x_state = QStringLiteral("XX");
    filled.x_county = QStringLiteral("Here");
    filled.x_grid = QStringLiteral("PM96");
    filled.x_zone = QStringLiteral("24");
    filled.x_address(3, QStringLiteral("kept"));
    EXPECT_TRUE(filled.SetDefaultValuesLate(d));
    const QStringList kept = {filled.x_name, filled.x_qslvia, filled.x_state, filled.x_county, filled.x_grid,
                              filled.x_zone, filled.x_address(1), filled.x_address(3), filled.x_prefix};
    EXPECT_EQ(kept.join('|'), "Yosh|direct|XX|Here|PM96|24||kept|JA");

    // Values cut to their fields where the cut falls after a blank keep none at the end: an address line,
    // the QSL route (the callbook's own, or from an address line), the state and the grid.
    cb.sAddress = {QString(99, 'a') + " z", QStringLiteral("QSL via JA1XYZ, direct or by the bureau please")};
    // The first address line is 101 characters with a blank as its 100th, and this route has its
    // blank at the 40th. Cut and trimmed they keep 99 and 39 characters; likewise "New York" ends
    // as "New" and the grid as "JN58td".
    cb.sQSLVia = QStringLiteral("direct to JA1XYZ or via the JARL bureau only");
    cb.sState = QStringLiteral("New York");
    cb.sGrid = QStringLiteral("JN58td  Munich");
    Callbook(cb);
    LogEntry cut;
    cut.x_callsign = QStringLiteral("JA1ABC");
    EXPECT_TRUE(cut.SetDefaultValuesLate(d));
    EXPECT_EQ(QStringList({cut.x_address(1), cut.x_qslvia, cut.x_state, cut.x_grid}).join('|'),
              QString(99, 'a') + "|direct to JA1XYZ or via the JARL bureau|New|JN58td");
    // Without a route of its own, the callbook's second address line supplies it, and that text is
    // cut and trimmed in the same way.
    cb.sQSLVia.clear();
    Callbook(cb);
    LogEntry routed;
    routed.x_callsign = QStringLiteral("JA1ABC");
    EXPECT_TRUE(routed.SetDefaultValuesLate(d));
    EXPECT_EQ(routed.x_qslvia, "QSL via JA1XYZ, direct or by the bureau");
}

TEST_F(DefaultsTest, CallbookRoutesDesignatorsAndRefusals)
{
    QsoSources::CallbookFacts cb;
    // The second line is a route and is taken with its own spelling; the third has no blank after
    // VIA and does not count, as the next entry shows by having it alone.
    cb.sAddress = {QStringLiteral("A. Person"), QStringLiteral("qsl via K1XX"), QStringLiteral("QSL VIAK2YY")};
    cb.iPrefixIndex = MPrefixes::PrefixToIndex(QStringLiteral("W"));
    cb.iCQZone = 5;
    cb.sState = QStringLiteral("MA");
    // The county comes back as "Middlesex": a name the normaliser accepts is stored in its form,
    // unlike "Ward 7" above.
    cb.sCounty = QStringLiteral("middlesex");
    d.bUseCBInfo = true;

    // An address line starting "QSL VIA " in any case names the route.
    Callbook(cb);
    LogEntry route;
    route.x_callsign = QStringLiteral("K1ABC");
    EXPECT_TRUE(route.SetDefaultValuesLate(d));
    EXPECT_EQ(route.x_qslvia, "qsl via K1XX");
    EXPECT_EQ(route.x_county, "Middlesex");

    cb.sAddress = {QStringLiteral("QSL VIAK2YY")};
    Callbook(cb);
    LogEntry noBlank;
    noBlank.x_callsign = QStringLiteral("K1ABC");
    EXPECT_TRUE(noBlank.SetDefaultValuesLate(d));
    EXPECT_EQ(noBlank.x_qslvia, "");

    // A designator that moves the station: neither country nor state from the callbook.
    cb.bCountryOK = false;
    // With both flags off, the entry's own KH6 stays and the facts' zone 5, state and county are
    // all left out, so nothing of the home station is mixed into the portable one.
    cb.bStateOK = false;
    Callbook(cb);
    LogEntry portable;
    portable.x_callsign = QStringLiteral("K1ABC/KH6");
    portable.x_prefix = QStringLiteral("KH6");
    EXPECT_TRUE(portable.SetDefaultValuesLate(d));
    EXPECT_EQ(portable.x_prefix, "KH6");
    EXPECT_EQ(portable.x_zone, "");
    EXPECT_EQ(portable.x_state, "");
    EXPECT_EQ(portable.x_county, "");

    // Known without an address: the quiet fill gives no message and fills what it can.
    cb = QsoSources::CallbookFacts();
    // The facts start afresh here, which also sets aside the two flags and the address of the
    // cases before.
    cb.sName = QStringLiteral("Al");
    Callbook(cb);
    LogEntry bare;
    bare.x_callsign = QStringLiteral("K1ABC");
    EXPECT_TRUE(bare.SetDefaultValuesLate(d));
    EXPECT_EQ(bare.x_name, "Al");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // Nothing to fill: no call, no callbook set up, or the call not found.
    LogEntry noCall;
    // The callbook is still wanted, so an entry without a call makes the fill return false.
    EXPECT_FALSE(noCall.SetDefaultValuesLate(d));
    TavoInfo::Current().sCallbookType.clear();
    EXPECT_FALSE(bare.SetDefaultValuesLate(d));
    Callbook(cb);
    // This replaces only the search. Callbook(cb) just before has set the type again, so the false
    // result comes from the call not being found.
    QsoSources::Seams().callbookSearchCached = [](const QString&, QsoSources::CallbookFacts&) { return false; };
    EXPECT_FALSE(bare.SetDefaultValuesLate(d));
    d.bUseCBInfo = false;
    // The failing search is still installed, yet the result is true, because with the switch off
    // the callbook is no longer needed.
    EXPECT_TRUE(bare.SetDefaultValuesLate(d)) << "no callbook wanted";
}

TEST_F(DefaultsTest, StationInfoIsCopiedWholeEmptyValuesIncluded)
{
    StationInfo station;
    station.sInfoName = QStringLiteral("Portable");
    station.sMyCallsign = QStringLiteral("K1ABC/P");
    station.sMyGrid = QStringLiteral("FN42");
    LogEntry e;
    // The entry starts with a different name and a county the new station lacks. The county must
    // be emptied, or a portable station would keep the home county, while sInfoName is the one
    // value here that stays as it was.
    e.x_oStationInfo.sInfoName = QStringLiteral("Home");
    e.x_oStationInfo.sMyCallsign = QStringLiteral("K1ABC");
    e.x_oStationInfo.sMyCounty = QStringLiteral("Middlesex");
    EXPECT_TRUE(e.SetDefaultStationInfoValues(station));
    EXPECT_EQ(e.x_oStationInfo.sMyCallsign, "K1ABC/P");
    EXPECT_EQ(e.x_oStationInfo.sMyGrid, "FN42");
    EXPECT_EQ(e.x_oStationInfo.sMyCounty, "");
    EXPECT_EQ(e.x_oStationInfo.sInfoName, "Home");
}

}  // namespace
}  // namespace LogDbTest
