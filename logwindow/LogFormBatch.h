#pragma once
// The batch changes of the Edit menu: the prefix, a date field or the QSO date and time, the frequency
// or the own-station values of many entries in one run. Each command asks for the entries through the
// window's BatchEntriesRun link, then for the new value, then for confirmation, and walks the entries.
// Changes are committed every kBatchSize entries, and before any prompt waits for the operator, so a
// run neither syncs once per entry nor holds a shared log locked while a question is open.

#include <cstdint>

class LogForm;

namespace LogFormBatch {

constexpr int kBatchSize = 500;

void PrefixesChange(LogForm& form);
void DateTimeChange(LogForm& form);
void FrequencyChange(LogForm& form);
void StationInfoChange(LogForm& form);

// The outermost commits of the last run, for a check of the batching.
int LastRunCommits();

}  // namespace LogFormBatch
