#pragma once
// Inside the log database module: helpers shared by its source files. Not for other modules.

#include "platform/RtError.h"

#include <QString>
#include <functional>

namespace Dao {
class Database;
}

namespace TavoDB::Internal {

// The open log; throws 91 when none is open.
Dao::Database& Db();

// The error box of the module: code 48, with the error's number and description.
void Show(const QString& message, const RtException& error, const QString& title);

// Whether an error number means a table, field or index that is not there.
bool IsMissing(long number);

// The open log's path as the main window keeps it, for the texts of messages.
QString LogPathText();

// The refusal of a log that another program or another copy of Tavo holds: "Can't open log '<path>'"
// and the reason.
QString LogInUseText(const QString& path);

// A version kept in the named values: read as a single-precision number (empty gives 0), written
// with two decimals and ".".
float VersionValue(const QString& text);
QString VersionText(float version);

// Rolls back the transactions a failed step left open, down to the given level (0: all); errors of
// the rollback are ignored.
void RollbackQuietly(Dao::Database& db, int toLevel);
// The same on the open log, when there is one.
void RollbackQuietly(int toLevel);
// The transaction level of the open log (0 when none is open).
int TransactionLevel();

// Lets pending window events run once.
void EventsRun();

// Puts the compacted copy in the log's place in one step, the log kept under a second name
// (Dao::FilePlace); throws RtException with the reason. Replaceable so that tests can watch or refuse
// the step of the compact.
using FileReplaceFunction = std::function<void(const QString& from, const QString& to, const QString& keptAs)>;
FileReplaceFunction& FileReplace();
void FileReplaceDefault(const QString& from, const QString& to, const QString& keptAs);

}  // namespace TavoDB::Internal
