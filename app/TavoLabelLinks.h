#pragma once
// Connects the main window's label commands to the label queues and their print runs.

namespace TavoLabelLinks {

void Install();

}  // namespace TavoLabelLinks
