// The write side of the selection class: saving a LogEntry, editing single fields, the state and
// county indexes of a QSO, and deleting QSOs.

#include "logdb/LogRecords.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogFieldColumns.h"
#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "platform/Ui.h"
#include "refdata/MCounties.h"
#include "refdata/MStates.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString kSaveTitle = QStringLiteral("Save Entry");

void Show(const QString& message, const RtException& e, const QString& title)
{
    MMsgBox::ErrorMessageShow(message, e.Error(), title, 48);
}

Dao::Database& Require(Dao::Database* db)
{
    if (!db)
        throw RtException(RtErr::ObjectNotSet);
    return *db;
}

// The stored form of a number typed in a numeric field: "?" -1, empty -2, else the value of the number
// at the start of the text (0 when there is none).
QVariant MarkedNumber(const QString& text)
{
    if (text == QLatin1String("?"))
        return -1;
    if (text.isEmpty())
        return -2;
    return MVal::LeadingNumberValue(text);
}

// The stored form of an own-station zone; an empty or zero zone is stored as -2, "?" as -1.
int StationZone(const QString& text)
{
    if (text == QLatin1String("?"))
        return -1;
    const int zone = text.isEmpty() ? 0 : MVal::ToInteger(MVal::LeadingNumberValue(text));
    return zone == 0 ? -2 : zone;
}

void RollbackQuietly(Dao::Database& db, int level)
{
    while (db.TransactionLevel() > level) {
        try {
            db.Rollback();
        } catch (const RtException&) {
            return;
        }
    }
}

const char* const kAwardNames[9] = {"ADate1", "ADate2", "ADate3", "ADate4", "ADate5",
                                    "ADate6", "ADate7", "ADate8", "ADate9"};
const char* const kAddressNames[5] = {"Address1", "Address2", "Address3", "Address4", "Address5"};

}  // namespace

// The database the selection was opened on. The selection's record set answers first: once that
// database is closed it reports so (3420), and the database object itself is never reached. The
// check must not count the rows: every save passes here.
Dao::Database& LogRecords::Db()
{
    Main().CheckOpen();
    return Require(db_);
}

// --- saving ----------------------------------------------------------------------------------------------

// A value of a changed QSO that this record and someone else both changed since the record was
// loaded, to different texts; keepMine is the operator's answer.
struct LogRecords::SaveConflict {
    int slot = 0;
    QString mine;
    QString theirs;
    bool keepMine = true;
};

namespace {

// A value of a QSO that a save of a changed QSO compares three ways: as the record holds it, as it was
// loaded, and as the log holds it now.
struct MergeSlot {
    QString title;  // as the operator knows the field
    std::function<QString(const LogEntry&)> value;
    std::function<QString(const LogEntry&)> loaded;
    std::function<void(LogEntry&, const QString&)> set;
};

// Every value a QSO row and its award, address and own-station rows give a record.
const std::vector<MergeSlot>& MergeSlots()
{
    static const std::vector<MergeSlot> table = [] {
        std::vector<MergeSlot> list;
        for (int i = 0; i < LogEntry::kTextCount; ++i) {
            QString LogEntry::*member = LogEntry::kTexts[i].member;
            list.push_back({LogFieldColumns::TitleOf(QLatin1String(LogEntry::kTexts[i].field)),
                            [member](const LogEntry& e) { return e.*member; },
                            [i](const LogEntry& e) { return e.x_oldtext(i); },
                            [member](LogEntry& e, const QString& v) { e.*member = v; }});
        }
        for (int i = 1; i <= LogEntry::kAwardCount; ++i)
            list.push_back({LogFieldColumns::TitleOf(QLatin1String(kAwardNames[i - 1])),
                            [i](const LogEntry& e) { return e.x_award(i); },
                            [i](const LogEntry& e) { return e.x_oldaward(i); },
                            [i](LogEntry& e, const QString& v) { e.x_award(i, v); }});
        for (int i = 1; i <= LogEntry::kAddressCount; ++i)
            list.push_back({LogFieldColumns::TitleOf(QLatin1String(kAddressNames[i - 1])),
                            [i](const LogEntry& e) { return e.x_address(i); },
                            [i](const LogEntry& e) { return e.x_oldaddress(i); },
                            [i](LogEntry& e, const QString& v) { e.x_address(i, v); }});
        // The station values; the profile name is a label that no save compares.
        for (int i = 1; i < StationInfo::kColumnCount; ++i) {
            QString StationInfo::*member = StationInfo::kColumns[i].field;
            list.push_back({LogFieldColumns::TitleOf(QLatin1String(StationInfo::kColumns[i].name)),
                            [member](const LogEntry& e) { return e.x_oStationInfo.*member; },
                            [member](const LogEntry& e) { return e.x_oOldStationInfo.*member; },
                            [member](LogEntry& e, const QString& v) { e.x_oStationInfo.*member = v; }});
        }
        return list;
    }();
    return table;
}

// The QSO as a question names it: call, date and time.
QString QsoNamed(const LogEntry& e)
{
    return QStringList{e.x_callsign, e.x_qsodate, e.x_qsotime}.join(QLatin1Char(' ')).simplified();
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

// Stores the record in rounds: a round that finds values both sides changed writes nothing and asks the
// operator outside the transaction, so that another copy of the program is never kept waiting on the
// log's lock by an open question; the next round reads the row again and applies the answers while the
// other side's values are still those the operator was shown.
bool LogRecords::EntrySave(const LogEntry& oLogEntry, int iSaveMode)
{
    QList<SaveConflict> decided;
    bool againAllowed = true;
    for (;;) {
        QList<SaveConflict> open;
        switch (SaveOnce(oLogEntry, iSaveMode, decided, open)) {
        case SaveOutcome::Saved: return true;
        case SaveOutcome::Failed: return false;
        case SaveOutcome::Again:
            if (!againAllowed) {
                Show(QStringLiteral("Can't write log entry"), RtException(Dao::Err::WriteConflict,
                                                                          Dao::ErrorDescription(Dao::Err::WriteConflict)),
                     kSaveTitle);
                return false;
            }
            againAllowed = false;
            break;
        case SaveOutcome::Ask:
            if (!ConflictsAsk(oLogEntry, open, decided))
                return false;
            break;
        }
    }
}

// Asks the operator, value by value, which of two changes to keep; the answers join decided. False when
// the operator cancels the save.
bool LogRecords::ConflictsAsk(const LogEntry& mine, QList<SaveConflict>& open, QList<SaveConflict>& decided)
{
    for (SaveConflict& c : open) {
        const QString text =
            QStringLiteral("Another copy of Tavo changed the ") + MergeSlots()[size_t(c.slot)].title +
            QStringLiteral(" of this QSO (") + QsoNamed(mine) + QStringLiteral(") after you read it.\r\n\r\n") +
            QStringLiteral("Yours: ") + Quoted(c.mine) + QStringLiteral("\r\nIn the log now: ") + Quoted(c.theirs) +
            QStringLiteral("\r\n\r\nKeep yours? Yes keeps yours, No keeps the one in the log, Cancel saves nothing.");
        switch (Ui::MsgBox(text, Ui::YesNoCancel | Ui::Question, kSaveTitle)) {
        case Ui::Yes: c.keepMine = true; break;
        case Ui::No: c.keepMine = false; break;
        default: return false;
        }
        decided.removeIf([&](const SaveConflict& d) { return d.slot == c.slot; });
        decided << c;
    }
    return true;
}

LogRecords::SaveOutcome LogRecords::SaveOnce(const LogEntry& oLogEntry, int iSaveMode,
                                             const QList<SaveConflict>& decided, QList<SaveConflict>& open)
{
    Dao::Database* db = nullptr;
    int level = 0;
    auto abandon = [&] {
        if (oLogRecordset) {
            try {
                if (oLogRecordset->GetEditMode() != Dao::EditMode::None)
                    oLogRecordset->CancelUpdate();
            } catch (const RtException&) {
            }
        }
        if (db)
            RollbackQuietly(*db, level);
    };
    try {
        db = &Db();
        Dao::Recordset& rs = Main();
        const bool query = QueryMode();
        level = db->TransactionLevel();
        db->BeginTrans();
        const LogEntry* entry = &oLogEntry;
        LogEntry merged;
        if (iSaveMode == SaveCurrent) {
            if (EntryGone()) {
                abandon();
                GoneSay(oLogEntry);
                return SaveOutcome::Failed;
            }
            rs.Edit();  // the row as it is now, under the write lock
            if (oLogEntry.LoadedIndex() != 0) {
                if (!EntryLoadCurrent(merged)) {
                    abandon();
                    return SaveOutcome::Failed;
                }
                if (merged.x_index == oLogEntry.LoadedIndex()) {
                    if (!MergeInto(oLogEntry, decided, open, merged)) {
                        abandon();
                        return SaveOutcome::Ask;
                    }
                    entry = &merged;
                }
            }
        } else {
            rs.AddNew();
        }
        const QVariant key = rs.Value(query ? QStringLiteral("Tavo.TavoIndex") : QStringLiteral("TavoIndex"));
        if (!FieldsSaveMain(*entry) || !FieldsSaveAwards(*entry, key) || !FieldsSaveAddress(*entry, key) ||
            !FieldsSaveStationInfo(*entry)) {
            abandon();
            return SaveOutcome::Failed;
        }
        try {
            rs.Update();
        } catch (const RtException& e) {
            if (e.Number() != Dao::Err::WriteConflict || iSaveMode != SaveCurrent)
                throw;
            abandon();
            return SaveOutcome::Again;
        }
        TavoDB::LogChangedMark(db);
        db->CommitTrans();
        if (iSaveMode == SaveNew)
            ++lRecordMax;
        int32_t& first = TavoDB::Get().lFirstSavedIndex;
        if (iSaveMode != SaveCurrent && first == 0 && key.isValid())
            first = key.toInt();
        return SaveOutcome::Saved;
    } catch (const RtException& e) {
        abandon();
        if (iSaveMode == SaveCurrent && e.Number() == Dao::Err::RecordDeleted && EntryGone())
            GoneSay(oLogEntry);
        else
            Show(QStringLiteral("Can't write log entry"), e, kSaveTitle);
        return SaveOutcome::Failed;
    }
}

// A save over a QSO that another copy of the program deleted from the shared log since this copy read
// it: nothing is written (the QSO is not made again), and the operator hears why.
void LogRecords::GoneSay(const LogEntry& oLogEntry)
{
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't write log entry: another copy of Tavo deleted this QSO (") +
                                  QsoNamed(oLogEntry) + QStringLiteral(") from the log"),
                              nullptr, kSaveTitle, 48);
}

// What to write over a row that may have changed since the record was loaded: merged comes in as the
// row as the log holds it now and takes each value the record changed since its load. A value that the
// log changed too, to another text, takes the operator's answer when one was given for that same pair
// of texts; otherwise it goes into open and the result is false.
bool LogRecords::MergeInto(const LogEntry& mine, const QList<SaveConflict>& decided, QList<SaveConflict>& open,
                           LogEntry& merged)
{
    const std::vector<MergeSlot>& table = MergeSlots();
    for (size_t i = 0; i < table.size(); ++i) {
        const MergeSlot& field = table[i];
        const QString value = field.value(mine);
        const QString loaded = field.loaded(mine);
        const QString now = field.value(merged);
        if (value == loaded || value == now)
            continue;  // the log's value stands: it is this record's, or only the log changed it
        if (now == loaded) {
            field.set(merged, value);
            continue;
        }
        const auto answer = std::find_if(decided.begin(), decided.end(), [&](const SaveConflict& d) {
            return d.slot == int(i) && d.mine == value && d.theirs == now;
        });
        if (answer == decided.end())
            open.append({int(i), value, now, true});
        else if (answer->keepMine)
            field.set(merged, value);
    }
    return open.isEmpty();
}

// A QSO keeps its key while its date and time stay, so that changing its other values moves it nowhere
// in the log's order. A new QSO, or one moved to another minute, goes after the QSOs that minute holds
// already: the minute's key raised by 0.001 above the highest of theirs, however many runs of the
// program ago they were stored. So no two QSOs share a key, and QSOs stored one after another in one
// minute keep their order.
double LogRecords::TimeKey(int32_t lDate, int iTime)
{
    const double base = double(std::max<int32_t>(lDate, 0)) * 100000.0 + double(std::max(iTime, 0));
    const QVariant held = Main().Value(QStringLiteral("When"));
    if (!held.isNull() && held.toDouble() >= base && held.toDouble() < base + 1.0)
        return held.toDouble();
    const QVariant highest = Db().Scalar(
        QStringLiteral("SELECT max([When]) FROM [Tavo] WHERE [When] >= ?1 AND [When] < ?2"), {base, base + 1.0});
    if (!highest.isValid())
        return base;
    const double steps = std::nearbyint((highest.toDouble() - base) * 1000.0);
    return base + (steps + 1.0) / 1000.0;
}

bool LogRecords::FieldsSaveMain(const LogEntry& e)
{
    try {
        Dao::Recordset& rs = Main();
        const bool euro = TavoInfo::Current().bEuroDate;
        auto set = [&](const char* name, const QVariant& value) { rs.SetValue(QLatin1String(name), value); };
        const int32_t date = e.DateNumber(&LogEntry::x_qsodate, euro);
        const int time = MTime::TimeToNumber(e.x_qsotime);
        for (const LogEntry::TextField& t : LogEntry::kDateTexts)
            set(t.field, e.DateNumber(t.member, euro));
        set("Time", time);
        set("TimeOff", MTime::TimeToNumber(e.x_qsotime_off));
        set("When", TimeKey(date, time));
        set("Call", e.x_callsign);
        if (e.x_frequency == QLatin1String("?")) {
            set("Frequency", -1);
            set("Mhz", -1);
        } else {
            double mhz = 0;
            set("Frequency", MVal::MHzTextToKHz(e.x_frequency, &mhz));
            set("Mhz", std::trunc(mhz));
        }
        set("RSTOut", e.x_rstout);
        set("RSTIn", e.x_rstin);
        set("Mode", e.x_mode);
        set("SatelliteName", e.x_satellite_name);
        set("SatelliteMode", e.x_satellite_mode);
        set("ContestOut", e.x_contest_out);
        set("ContestIn", e.x_contest_in);
        set("Power", MarkedNumber(e.x_power));
        set("Zone", MarkedNumber(e.x_zone));
        set("QTH", e.x_qth);
        set("Prefix", e.x_prefix);
        set("Country", e.x_country);
        set("QSLVia", e.x_qslvia);
        set("Name", e.x_name);
        set("Notes", e.x_notes);
        set("Grid", e.x_grid);
        set("IOTA", e.x_iota);
        set("County", e.x_county);
        set("State", e.x_state);
        return true;
    } catch (const RtException& ex) {
        Show(QStringLiteral("Can't write log entry Tavo info"), ex, kSaveTitle);
        return false;
    }
}

// Writes the award dates or address lines of a QSO. In table mode their row is written at once (made
// when the QSO has values and no row yet; an existing row is rewritten, never deleted); in the query
// modes they go into the joined row, and only when one of them differs from its loaded copy.
bool LogRecords::FieldsSaveCompanion(Dao::Recordset* table, const char* const* names, const QVariantList& values,
                                     const QStringList& texts, const QStringList& loaded, const QVariant& key)
{
    if (QueryMode()) {
        if (texts != loaded) {
            for (qsizetype i = 0; i < values.size(); ++i)
                Main().SetValue(QLatin1String(names[i]), values.at(i));
        }
        return true;
    }
    table->Seek(QStringLiteral("="), {key});
    const bool found = !table->NoMatch();
    const bool any = std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); });
    if (!found && !any)
        return true;
    if (found) {
        table->Edit();
    } else {
        table->AddNew();
        table->SetValue(QStringLiteral("TavoIndex"), key);
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        table->SetValue(QLatin1String(names[i]), values.at(i));
    table->Update();
    return true;
}

bool LogRecords::FieldsSaveAwards(const LogEntry& e, const QVariant& key)
{
    try {
        const bool euro = TavoInfo::Current().bEuroDate;
        QVariantList values;
        QStringList texts, loaded;
        for (int i = 1; i <= LogEntry::kAwardCount; ++i) {
            values << e.AwardDateNumber(i, euro);
            texts << e.x_award(i);
            loaded << e.x_oldaward(i);
        }
        return FieldsSaveCompanion(oAwardsRecordset.get(), kAwardNames, values, texts, loaded, key);
    } catch (const RtException& ex) {
        Show(QStringLiteral("Can't write log entry awards info"), ex, kSaveTitle);
        return false;
    }
}

bool LogRecords::FieldsSaveAddress(const LogEntry& e, const QVariant& key)
{
    try {
        QVariantList values;
        QStringList texts, loaded;
        for (int i = 1; i <= LogEntry::kAddressCount; ++i) {
            values << e.x_address(i);
            texts << e.x_address(i);
            loaded << e.x_oldaddress(i);
        }
        return FieldsSaveCompanion(oAddressRecordset.get(), kAddressNames, values, texts, loaded, key);
    } catch (const RtException& ex) {
        Show(QStringLiteral("Can't write log entry address info"), ex, kSaveTitle);
        return false;
    }
}

namespace {

constexpr int kMatchedStationFields = 13;  // all but MyCountry

QLatin1String StationFieldName(int i)
{
    return QLatin1String(StationInfo::kColumns[i].name);
}

// Whether a StationInfo row holds the matched values, by the rules of the match query.
bool StationRowHolds(Dao::Recordset& row, const QVariantList& values)
{
    for (int i = 0; i < kMatchedStationFields; ++i) {
        const QVariant stored = row.Value(StationFieldName(i));
        if (i == 7 || i == 8) {
            if ((stored.isValid() ? stored.toInt() : -2) != values.at(i).toInt())
                return false;
        } else if (stored.toString().compare(values.at(i).toString(), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Points the QSO at the StationInfo row that holds its own station, adding the row when none does.
// Rows are matched field by field (the case of every letter ignored, as text fields compare with
// Dao::kTextCollation; MyCountry not compared), never through the search syntax, so a station value
// is always taken as it is. The row found last is tried first: imports store QSO after QSO with one
// station.
bool LogRecords::FieldsSaveStationInfo(const LogEntry& e)
{
    try {
        const StationInfo& s = e.x_oStationInfo;
        int32_t infoIndex = 0;
        if (!s.IsNull()) {
            if (s.IsEqual(e.x_oOldStationInfo))
                return true;
            const QVariantList values{s.sInfoName,   s.sMyCallsign, s.sMyOperator,         s.sMyLatitude,
                                      s.sMyLongitude, s.sMyIOTA,    s.sMyGrid,             StationZone(s.sMyCQZone),
                                      StationZone(s.sMyITUZone),    s.sMyState,            s.sMyCity,
                                      s.sMyCounty,   s.sMyPrefix};
            Dao::Recordset& rows = *oStationInfoRecordset;
            if (lastInfoIndex_ > 0 && values == lastStation_) {
                rows.Seek(QStringLiteral("="), {lastInfoIndex_});
                if (!rows.NoMatch() && StationRowHolds(rows, values))
                    infoIndex = lastInfoIndex_;
            }
            if (infoIndex == 0) {
                static const QString match = QStringLiteral(
                    "SELECT [InfoIndex] FROM [StationInfo] WHERE ifnull([MyInfoName],'') = ?1 COLLATE DaoNoCase "
                    "AND ifnull([MyCall],'') = ?2 COLLATE DaoNoCase AND ifnull([MyOperator],'') = ?3 COLLATE DaoNoCase "
                    "AND ifnull([MyLatitude],'') = ?4 COLLATE DaoNoCase "
                    "AND ifnull([MyLongitude],'') = ?5 COLLATE DaoNoCase "
                    "AND ifnull([MyIOTA],'') = ?6 COLLATE DaoNoCase AND ifnull([MyGrid],'') = ?7 COLLATE DaoNoCase "
                    "AND ifnull([MyCQZone],-2) = ?8 AND ifnull([MyITUZone],-2) = ?9 "
                    "AND ifnull([MyState],'') = ?10 COLLATE DaoNoCase AND ifnull([MyCity],'') = ?11 COLLATE DaoNoCase "
                    "AND ifnull([MyCounty],'') = ?12 COLLATE DaoNoCase "
                    "AND ifnull([MyPrefix],'') = ?13 COLLATE DaoNoCase "
                    "ORDER BY [InfoIndex]");
                std::unique_ptr<Dao::Recordset> found =
                    Db().OpenRecordset(match, Dao::RecordsetType::Snapshot, 0, values);
                if (!found->IsEOF()) {
                    infoIndex = found->Value(0).toInt();
                } else {
                    rows.AddNew();
                    for (int i = 0; i < kMatchedStationFields; ++i)
                        rows.SetValue(StationFieldName(i), values.at(i));
                    rows.SetValue(StationFieldName(13), s.sMyCountry);
                    infoIndex = rows.Value(QStringLiteral("InfoIndex")).toInt();
                    rows.Update();
                }
                lastStation_ = values;
                lastInfoIndex_ = infoIndex;
            }
        }
        Main().SetValue(QueryMode() ? QStringLiteral("Tavo.InfoIndex") : QStringLiteral("InfoIndex"), infoIndex);
        return true;
    } catch (const RtException& ex) {
        Show(QStringLiteral("Can't write log entry station info"), ex, kSaveTitle);
        return false;
    }
}

// --- editing -------------------------------------------------------------------------------------------

bool LogRecords::EntryEdit()
{
    try {
        Main().Edit();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't edit record"), e, QStringLiteral("Edit Record"));
        return false;
    }
}

bool LogRecords::SetField(const QString& sFieldName, const QVariant& vFieldValue)
{
    try {
        const QString upper = sFieldName.toUpper();
        if (iSourceSelector == SelectTable) {
            QVariant key;
            Dao::Recordset* set = RelatedSet(upper, key);
            if (!set) {
                Main().SetValue(sFieldName, vFieldValue);
                return true;
            }
            if (!RelatedSeek(*set, key, upper.startsWith(QLatin1String("MY"))))
                return false;
            // The related row is not part of the main record's edit: it is stored at once.
            set->Edit();
            set->SetValue(sFieldName, vFieldValue);
            set->Update();
            return true;
        }
        if (upper.startsWith(QLatin1String("ADATE")))
            AwardsRowComplete();
        Main().SetValue(upper == QLatin1String("TAVOINDEX") ? QStringLiteral("Tavo.TavoIndex") : sFieldName, vFieldValue);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't set field '") + sFieldName + QLatin1Char('\''), e, QStringLiteral("Update Field"));
        return false;
    }
}

// An award date written through the joined row of a QSO that has no Awards row yet makes that row:
// its other dates are given the empty date (-2), as every Awards row holds them, not left Null.
void LogRecords::AwardsRowComplete()
{
    Dao::Recordset& rs = Main();
    const QString key = QStringLiteral("Awards.TavoIndex");
    if (!rs.HasField(key) || !rs.Value(key).isNull())
        return;
    for (const char* name : kAwardNames) {
        const QString field = QLatin1String(name);
        if (rs.Value(field).isNull())
            rs.SetValue(field, -2);
    }
}

bool LogRecords::EntryUpdate()
{
    Dao::Database* db = nullptr;
    int level = 0;
    try {
        db = &Db();
        level = db->TransactionLevel();
        db->BeginTrans();
        Main().Update();
        TavoDB::LogChangedMark(db);
        db->CommitTrans();
        return true;
    } catch (const RtException& e) {
        if (db)
            RollbackQuietly(*db, level);
        Show(QStringLiteral("Can't update record"), e, QStringLiteral("Update Record"));
        return false;
    }
}

int LogRecords::GetStateIndex()
{
    try {
        return MStates::StateIndexGet(GetStringField(QStringLiteral("State")), GetStringField(QStringLiteral("QTH")),
                                      GetStringField(QStringLiteral("Prefix")));
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't get state index"), e, QStringLiteral("State Index"));
        return 0;
    }
}

int LogRecords::GetCountyIndex()
{
    try {
        QString reason;
        return MCounties::CountyIndexFor(GetStringField(QStringLiteral("County")),
                                         GetStringField(QStringLiteral("State")), GetStringField(QStringLiteral("Prefix")),
                                         reason);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't get county index"), e, QStringLiteral("County Index"));
        return 0;
    }
}

// --- deleting ------------------------------------------------------------------------------------------

void LogRecords::DeleteCurrentRow()
{
    Dao::Recordset& rs = Main();
    Dao::Database& db = Db();
    const QString keyName = QueryMode() ? QStringLiteral("Tavo.TavoIndex") : QStringLiteral("TavoIndex");
    const QVariant key = rs.HasField(keyName) ? rs.Value(keyName) : QVariant();
    const int level = db.TransactionLevel();
    db.BeginTrans();
    try {
        rs.Delete();
        if (key.isValid()) {
            db.Execute(QStringLiteral("DELETE FROM [Awards] WHERE [TavoIndex] = ?1"), {key});
            db.Execute(QStringLiteral("DELETE FROM [Address] WHERE [TavoIndex] = ?1"), {key});
        }
        TavoDB::LogChangedMark(&db);
        db.CommitTrans();
    } catch (...) {
        RollbackQuietly(db, level);
        throw;
    }
}

bool LogRecords::EntryDeleteCurrent(LogEntry& oCurrentEntry)
{
    try {
        DeleteCurrentRow();
        --lRecordMax;
        if (lRecordMax <= 0) {
            lRecordMax = 0;
            lRecordCurrent = 0;
            oCurrentEntry.Reset();
            return true;
        }
        if (lRecordMax == 1 || lRecordCurrent == 1) {
            lRecordCurrent = 0;
            return EntryLoadNext(oCurrentEntry);
        }
        if (lRecordCurrent <= lRecordMax) {
            --lRecordCurrent;
            return EntryLoadNext(oCurrentEntry);
        }
        return EntryLoadPrevious(oCurrentEntry);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't delete log entry"), e, QStringLiteral("Delete Record"));
        return false;
    }
}

bool LogRecords::EntryDeleteAll()
{
    // Deletions are committed in batches, never one synced commit per QSO; the window stays
    // responsive every 20 QSOs, when its Stop command can end the run.
    constexpr int kBatch = 500;
    LogWindowLink& window = LogWindowLink::Current();
    Dao::Database* db = nullptr;
    int level = 0;
    try {
        db = &Db();
        level = db->TransactionLevel();
        lRecordCurrent = 0;
        if (lRecordMax > 0)
            Main().MoveFirst();
        window.StopRequestSet(false);
        const int32_t n = lRecordMax;
        bool gone = false;
        db->BeginTrans();
        for (int32_t i = 1; i <= n && !window.StopRequested(); ++i) {
            if (i % 20 == 0) {
                QCoreApplication::processEvents();
                if (window.StopRequested())
                    break;
            }
            if (i % kBatch == 0) {
                db->CommitTrans();
                db->BeginTrans();
            }
            // A QSO another copy of the program deleted meanwhile is gone already.
            if (EntryGone()) {
                gone = true;
            } else {
                DeleteCurrentRow();
                --lRecordMax;
            }
            Main().MoveNext();
        }
        db->CommitTrans();
        // The selection keeps no QSO that left the log behind it.
        if (gone)
            Main().Requery();
        return true;
    } catch (const RtException& e) {
        // What was deleted before the failure stays deleted.
        if (db) {
            while (db->TransactionLevel() > level) {
                try {
                    db->CommitTrans();
                } catch (const RtException&) {
                    break;
                }
            }
        }
        Show(QStringLiteral("Can't delete all log entries"), e, QStringLiteral("Delete All Records"));
        return false;
    }
}

bool LogRecords::EntryDeleteByIndex(int32_t lRecordIndex)
{
    const QString title = QStringLiteral("Delete By Index");
    if (iSourceSelector != SelectTable) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't delete log entry by index for dynaset"), nullptr, title, 48);
        return false;
    }
    try {
        Dao::Recordset& rs = Main();
        rs.SetIndex(QStringLiteral("ILog"));
        rs.Seek(QStringLiteral("="), {lRecordIndex});
        if (rs.NoMatch())
            return true;
        DeleteCurrentRow();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't delete log entry"), e, title);
        return false;
    }
}
