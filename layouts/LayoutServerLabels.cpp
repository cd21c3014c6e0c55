// The label sort tables of "Layouts.mdb": a print run's labels go in, come back in print order and leave
// one printed label (one or several QSOs of one station) at a time.

#include "layouts/LayoutServer.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "layouts/LabelInfo.h"
#include "logdb/LogEntry.h"
#include "platform/Dao.h"

#include <map>

namespace {

// Caps the rows of one printed label: LabelsDBGetCollection stops after 25 even if the layout
// takes more QSOs, and the station's remaining rows start the next label.
constexpr int kMaxGroup = 25;

// The QSO fields of a label row, with the LogEntry member each one carries. Each holds whatever the
// log's field of that name can hold as text: the text fields have the log's sizes; the log keeps the
// frequency as whole kHz in 32 bits (up to "2147483.647" MHz), the power as a single (up to 13
// characters, "-3.402823e+38") and the zone in 16 bits (up to "-32768"), so no QSO of the log is too
// big for its label.
struct QsoField {
    const char* name;
    // Size in characters, used both for creating the field and for deciding in LabelsTablesResize
    // whether an existing field has to change.
    int size;
    // The member pointer lets one list drive the table definition, the insert and the read, so a
    // value comes back into the member it was taken from.
    QString LogEntry::*member;
};

// A field added here goes into newly created tables and into every insert and read. A table that
// already exists does not get it: LabelsTablesResize skips fields the table lacks, and
// LabelsDBCreateTable adds only When to an existing table.
const QsoField kQsoFields[] = {
    {"Date", 8, &LogEntry::x_qsodate},     {"Time", 4, &LogEntry::x_qsotime},
    {"Call", 15, &LogEntry::x_callsign},   {"Frequency", 11, &LogEntry::x_frequency},
    {"RSTOut", 7, &LogEntry::x_rstout},    {"RSTIn", 7, &LogEntry::x_rstin},
    {"Mode", 8, &LogEntry::x_mode},        {"Power", 13, &LogEntry::x_power},
    {"Zone", 6, &LogEntry::x_zone},        {"QTH", 40, &LogEntry::x_qth},
    {"State", 4, &LogEntry::x_state},      {"Prefix", 7, &LogEntry::x_prefix},
    {"Country", 30, &LogEntry::x_country}, {"QSLVia", 40, &LogEntry::x_qslvia},
    {"QSLSent", 8, &LogEntry::x_qslsent},  {"QSLRcvd", 8, &LogEntry::x_qslrcvd},
    {"Name", 40, &LogEntry::x_name},       {"Notes", 100, &LogEntry::x_notes},
    {"Grid", 8, &LogEntry::x_grid},        {"County", 20, &LogEntry::x_county},
    {"IOTA", 8, &LogEntry::x_iota},
};

QString Numbered(const char* word, int n) { return QLatin1String(word) + QString::number(n); }

// Lays out a sort table: a counter that comes back as lRecordNumber, the layout and label type,
// the sort key When, then the QSO, address and line texts. The numbered names must match those
// built in LabelsDBInsert and LabelsDBGetCollection.
Dao::TableDef LabelsTableDef(const QString& table)
{
    using F = Dao::FieldDef;
    Dao::TableDef def;
    def.sName = table;
    def.fields = {F::Counter("RecordNumber"), F::Text("LayoutName", 20), F::Integer("LabelType"), F::Double("When")};
    for (const QsoField& f : kQsoFields)
        def.fields << F::Text(QLatin1String(f.name), f.size);
    for (int i = 1; i <= LogEntry::kAddressCount; ++i)
        def.fields << F::Text(Numbered("Address", i), 100);
    for (int i = 1; i <= 10; ++i)
        def.fields << F::Text(Numbered("Line", i), 200);
    return def;
}

// The print order of a sort table.
Dao::IndexDef LabelsIndexDef()
{
    // Date and Time are text fields, so this index compares them as text: "01/05/99" comes before
    // "12/30/98". The default query of LabelsDBGetRecords therefore sorts by the numeric When
    // instead.
    return Dao::IndexDef::FromFieldList(QStringLiteral("ILabels"), QStringLiteral("Prefix;Call;Date;Time;LabelType"),
                                        false, false);
}

// A Null field reads as an empty string, so the grouping and the LogEntry members see no
// difference between the two.
QString Text(Dao::Recordset& rs, const QString& field)
{
    const QVariant v = rs.Value(field);
    return v.isNull() ? QString() : v.toString();
}

// Tells a table that is simply not there, which is normal before its first use, from a database
// that can't be read.
bool IsNotFound(long number) { return number == Dao::Err::ObjectNotFound || number == Dao::Err::ItemNotFound; }

}  // namespace

QString LayoutServer::LabelsTableName(int iLabelType)
{
    // The || binds tighter than the ?:, so type 1 goes to QSLLabels in either mode. Type 2 goes
    // there only when the labels are combined, otherwise to MailingLabels. In the shared table the
    // LabelType field keeps the kinds apart.
    return TavoInfo::Current().bLabelCombineMailAndQSL || iLabelType == 1 ? QStringLiteral("QSLLabels")
                                                                          : QStringLiteral("MailingLabels");
}

bool LayoutServer::LabelsDBOpen(const QString& sTable)
{
    // The layouts database has to be open first, because LabelsDBCreateTable uses oLayoutsDB
    // without checking it.
    if (!LayoutDBOpen())
        return false;
    return LabelsDBCreateTable(sTable);
}

// Brings the QSO fields of existing tables to the sizes in kQsoFields, and stops at the first
// field that fails. It uses oLayoutsDB directly, so the caller must have opened the database.
bool LayoutServer::LabelsTablesResize()
{
    for (const QString& table : {QStringLiteral("QSLLabels"), QStringLiteral("MailingLabels")}) {
        Dao::TableDef def;
        bool readable = true;
        try {
            def = oLayoutsDB->TableDefGet(table);
        } catch (const RtException& e) {
            if (IsNotFound(e.Number()))
                continue;  // made with the right sizes on first use
            readable = false;  // TableFieldResize reads it again and reports what it finds
        }
        for (const QsoField& f : kQsoFields) {
            const QString field = QLatin1String(f.name);
            // Fields that are absent or already the right size are passed over. With an unreadable
            // definition nothing can be compared, so each field goes to TableFieldResize.
            if (readable && (!def.HasField(field) || def.Field(field).iSize == f.size))
                continue;
            if (!TableFieldResize(table, field, f.size))
                return false;
        }
    }
    return true;
}

// Reading the definition decides the way: a "not found" error leads to creating the table, any
// other error is reported and ends the call. A table that is there only has its index provided and
// its When field added.
bool LayoutServer::LabelsDBCreateTable(const QString& sTable)
{
    const QString title = QStringLiteral("Create labels table");
    Dao::TableDef found;
    try {
        found = oLayoutsDB->TableDefGet(sTable);
    } catch (const RtException& e) {
        if (!IsNotFound(e.Number())) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Problems creating ") + sTable + QStringLiteral(" labels table"),
                                      e.Error(), title);
            return false;
        }
        // Kept up to date before each call below, so that the message in the catch block can name
        // the step that failed.
        QString step = QStringLiteral("creating labels table");
        try {
            Dao::TableDef def = LabelsTableDef(sTable);
            step = QStringLiteral("creating labels fields");
            oLayoutsDB->TableCreate(def);
            step = QStringLiteral("creating labels index");
            oLayoutsDB->IndexAppend(sTable, LabelsIndexDef());
            return true;
        } catch (...) {
            MMsgBox::ErrorShowCurrent(QStringLiteral("Problems creating fields for ") + sTable +
                                          QStringLiteral(" labels table - ") + step,
                                      title);
            return false;
        }
    }
    IndexProvide(sTable, LabelsIndexDef());
    // LabelsDBInsert writes When and the default query sorts by it, so a table lacking the field
    // could do neither.
    if (found.HasField(QStringLiteral("When")))
        return true;
    try {
        oLayoutsDB->FieldAppend(sTable, Dao::FieldDef::Double(QStringLiteral("When")));
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems creating fields for ") + sTable +
                                      QStringLiteral(" labels table - can't add new field (When) to ") + sTable +
                                      QStringLiteral(" table"),
                                  title);
        return false;
    }
}

// The DELETE has no condition on the label type. When the labels are combined, erasing either type
// therefore empties the table both share.
bool LayoutServer::LabelsDBEraseTable(int iLabelType)
{
    const QString table = LabelsTableName(iLabelType);
    if (!LabelsDBOpen(table))
        return false;
    return MMsgBox::Guarded(QStringLiteral("Can't erase labels"), QStringLiteral("Erase Labels"), [&] {
        oLayoutsDB->Execute(QStringLiteral("DELETE FROM ") + Dao::Bracket(table) + QLatin1Char(';'));
        return true;
    });
}

// Adds one row to a recordset the caller has opened; the transaction is the caller's too. The
// label must have a log entry, as it is dereferenced at once. A failure is shown here, so callers
// need only pass on the false.
bool LayoutServer::LabelsDBInsert(Dao::Recordset& oTable, const LabelInfo& oLabelInfo)
{
    const LogEntry& e = *oLabelInfo.oLogEntry;
    try {
        oTable.AddNew();
        oTable.SetValue(QStringLiteral("LayoutName"), oLabelInfo.sLayoutName);
        oTable.SetValue(QStringLiteral("LabelType"), int(oLabelInfo.iLabelType));
        for (int i = 1; i <= 10; ++i)
            oTable.SetValue(Numbered("Line", i), oLabelInfo.sLine(i));
        // Rows of one minute keep their queue order: each repeat of a key is 0.001 later.
        oTable.SetValue(QStringLiteral("When"), MTime::UniqueTimeKey(MTime::DateToNumber(e.x_qsodate, false),
                                                                     MTime::TimeToNumber(e.x_qsotime)));
        for (const QsoField& f : kQsoFields)
            oTable.SetValue(QLatin1String(f.name), e.*f.member);
        for (int i = 1; i <= LogEntry::kAddressCount; ++i)
            oTable.SetValue(Numbered("Address", i), e.x_address(i));
        oTable.Update();
        return true;
    } catch (...) {
        QString message = QStringLiteral("Can't create label record");
        if (!e.x_callsign.isEmpty())
            message += QStringLiteral(" for QSO with ") + e.x_callsign + QStringLiteral(" at ") + e.x_qsodate +
                       QLatin1Char(' ') + e.x_qsotime;
        MMsgBox::ErrorShowCurrent(message, QStringLiteral("Layouts"));
        // Drops the half-filled row so the recordset isn't left in the middle of an AddNew. An
        // error from this is swallowed, since the first one has already been shown.
        try {
            oTable.CancelUpdate();
        } catch (...) {
        }
        return false;
    }
}

bool LayoutServer::LabelsDBAddLabelRecord(const LabelInfo& oLabelInfo)
{
    return LabelsDBAddLabelRecords({oLabelInfo});
}

// Stores all labels or none: they share one transaction, and the first failure ends the loop and
// rolls back the rows already added. An empty list succeeds without opening the database.
bool LayoutServer::LabelsDBAddLabelRecords(const std::vector<LabelInfo>& labels)
{
    if (labels.empty())
        return true;
    // The first label's table is opened or created before the transaction starts; a second table
    // is created inside it, when the first label that needs it turns up.
    const QString first = LabelsTableName(labels.front().iLabelType);
    if (!LabelsDBOpen(first))
        return false;
    try {
        oLayoutsDB->BeginTrans();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create label record"), QStringLiteral("Layouts"));
        return false;
    }
    // One open recordset per table name, reused for all labels that go there.
    std::map<QString, std::unique_ptr<Dao::Recordset>> tables;
    bool stored = true;
    for (const LabelInfo& label : labels) {
        const QString table = LabelsTableName(label.iLabelType);
        // The lookup adds a null pointer for a table not met before, which is the sign to open it
        // now.
        auto& rows = tables[table];
        if (!rows) {
            if (table != first && !LabelsDBCreateTable(table)) {
                stored = false;
                break;
            }
            try {
                rows = oLayoutsDB->OpenRecordset(table, Dao::RecordsetType::Table);
            } catch (...) {
                MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create label record"), QStringLiteral("Layouts"));
                stored = false;
                break;
            }
        }
        if (!LabelsDBInsert(*rows, label)) {
            stored = false;
            break;
        }
    }
    // Destroys the recordsets before the transaction is committed or rolled back, so none is still
    // open on the tables at that point.
    tables.clear();
    try {
        if (stored) {
            oLayoutsDB->CommitTrans();
            return true;
        }
        oLayoutsDB->Rollback();
    } catch (...) {
        // With stored false the cause has already been shown, so only a failed commit needs a
        // message here.
        if (stored)
            MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create label record"), QStringLiteral("Layouts"));
        try {
            // A commit that failed may leave its transaction open; it is rolled back so that the
            // next BeginTrans doesn't start inside it.
            if (oLayoutsDB->TransactionLevel() > 0)
                oLayoutsDB->Rollback();
        } catch (...) {
        }
    }
    return false;
}

// Returns null after a failure. A caller's own SQL runs as given and without parameters; the label
// type then only selects the table that is opened or created beforehand.
std::unique_ptr<Dao::Recordset> LayoutServer::LabelsDBGetRecords(int iLabelType, int iRecordsetType,
                                                                 const QString& sSQLText)
{
    const QString table = LabelsTableName(iLabelType);
    if (!LabelsDBOpen(table))
        return nullptr;
    try {
        QString sql = sSQLText;
        QVariantList params;
        if (sql.isEmpty()) {
            // Sorting by prefix and call puts a station's rows next to each other, which
            // LabelsDBGetCollection relies on because it only groups neighbouring rows.
            sql = QStringLiteral("SELECT * FROM ") + Dao::Bracket(table) +
                  QStringLiteral(" WHERE [LabelType] = ? ORDER BY [Prefix], [Call], [When], [LabelType];");
            params << iLabelType;
        }
        return oLayoutsDB->OpenRecordset(sql, Dao::RecordsetType(iRecordsetType), 0, params);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get label records"), QStringLiteral("Read Labels File"));
        return nullptr;
    }
}

// Takes the rows of one label from the current position and leaves the recordset on the first row
// of the next, so repeated calls walk through the print run. An empty vector means the end was
// reached, nullopt an error.
std::optional<std::vector<LabelInfo>> LayoutServer::LabelsDBGetCollection(Dao::Recordset& oRecordSet,
                                                                          bool bGetMultiRecords)
{
    std::vector<LabelInfo> group;
    try {
        int size = 1;
        QString firstCall, firstLayout;
        for (int i = 1; i <= kMaxGroup && !oRecordSet.IsEOF(); ++i) {
            const QString layout = Text(oRecordSet, QStringLiteral("LayoutName"));
            const QString call = Text(oRecordSet, QStringLiteral("Call"));
            if (i == 1) {
                bool missing = false;
                // The first row's layout decides how many QSOs the label holds. A layout that is
                // missing gives one QSO per label; any other failure ends the read. Without
                // bGetMultiRecords the size stays 1.
                if (bGetMultiRecords && !layout.isEmpty() && !GetQSOMax(layout, size, &missing)) {
                    if (!missing)
                        return std::nullopt;
                    size = 1;
                }
                firstCall = call.toUpper();
                firstLayout = layout.toUpper();
            }
            // Both breaks come before MoveNext, so the row that doesn't fit stays current for the
            // next call. With size 3 and five rows of one station, the first call takes three and
            // breaks at i = 4; the second takes the other two.
            if (i > size)
                break;
            // A label has one station and one layout, so a change in either ends it. Case is
            // ignored: "qa9demo" and "QA9DEMO" belong together.
            if (i > 1 && (call.toUpper() != firstCall || layout.toUpper() != firstLayout))
                break;
            LabelInfo label;
            label.sLayoutName = layout;
            label.iLabelType = int16_t(oRecordSet.Value(QStringLiteral("LabelType")).toInt());
            label.lRecordNumber = oRecordSet.Value(QStringLiteral("RecordNumber")).toInt();
            for (int n = 1; n <= 10; ++n)
                label.sLine(n, Text(oRecordSet, Numbered("Line", n)));
            LogEntry& e = *label.oLogEntry;
            for (const QsoField& f : kQsoFields)
                e.*f.member = Text(oRecordSet, QLatin1String(f.name));
            for (int n = 1; n <= LogEntry::kAddressCount; ++n)
                e.x_address(n, Text(oRecordSet, Numbered("Address", n)));
            group.push_back(std::move(label));
            oRecordSet.MoveNext();
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't unpack label record"), QStringLiteral("Read Labels File"));
        return std::nullopt;
    }
    return group;
}
