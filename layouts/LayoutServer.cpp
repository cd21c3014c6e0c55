/*
 * Keeps the custom label layouts in a database file of their own and turns its rows into layout
 * objects and back. LayoutDBOpen is the way in: it opens or creates the file, provides the Layouts
 * table with its index, then upgrades older files and copies in new Demo layouts. The methods
 * share one handle, oLayoutsDB; reading the names and GetQSOMax open it themselves, while fetching
 * a record set, deleting and copying raise an error when it is closed. The methods for a single
 * row work on a record set that the caller has already opened. Failures are as a rule shown here
 * and come back as false or null.
 */
#include "layouts/LayoutServer.h"

#include "core/MDatabase.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "platform/Dao.h"
#include "platform/RtError.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

const QString kTable = QStringLiteral("Layouts");
const QString kOpenTitle = QStringLiteral("Open Layout Table");
const QString kTitle = QStringLiteral("Layouts");
// Where an applied "Layouts.new" beside the program is remembered, so that it is applied once.
const QString kAppliedTable = QStringLiteral("LayoutsNewApplied");

long ErrorNumber(const RtException& e) { return e.Number(); }

// Serves both the creation of a new table and the index check on an existing one. Both take
// indexes.first(), so the index list must not become empty. A field added here reaches new files
// only; existing files need a step in LayoutDBUpgrade, as QSONumber has.
Dao::TableDef LayoutsTableDef()
{
    using F = Dao::FieldDef;
    Dao::TableDef def;
    def.sName = kTable;
    def.fields = {F::Text("Name", 20),     F::Long("Sequence"),   F::Text("Type", 20),     F::Integer("QSONumber"),
                  F::Single("Top"),        F::Single("Left"),     F::Single("Height"),     F::Single("Width"),
                  F::Text("Source", 255),  F::Text("Font", 255),  F::Text("Justify", 10),  F::Integer("Thickness"),
                  F::Long("ColorFore"),    F::Long("ColorBack"),  F::Text("Border", 3),    F::Long("ColorBorder"),
                  F::Long("Options")};
    def.indexes = {Dao::IndexDef::FromFieldList("ILayouts", "Name;Sequence", false, false)};
    return def;
}

// The stamp of a file that tells one release's copy from the next.
QString FileStamp(const QFileInfo& info)
{
    // A file of 2048 bytes last changed at second 1700000000 gives "2048/1700000000". The same
    // content with a new modification time therefore counts as another release.
    return QString::number(info.size()) + QLatin1Char('/') +
           QString::number(info.lastModified().toSecsSinceEpoch());
}

// DISTINCT is needed because a layout has one row per item and its name stands in each of them.
const QString kNamesSql = QStringLiteral("SELECT DISTINCT Layouts.Name FROM Layouts ORDER BY Name;");
const QString kDemoNamesSql =
    QStringLiteral("SELECT DISTINCT Layouts.Name FROM Layouts WHERE Name LIKE 'Demo*' ORDER BY Name;");

// Takes the first column of the query, in the query's order. Rows with a Null there are skipped,
// so a row without a name does not show up as an empty entry.
QStringList NamesOf(Dao::Database& db, const QString& sql)
{
    QStringList names;
    auto rs = db.OpenRecordset(sql, Dao::RecordsetType::Snapshot);
    while (!rs->IsEOF()) {
        const QVariant v = rs->Value(0);
        if (!v.isNull())
            names << v.toString();
        rs->MoveNext();
    }
    return names;
}

}  // namespace

// Hands out the pointer by reference so that Get can fill it at first use and ResetForTest can
// empty it again.
static std::unique_ptr<LayoutServer>& Instance()
{
    static std::unique_ptr<LayoutServer> server;
    return server;
}

LayoutServer& LayoutServer::Get()
{
    auto& server = Instance();
    if (!server)
        server = std::make_unique<LayoutServer>();
    return *server;
}

// A reference kept from an earlier Get is dangling after this; the next Get builds a new server
// with no open database.
void LayoutServer::ResetForTest() { Instance().reset(); }

// One open and close, run for its side effects: the file is created or upgraded and the Demo
// layouts are applied. The close also follows a failed open, because a failure in the table or
// upgrade step comes after the handle was set. A database that was open before the call is closed
// too.
bool LayoutServer::LayoutDBInit()
{
    const bool ok = LayoutDBOpen();
    LayoutDBClose();
    return ok;
}

bool LayoutServer::LayoutDBOpen()
{
    // With the database already open the table check, upgrade and Demo copy are not repeated,
    // which keeps this call cheap enough to precede a read.
    if (oLayoutsDB)
        return true;
    QString step = QStringLiteral("opening layouts database");
    const QString path = MFiles::AppFilePath(QStringLiteral("Layouts.mdb"), false);
    try {
        oLayoutsDB = Dao::Database::Open(path);
    } catch (const RtException& e) {
        // Creation is for a file that is not there. Another error, on a file that exists but
        // cannot be opened, is shown and ends the call, so that no new database is made in its
        // place.
        if (ErrorNumber(e) != Dao::Err::FileNotFound) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open custom label layouts"), e.Error(), kOpenTitle);
            return false;
        }
        step = QStringLiteral("creating layouts database");
        try {
            oLayoutsDB = Dao::Database::Create(path);
        } catch (const RtException&) {
            oLayoutsDB.reset();
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open custom label layouts - ") + step, nullptr, kOpenTitle);
            return false;
        }
    }
    // The table comes before the upgrade, which reads the definition of Layouts and adds to it.
    if (!LayoutDBCreateLayoutsTable())
        return false;
    return LayoutDBUpgrade();
}

bool LayoutServer::LayoutDBClose()
{
    if (oLayoutsDB) {
        // An error while closing is dropped: the handle is released below in either case, and the
        // next LayoutDBOpen starts again from the file.
        try {
            oLayoutsDB->Close();
        } catch (...) {
        }
    }
    oLayoutsDB.reset();
    return true;
}

bool LayoutServer::LayoutDBCreateLayoutsTable()
{
    QString step = QStringLiteral("opening layouts table");
    try {
        // Called for its exception alone: "not found" leads on to the creation below, while a
        // normal return means that the table exists and at most its index has to be added.
        oLayoutsDB->TableDefGet(kTable);
        IndexProvide(kTable, LayoutsTableDef().indexes.first());
        return true;
    } catch (const RtException& e) {
        // Either of the two numbers means that there is no such table. Other errors stop here,
        // since creating the table would not cure them.
        if (e.Number() != Dao::Err::ObjectNotFound && e.Number() != Dao::Err::ItemNotFound) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open custom label layouts table"), e.Error(), kOpenTitle);
            return false;
        }
    }
    try {
        step = QStringLiteral("creating layouts table");
        Dao::TableDef def = LayoutsTableDef();
        // The index is set aside and appended after the table, so that step can tell which of the
        // two failed. If the index fails, the table stays; the next open finds it and IndexProvide
        // tries the index again.
        const auto indexes = def.indexes;
        def.indexes.clear();
        oLayoutsDB->TableCreate(def);
        step = QStringLiteral("creating layout table index");
        oLayoutsDB->IndexAppend(kTable, indexes.first());
        return true;
    } catch (...) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open custom label layouts table - ") + step, nullptr, kOpenTitle);
        return false;
    }
}

void LayoutServer::IndexProvide(const QString& table, const Dao::IndexDef& index)
{
    try {
        if (!oLayoutsDB->TableDefGet(table).HasIndex(index.sName))
            oLayoutsDB->IndexAppend(table, index);
    } catch (...) {
    }
}

// True means that nothing is left to do: the field was resized, already had the size, or its table
// does not exist. False comes after the failure was shown.
bool LayoutServer::TableFieldResize(const QString& table, const QString& field, int size)
{
    Dao::TableDef def;
    try {
        def = oLayoutsDB->TableDefGet(table);
    } catch (const RtException& e) {
        if (e.Number() == Dao::Err::ObjectNotFound || e.Number() == Dao::Err::ItemNotFound)
            return true;
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't update Layouts table field size (%1/%2), ").arg(table, field),
                                  e.Error(), QStringLiteral("Update Layouts Field Size For \"%1\"").arg(field));
        return false;
    }
    QString step;
    try {
        // Without this test the field would be rebuilt at each call, even when its size is already
        // right.
        if (def.Field(field).iSize == size)
            return true;
        MDatabase::TextFieldResize(*oLayoutsDB, table, field, size, field + QStringLiteral("Temp"), step);
        return true;
    } catch (...) {
        const RtError error = RtError::FromCurrentException();
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't update Layouts table field size (%1/%2), ").arg(table, field) + step,
                                  error, QStringLiteral("Update Layouts Field Size"));
        return false;
    }
}

// Runs each time the file is opened, so a step added here must first test whether its work is
// already done, as the QSONumber step does with HasField.
bool LayoutServer::LayoutDBUpgrade()
{
    // Text fields of this database layer always accept the empty text: nothing to widen there.
    if (!LabelsTablesResize())
        return false;
    try {
        // Rows that hold Null in this field stay readable: LayoutDBGetLayoutItem takes Null as 1
        // for a Data item and as 0 for the others.
        if (!oLayoutsDB->TableDefGet(kTable).HasField(QStringLiteral("QSONumber")))
            oLayoutsDB->FieldAppend(kTable, Dao::FieldDef::Integer(QStringLiteral("QSONumber")));
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't add QSONumber field to layout table"), e.Error(), kOpenTitle);
        return false;
    }
    // LayoutDBCopyDemoLayouts shows its own errors and returns false, so a failed copy does not
    // fail the open. What arrives in this catch comes from the steps around it, such as reading or
    // writing the stamp table.
    try {
        DemoLayoutsApply();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't update layout database"), QStringLiteral("Update Layouts"));
        return false;
    }
    return true;
}

// "Layouts.new" in the data folder is applied and deleted; one beside the program is applied once per
// release and kept, the program folder being no place of the user's.
void LayoutServer::DemoLayoutsApply()
{
    const QString dataCopy = MFiles::AppFilePath(QStringLiteral("Layouts.new"), false);
    // A relative path would be looked up in the current working directory, so only an absolute one
    // counts.
    if (QFileInfo(dataCopy).isAbsolute() && QFile::exists(dataCopy)) {
        LayoutDBCopyDemoLayouts(dataCopy);
        QFile::remove(dataCopy);
        // With a copy in the data folder, the one beside the program waits for the next open.
        return;
    }
    const QString programCopy = MFiles::AppFilePath(QStringLiteral("Layouts.new"), true);
    const QFileInfo info(programCopy);
    if (!info.isAbsolute() || !info.exists())
        return;
    const QString stamp = FileStamp(info);
    // The stamp table is made when a program copy is first met; files that never meet one do not
    // have it.
    if (!oLayoutsDB->TableExists(kAppliedTable))
        oLayoutsDB->TableCreate({kAppliedTable, {Dao::FieldDef::Text(QStringLiteral("Stamp"), 64)}, {}});
    auto seen = oLayoutsDB->OpenReader(QStringLiteral("SELECT [Stamp] FROM [%1] WHERE [Stamp] = ?").arg(kAppliedTable),
                                       {stamp});
    if (seen->Next())
        return;
    // The reader is let go before the statements below change the table it reads.
    seen.reset();
    // The stamp is written after a successful copy only, so a failed one is tried again at the
    // next open. Repeating it does no harm: names already copied are found in the user's file and
    // skipped.
    if (LayoutDBCopyDemoLayouts(programCopy)) {
        // The table keeps just the latest stamp. A file with another size or time is applied
        // again, and a Demo layout the user has deleted then comes back if that file holds it.
        oLayoutsDB->Execute(QStringLiteral("DELETE FROM [%1]").arg(kAppliedTable));
        oLayoutsDB->Execute(QStringLiteral("INSERT INTO [%1] ([Stamp]) VALUES (?)").arg(kAppliedTable), {stamp});
    }
}

// Compares layouts by name alone: one that the user's file already has is left as it is, even if
// its rows differ from the source. The step text follows the work so that the error box can name
// the point of failure.
bool LayoutServer::LayoutDBCopyDemoLayouts(const QString& sourcePath)
{
    QString step = QStringLiteral("Opening source layout database");
    try {
        auto source = Dao::Database::Open(sourcePath, false, true);
        step = QStringLiteral("Getting source layout names");
        const QStringList sourceNames = NamesOf(*source, kDemoNamesSql);
        step = QStringLiteral("Getting destination layout names");
        const QStringList destNames = NamesOf(*oLayoutsDB, kDemoNamesSql);
        step = QStringLiteral("Setup for compare");
        QStringList noted;
        for (const QString& name : sourceNames) {
            step = QStringLiteral("Comparing names");
            // Upper and lower case do not matter here: a user's "Demo small" keeps a shipped "Demo
            // Small" out.
            if (!destNames.contains(name, Qt::CaseInsensitive)) {
                noted << name;
                // One run copies at most 100 layouts.
                if (noted.size() >= 100)
                    break;
            }
        }
        for (const QString& name : noted) {
            step = QStringLiteral("Getting layout records for ") + name;
            auto rows = source->OpenRecordset(QStringLiteral("SELECT * FROM Layouts WHERE Layouts.Name = ?;"),
                                              Dao::RecordsetType::Snapshot, 0, {name});
            step = QStringLiteral("Getting destination for ") + name;
            auto dest = oLayoutsDB->OpenRecordset(QStringLiteral("SELECT * FROM Layouts;"), Dao::RecordsetType::Dynaset);
            step = QStringLiteral("Copying layout ") + name;
            // One transaction for each layout, so that it arrives whole or not at all. A
            // half-copied layout would have its name in the user's file and be skipped by later
            // runs. Layouts committed before a failure stay.
            oLayoutsDB->BeginTrans();
            try {
                for (; !rows->IsEOF(); rows->MoveNext()) {
                    dest->AddNew();
                    for (int i = 0; i < dest->FieldCount() && i < rows->FieldCount(); ++i) {
                        // Values go by field name, not position, because the two tables may order
                        // their fields differently: QSONumber is fourth in LayoutsTableDef, but an
                        // upgraded table got it appended later. A source field that the
                        // destination lacks is passed over.
                        const QString field = rows->FieldName(i);
                        if (dest->HasField(field))
                            dest->SetValue(field, rows->Value(i));
                    }
                    dest->Update();
                }
                oLayoutsDB->CommitTrans();
            } catch (...) {
                oLayoutsDB->Rollback();
                // Thrown on to the outer catch, which shows the error with its step and ends the
                // run.
                throw;
            }
        }
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't copy new label layouts - ") + step, QStringLiteral("Copy Layouts"));
        return false;
    }
}

// The caller owns the record set; null means that the failure was shown. The database must already
// be open, as this method does not open it.
std::unique_ptr<Dao::Recordset> LayoutServer::LayoutDBGetRecordset(const QString& sLayoutName, int iSetType,
                                                                   bool bDoSort)
{
    try {
        if (!oLayoutsDB)
            Dao::Raise(Dao::Err::ObjectClosed);
        // A table-type set is the whole table: the name and the sort wish are ignored for it.
        if (iSetType == 1)
            return oLayoutsDB->OpenRecordset(kTable, Dao::RecordsetType::Table);
        QString sql = QStringLiteral("SELECT * FROM Layouts");
        QVariantList params;
        if (!sLayoutName.isEmpty()) {
            sql += QStringLiteral(" WHERE [Name] = ?");
            params << sLayoutName;
        }
        // The header row, with its Sequence of -999, comes before items with higher numbers. Items
        // of equal Sequence follow from top to bottom, then from left to right.
        if (bDoSort)
            sql += QStringLiteral(" ORDER BY [Sequence], [Top], [Left]");
        // The number is cast straight to the enumeration, so callers must pass one of its values.
        return oLayoutsDB->OpenRecordset(sql + QLatin1Char(';'), static_cast<Dao::RecordsetType>(iSetType), 0, params);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get layout recordset"), QStringLiteral("Get Recordset"));
        return nullptr;
    }
}

// An empty name deletes the rows of every layout, so a caller that means one layout must make sure
// that it has a name. A name without rows deletes nothing and is no failure.
bool LayoutServer::LayoutDBDeleteRecords(const QString& sLayoutName)
{
    return MMsgBox::Guarded(QStringLiteral("Can't delete layout data"), QStringLiteral("Delete Layout Records"), [&] {
        if (!oLayoutsDB)
            Dao::Raise(Dao::Err::ObjectClosed);
        if (sLayoutName.isEmpty())
            oLayoutsDB->Execute(QStringLiteral("DELETE FROM Layouts;"));
        else
            oLayoutsDB->Execute(QStringLiteral("DELETE FROM Layouts WHERE [Name] = ?;"), {sLayoutName});
        return true;
    });
}

// Copies the rows, header included, in a single statement. The destination name must be unused:
// rows already under it stay, and the copies would be added to them. A source without rows adds
// nothing and still gives true.
bool LayoutServer::LayoutDBCopyLayout(const QString& sSource, const QString& sDestination)
{
    return MMsgBox::Guarded(QStringLiteral("Can't copy layout data"), QStringLiteral("Copy Layout Records"), [&] {
        if (!oLayoutsDB)
            Dao::Raise(Dao::Err::ObjectClosed);
        // The values are bound in the order of the question marks: first the new name, which takes
        // the place of the Name column, then the source name. A field added to the table must be
        // added to both column lists, at the same position, or copies lose it.
        oLayoutsDB->Execute(
            QStringLiteral("INSERT INTO Layouts ([Name], Sequence, QSONumber, Type, [Top], [Left], "
                           "Height, Width, Source, Font, Justify, Thickness, "
                           "ColorFore, ColorBack, Border, ColorBorder, Options) "
                           "SELECT ? AS Expr1, "
                           "Layouts.Sequence, Layouts.QSONumber, Layouts.Type, Layouts.[Top], "
                           "Layouts.[Left], Layouts.Height, Layouts.Width, Layouts.Source, "
                           "Layouts.Font, Layouts.Justify, Layouts.Thickness, "
                           "Layouts.ColorFore, Layouts.ColorBack, Layouts.Border, "
                           "Layouts.ColorBorder, Layouts.Options "
                           "FROM Layouts WHERE Layouts.[Name] = ?;"),
            {sDestination, sSource});
        return true;
    });
}

// Reads the current row and does not move the record set; stepping through the rows is the
// caller's part. Null numbers get a default, Null texts become empty and Null measures become 0.
std::unique_ptr<LayoutItem> LayoutServer::LayoutDBGetLayoutItem(Dao::Recordset& oRecord)
{
    try {
        auto item = std::make_unique<LayoutItem>();
        auto v = [&](const char* name) { return oRecord.Value(QLatin1String(name)); };
        auto number = [&](const char* name, qint64 nullValue) {
            const QVariant value = v(name);
            return value.isNull() ? nullValue : value.toLongLong();
        };
        auto single = [&](const char* name) { return static_cast<float>(v(name).toDouble()); };
        item->lItemSequence = static_cast<int32_t>(number("Sequence", 0));
        item->sItemTypeName = v("Type").toString();
        // Worked out before the QSO number, whose default depends on it: type 1 is Data.
        item->iItemType = TypeNameToIndex(item->sItemTypeName);
        // A stored 0 reads as 1 for a Data item: no label has a QSO number 0.
        item->iQSONumber = static_cast<int16_t>(number("QSONumber", item->iItemType == 1 ? 1 : 0));
        // Null, 0 or -2 on a Data item all end as 1, while a Text item with 0 keeps its 0.
        if (item->iItemType == 1 && item->iQSONumber < 1)
            item->iQSONumber = 1;
        item->xItemTop = single("Top");
        item->xItemLeft = single("Left");
        item->xItemHeight = single("Height");
        item->xItemWidth = single("Width");
        item->sItemSource = v("Source").toString();
        item->sItemFont = v("Font").toString();
        item->sItemJustify = v("Justify").toString();
        item->iItemThickness = static_cast<int16_t>(number("Thickness", 0));
        item->lItemColorFore = static_cast<int32_t>(number("ColorFore", 0));
        // A Null background reads as white, the same default as in LayoutItem; the other colours
        // fall back to 0, black.
        item->lItemColorBack = static_cast<int32_t>(number("ColorBack", 0xFFFFFF));
        item->sItemShowBorder = v("Border").toString();
        item->lItemColorBorder = static_cast<int32_t>(number("ColorBorder", 0));
        item->lItemOptions = static_cast<int32_t>(number("Options", 0));
        return item;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't load layout record from recordset"), kTitle);
        return nullptr;
    }
}

// The label-wide values borrow the columns of an item row: Height and Width hold the label size,
// QSONumber the QSOs per label and Justify the unit. ItemToHeader reads them back the same way, so
// the two must change together. The header's left and top are not stored.
bool LayoutServer::LayoutDBAddHeaderRecord(const LayoutHeader& h, Dao::Recordset& rs)
{
    return MMsgBox::Guarded(QStringLiteral("Can't save layout header in recordset"), kTitle, [&] {
        rs.AddNew();
        rs.SetValue(QStringLiteral("Name"), h.sLayoutName);
        // Below the items' own numbers, so that a sorted record set gives the header first.
        rs.SetValue(QStringLiteral("Sequence"), -999);
        rs.SetValue(QStringLiteral("Type"), QStringLiteral("Header"));
        rs.SetValue(QStringLiteral("QSONumber"), h.iMaxQSONumber);
        rs.SetValue(QStringLiteral("Height"), h.xLayoutHeight);
        rs.SetValue(QStringLiteral("Width"), h.xLayoutWidth);
        rs.SetValue(QStringLiteral("ColorBack"), h.lLayoutBackColor);
        rs.SetValue(QStringLiteral("Justify"), h.bLayoutInches ? QStringLiteral("inches") : QStringLiteral("cm"));
        rs.Update();
        return true;
    });
}

// The layout name is passed in because a LayoutItem does not carry it. The type is stored by its
// name; iItemType is not written and is derived again on reading, so a change to iItemType alone
// is lost.
bool LayoutServer::LayoutDBAddLayoutRecord(const QString& sLayoutName, Dao::Recordset& rs, const LayoutItem& it)
{
    return MMsgBox::Guarded(QStringLiteral("Can't save layout record in recordset"), kTitle, [&] {
        rs.AddNew();
        rs.SetValue(QStringLiteral("Name"), sLayoutName);
        rs.SetValue(QStringLiteral("Sequence"), it.lItemSequence);
        rs.SetValue(QStringLiteral("Type"), it.sItemTypeName);
        rs.SetValue(QStringLiteral("QSONumber"), it.iQSONumber);
        rs.SetValue(QStringLiteral("Top"), it.xItemTop);
        rs.SetValue(QStringLiteral("Left"), it.xItemLeft);
        rs.SetValue(QStringLiteral("Height"), it.xItemHeight);
        rs.SetValue(QStringLiteral("Width"), it.xItemWidth);
        rs.SetValue(QStringLiteral("Source"), it.sItemSource);
        rs.SetValue(QStringLiteral("Font"), it.sItemFont);
        rs.SetValue(QStringLiteral("Justify"), it.sItemJustify);
        rs.SetValue(QStringLiteral("Thickness"), it.iItemThickness);
        rs.SetValue(QStringLiteral("Border"), it.sItemShowBorder);
        rs.SetValue(QStringLiteral("ColorFore"), it.lItemColorFore);
        rs.SetValue(QStringLiteral("ColorBack"), it.lItemColorBack);
        rs.SetValue(QStringLiteral("ColorBorder"), it.lItemColorBorder);
        rs.SetValue(QStringLiteral("Options"), it.lItemOptions);
        rs.Update();
        return true;
    });
}

// Opens the database when needed. After a failure the caller's list is unchanged.
bool LayoutServer::LayoutNamesRead(QStringList& names)
{
    if (!LayoutDBOpen())
        return false;
    return MMsgBox::Guarded(QStringLiteral("Can't get layout names"), kTitle, [&] {
        names = NamesOf(*oLayoutsDB, kNamesSql);
        return true;
    });
}

bool LayoutServer::LayoutNamesWithNone(QStringList& names, const QString& match, int& row)
{
    if (!LayoutNamesRead(names))
        return false;
    // Taken before "(None)" goes in front, hence the added 1: in A, B the name B is at 1 and
    // becomes row 2. A name not found gives -1 and so row 0. The comparison is exact, upper and
    // lower case included.
    row = int(names.indexOf(match)) + 1;  // 0, "(None)", when the name is not there
    names.prepend(QStringLiteral("(None)"));
    return true;
}

bool LayoutServer::LayoutDBGetLayoutNames(QComboBox* list, const QString& match)
{
    QStringList names;
    int row = 0;
    if (!LayoutNamesWithNone(names, match, row))
        return false;
    // The old entries go only once the new names have been read, so a failure leaves the box as it
    // was. Clearing and filling emit the box's change signals, so connected slots can run before
    // the final row is set.
    list->clear();
    list->addItems(names);
    list->setCurrentIndex(row);
    return true;
}

bool LayoutServer::LayoutDBGetLayoutNames(QListWidget* list, const QString& match)
{
    QStringList names;
    int row = 0;
    if (!LayoutNamesWithNone(names, match, row))
        return false;
    // As with the combo box, the list is touched only after a successful read.
    list->clear();
    list->addItems(names);
    list->setCurrentRow(row);
    return true;
}

// count is set on success only. With bMissing given, false has two meanings: bMissing true says
// that the layout has no header row, bMissing false that the database failed and the error was
// shown.
bool LayoutServer::GetQSOMax(const QString& sLayoutName, int& count, bool* bMissing)
{
    // Cleared before the open, so that a failed open is not taken for an undefined layout.
    if (bMissing)
        *bMissing = false;
    if (!LayoutDBOpen())
        return false;
    const QString title = QStringLiteral("GetQSOMax");
    try {
        auto rs = oLayoutsDB->OpenRecordset(
            QStringLiteral("SELECT Layouts.QSONumber FROM Layouts WHERE [Name] = ? AND [Type] = 'Header';"),
            Dao::RecordsetType::Snapshot, 0, {sLayoutName});
        if (rs->IsEOF()) {
            if (bMissing)
                *bMissing = true;
            else
                MMsgBox::ErrorMessageShow(QStringLiteral("Layout '") + sLayoutName +
                                              QStringLiteral("' empty or not defined"),
                                          nullptr, title);
            return false;
        }
        const QVariant value = rs->Value(0);
        // No label holds fewer than one QSO: a Null or 0 reads as 1.
        count = value.isNull() ? 1 : std::max(1, value.toInt());
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get QSO max for layout '") + sLayoutName + QLatin1Char('\''),
                                  title);
        return false;
    }
}

// Right and Bottom share 1, and Center is 2. Whatever else is given, such as Left, Top or an empty
// text, counts as 0. Upper and lower case do not matter.
int16_t LayoutServer::JustifyNameToIndex(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("RIGHT") || n == QLatin1String("BOTTOM"))
        return 1;
    if (n == QLatin1String("CENTER"))
        return 2;
    return 0;
}

int16_t LayoutServer::TypeNameToIndex(const QString& type)
{
    // The order sets the numbers: the position less 1 makes Header -1, Text 0, Data 1 and so on up
    // to Background 5. LayoutDBGetLayoutItem relies on Data being 1, so a new type belongs at the
    // end, with the loop's limit raised to match.
    static const char* const kNames[] = {"Header", "Text", "Data", "Line", "Circle", "Picture", "Background"};
    for (int i = 0; i < 7; ++i) {
        if (type.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int16_t>(i - 1);
    }
    // An unknown or empty type name is treated as Text.
    return 0;
}

// The reverse of LayoutDBAddHeaderRecord, meant for the item read from a Header row; the type is
// not checked here. Left and top keep their default of 0.
std::unique_ptr<LayoutHeader> LayoutServer::ItemToHeader(const QString& sLayoutName, const LayoutItem& item)
{
    auto header = std::make_unique<LayoutHeader>();
    header->sLayoutName = sLayoutName;
    header->xLayoutHeight = item.xItemHeight;
    header->xLayoutWidth = item.xItemWidth;
    header->lLayoutBackColor = item.lItemColorBack;
    // A header row with Null for its QSO number arrives here as 0, since only Data items are
    // raised to 1 on reading, and becomes 1.
    header->iMaxQSONumber = item.iQSONumber < 1 ? int16_t(1) : item.iQSONumber;
    // An empty unit counts as inches, as does "Inches" in any case; "cm" or another word gives
    // false.
    header->bLayoutInches =
        item.sItemJustify.isEmpty() || item.sItemJustify.compare(QLatin1String("INCHES"), Qt::CaseInsensitive) == 0;
    return header;
}
