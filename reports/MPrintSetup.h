#pragma once
// The printer set-up dialog: the operator picks the printer and its settings, which stay the program's
// current printer until the next set-up or the end of the run (they are not stored).

class QWidget;

namespace MPrintSetup {

// True when the operator confirmed the dialog; Cancel leaves the printer as it was.
bool PrinterSetupDialog(QWidget* oOwner);

}  // namespace MPrintSetup
