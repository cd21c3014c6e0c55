// The fill actions of the entry fields and the callbook fill behind them.

#include "logwindow/tests/EntryFieldsFixture.h"
#include "platform/Clock.h"
#include "refdata/MCounties.h"
#include "refdata/MStates.h"

#include <functional>

namespace {

using Facts = QsoSources::CallbookFacts;

// A callbook that knows one record for every call it is asked about, and counts the questions.
struct Callbook {
    Facts facts;
    bool found = true;
    QStringList asked;
    void Install()
    {
        QsoSources::Seams().callbookSearchCached = [this](const QString& call, Facts& out) {
            asked << call;
            out = facts;
            return found;
        };
    }
};

}  // namespace

TEST_F(EntryFieldsTest, DateAndTimeNowFollowTheirOwnClocks)
{
    // 23:30 UTC on 9 March is 00:30 on 10 March an hour east.
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 3, 9), QTime(23, 30), Qt::UTC), 3600);
    TavoInfo& info = TavoInfo::Current();
    info.bEuroDate = true;
    const struct {
        bool utc;
        const char* field;
        int index;
        const char* expected;
    } cases[] = {
        {true, "QSLSentText", 0, "10/03/26"}, {true, "LOTWRcvdText", 0, "10/03/26"},
        {true, "AwardText", 3, "10/03/26"},   {true, "DateText", 0, "09/03/26"},
        {false, "DateText", 0, "10/03/26"},   {true, "TimeText", 0, "2330"},
        {false, "TimeOffText", 0, "0030"},
    };
    LogForm& form = LoadWithQsos(2);
    form.LogModeSwitch(9);
    for (const auto& c : cases) {
        info.bUseUTC = c.utc;
        QLineEdit* field = form.Field(c.field, c.index);
        field->clear();
        DoubleClick(field);
        EXPECT_EQ(field->text(), c.expected) << c.field << " utc " << c.utc;
        EXPECT_EQ(field->cursorPosition(), field->text().size());
    }
    info.bEuroDate = false;
    DoubleClick(form.Field("QSLRcvdText"));
    EXPECT_EQ(form.Field("QSLRcvdText")->text(), "03/10/26");
}

TEST_F(EntryFieldsTest, AFillWhileBrowsingStartsAModificationWithTheCaretAtTheEnd)
{
    // With the Modify button shown, the first click leaves the window browsing.
    TavoInfo::Current().bLogShowModifyButton = true;
    TavoInfo::Current().bUseUTC = false;
    Clock::ScopedFixed clock(QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC));
    LogForm& form = LoadWithQsos(2);
    QLineEdit* date = form.Field("DateText");
    DoubleClick(date);
    EXPECT_EQ(form.iLogMode, 6);
    EXPECT_EQ(date->text(), "03/09/26");
    EXPECT_EQ(form.focusWidget(), date);
    EXPECT_EQ(date->cursorPosition(), date->text().size());

    // Outside browsing and editing a double-click does nothing.
    form.LogModeSwitch(11);
    date->setText("x");
    form.FieldDoubleClick(0, date);
    EXPECT_EQ(date->text(), "x");
}

TEST_F(EntryFieldsTest, RigAndReportActions)
{
    MBandsModes::BandsModesInit();
    int64_t hz = 0;
    QString mode;
    QsoSources::Seams().rigInfoGet = [&](int64_t& f, QString& m, bool) {
        f = hz;
        m = mode;
        return true;
    };
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    QLineEdit* freq = form.Field("FreqText");
    QLineEdit* modeText = form.Field("ModeText");
    freq->setText("7.000");
    DoubleClick(freq);
    DoubleClick(modeText);
    EXPECT_EQ(freq->text(), "7.000");  // the rig said nothing
    EXPECT_EQ(modeText->text(), "");

    hz = 14025000;
    mode = "USB";
    DoubleClick(freq);
    DoubleClick(modeText);
    EXPECT_EQ(freq->text(), "14.025");
    EXPECT_EQ(modeText->text(), "USB");
    DoubleClick(form.Field("RSTOutText"));
    EXPECT_EQ(form.Field("RSTOutText")->text(), "59");
    modeText->setText("CW");
    DoubleClick(form.Field("RSTInText"));
    EXPECT_EQ(form.Field("RSTInText")->text(), "599");
}

// A re-read of the rig by double-click whose mode the rig reports in a code the reader has no name for
// (a frequency with no mode) leaves the Mode field as it was and says so on the status line; a rig that
// answers nothing, or a mode it can name, adds no word.
TEST_F(EntryFieldsTest, AModeTheReaderCannotNameIsSaidAndTheFieldKept)
{
    MBandsModes::BandsModesInit();
    const QString unnamed = "The rig's mode could not be named; the Mode field was left as it was";
    const struct {
        int64_t hz;
        const char* mode;
        const char* freqText;
        const char* modeText;
        QString status;
    } cases[] = {
        {14070000, "", "14.070", "USB", unnamed},  // a TS-890 in PSK: mode code "A"
        {0, "", "7.000", "USB", ""},              // the rig said nothing
        {14070000, "CW", "14.070", "CW", ""},
    };
    LogForm& form = LoadWithQsos(1);
    QLineEdit* freq = form.Field("FreqText");
    QLineEdit* mode = form.Field("ModeText");
    form.LogModeSwitch(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        QsoSources::Seams().rigInfoGet = [&](int64_t& f, QString& m, bool) {
            f = c.hz;
            m = c.mode;
            return true;
        };
        freq->setText("7.000");
        mode->setText("USB");
        form.LogComment(QString(), 0);
        DoubleClick(freq);
        DoubleClick(mode);
        EXPECT_EQ(freq->text(), c.freqText);
        EXPECT_EQ(mode->text(), c.modeText);
        EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(EntryFieldsTest, CountryPickerWritesOnlyTheClickedHalfWhileSearching)
{
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    LogForm& form = LoadWithQsos(1);
    QLineEdit* prefix = form.Field("PrefixText");
    QLineEdit* country = form.Field("CountryText");
    const struct {
        int mode;
        const char* clicked;
        const char* prefix;
        const char* country;
    } cases[] = {
        {5, "PrefixText", "G", "as was"},
        {5, "CountryText", "as was", "England"},
        {9, "CountryText", "G", "England"},
    };
    for (const auto& c : cases) {
        form.LogModeSwitch(c.mode);
        prefix->setText("as was");
        country->setText("as was");
        scope.ui.PushText("G4ABC");
        DoubleClick(form.Field(c.clicked));
        EXPECT_EQ(prefix->text(), c.prefix) << c.mode << c.clicked;
        EXPECT_EQ(country->text(), c.country) << c.mode << c.clicked;
    }
}

TEST_F(EntryFieldsTest, LookupActionsBeepOrOpenTheLookupWindow)
{
    QStringList looked;
    LogForm::Seams().CallbookLookupShow = [&looked](const QString& call) { looked << call; };
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    DoubleClick(form.Field("CallText"));  // empty: a beep only
    form.Field("CallText")->setText(" dl1abc ");
    DoubleClick(form.Field("CallText"));

    // The QSL Via word under the last mouse release, "/" counting as a letter.
    QLineEdit* via = form.Field("QSLViaText");
    via->setText("via EA5/DL1XYZ or bureau");
    const auto at = [&](int characters) {
        form.xQSLViaMouseX = float(Twips::FromPixelsX(form.fontMetrics().horizontalAdvance(via->text().left(characters))));
    };
    at(7);
    form.FieldDoubleClick(14, via);
    at(1);  // "via" holds no digit
    form.FieldDoubleClick(14, via);
    EXPECT_EQ(looked, (QStringList{"dl1abc", "EA5/DL1XYZ"}));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(EntryFieldsTest, CallbookFillRules)
{
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    const int england = MPrefixes::CallsignToPrefixIndex("G4ABC");
    Callbook callbook;
    callbook.Install();
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    auto text = [&form](const char* name, int index = 0) { return form.Field(name, index)->text(); };
    auto set = [&form](const char* name, const QString& value, int index = 0) { form.Field(name, index)->setText(value); };
    form.Field("CallText")->setText("G4ABC");

    // Not found, or found without an address: the note names the call.
    callbook.found = false;
    EXPECT_FALSE(form.FieldsSetFromCallbook("", 255, false, false));
    callbook.found = true;
    EXPECT_FALSE(form.FieldsSetFromCallbook("G4ABC", 255, false, false));
    EXPECT_EQ(scope.ui.Texts(), (QStringList{" not found in callbook.", "G4ABC not found in callbook."}));
    EXPECT_EQ(scope.ui.Records()[0].title, "Set Field from Callbook");
    // A callbook that could not answer says so instead of "not found".
    callbook.found = false;
    callbook.facts.sProblem = "Can't reach the callbook service to look up G4ABC";
    EXPECT_FALSE(form.FieldsSetFromCallbook("G4ABC", 255, false, false));
    EXPECT_EQ(scope.ui.Texts().last(), "Can't reach the callbook service to look up G4ABC.");
    callbook.facts.sProblem.clear();
    callbook.found = true;

    Facts& f = callbook.facts;
    f.sName = "Ann";
    f.sAddress = {"1 High St", "Leeds"};
    f.iPrefixIndex = england;
    f.iCQZone = 5;
    f.sState = "YK";
    f.sCounty = "West";
    f.sGrid = "IO93";
    f.sQSLVia = "";

    // Action 23 fills only what is empty; the single-field actions overwrite.
    set("NameText", "Bob");
    set("ZoneText", "?");
    set("AddressText", "Box 1", 4);
    DoubleClick(form.Field("NameText"));  // 20: replaces
    EXPECT_EQ(text("NameText"), "Ann");
    set("NameText", "Bob");
    form.FieldDoubleClick(23, form.Field("CallText"));
    EXPECT_EQ(text("NameText"), "Bob");
    EXPECT_EQ(text("ZoneText"), "05");
    EXPECT_EQ(text("PrefixText"), MPrefixes::Table().sCountryPrefix[size_t(england)]);
    EXPECT_EQ(text("CountryText"), "England");
    EXPECT_EQ(text("AddressText", 1), "");  // one filled box protects all five
    EXPECT_EQ(text("GridText"), "IO93");
    EXPECT_EQ(text("StateText"), "YK");
    EXPECT_EQ(text("CountyText"), "West");

    set("AddressText", "a", 3);
    DoubleClick(form.Field("AddressText", 2));  // 21
    EXPECT_EQ(QStringList({text("AddressText", 1), text("AddressText", 2), text("AddressText", 3),
                           text("AddressText", 4), text("AddressText", 5)}),
              (QStringList{"1 High St", "Leeds", "", "", ""}));

    // A QSL route found only among the address lines is written whole.
    f.sAddress = {"Ann", "QSL via M0XYZ", "Leeds"};
    set("QSLViaText", "");
    EXPECT_TRUE(form.FieldsSetFromCallbook("G4ABC", 64, false, false));
    EXPECT_EQ(text("QSLViaText"), "QSL via M0XYZ");

    // County before state, each skip test on the boxes as they are: no replace, an empty state box and
    // a county box with another county write neither.
    set("StateText", "");
    set("CountyText", "East");
    EXPECT_TRUE(form.FieldsSetFromCallbook("G4ABC", 4 | 8, false, false));
    EXPECT_EQ(text("StateText"), "");
    EXPECT_EQ(text("CountyText"), "East");

    // A designator that changes the country and the state writes none of their fields.
    f.bCountryOK = false;
    f.bStateOK = false;
    for (const char* name : {"PrefixText", "CountryText", "ZoneText", "StateText", "CountyText", "GridText"})
        set(name, "");
    EXPECT_TRUE(form.FieldsSetFromCallbook("G4ABC/W1", 255, true, false));
    for (const char* name : {"PrefixText", "CountryText", "ZoneText", "StateText", "CountyText", "GridText"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(text("NameText"), "Ann");
}

// Every value the fill writes goes into its box as typing it would leave it: one line, no longer than the
// box takes. The skip tests of county and state compare a box with the callbook's value in the form the fill
// writes it, so a county the fill normalised or cut does not keep the state out.
TEST_F(EntryFieldsTest, CallbookFillFitsEveryValueToItsBox)
{
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    Callbook callbook;
    callbook.Install();
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    form.Field("CallText")->setText("W0ABC");
    Facts& f = callbook.facts;
    f.iPrefixIndex = MPrefixes::CallsignToPrefixIndex("W0ABC");
    f.iCQZone = 4;
    f.sName = "Maximilian Alexander\nWorthington-Smythe of Ballwin";
    f.sAddress = {"Maximilian", "12 Main St\r\nApt 4", "QSL via " + QString(40, 'X')};
    f.sGrid = "EM38";
    const struct {
        const char* county;
        const char* state;
        const char* countyBox;  // what the boxes hold before the fill
        const char* stateBox;
        const char* countyAfter;
        const char* stateAfter;
    } cases[] = {
        {"St. Louis", "MO", "", "", "St Louis", "MO"},
        {"Colonial Heights City", "VA", "", "", "Colonial Heights Cit", "VA"},
        {"St.\r\nCharles", "MO", "", "", "St Charles", "MO"},
        // A county box that holds the callbook's county as the fill would write it lets the state in.
        {"St. Louis", "MO", "St Louis", "", "St Louis", "MO"},
        // Another county, or another state, still keeps the other out.
        {"St. Louis", "MO", "Jefferson", "", "Jefferson", ""},
        {"St. Louis", "MO", "", "IL", "", "IL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.county) + "/" + c.countyBox + "/" + c.stateBox);
        for (QLineEdit* box : form.Fields())
            if (box->objectName() != QLatin1String("CallText"))
                box->clear();
        form.Field("CountyText")->setText(c.countyBox);
        form.Field("StateText")->setText(c.stateBox);
        f.sCounty = c.county;
        f.sState = c.state;
        EXPECT_TRUE(form.FieldsSetFromCallbook("W0ABC", 255, false, false));
        EXPECT_EQ(form.Field("CountyText")->text(), c.countyAfter);
        EXPECT_EQ(form.Field("StateText")->text(), c.stateAfter);
        EXPECT_EQ(form.Field("NameText")->text(), "Maximilian Alexander Worthington-Smythe");
        EXPECT_EQ(form.Field("AddressText", 2)->text(), "12 Main St Apt 4");
        EXPECT_EQ(form.Field("QSLViaText")->text(), "QSL via " + QString(32, 'X'));
        EXPECT_EQ(form.Field("GridText")->text(), "EM38");
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(EntryFieldsTest, DisabledFieldsTakeNoClicks)
{
    LogForm& form = Load();  // no log: the fields are disabled
    QLineEdit* date = form.Field("DateText");
    ASSERT_FALSE(date->isEnabled());
    DoubleClick(date);
    QTest::mouseClick(date, Qt::RightButton);
    EXPECT_EQ(date->text(), "");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// A list or a prompt in front of the window gives the cursor back to the field it was opened from (or to
// the field the prompt names) once the window is active again.
TEST_F(EntryFieldsTest, APickerGivesTheCursorBackToItsField)
{
    MBandsModes::BandsModesInit();
    MStates::StatesInit();
    ASSERT_TRUE(MCounties::CountiesInit());
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    LogForm& form = LoadWithQsos(1);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct {
        const char* path;
        const char* field;  // where the cursor was and goes back to
        std::function<void()> run;
        const char* written;  // into the field
    } cases[] = {
        {"station County from the list", "StationCountyText",
         [&form, this] {
             form.SwitchInfoFrame(4, false);  // the own-station frame
             form.Field("StationStateText")->setText("TX");
             scope.ui.PushOK();  // the state's first county
             DoubleClick(form.Field("StationCountyText"));
         },
         "Anderson"},
        {"Mode from the list", "ModeText",
         [&form, this] {
             scope.ui.PushText("RTTY");
             form.PopupBuild("MODETEXT", -1);
             form.PopupCommand("ReqPopupListSelect");
         },
         "RTTY"},
        // Adding a QSO of a prefix that names no country: "Edit entry" sends the cursor to the prefix.
        {"country prompt during an add", "PrefixText",
         [&form, this] {
             form.Field("DateText")->setText("03/01/24");
             form.Field("TimeText")->setText("1200");
             form.Field("CallText")->setText("K1ABC");
             form.Field("PrefixText")->setText("QQ9");
             form.Field("FreqText")->setText("14.025");
             form.Field("ModeText")->setText("CW");
             scope.ui.PushText("4");
             QTest::keyClick(form.Field("ModeText"), Qt::Key_Return);
         },
         "QQ9"},
    };
    for (const auto& c : cases) {
        scope.ui.ClearRecords();
        form.LogModeSwitch(8);
        QLineEdit* field = form.Field(c.field);
        if (QString(c.field) == "PrefixText")
            form.Field("ModeText")->setFocus();
        else
            field->setFocus();
        c.run();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QCoreApplication::processEvents();
        EXPECT_EQ(scope.ui.Texts().size(), 1) << c.path << ": " << scope.ui.Texts().join(" | ").toStdString();
        EXPECT_EQ(form.iLogMode, 8) << c.path;
        EXPECT_EQ(field->text(), c.written) << c.path;
        EXPECT_EQ(QApplication::focusWidget(), field)
            << c.path << ": " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }
    MCounties::Data() = {};
}
