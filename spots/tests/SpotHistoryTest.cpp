/*
 * Tests the whole spot history window: filling it from the stored history, adding live spots,
 * sorting, filtering, finding, the popup menu, the keyboard and what closing saves. A test writes
 * histinfo.ini and stores spots first, then calls Open, since Setup reads both. After that it
 * works through the window's methods, menu items, status panels or key presses and looks at the
 * model, the panel texts and the recorded messages. Calls to the rig, rotor, callbook, log and
 * cluster window go through the links in SpotActions, which tests replace with functions that note
 * what they were given.
 */
#include "spots/SpotHistory.h"

#include "core/MStatBar.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/Clock.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/SpotActions.h"
#include "spots/SpotHistoryInfo.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace SpotHistoryRows;

namespace {

AlertRef Spot(const QString& call, int64_t hz, int minute, int need = Alert::NeedNeeded, const char* mode = "CW")
{
    auto a = std::make_shared<Alert>();
    a->sCallsign = call;
    a->sSpotter = QStringLiteral("QS1PT");
    a->lFreqHz = hz;
    a->sFreqKHz = QString::number(double(hz) / 1000.0, 'f', 1);
    a->sMode = QString::fromLatin1(mode);
    a->iNeedStatus = need;
    a->sPrefix = call.left(2);
    a->sCountry = QStringLiteral("Somewhere");
    a->xHeading = 45.5f;
    a->sComment = QStringLiteral("up 1");
    a->dWhen = QDateTime(QDate(2026, 12, 14), QTime(12, 0).addSecs(60 * minute), Qt::UTC);
    return a;
}

class SpotHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MBandsModes::BandsModesInit();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
        SpotHistoryInfo::Reset();
        Tavo::Reset();
        WindowRegistry::Reset();
        // SpotActions gives access to one shared set of links. Assigning a fresh set drops
        // functions that an earlier test put in.
        SpotActions() = SpotActionLinks();
        // The data area is where the window looks for histinfo.ini, so the tests write that file
        // into this folder.
        ProgramOptions::Current().sDataAreaName = dir.path();
        TavoInfo::Current().lSpotsSaved = 10000;
    }
    void TearDown() override
    {
        // The window goes first, while the database, settings and links it was using still exist.
        window.reset();
        MAlerts::AlertDatabaseClose();
        SpotHistoryInfo::Reset();
        // The functions set by a test refer to its local variables, which are gone by now, so they
        // must not stay reachable for a later test.
        SpotActions() = SpotActionLinks();
    }

    // Puts spots into the history on disk in the order given; the tests list them oldest first. It
    // has to run before Open for the window to show them. A failed ASSERT leaves this helper but
    // not the test that called it.
    void Store(const std::vector<AlertRef>& spots)
    {
        ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
        for (const AlertRef& s : spots)
            ASSERT_TRUE(MAlerts::AlertHistoryAdd(*s));
    }
    void Open()
    {
        window = std::make_unique<SpotHistory>();
        ASSERT_TRUE(window->Setup());
    }
    // Lists the callsigns from the top row down, so comparing the result checks both which rows
    // are there and their order.
    QStringList Calls() const
    {
        QStringList calls;
        for (int r = 0; r < window->Model().rowCount(); ++r)
            calls << window->Model().Cell(r, ColCall);
        return calls;
    }
    QString Panel(int n) const { return MStatBar::Panel(window.get(), n)->text(); }
    QAction* Item(const char* name) const { return window->findChild<QAction*>(name); }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
    std::unique_ptr<SpotHistory> window;
};

TEST_F(SpotHistoryTest, RefillsNewestFirstUpToItsLimitWithoutMailOrTalk)
{
    // With room for three rows, the newest three ordinary spots are expected. Talk and mail are
    // skipped without using up a place, so QA2AA still fits and QA1AA does not.
    TestSupport::WriteBytes(dir.path() + "/histinfo.ini", "SpotsDisplayed=3\r\n");
    Store({Spot("QA1AA", 14025000, 1), Spot("QA2AA", 14026000, 2), Spot("QA3AA", 14027000, 3),
           Spot("QTALK", 0, 4, Alert::NeedTalk), Spot("QA4AA", 7025000, 5), Spot("QMAIL", 0, 6, Alert::NeedMail)});
    Open();
    EXPECT_EQ(Calls(), (QStringList{"QA2AA", "QA3AA", "QA4AA"}));
    EXPECT_EQ(window->Model().Cell(2, ColFrequency), "7.025");
    EXPECT_EQ(window->Model().Cell(2, ColTime), "1205");
    EXPECT_EQ(window->SortKeyText(), "DATE/TIME");
    EXPECT_TRUE(Item("ReqSortDateTime")->isChecked());
    EXPECT_EQ(Panel(3), "  Filters Off  ");
    EXPECT_EQ(Panel(4), "  AutoScroll On  ");
    EXPECT_TRUE(Tavo::Get().bSpotHistoryWindowOpen);

    // A filtered-out spot does not count: the refill reads further back.
    window->GridSort("Call");
    // The window filters by its own copy of the calls. A cancelled dialog leaves that copy as it
    // was, so changing the settings object alone does not take QA2AA out of the rows.
    SpotHistoryInfo::Current().FilterCallsSet({QString(), "QA1", "QA3"});
    window->FilterShow();  // cancelled by the scripted Ui: nothing changes
    window->CallFilterSet(true, true);
    ui.ui.ClearRecords();
    EXPECT_EQ(Calls(), (QStringList{"QA2AA", "QA3AA", "QA4AA"}));
}

TEST_F(SpotHistoryTest, FilterSwitchesStatusPanelsAndClear)
{
    // Each spot differs from the first in one way that a filter can catch: QB1BB has another call
    // prefix and band, and QA2AA is a phone spot.
    Store({Spot("QA1AA", 14025000, 1), Spot("QB1BB", 7025000, 2), Spot("QA2AA", 14026000, 3, Alert::NeedNeeded, "USB")});
    Open();
    // Without calls to filter by, the switch is refused: a message appears, and both the flag and
    // the tick in the menu stay off.
    window->CallFilterSet(true, false);
    EXPECT_EQ(ui.ui.Texts(), QStringList{"No callsigns to filter defined, use 'Options/Filter Settings'."});
    EXPECT_FALSE(window->Filters().bFilterCall);
    EXPECT_FALSE(Item("ReqFilterCallsign")->isChecked());

    SpotHistoryInfo::Current().FilterCallsSet({QString(), "QA"});
    // Filters returns a const reference, so the cast is what lets the test put the new calls into
    // the window's own copy without going through the dialog.
    SpotHistoryInfo::Current().FilterCallsGet(const_cast<Filters&>(window->Filters()).sFilterCalls);
    window->CallFilterSet(true, false);
    SpotHistoryInfo::Current().lBandsSelected = MBandsModes::BandModeBit(MBandsModes::BandFromFrequency(14025));
    window->BandFilterSet(true, false);
    EXPECT_EQ(Panel(3), "  Call+Band Filter On   ");
    EXPECT_TRUE(Item("ReqFilterBand")->isChecked());
    EXPECT_EQ(Calls(), (QStringList{"QA1AA", "QA2AA"}));
    // The call and band filters are still on and have already removed QB1BB. Leaving out phone
    // then removes QA2AA, a USB spot, so QA1AA remains.
    SpotHistoryInfo::Current().bShowPhone = false;
    window->ModeFilterSet(true, false);
    EXPECT_EQ(Calls(), QStringList{"QA1AA"});

    window->StatusPanelClick(3);  // every filter off, one refill
    EXPECT_EQ(Panel(3), "  Filters Off  ");
    EXPECT_EQ(Calls().size(), 3);
    // A click on this panel flips auto-scroll, as the menu item below does. Panel text, tick and
    // state have to agree whichever way it was changed.
    window->StatusPanelClick(4);
    EXPECT_EQ(Panel(4), "  * AutoScroll Off *  ");
    EXPECT_FALSE(Item("ReqAutoScroll")->isChecked());
    Item("ReqAutoScroll")->trigger();
    EXPECT_TRUE(window->AutoScroll());
    EXPECT_TRUE(Item("ReqAutoScroll")->isChecked());

    // The answer is queued beforehand because the question is asked while the click is handled.
    ui.ui.PushYes();
    window->StatusPanelClick(2);  // clear: the newest spot stays
    EXPECT_EQ(Calls(), QStringList{"QA2AA"});
}

// Ctrl+C, the key of Clear Spot History, asks first with No the default: the history stays unless the
// operator says Yes.
TEST_F(SpotHistoryTest, CtrlCAsksBeforeClearingWithNoTheDefault)
{
    Store({Spot("QA1AA", 14025000, 1), Spot("QB1BB", 7025000, 2), Spot("QA2AA", 14026000, 3)});
    Open();
    window->show();
    window->activateWindow();
    // Keyboard focus and shortcuts depend on the window being active, and activation may come some
    // time after the request, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Grid()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->Grid());
    // Earlier messages would spoil the count below, which expects the question alone.
    ui.ui.ClearRecords();

    QTest::keyClick(window->Grid(), Qt::Key_C, Qt::ControlModifier);  // nobody answers: the default
    ASSERT_EQ(ui.ui.Records().size(), 1);
    const Ui::Record& question = ui.ui.Records()[0];
    EXPECT_EQ(question.text, "Are you sure you want to clear your spot history?");
    // DefaultButton2 makes No the default, so a key press that nobody follows up cannot clear the
    // history.
    EXPECT_EQ(question.style, Ui::YesNo | Ui::Question | Ui::DefaultButton2);
    EXPECT_EQ(Calls(), (QStringList{"QA1AA", "QB1BB", "QA2AA"}));

    ui.ui.PushYes();
    QTest::keyClick(window->Grid(), Qt::Key_C, Qt::ControlModifier);
    // The records were not cleared in between, so the second question brings the count to two.
    EXPECT_EQ(ui.ui.Records().size(), 2);
    EXPECT_EQ(Calls(), QStringList{"QA2AA"});
}

TEST_F(SpotHistoryTest, LiveSpotsGoInSortOrderAndTheTopRowMakesRoom)
{
    TestSupport::WriteBytes(dir.path() + "/histinfo.ini", "SpotsDisplayed=4\r\n");
    Open();  // no database: only the heading row
    EXPECT_EQ(window->Model().rowCount(), 0);
    // The three spots have the same time, so under the date and time order they stay as they
    // arrived.
    for (const char* call : {"QD4DD", "QB2BB", "QC3CC"})
        window->SpotAdd(Spot(call, 14025000, 1));
    EXPECT_EQ(Calls(), (QStringList{"QD4DD", "QB2BB", "QC3CC"}));
    window->GridSort("CALL");
    EXPECT_TRUE(Item("ReqSortCall")->isChecked());
    window->SpotAdd(Spot("QA1AA", 14025000, 2));
    EXPECT_EQ(Calls(), (QStringList{"QA1AA", "QB2BB", "QC3CC", "QD4DD"}));
    // Room is made by position and not by age: QA1AA leaves because it heads the call order,
    // although it is newer than the three first spots.
    window->SpotAdd(Spot("QC0CC", 14025000, 3));  // full: the first row of this order goes
    EXPECT_EQ(Calls(), (QStringList{"QB2BB", "QC0CC", "QC3CC", "QD4DD"}));

    // Row -1 stands for the heading row. Mode has no sort key, so its name is noted but the rows
    // keep their places.
    window->GridClick(-1, ColMode);  // a heading without a sort: no ticks, later spots appended
    EXPECT_EQ(window->SortKeyText(), "MODE");
    EXPECT_FALSE(Item("ReqSortCall")->isChecked());
    window->SpotAdd(Spot("QA0AA", 14025000, 4));
    EXPECT_EQ(Calls().last(), "QA0AA");
    // A mail alert is taken without complaint, yet it adds no row and pushes none out.
    EXPECT_TRUE(window->SpotAdd(Spot("QMAIL", 0, 5, Alert::NeedMail)));
    EXPECT_EQ(Calls().size(), 4);
}

TEST_F(SpotHistoryTest, FindSearchesUpwardsAndSaysWhenNothingMatches)
{
    Open();
    // The second call starts with a real asterisk, to see how a pattern made of asterisks treats
    // it.
    for (const char* call : {"QA1AA", "*QB", "QA1ZZ", "3B8/QA1AA", "QC1CC"})
        window->SpotAdd(Spot(call, 14025000, 1));
    // The search runs from the bottom up, so QA1* stops at QA1ZZ in row 2 before it gets to QA1AA
    // in row 0. A star at the end asks for a beginning, one in front for an ending, and one on
    // both sides for a part. Without a star the whole call must match, which is why QA1 finds
    // nothing. The pattern ** finds *QB, and a single star finds nothing.
    const struct {
        const char* pattern;
        int row;  // -1: not found
    } cases[] = {{"qa1aa", 0}, {"QA1*", 2}, {"*1AA", 3}, {"*A1*", 3}, {"**", 1}, {"*", -1}, {"QA1", -1}};
    for (const auto& c : cases) {
        ui.ui.ClearRecords();
        // True starts a new search from the bottom; false, used further down, goes on from the
        // last hit.
        const bool found = window->FindCall(c.pattern, true);
        EXPECT_EQ(found, c.row >= 0) << c.pattern;
        if (found)
            EXPECT_EQ(window->Model().FoundRow(), c.row) << c.pattern;
        else
            EXPECT_EQ(ui.ui.Texts(), QStringList{QStringLiteral("Call '%1' not found.").arg(QString(c.pattern).toUpper())});
    }
    // Find Next goes on above the last hit, then runs out.
    ASSERT_TRUE(window->FindCall("QA1*", true));
    // The last hit was row 2. Above it row 1 does not match and row 0 does, and after that no row
    // is left for another search.
    EXPECT_TRUE(window->FindCall("QA1*", false));
    EXPECT_EQ(window->Model().FoundRow(), 0);
    ui.ui.ClearRecords();
    EXPECT_FALSE(window->FindCall("QA1*", false));
    // value(0) gives an empty record when nothing was shown, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(ui.ui.Records().value(0).title, "Find Callsign");
    // The found Call cell shows inverted.
    ASSERT_TRUE(window->FindCall("QC1CC", true));
    const QModelIndex cell = window->Model().index(4, ColCall);
    EXPECT_EQ(window->Model().data(cell, Qt::BackgroundRole).value<QColor>(), QColor(1, 0, 0));  // black, as 1
    // The text takes 0xFF00, the default background colour of the grid, whose middle byte is
    // green.
    EXPECT_EQ(window->Model().data(cell, Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
}

TEST_F(SpotHistoryTest, PopupItemsFollowRigRotorCallbookAndLog)
{
    Open();
    window->SpotAdd(Spot("QA1AA", 14025000, 1));
    // Frequency 0 and heading -1 mean that neither is known, which must change the rig and rotor
    // items for this row.
    AlertRef noHeading = Spot("QB1BB", 0, 2);
    noHeading->xHeading = -1;
    window->SpotAdd(noHeading);
    TavoInfo& info = TavoInfo::Current();
    // Collects the captions of the visible lines in menu order. PopupBuild also fixes the row and
    // column that a following PopupAction works on, so calling this lambda changes what the next
    // action does.
    const auto shown = [&](int row, int column) {
        QStringList captions;
        for (const Ui::MenuLine& line : window->PopupBuild(row, column))
            if (line.visible)
                captions << line.caption;
        return captions;
    };

    // With no rig, rotor, callbook or log set up, just the items that need none of them are left.
    EXPECT_EQ(shown(0, ColCall), (QStringList{"Show QSOs+Check Call for QA1AA", "Set #him to QA1AA", "-", "Cancel",
                                              "Help"}));

    info.sRigType = QStringLiteral("Kenwood");
    info.iRigPort = 1;
    info.iRotorPort = 2;
    info.sCallbookType = QStringLiteral("QRZ");
    Tavo::Get().sCurrentLogPath = QStringLiteral("/tmp/some.log");
    const QString degree(QChar(0x00B0));
    // The rotor items use the whole degrees of 45.5 and the opposite direction, 45 + 180 = 225.
    EXPECT_EQ(shown(0, ColCall),
              (QStringList{"Set Rig to 14.025", "Set Rotor to 45" + degree + " (short path)",
                           "Set Rotor to 225" + degree + " (long path)", "-", "Callbook Lookup for QA1AA",
                           "Show QSOs+Check Call for QA1AA", "Display All Entries for QA1AA",
                           "Start Log Entry for QA1AA", "Set #him to QA1AA", "-", "Cancel", "Help"}));
    // The rig server needs neither a rig type nor a serial port.
    info.sRigType.clear();
    info.iRigPort = 0;
    info.sRigVia = QStringLiteral("OmniRig1");
    EXPECT_EQ(shown(0, ColCall).first(), "Set Rig to 14.025");
    // No frequency, no heading: no rig item, the rotor turns to the call.
    EXPECT_EQ(shown(1, ColCall).mid(0, 2), (QStringList{"Set Rotor to QB1BB", "-"}));
    info.sCallbookType.clear();
    EXPECT_EQ(shown(1, ColCall).first(), "Show QSOs+Check Call for QB1BB");

    // The spotter column: its call everywhere, and a log entry without frequency or mode.
    QString started;
    // Starts at -1 so that the 0 expected for a spotter can be told from a function that was not
    // called.
    int64_t startedHz = -1;
    SpotActions().StartLogEntry = [&](const QString& call, int64_t hz, const QString&) {
        started = call;
        startedHz = hz;
        return true;
    };
    EXPECT_TRUE(shown(0, ColSpotter).contains("Start Log Entry for QS1PT"));
    window->PopupAction("ReqPopupStartLogEntry");
    EXPECT_EQ(started, "QS1PT");
    EXPECT_EQ(startedHz, 0);
    // Building the menu again on the frequency column moves the action from the spotter to the
    // spotted station, and the entry then gets the frequency too.
    window->PopupBuild(0, ColFrequency);
    window->PopupAction("ReqPopupStartLogEntry");
    EXPECT_EQ(started, "QA1AA");
    EXPECT_EQ(startedHz, 14025000);
    window->PopupAction("ReqPopupSetHim");
    EXPECT_EQ(Tavo::Get().sHimCall, "QA1AA");
    QString rotor;
    SpotActions().RotorRotate = [&](const QString& to) { rotor = to; };
    window->PopupBuild(0, ColCall);
    // Item 2 is the long path, so the rotor is sent to 225 and not to 45.
    window->PopupAction("ReqPopupRotor(2)");
    EXPECT_EQ(rotor, "225");

    // The two items that work on a log disappear with it, while the check of the call stays.
    Tavo::Get().sCurrentLogPath.clear();
    const QStringList noLog = shown(0, ColCall);
    EXPECT_FALSE(noLog.contains("Display All Entries for QA1AA"));
    EXPECT_FALSE(noLog.contains("Start Log Entry for QA1AA"));
    EXPECT_TRUE(noLog.contains("Show QSOs+Check Call for QA1AA"));
}

TEST_F(SpotHistoryTest, KeysReachTheClusterWindowOnlyWhileItIsOpen)
{
    Open();
    QList<int> keys;
    QList<int> chars;
    // The return value tells the window whether the cluster used up the key. For 112 it says yes,
    // and no character follows; for other keys the character is passed on as well.
    SpotActions().PacketKeyDown = [&](int key, int) {
        keys << key;
        return key == 112;  // F1 is the cluster's own
    };
    SpotActions().PacketKey = [&](int c) { chars << c; };
    QTest::keyClick(window->Grid(), Qt::Key_A);
    EXPECT_TRUE(keys.isEmpty());  // cluster window closed

    Tavo::Get().bPacketWindowOpen = true;
    QTest::keyClick(window->Grid(), Qt::Key_A);
    QTest::keyClick(window->Grid(), Qt::Key_F1);
    QTest::keyClick(window->Grid(), Qt::Key_B, Qt::AltModifier);  // the menus' access key
    // A arrives as key 65 and then as the character a. F1 arrives as a key alone, and B with Alt
    // does not arrive.
    EXPECT_EQ(keys, (QList<int>{65, 112}));
    EXPECT_EQ(chars, QList<int>{'a'});
}

// Enter on a row does what a double-click on its current cell does, also while the cluster window takes
// the grid's other keys.
TEST_F(SpotHistoryTest, EnterOnARowDoesWhatADoubleClickDoes)
{
    Open();
    window->SpotAdd(Spot("QA1AA", 14025000, 1));
    window->SpotAdd(Spot("QB1BB", 7025000, 2, Alert::NeedNeeded, "RTTY"));
    QStringList done;
    SpotActions().CallbookLookupShow = [&](const QString& call) { done << "lookup " + call; };
    SpotActions().RigInfoSet = [&](int64_t hz, const QString& mode) {
        done << QString("rig %1 %2").arg(hz).arg(mode);
        return true;
    };
    SpotActions().RotorRotate = [&](const QString& to) { done << "rotor " + to; };
    // This would accept and note whatever key it is given, so an Enter that slips through to the
    // cluster shows up in the list and fails the comparison.
    SpotActions().PacketKeyDown = [&](int key, int) {
        done << QString("cluster %1").arg(key);
        return true;
    };
    Tavo::Get().bPacketWindowOpen = true;
    // The column decides the action: call and spotter look up their own call, frequency and mode
    // set the rig, and heading turns the rotor. The comment column has no action.
    const struct {
        int row;
        int column;
        const char* action;
    } cases[] = {
        {0, ColCall, "lookup QA1AA"},          {1, ColSpotter, "lookup QS1PT"}, {1, ColFrequency, "rig 7025000 RTTY"},
        {0, ColMode, "rig 14025000 CW"},       {1, ColHeading, "rotor 45"},     {0, ColComment, nullptr},
    };
    for (const auto& c : cases) {
        done.clear();
        // The current cell is set directly, since Enter works on that cell and a mouse click might
        // start something by itself.
        window->Grid()->setCurrentIndex(window->Model().index(c.row, c.column));
        QTest::keyClick(window->Grid(), Qt::Key_Return);
        QTest::keyClick(window->Grid(), Qt::Key_Enter, Qt::KeypadModifier);
        // Return and the keypad Enter are pressed once each, so an action is expected twice, or
        // not at all for a column without one.
        const QStringList twice = c.action ? QStringList{c.action, c.action} : QStringList();
        EXPECT_EQ(done, twice) << c.row << " " << c.column << ": " << done.join(", ").toStdString();
    }
}

TEST_F(SpotHistoryTest, ClosingStoresPlaceAndWidths)
{
    // With ColumnAdjust off the stored widths are used on opening and written again on closing.
    TestSupport::WriteBytes(dir.path() + "/histinfo.ini", "ColumnAdjust=False\r\nWidthCall=3000\r\nShowMode=False\r\n");
    Open();
    EXPECT_NEAR(window->Grid()->columnWidth(ColCall), 200, 2);  // 3000 twips
    EXPECT_TRUE(window->Grid()->isColumnHidden(ColMode));
    // At 15 twips to the pixel, 3000 twips gave the 200 pixels above, and 100 pixels are stored as
    // 1500.
    window->Grid()->setColumnWidth(ColCall, 100);
    window->close();
    const QByteArray file = TestSupport::ReadBytes(dir.path() + "/histinfo.ini");
    EXPECT_TRUE(file.contains("\r\nWidthCall=1500\r\n"));
    // A hidden column is stored with width 1, although Qt reports 0 for the width of a hidden
    // column.
    EXPECT_TRUE(file.contains("\r\nWidthMode=1\r\n"));
    EXPECT_TRUE(file.contains("\r\nWindowHeight="));
    EXPECT_FALSE(Tavo::Get().bSpotHistoryWindowOpen);
}

// A window with rows to look at: run with --gtest_also_run_disabled_tests on a display of your own.
TEST_F(SpotHistoryTest, DISABLED_ShowWithRows)
{
    TavoInfo& tavo = TavoInfo::Current();  // the colours a first run has
    tavo.lColorOtherFore = int32_t(0x80000008);
    tavo.lColorOtherBack = int32_t(0x8000000F);
    tavo.lColorOtherFields = int32_t(0x80000005);
    tavo.bEuroDate = true;
    std::vector<AlertRef> spots;
    const char* calls[] = {"QA1AA", "3B8/QB2BB", "QC3CC", "QD4DD/P", "QE5EE", "QF6FF", "QG7GG", "QH8HH"};
    int minute = 0;
    for (const char* call : calls) {
        // The status runs through 1 to 4 and the flags alternate, so the rows on screen show a mix
        // of cell colours.
        const int need = 1 + minute % 4;
        spots.push_back(Spot(call, 14000000 + 7000 * minute, minute, need, minute % 3 ? "CW" : "USB"));
        // The list holds shared pointers, so the spot can still be completed after it was added,
        // as long as this happens before Store.
        spots.back()->iFlags = minute % 2 ? Alert::FlagNeededBand : Alert::FlagNeededMode;
        spots.back()->sNeededBands = QStringLiteral("Phone CW+ 20*");
        ++minute;
    }
    Store(spots);
    Open();
    window->show();
    window->GridSort("Call");
    const int seconds = qEnvironmentVariableIntValue("SPOTHIST_SHOW_SECONDS");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1000 * (seconds ? seconds : 5))
        QTest::qWait(50);
}

}  // namespace

// At the first-use size every status panel shows its whole text, with every filter on, auto-scroll off
// and the clock shown.
TEST_F(SpotHistoryTest, StatusPanelsAreWholeAtTheFirstUseSize)
{
    TavoInfo::Current().sClockFormat = "ddd mmm dd - hh:mm";
    TavoInfo::Current().bClockHistory = true;
    // The clock stands still until ClockUpdate has written the panel, which keeps the tested text
    // the same on whatever day the test runs. It is released right afterwards.
    Clock::SetFixed(QDateTime(QDate(2026, 12, 16), QTime(23, 59), Qt::UTC));
    Open();
    window->show();
    MStatBar::ClockUpdate();
    Clock::Reset();
    SpotHistoryInfo::Current().FilterCallsSet({QString(), "QA"});
    SpotHistoryInfo::Current().FilterCallsGet(const_cast<Filters&>(window->Filters()).sFilterCalls);
    window->CallFilterSet(true, true);
    window->BandFilterSet(true, true);
    window->ModeFilterSet(true, true);
    // Auto-scroll is on after opening, so one click gives the longer text with the asterisks.
    window->StatusPanelClick(4);
    // The width check means something only with these long texts in place, so a different text
    // ends the test here.
    ASSERT_EQ(Panel(3), "  Call+Band+Mode Filter On   ");
    ASSERT_EQ(Panel(4), "  * AutoScroll Off *  ");
    // Layout changes are carried out through the event loop, so pending events are handled before
    // widths are measured.
    QCoreApplication::processEvents();
    for (int n : {1, 2, 3, 4, 6}) {
        const QLabel* panel = MStatBar::Panel(window.get(), n);
        SCOPED_TRACE(n);
        EXPECT_TRUE(panel->isVisible());
        // The size hint of a label is the room its text needs, so a narrower panel would cut the
        // text off.
        EXPECT_GE(panel->width(), panel->sizeHint().width()) << panel->text().toStdString();
    }
}
