// The station info dialog: its checks as data (StationInfoCheck) and the dialog around them: what the
// boxes show afterwards, the country entry, the county question, the frames and the values handed back.

#include "logdb/StationInfoCheck.h"
#include "logdb/StationInfoForm.h"
#include "logdb/tests/LogDbFixture.h"
#include "refdata/MCounties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

namespace {

using LogDbTest::Fixture;
using StationInfoCheck::Box;

// The prefix file of the log tests (Canada, the United States, Serbia ...) and two counties of New York.
class StationForm : public Fixture {
protected:
    // The base SetUp comes first because it prepares the install directory, and both files must be
    // written before the loads read them. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        Fixture::SetUp();
        TestSupport::WriteBytes(install.filePath("Counties.lst"), "AK District 1\r\nNY Albany\r\nNY Bronx\r\n");
        TestSupport::WriteBytes(install.filePath("Alaska.lst"), "1:Juneau\r\n");
        ASSERT_TRUE(MCounties::CountyListLoad()) << qPrintable(scope.ui.Texts().join('|'));
        ASSERT_TRUE(MCounties::AlaskaListLoad()) << MCounties::Data().iCountyCount;
    }
    // The county tables belong to the process, not to the form; emptying them keeps this small
    // list out of tests that run later.
    void TearDown() override { MCounties::Data() = {}; }

    QLineEdit* Text(const char* name) { return form.findChild<QLineEdit*>(name); }
    QComboBox* Country() { return form.findChild<QComboBox*>("CountryNames"); }
    // Fills the boxes from "Name=value" pairs, as an unattended run does.
    void Type(const QString& pairs) { form.TextAnswer(pairs); }

    // Constructed with the fixture, so before SetUp has loaded the county lists; the tests
    // therefore call FrameSelect first, which fills the boxes from a StationInfo.
    StationInfoForm form;
};

// Builds the check's input from pairs of member pointer and text, so a case names just the boxes
// it fills and the others stay empty.
StationInfoCheck::Fields Typed(std::initializer_list<std::pair<QString StationInfoCheck::Fields::*, const char*>> texts)
{
    StationInfoCheck::Fields f;
    for (const auto& [field, text] : texts)
        f.*field = QString::fromLatin1(text);
    return f;
}

}  // namespace

TEST_F(StationForm, ChecksNormaliseOrNameTheFailingBox)
{
    using F = StationInfoCheck::Fields;
    const QString latHelp = StationInfoCheck::LatitudeHelp();
    // Seconds become hundredths of a minute: 43 53 30 N has 30/60 = 0.5, stored as 43 53.50 N, and
    // 72 11 15 W has 15/60 = 0.25, stored as 72 11.25 W. Numbers are padded with zeros, "eu5" to
    // EU-005 and zone "5" to "05".
    const struct {
        F typed;
        // When one of two boxes that belong together is empty, the empty one gets the focus: a
        // latitude alone points to Box::Longitude, and a county alone to Box::State.
        Box focus;  // Box::None: accepted
        QString message;
        // A member pointer to the value a row is about; nullptr in the refused rows, where no
        // stored value is compared.
        QString StationInfo::*field;
        QString stored;
    } cases[] = {
        {Typed({{&F::sLatitude, "43 53 30 N"}, {&F::sLongitude, "72 11 15 W"}}), Box::None, "", &StationInfo::sMyLatitude,
         "43 53.50 N"},
        {Typed({{&F::sLatitude, " 43 53.5 n"}, {&F::sLongitude, "72 11.25 w"}}), Box::None, "", &StationInfo::sMyLongitude,
         "72 11.25 W"},
        {Typed({{&F::sIOTA, "eu5"}}), Box::None, "", &StationInfo::sMyIOTA, "EU-005"},
        {Typed({{&F::sGrid, "fn42HN"}}), Box::None, "", &StationInfo::sMyGrid, "FN42hn"},
        {Typed({{&F::sCQZone, "5"}}), Box::None, "", &StationInfo::sMyCQZone, "05"},
        {Typed({{&F::sState, "new york"}, {&F::sCounty, "albany"}}), Box::None, "", &StationInfo::sMyCounty, "Albany"},
        {Typed({{&F::sCity, "  Troy "}}), Box::None, "", &StationInfo::sMyCity, "Troy"},
        // A pasted line end, tab or control character is a blank.
        {Typed({{&F::sCity, "Troy\x1bNY\t"}}), Box::None, "", &StationInfo::sMyCity, "Troy NY"},
        {Typed({{&F::sCall, "W1AW\x07\r\n"}}), Box::None, "", &StationInfo::sMyCallsign, "W1AW"},
        {Typed({{&F::sCQZone, "41"}}), Box::CQZone, "Zone must be 1-40", nullptr, ""},
        {Typed({{&F::sITUZone, "0"}}), Box::ITUZone, "ITU Zone must be 1-90", nullptr, ""},
        {Typed({{&F::sLatitude, "43 53 N"}}), Box::Longitude, "If Latitude is set Longitude must also be set", nullptr,
         ""},
        {Typed({{&F::sLongitude, "72 11 W"}}), Box::Latitude, "If Longitude is set Latitude must also be set", nullptr,
         ""},
        {Typed({{&F::sState, "Atlantis"}}), Box::State, "Unknown state/province", nullptr, ""},
        {Typed({{&F::sCounty, "Albany"}}), Box::State, "If County is set State must also be set", nullptr, ""},
    };
    for (const auto& c : cases) {
        const StationInfoCheck::Result r = StationInfoCheck::Run(c.typed, false, QString());
        EXPECT_EQ(r.bOK, c.focus == Box::None) << qPrintable(r.sMessage);
        EXPECT_EQ(r.focus, c.focus) << qPrintable(c.message);
        EXPECT_EQ(r.sMessage, c.message);
        if (c.field) {
            EXPECT_EQ(r.values.*c.field, c.stored);
        }
    }

    // A latitude the check refuses: its message with the help on how to write one.
    const auto bad = StationInfoCheck::Run(Typed({{&F::sLatitude, "95 00 N"}, {&F::sLongitude, "72 11 W"}}), false, QString());
    EXPECT_EQ(bad.focus, Box::Latitude);
    EXPECT_TRUE(bad.sMessage.endsWith(latHelp));
    // The help is just the tail of the message, so something that says what is wrong must stand
    // before it.
    EXPECT_GT(bad.sMessage.size(), latHelp.size());
    // The text begins with two line ends because it is appended to the message and has to be set
    // off from it by a blank line.
    EXPECT_EQ(latHelp, "\r\n\r\nLatitude values should be entered as degrees and minutes followed by N or S - all "
                       "separated by spaces.  The minutes value can have a fractional part.\r\n\r\nFor example: "
                       "43 53.50 N \r\n\r\nLatitude values can also be entered as degrees, minutes, and seconds "
                       "followed by N or S - all separated by spaces.\r\n\r\nFor example: 43 53 30 N ");
}

TEST_F(StationForm, OkStoresTheNormalFormsWhileTheCoordinateBoxesKeepWhatWasTyped)
{
    StationInfo start;
    start.sMyPrefix = "W";
    // The country is not among the typed pairs below; it comes from the prefix "W" in start, which
    // selects the entry in the country list.
    form.FrameSelect("My Station Info", start, false, false);
    EXPECT_EQ(form.windowTitle(), " My Station Info");
    EXPECT_EQ(Country()->currentText(), "United States   (W)");
    // The blanks around the call and the city are dropped, but the call keeps its small letters
    // because bLogCallUpperCase is off here. "bronx" can be checked because the state "ny" is
    // given with it.
    Type("Call=qx1ab ;Latitude=43 53 30 N;Longitude=72 11 15 W;IOTA=eu5;Grid=fn42HN;CQZone=5;ITUZone=8;City= Troy ;"
         "State=ny;County=bronx");
    // Shown first so that isVisible() being false after OK proves that OK closed the dialog; a
    // form that was not shown would pass that check anyway.
    form.show();
    form.OKClick();
    ASSERT_TRUE(form.bOKFlag) << qPrintable(scope.ui.Texts().join('|'));
    EXPECT_FALSE(form.isVisible());

    const StationInfo& v = form.oInfo;
    const QStringList stored = {v.sMyCallsign, v.sMyLatitude, v.sMyLongitude, v.sMyIOTA, v.sMyGrid, v.sMyCQZone,
                                v.sMyITUZone, v.sMyCity, v.sMyState, v.sMyCounty, v.sMyPrefix, v.sMyCountry};
    // oInfo holds the normal forms in the order of the list above; the prefix and country at its
    // end come from the selected country, not from a typed box.
    EXPECT_EQ(stored, (QStringList{"qx1ab", "43 53.50 N", "72 11.25 W", "EU-005", "FN42hn", "05", "08", "Troy", "NY",
                                   "Bronx", "W", "United States"}));
    EXPECT_EQ(Text("LatitudeText")->text(), "43 53 30 N");
    EXPECT_EQ(Text("IOTAText")->text(), "EU-005");
    EXPECT_EQ(Text("GridText")->text(), "FN42hn");
    EXPECT_EQ(Text("StateText")->text(), "NY");
    EXPECT_TRUE(v.sInfoName.isEmpty());
}

TEST_F(StationForm, AFailureKeepsTheDialogOpenWithTheFocusOnTheBox)
{
    form.FrameSelect("My Station Info", StationInfo(), false, false);
    form.show();
    form.activateWindow();
    Type("IOTA=eu5;CQZone=41");
    form.OKClick();
    EXPECT_FALSE(form.bOKFlag);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records().first().title, "Station Info");
    // The dialog ends the check's message with a full stop: StationInfoCheck::Run itself returns
    // "Zone must be 1-40".
    EXPECT_EQ(scope.ui.Records().first().text, "Zone must be 1-40.");
    EXPECT_EQ(Text("IOTAText")->text(), "EU-005");  // checked before the zone failed
    EXPECT_EQ(form.focusWidget(), Text("CQZoneText"));
}

TEST_F(StationForm, StateChoosesTheHomeCountryOnlyWhenNoneIsChosen)
{
    // A stored value longer than its box allows is shown and checked whole.
    StationInfo start;
    start.sMyState = "Ontario";
    form.FrameSelect("My Station Info", start, false, false);
    EXPECT_EQ(Country()->currentIndex(), -1);
    // With no country chosen, the state decides it: "Ontario" is found as a province, so its code
    // ON replaces it in the box and Canada becomes the country.
    form.OKClick();
    EXPECT_EQ(Text("StateText")->text(), "ON");
    EXPECT_EQ(form.oInfo.sMyCountry, "Canada");

    // The same form goes on with what the first OK left in it. The country typed here replaces
    // Canada, and the state is then treated by the rules for YU.
    Type("State=Tx;Country=YU");
    form.OKClick();
    EXPECT_EQ(form.oInfo.sMyState, "Tx");  // Serbia has no list to check it against
    EXPECT_EQ(form.oInfo.sMyPrefix, "YU");
    EXPECT_EQ(form.oInfo.sMyCountry, "Serbia");

    // A prefix of no country in use shows none, and OK then stores none.
    StationInfo gone;
    gone.sMyPrefix = "*OK";
    gone.sMyCountry = "Czechoslovakia";
    form.FrameSelect("My Station Info", gone, false, false);
    EXPECT_EQ(Country()->currentIndex(), -1);
    // The list itself must lack the old country too, otherwise a user could still choose it by
    // hand.
    for (int i = 0; i < Country()->count(); ++i)
        EXPECT_FALSE(Country()->itemText(i).contains("Czechoslovakia"));
    // There is no state and no call in this record, so neither can supply a country and both
    // values end up empty.
    form.OKClick();
    EXPECT_EQ(form.oInfo.sMyPrefix, "");
    EXPECT_EQ(form.oInfo.sMyCountry, "");
}

// The state box takes a state or province written out, key by key, and stores its code, which fits the
// log's field; a text kept as typed (an entity without a list) must fit that field itself.
TEST_F(StationForm, AStateWrittenOutIsTypedWholeAndStoredAsWhatTheFieldHolds)
{
    // The limit applies to what is stored, not to what is typed: "Prince Edward Island" has 20
    // characters but is stored as PE, while "Vojvodina" has no code to shorten it and its 9
    // characters exceed the 4 allowed. "Vojv" just fits.
    const struct {
        const char* prefix;  // the country chosen, "" none
        const char* typed;
        const char* kept;    // nullptr: refused
    } cases[] = {
        {"", "Ontario", "ON"},
        {"", "Prince Edward Island", "PE"},
        {"W", "Santa Clara Valley", "CA"},
        {"W", "Washington, D.C.", "DC"},
        {"YU", "Vojv", "Vojv"},
        {"YU", "Vojvodina", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, so that no state or country chosen by an earlier OK affects
        // this one.
        StationInfoForm dialog;
        StationInfo start;
        start.sMyPrefix = QString::fromLatin1(c.prefix);
        dialog.FrameSelect("My Station Info", start, false, false);
        QLineEdit* state = dialog.findChild<QLineEdit*>("StateText");
        // Real key events, as a user would send them: a length limit on the box that suited the
        // stored code would cut the name, and the next check would show it.
        QTest::keyClicks(state, QString::fromLatin1(c.typed));
        EXPECT_EQ(state->text(), c.typed);
        scope.ui.ClearRecords();
        dialog.OKClick();
        EXPECT_EQ(dialog.bOKFlag, c.kept != nullptr);
        if (c.kept)
            EXPECT_EQ(dialog.oInfo.sMyState, c.kept);
        else
            EXPECT_EQ(scope.ui.Texts(), QStringList{"State/Province can hold at most 4 characters."});
    }
}

// A country left empty is taken from the own call, as a QSO's is from its call; a chosen one stays.
TEST_F(StationForm, TheCountryLeftEmptyIsTheOwnCalls)
{
    // The rows show the order of precedence: a country chosen in the list comes first, then one
    // given by the state, then the one of the call. Small letters and the "/4" in "w1aw/4" do not
    // disturb the lookup.
    const struct {
        const char* typed;
        const char* prefix;
        const char* country;
    } cases[] = {
        {"Call=YU1AB", "YU", "Serbia"},
        {"Call=w1aw/4", "W", "United States"},
        {"Call=YU1AB;Country=OK", "OK", "Czech Republic"},
        {"Call=YU1AB;State=ON", "VE", "Canada"},  // the province chose first
        {"Call=R1MV", "", ""},                         // an entity no longer in use
        {"Call=", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StationInfoForm dialog;
        dialog.FrameSelect("My Station Info", StationInfo(), false, false);
        dialog.TextAnswer(c.typed);
        dialog.OKClick();
        // OK is accepted in the last two rows as well: a call that yields no country, or no call
        // at all, is not an error and just leaves prefix and country empty.
        ASSERT_TRUE(dialog.bOKFlag) << qPrintable(scope.ui.Texts().join('|'));
        EXPECT_EQ(dialog.oInfo.sMyPrefix, c.prefix);
        EXPECT_EQ(dialog.oInfo.sMyCountry, c.country);
        const QComboBox* shown = dialog.findChild<QComboBox*>("CountryNames");
        // The list must agree with the stored prefix: an entry is selected exactly when the
        // expected prefix is not empty, which its first character tells.
        EXPECT_EQ(shown->currentIndex() >= 0, *c.prefix != 0);
    }
}

TEST_F(StationForm, AStateIsCheckedOnlyForAnEntityWithAListAndTheDistrictKeepsDC)
{
    // "ny" stays in small letters under YU because nothing is looked up there, while "md" under W
    // becomes MD. With no country chosen the state is looked up and also sets the country: "on"
    // gives ON and Canada. "Vo" is then refused, and the country stays empty.
    const struct {
        const char* prefix;  // the country chosen, "" none
        const char* state;
        const char* kept;    // nullptr: refused with "Unknown state/province"
        const char* country;
    } cases[] = {
        {"YU", "Vo", "Vo", "Serbia"},
        {"YU", "ny", "ny", "Serbia"},
        {"W", "dc", "DC", "United States"},
        {"W", "D.C.", "DC", "United States"},
        {"W", "md", "MD", "United States"},
        {"", "dc", "DC", "United States"},
        {"", "on", "ON", "Canada"},
        {"VE", "BC", "BC", "Canada"},
        {"W", "Vo", nullptr, "United States"},
        {"", "Vo", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.state);
        StationInfoForm dialog;
        StationInfo start;
        start.sMyPrefix = QString::fromLatin1(c.prefix);
        dialog.FrameSelect("My Station Info", start, false, false);
        // Set after FrameSelect, which loads the boxes from start and would replace the text with
        // start's empty state.
        dialog.findChild<QLineEdit*>("StateText")->setText(QString::fromLatin1(c.state));
        scope.ui.ClearRecords();
        dialog.OKClick();
        EXPECT_EQ(dialog.bOKFlag, c.kept != nullptr);
        if (c.kept) {
            EXPECT_EQ(dialog.oInfo.sMyState, c.kept);
            EXPECT_EQ(dialog.oInfo.sMyCountry, c.country);
            EXPECT_TRUE(scope.ui.Texts().isEmpty()) << qPrintable(scope.ui.Texts().join('|'));
        } else {
            EXPECT_EQ(scope.ui.Texts(), QStringList{"Unknown state/province."});
            // After a refusal the list is compared instead of oInfo: the country chosen before OK
            // must still be selected, and with none chosen the text is empty.
            const QString shown = dialog.findChild<QComboBox*>("CountryNames")->currentText();
            // An entry reads "United States   (W)"; cutting it at the three blanks and the bracket
            // leaves the name. An empty text gives an empty name.
            EXPECT_EQ(shown.section("   (", 0, 0), c.country);
        }
    }
}

// A county is looked up in its US state only for a country of the county list, or while none is
// chosen; another country's county is kept as typed and needs no state.
TEST_F(StationForm, ACountyIsCheckedOnlyForACountryOfTheCountyList)
{
    // The same county text meets different rules: "4601" is kept under YU but questioned under W,
    // and also with no country chosen. "albany" under ny takes the spelling of the list, Albany.
    const struct {
        const char* prefix;  // the country chosen, "" none
        const char* state;
        const char* county;
        const char* kept;  // nullptr: refused with the box's text
        const char* told;
    } cases[] = {
        {"YU", "Vo", "4601", "4601", ""},
        {"YU", "", "Novi Sad", "Novi Sad", ""},
        {"W", "ny", "albany", "Albany", ""},
        {"W", "NY", "4601", nullptr,
         "County \"4601\" contains illegal character \"4\", do you want to select the county from a list?"},
        {"", "NY", "4601", nullptr,
         "County \"4601\" contains illegal character \"4\", do you want to select the county from a list?"},
        {"W", "", "Albany", nullptr, "If County is set State must also be set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.state + " " + c.county);
        StationInfoForm dialog;
        StationInfo start;
        start.sMyPrefix = QString::fromLatin1(c.prefix);
        dialog.FrameSelect("My Station Info", start, false, false);
        dialog.findChild<QLineEdit*>("StateText")->setText(QString::fromLatin1(c.state));
        dialog.findChild<QLineEdit*>("CountyText")->setText(QString::fromLatin1(c.county));
        scope.ui.ClearRecords();
        // An answer is queued just for the rows that end in a question; the other refusals are
        // plain messages, and the accepted rows show no box.
        if (QString::fromLatin1(c.told).endsWith("from a list?"))
            scope.ui.PushNo();
        dialog.OKClick();
        EXPECT_EQ(dialog.bOKFlag, c.kept != nullptr);
        // The joined texts are compared whole, so an accepted row, whose text is "", also proves
        // that no box appeared.
        EXPECT_EQ(scope.ui.Texts().join('|'), c.told);
        if (c.kept) {
            EXPECT_EQ(dialog.oInfo.sMyCounty, c.kept);
        }
    }
}

TEST_F(StationForm, AnUnknownCountyAsksWhetherToPickItFromTheList)
{
    form.FrameSelect("My Station Info", StationInfo(), false, false);
    form.show();
    form.activateWindow();
    // No country is chosen, so the county is looked up in the given state, where the list written
    // by SetUp has Albany and Bronx but no "Nowhere".
    Type("State=NY;County=Nowhere");
    scope.ui.PushNo();
    form.OKClick();
    EXPECT_FALSE(form.bOKFlag);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records().first().title, " Set Station Info");
    EXPECT_EQ(scope.ui.Records().first().style, 36);
    EXPECT_TRUE(scope.ui.Records().first().text.endsWith(", do you want to select the county from a list?"));
    EXPECT_EQ(form.focusWidget(), Text("CountyText"));

    // Yes opens the picker; the county chosen there fills the boxes for the next OK.
    scope.ui.ClearRecords();
    // Two answers are queued in the order they are asked for: Yes to the question, then the
    // picker's choice, written as state and county as in the county file.
    scope.ui.PushYes();
    scope.ui.PushText("NY Bronx");
    form.OKClick();
    // Choosing a county does not complete this OK: it just fills the box, and a second OK checks
    // the boxes again and accepts them.
    EXPECT_FALSE(form.bOKFlag);
    EXPECT_EQ(Text("CountyText")->text(), "Bronx");
    form.OKClick();
    EXPECT_TRUE(form.bOKFlag);
    EXPECT_EQ(form.oInfo.sMyCounty, "Bronx");
}

TEST_F(StationForm, FramesAndFillButtons)
{
    // A call other than the one in start, so that the check after LoadClick can tell that the
    // boxes were filled from the program's own station info and not from the record passed to
    // FrameSelect.
    TavoInfo::Current().oStationInfo->sMyCallsign = "QX9ZZ";
    StationInfo start;
    start.sMyCallsign = "QX1AB";
    form.FrameSelect("Change Station Info for Multiple Records", start, true, true);
    auto* buttons = form.findChild<QGroupBox*>("FieldButtonsFrame");
    auto* options = form.findChild<QGroupBox*>("OptionsFrame");
    // isVisibleTo asks whether the frame would show if the form did; the form is not shown in this
    // test, so isVisible() would be false for both frames.
    EXPECT_TRUE(buttons->isVisibleTo(&form));
    EXPECT_TRUE(options->isVisibleTo(&form));
    EXPECT_LT(buttons->y(), options->y());

    auto* dontReplace = form.findChild<QCheckBox*>("OptionDontReplace");
    auto* dontClear = form.findChild<QCheckBox*>("OptionDontClear");
    dontReplace->setChecked(true);
    dontClear->setChecked(true);
    form.LoadClick();
    EXPECT_EQ(Text("CallText")->text(), "QX9ZZ");
    // Load clears both options; that is why the one needed is checked again before Clear and
    // before OK.
    EXPECT_FALSE(dontReplace->isChecked() || dontClear->isChecked());
    dontClear->setChecked(true);
    form.ClearClick();
    EXPECT_EQ(Text("CallText")->text(), "");
    EXPECT_FALSE(dontClear->isChecked());
    dontReplace->setChecked(true);
    // Just dontReplace is checked at this point, so after OK the two flags must differ, which
    // would reveal a mix-up between them.
    form.OKClick();
    EXPECT_TRUE(form.bOptionDontReplaceData);
    EXPECT_FALSE(form.bOptionDontClearData);

    StationInfoForm plain;
    plain.FrameSelect("My Station Info", start, false, false);
    EXPECT_FALSE(plain.findChild<QGroupBox*>("FieldButtonsFrame")->isVisibleTo(&plain));
    EXPECT_FALSE(plain.findChild<QGroupBox*>("OptionsFrame")->isVisibleTo(&plain));
    // Hidden frames must give up their space: the same form without them asks for less height.
    EXPECT_LT(plain.sizeHint().height(), form.sizeHint().height());
}

TEST_F(StationForm, CallsAreTypedInCapitalsWhenTheOptionsSaySo)
{
    form.FrameSelect("My Station Info", StationInfo(), false, false);
    QTest::keyClicks(Text("CallText"), "qx1ab/p");
    EXPECT_EQ(Text("CallText")->text(), "qx1ab/p");
    // Switched on while the form is open, so the option has to be read at typing time and not just
    // when the form is filled.
    TavoInfo::Current().bLogCallUpperCase = true;
    QTest::keyClicks(Text("OperatorText"), "qx2cd");
    EXPECT_EQ(Text("OperatorText")->text(), "QX2CD");
    // The call was typed while the option was off and is still in small letters; OK turns it into
    // capitals in the box as well as in the stored value.
    form.OKClick();
    EXPECT_EQ(Text("CallText")->text(), "QX1AB/P");
    EXPECT_EQ(form.oInfo.sMyCallsign, "QX1AB/P");
}
