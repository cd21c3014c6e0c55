// The menu bar of the main log window: the tree of named items with their captions and shortcuts, and
// where each item leads. Items whose part of the program is not there yet say so when chosen.

#include "logwindow/LogForm.h"

#include "core/BackupOptions.h"
#include "core/BeepEnv.h"
#include "core/ClockEnv.h"
#include "core/ColorEnv.h"
#include "core/LogEntryDefaults.h"
#include "core/LogWindowLink.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MHookForm.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "core/StationInfo.h"
#include "logdb/LogDefaults.h"
#include "logdb/SortBy.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogFormBatch.h"
#include "logwindow/LogOptions.h"
#include "platform/Ui.h"
#include "refdata/CallsignList.h"
#include "refdata/CountryList.h"
#include "refdata/CountyList.h"
#include "refdata/CustomModes.h"
#include "refdata/IOTAForm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <initializer_list>

namespace {

// One row of a menu. ItemOf compares the caption and reads the first character of the shortcut
// without a test for null, so a row without a shortcut needs an empty string, not a null pointer.
// The name is also the key in menuItems_, so outside the File menu two rows with one name would
// leave just the later one reachable.
struct ItemDef {
    const char* name;      // object name; separators are "-" items with a name of their own
    const char* caption;
    const char* shortcut;  // empty for none
};

// A menu title with its rows. An initializer_list only points at its elements; they stay valid
// here because the tables have static storage. A MenuDef built as a local variable must not be
// kept after its function returns.
struct MenuDef {
    const char* name;
    const char* caption;
    std::initializer_list<ItemDef> items;
};

// These rows share one object name, so it is the position that identifies them. Counting starts at
// 1 and includes the separators: "Create &New Log" is 2, "&Backup Log" is 5 because the separator
// takes 4, and "E&xit" is 15. Inserting or removing a row shifts the numbers behind it, and the
// cases of MenuFileClick and the index checks at the end of MenusWire must move with them.
const ItemDef kFileItems[] = {
    {"ReqFile", "&Open Old Log", ""}, {"ReqFile", "Create &New Log", ""}, {"ReqFile", "&Close Log", ""},
    {"ReqFile", "-", ""},             {"ReqFile", "&Backup Log", ""},     {"ReqFile", "Copy Log to...", ""},
    {"ReqFile", "Compact Log", ""},   {"ReqFile", "Repair Log", ""},      {"ReqFile", "-", ""},
    {"ReqFile", "&Stop", ""},         {"ReqFile", "-", ""},               {"ReqFile", "&Print...", "Ctrl+P"},
    {"ReqFile", "Print Set&up", ""},  {"ReqFile", "-", ""},               {"ReqFile", "E&xit", ""},
};

// The order here is the order on the menu bar, to the right of File. The names are the link to the
// rest of the window: MenusWire connects commands by them and the mode switch enables items by
// them, so a renamed row must be renamed there as well. MenuStats has no rows of its own because
// MenusBuild fills it with the submenus of kAwardMenus.
const MenuDef kMenus[] = {
    {"MenuEdit", "&Edit",
     {{"ReqAddEntry", "&Add New Entry", "Ctrl+A"},
      {"ReqModifyEntry", "&Modify Current Entry", "Ctrl+M"},
      {"ReqAddDate", "Set Entry Date/Time to &Now", "Ctrl+D"},
      {"ReqDeleteEntry", "&Delete Current Entry", ""},
      {"ReqDeleteAll", "Delete &Selected Entries", ""},
      {"Bar5", "-", ""},
      {"ReqEnableDefaults", "Use Defaults for New Entries", ""},
      {"ReqEditDefaults", "Edit Defaults for New Entries", ""},
      {"Bar6", "-", ""},
      {"ReqPrefixesChange", "Change Prefix for Multiple Entries", ""},
      {"ReqDateTimeChange", "Change Date/Time for Multiple Entries", ""},
      {"ReqFrequencyChange", "Change Frequency for Multiple Entries", ""},
      {"ReqStationInfoChange", "Change Station Info for Multiple Entries", ""},
      {"Bar7", "-", ""},
      {"ReqCustomModes", "Define Custom Modes", ""},
      {"Bar", "-", ""},
      {"ReqSelPrefix", "&Select Country from List", "Ctrl+S"},
      {"ReqSelCounty", "Select US Count&y from List", "Ctrl+Y"},
      {"ReqSelIOTA", "Select &IOTA value from List", "Ctrl+I"},
      {"ReqSelCallbook", "Set &Fields from Callbook", "Ctrl+F"},
      {"Bar9", "-", ""},
      {"ReqCut", "Cu&t", "Ctrl+X"},
      {"ReqCopy", "&Copy", "Ctrl+C"},
      {"ReqPaste", "&Paste", "Ctrl+V"},
      {"ReqUndo", "&Undo", "Ctrl+Z"}}},
    {"MenuView", "&View",
     {{"ReqShowQSOs", "Show &QSOs + Check Call Window", "F4"},
      {"ReqShowWorldMap", "Show &World Map", ""},
      {"Bar90", "-", ""},
      {"ReqShowPacket", "Show &Packet Window", ""},
      {"ReqShowSpotsMap", "Show Packet Spots &Map", ""},
      {"ReqShowSpotsHistory", "Show Packet Spots &History", ""},
      {"Bar91", "-", ""},
      {"ReqShowKeyboard", "Show CW &Keyboard Window", "Ctrl+K"},
      {"BarRigPanel", "-", ""},
      {"ReqShowRigPanel", "Show RigPanel", ""},
      {"Bar13", "-", ""},
      {"ReqCList", "Show &DXCC Country List", ""},
      {"ReqCallList", "Show &Callsign List", ""},
      {"ReqCountyList", "Show &U.S. County List", ""},
      {"ReqShowIOTAList", "Show &IOTA List", ""},
      {"Bar14", "-", ""},
      {"ReqCBLookup", "Show Callbook &Lookup", "Ctrl+L"}}},
    {"MenuDisplay", "&Display",
     {{"ReqShort", "Display &Short", ""},
      {"ReqMedium", "Display &Medium", ""},
      {"ReqLong", "Display &Long", ""},
      {"ReqExcel", "Display E&xcel", ""},
      {"Bar10", "-", ""},
      {"ReqDupes", "Display All Entries for &Call", ""},
      {"Bar11", "-", ""},
      {"ReqSortBy", "Sort &By", ""}}},
    {"MenuLabels", "&Labels",
     {{"ReqQsl", "Add &QSL Label to List", "Ctrl+Q"},
      {"ReqQslAll", "Add QSL Labels for all &Selected Entries", ""},
      {"ReqBureau", "Handle &Bureau Card", "Ctrl+B"},
      {"ReqPrintLabels", "&Print QSL Labels List", ""},
      {"ReqDeleteLabels", "Erase QSL Labels List", ""},
      {"Bar12", "-", ""},
      {"ReqMailing", "Add &Mailing Label to List", ""},
      {"ReqMailAll", "Add Mailing Labels for all Selected Entries", ""},
      {"ReqPrintLabelsMail", "Print Mailing Labels List", ""},
      {"ReqDeleteLabelsMail", "Erase Mailing Labels List", ""}}},
    {"MenuDX", "D&X", {{"ReqUpdatePacket", "&Update Packet DXCC Status", ""}}},
    {"MenuStats", "&Awards", {}},
    {"MenuImport", "&Import/Export",
     {{"ReqADIF_In", "&Import ADIF File", ""},
      {"ReqADIF_Out", "&Export ADIF File", ""},
      {"Bar15", "-", ""},
      {"ReqCSV_Out", "Export 'CSV' File", ""},
      {"barLOTW", "-", ""},
      {"ReqLOTWImport", "&Download/Validate LoTW Data", ""},
      {"ReqLOTWCheck", "&Validate LoTW Data", ""},
      {"ReqLOTWApply", "&Apply LoTW Data to Log", ""}}},
    {"MenuOptions", "&Options",
     {{"ReqOptsLog", "Log Fields, &Fonts, Default File...", ""},
      {"ReqOptsBackup", "Log Back&ups", ""},
      {"ReqStationInfo", "Station &Info", ""},
      {"ReqVPGuesses", "&Verify Country Guesses", ""},
      {"ReqZonePrompts", "&Enable Zone Prompts", ""},
      {"Bar17", "-", ""},
      {"ReqOptsPacket", "Packe&t Options and Port Select", ""},
      {"ReqOptsCW", "&CW Options and Port Select", ""},
      {"ReqOptsRig", "&HF Rig Port Select", ""},
      {"ReqOptionsRotor", "&Rotor Port Select", ""},
      {"Bar19", "-", ""},
      {"ReqLabelSetupQSL", "QSL &Labels Layout", ""},
      {"ReqLabelSetupMail", "&Mailing Labels Layout", ""},
      {"Bar20", "-", ""},
      {"ReqCBSetup", "Call&book Setup", ""},
      {"ReqColor", "C&olors", ""},
      {"ReqSounds", "Soun&ds", ""},
      {"ReqStatBarClock", "Status Bar Cloc&k", ""}}},
    {"MenuHelp", "&Help",
     {{"ReqHelp", "Display &Help", ""},
      {"ReqShortCuts", "Display Shortcut &Guide", ""},
      {"Bar21", "-", ""},
      {"ReqReadMe", "Display &readme.txt", ""},
      {"ReqChanges", "Display &changes.txt", ""},
      {"ReqHints", "Display hi&nts.txt", ""},
      {"Bar22", "-", ""},
      {"ReqAbout", "&About Brevon", ""}}},
};

// Submenus of MenuStats. Their titles go into menuItems_ too, so a whole award can be enabled or
// disabled by name, for example with ReqAwardsWAS.
const MenuDef kAwardMenus[] = {
    {"ReqAwardsDXCC", "&DXCC",
     {{"ReqTotals", "DXCC &Totals", ""},
      {"ReqCheckList", "DXCC &CheckList", ""},
      {"ReqDXCCWorked", "DXCC &Worked/Confirmed", ""},
      {"ReqDXCCCritical", "DXCC Critical &QSOs", ""},
      {"ReqDXCCNeeded", "DXCC &Needed Countries", ""},
      {"ReqDXCCSubmissions", "DXCC &Submission Tracking", ""},
      {"ReqDXCCSubmitForms", "DXCC Create Submission &Forms", ""},
      {"BarChallenge", "-", ""},
      {"ReqDXCCChallenge", "DXCC Challenge Totals", ""},
      {"BarConflict", "-", ""},
      {"ReqDXCCConflictReport", "DXCC Prefix Conflicts", ""},
      {"ReqDXCCCompareARRLBrevon", "DXCC Compare ARRL/Brevon Status", ""}}},
    {"ReqAwardsWAS", "&WAS",
     {{"ReqWASTotals", "WAS &Totals", ""},
      {"ReqWASCheckList", "WAS &Checklist", ""},
      {"ReqWASWorked", "WAS &Worked/Confirmed", ""},
      {"ReqWASCritical", "WAS Critical &QSOs", ""},
      {"ReqWASNeeded", "WAS &Needed States", ""},
      {"ReqWASSubmissions", "WAS &Submission Tracking", ""}}},
    {"ReqAwardsZones", "WA&Z",
     {{"ReqWAZTotals", "WAZ &Totals", ""},
      {"ReqWAZCheckList", "WAZ &Checklist", ""},
      {"ReqWAZWorked", "WAZ &Worked/Confirmed", ""},
      {"ReqWAZCritical", "WAZ Critical &QSOs", ""},
      {"ReqWAZNeeded", "WAZ &Needed Zones", ""},
      {"ReqWAZSubmissions", "WAZ &Submission Tracking", ""},
      {"ReqZoneCheck", "Zone &Validation", ""}}},
    {"ReqAwardsCounties", "&Counties",
     {{"ReqCountyValidate", "County &Validation", ""},
      {"ReqCountyTotals", "County &Totals", ""},
      {"ReqCountyChecklist", "County &Checklist", ""},
      {"ReqCountyWorked", "Counties &Worked/Confirmed", ""},
      {"ReqCountyCritical", "County Critical &QSOs", ""}}},
    {"ReqAwardsIOTA", "&IOTA",
     {{"ReqIOTATotals", "IOTA &Totals", ""},
      {"ReqIOTAChecklist", "IOTA &Checklist", ""},
      {"ReqIOTAWorked", "IOTA &Worked/Confirmed", ""},
      {"ReqIOTACritical", "IOTA Critical &QSOs", ""}}},
    {"ReqAwardsGrids", "&Grids (VUCC)", {{"ReqGridsWorked", "Grids &Worked/Confirmed", ""}}},
};

// Items that carry a check mark.
const char* const kCheckable[] = {"ReqShowQSOs",     "ReqShowWorldMap",   "ReqShowPacket", "ReqShowSpotsMap",
                                  "ReqShowSpotsHistory", "ReqShowKeyboard", "ReqShowRigPanel",
                                  "ReqEnableDefaults", "ReqVPGuesses",    "ReqZonePrompts"};

// Makes a submenu when there is a menu to put it into, otherwise a free menu owned by the parent,
// which the caller still has to add to the menu bar.
QMenu* MenuOf(QWidget* parent, QMenu* into, const char* name, const char* caption)
{
    QMenu* menu = into ? into->addMenu(QString::fromLatin1(caption)) : new QMenu(QString::fromLatin1(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu and the action that stands for it are separate objects. The action is what gets
    // enabled, disabled and retitled, so it carries the same name as its menu.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Adds one row at the end of the menu and returns its action, which the menu owns. Nothing is
// connected here; the caller files the action in menuItems_ and the wiring follows later.
QAction* ItemOf(QMenu* menu, const ItemDef& def)
{
    QAction* item;
    // The caption decides, not the name: a row becomes a separator only if its caption is exactly
    // one dash.
    if (qstrcmp(def.caption, "-") == 0) {
        item = menu->addSeparator();
    } else {
        item = menu->addAction(QString::fromLatin1(def.caption));
        // An empty string means no shortcut, and then no key sequence is set at all.
        if (*def.shortcut)
            item->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
    }
    item->setObjectName(QString::fromLatin1(def.name));
    // Being checkable changes what a click does: Qt flips the mark before it emits triggered. A
    // new item with a mark must be listed in kCheckable, or its handler in MenusWire would read
    // isChecked as false each time.
    for (const char* checkable : kCheckable)
        if (qstrcmp(def.name, checkable) == 0)
            item->setCheckable(true);
    return item;
}

}  // namespace

// Builds the whole bar first and wires it last. It is meant to run once per window, since a second
// run would add a second set of menus and replace the entries in menuItems_.
void LogForm::MenusBuild()
{
    QMenuBar* bar = menuBar();
    QMenu* file = MenuOf(this, nullptr, "MenuFile", "&File");
    bar->addMenu(file);
    menuItems_.insert(QStringLiteral("MenuFile"), file->menuAction());
    // Raised before use, so the first row gets 1. The same number goes into the item's property,
    // into its key, such as ReqFile(12) for the print item, and into its click handler.
    int index = 0;
    for (const ItemDef& def : kFileItems) {
        QAction* item = ItemOf(file, def);
        item->setProperty("index", ++index);
        menuItems_.insert(QStringLiteral("ReqFile(%1)").arg(index), item);
        // The index is captured by value. A reference would dangle once this function has
        // returned, and until then it would show the latest count instead of the item's own
        // number.
        connect(item, &QAction::triggered, this, [this, index] { MenuFileClick(index); });
    }

    for (const MenuDef& def : kMenus) {
        QMenu* menu = MenuOf(this, nullptr, def.name, def.caption);
        bar->addMenu(menu);
        // Titles are filed beside the items, so MenuItem finds both. MenusWire tells them apart by
        // asking the action for its menu.
        menuItems_.insert(menu->objectName(), menu->menuAction());
        for (const ItemDef& item : def.items)
            menuItems_.insert(QString::fromLatin1(item.name), ItemOf(menu, item));
        // Just the awards menu goes on to the second level. Its submenus are added to the menu
        // made in this same pass, so their order in the table is their order on screen.
        if (qstrcmp(def.name, "MenuStats") != 0)
            continue;
        for (const MenuDef& sub : kAwardMenus) {
            QMenu* submenu = MenuOf(this, menu, sub.name, sub.caption);
            menuItems_.insert(submenu->objectName(), submenu->menuAction());
            for (const ItemDef& item : sub.items)
                menuItems_.insert(QString::fromLatin1(item.name), ItemOf(submenu, item));
        }
    }

    // Has to come after the loops, because the wiring looks up its items by name in menuItems_ and
    // finds nothing for a row that has not been filed yet.
    MenusWire();
}

// Connects the items by name and keeps a record of which ones got a handler; the sweep near the
// end gives the rest a "not available" message. Two kinds of test for optional parts are used.
// Most handlers look at the link when the item is clicked, so a link filled later still works. A
// few items are connected only if their link is already set now; for those the links must be
// filled before the menus are built.
void LogForm::MenusWire()
{
    // Holds the names that have a handler. It lives only during this function and the helpers
    // reach it by reference, so no connected handler may capture the helper "on" or anything that
    // contains it.
    QSet<QString> wired;
    auto on = [this, &wired](const char* name, auto&& action) {
        wired.insert(QString::fromLatin1(name));
        // The form is the context object, so the connections end with it. The name must exist in
        // the tables: MenuItem gives null for an unknown one and the connection would fail.
        connect(MenuItem(QString::fromLatin1(name)), &QAction::triggered, this, action);
    };
    // Reads the call at the moment of the click, without outer blanks and in capitals: " k1abc "
    // becomes "K1ABC".
    auto callText = [this] { return Field(QStringLiteral("CallText"))->text().trimmed().toUpper(); };
    // A checkable item has flipped its own mark when the command runs, so the mark is the request; the
    // toggles then set it from what really happened. A window whose part of the program is not there
    // yet cannot open: the item says so and keeps no mark.
    auto toggle = [this, on](const char* name, auto&& available, auto&& display) {
        // The name is kept as a bare pointer, which works because the callers pass string
        // literals. Anything with a shorter life would be gone by the time of the click.
        on(name, [this, name, available, display] {
            QAction* item = MenuItem(QString::fromLatin1(name));
            // Only a request to open is tested for availability; a request to close goes straight
            // to the display function. Taking the mark away with setChecked does not emit
            // triggered, so the handler does not call itself.
            if (item->isChecked() && !available()) {
                item->setChecked(false);
                CommandNotAvailable(item->text());
                return;
            }
            display(item->isChecked());
        });
    };
    auto windows = [] { return &WindowRegistry::Current(); };
    // The availability test looks at the registry on each click, so a window that registers itself
    // after the menus were built can be opened without wiring anything again.
    toggle("ReqShowQSOs", [windows] { return bool(windows()->oQSOsForm.Show); },
           [=](bool show) { MCommon::QSOsWindowDisplay(show, callText()); });
    toggle("ReqShowWorldMap", [windows] { return bool(windows()->oWorldMapForm.Load); },
           [=](bool show) { MCommon::WorldMapWindowDisplay(show, callText()); });
    toggle("ReqShowPacket", [windows] { return bool(windows()->PacketStart); },
           [](bool show) { MCommon::PacketWindowDisplay(show); });
    toggle("ReqShowKeyboard", [windows] { return bool(windows()->oCWKBForm.Show); },
           [](bool show) { MCommon::CWKeyboardWindowDisplay(show); });
    toggle("ReqShowRigPanel", [windows] { return bool(windows()->oRigPanel.Show); },
           [](bool show) { MCommon::RigPanelWindowDisplay(show); });
    toggle("ReqShowSpotsMap", [windows] { return bool(windows()->SpotMapShow); }, [this, windows](bool show) {
        windows()->SpotMapShow(show);
        // The mark follows the flag for the open window, not the request. If the window did not
        // open, the flag is still false and the mark goes away again. The history item below works
        // the same way.
        MenuItem(QStringLiteral("ReqShowSpotsMap"))->setChecked(Tavo::Get().bSpotMapWindowOpen);
    });
    toggle("ReqShowSpotsHistory", [windows] { return bool(windows()->SpotHistoryShow); }, [this, windows](bool show) {
        windows()->SpotHistoryShow(show);
        MenuItem(QStringLiteral("ReqShowSpotsHistory"))->setChecked(Tavo::Get().bSpotHistoryWindowOpen);
    });
    on("ReqEnableDefaults", [this] {
        QAction* item = MenuItem(QStringLiteral("ReqEnableDefaults"));
        // Example: the item is unmarked, the click marks it, and this line unmarks it again, so
        // the toggle starts from the state before the click. Without it the two inversions would
        // cancel each other.
        item->setChecked(!item->isChecked());  // the toggle inverts the mark itself
        MCommon::LogDefaultsToggle();
    });
    // By the time a handler runs the mark has already flipped, so this gives the new setting the
    // user asked for, not the old one.
    auto asked = [this](const char* name) { return MenuItem(QString::fromLatin1(name))->isChecked(); };
    on("ReqVPGuesses", [=] { MCommon::VerifyGuessesSet(asked("ReqVPGuesses")); });
    on("ReqZonePrompts", [=] { MCommon::ZonePromptsSet(asked("ReqZonePrompts")); });

    // Edit: the defaults of new entries, the custom modes and the clipboard commands on the field that has the focus.
    on("ReqEditDefaults", [this] {
        TavoInfo& info = TavoInfo::Current();
        // The configuration is written only when the dialog reports true; otherwise nothing is
        // saved from here.
        if (LogDefaults::EditFor(*info.oLogDefaults, this))
            info.ConfigWrite();
    });
    on("ReqCustomModes", [this] { CustomModes::ShowFor(this); });
    // The target is looked up when the item is chosen, since the focus moves between fields. Qt
    // returns null when no widget of the program has the focus, and that null is passed on.
    on("ReqCut", [] { MHookForm::EditCut(QApplication::focusWidget()); });
    on("ReqCopy", [] { MHookForm::EditCopy(QApplication::focusWidget()); });
    on("ReqPaste", [] { MHookForm::EditPaste(QApplication::focusWidget()); });
    on("ReqUndo", [] { MHookForm::EditUndo(QApplication::focusWidget()); });

    // View: the reference lists, only browsed.
    on("ReqCList", [this] {
        // A throwaway variable for the selection argument. It is not read afterwards, so nothing
        // picked in the list reaches the entry from here; the county and IOTA lists below are
        // called in the same manner.
        int row = 0;
        MDX::CountryListSelect(1, row, this);
    });
    on("ReqCallList", [this] { CallsignList::ShowFor(this); });
    on("ReqCountyList", [this] {
        QString county;
        QString state;
        MCounties::CountyListSelect(1, county, state, this);
    });
    on("ReqShowIOTAList", [this] {
        int index = 0;
        MIota::IOTAListSelect(1, index, this);
    });
    on("ReqSortBy", [this] {
        // One sort window at a time. The window deletes itself when closed and the QPointer then
        // turns null by itself, so the next choice builds a new one; a plain pointer would be left
        // dangling.
        static QPointer<SortBy> open;
        if (!open) {
            open = new SortBy(this);
            open->setAttribute(Qt::WA_DeleteOnClose);
        }
        // Runs for a window that is already open as well: it is centred again and brought to the
        // front rather than opened twice.
        MFormSetup::FormCenterOnOwner(open, this);
        open->show();
        open->raise();
    });

    // Labels: the queues belong to label printing; without them the commands are not available.
    auto labels = [this, on](const char* name, auto&& available, auto&& command) {
        // Tests and runs at click time. Unlike toggle it does not touch a check mark, so it suits
        // plain commands only. Despite its name it also serves the import, export and report items
        // further down.
        on(name, [this, name, available, command] {
            if (available())
                command();
            else
                CommandNotAvailable(MenuItem(QString::fromLatin1(name))->text());
        });
    };
    auto canAdd = [] { return bool(Seams().LabelFileAdd); };
    auto canDelete = [] { return bool(Seams().LabelFileDelete); };
    auto canPrint = [] { return bool(Seams().LabelPrintAll); };
    labels("ReqQsl", canAdd, [this] { LabelQSLAdd(); });
    labels("ReqBureau", canAdd, [this] { LabelBureauCard(); });
    labels("ReqMailing", canAdd, [this] { LabelMailingAdd(); });
    labels("ReqQslAll", canAdd, [this] { LabelsQSLAddAll(); });
    labels("ReqMailAll", canAdd, [this] { LabelsMailingAddAll(); });
    // In the label commands 1 stands for the QSL list and 2 for the mailing list. Erasing,
    // printing and the layout dialogs use the same two numbers.
    labels("ReqDeleteLabels", canDelete, [this] { LabelsErase(1); });
    labels("ReqDeleteLabelsMail", canDelete, [this] { LabelsErase(2); });
    labels("ReqPrintLabels", canPrint, [] { Seams().LabelPrintAll(1); });
    labels("ReqPrintLabelsMail", canPrint, [] { Seams().LabelPrintAll(2); });
    labels("ReqADIF_Out", [] { return bool(Seams().LogExport); }, [] { Seams().LogExport(3); });
    labels("ReqCSV_Out", [] { return bool(Seams().CSVExport); }, [] { Seams().CSVExport(); });
    // The property records whether the link was there while the menu was wired. It is set once and
    // does not change when a link is filled later, whereas the click handler tests the link anew.
    MenuItem(QStringLiteral("ReqCSV_Out"))->setProperty("notAvailable", !Seams().CSVExport);
    // LoTW: download and validate, validate, apply.
    for (const auto& [name, command] : {std::pair{"ReqLOTWImport", 1}, {"ReqLOTWCheck", 2}, {"ReqLOTWApply", 3}}) {
        // The number is copied into a capture of its own because C++17 does not let a lambda
        // capture a structured binding directly. ReqLOTWCheck, for instance, calls the link with
        // 2.
        labels(name, [] { return bool(Seams().LoTWCommand); }, [command = command] { Seams().LoTWCommand(command); });
        MenuItem(QString::fromLatin1(name))->setProperty("notAvailable", !Seams().LoTWCommand);
    }
    labels("ReqADIF_In", [] { return bool(Seams().LogImport); }, [] { Seams().LogImport(3); });
    MenuItem(QStringLiteral("ReqADIF_In"))->setProperty("notAvailable", !Seams().LogImport);

    // Display: the listings, when the reports are there.
    auto listing = [this, labels](const char* name, int type) {
        // Only type 6, the listing for one call, passes the text of the call field, and it reads
        // it at the click. The other types pass an empty string.
        labels(name, [] { return bool(Seams().DisplayRecords); }, [this, type] {
            Seams().DisplayRecords(type, type == 6 ? Field(QStringLiteral("CallText"))->text() : QString());
        });
        MenuItem(QString::fromLatin1(name))->setProperty("notAvailable", !Seams().DisplayRecords);
    };
    listing("ReqShort", 1);
    listing("ReqMedium", 2);
    listing("ReqLong", 3);
    listing("ReqExcel", 4);
    listing("ReqDupes", 6);
    // This item sits in the awards menu but is produced by the same link as the listings, so it is
    // available exactly when they are.
    listing("ReqDXCCConflictReport", 7);

    // Awards: the checklists, the DXCC status file the spot alerts read, and the ARRL comparison.
    auto checklist = [this, labels](const char* name, int type, bool statusFile, bool compare) {
        // The three values select the variant: the kind of award, whether a file path is handed
        // over, and whether to compare. The path is worked out at the click, and without a status
        // file the link gets an empty string.
        labels(name, [] { return bool(Seams().ChecklistReport); }, [type, statusFile, compare] {
            Seams().ChecklistReport(type, statusFile ? MFiles::AppFilePath(QStringLiteral("Totals"), false) : QString(),
                                    compare);
        });
        MenuItem(QString::fromLatin1(name))->setProperty("notAvailable", !Seams().ChecklistReport);
    };
    // From here on the awards share one numbering: 1 DXCC, 2 WAS, 3 WAZ, 4 IOTA, 5 counties. The
    // totals and the reports below use the same numbers, so a new award needs one number for all
    // of them. The listing types above are a separate series.
    checklist("ReqCheckList", 1, false, false);
    checklist("ReqWASCheckList", 2, false, false);
    checklist("ReqWAZCheckList", 3, false, false);
    checklist("ReqIOTAChecklist", 4, false, false);
    checklist("ReqCountyChecklist", 5, false, false);
    checklist("ReqDXCCCompareARRLBrevon", 1, false, true);
    // Lies in the DX menu, yet it is the DXCC checklist again, with type 1. Only the file path
    // makes the difference: it is the one call here that passes true for the status file.
    checklist("ReqUpdatePacket", 1, true, false);
    auto totals = [this, labels](const char* name, int type) {
        labels(name, [] { return bool(Seams().TotalsReport); }, [type] { Seams().TotalsReport(type); });
        MenuItem(QString::fromLatin1(name))->setProperty("notAvailable", !Seams().TotalsReport);
    };
    totals("ReqTotals", 1);
    // The challenge totals have a type of their own, 7, outside the award numbering.
    totals("ReqDXCCChallenge", 7);
    totals("ReqWASTotals", 2);
    totals("ReqWAZTotals", 3);
    totals("ReqIOTATotals", 4);
    totals("ReqCountyTotals", 5);
    // One helper for several links of the same signature. The pointer to member names the link
    // without reading it, so the handler looks at its current content on each click, and an empty
    // link leads to the message instead of a call. The bool that the link returns is not used.
    auto report = [this, labels](const char* name, std::function<bool(int)> Links::*link, int type) {
        labels(name, [link] { return bool(Seams().*link); }, [link, type] { (Seams().*link)(type); });
        MenuItem(QString::fromLatin1(name))->setProperty("notAvailable", !(Seams().*link));
    };
    // Grids, with 6, appear in this report only; the lists below stop earlier for awards that have
    // no such item in the menu.
    for (const auto& [name, type] : {std::pair{"ReqDXCCWorked", 1}, {"ReqWASWorked", 2}, {"ReqWAZWorked", 3},
                                     {"ReqIOTAWorked", 4}, {"ReqCountyWorked", 5}, {"ReqGridsWorked", 6}})
        report(name, &Links::WorkedConfirmedReport, type);
    for (const auto& [name, type] : {std::pair{"ReqDXCCNeeded", 1}, {"ReqWASNeeded", 2}, {"ReqWAZNeeded", 3}})
        report(name, &Links::NeedListReport, type);
    report("ReqDXCCSubmitForms", &Links::SubmissionFormsReport, 1);
    for (const auto& [name, type] : {std::pair{"ReqDXCCCritical", 1}, {"ReqWASCritical", 2}, {"ReqWAZCritical", 3},
                                     {"ReqIOTACritical", 4}, {"ReqCountyCritical", 5}})
        report(name, &Links::CriticalQSOReport, type);
    for (const auto& [name, type] : {std::pair{"ReqDXCCSubmissions", 1}, {"ReqWASSubmissions", 2}, {"ReqWAZSubmissions", 3}})
        report(name, &Links::SubmissionSummaryReport, type);
    // Both validations go through one link, and the award number picks the counties or the zones.
    report("ReqCountyValidate", &Links::ValidationReport, 5);
    report("ReqZoneCheck", &Links::ValidationReport, 3);

    // Edit: the batch changes over the chosen entries.
    auto batch = [this, labels](const char* name, void (*command)(LogForm&)) {
        labels(name, [] { return bool(Seams().BatchEntriesRun); }, [this, command] { command(*this); });
        MenuItem(QString::fromLatin1(name))->setProperty("notAvailable", !Seams().BatchEntriesRun);
    };
    batch("ReqPrefixesChange", LogFormBatch::PrefixesChange);
    batch("ReqDateTimeChange", LogFormBatch::DateTimeChange);
    batch("ReqFrequencyChange", LogFormBatch::FrequencyChange);
    batch("ReqStationInfoChange", LogFormBatch::StationInfoChange);

    // Options.
    on("ReqStationInfo", [] {
        TavoInfo& info = TavoInfo::Current();
        int options = 0;
        // Saving comes before the signal, so whoever reacts to the changed station info does so
        // after the configuration write. If Edit returns false, neither happens.
        if (info.oStationInfo->Edit(QStringLiteral("My Station Info"), options)) {
            info.ConfigWrite();
            emit TavoInfo::Notice().StationInfoChanged();
        }
    });
    on("ReqOptsLog", [this] { LogOptions::ShowFor(this); });
    on("ReqOptsBackup", [this] { BackupOptions::ShowFor(this); });
    on("ReqOptsCW", [this] {
        if (Seams().CWOptionsShow)
            Seams().CWOptionsShow(this);
    });
    // Connected only if the link is filled at this moment. Otherwise the name stays out of the
    // wired set and the sweep below gives the item its message and its notAvailable mark.
    for (auto [name, show] : {std::pair{"ReqOptsRig", &Links::RigOptionsShow}, std::pair{"ReqOptionsRotor", &Links::RotorOptionsShow},
                              std::pair{"ReqOptsPacket", &Links::PacketOptionsShow}})
        if (Seams().*show)
            on(name, [this, show = show] { (Seams().*show)(this); });
    // The type goes to the dialog unchanged: 1 for the QSL layout, 2 for the mailing layout. Both
    // items depend on the same link, so they are wired together or not at all.
    for (auto [name, type] : {std::pair{"ReqLabelSetupQSL", 1}, std::pair{"ReqLabelSetupMail", 2}})
        if (Seams().LabelSetupShow)
            on(name, [this, type = type] { Seams().LabelSetupShow(this, type); });
    on("ReqColor", [this] { ColorEnv::ShowFor(this); });
    on("ReqSounds", [this] { BeepEnv::ShowFor(this); });
    on("ReqStatBarClock", [this] { ClockEnv::ShowFor(this); });
    // The callbook's window and dialog, once that part of the program has filled its links.
    if (Seams().CallbookLookupShow)
        on("ReqCBLookup", [this] { Seams().CallbookLookupShow(Field(QStringLiteral("CallText"))->text()); });
    // The same rule as for the port dialogs: with no link at this point the item is left to the
    // sweep.
    if (Seams().CallbookSetupShow)
        on("ReqCBSetup", [this] { Seams().CallbookSetupShow(this); });

    on("ReqHelp", [] { MHelp::HelpShowContents(); });
    on("ReqShortCuts", [] { MHelp::ShortcutGuideShow(); });
    on("ReqReadMe", [] { MHelp::TextFileShow(QStringLiteral("ReadMe.txt"), QStringLiteral("Read Me")); });
    on("ReqChanges", [] { MHelp::TextFileShow(QStringLiteral("Changes.txt"), QStringLiteral("Changes")); });
    on("ReqHints", [] { MHelp::TextFileShow(QStringLiteral("Hints.txt"), QStringLiteral("Hints")); });
    on("ReqAbout", [this] { MHelp::AboutShow(this); });

    // The entry commands are connected elsewhere and come back as a list of names. Adding them has
    // to precede the sweep, or these items would get a second handler that reports them as not
    // available.
    for (const QString& name : EditCommandsWire())
        wired.insert(name);

    // Every other command belongs to a part of the program that is not there yet: it says so, so that
    // no item is silently dead. The File items are dispatched by their index.
    for (auto it = menuItems_.cbegin(); it != menuItems_.cend(); ++it) {
        QAction* item = it.value();
        // Left out are separators, titles with a menu behind them, items that already have a
        // handler, and the File items, whose keys begin with ReqFile and which MenusBuild has
        // connected.
        if (item->isSeparator() || item->menu() || wired.contains(it.key()) || it.key().startsWith(QLatin1String("ReqFile")))
            continue;
        item->setProperty("notAvailable", true);
        connect(item, &QAction::triggered, this, [item] {
            // Qt has already set the mark when this runs, so it is taken back; otherwise the item
            // would look switched on although nothing happened.
            if (item->isCheckable())
                item->setChecked(false);
            CommandNotAvailable(item->text());
        });
    }
    // The File items were skipped by the sweep, so the two that depend on a link, 12 for printing
    // and 13 for the printer set-up, get their property here.
    for (int index : {12, 13})
        if (!(index == 12 ? bool(Seams().PrintWindow) : bool(Seams().PrinterSetupDialog)))
            MenuItem(QStringLiteral("ReqFile(%1)").arg(index))->setProperty("notAvailable", true);
}

// Gets the position of the item in kFileItems, counted from 1. The missing numbers 4, 9, 11 and 14
// are the separators; they end in the default branch and do nothing.
void LogForm::MenuFileClick(int index)
{
    switch (index) {
    case 1: LogFileOpenOld(); break;
    case 2: LogFileCreate(); break;
    case 3:
        // The log is closed first because the mode switch reads whether a log is open and how many
        // entries it has. In the opposite order the mode would be planned for a log that is about
        // to go.
        LogFileClose();
        LogModeSwitch(3);
        break;
    case 5: LogBackup(true); break;
    case 6: LogFileCopy(); break;
    case 7: TavoDB::LogCompact(); break;
    case 8: TavoDB::LogRepair(); break;
    case 10:
        // Only leaves a request; this code does not interrupt anything itself. The item is
        // disabled at once so that it cannot be chosen again until it is enabled elsewhere.
        LogWindowLink::Current().StopRequestSet(true);
        MenuItem(QStringLiteral("ReqFile(10)"))->setEnabled(false);
        break;
    case 12:
        // Tested at the click, so a print window linked after start-up is used even if the item
        // was marked as not available when the menu was wired.
        if (Seams().PrintWindow) {
            Seams().PrintWindow(this);
            break;
        }
        CommandNotAvailable(MenuItem(QStringLiteral("ReqFile(12)"))->text());
        break;
    case 13:
        // Every system here takes the printer set-up dialog; the old common dialog path has no counterpart.
        if (Seams().PrinterSetupDialog) {
            Seams().PrinterSetupDialog(this);
            break;
        }
        CommandNotAvailable(MenuItem(QStringLiteral("ReqFile(13)"))->text());
        break;
    // Goes through the normal closing of the window, so a close event handler can still refuse.
    case 15: close(); break;
    default:
        break;
    }
}

// Takes the caption as the menu shows it and puts the plain form in quotes. Some handlers call it
// without capturing the form, so it has to stay a static member.
void LogForm::CommandNotAvailable(const QString& caption)
{
    Ui::MsgBox(QLatin1Char('"') + Ui::PlainCaption(caption) + QStringLiteral("\" is not available yet."), Ui::Information,
               QStringLiteral("Not Available"));
}

// Gives null for an unknown name. MenuItemsApply checks for that; the wiring and the label
// captions do not, so the names used there must match the tables.
QAction* LogForm::MenuItem(const QString& name) const
{
    return menuItems_.value(name);
}

// Switches between one shared label list and two separate ones. With a shared list the QSL items
// speak for both kinds and the mailing items disappear; calling it with false brings them back. It
// changes only captions and visibility, not the commands behind the items, and it needs the menus
// to be built already.
void LogForm::SetLabelsMenu(bool bCombine)
{
    // The print item keeps the access key it was made with (Alt+L, P).
    MenuItem(QStringLiteral("ReqPrintLabels"))
        ->setText(bCombine ? QStringLiteral("&Print QSL/Mailing Label List") : QStringLiteral("&Print QSL Label List"));
    MenuItem(QStringLiteral("ReqDeleteLabels"))
        ->setText(bCombine ? QStringLiteral("Erase QSL/Mailing Label List") : QStringLiteral("Erase QSL Label List"));
    MenuItem(QStringLiteral("ReqPrintLabelsMail"))->setVisible(!bCombine);
    MenuItem(QStringLiteral("ReqDeleteLabelsMail"))->setVisible(!bCombine);
}

// Applies name and value pairs to the menu. The flag says what the values mean: check marks if
// true, enabled states if false. Setting a mark this way does not emit triggered, so no command
// runs.
void LogForm::MenuItemsApply(const std::vector<std::pair<QString, bool>>& items, bool checked)
{
    for (const auto& [name, value] : items) {
        QAction* item = MenuItem(name);
        // A name without an item is skipped, and the rest of the list is still applied.
        if (!item)
            continue;
        if (checked) {
            item->setChecked(value);
        } else {
            item->setEnabled(value);
            // Only titles directly on the bar need their Alt letter handled. Items and the award
            // submenus are not among the bar's actions and are just enabled or disabled.
            if (menuBar()->actions().contains(item))
                MenuTitleKeySet(item, value);
        }
    }
}

// A title of the menu bar takes its Alt key even while its menu is disabled, and a command button
// with the same letter would then only get the focus: a disabled title gives its letter up.
void LogForm::MenuTitleKeySet(QAction* title, bool enabled)
{
    // The caption with its letter is saved on the first call, before anything is removed, because
    // the title cannot be restored from its shortened text. From then on the saved caption is the
    // source, so a title changed elsewhere later would be overwritten by it.
    QVariant caption = title->property("caption");
    if (!caption.isValid()) {
        caption = title->text();
        title->setProperty("caption", caption);
    }
    // Starts from the saved caption each time: "D&X" becomes "DX" when disabled and "D&X" again
    // when enabled, however often the state changes.
    QString text = caption.toString();
    if (!enabled)
        text.remove(QLatin1Char('&'));
    if (title->text() != text)
        title->setText(text);
}
