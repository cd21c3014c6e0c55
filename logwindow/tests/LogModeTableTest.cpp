// The mode table without a window: each scenario lists what the window must end up with.

#include "logwindow/LogModeTable.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
using Plan = LogModeTable::Plan;
using Ctx = LogModeTable::Context;

Ctx LogWithEntries()
{
    // The flags not set here keep their defaults, so the cluster window, defaults and zone prompts
    // are as a fresh Context has them. Tests that need another case change a copy.
    Ctx c;
    c.bLogOpen = true;
    c.bHasEntries = true;
    c.bShowModifyButton = true;
    return c;
}

// The enabled state a plan gives an item: 'E', 'D' or '-' (not touched).
char Menu(const Plan& plan, const QString& item)
{
    char state = '-';
    // The whole list is read without stopping, so when a plan names an item twice the later entry
    // counts, just as it would when the entries are applied in order.
    for (const auto& [name, enabled] : plan.menuEnabled)
        if (name == item)
            state = enabled ? 'E' : 'D';
    return state;
}

// The states of several items as one string, in the order given.
std::string Menus(const Plan& plan, const QStringList& items)
{
    // The position in the string is the position in the list: "ED-" means first enabled, second
    // disabled, third not touched. An expected string must be changed together with its list.
    std::string s;
    for (const QString& item : items)
        s += Menu(plan, item);
    return s;
}

char Packet(const Plan& plan, const QString& item)
{
    // Here the first entry found decides, unlike in Menu, where the last one does.
    for (const auto& [name, enabled] : plan.packetEnabled)
        if (name == item)
            return enabled ? 'E' : 'D';
    return '-';
}

// Captions ("" unchanged) and visibility ('V', 'H', '-') of Select, Cancel, Skip, Clear, Modify.
std::string Buttons(const Plan& plan)
{
    // Only the visibility goes into the string; the captions are checked on their own. An unset
    // value gives '-', meaning that the plan leaves the button as it is, so "----H" hides Modify
    // and touches nothing else.
    std::string s;
    for (const auto& b : plan.buttons)
        s += b.visible ? (*b.visible ? 'V' : 'H') : '-';
    return s;
}

// The last two, ReqFile(12) and ReqFile(13), are named by the startup and loading plans but not by
// the view plans, hence the "--" at the end of several expected strings.
const QStringList kFile = {"ReqFile(1)", "ReqFile(2)", "ReqFile(3)", "ReqFile(5)", "ReqFile(6)", "ReqFile(10)",
                           "ReqFile(12)", "ReqFile(13)"};
const QStringList kTopMenus = {"MenuEdit", "MenuDisplay", "MenuDX", "MenuStats", "MenuImport", "MenuOptions",
                               "MenuHelp"};
}  // namespace

TEST(LogModeTable, ViewWithEntries)
{
    const Plan p = LogModeTable::PlanFor(3, LogWithEntries());
    EXPECT_EQ(p.iLogMode, 3);
    EXPECT_EQ(p.fieldsEnabled, true);
    EXPECT_EQ(p.helpContext, 1000);
    ASSERT_TRUE(p.status);
    EXPECT_EQ(p.status->bits, 8);
    EXPECT_EQ(p.focus, LogModeTable::Focus::Select);
    EXPECT_EQ(Buttons(p), "VHHHV");
    EXPECT_EQ(*p.buttons[LogModeTable::Select].caption, "&Select");
    EXPECT_EQ(p.scrollEnabled, true);
    EXPECT_EQ(p.cycleEnabled, true);
    EXPECT_EQ(Menus(p, kFile), "EEEEED--");
    // The single 'D' in fifth place is ReqCut: in view mode with entries the rest of this list can
    // be used.
    EXPECT_EQ(Menus(p, {"ReqAddEntry", "ReqModifyEntry", "ReqAddDate", "ReqDeleteEntry", "ReqCut", "ReqSelPrefix",
                        "ReqQsl", "ReqQslAll", "ReqUpdatePacket", "ReqTotals", "ReqGridsWorked", "ReqADIF_In"}),
              "EEEEDEEEEEEE");
    EXPECT_EQ(Packet(p, "ReqLogHim"), 'E');
    EXPECT_EQ(Packet(p, "ReqUpdatePacket"), 'E');
}

TEST(LogModeTable, ViewOfAnEmptySelection)
{
    Ctx c = LogWithEntries();
    // The log stays open and only the selection is empty. Adding, the displays and the totals
    // remain, while whatever needs a current entry, such as modifying, deleting and QSL work, is
    // disabled.
    c.bHasEntries = false;
    const Plan p = LogModeTable::PlanFor(3, c);
    EXPECT_EQ(p.fieldsEnabled, false);
    EXPECT_EQ(p.scrollEnabled, false);
    EXPECT_EQ(Buttons(p), "VHHHH");  // Modify hidden
    EXPECT_EQ(Menus(p, {"ReqAddEntry", "ReqModifyEntry", "ReqDeleteEntry", "ReqDeleteAll", "ReqShort", "ReqMedium",
                        "ReqLong", "ReqExcel", "ReqQsl", "ReqMailing", "ReqQslAll", "ReqBureau", "ReqTotals",
                        "ReqIOTACritical"}),
              "EDDDEEEEDDDDEE");
}

TEST(LogModeTable, ViewAfterTheLogWasClosed)
{
    Ctx c;
    // The operator's wish for the Modify button is on, yet it must stay hidden because no log is
    // open.
    c.bShowModifyButton = true;
    const Plan p = LogModeTable::PlanFor(3, c);
    EXPECT_EQ(Buttons(p), "HHHHH");
    // The value is optional, so EXPECT_FALSE passes only when it is not set at all. Where a plan
    // really switches something off, the tests compare with false, as for fieldsEnabled below.
    EXPECT_FALSE(p.scrollEnabled);  // left as it is
    EXPECT_FALSE(p.cycleEnabled);
    EXPECT_EQ(p.fieldsEnabled, false);
    EXPECT_EQ(Menus(p, kFile), "EEDDDD--");
    EXPECT_EQ(Menus(p, kTopMenus), "EEEEE--");
    EXPECT_EQ(Menus(p, {"ReqAddEntry", "ReqShort", "ReqDupes", "ReqSortBy", "ReqTotals", "ReqDXCCCritical",
                        "ReqADIF_In", "ReqLOTWApply", "ReqUpdatePacket", "ReqCList", "ReqCallList"}),
              "DDDEDDDDDEE");
    EXPECT_EQ(Packet(p, "ReqLogHim"), 'D');
}

TEST(LogModeTable, FourIsStoredAsThreeWithoutTheFocusStep)
{
    const Plan p = LogModeTable::PlanFor(4, LogWithEntries());
    EXPECT_EQ(p.iLogMode, 3);
    // The caller is told 3 as well. Apart from the focus, mode 4 still gives the view items, as
    // the enabled ReqModifyEntry shows.
    EXPECT_TRUE(p.bCallerGetsThree);
    EXPECT_EQ(p.focus, LogModeTable::Focus::None);
    EXPECT_TRUE(p.bPointerNormal);
    EXPECT_EQ(Menu(p, "ReqModifyEntry"), 'E');
}

TEST(LogModeTable, StartupSetsItsMenusChecksAndPassesOnToFour)
{
    Ctx c;
    c.bApplyDefaults = true;
    c.bZonePrompts = true;
    for (bool packetOpen : {false, true}) {
        c.bPacketWindowOpen = packetOpen;
        const Plan p = LogModeTable::PlanFor(2, c);
        // Startup is only a first step: the plan asks for a switch to mode 4, which sets the rest.
        // That is why fields, status, ReqFile(1) and MenuEdit are left untouched here.
        EXPECT_TRUE(p.bThenSwitchToFour);
        EXPECT_FALSE(p.fieldsEnabled);
        EXPECT_FALSE(p.status);
        // The two spot items depend on the cluster window and follow its flag in both rounds of
        // the loop.
        const char spots = packetOpen ? 'E' : 'D';
        EXPECT_EQ(Menu(p, "ReqShowSpotsMap"), spots);
        EXPECT_EQ(Menu(p, "ReqShowSpotsHistory"), spots);
        EXPECT_EQ(Menus(p, {"ReqFile(1)", "ReqFile(12)", "ReqFile(13)", "MenuOptions", "ReqColor", "MenuHelp",
                            "ReqAbout", "ReqPrintLabels", "ReqShowPacket", "ReqCBLookup", "MenuEdit"}),
                  "-EEEEEEEEE-");
        // The map makes the order of the entries irrelevant. It is compared as a whole, so a
        // further checked item in the plan would fail the test too. ReqVPGuesses is off because
        // the context leaves that flag at its default.
        QMap<QString, bool> checks;
        for (const auto& [name, on] : p.menuChecked)
            checks[name] = on;
        EXPECT_EQ(checks, (QMap<QString, bool>{{"ReqEnableDefaults", true}, {"ReqVPGuesses", false},
                                                {"ReqZonePrompts", true}}));
    }
}

TEST(LogModeTable, LoadingLocksNearlyEverything)
{
    const Plan p = LogModeTable::PlanFor(1, LogWithEntries());
    EXPECT_EQ(p.fieldsEnabled, false);
    EXPECT_EQ(Buttons(p), "-----");
    EXPECT_FALSE(p.scrollEnabled);
    EXPECT_EQ(Menus(p, kFile), "DDDDDDDD");
    EXPECT_EQ(Menus(p, kTopMenus), "DDDDDDD");
    // Single items need no change while loading, since the top menus are already disabled.
    EXPECT_EQ(Menu(p, "ReqAddEntry"), '-');
}

TEST(LogModeTable, EditModes)
{
    // One row for each editing mode. A null status means that the plan must carry none, as in mode
    // 7. The items string follows the order in the comment: "-EDDDED-" for mode 5 leaves
    // ReqAddDate alone, enables ReqCut and MenuEdit and disables the four others in between and
    // after.
    struct Case {
        int mode;
        const char* select;
        const char* cancel;
        const char* buttons;
        LogModeTable::MaxLength length;
        bool clear;
        int help;
        const char* status;
        const char* items;  // ReqAddDate ReqCut ReqDupes ReqQsl ReqQslAll MenuEdit MenuStats ReqFile(10)
    } const cases[] = {
        {5, "&Search", "&Cancel", "VVHHH", LogModeTable::MaxLength::Unlimited, true, 1120, "Enter Search Keys...",
         "-EDDDED-"},
        {6, "O&K", "&Cancel", "VVHHH", LogModeTable::MaxLength::Table, false, 1070, "Modify Entry...", "EEEDDED-"},
        {7, "&Include", "&Stop", "VVVHH", LogModeTable::MaxLength::Table, false, 1070, nullptr, "EEEDDED-"},
        {8, "&Add", "&Stop", "VVHVH", LogModeTable::MaxLength::Table, true, 1060, "Add New Entry...", "EEEEDED-"},
        {9, "&Add", "&Stop", "VVHVH", LogModeTable::MaxLength::Table, true, 1060, "Add New Entry...", "EEEEDED-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        const Plan p = LogModeTable::PlanFor(k.mode, LogWithEntries());
        EXPECT_EQ(p.iLogMode, k.mode);
        EXPECT_TRUE(p.bDoingEdit);
        EXPECT_EQ(p.fieldsEnabled, true);
        EXPECT_EQ(p.bFieldsClear, k.clear);
        EXPECT_EQ(p.maxLength, k.length);
        EXPECT_EQ(p.helpContext, k.help);
        EXPECT_EQ(p.status.has_value(), k.status != nullptr);
        // The text is compared only where the row expects one; the check above has already covered
        // the rows without a status.
        if (k.status) {
            EXPECT_EQ(p.status->text, k.status);
        }
        EXPECT_EQ(*p.buttons[LogModeTable::Select].caption, k.select);
        EXPECT_EQ(*p.buttons[LogModeTable::Cancel].caption, k.cancel);
        EXPECT_EQ(Buttons(p), k.buttons);
        EXPECT_EQ(p.scrollEnabled, false);
        // The modes split in two here: 6 and 7 load an existing entry into the fields, 8 and 9
        // start a new one with the defaults applied. Search mode 5 does neither.
        EXPECT_EQ(p.bLoadEditWaiting, k.mode == 6 || k.mode == 7);
        EXPECT_EQ(p.bApplyDefaults, k.mode >= 8);
        EXPECT_EQ(p.bFirstAddedReset, k.mode >= 8);
        EXPECT_EQ(Menus(p, {"ReqAddDate", "ReqCut", "ReqDupes", "ReqQsl", "ReqQslAll", "MenuEdit", "MenuStats",
                            "ReqFile(10)"}),
                  k.items);
    }
}

TEST(LogModeTable, ResumeTakesTheLastAddModeAndKeepsTheFields)
{
    Ctx c = LogWithEntries();
    // Mode 10 is not stored itself. It stands for a return to the add mode used last, here 9, and
    // must not wipe what was already typed, whereas a direct switch to 9 clears the fields.
    c.iLastAddMode = 9;
    const Plan p = LogModeTable::PlanFor(10, c);
    EXPECT_EQ(p.iLogMode, 9);
    EXPECT_FALSE(p.bFieldsClear);
    EXPECT_FALSE(p.buttons[LogModeTable::Select].caption);  // still "&Add"
    EXPECT_EQ(Buttons(p), "VVHVH");
    EXPECT_EQ(p.status->text, "Add New Entry...");
    EXPECT_EQ(Menu(p, "ReqQsl"), 'E');   // the add column
    EXPECT_EQ(Menu(p, "ReqMailAll"), 'D');
}

TEST(LogModeTable, BatchAndReportLockTheFieldsAndOnlyAReportDisablesThePacketStatus)
{
    const Plan batch = LogModeTable::PlanFor(11, LogWithEntries());
    const Plan report = LogModeTable::PlanFor(12, LogWithEntries());
    EXPECT_TRUE(batch.bFieldsClear);
    EXPECT_FALSE(report.bFieldsClear);
    EXPECT_EQ(batch.helpContext, 1100);
    EXPECT_EQ(report.helpContext, 1);
    // What the two modes share is checked in one loop; clearing, help context and the cluster
    // item, where they differ, are checked outside it. In kFile the one 'E' is ReqFile(10), the
    // only file item left usable.
    for (const Plan* p : {&batch, &report}) {
        EXPECT_EQ(p->fieldsEnabled, false);
        EXPECT_EQ(Buttons(*p), "HHHHH");
        EXPECT_FALSE(p->status);
        EXPECT_EQ(Menus(*p, kFile), "DDDDDE--");
        EXPECT_EQ(Menus(*p, {"MenuEdit", "MenuDisplay", "MenuStats", "MenuImport", "MenuDX"}), "DDDD-");
    }
    EXPECT_EQ(Menu(batch, "ReqUpdatePacket"), '-');
    EXPECT_EQ(Menu(report, "ReqUpdatePacket"), 'D');
    EXPECT_EQ(Packet(report, "ReqUpdatePacket"), 'D');
    EXPECT_EQ(Packet(batch, "ReqUpdatePacket"), '-');
}

TEST(LogModeTable, ModesOutsideTheTableGetTheCommonStartAndTheLockedTail)
{
    // 0 and 13 lie just below and just above the modes 1 to 12. The number is kept as given, and
    // the plan neither enables the fields nor fails.
    for (int mode : {0, 13}) {
        const Plan p = LogModeTable::PlanFor(mode, LogWithEntries());
        EXPECT_EQ(p.iLogMode, mode);
        EXPECT_FALSE(p.bDoingEdit);
        EXPECT_FALSE(p.fieldsEnabled);
        EXPECT_FALSE(p.helpContext);
        EXPECT_EQ(Buttons(p), "----H");
        EXPECT_EQ(p.scrollEnabled, false);
        EXPECT_EQ(Menus(p, {"MenuEdit", "MenuDisplay", "ReqFile(10)", "ReqUpdatePacket"}), "DDE-");
    }
}
