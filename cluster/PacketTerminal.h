#pragma once
// What the connection control needs of the cluster terminal window: the window registers a factory
// (MPacket::Seams().TerminalCreate) that makes one, and the connection control drives it through this
// interface. Received bytes arrive one character per byte, each read as Windows-1252, the code page text
// is sent in (DisplayString with spot checking on); sent text is echoed with spot checking off; status
// texts go to its status line.

#include <QString>

class QWidget;

class PacketTerminal {
public:
    virtual ~PacketTerminal() = default;

    // The window itself: owner of dialogs and the object whose destruction ends the session.
    virtual QWidget* Widget() = 0;
    // Loads the line history and shows the window; False when the set-up failed.
    virtual bool InitializeBegin() = 0;
    // Finishes the set-up: starts the packet timer.
    virtual void InitializeEnd() = 0;
    virtual void DisplayString(const QString& text, bool spotCheck) = 0;
    virtual void DisplayLine(const QString& text) = 0;
    virtual void SetMessage(const QString& text) = 0;
    virtual void SetFadeMessage(const QString& text) = 0;
    // Split-screen mode: the text the operator is to finish, caret at its end.
    virtual void InBoxSet(const QString& text) = 0;
    // The received text after the last line end.
    virtual QString OutPartial() const = 0;
};
