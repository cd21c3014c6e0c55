#pragma once
// Hands the CW code Tavo's options and windows: the CW settings view over TavoInfo, the port check,
// window placement, menu checks and the data folder; registers the CW keyboard window and the CW options
// dialog with the menus that open them.

namespace TavoCWLinks {

void Install();

}  // namespace TavoCWLinks
