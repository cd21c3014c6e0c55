/*
 * Gets a record selection from a report request, hands it to the caller's change while the request
 * is still active, then finishes the request.
 */
#include "reports/ReportBatch.h"

#include "logdb/LogRecords.h"
#include "reports/ReportOptions.h"

namespace ReportBatch {

void EntriesRun(const QString& sTitle, const std::function<void(LogRecords& oRecords, bool bSelected)>& change)
{
    ReportOptions request;
    request.ResetOptions();
    request.sTitle = sTitle;
    request.sTitlePrefix.clear();
    request.iHelpID = kHelpContext;
    request.iSetLogMode = 11;
    request.bGetSource = true;
    request.bGetDestination = false;
    request.iRecordsSelect = 4;
    request.bEnableRecordUpdates = true;
    std::shared_ptr<LogRecords> records;
    if (request.GetOptions(records) && records)
        change(*records, request.iRecordsSelect == 4);
    // Reached after a cancelled request too, so records can be null here.
    request.ReportFinished(records);
}

}  // namespace ReportBatch
