#pragma once
// The entries of a batch change of the main window, chosen through a report request: the main
// window's selection unless the operator chooses all log entries, with the window held in batch mode
// (11) while the change runs and put back on its entry afterwards.

#include <QString>
#include <functional>

class LogRecords;

namespace ReportBatch {

constexpr int kHelpContext = 1073;

// Runs change on the chosen entries, positioned on the first; bSelected is true while the choice is
// still the main window's selection. Nothing runs when the operator cancels or no entry is chosen.
void EntriesRun(const QString& sTitle, const std::function<void(LogRecords& oRecords, bool bSelected)>& change);

}  // namespace ReportBatch
