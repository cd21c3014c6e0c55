/*
 * Works out what the main window should look like in a given mode and returns it as a Plan,
 * without touching a widget. PlanFor settles the mode numbers, PerMode fills in fields, buttons,
 * status and focus, and CommonTail finishes modes other than 1 to 4. Menu settings come mostly
 * from one table with a letter per item group and column, which MenusOfColumn turns into a list of
 * changes. PerMode has to run before CommonTail, which reads the mode it settled and overrides two
 * of its results.
 */
#include "logwindow/LogModeTable.h"

#include <initializer_list>

namespace {

// One row of the menu table: the items it covers and one letter per column, in the order loading,
// start-up, view with entries, view of an empty selection, view without a log, search, modify/review,
// add, batch, report. E enabled, D disabled, - unchanged, p enabled while the cluster window is open.
struct MenuRow {
    // The list doesn't own its strings. The array behind it lives as long as the table because the
    // rows are brace-initialised in place; a row copied out of a temporary would be left pointing
    // at nothing.
    std::initializer_list<const char*> items;
    // Indexed directly by the Column value, so each string needs exactly ten letters and the enum
    // must keep the order given above.
    const char* columns;
};

// A dash keeps what an earlier mode set, so an item's state can depend on the way into the mode.
// ReqAddEntry, "--EEDDDD--", is enabled when viewing, disabled from search to add, and left as it
// was by batch and report.
const MenuRow kMenuRows[] = {
    {{"ReqFile(1)", "ReqFile(2)"}, "D-EEEDDDDD"},
    {{"ReqFile(3)", "ReqFile(5)", "ReqFile(6)"}, "D-EEDDDDDD"},
    {{"ReqFile(10)"}, "D-DDD---EE"},
    {{"ReqFile(12)", "ReqFile(13)"}, "DE--------"},
    {{"MenuEdit"}, "D-EEEEEEDD"},
    {{"ReqAddEntry"}, "--EEDDDD--"},
    {{"ReqModifyEntry"}, "--EDDDDD--"},
    {{"ReqAddDate"}, "--EDD-EE--"},
    {{"ReqDeleteEntry", "ReqDeleteAll"}, "--EDDDDDDD"},
    {{"ReqPrefixesChange", "ReqDateTimeChange", "ReqFrequencyChange", "ReqStationInfoChange"}, "--EEDDDDDD"},
    {{"ReqSelPrefix", "ReqSelCounty", "ReqSelIOTA", "ReqSelCallbook"}, "--EDDEEE--"},
    {{"ReqCut", "ReqCopy", "ReqPaste", "ReqUndo"}, "--DDDEEE--"},
    {{"MenuDisplay"}, "D-EEEEEEDD"},
    {{"ReqShort", "ReqMedium", "ReqLong", "ReqExcel"}, "--EEDDDDDD"},
    {{"ReqDupes"}, "--EEDDEE--"},
    {{"ReqSortBy"}, "--EEE-----"},
    {{"ReqQsl", "ReqMailing"}, "--EDDDDE--"},
    {{"ReqQslAll", "ReqBureau", "ReqMailAll"}, "--EDDDDD--"},
    {{"ReqPrintLabels", "ReqDeleteLabels"}, "-E--------"},
    {{"MenuDX"}, "D-EEE-----"},
    {{"ReqUpdatePacket"}, "--EED----D"},
    {{"MenuStats"}, "D-EEEDDDDD"},
    {{"ReqTotals", "ReqCheckList", "ReqDXCCWorked", "ReqDXCCNeeded", "ReqDXCCCritical", "ReqDXCCSubmissions",
      "ReqDXCCSubmitForms", "ReqDXCCChallenge", "ReqDXCCConflictReport", "ReqDXCCCompareARRLBrevon",
      "ReqWASTotals", "ReqWASCheckList", "ReqWASWorked", "ReqWASNeeded", "ReqWASCritical", "ReqWASSubmissions",
      "ReqWAZTotals", "ReqWAZCheckList", "ReqWAZWorked", "ReqWAZNeeded", "ReqWAZCritical", "ReqWAZSubmissions",
      "ReqZoneCheck", "ReqCountyTotals", "ReqCountyChecklist", "ReqCountyWorked", "ReqCountyCritical",
      "ReqCountyValidate", "ReqIOTATotals", "ReqIOTAChecklist", "ReqIOTAWorked", "ReqIOTACritical",
      "ReqGridsWorked"},
     "--EED-----"},
    {{"MenuImport"}, "D-EEEDDDDD"},
    {{"ReqADIF_In", "ReqADIF_Out", "ReqCSV_Out", "ReqLOTWImport", "ReqLOTWCheck", "ReqLOTWApply"}, "--EED-----"},
    {{"ReqShowPacket", "ReqCBLookup"}, "-E--------"},
    {{"ReqShowSpotsMap", "ReqShowSpotsHistory"}, "-p--------"},
    {{"ReqCList", "ReqCallList"}, "--EEE-----"},
    {{"MenuOptions"}, "DE--------"},
    {{"ReqOptsLog", "ReqOptsCW", "ReqOptsPacket", "ReqColor"}, "-E--------"},
    {{"MenuHelp"}, "DE--------"},
    {{"ReqHelp", "ReqAbout"}, "-E--------"},
};

// Has to match the name in the table letter for letter, as MenusOfColumn finds the row's item by
// comparing text.
constexpr const char* kUpdatePacket = "ReqUpdatePacket";

using Plan = LogModeTable::Plan;
using Button = LogModeTable::Button;

Button Shown(const char* caption)
{
    return Button{QString::fromLatin1(caption), true};
}

// Carries no caption, as opposed to an empty one. Mode 10 uses this to show its buttons without
// naming new captions.
Button Visible(bool visible)
{
    return Button{std::nullopt, visible};
}

// The order of the five is fixed: CommonTail reaches the last one through the Modify index.
void ButtonsSet(Plan& plan, Button select, Button cancel, Button skip, Button clear, Button modify)
{
    plan.buttons = {select, cancel, skip, clear, modify};
}

void AllButtonsHidden(Plan& plan)
{
    ButtonsSet(plan, Visible(false), Visible(false), Visible(false), Visible(false), Visible(false));
}

// A null status leaves the plan's status unset, which differs from an empty text. Mode 7 makes use
// of that.
void EditMode(Plan& plan, int help, const char* status)
{
    plan.bDoingEdit = true;
    plan.helpContext = help;
    if (status)
        plan.status = LogModeTable::Status{QString::fromLatin1(status), 0};
}

}  // namespace

// Mode 4 is mode 3 under another number: the plan reports 3 in both mode fields and notes in
// bCallerGetsThree that 4 was asked for. PerMode still receives the 4, because only a real 3 puts
// the focus on the Select button.
LogModeTable::Plan LogModeTable::PlanFor(int iNewMode, const Context& context)
{
    Plan plan;
    plan.iNewMode = iNewMode == 4 ? 3 : iNewMode;
    plan.iLogMode = plan.iNewMode;
    plan.bCallerGetsThree = iNewMode == 4;
    PerMode(plan, iNewMode, context);
    // Tests the settled number, so 4 is left out along with 3. These modes have already chosen
    // their own menu column, and the tail would lay the batch column over it.
    if (plan.iNewMode != 1 && plan.iNewMode != 2 && plan.iNewMode != 3)
        CommonTail(plan, context);
    return plan;
}

void LogModeTable::PerMode(Plan& plan, int mode, const Context& context)
{
    // An empty text with 8 is the pair for which LogComment writes the position line alone.
    const Status position{QString(), 8};
    switch (mode) {
    case 1:
        plan.fieldsEnabled = false;
        plan.status = position;
        MenusOfColumn(plan, ColLoading, context, false);
        break;
    case 2:
        MenusOfColumn(plan, ColStartup, context, false);
        plan.menuChecked = {{QStringLiteral("ReqEnableDefaults"), context.bApplyDefaults},
                            {QStringLiteral("ReqVPGuesses"), context.bVerifyGuesses},
                            {QStringLiteral("ReqZonePrompts"), context.bZonePrompts}};
        // The start-up column is mostly dashes; the view items get their state from the switch to
        // mode 4 that this asks for.
        plan.bThenSwitchToFour = true;
        break;
    case 3:
    case 4: {
        const bool browsable = context.bLogOpen && context.bHasEntries;
        plan.fieldsEnabled = browsable;
        plan.helpContext = kHelpView;
        plan.status = position;
        plan.focus = mode == 3 ? Focus::Select : Focus::None;
        plan.bPointerNormal = true;
        ButtonsSet(plan, Button{QStringLiteral("&Select"), context.bLogOpen}, Visible(false), Visible(false),
                   Visible(false), Visible(browsable && context.bShowModifyButton));
        if (context.bLogOpen) {
            plan.scrollEnabled = context.bHasEntries;
            plan.cycleEnabled = true;
        }
        MenusOfColumn(plan, !context.bLogOpen ? ColViewNoLog : context.bHasEntries ? ColViewEntries : ColViewEmpty,
                      context, false);
        // This item isn't in the menu table, so its state is added by hand. It depends on an open
        // log only, not on entries.
        plan.packetEnabled.push_back({QStringLiteral("ReqLogHim"), context.bLogOpen});
        break;
    }
    case 5:
        plan.bFieldsClear = true;
        plan.fieldsEnabled = true;
        plan.maxLength = MaxLength::Unlimited;
        plan.focus = Focus::Call;
        EditMode(plan, kHelpSearch, "Enter Search Keys...");
        ButtonsSet(plan, Shown("&Search"), Shown("&Cancel"), Visible(false), Visible(false), Visible(false));
        break;
    case 6:
    case 7:
        plan.fieldsEnabled = true;
        plan.maxLength = MaxLength::Table;
        plan.bLoadEditWaiting = true;
        EditMode(plan, kHelpModify, mode == 6 ? "Modify Entry..." : nullptr);
        if (mode == 6)
            ButtonsSet(plan, Shown("O&K"), Shown("&Cancel"), Visible(false), Visible(false), Visible(false));
        else
            ButtonsSet(plan, Shown("&Include"), Shown("&Stop"), Visible(true), Visible(false), Visible(false));
        break;
    case 8:
    case 9:
        plan.bFieldsClear = true;
        plan.fieldsEnabled = true;
        plan.maxLength = MaxLength::Table;
        plan.bApplyDefaults = true;
        // Remembered so that mode 10 can return to the same kind of adding: it takes 8 or 9 back
        // from the context as iLogMode, while iNewMode stays 10. Unlike 8 and 9, it doesn't ask
        // for the fields to be cleared.
        plan.lastAddMode = mode;
        plan.bFirstAddedReset = true;
        EditMode(plan, kHelpAdd, "Add New Entry...");
        ButtonsSet(plan, Shown("&Add"), Shown("&Stop"), Visible(false), Visible(true), Visible(false));
        break;
    case 10:
        plan.fieldsEnabled = true;
        plan.iLogMode = context.iLastAddMode;
        EditMode(plan, kHelpAdd, "Add New Entry...");
        ButtonsSet(plan, Visible(true), Visible(true), Visible(false), Visible(true), Visible(false));
        break;
    case 11:
        plan.bFieldsClear = true;
        plan.fieldsEnabled = false;
        plan.helpContext = kHelpBatch;
        AllButtonsHidden(plan);
        break;
    case 12:
        plan.fieldsEnabled = false;
        plan.helpContext = kHelpReport;
        AllButtonsHidden(plan);
        break;
    default:
        break;
    }
}

// Runs last on purpose: scrolling is switched off and the Modify button hidden whatever PerMode
// chose. A mode number without a case of its own gets the batch column.
void LogModeTable::CommonTail(Plan& plan, const Context& context)
{
    // The column follows the mode the window is in now (mode 10 has become its add mode); only the
    // report rule looks at the mode asked for.
    Column column = ColBatch;
    switch (plan.iLogMode) {
    case 5: column = ColSearch; break;
    case 6:
    case 7: column = ColModify; break;
    case 8:
    case 9:
    case 10: column = ColAdd; break;
    default: break;
    }
    MenusOfColumn(plan, column, context, plan.iNewMode == 12);
    plan.scrollEnabled = false;
    plan.buttons[Modify].visible = false;
}

void LogModeTable::MenusOfColumn(Plan& plan, Column column, const Context& context, bool reportRule)
{
    // The batch and report columns differ only in the packet status item, which a report disables.
    const Column letters = column == ColBatch && reportRule ? ColReport : column;
    for (const MenuRow& row : kMenuRows) {
        const char letter = row.columns[letters];
        // Nothing is added for a dash, so the plan lists changes and not the full state of the
        // menu.
        if (letter == '-')
            continue;
        // Any letter other than E, or p with the cluster window open, disables the item; a
        // mistyped letter in the table would therefore switch it off without notice.
        const bool enabled = letter == 'E' || (letter == 'p' && context.bPacketWindowOpen);
        for (const char* item : row.items) {
            plan.menuEnabled.push_back({QString::fromLatin1(item), enabled});
            // Tested on the column actually read, so a report passes the change on to the packet
            // list and a batch doesn't. These four are also the columns where ReqUpdatePacket has
            // a letter instead of a dash.
            const bool packetFollows = letters == ColReport || letters == ColViewEntries ||
                                       letters == ColViewEmpty || letters == ColViewNoLog;
            if (packetFollows && qstrcmp(item, kUpdatePacket) == 0)
                plan.packetEnabled.push_back({QString::fromLatin1(item), enabled});
        }
    }
}
