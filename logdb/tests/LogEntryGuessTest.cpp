// What a QSO completes before it is stored: country from the call or prefix (with the " Set Country"
// prompt answered each way), the US states and Canada's provinces, zones (with "Which Zone?"), the
// import's state texts, and the whole ValidateAndGuess.

#include "logdb/tests/LogEntryFixture.h"

namespace LogDbTest {
namespace {

// Checks how a QSO's empty fields are completed, through ValidateAndGuess for the whole path and
// through SetZone and SetQTHCountryState directly. Countries and zones come from the small prefix
// file the fixture loads, so an expected zone can be traced to a line there. Answers must be
// pushed before the call that prompts, because a prompt takes its answer from that queue.
// Afterwards the Ui records tell which prompts ran, and entryWindow tells which QSO was shown,
// what the status line holds and which field was marked. Loops whose cases prompt clear those
// recordings first, so that a case is judged on its own traces.
class GuessTest : public EntryFixture {
protected:
    // Runs the whole check of a good QSO with the given call (and state), verify flag as given.
    bool Guess(LogEntry& e, bool& verify) { return e.ValidateAndGuess(verify); }

    // Titles of the modal windows that were run (object names in the record text).
    QStringList Windows() const
    {
        // Message boxes are filtered out by style, so a box shown along the way cannot shift the
        // list. The separator is a bare colon, so the blank in "PfxForm: G4ABC" comes from the
        // recorded strings themselves.
        QStringList windows;
        for (const Ui::Record& r : scope.ui.Records()) {
            if (r.style == Ui::KindWindow)
                windows << r.text + ':' + r.title;
        }
        return windows;
    }
};

// These calls settle the country as unknown without a prompt, although verify is on. The /MM
// suffix counts in either case and outweighs the G that would otherwise give England.
TEST_F(GuessTest, MaritimeMobileAndUnknownCallsHaveNoCountry)
{
    for (const char* call : {"G4ABC/MM", "g4abc/mm", "?"}) {
        LogEntry e = Good(QString::fromLatin1(call));
        // A country left over from earlier must be wiped, so the field starts with a wrong value
        // instead of an empty one.
        e.x_country = QStringLiteral("England");
        bool verify = true;
        EXPECT_TRUE(Guess(e, verify)) << call;
        EXPECT_EQ(e.x_prefix, "?");
        EXPECT_EQ(e.x_country, "");
        EXPECT_EQ(e.x_zone, "?");
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(GuessTest, ACallThatResolvesIsTakenWithoutAQuestionUnlessGuessesAreVerified)
{
    // The prefix file gives G the single zone 14, so the zone follows from the country and needs
    // neither a state nor a prompt.
    LogEntry e = Good(QStringLiteral("m0xyz"));
    bool verify = false;
    EXPECT_TRUE(Guess(e, verify));
    EXPECT_EQ(e.x_prefix, "G");
    EXPECT_EQ(e.x_country, "England");
    EXPECT_EQ(e.x_zone, "14");
    EXPECT_EQ(e.x_callsign, "m0xyz") << "calls are upper-cased only by option";
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // The option sits in the shared settings object, so the half that expects "m0xyz" unchanged
    // has to run before this line. Once it is on, the station's own call and operator are
    // upper-cased along with the contact's call.
    TavoInfo::Current().bLogCallUpperCase = true;
    LogEntry upper = Good(QStringLiteral("m0xyz"));
    upper.x_oStationInfo.sMyCallsign = QStringLiteral("k1abc");
    upper.x_oStationInfo.sMyOperator = QStringLiteral("n1op");
    EXPECT_TRUE(Guess(upper, verify));
    EXPECT_EQ(upper.x_callsign, "M0XYZ");
    EXPECT_EQ(upper.x_oStationInfo.sMyCallsign, "K1ABC");
    EXPECT_EQ(upper.x_oStationInfo.sMyOperator, "N1OP");
}

TEST_F(GuessTest, VerifyingAGuessAnsweredEachWay)
{
    // In the first prompt's answer the number before the comma is the choice and the one after it
    // becomes the new verify flag. "Text:4,0" shows that the flag is taken over even when the
    // result is false, while Cancel leaves it as it was.
    const struct {
        const char* answer;    // scripted answers, "|" between them
        bool result;
        const char* prefix;
        bool verifyAfter;
    } cases[] = {
        {"Text:1,1", true, "G", true},     // use the guess, keep verifying
        {"Text:1,0", true, "G", false},    // use the guess, stop verifying
        {"Text:3", true, "?", true},       // set to ?
        {"Text:4,0", false, "", false},    // edit entry; the box is still read
        {"Cancel", false, "", true},       // cancel: back to the entry
        {"Text:2|Text:JA1ABC", true, "JA", true},  // the country picker chooses
        {"Text:2|Cancel", false, "", true},        // the picker is cancelled
    };
    for (const auto& c : cases) {
        // The prompts of the previous case would otherwise still be in the records, and
        // Windows().value(0) would look at the wrong window.
        scope.ui.ClearRecords();
        entryWindow.Clear();
        entryWindow.shown.clear();
        // Each part becomes one queued answer: "Text:2|Text:JA1ABC" gives 2 to the country prompt
        // and then JA1ABC to the picker that choice opens.
        for (const QString& a : QString::fromLatin1(c.answer).split('|'))
            scope.ui.Push(*Ui::Answer::Parse(a));
        LogEntry e = Good();
        bool verify = true;
        EXPECT_EQ(Guess(e, verify), c.result) << c.answer;
        // On a refusal the prefix stays empty; the guessed G is not left behind in the record.
        EXPECT_EQ(e.x_prefix, c.prefix) << c.answer;
        EXPECT_EQ(verify, c.verifyAfter) << c.answer;
        // Only the first window is compared, since the picker cases may add a second one.
        EXPECT_EQ(Windows().value(0), "PfxForm: G4ABC - Verify country guess") << c.answer;
        EXPECT_EQ(entryWindow.shown, QStringList{"G4ABC"}) << "the window shows the QSO first";
        EXPECT_EQ(entryWindow.status, "Logfile test - Entry 1 of 1") << "the status line is put back";
        // The prefix field is selected only when the operator is sent back to the entry; an
        // accepted answer marks nothing.
        EXPECT_EQ(entryWindow.fields, c.result ? QStringList{} : QStringList{"Select PrefixText(0)"}) << c.answer;
        // An answer left in the queue would be taken by the next case's prompt, so every case must
        // use up exactly what it pushed.
        EXPECT_EQ(scope.ui.PendingAnswers(), 0);
    }
}

TEST_F(GuessTest, EnteredPrefixIsUpperCasedOrAskedAbout)
{
    // The call alone would give G, so ending with JA proves that an entered prefix takes
    // precedence over the call.
    LogEntry e = Good();
    e.x_prefix = QStringLiteral("ja");
    bool verify = true;
    EXPECT_TRUE(Guess(e, verify));
    EXPECT_EQ(e.x_prefix, "JA");
    EXPECT_EQ(e.x_country, "Japan");
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << "an entered prefix is never verified";

    // The prefix is upper-cased before it is looked up, and it stays "ZZ" after the cancel, so the
    // operator returns to the normalised text and not to "zz".
    LogEntry unknown = Good();
    unknown.x_prefix = QStringLiteral("zz");
    scope.ui.PushCancel();
    EXPECT_FALSE(Guess(unknown, verify));
    EXPECT_EQ(Windows(), QStringList{"PfxForm: ZZ - Unknown prefix"});
    EXPECT_EQ(unknown.x_prefix, "ZZ");
    EXPECT_EQ(entryWindow.fields, QStringList{"Select PrefixText(0)"});

    // A call that resolves to nothing: the operator sets the country unknown.
    scope.ui.ClearRecords();
    // No line of the prefix file covers Q, so this prompt has no guess to offer and carries a
    // different title from the verify prompt. Choice 3 still completes the entry, with "?" as the
    // prefix.
    LogEntry nowhere = Good(QStringLiteral("Q1XYZ"));
    scope.ui.PushText(QStringLiteral("3"));
    EXPECT_TRUE(Guess(nowhere, verify));
    EXPECT_EQ(Windows(), QStringList{"PfxForm: Q1XYZ - Can't guess country"});
    EXPECT_EQ(nowhere.x_prefix, "?");
}

// Hawaii and Alaska have prefixes of their own, so the state can overrule the country the call
// gives, in both directions: K1ABC with HI becomes KH6, and KH6XX with MA becomes W.
TEST_F(GuessTest, USStateChoosesAmongMainlandHawaiiAndAlaska)
{
    // The prefix file lists zones 03, 04 and 05 for the USA, so a state is needed to pick one: MA
    // gives 05, while the unknown ZZ leaves "?". Text that is not recognised is cut to four
    // characters, "Zanzibar" to "Zanz". With an empty state the QTH is searched, and failing that
    // Hawaii and Alaska supply their own code. A province works like a state, but QC leaves the
    // zone open where ON gives 04.
    const struct {
        const char* call;
        const char* state;
        const char* qth;
        const char* prefix;
        const char* country;
        const char* stateAfter;
        const char* zone;
    } cases[] = {
        {"K1ABC", "HI", "", "KH6", "Hawaii", "HI", "31"},
        {"K1ABC", "hawaii", "", "KH6", "Hawaii", "HI", "31"},
        {"K1ABC", "Alaska", "", "KL7", "Alaska", "AK", "01"},
        {"KH6XX", "MA", "", "W", "USA", "MA", "05"},
        {"KL7XX", "ZZ", "", "W", "USA", "ZZ", "?"},
        {"K1ABC", "Zanzibar", "", "W", "USA", "Zanz", "?"},
        {"K1ABC", "Tri State", "", "W", "USA", "Tri", "?"},  // no blank left at the cut
        {"K1ABC", "", "Boston, Massachusetts", "W", "USA", "MA", "05"},
        {"K4ABC", "", "St. Petersburg, FL", "W", "USA", "FL", "05"},  // not "ST", a Texas section
        {"K3ABC", "DC", "", "W", "USA", "DC", "05"},  // the District keeps its code, zone of Maryland
        {"K3ABC", "Washington, D.C.", "", "W", "USA", "DC", "05"},
        {"K3ABC", "mdc", "", "W", "USA", "MD", "05"},
        {"KH6XX", "", "", "KH6", "Hawaii", "HI", "31"},
        {"KL7XX", "", "", "KL7", "Alaska", "AK", "01"},
        {"VE3ABC", "ontario", "", "VE", "Canada", "ON", "04"},
        {"VE2ABC", "QC", "", "VE", "Canada", "QC", "?"},
        {"VE3ABC", "", "", "VE", "Canada", "", "?"},
        {"G4ABC", "Middlesex", "", "G", "England", "Midd", "14"},
    };
    for (const auto& c : cases) {
        LogEntry e = Good(QString::fromLatin1(c.call));
        e.x_state = QString::fromLatin1(c.state);
        e.x_qth = QString::fromLatin1(c.qth);
        // With verify off a guess from the call is not asked about, which is why the whole table
        // can run without queued answers.
        bool verify = false;
        EXPECT_TRUE(Guess(e, verify)) << c.call << " " << c.state;
        EXPECT_EQ(e.x_prefix, c.prefix) << c.call << " " << c.state;
        EXPECT_EQ(e.x_country, c.country) << c.call << " " << c.state;
        EXPECT_EQ(e.x_state, c.stateAfter) << c.call << " " << c.state;
        EXPECT_EQ(e.x_zone, c.zone) << c.call << " " << c.state;
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// The prefix file knows the country only as Serbia; the older names are derived from the QSO date.
// The name changes on February 3, 2003 and again on June 28, 2006, and the rows sit on both sides
// of each boundary. An unknown date gives the oldest name.
TEST_F(GuessTest, SerbiaCarriesItsOldNamesByDate)
{
    const struct {
        const char* date;
        bool euro;
        const char* country;
    } cases[] = {
        {"02/02/03", false, "Yugoslavia"},
        {"02/03/03", false, "Serbia and Montenegro"},
        {"06/27/06", false, "Serbia and Montenegro"},
        {"06/28/06", false, "Serbia"},
        {"27/06/06", true, "Serbia and Montenegro"},
        {"28/06/06", true, "Serbia"},
        {"?", false, "Yugoslavia"},
    };
    for (const auto& c : cases) {
        TavoInfo::Current().bEuroDate = c.euro;
        // The country is filled in along two paths, from a prefix the operator entered and from
        // the call, and both have to apply the dated name.
        for (bool entered : {false, true}) {
            LogEntry e = Good(QStringLiteral("YU1AA"));
            e.x_qsodate = QString::fromLatin1(c.date);
            if (entered)
                e.x_prefix = QStringLiteral("YU");
            bool verify = false;
            EXPECT_TRUE(Guess(e, verify)) << c.date;
            EXPECT_EQ(e.x_prefix, "YU");
            EXPECT_EQ(e.x_country, c.country) << c.date << (entered ? " entered" : " from the call");
        }
    }
}

// SetZone is called directly here, on records holding little more than a prefix and a zone, so
// that its order of decisions shows without the country guess before it.
TEST_F(GuessTest, ZoneOfCountriesOtherThanTheUSAndCanada)
{
    // An existing zone wins, then a country's only zone, then a prompt if prompts are allowed.
    // China has 23, 24 and 27, so without prompts an empty zone becomes "?" and the call still
    // succeeds.
    const struct {
        const char* prefix;
        const char* zone;
        bool prompts;
        const char* zoneAfter;
    } cases[] = {
        {"BY", "24", true, "24"},    // a zone that is set stays
        {"W", "03", false, "03"},
        {"G", "?", true, "?"},       // "?" stays outside the US and Canada
        {"G", "", true, "14"},       // a country of one zone
        {"BY", "", false, "?"},      // several zones and no prompts
        {"?", "", true, "?"},
        {"W", "?", false, "?"},      // no state: not known
    };
    for (const auto& c : cases) {
        LogEntry e;
        e.x_prefix = QString::fromLatin1(c.prefix);
        e.x_zone = QString::fromLatin1(c.zone);
        EXPECT_TRUE(e.SetZone(c.prompts)) << c.prefix << c.zone;
        EXPECT_EQ(e.x_zone, c.zoneAfter) << c.prefix << c.zone;
    }
    LogEntry stateKnown;
    stateKnown.x_prefix = QStringLiteral("W");
    stateKnown.x_state = QStringLiteral("CA");
    stateKnown.x_zone = QStringLiteral("?");
    EXPECT_TRUE(stateKnown.SetZone(false));
    EXPECT_EQ(stateKnown.x_zone, "03") << "a W station's state gives its zone even over ?";

    // This has to come after the table, because several rows allow prompts and none of them may
    // lead to one.
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // A prefix that names no country cannot give a zone.
    LogEntry stray;
    // Unlike "?", which is an accepted unknown, an unlisted prefix makes SetZone fail, report a
    // fault and send the operator to the zone field.
    stray.x_prefix = QStringLiteral("ZZ");
    EXPECT_FALSE(stray.SetZone(true));
    EXPECT_EQ(entryWindow.Faults(), QStringList{"SetZone syserr..."});
    EXPECT_EQ(entryWindow.fields, QStringList{"Select ZoneText(0)"});
}

TEST_F(GuessTest, WhichZoneIsAskedForACountryOfSeveral)
{
    // This backend takes over from the fixture's for the rest of the test, so answers have to be
    // pushed to ui; scope.ui would not hand them out here.
    ZoneLabelUi ui;
    Ui::ScopedBackend backend(ui);
    const struct {
        const char* answer;  // empty: nobody answers
        bool result;
        const char* zone;
    } cases[] = {
        {"Text:24", true, "24"},
        {"Text:7", true, "07"},
        {"Text:?", true, "?"},
        {"Text:", false, ""},
        {"Cancel", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        entryWindow.Clear();
        entryWindow.shown.clear();
        // Pushing nothing leaves the prompt unanswered, and that must end like a cancel: false,
        // with the zone still empty.
        if (*c.answer)
            ui.Push(*Ui::Answer::Parse(QString::fromLatin1(c.answer)));
        LogEntry e = Good(QStringLiteral("BY1AA"));
        e.x_prefix = QStringLiteral("BY");
        // A typed zone is normalised like any other, so "7" is stored as "07". It is also accepted
        // although China does not have it, since the label only suggests zones.
        EXPECT_EQ(e.SetZone(true), c.result) << c.answer;
        EXPECT_EQ(e.x_zone, c.zone) << c.answer;
        // The label lists the zones of the prefix file's 232427 from last to first. Taking the
        // last label with value() gives an empty string, not an invalid access, if no prompt ran.
        EXPECT_EQ(ui.blurbs.value(ui.blurbs.size() - 1), "Zone could be 27, 24, 23");
        EXPECT_EQ(entryWindow.shown, QStringList{"BY1AA"});
        EXPECT_TRUE(entryWindow.Commented("Select Zone...", LogWindowLink::CommentBeep));
        EXPECT_EQ(entryWindow.status, "Logfile test - Entry 1 of 1");
        EXPECT_EQ(entryWindow.fields, c.result ? QStringList{} : QStringList{"Select ZoneText(0)"});
    }
    // The counter belongs to EntryWindow and is not reset in the loop, so it adds up to one
    // repaint for each case, cancelled ones included.
    EXPECT_EQ(entryWindow.refreshes, int(std::size(cases)));

    // ValidateAndGuess asks only when zone prompts are on.
    LogEntry quiet = Good(QStringLiteral("BY1AA"));
    bool verify = false;
    EXPECT_TRUE(quiet.ValidateAndGuess(verify));
    EXPECT_EQ(quiet.x_zone, "?");
    // With the option off, the same record was completed with "?" in silence; only the setting
    // differs between the two halves.
    TavoInfo::Current().bLogZonePrompts = true;
    ui.PushText(QStringLiteral("23"));
    LogEntry asked = Good(QStringLiteral("BY1AA"));
    EXPECT_TRUE(asked.ValidateAndGuess(verify));
    EXPECT_EQ(asked.x_zone, "23");
}

// Validation comes first, so a bad time means no guess and no prompt, even though verify is on and
// the call would resolve to China.
TEST_F(GuessTest, ValidationFaultStopsBeforeAnyGuess)
{
    LogEntry e = Good(QStringLiteral("BY1AA"));
    e.x_qsotime = QStringLiteral("2500");
    bool verify = true;
    EXPECT_FALSE(e.ValidateAndGuess(verify));
    EXPECT_EQ(e.x_prefix, "");
    EXPECT_EQ(e.x_zone, "");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_EQ(entryWindow.Faults(), QStringList{"Time must be 0000-2359, use ? for unknown"});
}

TEST_F(GuessTest, ImportedStateOrSectionText)
{
    // A state or province sets country, state and QTH together, and the code is appended after a
    // comma only if the QTH has text: "Boston" becomes "Boston, MA", while an empty one becomes
    // "MA". A section such as EMA is reduced to its state. PR and VI are countries of their own
    // here, so they change prefix and country but leave state and QTH alone.
    const struct {
        const char* text;
        const char* qth;
        const char* prefix;
        const char* country;
        const char* state;
        const char* qthAfter;
    } cases[] = {
        {"ma", "Boston", "W", "USA", "MA", "Boston, MA"},
        {"EMA", "", "W", "USA", "MA", "MA"},
        {"ak", "Nome", "KL7", "Alaska", "AK", "Nome, AK"},
        {"PR", "San Juan", "KP4", "Puerto Rico", "old", "San Juan"},
        {"vi", "", "KP2", "Virgin Is.", "old", ""},
        {"Ontario", "", "VE", "Canada", "ON", "ON"},
        {"PAC", "Honolulu", "pfx", "cty", "old", "Honolulu"},
        {"Atlantis", "", "pfx", "cty", "old", ""},
        {"", "", "pfx", "cty", "old", ""},
    };
    for (const auto& c : cases) {
        LogEntry e;
        // The placeholders are values no lookup could produce, so finding them afterwards proves
        // that a field was not touched, as with PAC and Atlantis.
        e.x_prefix = QStringLiteral("pfx");
        e.x_country = QStringLiteral("cty");
        e.x_state = QStringLiteral("old");
        e.x_qth = QString::fromLatin1(c.qth);
        e.SetQTHCountryState(QString::fromLatin1(c.text));
        EXPECT_EQ(e.x_prefix, c.prefix) << c.text;
        EXPECT_EQ(e.x_country, c.country) << c.text;
        EXPECT_EQ(e.x_state, c.state) << c.text;
        EXPECT_EQ(e.x_qth, c.qthAfter) << c.text;
    }
}

}  // namespace
}  // namespace LogDbTest
