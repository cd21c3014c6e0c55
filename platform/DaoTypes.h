#pragma once
// Plain types of the database layer: field types, record-set kinds and the definitions of tables,
// fields and indexes as values. Numbers follow the DAO constants so that stored settings and callers
// that pass the numbers (record-set type 1, 2 or 4, say) keep their meaning.

#include <QList>
#include <QString>
#include <QStringList>

namespace Dao {

enum class FieldType {
    Boolean = 1,
    Integer = 3,  // 16-bit
    Long = 4,     // 32-bit
    Single = 6,
    Double = 7,
    Text = 10,  // with a size of 1 to 255 characters
    Memo = 12,
    BigInt = 16,  // 64-bit
};

// The collation of every Text and Memo field: without regard to case for every letter, not only
// A to Z (each character folded as Unicode's simple case folding, as QString's case-insensitive
// compare folds it), registered on every connection the layer opens. SQL that compares an expression
// rather than a field as text names it: "ifnull([MyCity], '') = ? COLLATE DaoNoCase". Files whose
// text still uses the engine's ASCII-only NOCASE are brought to it by Database::TextCollationUpgrade.
inline constexpr char kTextCollation[] = "DaoNoCase";

enum class RecordsetType {
    Default = 0,  // a table for a table name, a dynaset for SQL
    Table = 1,
    Dynaset = 2,
    Snapshot = 4,
};

// Record-set options (bits).
enum RecordsetOption { ReadOnly = 4 };

enum class EditMode { None = 0, Edit = 1, AddNew = 2 };

// One field of a table definition.
struct FieldDef {
    QString sName;
    FieldType type = FieldType::Text;
    int iSize = 50;               // characters for Text; the storage size for the other types
    bool bAutoIncrement = false;  // Long only: numbered by the engine on append

    static FieldDef Text(const QString& name, int size) { return {name, FieldType::Text, size, false}; }
    static FieldDef Memo(const QString& name) { return {name, FieldType::Memo, 0, false}; }
    static FieldDef Integer(const QString& name) { return {name, FieldType::Integer, 2, false}; }
    static FieldDef Long(const QString& name) { return {name, FieldType::Long, 4, false}; }
    static FieldDef BigInt(const QString& name) { return {name, FieldType::BigInt, 8, false}; }
    static FieldDef Counter(const QString& name) { return {name, FieldType::Long, 4, true}; }
    static FieldDef Single(const QString& name) { return {name, FieldType::Single, 4, false}; }
    static FieldDef Double(const QString& name) { return {name, FieldType::Double, 8, false}; }
    static FieldDef Boolean(const QString& name) { return {name, FieldType::Boolean, 1, false}; }
};

// One index: its fields in key order, each ascending unless listed in descending.
struct IndexDef {
    QString sName;
    QStringList fields;
    QList<bool> descending;  // parallel to fields; missing entries are ascending
    bool bPrimary = false;   // a primary index is always unique
    bool bUnique = false;

    // From the engine's field-list text: names separated by ";", each with an optional leading "+"
    // (ascending) or "-" (descending), such as "Date;Time;-Call".
    static IndexDef FromFieldList(const QString& name, const QString& fieldList, bool primary, bool unique);
    QString FieldList() const;
    bool IsDescending(int i) const { return i < descending.size() && descending.at(i); }
};

// A table: its fields in table order and its indexes.
struct TableDef {
    QString sName;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    // A table of this open database object alone (the engine's TEMP table): other users of the file
    // never see it, and it goes when the database is closed. Its name hides a file table of that name.
    bool bTemporary = false;

    // Look-ups by name without regard to case; a missing name throws 3265.
    const FieldDef& Field(const QString& name) const;
    const IndexDef& Index(const QString& name) const;
    bool HasField(const QString& name) const;
    bool HasIndex(const QString& name) const;
};

// What a repair found and what it left.
// What a salvage brought over of one table.
struct SalvagedTable {
    QString sName;
    qint64 lRowsSaved = 0;
    // Rows known to exist (an index lists them) that could not be read or written again.
    qint64 lRowsLost = 0;
    // Part of the table could not be read and no whole index tells how many rows it held.
    bool bLostUncounted = false;
    bool LostAny() const { return lRowsLost > 0 || bLostUncounted; }
};

struct RepairReport {
    QStringList problemsFound;  // integrity-check lines before the repair
    QStringList problemsLeft;   // integrity-check lines after it; empty when the file is sound
    // After a salvage: where the damaged file was kept, every table with what it kept and lost, and
    // the indexes, queries and tables that could not be made again (name: reason).
    QString sDamagedFile;
    QList<SalvagedTable> tables;
    QStringList notRebuilt;
    bool IsSound() const { return problemsLeft.isEmpty(); }
    bool Salvaged() const { return !sDamagedFile.isEmpty(); }
};

}  // namespace Dao
