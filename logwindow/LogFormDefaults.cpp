// The fields of a new entry before the operator types: the operator's defaults, the clock, the rig and
// the own station; just before the save the late defaults (reports that follow the mode, the
// callbook); and the cursor in the first field that is still empty. The values are the QSO record's;
// the window only decides which fields take them.

#include "logwindow/LogForm.h"

#include "core/LogEntryDefaults.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "platform/KeysHeld.h"
#include "logwindow/LogFields.h"

#include <QLineEdit>
#include <initializer_list>
#include <iterator>

namespace {
// The fields a new entry takes from the operator's defaults, in the order they are written.
constexpr std::initializer_list<const char*> kDefaultFields = {
    "DateText",     "TimeText",     "TimeOffText",  "FreqText",      "ModeText",     "CallText",
    "RSTInText",    "RSTOutText",   "PrefixText",   "CountryText",   "PowerText",    "QSLSentText",
    "QSLRcvdText",  "LOTWSentText", "LOTWRcvdText", "eQSLSentText",  "eQSLRcvdText", "ZoneText",
    "NameText",     "QTHText",      "QSLViaText",   "NotesText"};

constexpr std::initializer_list<const char*> kStationFields = {
    "StationCallText",   "StationOperatorText", "StationLatitudeText", "StationLongitudeText", "StationCQZoneText",
    "StationITUZoneText", "StationIOTAText",    "StationGridText",     "StationCityText",      "StationCountyText",
    "StationStateText",  "StationPrefixText",   "StationCountryText"};

// What the late defaults may have changed; the zone is not among them.
constexpr std::initializer_list<const char*> kLateFields = {
    "TimeOffText", "RSTInText", "RSTOutText", "PrefixText", "CountryText", "QSLViaText",
    "StateText",   "CountyText", "GridText",  "NameText"};

// Copies the record's values into the named fields.
void FieldsCopy(LogForm& form, const LogEntry& entry, std::initializer_list<const char*> names)
{
    const auto& table = LogFields::Table();
    const QList<QLineEdit*> fields = form.Fields();
    for (const char* name : names) {
        for (int i = 0; i < LogFields::kCount; ++i) {
            if (qstrcmp(table[size_t(i)].control, name) == 0) {
                LogForm::FieldTextSet(fields[i], LogFields::Value(entry, table[size_t(i)]));
                break;
            }
        }
    }
}

void CaretsToEnd(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* field : fields)
        field->setCursorPosition(int(field->text().size()));
}
}  // namespace

void LogForm::FieldsSetDefault()
{
    KeysHeld typed(this);
    const TavoInfo& info = TavoInfo::Current();
    LogEntry entry;
    if (info.bLogApplyDefaults) {
        if (!entry.SetDefaultValues(*info.oLogDefaults))
            return;
        FieldsCopy(*this, entry, kDefaultFields);
    }
    stationGiven_.clear();
    if (info.bLogApplyStationInfoDefaults) {
        if (!entry.SetDefaultStationInfoValues(*info.oStationInfo))
            return;
        FieldsCopy(*this, entry, kStationFields);
        StationGivenNote();
    }
    if (info.bLogApplyDefaults || info.bLogApplyStationInfoDefaults)
        CaretsToEnd(fields_);
    FocusFirstUnsetDefault();
}

void LogForm::StationDefaultsWire()
{
    // A station field the operator types in is theirs: a later change of the own station leaves it.
    for (const char* name : kStationFields) {
        QLineEdit* field = Field(QString::fromLatin1(name));
        connect(field, &QLineEdit::textEdited, this, [this, field] { stationGiven_.remove(field); });
    }
    connect(&TavoInfo::Notice(), &TavoInfoNotice::StationInfoChanged, this, &LogForm::StationInfoTake);
}

void LogForm::StationGivenNote()
{
    stationGiven_.clear();
    for (const char* name : kStationFields) {
        QLineEdit* field = Field(QString::fromLatin1(name));
        stationGiven_.insert(field, field->text());
    }
}

void LogForm::StationInfoTake()
{
    const TavoInfo& info = TavoInfo::Current();
    // Only a new entry follows: a stored one, shown or being modified, keeps the station it was stored with.
    // The entry shown again as it is being added (its guesses, another frame) still follows.
    const bool adding = (iLogMode == 8 || iLogMode == 9) && bDoingEdit;
    if (!adding || stationGiven_.isEmpty() || !info.bLogApplyStationInfoDefaults || !info.oStationInfo)
        return;
    LogEntry entry;
    if (!entry.SetDefaultStationInfoValues(*info.oStationInfo))
        return;
    // Only the fields that still hold what the new entry was given; whatever the operator put in stays.
    const auto& table = LogFields::Table();
    for (int i = 0; i < LogFields::kCount; ++i) {
        QLineEdit* field = fields_[i];
        const auto given = stationGiven_.constFind(field);
        if (given == stationGiven_.cend() || field->text() != *given)
            continue;
        const QString value = LogFields::Value(entry, table[size_t(i)]);
        FieldTextSet(field, value);
        stationGiven_[field] = value;
    }
}

void LogForm::FieldsSetDefaultLate()
{
    const TavoInfo& info = TavoInfo::Current();
    if (!info.bLogApplyDefaults)
        return;
    LogEntry entry;
    FieldsSave(entry);
    // A failed callbook fill keeps the fields as typed, the adjusted reports included.
    if (!entry.SetDefaultValuesLate(*info.oLogDefaults))
        return;
    FieldsCopy(*this, entry, kLateFields);
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        FieldTextSet(Field(QStringLiteral("AddressText"), i), entry.x_address(i));
    CaretsToEnd(fields_);
}

void LogForm::FocusFirstUnsetDefault()
{
    // The first empty one of these takes the cursor; the last four sit on the QSO/QSL frame.
    static const char* const order[] = {"DateText", "TimeText",  "CallText",   "FreqText",    "RSTOutText",
                                        "RSTInText", "ModeText",  "PowerText",  "QTHText",     "ZoneText",
                                        "NameText",  "NotesText", "QSLSentText", "QSLRcvdText"};
    constexpr int kOnQsoFrame = 10;
    auto focus = [this](QLineEdit* field, bool qsoFrame) {
        if (qsoFrame)
            SwitchInfoFrame(1, false);
        field->setFocus();
    };
    for (int i = 0; i < int(std::size(order)); ++i) {
        QLineEdit* field = Field(QString::fromLatin1(order[i]));
        if (field->text().isEmpty()) {
            focus(field, i >= kOnQsoFrame);
            return;
        }
    }
    QLineEdit* via = Field(QStringLiteral("QSLViaText"));
    if (via->text().isEmpty())
        focus(via, true);
}
