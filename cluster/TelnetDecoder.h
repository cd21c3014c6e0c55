#pragma once
// The receiving half of a minimal telnet client. It takes the bytes of the link block by block, passes
// the data through (IAC IAC is one byte 255) and answers the server's option negotiation: it agrees to
// binary transmission, echo and terminal type (DO -> WILL, WILL -> DO), refuses every other option (DO ->
// WONT, WILL -> DONT), never answers WONT or DONT, and answers a terminal-type sub-negotiation with
// "DEC-VT100". Other commands are dropped.
//
// TCP cuts a stream anywhere: a command cut by the end of a block is kept and finished by the next
// block, and a sub-negotiation is skipped up to its IAC SE, whatever blocks it spans. What a node sends
// us in a sub-negotiation is a few bytes; one that runs past kSubnegotiationMost bytes without its IAC SE
// has lost its end, and a session must not fall silent for it: SB, the option and the byte after it are
// dropped and everything after them is data again (commands in it included). No option state is kept:
// the same request always gets the same answer.

#include <QByteArray>

class TelnetDecoder {
public:
    // The data bytes of the block; the answers to send go to replies (appended).
    QByteArray Feed(const QByteArray& block, QByteArray& replies);
    void Reset();

    // Doubles every byte 255 of outgoing data.
    static QByteArray Escape(const QByteArray& data);

    static constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
    static constexpr unsigned char kBinary = 0, kEcho = 1, kTerminalType = 24;
    static constexpr int kSubnegotiationMost = 64;

private:
    QByteArray carry_;    // an unfinished command from the end of the last block
    bool inSub_ = false;  // inside a sub-negotiation, up to IAC SE
    QByteArray sub_;      // what the sub-negotiation held so far, after its option
};
