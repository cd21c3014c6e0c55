// The command buttons of the main log window and the road of a typed entry to the log: a new QSO is
// checked and added, a changed one checked and written over its record, search keys become the main
// selection. Also the two ways into an entry from outside: modifying the shown QSO and a new QSO from
// a spot.

#include "logwindow/LogForm.h"

#include "core/LogEntryDefaults.h"
#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/KeysHeld.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

void LogForm::CommandsWire()
{
    auto button = [this](const char* name) {
        return static_cast<QPushButton*>(controls_.value(QString::fromLatin1(name)));
    };
    connect(button("CommandSelect"), &QPushButton::clicked, this, [this] { CommandSelectClick(); });
    connect(button("CommandCancel"), &QPushButton::clicked, this, [this] { CommandCancelClick(); });
    connect(button("CommandClear"), &QPushButton::clicked, this, [this] { CommandClearClick(); });
    connect(button("CommandModify"), &QPushButton::clicked, this, [this] { SetEditMode(); });
    connect(button("CommandSkip"), &QPushButton::clicked, this, [this] {
        iLoadEditStatus = 4;
        emit LoadEditAnswered();
    });
    // Enter in a field is the Select command, as long as the Select button is there to press.
    for (QLineEdit* field : fields_)
        connect(field, &QLineEdit::returnPressed, this, [this] {
            QWidget* select = controls_.value(QStringLiteral("CommandSelect"));
            if (!select->isHidden() && select->isEnabled())
                CommandSelectClick();
        });
}

void LogForm::CommandSelectClick()
{
    if (bAccepting_)
        return;
    iLoadEditStatus = 2;
    EntryAccept();
    emit LoadEditAnswered();
}

void LogForm::CommandCancelClick()
{
    switch (iLogMode) {
    case 7:
        iLoadEditStatus = 3;
        emit LoadEditAnswered();
        break;
    case 8:
    case 9: AddRunEnd(); break;
    case 5:
    case 6: ViewCurrent(); break;
    default: break;
    }
}

void LogForm::CommandClearClick()
{
    FieldsClear();
    FieldsSetDefault();
}

void LogForm::ViewCurrent()
{
    LogModeSwitch(3);
    int32_t current = RecordCurrent();
    ScrollTo(current);
}

void LogForm::AddRunEnd()
{
    const int32_t first = TavoDB::Get().lFirstSavedIndex;
    if (TavoInfo::Current().bLogAutoSelect && first > 0)
        MainSelection().SelectRecordsByIndex(TavoDB::Get().oLogDatabase.get(), first, LogRecords::SelectMain);
    else
        ViewCurrent();
}

namespace {
// The one check before a QSO is stored; the country prompt may switch the verification of guesses
// off, which then holds for the program.
bool EntryCheck(LogEntry& entry)
{
    bool verify = TavoInfo::Current().bLogVerifyGuesses;
    const bool valid = entry.ValidateAndGuess(verify);
    MCommon::VerifyGuessesSet(verify);
    return valid;
}
}  // namespace

bool LogForm::EntryAccept()
{
    if (bAccepting_)
        return false;
    const QScopedValueRollback<bool> accepting(bAccepting_, true);
    // What the operator types and clicks while the entry is checked and saved (a callbook lookup of the
    // late defaults, a question about the country, the next entry's wait for the rig) takes effect once
    // the accept is over, in its order, where the focus then is: in the next entry, or in the field the
    // checks marked. A Return among it is still this accept's, and starts no second one.
    KeysHeld typed(this);
    LogEntry& entry = LogEntry::Main();
    switch (iLogMode) {
    case 3:
        if (Tavo::Get().sCurrentLogPath.isEmpty()) {
            MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
            return true;
        }
        LogModeSwitch(5);
        return true;

    case 8:
    case 9: {
        FieldsSetDefaultLate();
        LogComment(QStringLiteral("Add New Entry..."), 0);
        entry.Reset();
        FieldsSave(entry);
        const bool valid = EntryCheck(entry);
        FieldsLoad(entry);  // the guessed prefix, country, zone and state show
        if (!valid) {
            FieldSetFocus();
            return false;
        }
        const auto& table = TavoDB::Get().oLogRecords;
        if (!table || !table->EntrySave(entry, LogRecords::SaveNew))
            return false;
        if (iLogMode == 8) {
            FieldsClear();
            FieldsSetDefault();
        } else {
            AddRunEnd();
        }
        return true;
    }

    case 6: {
        LogComment(QStringLiteral("Edit Entry..."), 0);
        // A new call or date is another country or zone, possibly: those are guessed afresh.
        if (Field(QStringLiteral("DateText"))->text() != sEditDate_ ||
            Field(QStringLiteral("CallText"))->text() != sEditCallsign_) {
            for (const char* name : {"PrefixText", "CountryText", "ZoneText"})
                Field(QString::fromLatin1(name))->clear();
        }
        sEditCallsign_ = entry.x_callsign;
        sEditDate_ = entry.x_qsodate;
        FieldsSave(entry);
        const bool valid = EntryCheck(entry);
        FieldsLoad(entry);
        if (!valid) {
            FieldSetFocus();
            return false;
        }
        if (!MainSelection().EntrySave(entry, LogRecords::SaveCurrent))
            return false;
        LogModeSwitch(3);
        // The QSO as the log now holds it: on a shared log, with what another copy changed meanwhile.
        // The map showed the call as typed; the saved QSO may have a new locator or state.
        if (!EntryShow(RecordCurrent()))
            WorldMapShow(&entry);
        return true;
    }

    case 5: {
        LogComment(QStringLiteral("Enter Search Keys..."), 0);
        LogEntry keys;
        FieldsSave(keys);
        return MainSelection().SelectRecordsByKeys(TavoDB::Get().oLogDatabase.get(), keys, LogRecords::SelectMain);
    }

    case 7:
    case 11: return true;

    default:
        LogComment(QStringLiteral("Syserr, Bad mode"), 1 | 4);
        return false;
    }
}

bool LogForm::SetEditMode()
{
    if (iLogMode == 3) {
        const LogEntry& entry = LogEntry::Main();
        sEditCallsign_ = entry.x_callsign;
        sEditDate_ = entry.x_qsodate;
        LogModeSwitch(6);
    }
    return true;
}

bool LogForm::StartLogEntry(const QString& sCallsign, int64_t lFreqHz, const QString& sMode)
{
    const QString title = QStringLiteral("Add Log Entry");
    if (Tavo::Get().sCurrentLogPath.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't start new log entry - No log open"), nullptr, title);
        return false;
    }
    if (iLogMode != 3) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("Can't start new log entry - Current entry being edited or search in progress"), nullptr,
            title);
        return false;
    }
    if (!sCallsign.isEmpty())
        Tavo::Get().sHimCall = sCallsign;
    // Keys typed while the defaults wait for the rig follow the spot's call, frequency and mode.
    KeysHeld typed(this);
    LogModeSwitch(9);
    FieldTextSet(Field(QStringLiteral("CallText")), sCallsign);
    if (lFreqHz > 0)
        FieldTextSet(Field(QStringLiteral("FreqText")), MVal::HzToMHzText(lFreqHz, 3));
    if (!sMode.isEmpty()) {
        const QString mode = sMode.toUpper() == QLatin1String("PHONE") ? QStringLiteral("SSB") : sMode;
        FieldTextSet(Field(QStringLiteral("ModeText")), mode);
    }
    FocusFirstUnsetDefault();
    return true;
}
