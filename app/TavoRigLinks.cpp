/*
 * Registers the rig and rotor parts with the window registry and the main window's link table. The
 * rotor callbacks fetch the current port on each call, so they keep no reference to a port object
 * that ResetCurrent may drop.
 */
#include "app/TavoRigLinks.h"

#include "core/WindowRegistry.h"
#include "logwindow/LogForm.h"
#include "rig/OmniRigSupport.h"
#include "rig/RigEnv.h"
#include "rig/RigPanel.h"
#include "rig/RotorEnv.h"
#include "rig/RotorPort.h"

namespace TavoRigLinks {

void Install()
{
    OmniRigSupport::Install();
    WindowRegistry& windows = WindowRegistry::Current();
    windows.RotorIsPortOpen = [] { return RotorPort::Current().IsPortOpen(); };
    RigPanel::Register(windows.oRigPanel.Show, windows.oRigPanel.Unload);
    LogForm::Links& log = LogForm::Seams();
    log.RotorRotate = [](const QString& target) { RotorPort::Current().RotorRotate(target); };
    log.RigOptionsShow = [](QWidget* owner) { RigEnv::ShowFor(owner); };
    log.RotorOptionsShow = [](QWidget* owner) { RotorEnv::ShowFor(owner); };
}

}  // namespace TavoRigLinks
