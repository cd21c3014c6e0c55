#pragma once
// Start-up of Tavo: what runs before the main window takes over. In a fixed order it reads the command
// line and finds the folders, keeps to one running copy, shows the splash, builds the reference tables,
// reads the options, resolves the own country, prepares the layouts database and the spot status, shows
// the about box after a version change, loads the main log window, asks for missing station information,
// reopens the windows of the last run and starts the rig when it is reached through OmniRig.

#include <QString>
#include <QStringList>
#include <functional>

class QApplication;

namespace TavoStartup {

// The program's version text, shown on the splash and kept in the option file.
inline constexpr const char* kVersion = "6.74";

// Parts of the program that start-up calls and that come later; an empty function does nothing.
struct Links {
    std::function<bool()> LayoutDBInit;    // open and bring up to date the layouts database
    std::function<bool()> SpotStatusLoad;  // mark the spot status file unread, then load it
    std::function<bool()> RigPortOpen;     // open the rig connection (OmniRig)
};
Links& Seams();

// Fills the links through which the lower layers reach the parts of the program above them (the options
// object's spot filters and custom modes). Main does this first; tests that run those parts together do
// it too.
void LinksInstall();

// The start-up. True when the program goes on to its event loop (the main window is up); False when it
// ends here, with exitCode the program's exit code.
bool Main(const QStringList& arguments, int& exitCode);

// Maps the Windows font names that designs and option files carry onto installed faces of the same
// metrics (Liberation), so that windows keep their designed proportions.
void FontSubstitutesInstall();

// Runs the program; returns its exit code.
int Run(QApplication& app);

}  // namespace TavoStartup
