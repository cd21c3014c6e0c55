#include "app/TavoMessageLinks.h"

#include "core/MMessages.h"
#include "core/MVerify.h"
#include "logdb/LogEntry.h"
#include "logwindow/LogForm.h"
#include "rig/RigPort.h"

namespace TavoMessageLinks {

namespace {

// The QSO as the main window holds it now: what the operator has typed or is looking at.
MMessages::QsoFields CurrentQso()
{
    LogEntry entry = LogEntry::Main();
    if (const LogForm* form = LogForm::Loaded())
        form->FieldsSave(entry);
    return MMessages::QsoFieldsOf(entry);
}

}  // namespace

void Install()
{
    MMessages::Sources sources = MMessages::TavoSources();
    sources.RigInfoGet = [](int64_t& hz, QString& mode) { RigPort::Current().RigInfoGet(hz, mode, false); };
    sources.CurrentQso = CurrentQso;
    sources.FrequencyFormat = MVerify::FrequencyFormat;
    MMessages::SourcesReplace(std::move(sources));
}

}  // namespace TavoMessageLinks
