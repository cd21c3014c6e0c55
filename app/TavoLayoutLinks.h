#pragma once
// Opens the custom layout chooser from the main window's two label layout commands, on the layout the
// options give the label type.

namespace TavoLayoutLinks {

void Install();

}  // namespace TavoLayoutLinks
