/*
 * Resizes a text column by building a replacement beside it and filling that with an UPDATE; the
 * old column is dropped only once the copy has worked.
 */
#include "core/MDatabase.h"

#include "platform/DaoDatabase.h"

namespace MDatabase {

void TextFieldResize(Dao::Database& db, const QString& table, const QString& field, int size,
                     const QString& tempName, QString& step)
{
    step.clear();
    try {
        db.FieldDelete(table, tempName);
    } catch (...) {
        // no leftover
    }
    db.BeginTrans();
    try {
        // Each text is set before its call, so whatever throws leaves the text of the step it
        // broke off in.
        step = QStringLiteral("Can't create new field \"%1\"").arg(tempName);
        db.FieldAppend(table, Dao::FieldDef::Text(tempName, size));
        step = QStringLiteral("Can't copy field data");
        db.Execute(QStringLiteral("UPDATE %1 SET %2 = %3;")
                       .arg(Dao::Bracket(table), Dao::Bracket(tempName), Dao::Bracket(field)));
        step = QStringLiteral("Can't delete old field \"%1\"").arg(field);
        db.FieldDelete(table, field);
        step = QStringLiteral("Can't rename field \"%1\" as \"%2\"").arg(tempName, field);
        db.FieldRename(table, tempName, field);
        db.CommitTrans();
    } catch (...) {
        try {
            db.Rollback();
        } catch (...) {
            // the failure itself is what the caller reports
        }
        // The inner handler has ended by now, so this passes on the first failure, not one thrown
        // by Rollback.
        throw;
    }
}

}  // namespace MDatabase
