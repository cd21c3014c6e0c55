#pragma once
// The batch changes of the Edit menu: the prefix, a date field or the QSO date and time, the frequency
// or the own-station values of many entries in one run. Each command asks for the entries through the
// window's BatchEntriesRun link, then for the new value, then for confirmation, and walks the entries.
// A run is one transaction, committed once at its end: all of its changes are kept or none, also when
// the program is killed half-way. A stop keeps what was done and shows its count; a run that ends
// without showing its count (a failed change of a date or frequency, a failed move) keeps nothing.

#include <cstdint>

class LogForm;

namespace LogFormBatch {

void PrefixesChange(LogForm& form);
void DateTimeChange(LogForm& form);
void FrequencyChange(LogForm& form);
void StationInfoChange(LogForm& form);

// The outermost commits of the last run (1 when it kept its changes), for a check of the transaction.
int LastRunCommits();

}  // namespace LogFormBatch
