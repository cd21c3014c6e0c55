// The main log window's mode switch: the plan of the mode table applied to the window.

#include "logwindow/LogForm.h"

#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/TavoDB.h"
#include "platform/KeysHeld.h"
#include "logwindow/LogModeTable.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace {
// The position is the link to the plan: entry i here is the button described by plan.buttons[i].
// The order must therefore follow the mode table.
const char* const kButtonNames[LogModeTable::ButtonCount] = {"CommandSelect", "CommandCancel", "CommandSkip",
                                                              "CommandClear", "CommandModify"};
}

// Collects the state, has the mode table make a plan and carries it out step by step. Optional
// parts of the plan that are not set leave the window as it is. Returns the mode asked for, or 3
// if the plan says so; exceptions end in a message here and do not reach the caller.
int LogForm::LogModeSwitch(int iNewMode)
{
    // Kept for the error message, since iNewMode may be changed to 3 on the way.
    const int asked = iNewMode;
    // Keys typed while the switch waits (the defaults of a new entry ask the rig) go to the field that
    // has the focus once the mode stands.
    KeysHeld typed(this);
    try {
        setWindowTitle(QStringLiteral(" Brevon"));
        const Tavo::State& tavo = Tavo::Get();
        const TavoInfo& info = TavoInfo::Current();
        LogModeTable::Context context;
        context.bLogOpen = !tavo.sCurrentLogPath.isEmpty();
        context.bHasEntries = RecordMax() > 0;
        context.bShowModifyButton = info.bLogShowModifyButton;
        context.bPacketWindowOpen = tavo.bPacketWindowOpen;
        context.bApplyDefaults = info.bLogApplyDefaults;
        context.bVerifyGuesses = info.bLogVerifyGuesses;
        context.bZonePrompts = info.bLogZonePrompts;
        context.iLastAddMode = iLastAddMode_;
        const LogModeTable::Plan plan = LogModeTable::PlanFor(iNewMode, context);

        iLogMode = plan.iNewMode;
        bDoingEdit = false;
        if (plan.bCallerGetsThree)
            iNewMode = 3;
        // The value goes into the context of the next switch, so the plan can depend on the last
        // add mode. Plans that leave it unset keep the older one.
        if (plan.lastAddMode)
            iLastAddMode_ = *plan.lastAddMode;
        iLogMode = plan.iLogMode;
        bDoingEdit = plan.bDoingEdit;

        // Clearing comes before the defaults are filled in further down; the other way round it
        // would wipe them.
        if (plan.bFieldsClear)
            FieldsClear();
        if (plan.fieldsEnabled) {
            if (*plan.fieldsEnabled)
                FieldsEnable();
            else
                FieldsDisable();
        }
        if (plan.maxLength == LogModeTable::MaxLength::Unlimited) {
            for (QLineEdit* field : fields_)
                FieldMaxLengthSet(field, 0);
        } else if (plan.maxLength == LogModeTable::MaxLength::Table) {
            FieldsSetMaxLength();
        }
        if (plan.bApplyDefaults)
            FieldsSetDefault();

        if (plan.helpContext)
            MHelp::HelpContextSet(this, *plan.helpContext);
        if (plan.status)
            LogComment(plan.status->text, plan.status->bits);
        if (plan.bLoadEditWaiting)
            iLoadEditStatus = 1;
        if (plan.bFirstAddedReset)
            TavoDB::Get().lFirstSavedIndex = 0;

        // The cast is unchecked, so the names must belong to push buttons in controls_. A caption
        // or visibility that the plan leaves open is not touched.
        for (int i = 0; i < LogModeTable::ButtonCount; ++i) {
            auto* button = static_cast<QPushButton*>(controls_.value(QString::fromLatin1(kButtonNames[i])));
            const LogModeTable::Button& b = plan.buttons[size_t(i)];
            if (b.caption)
                button->setText(*b.caption);
            if (b.visible)
                button->setVisible(*b.visible);
        }
        if (plan.scrollEnabled)
            ScrollEnable(*plan.scrollEnabled);
        if (plan.cycleEnabled)
            controls_.value(QStringLiteral("CycleDisplay"))->setEnabled(*plan.cycleEnabled);

        if (plan.focus == LogModeTable::Focus::Select) {
            QWidget* select = controls_.value(QStringLiteral("CommandSelect"));
            // Works only after the loop above has set the visibility. isHidden looks at the
            // button's own state, so it also serves while the window itself is not yet shown.
            if (!select->isHidden())
                select->setFocus();
        } else if (plan.focus == LogModeTable::Focus::Call) {
            Field(QStringLiteral("CallText"))->setFocus();
        }
        if (plan.bPointerNormal)
            SetMousePointer(0);

        MenuItemsApply(plan.menuEnabled, false);
        MenuItemsApply(plan.menuChecked, true);
        if (tavo.bPacketWindowOpen) {
            // The packet window has menu items of its own, found there by name. Names it does not
            // have are passed over.
            if (QWidget* packet = WindowRegistry::Current().oPktForm) {
                for (const auto& [name, enabled] : plan.packetEnabled)
                    if (QAction* item = packet->findChild<QAction*>(name))
                        item->setEnabled(enabled);
            }
        }

        // Comes last, so that mode 4 is laid over the finished first plan. The inner result is
        // dropped and the caller still gets the value of the outer switch.
        if (plan.bThenSwitchToFour)
            LogModeSwitch(4);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't set log mode ") + QString::number(asked),
                                  QStringLiteral("Log Mode Switch"));
    }
    return iNewMode;
}
