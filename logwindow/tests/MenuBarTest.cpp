// The main window's menu bar: the tree, where the items lead, the commands not there yet, and the label
// commands over the fields and the selection.

#include "core/StationInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/LogSQL.h"
#include "logdb/StationInfoForm.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"

#include <QMenu>
#include <QMenuBar>
#include <map>

namespace {

// Expects the caption without its access-key ampersand, since the box shows it plain: Show QSOs +
// Check Call Window gives that text in double quotes, followed by the fixed ending.
QString NotAvailableText(const QString& caption)
{
    return '"' + caption + "\" is not available yet.";
}

}  // namespace

// Adds a recording label queue to the log form fixture. Commands run against the real form, while
// boxes and their answers go through scope.ui, so a test pushes its answers before it chooses a
// command.
class MenuBarTest : public LogFormTest {
protected:
    // The station links are reached through a static call and would outlive the test that set
    // them, so they go back to a default-built Links before the base fixture is torn down.
    void TearDown() override
    {
        StationInfo::Seams() = StationInfo::Links();
        LogFormTest::TearDown();
    }

    // The label queue of the test: what was queued, by label type, with the call of the QSO.
    void LabelQueueInstall()
    {
        // One string per label in the order source, type, call: "2:1:K1" is source 2, type 1,
        // entry K1. A null entry means the label comes from the form's own fields and is recorded
        // as "fields".
        LogForm::Seams().LabelFileAdd = [this](int source, const LogEntry* entry, int type) {
            queued << QString("%1:%2:%3").arg(source).arg(type).arg(entry ? entry->x_callsign : "fields");
            return true;
        };
        // Deletions go into the same list as additions, so one comparison covers both the kind of
        // call and its order.
        LogForm::Seams().LabelFileDelete = [this](int type) { queued << QString("erase %1").arg(type); };
    }

    // Filled by the installed seams while a command runs. It keeps growing over several commands,
    // so a test clears it before a step that it compares as a whole.
    QStringList queued;
};

TEST_F(MenuBarTest, TheTreeWithItsShortcuts)
{
    LogForm& form = Load();
    QStringList tops;
    // The texts are compared with their ampersands, so a changed access key fails here as well as
    // a changed word or order.
    for (QAction* menu : form.menuBar()->actions())
        tops << menu->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Edit", "&View", "&Display", "&Labels", "D&X", "&Awards",
                                 "&Import/Export", "&Options", "&Help"}));

    // Keyed by object name, with the index added for items that share a name: item 12 of ReqFile
    // becomes "ReqFile(12)". Without the index such items would overwrite one another in the map.
    std::map<QString, QString> shortcuts;
    for (QAction* item : form.findChildren<QAction*>())
        if (!item->shortcut().isEmpty())
            shortcuts[item->objectName() + (item->property("index").isValid()
                                                ? QString("(%1)").arg(item->property("index").toInt())
                                                : QString())] = item->shortcut().toString();
    const std::map<QString, QString> expected = {
        {"ReqFile(12)", "Ctrl+P"},    {"ReqAddEntry", "Ctrl+A"},  {"ReqModifyEntry", "Ctrl+M"},
        {"ReqAddDate", "Ctrl+D"},     {"ReqSelPrefix", "Ctrl+S"}, {"ReqSelCounty", "Ctrl+Y"},
        {"ReqSelIOTA", "Ctrl+I"},     {"ReqSelCallbook", "Ctrl+F"}, {"ReqCut", "Ctrl+X"},
        {"ReqCopy", "Ctrl+C"},        {"ReqPaste", "Ctrl+V"},     {"ReqUndo", "Ctrl+Z"},
        {"ReqShowQSOs", "F4"},        {"ReqShowKeyboard", "Ctrl+K"}, {"ReqCBLookup", "Ctrl+L"},
        {"ReqQsl", "Ctrl+Q"},         {"ReqBureau", "Ctrl+B"}};
    // Whole maps are compared, so a shortcut on an item that is not listed fails just like a
    // missing or changed one.
    EXPECT_EQ(shortcuts, expected);

    const std::map<QString, int> awards = {{"ReqAwardsDXCC", 12}, {"ReqAwardsWAS", 6},    {"ReqAwardsZones", 7},
                                           {"ReqAwardsCounties", 5}, {"ReqAwardsIOTA", 4}, {"ReqAwardsGrids", 1}};
    // The counts are of QMenu actions, which include separators and submenu entries as well as
    // plain commands.
    for (const auto& [name, count] : awards)
        EXPECT_EQ(form.findChild<QMenu*>(name)->actions().size(), count) << name.toStdString();
    EXPECT_EQ(form.MenuItem("ReqFile(6)")->text(), "Copy Log to...");
    EXPECT_EQ(form.MenuItem("ReqDXCCCompareARRLBrevon")->text(), "DXCC Compare ARRL/Brevon Status");
}

// Checks the marked items in both directions, then triggers each of them, then shows that being
// marked does not exempt an item from enabling and disabling by mode.
TEST_F(MenuBarTest, CommandsNotThereYetSaySoAndStillFollowTheModes)
{
    const QStringList expected = {
        "ReqFile(12)", "ReqFile(13)",
        // Edit: the batch changes only
        "ReqPrefixesChange", "ReqDateTimeChange", "ReqFrequencyChange", "ReqStationInfoChange",
        // View, Display, Labels, DX
        "ReqCBLookup", "ReqShort", "ReqMedium", "ReqLong", "ReqExcel", "ReqDupes",
        "ReqUpdatePacket",
        // Awards
        "ReqTotals", "ReqCheckList", "ReqDXCCWorked", "ReqDXCCCritical", "ReqDXCCNeeded", "ReqDXCCSubmissions",
        "ReqDXCCSubmitForms", "ReqDXCCChallenge", "ReqDXCCConflictReport", "ReqDXCCCompareARRLBrevon",
        "ReqWASTotals", "ReqWASCheckList", "ReqWASWorked", "ReqWASCritical", "ReqWASNeeded", "ReqWASSubmissions",
        "ReqWAZTotals", "ReqWAZCheckList", "ReqWAZWorked", "ReqWAZCritical", "ReqWAZNeeded", "ReqWAZSubmissions",
        "ReqZoneCheck", "ReqCountyValidate", "ReqCountyTotals", "ReqCountyChecklist", "ReqCountyWorked",
        "ReqCountyCritical", "ReqIOTATotals", "ReqIOTAChecklist", "ReqIOTAWorked", "ReqIOTACritical",
        "ReqGridsWorked",
        // Import/Export
        "ReqADIF_In", "ReqCSV_Out", "ReqLOTWImport", "ReqLOTWCheck", "ReqLOTWApply",
        // Options
        "ReqOptsPacket", "ReqOptsRig", "ReqOptionsRotor", "ReqLabelSetupQSL", "ReqLabelSetupMail",
        "ReqCBSetup"};
    LogForm& form = Load();
    QStringList found;
    // An item that is missing or not marked is left out instead of ending the loop, so the
    // comparison below shows by name which ones are absent.
    for (const QString& name : expected)
        if (form.MenuItem(name) && form.MenuItem(name)->property("notAvailable").toBool())
            found << name;
    EXPECT_EQ(found, expected);
    int marked = 0;
    // Each marked action adds 1. With every expected name already found, an equal total means that
    // no other item carries the mark; a command that becomes available must therefore leave the
    // list above.
    for (QAction* item : form.findChildren<QAction*>())
        marked += item->property("notAvailable").toBool();
    EXPECT_EQ(marked, expected.size());

    for (const QString& name : expected) {
        QAction* item = form.MenuItem(name);
        // A disabled QAction ignores trigger(), so the item is enabled whatever the current mode
        // says.
        item->setEnabled(true);
        // Cleared for each item so that the count of one below belongs to this command alone.
        scope.ui.ClearRecords();
        item->trigger();
        ASSERT_EQ(scope.ui.Records().size(), 1) << name.toStdString();
        EXPECT_EQ(scope.ui.Records()[0].style, 64);
        EXPECT_EQ(scope.ui.Records()[0].text, NotAvailableText(QString(item->text()).remove('&')));
    }

    // The modes still decide: no import without a log, no packet status while a report runs.
    form.LogModeSwitch(3);
    // The loop above enabled all these items by hand, so finding them disabled proves that the
    // mode switch itself turned them off again.
    EXPECT_FALSE(form.MenuItem("ReqADIF_In")->isEnabled());
    EXPECT_FALSE(form.MenuItem("ReqTotals")->isEnabled());
    NewLog("mylog.log");
    ASSERT_TRUE(form.LogFileOpen(DataPath("mylog.log"), false, false));
    EXPECT_TRUE(form.MenuItem("ReqADIF_In")->isEnabled());
    EXPECT_TRUE(form.MenuItem("ReqUpdatePacket")->isEnabled());
    form.LogModeSwitch(12);
    EXPECT_FALSE(form.MenuItem("ReqUpdatePacket")->isEnabled());
}

TEST_F(MenuBarTest, WindowItemsOpenOnlyWindowsThatAreThere)
{
    LogForm& form = Load();
    // No QSOs window is registered at this point: the command ends in the message, and the item
    // must not stay checked for a window that never opened.
    Choose("ReqShowQSOs");
    EXPECT_FALSE(form.MenuItem("ReqShowQSOs")->isChecked());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, NotAvailableText("Show QSOs + Check Call Window"));

    Tavo::State& tavo = Tavo::Get();
    WindowRegistry& windows = WindowRegistry::Current();
    windows.oQSOsForm.Show = [&] { tavo.bQSOsWindowOpen = true; };
    windows.oQSOsForm.Unload = [&] { tavo.bQSOsWindowOpen = false; };
    // The assignment is also the return value, so the caller gets back the state that the map
    // window ended up in.
    windows.SpotMapShow = [&](bool show) { return tavo.bSpotMapWindowOpen = show; };
    scope.ui.ClearRecords();
    Choose("ReqShowQSOs");
    EXPECT_TRUE(tavo.bQSOsWindowOpen);
    EXPECT_TRUE(form.MenuItem("ReqShowQSOs")->isChecked());
    Choose("ReqShowQSOs");  // marked: the toggle closes it
    EXPECT_FALSE(tavo.bQSOsWindowOpen);
    EXPECT_FALSE(form.MenuItem("ReqShowQSOs")->isChecked());

    form.MenuItem("ReqShowSpotsMap")->setEnabled(true);
    Choose("ReqShowSpotsMap");
    EXPECT_TRUE(form.MenuItem("ReqShowSpotsMap")->isChecked());
    form.MenuItem("ReqShowSpotsHistory")->setEnabled(true);
    Choose("ReqShowSpotsHistory");
    EXPECT_FALSE(form.MenuItem("ReqShowSpotsHistory")->isChecked());
    // The records were cleared before the QSOs window was first shown, so this single text also
    // proves that opening, closing and showing the map raised no box.
    EXPECT_EQ(scope.ui.Texts(), QStringList{NotAvailableText("Show Packet Spots History")});
}

// Runs the editor twice, first cancelled and then confirmed, and judges the result by the ini file
// on disk.
TEST_F(MenuBarTest, StationInfoOpensTheEditorAndStoresWhatWasConfirmed)
{
    Load();
    StationInfoForm::LinksInstall();
    // Starts without the file, so that its absence after the cancelled run proves that nothing was
    // written.
    QFile::remove(DataPath("Tavo.ini"));
    scope.ui.PushCancel();
    Choose("ReqStationInfo");
    EXPECT_FALSE(QFile::exists(DataPath("Tavo.ini")));

    scope.ui.ClearRecords();
    // Mixed case on purpose: the call is stored in capitals, while the grid gets capitals for its
    // first pair and small letters for its last, so fn42HN becomes FN42hn.
    scope.ui.PushText("Call=k1abc;Grid=fn42HN");
    Choose("ReqStationInfo");
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records().first().title, " My Station Info");
    const QByteArray file = TestSupport::ReadBytes(DataPath("Tavo.ini"));
    // The line breaks on both sides make this match a whole line, not the tail of a longer key or
    // the start of a longer value.
    EXPECT_TRUE(file.contains("\r\nCall=K1ABC\r\n"));
    EXPECT_TRUE(file.contains("\r\nMyGrid=FN42hn\r\n"));
}

TEST_F(MenuBarTest, LabelItemsNeedTheLabelQueues)
{
    // LabelQueueInstall is not called here, so with entries loaded and the items enabled it is the
    // absent queue that leads each command to the message.
    LogForm& form = LoadWithQsos(3);
    for (const char* name : {"ReqQsl", "ReqBureau", "ReqMailing", "ReqQslAll", "ReqMailAll", "ReqDeleteLabels", "ReqPrintLabels"}) {
        scope.ui.ClearRecords();
        form.MenuItem(name)->setEnabled(true);
        Choose(name);
        ASSERT_EQ(scope.ui.Records().size(), 1) << name;
        EXPECT_TRUE(scope.ui.Records()[0].text.endsWith("is not available yet.")) << name;
    }
}

// Retitled for shared or separate label lists, the print item is still reached with Alt+L, P.
TEST_F(MenuBarTest, TheRetitledPrintLabelsItemKeepsItsAccessKey)
{
    LogForm& form = Load();
    for (const bool combine : {true, false}) {
        form.SetLabelsMenu(combine);
        QAction* print = form.MenuItem("ReqPrintLabels");
        EXPECT_EQ(Ui::PlainCaption(print->text()), combine ? "Print QSL/Mailing Label List" : "Print QSL Label List");
        // QKeySequence::mnemonic reads the letter after the ampersand, so each of the two captions
        // has to carry its own marker before the P.
        EXPECT_EQ(QKeySequence::mnemonic(print->text()), QKeySequence(Qt::ALT | Qt::Key_P)) << combine;
    }
}

TEST_F(MenuBarTest, ExportADIFRunsTheExportWithItsType)
{
    LogForm& form = LoadWithQsos(1);
    QList<int> types;
    // The lambda refers to the local list, so the seam is emptied again after the command, before
    // the list goes out of scope.
    LogForm::Seams().LogExport = [&types](int type) {
        types << type;
        return true;
    };
    form.MenuItem("ReqADIF_Out")->setEnabled(true);
    Choose("ReqADIF_Out");
    LogForm::Seams().LogExport = nullptr;
    EXPECT_EQ(types, QList<int>({3}));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

// Covers several entries without an address, exactly one, and none. With 10 entries and 7
// addresses, 10 - 7 = 3 are reported; the second case checks the singular wording, and a null
// message means no closing box.
TEST_F(MenuBarTest, MailingLabelsForTheSelectionCountTheEntriesWithoutAddress)
{
    const struct {
        int qsos;
        QList<int> withAddress;
        const char* message;
    } cases[] = {
        {10, {1, 2, 4, 5, 7, 8, 10}, "Only 7 labels added, 3 entries had no address information."},
        {2, {2}, "Only 1 label added, 1 entry had no address information."},
        {2, {1, 2}, nullptr},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each case gets a log of its own name, log1 to log3, so addresses stored for one case
        // cannot turn up in the next.
        LogForm& form = LoadWithQsos(c.qsos, QString("log%1").arg(++run));
        for (int index : c.withAddress)
            TavoDB::Get().oLogDatabase->Execute("INSERT INTO [Address] ([TavoIndex], [Address2]) VALUES (?, ' 1 Main St')",
                                                {index});
        LabelQueueInstall();
        queued.clear();
        // Starts away from the first entry; otherwise the check that the form returns to its place
        // could pass by accident.
        int32_t second = 2;
        form.ScrollTo(second);
        scope.ui.PushOK();
        Choose("ReqMailAll");
        QStringList expected;
        // Source 2, type 2 and the call of the entry: index 4 gives "2:2:K4". Entries without an
        // address must leave no trace in the queue.
        for (int index : c.withAddress)
            expected << QString("2:2:K%1").arg(index);
        EXPECT_EQ(queued, expected);
        QStringList boxes = scope.ui.Texts();
        ASSERT_FALSE(boxes.isEmpty());
        // The question counts all selected entries, 10 in the first case, because the missing
        // addresses are reported only in the closing box.
        EXPECT_EQ(boxes.takeFirst(), QString("Add mailing labels for all selected entries?\r\n(%1 labels)").arg(c.qsos));
        EXPECT_EQ(boxes, c.message ? QStringList{c.message} : QStringList());
        EXPECT_EQ(form.Field("CallText")->text(), "K2");  // back where it was
        // The loaded form is deleted before the database state is reset, and both happen before
        // the next case loads its own log.
        delete LogForm::Loaded();
        TavoDB::Reset();
    }
}

TEST_F(MenuBarTest, QslLabelsForTheSelectionSetTheSentDateAndStopOnRequest)
{
    // Today's date is written into the entries, so the clock is held at 17 May 2024 to make
    // 05/17/24 a fixed result.
    Clock::ScopedFixed clock(QDateTime(QDate(2024, 5, 17), QTime(10, 0), Qt::UTC));
    TavoInfo::Current().bLabelUpdateQSLSent = true;
    LogForm& form = LoadWithQsos(45);
    LabelQueueInstall();
    int32_t fourth = 4;
    form.ScrollTo(fourth);

    scope.ui.PushOK();
    Choose("ReqQslAll");
    EXPECT_EQ(queued.size(), 45);
    EXPECT_EQ(queued.first(), "2:1:K1");
    ASSERT_FALSE(scope.ui.Texts().isEmpty());
    EXPECT_EQ(scope.ui.Texts().first(),
              "Add labels to QSL label list for the 45 currently selected log entries?\r\n\r\n"
              "Note: Your currently selected entries include all log entries.\r\n"
              "Note: Each log entry will have the QSL Sent date set to today's date.");
    EXPECT_EQ(form.Field("CallText")->text(), "K4");
    // The run changed the stored entries, and the form shows the new date too, so the entry on
    // screen was brought up to date after the run.
    EXPECT_EQ(form.Field("QSLSentText")->text(), "05/17/24");
    EXPECT_EQ(Status(), "Logfile mylog - Entry 4 of 45");
    LogEntry last;
    // Entry 45 is read through the main selection, not from the form, to show that the date was
    // stored right to the end of the list.
    ASSERT_TRUE(LogForm::MainSelection().EntryLoadByPosition(45, last));
    EXPECT_EQ(last.x_qslsent, "05/17/24");

    // A stop request ends the run at the next entry; what was queued stays.
    queued.clear();
    // Replaces the recorder with one that asks for a stop while the third label is being added.
    // That label still counts, and K4 is never reached.
    LogForm::Seams().LabelFileAdd = [this](int, const LogEntry* entry, int) {
        queued << entry->x_callsign;
        if (queued.size() == 3)
            Tavo::Get().bStopRequested = true;
        return true;
    };
    // With the option off, the note about the QSL Sent date has to disappear from the question as
    // well.
    TavoInfo::Current().bLabelUpdateQSLSent = false;
    scope.ui.ClearRecords();
    scope.ui.PushOK();
    Choose("ReqQslAll");
    EXPECT_EQ(queued, (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(scope.ui.Texts(), QStringList{"Add labels to QSL label list for the 45 currently selected log "
                                            "entries?\r\n\r\nNote: Your currently selected entries include all "
                                            "log entries."});

    // Cancelled: nothing.
    queued.clear();
    scope.ui.PushCancel();
    Choose("ReqQslAll");
    EXPECT_TRUE(queued.isEmpty());
}

TEST_F(MenuBarTest, LabelCommandsOnTheShownEntryAndTheLists)
{
    LogForm& form = LoadWithQsos(1);
    LabelQueueInstall();
    form.MenuItem("ReqMailing")->setEnabled(true);
    Choose("ReqMailing");
    EXPECT_EQ(scope.ui.Texts(), QStringList{"No address data in this entry."});
    EXPECT_EQ(scope.ui.Records()[0].title, "Add Mailing Label");
    // One filled address line is enough, even the one with index 4 and with spaces around the
    // text; until then the command only reported that there was no address.
    form.Field("AddressText", 4)->setText("  Box 12 ");
    Choose("ReqMailing");
    // Source 1 with a null entry: the label of the shown entry is taken from the fields. The
    // single element also shows that the refused first try queued nothing.
    EXPECT_EQ(queued, QStringList{"1:2:fields"});

    queued.clear();
    scope.ui.ClearRecords();
    // No for the QSL list and Yes for the mailing list, so only "erase 2" may be recorded although
    // both questions were asked.
    scope.ui.PushNo();
    Choose("ReqDeleteLabels");
    scope.ui.PushYes();
    Choose("ReqDeleteLabelsMail");
    EXPECT_EQ(queued, QStringList{"erase 2"});
    EXPECT_EQ(scope.ui.Texts(), (QStringList{"Are you sure you want to delete all saved QSL labels?",
                                             "Are you sure you want to delete all saved mailing labels?"}));

    // An empty selection has nothing to label.
    LogForm::MainSelection().SelectRecordsBySQL(TavoDB::Get().oLogDatabase.get(),
                                               LogSQL::FourTableJoin() + " WHERE Tavo.Call = 'NONE'",
                                               LogRecords::SelectMain);
    scope.ui.ClearRecords();
    form.MenuItem("ReqQslAll")->setEnabled(true);
    Choose("ReqQslAll");
    // The command stops at this message and never reaches the question, which is why no answer is
    // pushed beforehand.
    EXPECT_EQ(scope.ui.Texts(), QStringList{"No records selected."});
}
