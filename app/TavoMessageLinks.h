#pragma once
// Hands the "#" message macros what only the whole program knows: the rig's frequency and mode for
// "#FREQ", "#FREQMHZ" and "#MODE", and the QSO in the main window for the "#LOG..." macros. CW messages,
// CW files, packet messages and node scripts all expand through these sources.

namespace TavoMessageLinks {

void Install();

}  // namespace TavoMessageLinks
