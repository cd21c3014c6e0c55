#pragma once
// The life of the cluster (packet) window and its connection: PacketStart opens the terminal, the port
// (serial TNC or telnet, by iPktPortType) or a node script, the alert database and the spot windows;
// PacketEnd closes all of it. Everything sent to the cluster goes through PacketSend; files, the
// clipboard and the eight packet messages are sent from here; received lines can be recorded to a file;
// the drivers report through PacketPortEvent.
//
// The terminal window is reached through PacketTerminal (made by Seams().TerminalCreate). The session
// belongs to that window: when it is destroyed (even during the connect wait) the session ends, and data
// arriving afterwards is dropped.

#include "platform/Stopwatch.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class PacketTerminal;
class QWidget;

namespace MPacket {

// Bits of iPacketFlags.
enum Flag : int {
    FlagScrolled = 0x0002, FlagSending = 0x0004, FlagTotalsLoading = 0x0008, FlagPileup = 0x0020,
    FlagCWKeyboard = 0x0040, FlagRecording = 0x0080, FlagShuttingDown = 0x0200,
};

struct State {
    int iPacketFlags = 0;
    QString sSendFileName;      // file (or clipboard transfer file) being sent; empty when none
    QString sSendFilePath;
    QStringList sendLines;      // its lines, read when the send started, as the node can be sent them
    int sendNext = 0;
    QString sSendLacking;       // the first character of the file that the node could not be sent
    int iSendLinesLeftOut = 0;  // lines of the file left out for holding nothing else the node could be sent
    Clock::Stopwatch oLastSend; // since the last line went; invalid: the next line goes at once
    QString sRecordFileName;    // recording's file name without folder; empty when not recording
    QString sRecordFilePath;
    Clock::Deadline oKeepAliveDue;  // not set: none
};
State& Get();
void Reset();

// What the connection control needs of windows and subsystems above it; app/ fills it at start-up.
struct Links {
    std::function<PacketTerminal*()> TerminalCreate;
    std::function<void()> AlertDatabaseOpen;
    std::function<void()> AlertDatabaseClose;
    std::function<void()> QSOsWindowRedraw;
    // The CW port, shared with the CW keyboard window: whichever window opens first opens it.
    std::function<void()> CWPortOpen;
    std::function<void()> CWPortClose;
};
Links& Seams();

// The terminal of the running session (null when none).
PacketTerminal* Terminal();

bool PacketStart();
bool PacketEnd();
// Sends text to the node and shows it as sent. A character the node's character set lacks is left out
// and said on the status line; a line of nothing else is not sent at all, and that is said too.
void PacketSend(const QString& text);

// Text goes to the node in Windows-1252, which has no other characters. NodeText is the text without
// the characters that code page lacks; lacking (when given) gets the first of them, or "" when none.
QString NodeText(const QString& text, QString* lacking = nullptr);
// The status line's words for a character the node's character set lacks, and their end alone.
QString NodeLacksText(const QString& character);
QString NodeLacksReason();

bool SendFileStart(QString& path, QWidget* dialogOwner);
bool SendFileStep();
void SendFileStop(const QString& message);
void SendClipboard();
QString ClipboardFilePath();
void SendPacketMessage(int number);
void SendTNCEscape();

void RecordStart();
// Appends a received line to the recording as the bytes it was received as, CR LF after it.
void PacketRecordAdd(const QString& line);
void RecordStop();

bool InternetAddressPrompt(QString& address);
// Files an address chosen in the prompt: first in the recent list unless there already, the last used
// one; writes the option file when either changed.
void InternetAddressRemember(const QString& address);

void PacketPortEvent(int source, int kind, const QString& text);
// Sets the keep-alive deadline from the options after a connect (null when both are off).
void KeepAliveRestart();

// A packet message as it goes to the node: the senders' control characters removed, with the seconds
// of a pause and the name of a file that follow them.
QString ControlSequencesStrip(const QString& text);

}  // namespace MPacket
