#pragma once
// Hands the rest of Tavo the rig and rotor parts: the rig-server client for the rig port, the rotor for
// the pop-up menus and the port-conflict check, the rig and rotor port dialogs for the Options menu, and
// the rig panel for the View menu's toggle.

namespace TavoRigLinks {

void Install();

}  // namespace TavoRigLinks
