#pragma once
// The desktop's session bus (D-Bus). Qt's accessibility bridge connects to it on the window's thread as
// the first window is made, and waits for each answer as long as the bus library's reply time-out (25 s,
// more than once); the keyring is reached through it too. A bus that takes the connection and stays
// silent (a stopped or hung bus daemon) would hold the start of the program that long, before any window
// shows or a close can be asked for.
//
// So both programs ask the bus once, before their first window, whether it answers the opening of a
// connection, waiting kAnswerMs at most. A bus that does not answer counts as absent for the run: the
// process is pointed at no bus, and whatever asks for it finds none at once (the keyring then says so
// once, when a password is entered).

#include <QByteArray>

namespace SessionBus {

constexpr int kAnswerMs = 1500;

// Whether the bus at address (a D-Bus address: "unix:path=..." or "unix:abstract=...", the first of a
// list separated by ";") takes the connection and does not answer its opening within waitMs. A bus that
// is not there, or an address of another kind, is not silent: it is not asked.
bool Silent(const QByteArray& address, int waitMs = kAnswerMs);

// Asks the session bus of the environment (DBUS_SESSION_BUS_ADDRESS, else the user's bus in
// XDG_RUNTIME_DIR) and, when it is silent, points the process at no bus. True when it was silent.
bool SilentBusAvoid();

}  // namespace SessionBus
