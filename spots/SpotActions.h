#pragma once
// What the spot windows do with a spot outside the spots themselves: tune the radio, turn the rotor, look
// the call up, list its log entries, start a log entry and pass typed keys on to the cluster window.
// The windows of the subsystems above fill these links at start-up (app/); an empty link does nothing.
// The QSOs window, the world map and the #HIM call are reached through the core (MCommon, WindowRegistry,
// Tavo) and need no link here.

#include <QString>
#include <cstdint>
#include <functional>

struct SpotActionLinks {
    // RigPort.RigInfoSet(lFreqHz, sMode, bDebug false); False when the radio was not tuned.
    std::function<bool(int64_t lFreqHz, const QString& sMode)> RigInfoSet;
    // RotorPort.RotorRotate: a heading in degrees or a call whose bearing the rotor part works out.
    std::function<void(const QString& sRotateTo)> RotorRotate;
    // The callbook lookup window for a call (an empty call opens it empty).
    std::function<void(const QString& sCallsign)> CallbookLookupShow;
    // The report of every log entry of a call (LogForm.DisplayRecords with type 6).
    std::function<bool(const QString& sCallsign)> DisplayAllEntries;
    // A new log entry with the call, frequency and mode (LogForm.StartLogEntry).
    std::function<bool(const QString& sCallsign, int64_t lFreqHz, const QString& sMode)> StartLogEntry;
    // A key typed in a spot window, for the cluster window: its key-down handling (function, edit and
    // scroll keys; True when it took the key) and the typing of one character.
    std::function<bool(int keyCode, int shift)> PacketKeyDown;
    std::function<void(int charCode)> PacketKey;
};

SpotActionLinks& SpotActions();
