#pragma once
// Start-up of the country tables.

namespace MDX {

// Loads the prefix file and the callsign exception list (MPrefixes::PrefixFileLoad). False when the
// prefix file cannot be loaded (after the loader's message): start-up then ends. A file with fewer
// than 200 countries loads with a warning and gives true.
bool DXInit();

}  // namespace MDX
