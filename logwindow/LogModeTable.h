#pragma once
// The twelve modes of the main log window as data: for a requested mode and the window's situation, what
// becomes of the fields, the command buttons, the scroll bar, the menus, the help topic and the status
// line. The window (LogForm::LogModeSwitch) applies the plan; nothing here touches a widget, so the
// whole table can be checked without a window.
//
// Modes: 1 loading, 2 start-up (menus once, then 4), 3 view, 4 view (stored as 3), 5 search by example,
// 6 modify, 7 import review, 8 add entries, 9 add one entry, 10 resume the last add mode, 11 batch work,
// 12 report running.

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class LogModeTable {
public:
    // What the plan depends on besides the mode.
    struct Context {
        bool bLogOpen = false;            // a log is open
        bool bHasEntries = false;         // the main selection holds at least one entry
        bool bShowModifyButton = false;   // TavoInfo.bLogShowModifyButton
        bool bPacketWindowOpen = false;   // the cluster window is open
        bool bApplyDefaults = false;      // check marks set in mode 2
        bool bVerifyGuesses = false;
        bool bZonePrompts = false;
        int iLastAddMode = 0;             // the add mode (8 or 9) last entered
    };

    enum class MaxLength { Keep, Unlimited, Table };
    enum class Focus { None, Select, Call };
    enum ButtonIndex { Select, Cancel, Skip, Clear, Modify, ButtonCount };

    struct Button {
        std::optional<QString> caption;   // unset: unchanged
        std::optional<bool> visible;
    };

    struct Status {
        QString text;
        int bits = 0;                     // LogComment bits (8: the log position in front)
    };

    // A menu item by object name; an item of the File array is written "ReqFile(n)".
    using MenuSetting = std::pair<QString, bool>;

    struct Plan {
        int iNewMode = 0;                 // the mode asked for (after 4 became 3)
        int iLogMode = 0;                 // what iLogMode holds afterwards
        bool bDoingEdit = false;
        bool bCallerGetsThree = false;    // mode 4: the caller's argument becomes 3

        // Fields, in this order: clear, enable or disable, length limits, defaults.
        bool bFieldsClear = false;
        std::optional<bool> fieldsEnabled;
        MaxLength maxLength = MaxLength::Keep;
        bool bApplyDefaults = false;

        std::optional<int> helpContext;
        std::optional<Status> status;
        Focus focus = Focus::None;
        bool bPointerNormal = false;
        bool bLoadEditWaiting = false;    // iLoadEditStatus = 1
        std::optional<int> lastAddMode;   // iLastAddMode = the mode
        bool bFirstAddedReset = false;    // lFirstAddedIndex = 0

        std::array<Button, ButtonCount> buttons;
        std::optional<bool> scrollEnabled;   // ScrollBar and both ScrollArrow buttons
        std::optional<bool> cycleEnabled;    // CycleDisplay

        std::vector<MenuSetting> menuEnabled;    // main window items
        std::vector<MenuSetting> menuChecked;    // main window check marks
        std::vector<MenuSetting> packetEnabled;  // cluster window items, applied while it is open

        bool bThenSwitchToFour = false;   // mode 2 passes on to mode 4
    };

    // The plan of one switch. A mode outside 1-12 gets only the common start and the common tail.
    static Plan PlanFor(int iNewMode, const Context& context);

    // The help topics of the modes.
    static constexpr int kHelpView = 1000;
    static constexpr int kHelpSearch = 1120;
    static constexpr int kHelpModify = 1070;
    static constexpr int kHelpAdd = 1060;
    static constexpr int kHelpBatch = 1100;
    static constexpr int kHelpReport = 1;

private:
    // The columns of the menu table.
    enum Column { ColLoading, ColStartup, ColViewEntries, ColViewEmpty, ColViewNoLog, ColSearch, ColModify,
                  ColAdd, ColBatch, ColReport, ColumnCount };

    static void PerMode(Plan& plan, int mode, const Context& context);
    static void CommonTail(Plan& plan, const Context& context);
    static void MenusOfColumn(Plan& plan, Column column, const Context& context, bool reportRule);
};
