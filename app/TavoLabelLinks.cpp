/*
 * Fills the label entries of the main window's link table. The label server is fetched when a
 * command runs, not here; adding and printing pass its result back.
 */
#include "app/TavoLabelLinks.h"

#include "labels/LabelsServer.h"
#include "logwindow/LogForm.h"

namespace TavoLabelLinks {

void Install()
{
    LogForm::Links& log = LogForm::Seams();
    log.LabelFileAdd = [](int iDataSource, const LogEntry* oSourceEntry, int iLabelType) {
        return LabelsServer::Get().LabelFileAdd(iDataSource, oSourceEntry, iLabelType);
    };
    log.LabelFileDelete = [](int iLabelType) { LabelsServer::Get().LabelFileDelete(iLabelType); };
    log.LabelPrintAll = [](int iLabelType) { return LabelsServer::Get().LabelPrintAll(iLabelType); };
}

}  // namespace TavoLabelLinks
