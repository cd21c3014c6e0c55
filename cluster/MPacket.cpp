/*
 * Runs one cluster session at a time, from opening the terminal window and port to closing them.
 * Outgoing text from files, the clipboard and the stored messages ends in PacketSend, which drops
 * what Windows-1252 lacks before the telnet or serial driver gets it; incoming text and connection
 * changes arrive in PacketPortEvent through the sinks that PacketStart installs. Get() holds the
 * transfer, recording and keep-alive state, while S() holds the window and a session count. Modal
 * prompts and connect waits can destroy the window midway, so code that resumes after one compares
 * the count before touching the terminal again.
 */
#include "cluster/MPacket.h"

#include "cluster/MNodes.h"
#include "cluster/PacketTerminal.h"
#include "cluster/PktGetAddress.h"
#include "cluster/PktInternet.h"
#include "cluster/PktSerial.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MMessages.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace MPacket {

namespace {
// The terminal pointer is raw and can dangle, so it may be used only while window, which Qt nulls
// by itself, is still set. Terminal() enforces this.
struct Session {
    PacketTerminal* terminal = nullptr;
    QPointer<QWidget> window;  // the terminal's widget: gone means the session is over
    int generation = 0;        // counts sessions, so that a wait can tell its own session ended
};

Session& S()
{
    static Session session;
    return session;
}

TavoInfo& Info()
{
    return TavoInfo::Current();
}

bool Internet()
{
    return Info().iPktPortType == 1;
}

void Message(const QString& text)
{
    if (PacketTerminal* t = Terminal())
        t->SetMessage(text);
}

void FadeMessage(const QString& text)
{
    if (PacketTerminal* t = Terminal())
        t->SetFadeMessage(text);
}

void InstallSinks()
{
    // The sinks are static callbacks shared by the port drivers. They look the terminal up at call
    // time instead of capturing it, so a call after the window has gone finds null and does
    // nothing.
    PktPortSinks& sinks = PktPort::Sinks();
    sinks.Event = PacketPortEvent;
    sinks.Display = [](const QString& text) {
        if (PacketTerminal* t = Terminal())
            t->DisplayString(text, false);
    };
    sinks.KeepAliveRestart = KeepAliveRestart;
}

void LogFormMenus(bool open)
{
    // The log window may not exist, and any of its menu items may be absent; both cases are passed
    // over quietly.
    QWidget* log = WindowRegistry::Current().oLogForm;
    if (!log)
        return;
    for (const char* name : {"ReqShowPacket", "ReqShowSpotsMap", "ReqShowSpotsHistory"}) {
        if (QAction* item = log->findChild<QAction*>(QLatin1String(name))) {
            if (qstrcmp(name, "ReqShowPacket") == 0)
                item->setChecked(open);
            else {
                // Opening enables the two spot items without checking them, since the spot windows
                // open separately. Closing unchecks and disables them.
                if (!open)
                    item->setChecked(false);
                item->setEnabled(open);
            }
        }
    }
}

void TerminalMenus(QWidget* window)
{
    if (!window)
        return;
    const Tavo::State& flags = Tavo::Get();
    // Looks an item up by object name and applies the change if it is there, so a window without
    // some of these items is no error.
    const auto set = [window](const char* name, auto&& apply) {
        if (QAction* item = window->findChild<QAction*>(QLatin1String(name)))
            apply(item);
    };
    set("ReqShowQSOs", [&](QAction* a) { a->setChecked(flags.bQSOsWindowOpen); });
    set("ReqShowWorldMap", [&](QAction* a) { a->setChecked(flags.bWorldMapWindowOpen); });
    set("ReqShowPacket", [](QAction* a) { a->setChecked(true); });
    set("ReqShowSpotsMap", [](QAction* a) { a->setEnabled(true); });
    set("ReqShowSpotsHistory", [](QAction* a) { a->setEnabled(true); });
    set("ReqShowKeyboard", [&](QAction* a) { a->setChecked(flags.bCWKBWindowOpen); });
    // The rig panel items are shown only with the test features on; the check mark is set either
    // way.
    const bool rig = Info().bEnableTestFeatures;
    set("BarRigPanel", [rig](QAction* a) { a->setVisible(rig); });
    set("ReqShowRigPanel", [&](QAction* a) {
        a->setVisible(rig);
        a->setChecked(flags.bRigPanelWindowOpen);
    });
}

// Still the session that started at generation g, with its window alive?
bool SessionAlive(int g)
{
    return S().generation == g && S().window && !(Get().iPacketFlags & FlagShuttingDown);
}

QString ClipboardName()
{
    return QStringLiteral("Clipbord.txt");
}
}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    // Assigns into the same object instead of replacing it, so references to the state that
    // callers already hold stay valid.
    Get() = State();
    // The count of sessions goes on: a window of an earlier session that is deleted later must not
    // take the next session for its own and end it.
    const int generation = S().generation;
    S() = Session();
    S().generation = generation;
}

Links& Seams()
{
    static Links links;
    return links;
}

// Also repairs the session: once the window is gone, the stale raw pointer is dropped here and
// callers get null. Ask again after anything that can run events instead of keeping the result.
PacketTerminal* Terminal()
{
    Session& s = S();
    if (s.terminal && !s.window)
        s.terminal = nullptr;  // the window went away
    return s.terminal;
}

// Returns true only when the whole session is up. Any exception on the way is shown and then
// undone through PacketEnd. bPacketWindowOpen stays false until the last steps, so code that tests
// it treats the session as not yet open during the connect wait.
bool PacketStart()
{
    Tavo::State& flags = Tavo::Get();
    State& st = Get();
    flags.bPacketWindowOpen = false;
    // Clears FlagShuttingDown too; left set, it would make SessionAlive report the new session as
    // dead.
    st.iPacketFlags = 0;
    st.sSendFileName.clear();
    // Must come before a port is opened, since the drivers report connects and data through these
    // sinks.
    InstallSinks();
    MNodes::NodeInitialize();
    // The local copy is compared later with the current count. If the two differ, the session this
    // call started has ended, even if another has begun since.
    const int generation = ++S().generation;
    try {
        if (!Seams().TerminalCreate)
            throw RtException(RtErr::ObjectNotSet, QStringLiteral("No cluster terminal window"));
        // The one link that is required; without a terminal there is nothing to attach a session
        // to.
        PacketTerminal* terminal = Seams().TerminalCreate();
        if (!terminal || !terminal->Widget())
            throw RtException(RtErr::ObjectNotSet, QStringLiteral("No cluster terminal window"));
        S().terminal = terminal;
        S().window = terminal->Widget();
        QWidget* window = terminal->Widget();
        QObject::connect(window, &QObject::destroyed, [generation] {
            // The window went away on its own (closed during a wait): end what the session opened.
            // What is left of it is no terminal any more: nothing may be shown in it from here on.
            if (S().generation != generation)
                return;
            // Both are cleared before PacketEnd, so that it finds no window and does not call
            // close() or deleteLater() on an object already being destroyed.
            S().terminal = nullptr;
            S().window.clear();
            if (!(Get().iPacketFlags & FlagShuttingDown))
                PacketEnd();
        });
        if (!terminal->InitializeBegin())
            throw RtException(RtErr::ObjectNotSet, QStringLiteral("The cluster terminal could not be set up"));

        if (Internet()) {
            QString address = Info().sPktNetPortAddress.trimmed();
            // With no stored address the operator is asked. A minimized window is hidden during
            // the prompt and put back minimized afterwards, provided it still exists.
            if (address.isEmpty()) {
                const bool minimized = window->isMinimized();
                if (minimized)
                    window->hide();
                if (!InternetAddressPrompt(address)) {
                    Message(QStringLiteral("No Connection"));
                    address.clear();
                }
                if (minimized && SessionAlive(generation))
                    window->showMinimized();
            }
            // The prompt runs its own event loop, in which the window can be destroyed, so the
            // session is checked again before a connection is opened.
            if (!address.isEmpty() && SessionAlive(generation)) {
                // The address setting can hold either a host address or a node file. A node file
                // is run as a script instead of being handed to the telnet driver.
                if (!MNodes::IsNodeFile(address))
                    PktInternet::Current().PortOpen(address);
                else if (!MNodes::NodeFileOpen(address))
                    Message(QStringLiteral("No Connection"));
            }
        } else {
            if (!MCommon::PortConflictCheck(QStringLiteral("Packet"), Info().iPktPort))
                return false;
            if (!PktSerial::Current().PortOpen()) {
                MCommon::PacketWindowDisplay(false);
                return false;
            }
            // On the serial port the address is optional: if set, it is opened as a node file once
            // the port is open; if empty, the bare port is enough.
            const QString address = Info().sPktCommPortAddress.trimmed();
            if (!address.isEmpty())
                MNodes::NodeFileOpen(address);
        }
        // The connect wait lets the operator close the window: nothing more is set up then.
        if (!SessionAlive(generation))
            return false;
        if (!Internet())
            FadeMessage(QStringLiteral("Port %1, %2 baud").arg(Info().iPktPort).arg(Info().sPktBaud));
        LogFormMenus(true);
        TerminalMenus(window);
        // The CW keyboard window shares this port. If that window is open it has the port already,
        // and PacketEnd makes the matching test before closing it.
        if (!flags.bCWKBWindowOpen && Seams().CWPortOpen)
            Seams().CWPortOpen();
        if (Info().bPktSpotMapDisplay && WindowRegistry::Current().SpotMapShow)
            WindowRegistry::Current().SpotMapShow(true);
        // Links may be left unfilled, and calling an empty std::function throws
        // std::bad_function_call, which would end the session here; hence the test before each
        // optional call.
        if (Seams().AlertDatabaseOpen)
            Seams().AlertDatabaseOpen();
        if (Info().bPktSpotHistoryDisplay && WindowRegistry::Current().SpotHistoryShow)
            WindowRegistry::Current().SpotHistoryShow(true);
        // The calls above run code of other windows, so the session is checked once more before
        // the raw terminal pointer is used.
        if (!SessionAlive(generation))
            return false;
        terminal->InitializeEnd();
        MStatBar::ClockSetup();
        // The window counts as open before the QSOs window is redrawn, so that its Note controls
        // come on.
        flags.bPacketWindowOpen = true;
        if (flags.bQSOsWindowOpen && Seams().QSOsWindowRedraw)
            Seams().QSOsWindowRedraw();
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't open packet window"), QStringLiteral("Packet Start"));
        // Closes whatever had been opened before the exception; steps that were not reached find
        // nothing to stop.
        PacketEnd();
        return false;
    }
}

// Can be entered again while it is running, through the window's close or its destroyed signal.
// FlagShuttingDown lets the first call do the work and sends a nested one straight to the end. The
// flag bPacketWindowOpen is cleared first, so the steps already see the window as closed.
bool PacketEnd()
{
    Tavo::State& flags = Tavo::Get();
    State& st = Get();
    flags.bPacketWindowOpen = false;
    bool result = true;
    if (!(st.iPacketFlags & FlagShuttingDown)) {
        st.iPacketFlags |= FlagShuttingDown;
        int failures = 0;
        // Sending and the node script stop before the ports close, so neither has a port taken
        // away while it is still using it. The QSOs redraw comes last and sees the closed state.
        const std::function<void()> steps[] = {
            [] { LogFormMenus(false); },
            [] { SendFileStop(QString()); },
            [] { MNodes::NodeEnd(); },
            [] { RecordStop(); },
            [&flags] {
                if (!flags.bCWKBWindowOpen && Seams().CWPortClose)
                    Seams().CWPortClose();
            },
            [] {
                if (Seams().AlertDatabaseClose)
                    Seams().AlertDatabaseClose();
            },
            [] { PktSerial::Current().PortClose(); },
            [] { PktInternet::Current().PortClose(); },
            [&flags] {
                if (flags.bQSOsWindowOpen && Seams().QSOsWindowRedraw)
                    Seams().QSOsWindowRedraw();
            },
        };
        // Each step has its own try, so one failure does not keep the rest from running. A second
        // failure ends the loop: if steps 3 and 5 throw, step 4 still runs but 6 to 9 do not. The
        // window is closed in either case.
        for (const auto& step : steps) {
            try {
                step();
            } catch (...) {
                MMsgBox::ErrorShowCurrent(QStringLiteral("Can't shut down packet window"), QStringLiteral("Packet End"));
                if (++failures >= 2)
                    break;
            }
        }
        // The window's own close runs PacketEnd again, which then takes the short way.
        Session& s = S();
        // The window is kept in a local pointer while the session forgets it. Raising the count
        // before close() makes the destroyed handler of this window see a foreign session and
        // return.
        QPointer<QWidget> window = s.window;
        s.terminal = nullptr;
        s.window.clear();
        ++s.generation;
        if (window) {
            window->close();
            window->deleteLater();
        }
    }
    st.iPacketFlags = 0;
    return result;
}

QString NodeText(const QString& text, QString* lacking)
{
    if (lacking)
        lacking->clear();
    // Quick way out for text that needs no change: encoding turns a lacking character into "?", so
    // an equal count of question marks means nothing was lost. With "a?Ω" the encoded text has two
    // and the original one, so the slow path runs.
    if (TextFile::EncodeCp1252(text).count('?') == text.count(QLatin1Char('?')))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // Each character is encoded alone to find out which ones are lacking. A real "?" has to be
        // let through first, because its encoding looks the same as a failure.
        const QString character = text.mid(i, n);
        // The code page's "?" stands for every character it lacks.
        if (character == QLatin1String("?") || TextFile::EncodeCp1252(character) != "?")
            kept += character;
        else if (lacking && lacking->isEmpty())
            *lacking = character;
        i += n;
    }
    return kept;
}

QString NodeLacksReason()
{
    return QStringLiteral(": the node's character set (Windows-1252) has no such character");
}

QString NodeLacksText(const QString& character)
{
    return QStringLiteral("Can't send \"") + character + QLatin1Char('"') + NodeLacksReason();
}

namespace {
// One line for the node (its line end, if any, included) as the node can be sent it: false when it held
// nothing but characters the node lacks, blanks and its line end, which would reach the node as an empty
// line, a command of its own: such a line is left out whole. lacking gets the first character left out
// when it has none yet.
bool NodeLine(const QString& line, QString& kept, QString& lacking)
{
    QString missing;
    kept = NodeText(line, &missing);
    // A line that lost nothing is sent even when it is blank, because the sender meant it so. A
    // lone CR passes here, while "Ω" with a CR shrinks to a bare CR and is refused below.
    if (missing.isEmpty())
        return true;
    if (lacking.isEmpty())
        lacking = missing;
    for (const QChar c : kept)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return true;
    return false;
}

// The status line's words for lines left out whole, after the character they lacked was named.
QString LinesLeftOutText(int count)
{
    // Empty for zero, so callers can append the result without testing the count.
    if (count <= 0)
        return {};
    return count == 1 ? QStringLiteral("; a line that held nothing else was not sent")
                      : QStringLiteral("; %1 lines that held nothing else were not sent").arg(count);
}
}  // namespace

void PacketSend(const QString& text)
{
    // What goes out is what the node can be sent, and only that is shown; a line of nothing else goes
    // nowhere. Lines end at a CR (with the LF after it, if any).
    QString sent, lacking;
    int leftOut = 0;
    for (qsizetype start = 0; start < text.size();) {
        // For "A", CR, LF, "B" the CR is at 1, so end becomes 2 and then 3 to take in the LF; the
        // next round starts at 3, finds no CR and takes "B" to the end of the text. A lone LF does
        // not end a line here.
        qsizetype end = text.indexOf(QLatin1Char('\r'), start);
        end = end < 0 ? text.size() : end + 1;
        if (end < text.size() && text.at(end) == QLatin1Char('\n'))
            ++end;
        QString kept;
        if (NodeLine(text.mid(start, end - start), kept, lacking))
            sent += kept;
        else
            ++leftOut;
        start = end;
    }
    if (!lacking.isEmpty())
        FadeMessage(NodeLacksText(lacking) + LinesLeftOutText(leftOut));
    // Everything was left out, so nothing may reach the port. Text that was empty from the start
    // is not stopped here and goes on to the driver.
    if (sent.isEmpty() && !text.isEmpty())
        return;
    if (Internet()) {
        // Telnet gets an LF after each CR. The serial branch sends the text as it is and converts
        // only the copy for the screen.
        QString converted = sent;
        converted.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
        PktInternet& net = PktInternet::Current();
        int state = 0, in = 0, out = 0;
        // The status is read before the data is handed over, so the decision to show the text
        // rests on the connection as it was at that moment. PutData is called whatever the status
        // is.
        const bool connected = net.GetStatus(state, in, out) && state == 3;
        if (net.PutData(converted) && connected) {
            if (PacketTerminal* t = Terminal())
                t->DisplayString(converted, false);
        }
        return;
    }
    // Only what went out is shown: a closed port takes nothing, a failing one has said so.
    PktSerial& serial = PktSerial::Current();
    if (!serial.PutData(sent) || !serial.IsOpen())
        return;
    // Over the serial line, sent text appears only with the echo option on, whereas the telnet
    // branch above does not look at that option.
    if (Info().bPktEcho) {
        if (PacketTerminal* t = Terminal()) {
            QString shown = sent;
            t->DisplayString(shown.replace(QLatin1Char('\r'), QStringLiteral("\r\n")), false);
        }
    }
}

QString ClipboardFilePath()
{
    return MFiles::AppFilePath(ClipboardName(), false);
}

// An empty path asks the operator for a file and returns its bare name in path; otherwise path is
// resolved by AppFilePath. The whole text is read and split now, so later changes to the file do
// not affect the send. False means that nothing was started.
bool SendFileStart(QString& path, QWidget* dialogOwner)
{
    State& st = Get();
    // There is one queue, so a running send must be stopped before another can fill it. Declining
    // leaves the running one untouched.
    if (!st.sSendFileName.isEmpty()) {
        if (Ui::MsgBox(QStringLiteral("Already sending file or clipboard to TNC, stop?"), Ui::YesNo | Ui::Question,
                       QStringLiteral("Send TNC File")) != Ui::Yes)
            return false;
        SendFileStop(QString());
    }
    QString text;
    QString fullPath;
    if (path.isEmpty()) {
        QFile file;
        QString chosen;
        if (!MFiles::FileDialogOpen(MFiles::FlagRead | MFiles::FlagFullPath, ProgramOptions::Current().sDataAreaName,
                                    chosen, QStringLiteral("All Files (*.*)|*.*"), &file, dialogOwner,
                                    QStringLiteral("File to Send to TNC")))
            return false;
        text = TextFile::Decode(file.readAll());
        fullPath = chosen;
        path = MFiles::FileNameOnly(chosen, false);
    } else {
        fullPath = MFiles::AppFilePath(path, false);
        RtError failure;
        if (!TextFile::ReadText(fullPath, text, &failure)) {
            st.sSendFileName.clear();
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't open file ") + path, failure,
                                      QStringLiteral("Send File/Clipboard"));
            return false;
        }
    }
    // Lines end at CR LF, a lone CR or a lone LF. What the node cannot be sent is left out of them now,
    // and said once for the whole file: when the send starts, and with its end.
    // A line of nothing else is left out whole.
    st.sendLines.clear();
    // Reset before the loop, because NodeLine records a lacking character only while this is still
    // empty.
    st.sSendLacking.clear();
    st.iSendLinesLeftOut = 0;
    for (const QString& line : TextFile::SplitLines(text)) {
        QString kept;
        if (NodeLine(line, kept, st.sSendLacking))
            st.sendLines.append(kept);
        else
            ++st.iSendLinesLeftOut;
    }
    if (!st.sSendLacking.isEmpty())
        FadeMessage(NodeLacksText(st.sSendLacking) + LinesLeftOutText(st.iSendLinesLeftOut));
    st.sendNext = 0;
    // A non-empty name is what marks a send as running: SendFileStep and SendFileStop do nothing
    // without it.
    st.sSendFileName = path;
    st.sSendFilePath = fullPath;
    st.iPacketFlags |= FlagSending;
    st.oLastSend.Invalidate();
    return SendFileStep();
}

// Sends at most one line per call and returns at once, so it has to be called repeatedly until the
// queue is empty. Calls made too early, or with no send running, do nothing.
bool SendFileStep()
{
    State& st = Get();
    if (st.sSendFileName.isEmpty())
        return true;
    // The pause is in seconds: 2 means that at least 2000 ms must have passed since the last line.
    // The cast comes before the multiplication so that a large setting cannot overflow int.
    if (st.oLastSend.IsValid() && st.oLastSend.ElapsedMs() < qint64(Info().iPktSendPause) * 1000)
        return true;
    // Tested after the pause, so the end is reported one pause after the last line went out. A
    // file without usable lines ends in the very first step.
    if (st.sendNext >= st.sendLines.size()) {
        SendFileStop(QStringLiteral("Send: Done"));
        return true;
    }
    // The line is copied and the index moved on before sending, so the copy stays valid even if
    // the list is cleared meanwhile.
    const QString line = st.sendLines.at(st.sendNext++);
    st.oLastSend.Start();
    // Queued lines carry no line end, so the CR is added here. PacketSend filters again but finds
    // nothing to remove, as the characters were sorted out when the queue was filled.
    PacketSend(line + QLatin1Char('\r'));
    return true;
}

// Ends a send, finished or not. An empty message stops it quietly. The name and path are cleared
// last because the message and the test for the transfer file come before that.
void SendFileStop(const QString& message)
{
    State& st = Get();
    if (st.sSendFileName.isEmpty())
        return;
    st.sendLines.clear();
    st.sendNext = 0;
    st.iPacketFlags &= ~FlagSending;
    // Has to run before sSendLacking and the line count are cleared below, since both go into the
    // message.
    if (!message.isEmpty() && Tavo::Get().bPacketWindowOpen)
        FadeMessage(st.sSendLacking.isEmpty()
                        ? message
                        : message + QStringLiteral(", without \"") + st.sSendLacking + QLatin1Char('"') +
                              NodeLacksReason() + LinesLeftOutText(st.iSendLinesLeftOut));
    st.sSendLacking.clear();
    st.iSendLinesLeftOut = 0;
    // Only the transfer file that SendClipboard wrote is removed, never a file the operator picked.
    if (st.sSendFilePath == ClipboardFilePath() && st.sSendFileName == ClipboardFilePath())
        QFile::remove(st.sSendFilePath);
    st.sSendFileName.clear();
    st.sSendFilePath.clear();
}

// Writes the clipboard to a transfer file and sends that, so the pacing, filtering and stopping
// are the same as for files.
void SendClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No text currently in clipboard"), nullptr,
                                  QStringLiteral("Send Clipboard"));
        return;
    }
    const QString path = ClipboardFilePath();
    RtError error;
    if (!TextFile::WriteLines(path, TextFile::SplitLines(text), &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't copy clipboard to ") + path, error,
                                  QStringLiteral("Send Clipboard"));
        return;
    }
    // The full path is passed as the name. SendFileStop recognizes the transfer file by name and
    // path both being this path; a file picked in the dialog has a bare name and so is kept, even
    // if it is the same file.
    QString name = path;
    SendFileStart(name, Terminal() ? Terminal()->Widget() : nullptr);
}

QString ControlSequencesStrip(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters outside the range of control codes are kept. A code within it is dropped, and
        // the two cases below also skip what follows it.
        if (c < MMessages::kCodeFirst || c > MMessages::kCodeLast) {
            out.append(text.at(i));
            continue;
        }
        if (c == MMessages::kCodePause) {
            ++i;  // its seconds
        } else if (c == MMessages::kCodeFile) {
            // " name ": the separator, the name up to the next blank and that blank.
            qsizetype end = i + 2;
            while (end < text.size() && text.at(end).unicode() > 32)
                ++end;
            // Stops on the closing blank, which the loop's own increment then passes. With the
            // code at 1 and " log 5" after it, end runs from 3 to 6 and copying resumes at 7 with
            // "5". The minimum covers a message that breaks off right after the code or within the
            // name.
            i = std::min(end, text.size() - 1);
        }
    }
    return out;
}

void SendPacketMessage(int number)
{
    if (number < 1 || number > 8)
        return;
    QString text = ControlSequencesStrip(MMessages::MessageMacrosExpand(
        Info().sPktMsgs(number), MMessages::MacroMsg | MMessages::MacroFile | MMessages::MacroPause |
                                     MMessages::MacroRepeat));
    // Without the split option the whole message goes out in one call, including a last line that
    // has no CR.
    if (!Info().bPacketSplit) {
        PacketSend(text);
        return;
    }
    qsizetype cr;
    // Sends the complete lines and leaves the rest for the operator to finish: "A", CR, "B" sends
    // "A" with its CR and puts "B" in the input box. A message that ends in a CR leaves an empty
    // rest, which is set as well.
    while ((cr = text.indexOf(QLatin1Char('\r'))) >= 0) {
        PacketSend(text.left(cr + 1));
        text.remove(0, cr + 1);
    }
    if (PacketTerminal* t = Terminal())
        t->InBoxSet(text);
}

void SendTNCEscape()
{
    // Goes straight to the driver instead of through PacketSend, so the character is neither
    // filtered nor echoed. Over telnet there is no TNC and nothing is sent.
    if (!Internet())
        PktSerial::Current().PutData(QString(QChar(char16_t(Info().iPktTNCEscape))));
}

void RecordStart()
{
    // Comes before the dialog, so cancelling the dialog still ends an earlier recording.
    RecordStop();
    QFile file;
    QString chosen;
    if (!MFiles::FileDialogOpen(562 | MFiles::FlagFullPath, ProgramOptions::Current().sDataAreaName, chosen,
                                QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), &file,
                                WindowRegistry::Current().oLogForm, QStringLiteral("Record Session Filename")))
        return;
    // The dialog's open file is not needed further: PacketRecordAdd appends by path, line by line.
    file.close();
    State& st = Get();
    st.sRecordFilePath = chosen;
    st.sRecordFileName = MFiles::FileNameOnly(chosen, false);
    st.iPacketFlags |= FlagRecording;
}

void PacketRecordAdd(const QString& line)
{
    const State& st = Get();
    // The name doubles as the switch for recording, so lines can be passed in without asking
    // first. A failed write is not reported.
    if (st.sRecordFileName.isEmpty())
        return;
    TextFile::AppendLines(st.sRecordFilePath, {line}, nullptr, TextFile::Encoding::Bytes);
}

void RecordStop()
{
    State& st = Get();
    if (st.sRecordFileName.isEmpty())
        return;
    st.sRecordFileName.clear();
    st.sRecordFilePath.clear();
    st.iPacketFlags &= ~FlagRecording;
}

void InternetAddressRemember(const QString& address)
{
    TavoInfo& info = Info();
    bool changed = false;
    bool listed = false;
    // The comparison ignores letter case, and an address already among the ten keeps its place
    // instead of moving to the front.
    for (int i = 1; i <= 10; ++i)
        listed = listed || info.sPktAddresses(i).compare(address, Qt::CaseInsensitive) == 0;
    if (!listed) {
        // Runs from the end so that no entry is overwritten before it has been copied: 9 goes to
        // 10, then 8 to 9, down to 1 to 2. The old tenth entry drops out.
        for (int i = 10; i >= 2; --i)
            info.sPktAddresses(i) = info.sPktAddresses(i - 1);
        info.sPktAddresses(1) = address;
        changed = true;
    }
    if (info.sPktAddressLast.compare(address, Qt::CaseInsensitive) != 0) {
        info.sPktAddressLast = address;
        changed = true;
    }
    if (changed)
        info.ConfigWrite();
}

bool InternetAddressPrompt(QString& address)
{
    PktGetAddress dialog(Terminal() ? Terminal()->Widget() : nullptr);
    if (!dialog.Load())
        return false;
    MFormSetup::FormCenterOnOwner(&dialog, dialog.parentWidget());
    // Cancelling clears the dialog's address, so a cancel and an empty entry give the same result:
    // false, with the caller's address unchanged and nothing remembered.
    if (Ui::RunModal(dialog, [&dialog](const QString& text) { dialog.SetText(text); }) != QDialog::Accepted)
        dialog.sInternetAddress.clear();
    if (dialog.sInternetAddress.isEmpty())
        return false;
    address = dialog.sInternetAddress;
    InternetAddressRemember(address);
    return true;
}

namespace {
// The keep-alive period in force (the first option, else the second); 0 when both are off.
int KeepAliveMinutes()
{
    const TavoInfo& info = Info();
    // An option that is enabled with 0 minutes counts as off and falls through to the second. With
    // 5 and 10 minutes both enabled, 5 applies.
    if (info.bPktKeepAliveEnabled && info.iPktKeepAliveMinutes > 0)
        return info.iPktKeepAliveMinutes;
    if (info.bPktKeepAliveEnabled2 && info.iPktKeepAliveMinutes2 > 0)
        return info.iPktKeepAliveMinutes2;
    return 0;
}
}  // namespace

void KeepAliveRestart()
{
    const int minutes = KeepAliveMinutes();
    // Minutes become milliseconds, so 5 gives 300000, computed in 64 bits. With both options off
    // an earlier deadline is removed.
    if (minutes > 0)
        Get().oKeepAliveDue.SetIn(qint64(minutes) * 60000);
    else
        Get().oKeepAliveDue.Clear();
}

void PacketPortEvent(int, int kind, const QString& text)
{
    State& st = Get();
    // Names the stage being worked on, so that the error message can say where an exception arose.
    // Exceptions are caught here and do not travel back into the driver that reported the event.
    QString step;
    try {
        switch (kind) {
        case 1:
            st.oKeepAliveDue.Clear();
            step = QStringLiteral("Connect/SetMessage");
            Message(QStringLiteral("Connected to ") + text);
            step = QStringLiteral("Connect/NodeCheck");
            MNodes::NodeCheck(QString());
            break;
        case 2:
            st.oKeepAliveDue.Clear();
            step = QStringLiteral("Disconnect/NodeEnd");
            MNodes::NodeEnd();
            step = QStringLiteral("Disconnect/DisplayLine");
            // The text is shown only while the window counts as open, so a disconnect during
            // start-up or shutdown adds no line to the terminal.
            if (Tavo::Get().bPacketWindowOpen && !text.isEmpty()) {
                if (PacketTerminal* t = Terminal())
                    t->DisplayLine(QStringLiteral("*** Disconnected from ") + text);
            }
            break;
        case 3:
            step = QStringLiteral("Event/SetMessage");
            Message(text);
            break;
        case 4: {
            step = QStringLiteral("Event/DataIn");
            // After the terminal is gone nothing is left to show the data in: it is dropped.
            PacketTerminal* t = Terminal();
            if (!t)
                return;
            // Received text is shown with true as the second argument, while text sent from here
            // is shown with false.
            t->DisplayString(text, true);
            // Every block pushes the deadline on; with both options off it stays as it is.
            if (KeepAliveMinutes() > 0)
                KeepAliveRestart();
            break;
        }
        default:
            break;
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't handle port event (") + step + QLatin1Char(')'),
                                  QStringLiteral("Packet Port Event"));
    }
}

}  // namespace MPacket
