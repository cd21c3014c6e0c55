/*
 * Fills the table of actions the spot windows call, which pass their arguments on to the rig,
 * rotor, callbook, record display, log and cluster code. Ports and windows are looked up when an
 * action runs, so the table can be filled before they exist. The two factories set at the end are
 * tested later by the start-up, which connects the matching menu commands only if they are there.
 */
#include "app/TavoSpotLinks.h"

#include "callbook/MCallbook.h"
#include "cluster/PktForm.h"
#include "core/WindowRegistry.h"
#include "logwindow/LogForm.h"
#include "reports/DisplayRecords.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"
#include "spots/SpotActions.h"
#include "spots/SpotHistory.h"
#include "spots/SpotMap.h"
#include "spots/SpotWindows.h"

namespace TavoSpotLinks {

void Install()
{
    SpotActionLinks& actions = SpotActions();
    actions.RigInfoSet = [](int64_t hz, const QString& mode) { return RigPort::Current().RigInfoSet(hz, mode, false); };
    actions.RotorRotate = [](const QString& target) { RotorPort::Current().RotorRotate(target); };
    actions.CallbookLookupShow = [](const QString& call) { MCallbook::CallbookLookupShow(call); };
    actions.DisplayAllEntries = [](const QString& call) { return DisplayRecords::DisplayRecords(6, call); };
    actions.StartLogEntry = [](const QString& call, int64_t hz, const QString& mode) {
        // The cast gives null when the registry holds no log window, and the action then answers
        // False.
        auto* log = qobject_cast<LogForm*>(WindowRegistry::Current().oLogForm.data());
        return log && log->StartLogEntry(call, hz, mode);
    };
    // Typed keys go on to the cluster window while it is open.
    actions.PacketKeyDown = [](int keyCode, int shift) {
        PktForm* form = PktForm::Loaded();
        return form && form->PacketKeyDown(keyCode, shift);
    };
    actions.PacketKey = [](int charCode) {
        if (PktForm* form = PktForm::Loaded())
            form->PacketKey(charCode, true);
    };
    MSpotWindows::Links().MapCreate = [] { return new SpotMap(); };
    MSpotWindows::Links().HistoryCreate = [] { return new SpotHistory; };
}

}  // namespace TavoSpotLinks
