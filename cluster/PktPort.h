#pragma once
// The two port drivers of the cluster terminal, a TNC on a serial port (PktSerial) and a telnet link
// (PktInternet), offer the same five operations, so that the connection control can use either alike.
//
// A driver reports what happened through its sinks: Event(source, kind, text) with source 0 serial or
// 1 Internet and kind 1 connected (text: host), 2 disconnected (text: host), 3 status text, 4 received
// bytes; Display shows a socket error in the terminal; KeepAliveRestart sets the keep-alive deadline after
// a connect. The connection control fills them (MPacket); tests put recorders in.
//
// Text goes both ways in Windows-1252: received text holds one character per byte, each byte read as
// its Windows-1252 character (so a node's “ ” – € are those characters, and no byte from 0x80 up is a
// control); sent text is encoded as Windows-1252.

#include <QString>
#include <functional>

namespace PktPortEvent {
enum Kind : int { Connected = 1, Disconnected = 2, Status = 3, Data = 4 };
enum Source : int { Serial = 0, Internet = 1 };
}  // namespace PktPortEvent

struct PktPortSinks {
    std::function<void(int source, int kind, const QString& text)> Event;
    std::function<void(const QString& text)> Display;
    std::function<void()> KeepAliveRestart;
};

class PktPort {
public:
    virtual ~PktPort() = default;
    // The telnet driver takes "host", "host port" or "host:port", an IPv6 address bare or in brackets
    // ("::1", "[::1]:7300"); the serial one ignores the address.
    virtual bool PortOpen(const QString& address) = 0;
    virtual bool PortClose() = 0;
    virtual bool PutData(const QString& text) = 0;
    virtual bool GetData() = 0;
    // iState 1 closed, 2 connecting (telnet only), 3 open or connected; bytes waiting to be read and sent.
    virtual bool GetStatus(int& iState, int& iInCount, int& iOutCount) = 0;

    // The sinks both drivers report to (the connection control's, until a test replaces them).
    static PktPortSinks& Sinks();
};
