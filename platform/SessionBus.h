#pragma once
// The desktop's session bus (D-Bus). Qt's accessibility bridge talks to it on the window's thread as the
// first window is made (the connection's opening and greeting, whether an accessibility service is
// there, whether that service is on and where its own bus is) and waits for each answer as long as the
// bus library's reply time-out (25 s); the keyring is reached through it too. A bus that stops part-way
// (a stopped or hung bus daemon, or a service on it that takes questions and never answers) would hold
// the start of the program that long, before any window shows or a close can be asked for; a stopped
// daemon whose queue of connections is full would hold it for good.
//
// So both programs hold, before their first window, that whole conversation with the bus themselves,
// within kAnswerMs all told. A bus that cannot take the connection, or leaves any step unanswered in that
// time, counts as absent for the run: the process is pointed at no bus, and whatever asks for it finds
// none at once. For the passwords that is a keyring that does not answer, not a machine without one.

#include <QByteArray>

namespace SessionBus {

constexpr int kAnswerMs = 1500;

enum class Answer {
    NotThere,  // no bus at the address, or an address of another kind (not asked)
    Answers,   // it went through the conversation (or refused it outright, which is an answer too)
    Full,      // it cannot take the connection: its queue of connections is full (a stopped daemon)
    Silent,    // it took the connection and left a step unanswered within the wait
};

// Holds the start's conversation with the bus at address (a D-Bus address: "unix:path=..." or
// "unix:abstract=...", the first of a list separated by ";"), waiting waitMs at most all told.
Answer Ask(const QByteArray& address, int waitMs = kAnswerMs);

// The session bus of the environment: DBUS_SESSION_BUS_ADDRESS, else the user's bus in XDG_RUNTIME_DIR;
// empty when neither names one.
QByteArray Address();

// Asks the session bus of the environment and, when it is full or silent, points the process at no bus
// and says so on stderr. True when the bus was counted absent.
bool SilentBusAvoid();

// Whether this run counted the session bus absent at its start (a bus was there and did not answer).
bool Avoided();

enum class Keyring {
    None,    // no session bus, or a bus with no keyring service on it (none running, none it can start)
    There,   // a keyring service runs or can be started (or the bus is of a kind not asked)
    Silent,  // a session bus is there and does not answer (now, or at the start of the run)
};

// Whether the session bus has a keyring service, asked now, waiting waitMs at most.
Keyring KeyringOnBus(int waitMs = kAnswerMs);

}  // namespace SessionBus
