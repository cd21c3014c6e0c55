// The four QSO tables of a log: their layout, their creation and the upgrade of older logs in place
// (the text collation of every table too).
//
// A missing table is created whole; an existing Tavo gains the fields it lacks group by group, loses
// two retired fields and has Mode widened. A new empty file takes
// the same road (create, then upgrade), so new and upgraded logs end with the same fields in the same
// order.

#include "core/LogWindowLink.h"
#include "logdb/TavoDB.h"
#include "logdb/TavoDBInternal.h"
#include "platform/Dao.h"
#include "refdata/MStates.h"

#include <QStringList>

namespace TavoDB {

using Dao::FieldDef;
using Dao::IndexDef;
using Internal::Db;
using Internal::Show;

namespace {

// Shared by the creation, the upgrade and the state fill. The field names, sizes and order below
// are data of existing logs as well as of new ones: an upgrade adds what is absent by name, so a
// renamed entry would be added as a second field beside the old one.
const QString kTavo = QStringLiteral("Tavo");
const QString kUpdating = QStringLiteral("Updating database...");

// The fields a new Tavo table starts with, in their order.
QList<FieldDef> CreatedFields()
{
    // Date is a whole number such as 20240315 and Frequency is in kHz, such as 144200, so both are
    // Long, while a Time of at most 2359 fits an Integer. Changing a size here affects new logs
    // only, since the upgrade compares names; of these fields just Mode is widened in older logs,
    // by the FieldSizeChange call in MainTableUpdate, which has to be kept at the same 8.
    return {FieldDef::Long("Date"),         FieldDef::Double("When"),     FieldDef::Integer("Time"),
            FieldDef::Text("Call", 15),     FieldDef::Long("Frequency"),  FieldDef::Integer("Mhz"),
            FieldDef::Text("RSTOut", 7),    FieldDef::Text("RSTIn", 7),   FieldDef::Text("Mode", 8),
            FieldDef::Single("Power"),      FieldDef::Integer("Zone"),    FieldDef::Text("QTH", 40),
            FieldDef::Text("Prefix", 7),    FieldDef::Text("Country", 30), FieldDef::Text("QSLVia", 40),
            FieldDef::Long("QSLSent"),      FieldDef::Long("QSLRcvd"),    FieldDef::Text("Name", 40),
            FieldDef::Text("Notes", 100)};
}

// The groups of fields the upgrade adds, in their order.
QList<QList<FieldDef>> UpgradeGroups()
{
    // MainTableUpdate walks these groups front to back and appends the absent fields, so a new
    // field belongs at the end to keep the order alike in new and upgraded logs. The group holding
    // State is handled in a transaction, because the field is filled from stored data as it is
    // added. InfoIndex is a plain Long that refers to the counter of the same name in StationInfo.
    return {
        {FieldDef::Text("Grid", 8), FieldDef::Text("IOTA", 8), FieldDef::Text("County", 20), FieldDef::Text("State", 4)},
        {FieldDef::Integer("TimeOff")},
        {FieldDef::Text("SatelliteName", 40), FieldDef::Text("SatelliteMode", 20), FieldDef::Text("ContestOut", 40),
         FieldDef::Text("ContestIn", 40)},
        {FieldDef::Long("InfoIndex")},
        {FieldDef::Long("LOTWSent"), FieldDef::Long("LOTWRCVD"), FieldDef::Long("eQSLSent"), FieldDef::Long("eQSLRcvd")},
    };
}

// The fields of the StationInfo table (the QSOs' stations and the named profiles), in their order.
QList<FieldDef> StationInfoFields()
{
    // InfoIndex is a counter, so the database numbers the rows; Tavo.InfoIndex holds that number
    // and the stored queries join on it. TextFieldSize reads this list too, so a size changed here
    // alters the limit it reports even for logs whose table was made with the old size.
    return {FieldDef::Counter("InfoIndex"), FieldDef::Text("MyInfoName", 40), FieldDef::Text("MyCall", 15),
            FieldDef::Text("MyOperator", 15), FieldDef::Text("MyLatitude", 30), FieldDef::Text("MyLongitude", 30),
            FieldDef::Text("MyGrid", 8),      FieldDef::Text("MyIOTA", 8),      FieldDef::Integer("MyCQZone"),
            FieldDef::Integer("MyITUZone"),   FieldDef::Text("MyCity", 40),     FieldDef::Text("MyCounty", 20),
            FieldDef::Text("MyState", 4),     FieldDef::Text("MyPrefix", 7),    FieldDef::Text("MyCountry", 30)};
}

IndexDef Index(const char* name, const char* fields, bool primary = false)
{
    // The primary flag is passed twice, as primary and as unique, so an ordinary index made here
    // accepts equal values. That matters for IDupe, which must not refuse two QSOs with the same
    // date, time, call, frequency and mode. Several fields are given in one string, separated by
    // semicolons.
    return IndexDef::FromFieldList(QString::fromLatin1(name), QString::fromLatin1(fields), primary, primary);
}

// Whether a table is there: false for a missing one, an exception for any other failure.
bool TableProbe(const QString& table)
{
    try {
        // TableExists can answer by its result or by an error that IsMissing recognises, and both
        // end as false. Other errors go on to the caller, so that a log that can't be read isn't
        // taken for one without the table.
        return Db().TableExists(table);
    } catch (const RtException& e) {
        if (Internal::IsMissing(e.Number()))
            return false;
        throw;
    }
}

// The check of Awards, Address and StationInfo: create the table when it is missing.
bool TableCheck(const QString& table, bool (*create)(), const QString& failure, const QString& title)
{
    try {
        // The failure text covers the probe alone. The create functions show their own message and
        // return false, so their result is passed on without a second one.
        if (TableProbe(table))
            return true;
    } catch (const RtException& e) {
        Show(failure, e, title);
        return false;
    }
    LogWindowLink::Current().LogComment(kUpdating, LogWindowLink::CommentBlink);
    return create();
}

// Gives the state (or province) code, and the zone where none is stored, to the QSOs of a log that has
// just gained the State field. Runs inside the caller's transaction.
void StateFill(Dao::Database& db)
{
    // Exceptions are left to MainTableUpdate, which rolls back the new field together with the
    // rows filled so far. The table is opened directly because every QSO has to be visited, in
    // whatever order.
    const MStates::Tables& t = MStates::Table();
    std::unique_ptr<Dao::Recordset> rs = db.OpenRecordset(kTavo, Dao::RecordsetType::Table);
    int row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if (++row % 20 == 0)
            Internal::EventsRun();
        const QString prefix = rs->Value(QStringLiteral("Prefix")).toString();
        const QString qth = rs->Value(QStringLiteral("QTH")).toString();
        QString code;
        int zone = 0;
        // The state is looked up from QTH and prefix, with an empty first argument as no state is
        // stored yet. Indexes count from 1, and a result outside 1 to kStateCount means no state
        // was found. Just then, and for prefix VE alone, are the provinces tried, with a range
        // check of the same kind before the tables are read.
        const int state = MStates::StateIndexGet(QString(), qth, prefix);
        if (state >= 1 && state <= MStates::kStateCount) {
            code = t.sStateCode[state];
            zone = t.iStateCQZone[state];
        } else if (prefix == QLatin1String("VE")) {
            const int province = MStates::ProvinceIndexGet(QString(), qth);
            if (province >= 1 && province <= MStates::kProvinceCount) {
                code = t.sProvinceCode[province];
                zone = t.iProvinceCQZone[province];
            }
        }
        // A QSO without a code is left wholly untouched, its zone included, even when the zone is
        // missing.
        if (code.isEmpty())
            continue;
        // No zone stored: Null, or the markers of an empty (-2) or undetermined (-1) value.
        const QVariant stored = rs->Value(QStringLiteral("Zone"));
        // A zone the operator has stored is kept. With a table zone of 5, a stored Null, -1 or -2
        // becomes 5, while a stored 4 stays 4. The isValid test comes first because toInt would
        // turn Null into 0, which is not one of the markers.
        const bool noZone = !stored.isValid() || stored.toInt() == -1 || stored.toInt() == -2;
        rs->Edit();
        rs->SetValue(QStringLiteral("State"), code);
        if (noZone && zone > 0)
            rs->SetValue(QStringLiteral("Zone"), zone);
        rs->Update();
    }
}

}  // namespace

bool ZeroLengthAllow(Dao::Database* database, const QString& table, const QString& markerField)
{
    Q_UNUSED(database);
    Q_UNUSED(table);
    Q_UNUSED(markerField);
    return true;
}

// The return value tells whether the check could be made and exists carries the answer, so callers
// must test the return value first. ItemNotFound is an answer, not a failure: it gives exists =
// false and returns true. Other errors are shown here, so a caller that gets false just returns.
bool FieldExists(const QString& table, const QString& field, bool& exists)
{
    exists = true;
    try {
        exists = Db().TableDefGet(table).HasField(field);
        return true;
    } catch (const RtException& e) {
        exists = false;
        if (e.Number() == Dao::Err::ItemNotFound)
            return true;
        Show(QStringLiteral("Can't check field ") + table + QLatin1Char('/') + field, e, QStringLiteral("Open Tavo Table"));
        return false;
    }
}

// Same contract as FieldExists: false means the check failed and its message has been shown, and
// exists is meaningful only after true.
bool IndexExists(const QString& table, const QString& index, bool& exists)
{
    exists = true;
    try {
        exists = Db().TableDefGet(table).HasIndex(index);
        return true;
    } catch (const RtException& e) {
        exists = false;
        if (e.Number() == Dao::Err::ItemNotFound)
            return true;
        Show(QStringLiteral("Can't check index ") + table + QLatin1Char('/') + index, e, QStringLiteral("Open Tavo Table"));
        return false;
    }
}

bool TextCollationCheck()
{
    try {
        Dao::Database& db = Db();
        // A read-only log that is due for the change still counts as a success, so it can be
        // opened with its old collation. The status comment comes after this test and so appears
        // only when there is work to do.
        if (db.IsReadOnly() || !db.TextCollationDue())
            return true;
        LogWindowLink::Current().LogComment(kUpdating, LogWindowLink::CommentBlink);
        db.TextCollationUpgrade();
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't update the text fields of the log"), e, QStringLiteral("Update Log File"));
        return false;
    }
}

bool MainTableCheck()
{
    bool exists = false;
    try {
        exists = TableProbe(kTavo);
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't get attributes of Tavo table"), e, QStringLiteral("Open Tavo Table"));
        return false;
    }
    // A table just created goes through the update as well, because CreatedFields lacks the fields
    // of the upgrade groups. Both functions show their own messages, so nothing is added here.
    if (!exists && !MainTableCreate())
        return false;
    if (!MainTableUpdate())
        return false;
    try {
        Dao::Database& db = Db();
        ZeroLengthAllow(&db, kTavo, QStringLiteral("Notes"));
        // The type of Power is read from the log itself instead of being assumed Single, because
        // the upgrade adds absent fields but doesn't change the type of one already there.
        Get().bPowerSingle = db.TableDefGet(kTavo).Field(QStringLiteral("Power")).type == Dao::FieldType::Single;
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't access Tavo table"), e, QStringLiteral("Check Tavo Table"));
        return false;
    }
}

bool MainTableCreate()
{
    try {
        Dao::TableDef def;
        def.sName = kTavo;
        def.fields = CreatedFields();
        // Only part of the indexes: MainTableUpdate adds IPrefix, IDupe and IWhen afterwards, and
        // AwardsTableCreate adds ILog. IDupe and IWhen could be made here too, but the update has
        // to make them for older logs in any case.
        def.indexes = {Index("IDate", "Date"), Index("ICall", "Call"), Index("IMhz", "Mhz"), Index("IMode", "Mode")};
        Db().TableCreate(def);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create Tavo table"), e, QStringLiteral("Create Tavo Table"));
        return false;
    }
}

bool MainTableUpdate()
{
    QString step;
    QString field;  // the field of the step, named in the message
    // Taken before any transaction is begun, so that the rollback in the handler is given the
    // level of the caller and not that of a transaction opened below.
    const int level = Internal::TransactionLevel();
    try {
        Dao::Database& db = Db();
        bool exists = false;

        // The step and field texts are kept up to date ahead of each operation because one handler
        // serves them all and builds its message from them.
        step = QStringLiteral("Can't delete log field");
        for (const char* retired : {"CallStation", "CallOperator"}) {
            field = QString::fromLatin1(retired);
            if (!FieldExists(kTavo, field, exists))
                return false;
            if (exists)
                db.FieldDelete(kTavo, field);
        }

        // Each field of a group is made when it is missing, so that a group an earlier run left
        // half-made is completed.
        const QList<QList<FieldDef>> groups = UpgradeGroups();
        for (int g = 0; g < groups.size(); ++g) {
            step = QStringLiteral("Can't create log field");
            // The missing fields are gathered before anything is changed. The early return on a
            // failed check therefore happens while no transaction is open. A log that has Grid and
            // IOTA but lacks County and State gets just the last two.
            QList<FieldDef> missing;
            for (const FieldDef& f : groups[g]) {
                field = f.sName;
                if (!FieldExists(kTavo, field, exists))
                    return false;
                if (!exists)
                    missing << f;
            }
            if (missing.isEmpty())
                continue;
            // A new State field and its fill are one change: a log that fails half-way keeps its old
            // layout and is upgraded again at its next open.
            bool stateAdded = false;
            for (const FieldDef& f : missing)
                stateAdded = stateAdded || f.sName == QLatin1String("State");
            // The fill runs only when State is added in this very run. A log that already has the
            // field is not filled again, so codes edited or cleared by the operator stay as they
            // are.
            if (stateAdded)
                db.BeginTrans();
            for (const FieldDef& f : missing) {
                field = f.sName;
                db.FieldAppend(kTavo, f);
            }
            if (stateAdded) {
                step = QStringLiteral("Can't add info to new state field");
                field = QStringLiteral("State");
                StateFill(db);
                db.CommitTrans();
            }
        }
        // The steps on single fields are over. With the field name left in place, a later index
        // failure would be reported with State or another unrelated field in brackets.
        field.clear();
        step.clear();

        // This has to come before the index loop: widening Mode drops IMode and IDupe, since both
        // contain the field, and the loop below makes them again. In a new log Mode already has
        // size 8 and the call returns at once.
        if (!FieldSizeChange(kTavo, QStringLiteral("Mode"), 8, QStringLiteral("IMode"), QStringLiteral("IDupe")))
            return false;

        const struct {
            const char* step;
            IndexDef index;
        } indexes[] = {
            {"Can't add IMode index to Tavo table", Index("IMode", "Mode")},
            {"Can't add IPrefix index to Tavo table", Index("IPrefix", "Prefix")},
            {"Can't add IDupe index to Tavo table", Index("IDupe", "Date;Time;Call;Frequency;Mode")},
            {"Can't add IWhen index to Tavo table", Index("IWhen", "When")},
        };
        for (const auto& i : indexes) {
            step = QString::fromLatin1(i.step);
            if (!IndexExists(kTavo, i.index.sName, exists))
                return false;
            if (!exists)
                db.IndexAppend(kTavo, i.index);
        }
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        // A failure while adding TimeOff reads "Can't update Tavo table, Can't create log field
        // (TimeOff)"; for an index the field is empty and the brackets are left out.
        QString message = QStringLiteral("Can't update Tavo table, ") + step;
        if (!field.isEmpty())
            message += QStringLiteral(" (") + field + QLatin1Char(')');
        Show(message, e, QStringLiteral("Update Tavo Table"));
        return false;
    }
}

// Widens a text field by way of a second one: append Temp plus the name, copy the values, drop the
// old field, rename the new one. The two named indexes are dropped on the way and not rebuilt, so
// the caller must add them again; an empty name means no index. Any other index that uses the
// field would have to be handled as well.
bool FieldSizeChange(const QString& table, const QString& field, int newSize, const QString& firstIndex,
                     const QString& secondIndex)
{
    QString step;
    const int level = Internal::TransactionLevel();
    try {
        Dao::Database& db = Db();
        const Dao::TableDef def = db.TableDefGet(table);
        // Never narrower: a wider field (a log of a later version) keeps its size and its values.
        if (def.Field(field).iSize >= newSize)
            return true;
        const QString temp = QStringLiteral("Temp") + field;
        try {
            // A field of the temporary name that is already there would clash with the append
            // below. An error in removing it is ignored here, since the append then fails and
            // reports it.
            if (def.HasField(temp))
                db.FieldDelete(table, temp);
        } catch (const RtException&) {
        }

        UpdateBusySet(true);
        // From here to the commit the table passes through states without the field or without its
        // values, so all the steps stand or fall together.
        db.BeginTrans();
        step = QStringLiteral("Can't create new field \"") + temp + QLatin1Char('"');
        db.FieldAppend(table, FieldDef::Text(temp, newSize));
        step = QStringLiteral("Can't copy field data");
        db.Execute(QStringLiteral("UPDATE %1 SET %2 = %3;").arg(Dao::Bracket(table), Dao::Bracket(temp), Dao::Bracket(field)));
        for (const QString& index : {firstIndex, secondIndex}) {
            if (index.isEmpty())
                continue;
            step = QStringLiteral("Can't delete field index \"") + index + QLatin1Char('"');
            try {
                // An index the log doesn't have raises an error here, which is no reason to stop:
                // the aim is that it be gone before its field is deleted.
                db.IndexDelete(table, index);
            } catch (const RtException&) {
            }
        }
        step = QStringLiteral("Can't delete old field \"") + field + QLatin1Char('"');
        // The copy has to be complete before this line, and the rename can only follow it, because
        // the old field holds the name until then.
        db.FieldDelete(table, field);
        step = QStringLiteral("Can't rename field \"") + temp + QStringLiteral("\" as \"") + field + QLatin1Char('"');
        db.FieldRename(table, temp, field);
        LogChangedMark();
        db.CommitTrans();
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        Show(QStringLiteral("Field size not updated (") + table + QLatin1Char('/') + field + QStringLiteral("), ") + step, e,
             QStringLiteral("Update Table Field Size"));
        return false;
    }
}

bool AwardsTableCheck()
{
    return TableCheck(QStringLiteral("Awards"), AwardsTableCreate, QStringLiteral("Can't create/update Awards table"),
                      QStringLiteral("Check Awards Table"));
}

bool AddressTableCheck()
{
    return TableCheck(QStringLiteral("Address"), AddressTableCreate, QStringLiteral("Can't create/update Address table"),
                      QStringLiteral("Check Address Table"));
}

bool StationInfoTableCheck()
{
    return TableCheck(QStringLiteral("StationInfo"), StationInfoTableCreate,
                      QStringLiteral("Can't create/update Station Info table"), QStringLiteral("Check Station Info Table"));
}

// Tavo gains its key here: a log that has Awards has TavoIndex and ILog. The three changes are one, so
// that a failure leaves the log as it was for the next open to try again.
bool AwardsTableCreate()
{
    const int level = Internal::TransactionLevel();
    try {
        Dao::Database& db = Db();
        // The table definition is read once, before the changes, so both tests below look at the
        // table as it was. The counter field has to be appended before ILog, which is built on it.
        db.BeginTrans();
        const Dao::TableDef tavo = db.TableDefGet(kTavo);
        if (!tavo.HasField(QStringLiteral("TavoIndex")))
            db.FieldAppend(kTavo, FieldDef::Counter(QStringLiteral("TavoIndex")));
        if (!tavo.HasIndex(QStringLiteral("ILog")))
            db.IndexAppend(kTavo, Index("ILog", "TavoIndex", true));
        Dao::TableDef def;
        def.sName = QStringLiteral("Awards");
        def.indexes = {Index("IAwards", "TavoIndex", true)};
        // A plain Long and not a counter: it repeats the TavoIndex of the QSO the awards belong
        // to, and the unique primary index allows one row for each QSO.
        def.fields << FieldDef::Long(QStringLiteral("TavoIndex"));
        // Makes ADate1 to ADate9. The formatted query depends on this numbering: 1 to 3 are shown
        // as DXCC, 4 to 6 as WAS and 7 to 9 as WAZ.
        for (int i = 1; i <= 9; ++i)
            def.fields << FieldDef::Long(QStringLiteral("ADate%1").arg(i));
        db.TableCreate(def);
        db.CommitTrans();
        return true;
    } catch (const RtException& e) {
        Internal::RollbackQuietly(level);
        Show(QStringLiteral("Can't create Awards table"), e, QStringLiteral("Create Awards Table"));
        return false;
    }
}

bool AddressTableCreate()
{
    try {
        Dao::TableDef def;
        def.sName = QStringLiteral("Address");
        def.indexes = {Index("IAddress", "TavoIndex", true)};
        def.fields << FieldDef::Long(QStringLiteral("TavoIndex"));
        // Address1 to Address5 with 100 characters each; AddressLinesCompact works to the same two
        // limits. As in Awards, TavoIndex is the number of the QSO and is unique.
        for (int i = 1; i <= 5; ++i)
            def.fields << FieldDef::Text(QStringLiteral("Address%1").arg(i), 100);
        Db().TableCreate(def);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create Address table"), e, QStringLiteral("Create Address Table"));
        return false;
    }
}

// Gives the size from the layout lists, without reading the open log. Text fields of Tavo and
// StationInfo are known, so Call gives 15 and Grid 8. The result is 0 for a field of another type,
// an unknown name or any other table, Address included, so callers must not take 0 for a length.
// Names are compared with case.
int TextFieldSize(const QString& table, const QString& field)
{
    QList<FieldDef> fields;
    if (table == kTavo) {
        fields = CreatedFields();
        for (const QList<FieldDef>& group : UpgradeGroups())
            fields += group;
    } else if (table == QLatin1String("StationInfo")) {
        fields = StationInfoFields();
    }
    for (const FieldDef& f : fields)
        if (f.sName == field)
            return f.type == Dao::FieldType::Text ? f.iSize : 0;
    return 0;
}

bool StationInfoTableCreate()
{
    try {
        Dao::TableDef def;
        def.sName = QStringLiteral("StationInfo");
        def.indexes = {Index("IStationInfo", "InfoIndex", true)};
        def.fields = StationInfoFields();
        Db().TableCreate(def);
        return true;
    } catch (const RtException& e) {
        Show(QStringLiteral("Can't create Station Info table"), e, QStringLiteral("Create Station Info Table"));
        return false;
    }
}

}  // namespace TavoDB
