#pragma once
// Holds the station details of a matched LoTW record against its log entry: prefix, CQ zone, IOTA,
// grid, state or province and county. Each check may set the field's error bit (the LoTW value is
// bad) or conflict bit (both sides have a value and they differ). A value the log lacks is filled
// from a good LoTW value; a longer LoTW locator of the same square, and a LoTW state and county no
// bit objects to, replace the log's. Last the entry's LoTW received date is set. Only the entry in
// memory changes: the validation saves it when applying and drops it otherwise.

#include "lotw/LoTWRecord.h"

class LogEntry;

namespace LoTWFieldCheck {

// lotw: the record as read; entry: the matched log entry (filled in place); lProblems gets the
// field bits; values receives what was compared, for the problem text and the conflict editor.
void FieldsCheck(const LogEntry& lotw, LogEntry& entry, int32_t& lProblems, LoTWRecord::Compared& values);

}  // namespace LoTWFieldCheck
