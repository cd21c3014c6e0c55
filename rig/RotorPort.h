#pragma once
// RotorPort, the owner of the antenna rotor's serial port. RotorRotate turns the rotor to a heading given
// as text, or to the bearing of a callsign or prefix from the station's own place; every call reads the
// rotor options afresh (make and model, port number, line settings). The rotor's answers are never read.
//
// Three command families: Hy-Gain and MDS ("AP1hhh;" then "AM1;", with a leading ";" on the request that
// opened the port), Yaesu ("S", then "Mhhh"), Orion ("S", then "Ahhh"; the 2800P-A sends "A" and the
// heading apart). hhh is the heading in whole degrees with three digits; 360 turns into 0.
//
// A sequence waits between its commands with window events running; a second request that arrives
// meanwhile is refused quietly (two sequences interleaved on one port would garble the rotor).
//
// A rotor port whose device goes away (an adapter pulled) is closed at once, so that nothing keeps
// answering a dead device; a request that meets the failure says "Can't set rotor heading." with the
// details, and the next request opens the port again.

#include <QString>
#include <memory>

class QSerialPort;

class RotorPort {
public:
    static RotorPort& Current();
    // Closes and drops the program's rotor port (tests; the next Current() makes a new one).
    static void ResetCurrent();

    // Turns the rotor; reports every failure itself (title "Set Rotor Heading").
    void RotorRotate(const QString& sRotateTo);
    bool IsPortOpen() const;
    // Lets up to about 3 s of output drain, then closes the port; reports nothing.
    void PortClose();
    // The rotor options were saved: the port closes, so that the next turn opens it with them. A turn
    // under way finishes first on the port and settings it began with, and the port closes after it.
    void OptionsChanged();
    bool Busy() const { return bBusy_; }

    // The heading as the rotor takes it: whole degrees (halves to even) with at least three digits.
    static QString HeadingText(float heading);

    ~RotorPort();
    RotorPort(const RotorPort&) = delete;
    RotorPort& operator=(const RotorPort&) = delete;

private:
    RotorPort();
    bool HeadingFind(const QString& sRotateTo, float& heading);
    bool PortEnsureOpen(bool& opened);
    void Send(const QByteArray& bytes);
    void InputDiscard();
    void PortDrop();
    void PortLost(QSerialPort* port);

    std::unique_ptr<QSerialPort> port_;
    int iOpenPort_ = 0;
    QString sLostDevice_;  // the device of a port closed because it went away, until the next open
    bool bBusy_ = false;
    bool bCloseAfterTurn_ = false;  // the options changed during the turn under way
};
