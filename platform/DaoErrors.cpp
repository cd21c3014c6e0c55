/*
 * Turns an error number into the text that goes with it and throws the two together as an
 * RtException. ErrorDescription searches one constant table from the top, puts the caller's
 * argument in the place marked by "|", and falls back to RtError::StandardDescription for a number
 * the table lacks. Raise builds its exception from that text. Nothing here keeps state between
 * calls, so both functions can be used in any order.
 */
#include "platform/DaoErrors.h"

#include "platform/RtError.h"

namespace Dao {

namespace {

// One row of the table. Its pointers lead to string literals, so a row owns nothing and the whole
// table is built at compile time. A row that leaves the third member out gets a null pointer
// there, and its one text then serves with and without an argument.
struct ErrorText {
    long number;
    // Read as UTF-8 by ErrorDescription. A "|" in it is a place for the argument, so a text cannot
    // show a "|" of its own.
    const char* text;
    const char* named = nullptr;  // the text when an argument names what failed, if it differs
};

// The one table of numbers and descriptions.
constexpr ErrorText kErrors[] = {
    {Err::EngineError, "The database engine failed: |"},
    {Err::InvalidArgument, "Invalid argument."},
    {Err::TableExists, "Table '|' already exists."},
    {Err::ObjectNotFound,
     "The database engine could not find the object '|'. Make sure the object exists and that you spell its "
     "name and the path name correctly."},
    {Err::ObjectExists, "Object '|' already exists."},
    {Err::NoCurrentIndex, "Operation invalid without a current index."},
    {Err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
    {Err::NoCurrentRecord, "No current record."},
    {Err::DuplicateKey,
     "The changes you requested to the table were not successful because they would create duplicate values "
     "in the index, primary key, or relationship. Change the data in the field or fields that contain "
     "duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."},
    {Err::FileNotFound, "Could not find file '|'."},
    {Err::DiskFull, "Not enough space on disk."},
    {Err::ReadOnly, "Cannot update. Database or object is read-only."},
    {Err::NoTransaction, "You tried to commit or rollback a transaction without first beginning a transaction."},
    {Err::InvalidPath, "'|' is not a valid path. Make sure that the path name is spelled correctly."},
    {Err::FileInUse, "Could not use '|'; file already in use."},
    {Err::UnfinishedChange,
     "A program stopped in the middle of a change to '|'. The change is undone when the file is next opened "
     "for writing; no copy could be made to read the file as it will be then."},
    {Err::CannotOpen,
     "Cannot open database '|'. It may not be a database that your application recognizes, or the file may "
     "be corrupt."},
    {Err::CannotLock, "Could not lock file."},
    {Err::NoPermission,
     "The database engine cannot open or write to the file '|'. It is already opened exclusively by another "
     "user, or you need permission to view and write its data."},
    {Err::NullInKey, "Index or primary key cannot contain a Null value."},
    {Err::UnknownName, "Unknown field or parameter in the query: |."},
    {Err::CannotExecuteSelect, "Cannot execute a select query."},
    {Err::SyntaxError, "Syntax error in query: |."},
    {Err::CriteriaSyntax, "Syntax error in expression '|'."},
    {Err::InputTableNotFound,
     "The database engine cannot find the input table or query '|'. Make sure it exists and that its name is "
     "spelled correctly."},
    {Err::InvalidName,
     "'|' is not a valid name. Make sure that it does not include invalid characters or punctuation and that "
     "it is not too long."},
    {Err::TrailingCharacters, "Characters found after end of SQL statement."},
    {Err::BadBookmark, "Not a valid bookmark."},
    {Err::FieldTooSmall,
     "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less "
     "data.",
     "The field | is too small to accept the amount of data you attempted to add. Try inserting or pasting less "
     "data."},
    {Err::FieldNotUpdatable, "Field cannot be updated."},
    {Err::RecordDeleted, "Record is deleted."},
    {Err::FieldExists, "Cannot define field more than once."},
    {Err::WriteConflict,
     "The database engine stopped the process because you and another user are attempting to change the same "
     "data at the same time."},
    {Err::DatabaseExists, "Database already exists."},
    {Err::Locked, "Could not update; currently locked."},
    {Err::InvalidOperation, "Invalid operation."},
    {Err::NotSupported, "Operation is not supported for this type of object."},
    {Err::NoField, "No field defined--cannot append TableDef or Index."},
    {Err::ItemNotFound, "Item not found in this collection."},
    {Err::FieldInIndex, "Cannot delete a field that is part of an index or is needed by the system."},
    {Err::PrimaryKeyExists, "Primary key already exists."},
    {Err::IndexExists, "Index already exists."},
    {Err::RequiredValue, "You must enter a value in the '|' field."},
    {Err::NotUpdatable, "This Recordset is not updateable."},
    {Err::UnrecognizedFormat, "Unrecognized database format '|'."},
    {Err::NumericOverflow, "Numeric field overflow."},
    {Err::ObjectClosed, "Object invalid or no longer set."},
    {Err::ConversionError, "Data type conversion error."},
    {Err::TypeMismatch, "Data type mismatch in criteria expression."},
    {Err::NotAnIndex, "'|' is not an index in this table."},
};

}  // namespace

// The first row with the number wins, so a second row for the same number would not be reached.
// Number 3010 with the argument Orders gives "Table 'Orders' already exists."; without an argument
// the quotes stay and hold nothing.
QString ErrorDescription(long number, const QString& argument)
{
    for (const ErrorText& e : kErrors) {
        if (e.number == number) {
            // The second text needs both a row that has one and something to put into it. Number
            // 3163 without an argument thus reads "The field is too small" and not "The field  is
            // too small" with a gap in it.
            QString text = QString::fromUtf8(e.named && !argument.isEmpty() ? e.named : e.text);
            // One pass over the text: a "|" inside the argument itself is left as it is.
            text.replace(QLatin1Char('|'), argument);
            return text;
        }
    }
    // The argument is dropped here, as this text is returned just as it comes.
    return RtError::StandardDescription(number);
}

// Does not return, which the header declares. Callers lean on that: the cases of
// Connection::RaiseFailure follow one another without a break, and ColumnDeclaration ends in a
// Raise where a value would otherwise have to be returned.
void Raise(long number, const QString& argument)
{
    throw RtException(number, ErrorDescription(number, argument));
}

}  // namespace Dao
