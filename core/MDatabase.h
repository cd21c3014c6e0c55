#pragma once
// Schema steps that the program's own databases ("Alerts.mdb", "Layouts.mdb") share.

#include <QString>

namespace Dao {
class Database;
}

namespace MDatabase {

// Gives a text field a new size, keeping its values: a field of the new size under tempName takes a
// copy of the values, the old field goes and the new one takes its name (so it moves to the end of the
// table). A leftover tempName field of an interrupted earlier run is removed first. Everything after
// that runs in one transaction, rolled back on failure. On failure it throws (RtException) with `step`
// naming what failed: "Can't create new field \"temp\"", "Can't copy field data",
// "Can't delete old field \"field\"" or "Can't rename field \"temp\" as \"field\"".
void TextFieldResize(Dao::Database& db, const QString& table, const QString& field, int size,
                     const QString& tempName, QString& step);

}  // namespace MDatabase
