#pragma once
// The database layer's error numbers and their descriptions, in one table. Failures are thrown as
// RtException carrying the number and the description, so handlers test the number (3011 and 3265
// for a missing object, 3050 for a file that cannot be locked, ...) exactly as they would with the
// desktop engine the system was designed on.

#include <QString>

namespace Dao {

namespace Err {
constexpr long InvalidArgument = 3001;
constexpr long TableExists = 3010;
constexpr long ObjectNotFound = 3011;  // '|' names the object
constexpr long ObjectExists = 3012;
constexpr long NoCurrentIndex = 3019;
constexpr long UpdateWithoutEdit = 3020;
constexpr long NoCurrentRecord = 3021;
constexpr long DuplicateKey = 3022;
constexpr long FileNotFound = 3024;
constexpr long DiskFull = 3026;
constexpr long ReadOnly = 3027;
constexpr long NoTransaction = 3034;
constexpr long InvalidPath = 3044;
constexpr long FileInUse = 3045;
constexpr long UnfinishedChange = 3046;  // a change left in a journal, and no copy to read past it
constexpr long CannotOpen = 3049;
constexpr long CannotLock = 3050;
constexpr long NoPermission = 3051;
constexpr long NullInKey = 3058;
constexpr long UnknownName = 3061;
constexpr long CannotExecuteSelect = 3065;
constexpr long SyntaxError = 3075;
constexpr long CriteriaSyntax = 3077;
constexpr long InputTableNotFound = 3078;
constexpr long InvalidName = 3125;
constexpr long TrailingCharacters = 3142;
constexpr long BadBookmark = 3159;
constexpr long FieldTooSmall = 3163;  // the argument names the field and its size, when known
constexpr long FieldNotUpdatable = 3164;
constexpr long RecordDeleted = 3167;
constexpr long FieldExists = 3191;
constexpr long WriteConflict = 3197;
constexpr long DatabaseExists = 3204;
constexpr long Locked = 3218;
constexpr long InvalidOperation = 3219;
constexpr long NotSupported = 3251;
constexpr long NoField = 3264;
constexpr long ItemNotFound = 3265;
constexpr long FieldInIndex = 3280;
constexpr long PrimaryKeyExists = 3283;
constexpr long IndexExists = 3284;
constexpr long RequiredValue = 3314;
constexpr long NotUpdatable = 3326;
constexpr long UnrecognizedFormat = 3343;
constexpr long NumericOverflow = 3349;
constexpr long ObjectClosed = 3420;
constexpr long ConversionError = 3421;
constexpr long TypeMismatch = 3464;
constexpr long NotAnIndex = 3800;
constexpr long EngineError = 3000;  // a failure of the engine with no number of its own
}  // namespace Err

// The description of an error number; "|" in the text is replaced by the argument (a name, a path).
QString ErrorDescription(long number, const QString& argument = QString());

// Throws RtException with the number and its description.
[[noreturn]] void Raise(long number, const QString& argument = QString());

}  // namespace Dao
