#pragma once
// Start-up of Tavo: what runs before the main window takes over.

class QApplication;

namespace TavoStartup {

// Runs the program; returns its exit code.
int Run(QApplication& app);

}  // namespace TavoStartup
