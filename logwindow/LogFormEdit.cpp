// The Edit menu's commands on the shown entry and the selection: add, modify, date and time now,
// delete one or all, and the pickers and the callbook fill that write into the fields.

#include "logwindow/LogForm.h"

#include "core/LongWork.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>

// Binds each Edit menu action to its handler by name and hands back the names it wired. The
// handlers steer by iLogMode: the two deletes refuse to run unless it is 3, and the date and time
// command also accepts a running edit. Fills go through FieldDoubleClick, which can turn a viewed
// entry into a modification. After a delete, the selection's count, the mode, the scroll bar and
// the shown record are brought back into step, in that order.
QStringList LogForm::EditCommandsWire()
{
    QStringList names;
    auto on = [this, &names](const char* name, auto&& action) {
        names << QString::fromLatin1(name);
        connect(MenuItem(names.last()), &QAction::triggered, this, action);
    };
    auto field = [this](const char* name) { return Field(QString::fromLatin1(name)); };
    // Modes 8 and 9 already hold a new entry, so choosing the command again must not switch the
    // mode under it.
    on("ReqAddEntry", [this] {
        if (iLogMode != 8 && iLogMode != 9)
            LogModeSwitch(8);
    });
    on("ReqModifyEntry", [this] { SetEditMode(); });
    on("ReqAddDate", [this] { EntryDateTimeNow(); });
    on("ReqDeleteEntry", [this] { EntryDelete(); });
    on("ReqDeleteAll", [this] { EntriesDeleteAll(); });
    // Action 9 writes the prefix to the first field and the country to the second, except in mode
    // 5, where only the prefix is written.
    on("ReqSelPrefix", [this, field] { FieldDoubleClick(9, field("PrefixText"), field("CountryText")); });
    on("ReqSelCounty", [this, field] { FieldDoubleClick(11, field("CountyText"), field("StateText")); });
    on("ReqSelIOTA", [this, field] { FieldDoubleClick(12, field("IOTAText")); });
    on("ReqSelCallbook", [this, field] { FieldDoubleClick(23, field("CallText")); });
    return names;
}

void LogForm::EntryDateTimeNow()
{
    // Kept because the first fill below can start a modification, after which iLogMode need not be
    // 3 any more.
    const int mode = iLogMode;
    if (mode != 3 && !bDoingEdit)
        return;
    const bool utc = TavoInfo::Current().bUseUTC;
    // Both from one reading of the clock, so that the date and the time are of one moment.
    const QDateTime now = Clock::NowUtc();
    // With UTC on, the pair is actions 1 and 3, which format with codes 6 and 7; otherwise it is 0
    // and 2, with codes 1 and 2.
    FieldDoubleClick(utc ? 1 : 0, Field(QStringLiteral("DateText")), nullptr, now);
    FieldDoubleClick(utc ? 3 : 2, Field(QStringLiteral("TimeText")), nullptr, now);
    if (mode == 3) {
        // The new date and time stand in the viewed entry unsaved; only a modification stores them.
        LogModeSwitch(3);
        controls_.value(QStringLiteral("CommandSelect"))->setFocus();
    } else {
        Field(QStringLiteral("CallText"))->setFocus();
    }
}

void LogForm::EntryDelete()
{
    if (iLogMode != 3) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't delete entry while editing or searching"), nullptr,
                                  QStringLiteral("Move to Entry"));
        return;
    }
    LogEntry& entry = LogEntry::Main();
    QString question = QStringLiteral("Delete current entry");
    // A call that is empty or "?" is left out of the question.
    if (!entry.x_callsign.isEmpty() && entry.x_callsign != QLatin1String("?"))
        question += QStringLiteral(" for ") + entry.x_callsign;
    // Cancel is the default button, so a stray Enter deletes nothing.
    if (Ui::MsgBox(question + QLatin1Char('?'), Ui::OKCancel | Ui::Question | Ui::DefaultButton2,
                   QStringLiteral("Delete Entry")) != Ui::OK)
        return;
    repaint();
    LogRecords& selection = MainSelection();
    selection.EntryDeleteCurrent(entry);
    selection.ResetCount();
    LogModeSwitch(3);
    scrollLong_.Setup(scrollBar_, selection.lRecordMax);
    int32_t current = selection.lRecordCurrent;
    ScrollTo(current);
}

void LogForm::EntriesDeleteAll()
{
    if (iLogMode != 3) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't delete entries while editing or searching"), nullptr,
                                  QStringLiteral("Move to Entry"));
        return;
    }
    LogRecords& selection = MainSelection();
    const QString question =
        QStringLiteral("Delete all currently selected entries?\n(%1 entries)").arg(selection.CountPresent());
    if (Ui::MsgBox(question, Ui::OKCancel | Ui::Question | Ui::DefaultButton2, QStringLiteral("Delete Entry")) != Ui::OK)
        return;
    const LongWork::Scope work;  // a close meanwhile stops the deleting as Stop does
    LogModeSwitch(11);
    SetMousePointer(11);
    repaint();
    // Must be read before the run: with 500 selected and 380 left after a stop, the message
    // reports 120 of 500.
    const int32_t selected = selection.lRecordMax;
    selection.EntryDeleteAll();
    LongWork::CountSay(QStringLiteral("%1 of the %2 selected entries deleted").arg(selected - selection.lRecordMax).arg(selected),
                       QStringLiteral("Delete Entry"));
    // Comes after the message, which still needs lRecordMax as the deleting left it.
    selection.ResetCount();
    LogModeSwitch(3);
    scrollLong_.Setup(scrollBar_, selection.lRecordMax);
    int32_t current = selection.lRecordCurrent;
    ScrollTo(current);
    SetMousePointer(0);
}
