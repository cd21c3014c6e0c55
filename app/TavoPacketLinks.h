#pragma once
// Hands the cluster window what it needs of the spots: the spot parse, the accepted-spot dispatch, the
// status-file reload; registers the window with the connection control; points the spots' status line
// at the window; and joins it to the QSOs window (the note, the Note controls).

namespace TavoPacketLinks {

void Install();

}  // namespace TavoPacketLinks
