#pragma once
// Fills the spot windows' action links (tune, rotor, callbook, log entries) and registers the spot map
// with the spot window dispatch.

namespace TavoSpotLinks {
void Install();
}
