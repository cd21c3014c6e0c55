// Editing a station record in its dialog and keeping named copies of it in the open log.

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "platform/RtError.h"

namespace {

// The columns of a profile row and the fields they hold, in the order a load reads them.
using Column = StationInfo::Column;
const auto& kColumns = StationInfo::kColumns;

// The name is always a bound value, so quotes and pattern characters in it are plain text; the log
// compares text columns without regard to letter case.
const QString kSelectByName = QStringLiteral("SELECT [StationInfo].* FROM [StationInfo] WHERE ([MyInfoName] = ?)");

bool IsZone(QString StationInfo::*field)
{
    return field == &StationInfo::sMyCQZone || field == &StationInfo::sMyITUZone;
}

// Zones are 16-bit numbers in the table, -2 standing for "no zone".
QVariant ZoneStored(const QString& text)
{
    const int zone = MVal::ToInteger(MVal::LeadingNumberValue(text));
    return zone == 0 ? -2 : zone;
}

QString ZoneLoaded(const QVariant& value)
{
    const int zone = value.isValid() ? value.toInt() : 0;
    return zone > 0 ? QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0')) : QString();
}

// Rows with an empty name are the QSOs' stations: a profile method refuses an empty name.
bool NameGiven(const QString& name, const QString& message, const QString& title)
{
    if (name.isEmpty())
        MMsgBox::ErrorMessageShow(message, nullptr, title);
    return !name.isEmpty();
}

Dao::Database& OpenLog()
{
    const auto& link = StationInfo::Seams().LogDatabase;
    Dao::Database* db = link ? link() : nullptr;
    if (!db)
        throw RtException(RtErr::ObjectNotSet);
    return *db;
}

}  // namespace

StationInfo::Links& StationInfo::Seams()
{
    static Links links;
    return links;
}

bool StationInfo::Edit(const QString& sTitle, int& iOptions)
{
    const int asked = iOptions;
    iOptions = 0;
    const auto& run = Seams().FormRun;
    if (!run)
        return false;
    StationInfo result;
    bool dontReplace = false;
    bool dontClear = false;
    if (!run(sTitle, *this, (asked & 1) != 0, (asked & 2) != 0, result, dontReplace, dontClear))
        return false;
    result.CopyTo(*this, true, true);
    iOptions += (dontReplace ? 4 : 0) + (dontClear ? 8 : 0);
    if (Tavo::Get().bWorldMapWindowOpen && Seams().WorldMapRefresh)
        Seams().WorldMapRefresh();
    return true;
}

bool StationInfo::ProfileSave()
{
    const QString message = QStringLiteral("Can't save station info profile");
    const QString title = QStringLiteral("Save Profile");
    const QString name = sInfoName.trimmed();
    if (!NameGiven(name, message, title))
        return false;
    return MMsgBox::Guarded(message, title, [&] {
        auto rows = OpenLog().OpenRecordset(kSelectByName, Dao::RecordsetType::Dynaset, 0, {name});
        if (rows->IsEOF())
            rows->AddNew();
        else
            rows->Edit();
        for (const Column& c : kColumns) {
            const QString& value = c.field == &StationInfo::sInfoName ? name : this->*c.field;
            rows->SetValue(QLatin1String(c.name), IsZone(c.field) ? ZoneStored(value) : QVariant(value));
        }
        rows->Update();
        return true;
    });
}

bool StationInfo::ProfileLoad()
{
    const QString name = sInfoName.trimmed();
    const QString title = QStringLiteral("Load Profile");
    return MMsgBox::Guarded(QStringLiteral("Can't load station info profile"), title, [&] {
        std::unique_ptr<Dao::Recordset> rows;
        if (!name.isEmpty())
            rows = OpenLog().OpenRecordset(kSelectByName, Dao::RecordsetType::Snapshot, 0, {name});
        if (!rows || rows->IsEOF()) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Profile '") + sInfoName + QStringLiteral("' not found"), nullptr,
                                      title);
            return false;
        }
        const bool upperCalls = TavoInfo::Current().bLogCallUpperCase;
        for (const Column& c : kColumns) {
            const QVariant value = rows->Value(QLatin1String(c.name));
            QString& field = this->*c.field;
            if (IsZone(c.field))
                field = ZoneLoaded(value);
            else if (upperCalls && (c.field == &StationInfo::sMyCallsign || c.field == &StationInfo::sMyOperator))
                field = value.toString().toUpper();
            else
                field = value.toString();
        }
        return true;
    });
}

bool StationInfo::ProfileDelete()
{
    const QString message = QStringLiteral("Can't delete station info profile");
    const QString title = QStringLiteral("Delete Profile");
    const QString name = sInfoName.trimmed();
    if (!NameGiven(name, message, title))
        return false;
    return MMsgBox::Guarded(message, title, [&] {
        OpenLog().Execute(QStringLiteral("DELETE FROM [StationInfo] WHERE ([MyInfoName] = ?)"), {name});
        return true;
    });
}
