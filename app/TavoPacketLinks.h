#pragma once
// Hands the cluster window what it needs of the spots: the spot parse, the accepted-spot dispatch, the
// status-file reload; registers the window with the connection control; and points the spots' status
// line at the window.

namespace TavoPacketLinks {

void Install();

}  // namespace TavoPacketLinks
