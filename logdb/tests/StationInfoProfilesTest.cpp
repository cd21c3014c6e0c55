// Station info profiles: the profile methods of the station record over a real log, and the profiles
// dialog that the station info dialog opens.

#include "core/StationInfo.h"
#include "logdb/StationInfoForm.h"
#include "logdb/StationInfoProfiles.h"
#include "logdb/tests/LogDbFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using LogDbTest::Fixture;

// Builds a record with just these three values set; without a zone, sMyCQZone is an empty string.
StationInfo Station(const QString& name, const QString& call, const QString& cqZone = {})
{
    StationInfo s;
    s.sInfoName = name;
    s.sMyCallsign = call;
    s.sMyCQZone = cqZone;
    return s;
}

// A current log open, the station record's links pointing at it.
class Profiles : public Fixture {
protected:
    // The base set-up comes first, because NewLog needs what it prepares. Clearing the records
    // last means a test's checks on the shown texts see only what the test itself caused.
    void SetUp() override
    {
        Fixture::SetUp();
        StationInfoForm::LinksInstall();
        NewLog();
        scope.ui.ClearRecords();
    }
    // The links are reached through a static accessor and so outlast the test. Putting back
    // default ones keeps a replaced FormRun from reaching the next test.
    void TearDown() override { StationInfo::Seams() = StationInfo::Links(); }

    QString ProfileRows()
    {
        // Rows joins fields with '|' and rows with ' / '. Ordering by InfoIndex shows whether a
        // save rewrote a row in place or added one at the end. Rows with an empty name belong to
        // QSOs and are left out.
        return Rows("SELECT MyInfoName, MyCall, MyCQZone FROM StationInfo WHERE MyInfoName <> '' ORDER BY InfoIndex");
    }
};

}  // namespace

TEST_F(Profiles, SavingUnderAKnownNameInAnyCaseRewritesThatRow)
{
    ASSERT_TRUE(Station("Portable", "qx1ab", "5").ProfileSave());
    ASSERT_TRUE(Station("Home", "QX9ZZ").ProfileSave());
    ASSERT_TRUE(Station("portable", "QX1AB/P", "14").ProfileSave());
    // Three saves leave two rows. The third matched 'Portable' without regard to case and rewrote
    // it in place, so it still comes before Home, now with the new spelling of the name. Home was
    // saved without a zone, which is stored as -2.
    EXPECT_EQ(ProfileRows(), "portable|QX1AB/P|14 / Home|QX9ZZ|-2");

    StationInfo loaded = Station("PORTABLE", "");
    ASSERT_TRUE(loaded.ProfileLoad());
    // The record takes the name as stored, not the spelling it was asked for with.
    EXPECT_EQ(loaded.sInfoName, "portable");
    EXPECT_EQ(loaded.sMyCallsign, "QX1AB/P");
    EXPECT_EQ(loaded.sMyCQZone, "14");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(Profiles, NamesAreTakenAsTheyAreWrittenNeverAsSqlOrPatterns)
{
    // A quote, leading comparison signs, wildcards of two dialects and a whole statement: each
    // would change the result if the name were pasted into SQL or matched as a pattern. The calls
    // QX0 to QX7 follow the list positions, so a load that hits the wrong row shows.
    const QStringList names = {"O'Brien's shack", "<5", "=x", "~", "!", "P*", "P%", "'; DELETE FROM StationInfo; --"};
    for (const QString& name : names)
        ASSERT_TRUE(Station(name, "QX" + QString::number(names.indexOf(name))).ProfileSave()) << qPrintable(name);
    // 'Pa' fits both P* and P% as patterns, so a delete that treated 'P*' as one would take this
    // row too and spoil the count below.
    ASSERT_TRUE(Station("Pa", "QXPA").ProfileSave());
    for (const QString& name : names) {
        StationInfo s = Station(name, "");
        ASSERT_TRUE(s.ProfileLoad()) << qPrintable(name);
        EXPECT_EQ(s.sMyCallsign, "QX" + QString::number(names.indexOf(name)));
    }
    ASSERT_TRUE(Station("O'Brien's shack", "").ProfileDelete());
    ASSERT_TRUE(Station("P*", "").ProfileDelete());
    // Eight listed names and 'Pa' make nine; two deletes leave 7.
    EXPECT_EQ(Rows("SELECT count(*) FROM StationInfo WHERE MyInfoName <> ''"), "7");
    EXPECT_FALSE(Station("O'Brien's shack", "").ProfileLoad());
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Profile 'O'Brien's shack' not found."});
    // Deleting a name that has no row succeeds, while loading one fails with a message.
    EXPECT_TRUE(Station("never saved", "").ProfileDelete());
}

TEST_F(Profiles, ZonesAndCallsKeepTheirStoredForms)
{
    StationInfo s = Station("z", "qx1ab", "5");
    s.sMyITUZone = "x";
    s.sMyOperator = "qx2cd";
    ASSERT_TRUE(s.ProfileSave());
    // Zones are stored as numbers: '5' becomes 5, and 'x', which is no number, becomes -2. The
    // call is stored as typed.
    EXPECT_EQ(Rows("SELECT MyCQZone, MyITUZone, MyCall FROM StationInfo WHERE MyInfoName = 'z'"), "5|-2|qx1ab");

    StationInfo loaded = Station("z", "");
    // Switched on only after the save, so the row still holds lower case and the capitals checked
    // below can come only from the load.
    TavoInfo::Current().bLogCallUpperCase = true;
    ASSERT_TRUE(loaded.ProfileLoad());
    // Zones come back as display text: 5 is padded to '05', and -2 becomes an empty string.
    EXPECT_EQ(loaded.sMyCQZone, "05");
    EXPECT_EQ(loaded.sMyITUZone, "");
    EXPECT_EQ(loaded.sMyCallsign, "QX1AB");
    EXPECT_EQ(loaded.sMyOperator, "QX2CD");
}

TEST_F(Profiles, RefusedNamesAndFailuresTouchNoRowAndSaySo)
{
    // The station rows of the QSOs have an empty name: no profile method may reach them.
    Db().Execute("INSERT INTO StationInfo (MyInfoName, MyCall) VALUES ('', 'QX0QSO')");
    EXPECT_FALSE(Station("  ", "QX1AB").ProfileSave());
    EXPECT_FALSE(Station("", "").ProfileDelete());
    StationInfo blank = Station(" ", "kept");
    EXPECT_FALSE(blank.ProfileLoad());
    // A failed load leaves the record's fields as they were.
    EXPECT_EQ(blank.sMyCallsign, "kept");
    EXPECT_EQ(Rows("SELECT MyInfoName, MyCall FROM StationInfo"), "|QX0QSO");
    EXPECT_EQ(scope.ui.Texts(), (QStringList{"Can't save station info profile.", "Can't delete station info profile.",
                                             "Profile ' ' not found."}));

    scope.ui.ClearRecords();
    // MyInfoName holds 40 characters, so 41 is the shortest name the database refuses. Unlike a
    // blank name, this one gets as far as the engine, whose error number and text follow the
    // message on a new line.
    EXPECT_FALSE(Station(QString(41, 'n'), "QX1AB").ProfileSave());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records().first().title, "Save Profile");
    EXPECT_TRUE(scope.ui.Texts().first().startsWith("Can't save station info profile.\r\n(3163)"));

    Close();
    scope.ui.ClearRecords();
    // With no log open each method fails with its own lead-in, followed by the same error 91,
    // rather than crashing or staying silent.
    EXPECT_FALSE(Station("p", "QX1AB").ProfileSave());
    EXPECT_FALSE(Station("p", "").ProfileLoad());
    EXPECT_FALSE(Station("p", "").ProfileDelete());
    const QString unset = "\r\n(91) Object variable or With block variable not set.";
    EXPECT_EQ(scope.ui.Texts(), (QStringList{"Can't save station info profile." + unset,
                                             "Can't load station info profile." + unset,
                                             "Can't delete station info profile." + unset}));
}

TEST_F(Profiles, EditCopiesBackOnlyWhatWasConfirmed)
{
    // Stays -1 if FormRun is never called.
    int asked = -1;
    StationInfo answer = Station("", "QX5KB");
    bool ok = false;
    // Stands in for the dialog. It fills in the result and sets both 'dont' flags even when it
    // returns false, so the checks can tell whether Edit ignores them after a cancel.
    StationInfo::Seams().FormRun = [&](const QString&, const StationInfo&, bool buttons, bool replace, StationInfo& result,
                                       bool& dontReplace, bool& dontClear) {
        // Packs the two switches as Edit's options carry them: buttons 1, replace 2. Options 3
        // must therefore arrive as 3, and options 2 as 2.
        asked = (buttons ? 1 : 0) + (replace ? 2 : 0);
        result = answer;
        dontReplace = true;
        dontClear = true;
        return ok;
    };
    StationInfo record = Station("Home", "QX1AB", "05");
    int options = 3;
    EXPECT_FALSE(record.Edit("My Station Info", options));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(options, 0);
    EXPECT_EQ(record.sMyCallsign, "QX1AB");

    ok = true;
    options = 2;
    EXPECT_TRUE(record.Edit("My Station Info", options));
    EXPECT_EQ(asked, 2);
    // Both flags set come back as 12; the incoming 2 is gone.
    EXPECT_EQ(options, 12);
    // The answer has an empty name, yet the record keeps its own. The other values are copied even
    // when empty, so the zone '05' below is cleared.
    EXPECT_EQ(record.sInfoName, "Home");
    EXPECT_EQ(record.sMyCallsign, "QX5KB");
    EXPECT_EQ(record.sMyCQZone, "");
}

// --- the dialog ---------------------------------------------------------------------------------------

TEST_F(Profiles, DialogRefusesWhatItCannotDo)
{
    StationInfoProfiles d;
    EXPECT_FALSE(d.Setup(StationInfo(), StationInfoProfiles::ActionSave));
    // This record has a call, so the refusal comes from the log holding no profiles, not from
    // missing values.
    EXPECT_FALSE(d.Setup(Station("", "QX1AB"), StationInfoProfiles::ActionLoad));
    EXPECT_FALSE(d.Setup(Station("", "QX1AB"), StationInfoProfiles::ActionDelete));
    EXPECT_EQ(scope.ui.Texts(), (QStringList{"Can't save profile, no Station Info values are set.",
                                             "Can't Load/Delete profile, no saved profiles found.",
                                             "Can't Load/Delete profile, no saved profiles found."}));

    // A name of blanks keeps the dialog open.
    scope.ui.ClearRecords();
    // A refused Setup leaves the dialog usable: the same object is set up again here.
    ASSERT_TRUE(d.Setup(Station("", "QX1AB"), StationInfoProfiles::ActionSave));
    d.show();
    d.findChild<QComboBox*>("ProfileNamesSave")->setEditText("   ");
    d.ActionClick();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Couldn't save profile, no name provided."});
    EXPECT_EQ(ProfileRows(), "");
}

TEST_F(Profiles, DialogListsNamesAsTheLogReturnsThemAndSavesTheTypedOne)
{
    // Saved out of alphabetical order, so a sorted list would fail the check below.
    for (const char* name : {"Zulu", "Alpha", "Mike"})
        ASSERT_TRUE(Station(name, "QX1AB").ProfileSave());
    Db().Execute("INSERT INTO StationInfo (MyInfoName, MyCall) VALUES ('', 'QX0QSO')");

    StationInfoProfiles d;
    // The record's own name is not proposed; the first profile in the list, Zulu, is.
    ASSERT_TRUE(d.Setup(Station("ignored", "QX9ZZ", "5"), StationInfoProfiles::ActionSave));
    auto* names = d.findChild<QComboBox*>("ProfileNamesSave");
    // The dialog is not shown yet, so isVisible would be false for both boxes; isVisibleTo tells
    // whether this one was hidden on its own account.
    EXPECT_FALSE(d.findChild<QComboBox*>("ProfileNamesLoad")->isVisibleTo(&d));
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(QStringList({names->itemText(0), names->itemText(1), names->itemText(2)}),
              QStringList({"Zulu", "Alpha", "Mike"}));
    EXPECT_EQ(names->currentText(), "Zulu");
    EXPECT_EQ(d.findChild<QLabel*>("LabelAction")->text(), "Save Station Info values as profile 'Zulu'");

    // Enter belongs to Close: nothing is saved.
    d.show();
    names->setEditText(" Rover ");
    QTest::keyClick(names->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Rows("SELECT count(*) FROM StationInfo WHERE MyInfoName = 'Rover'"), "0");

    // The scripted answer names the profile, then Save is pressed.
    scope.ui.PushText(" Rover ");
    d.Run();
    EXPECT_TRUE(d.bActionStatus);
    // The blanks around the typed name are trimmed, and the new profile goes to the end while the
    // proposed Zulu keeps its values.
    EXPECT_EQ(ProfileRows(), "Zulu|QX1AB|-2 / Alpha|QX1AB|-2 / Mike|QX1AB|-2 / Rover|QX9ZZ|5");
}

TEST_F(Profiles, ANameTypedOverTheProposedOneReplacesIt)
{
    ASSERT_TRUE(Station("Home", "QX1AB").ProfileSave());
    StationInfoProfiles d;
    ASSERT_TRUE(d.Setup(Station("", "QX1AB/P", "14"), StationInfoProfiles::ActionSave));
    d.show();
    auto* names = d.findChild<QComboBox*>("ProfileNamesSave");
    EXPECT_EQ(names->currentText(), "Home");
    // The proposed name must be selected, or the typed letters would be added to 'Home' instead of
    // replacing it.
    EXPECT_EQ(names->lineEdit()->selectedText(), "Home");
    QTest::keyClicks(names->lineEdit(), "Portable");
    d.findChild<QPushButton*>("CmdAction")->click();
    EXPECT_TRUE(d.bActionStatus);
    EXPECT_EQ(ProfileRows(), "Home|QX1AB|-2 / Portable|QX1AB/P|14");
}

// Typed key by key, a known name in another letter case is not completed to the old case: the profile
// takes the new one, and the list shows it so.
TEST_F(Profiles, ANameTypedInAnotherCaseIsSavedAndListedInThatCase)
{
    ASSERT_TRUE(Station("Home", "QX1AB").ProfileSave());
    // The second pass starts from the 'home' left by the first, so both passes type a name that
    // differs from the stored one only in case.
    for (const char* typed : {"home", "HOME"}) {
        StationInfoProfiles d;
        ASSERT_TRUE(d.Setup(Station("", "QX1AB/P"), StationInfoProfiles::ActionSave));
        d.show();
        d.activateWindow();
        // Keyboard focus needs an active window; without it the name box would have no focus to
        // lose at the click.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* names = d.findChild<QComboBox*>("ProfileNamesSave");
        names->setFocus();
        QTest::keyClicks(names->lineEdit(), typed);
        // The click takes the focus from the name box, which then finishes its editing.
        QTest::mouseClick(d.findChild<QPushButton*>("CmdAction"), Qt::LeftButton);
        EXPECT_TRUE(d.bActionStatus);
        EXPECT_EQ(ProfileRows(), QString(typed) + "|QX1AB/P|-2");
        // Setting up the same dialog again must read the names afresh, now for loading.
        ASSERT_TRUE(d.Setup(Station("", "QX1AB/P"), StationInfoProfiles::ActionLoad));
        EXPECT_EQ(d.findChild<QComboBox*>("ProfileNamesLoad")->itemText(0), typed);
    }
}

TEST_F(Profiles, DeletingOneAfterAnotherEndsWithAllDeleted)
{
    for (const char* name : {"One", "Two"})
        ASSERT_TRUE(Station(name, "QX1AB").ProfileSave());
    StationInfoProfiles d;
    // An empty record is enough for deleting; only a save needs values.
    ASSERT_TRUE(d.Setup(StationInfo(), StationInfoProfiles::ActionDelete));
    d.show();
    auto* names = d.findChild<QComboBox*>("ProfileNamesLoad");
    EXPECT_EQ(d.findChild<QPushButton*>("CmdAction")->text(), "&Delete");
    names->setCurrentIndex(1);
    d.ActionClick();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(names->count(), 1);
    // After 'Two' is deleted the remaining name becomes current, so the next click needs no new
    // choice.
    EXPECT_EQ(names->currentText(), "One");
    d.ActionClick();
    EXPECT_EQ(names->count(), 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(scope.ui.Texts().isEmpty());
    // Deleting the last profile leaves the dialog open with an empty list. It takes one more click
    // to report that and close, and the status is still success.
    d.ActionClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.bActionStatus);
    EXPECT_EQ(scope.ui.Texts(), QStringList{"All saved profiles deleted."});
    EXPECT_EQ(ProfileRows(), "");
}

TEST_F(Profiles, TheStationDialogSavesAndLoadsThroughTheProfiles)
{
    StationInfoForm form;
    form.FrameSelect("My Station Info", Station("", "QX1AB", "5"), false, false);
    form.show();

    // The answer is queued before the click because the profiles dialog takes it while the click
    // is being handled.
    scope.ui.PushText("Portable");
    form.ProfileSaveClick();
    EXPECT_EQ(ProfileRows(), "Portable|QX1AB|5");

    // A bad field stops the save before the profiles dialog opens.
    scope.ui.ClearRecords();
    // One above the highest zone allowed.
    form.findChild<QLineEdit*>("CQZoneText")->setText("41");
    form.ProfileSaveClick();
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Zone must be 1-40."});

    // Closing a load without loading changes nothing; loading fills the fields.
    scope.ui.ClearRecords();
    scope.ui.PushCancel();
    form.ProfileLoadClick();
    // The bad zone is still there: it stopped the save, but it neither blocks a load nor is
    // changed by a cancelled one.
    EXPECT_EQ(form.findChild<QLineEdit*>("CQZoneText")->text(), "41");
    scope.ui.PushText("Portable");
    form.ProfileLoadClick();
    // The stored 5 reaches the field in its padded form.
    EXPECT_EQ(form.findChild<QLineEdit*>("CQZoneText")->text(), "05");
    EXPECT_EQ(form.findChild<QLineEdit*>("CallText")->text(), "QX1AB");

    scope.ui.PushText("Portable");
    form.ProfileDeleteClick();
    EXPECT_EQ(ProfileRows(), "");
}
