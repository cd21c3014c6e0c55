/*
 * Runs a node script as a state machine over one shared State, which is idle while sNodeFileName
 * is empty. NodeFileOpen loads the script and calls NodeCheck for its first command; after that
 * NodeCheck is called with each event. A pending wait is first put to NodeWaitCheck, and only when
 * it is over does the next command run. NodeTimer covers what no received line can signal: the end
 * of a pause, and a prompt that stands without a line end. Every way out of a script goes through
 * NodeEnd.
 */
#include "cluster/MNodes.h"

#include "cluster/MPacket.h"
#include "cluster/NodeForm.h"
#include "cluster/PacketTerminal.h"
#include "cluster/PktInternet.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MMessages.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace MNodes {

namespace {
// These lists are in capitals because they are searched for in text already turned to capitals.
const QStringList kDisconnectWords = {QStringLiteral("DISCONNECTED"), QStringLiteral("INVALID CALL"),
                                      QStringLiteral("DISCONNECT IN PROGRESS")};
const QStringList kFailureWords = {QStringLiteral("FAILURE"), QStringLiteral("BUSY")};
const QString kReadTitle = QStringLiteral("Read Node File");
constexpr int kTickMs = 100;
// How many timer ticks an unfinished line must stand unchanged before it is tested as a prompt: 20
// ticks of 100 ms, about two seconds.
constexpr int kPromptTicks = 20;

void Fade(const QString& text)
{
    if (PacketTerminal* t = MPacket::Terminal())
        t->SetFadeMessage(text);
}

void Status(const QString& text)
{
    if (PacketTerminal* t = MPacket::Terminal())
        t->SetMessage(text);
}

bool ContainsAny(const QString& upper, const QStringList& words)
{
    for (const QString& w : words)
        if (upper.contains(w))
            return true;
    return false;
}

// Reports the error and stops the script. The text is put together before NodeEnd, which clears
// the file name it quotes. The result is always false, so NodeCheck can return it directly.
bool SyntaxError(const QString& reason, const QString& line)
{
    State& s = Get();
    Fade(QStringLiteral("Node: ") + reason);
    QString text = QStringLiteral("Syntax error in node file ") + s.sNodeFileName + QStringLiteral(".\r\n") + reason;
    if (!line.isEmpty())
        text += QStringLiteral("\r\nLine # ") + QString::number(s.lNodeLineNumber) + QStringLiteral(": ") + line;
    MMsgBox::ErrorMessageShow(text, nullptr, kReadTitle);
    NodeEnd();
    return false;
}
struct Command {
    QString word;      // in capitals
    QString rest;      // everything after the blank that ends the word
    QString expanded;  // the whole line, macros expanded
};

// Reads on to the next command, past comments and empty lines; False at the end of the script.
bool NextCommand(Command& c)
{
    State& s = Get();
    while (s.lNodeLineNumber < s.lines.size()) {
        // The counter moves on as the line is taken, so afterwards it is the number, counted from
        // 1, of the command just read. SyntaxError shows it as it stands.
        const QString raw = s.lines.at(s.lNodeLineNumber++);
        c.expanded = MPacket::ControlSequencesStrip(MMessages::MessageMacrosExpand(raw, MMessages::MacroMsg));
        int position = 1;
        c.word = MVal::TokenNext(c.expanded, position, QStringLiteral(" ")).toUpper();
        // The token position counts from 1 and mid from 0, hence the - 1. The limit covers a
        // command without an argument, such as a bare MATCH, where rest is empty.
        c.rest = c.expanded.mid(std::min<qsizetype>(position - 1, c.expanded.size()));
        if (c.word.isEmpty() || c.word == QLatin1String("REM") || c.word == QLatin1String("REMARK") ||
            c.word.startsWith(QLatin1Char(';')))
            continue;
        return true;
    }
    return false;
}

// The seconds of a PAUSE, a whole number 1-30; 0 for any other value.
int PauseSeconds(const QString& rest)
{
    const QString value = rest.trimmed();
    // Rounding comes before the range test: 30.4 becomes 30 and is accepted, while 0.4 becomes 0
    // and is refused.
    const double seconds = MVal::IsNumericText(value) ? std::nearbyint(MVal::ValDouble(value)) : 0;
    return seconds < 1 || seconds > 30 ? 0 : int(seconds);
}

void PauseStart(int seconds)
{
    State& s = Get();
    s.iNodeWait = WaitPause;
    s.iNodePauseMs = seconds * 1000;
    Status(QStringLiteral("Node Pause: ") + QString::number(seconds));
}

// Clears what the timer remembers, so that a prompt seen during an earlier wait does not count
// toward this one. An empty text is met by the next line whatever it holds, as every string
// contains the empty one.
void MatchStart(const QString& text)
{
    State& s = Get();
    s.iNodeWait = WaitMatch;
    s.sNodeAwait = text;
    s.promptSeen.clear();
    s.promptTicks = 0;
    s.promptHeld = false;
    Status(QStringLiteral("Node Match: ") + s.sNodeAwait);
}
}  // namespace

State& Get()
{
    static State state;
    return state;
}

// Puts everything back to its defaults except the last chosen node name, which is saved around the
// reset.
void NodeInitialize()
{
    State& s = Get();
    const QString chosen = s.sLastChosen;
    s = State();
    s.sLastChosen = chosen;
}

QString NodePath(const QString& name, QString* problem)
{
    QString n = name.trimmed();
    // Backslashes become slashes first, so that "..\x" is split into parts and refused just like
    // "../x". A name such as "a..b" passes, since only a whole part equal to ".." counts.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')) || n.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        if (problem)
            *problem = QStringLiteral("Node files must lie in the data folder: ") + name.trimmed();
        return {};
    }
    if (!n.endsWith(QLatin1String(".nod"), Qt::CaseInsensitive))
        n += QStringLiteral(".nod");
    const QString path = MFiles::AppFilePath(n, false);
    if (QFileInfo::exists(path))
        return path;
    // Script names match without regard to letter case; the file's real name is the one opened.
    const QFileInfo wanted(path);
    const QStringList found = wanted.dir().entryList(QDir::Files);
    for (const QString& file : found)
        if (file.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return wanted.dir().filePath(file);
    // Nothing matched, so the path as asked for is returned; opening it then fails with a message
    // that names it.
    return path;
}

bool NodeFileOpen(const QString& name)
{
    State& s = Get();
    // A script already running ends before the new one starts.
    if (!s.sNodeFileName.isEmpty())
        NodeEnd();
    s.sNodeFileName.clear();
    s.iNodeWait = WaitNone;
    s.sNodeTarget.clear();
    s.sNodeAwait.clear();
    s.iNodePauseMs = 0;
    QString problem;
    const QString path = NodePath(name, &problem);
    // A refused name has no path, so the message shows the name as it was given.
    const QString shown = path.isEmpty() ? name.trimmed() : path;
    QString text;
    RtError error;
    if (path.isEmpty())
        error = RtError::Make(RtErr::BadFileName, problem);
    else if (!TextFile::ReadText(path, text, &error)) {
    } else {
        s.lines = TextFile::SplitLines(text);
        s.sNodeFileName = path;
        s.lNodeLineNumber = 0;
        // The empty line starts the first command at once. File name and line counter must be set
        // before this call, because NodeCheck does nothing while the name is empty.
        NodeCheck(QString());
        return true;
    }
    MMsgBox::ErrorMessageShow(QStringLiteral("Can't open node file ") + shown, error,
                              QStringLiteral("Start Node Connection"));
    return false;
}

// Runs at most one new command per call, apart from the MATCH or PAUSE that a SEND takes along.
// False means the script was stopped by an error or a failed connection; reaching its end, or
// having none running, gives true.
bool NodeCheck(const QString& line)
{
    State& s = Get();
    if (s.sNodeFileName.isEmpty())
        return true;
    s.promptHeld = false;  // a line came: the unfinished line of before is gone
    if (s.iNodeWait != WaitNone) {
        if (!NodeWaitCheck(line)) {
            Fade(QStringLiteral("Node connection aborted"));
            NodeEnd();
            return false;
        }
        // The line was accepted but did not end the wait. This is also how lines received during a
        // PAUSE pass without moving the script on.
        if (s.iNodeWait != WaitNone)
            return true;
    }
    try {
        Command c;
        if (!NextCommand(c)) {
            Fade(QStringLiteral("Node: Done"));
            NodeEnd();
            return true;
        }
        if (c.word == QLatin1String("SEND")) {
            // The node answers what is sent, often with a prompt and no line end. A MATCH right after the
            // SEND therefore waits from now on, so that it tests that answer. A PAUSE right after it counts
            // from now on too, so that a node that answers nothing does not hold the script before its
            // pause. Any other command still waits for the next line. Either wait starts before the line
            // goes out, as the node's answer can come while it is sent.
            const int32_t after = s.lNodeLineNumber;
            Command next;
            const bool have = NextCommand(next);
            const bool match = have && next.word == QLatin1String("MATCH");
            const int pause = have && next.word == QLatin1String("PAUSE") ? PauseSeconds(next.rest) : 0;
            if (match) {
                MatchStart(next.rest);
                // Set before the send, because a line that arrives during it makes NodeCheck clear
                // the flag. The test after the send then sees that the answer has begun and leaves
                // promptSeen alone.
                s.promptHeld = true;
            } else if (pause > 0) {
                PauseStart(pause);
            } else {
                // The line looked at is put back and read again by the next call. A PAUSE with a
                // bad value takes this way too, so its error is reported when its own turn comes.
                s.lNodeLineNumber = after;
            }
            MPacket::PacketSend(c.rest + QLatin1Char('\r'));
            // What stands on the unfinished line now (once the echo, if any, has ended it) is no answer.
            if (match && s.promptHeld) {
                PacketTerminal* t = MPacket::Terminal();
                // Remembers the text that was there before the answer. NodeTimer does not test it
                // while promptHeld is set, and any change to it lifts the hold.
                s.promptSeen = t ? t->OutPartial() : QString();
            }
            return true;
        }
        if (c.word == QLatin1String("CONNECT")) {
            int p = 1;
            const QString first = MVal::TokenNext(c.rest, p, QStringLiteral(" "));
            const QString second = MVal::TokenNext(c.rest, p, QStringLiteral(" "));
            if (TavoInfo::Current().iPktPortType == 1) {
                s.sNodeTarget = second.isEmpty() ? first : first + QLatin1Char(' ') + second;
                // The connect report runs the next command while this call still waits, and may end the
                // script before it returns.
                const QString script = s.sNodeFileName;
                PktInternet& net = PktInternet::Current();
                if (!net.PortOpen(s.sNodeTarget)) {
                    Fade(QStringLiteral("Node connection failed"));
                    NodeEnd();
                    return false;
                }
                // Records which script made the connection; IsConnectedThrough compares against
                // it. The copy is needed because sNodeFileName may be empty again by now.
                net.sNodeFile = script;
                return true;
            }
            s.sNodeTarget = first;
            // A leading "*" sends the rest of the word as the whole command: "*C" sends "C", while
            // "NODE1" sends "Connect NODE1".
            MPacket::PacketSend(first.startsWith(QLatin1Char('*')) ? first.mid(1) + QLatin1Char('\r')
                                                                   : QStringLiteral("Connect ") + first + QLatin1Char('\r'));
            // With two words the second is awaited: "CONNECT NODE1 NODE2" calls NODE1 but waits
            // for a line naming NODE2. It is stored in capitals because NodeWaitCheck searches for
            // it as it stands.
            s.sNodeAwait = (second.isEmpty() ? first : second).toUpper();
            s.iNodeWait = WaitConnect;
            Status(QStringLiteral("Node Connect: ") + s.sNodeAwait);
            return true;
        }
        if (c.word == QLatin1String("MATCH")) {
            MatchStart(c.rest);
            return true;
        }
        if (c.word == QLatin1String("PAUSE")) {
            const int seconds = PauseSeconds(c.rest);
            if (seconds == 0)
                return SyntaxError(QStringLiteral("Bad value for Pause command: ") + c.rest, c.expanded);
            PauseStart(seconds);
            return true;
        }
        return SyntaxError(QStringLiteral("Unknown command"), c.expanded);
    } catch (...) {
        // The message comes before NodeEnd, while the file name it shows is still there.
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't read node file ") + s.sNodeFileName, kReadTitle);
        NodeEnd();
        return false;
    }
}

// Tests one line against the pending wait and clears the wait when it is met. False aborts the
// script, and only a CONNECT wait can give it: a MATCH goes on waiting however many lines fail to
// fit.
bool NodeWaitCheck(const QString& line)
{
    State& s = Get();
    const QString upper = line.toUpper();
    if (s.iNodeWait == WaitMatch) {
        if (upper.contains(s.sNodeAwait.toUpper())) {
            s.iNodeWait = WaitNone;
            s.sNodeAwait.clear();
        }
        return true;
    }
    if (s.iNodeWait == WaitConnect) {
        // FAILURE and BUSY do not count on a line without the awaited name. While NODE1 is
        // awaited, "NODE2 BUSY" leaves the script waiting.
        if (!upper.contains(s.sNodeAwait))
            return !ContainsAny(upper, kDisconnectWords);
        if (upper.contains(QLatin1String("CONNECTED"))) {
            s.iNodeWait = WaitNone;
            s.sNodeAwait.clear();
            return true;
        }
        return !ContainsAny(upper, kFailureWords);
    }
    return true;
}

// Expects to be called every kTickMs with the terminal's unfinished line, since both the pause and
// the prompt delay are counted in calls.
void NodeTimer(const QString& partial)
{
    State& s = Get();
    if (s.sNodeFileName.isEmpty())
        return;
    if (s.iNodeWait == WaitMatch && !s.sNodeAwait.isEmpty()) {
        // Text still coming in restarts the count, so a prompt is not tested half received.
        if (partial != s.promptSeen) {
            s.promptSeen = partial;
            s.promptTicks = 0;
            s.promptHeld = false;
        } else if (!s.promptHeld && partial.size() >= s.sNodeAwait.size()) {
            if (s.promptTicks < kPromptTicks)
                ++s.promptTicks;
            else
                NodeCheck(partial);
        }
    } else if (s.iNodeWait == WaitPause) {
        s.iNodePauseMs = std::max(0, s.iNodePauseMs - kTickMs);
        if (s.iNodePauseMs == 0) {
            // The wait must be cleared first, or NodeCheck would take the pause as still running
            // and return. A PAUSE 3 gets here after 3000 / 100 = 30 ticks.
            s.iNodeWait = WaitNone;
            NodeCheck(QString());
        }
    }
}

// Returns the interpreter to idle; the connection itself is left open. Clearing the message may
// throw, and that is swallowed so that the state below is cleared in any case. The last chosen
// name stays for the menu.
void NodeEnd()
{
    State& s = Get();
    try {
        if (Tavo::Get().bPacketWindowOpen)
            Status(QString());
    } catch (...) {
    }
    s.sNodeFileName.clear();
    s.lines.clear();
    s.iNodeWait = WaitNone;
    s.sNodeTarget.clear();
    s.sNodeAwait.clear();
    s.iNodePauseMs = 0;
    s.promptSeen.clear();
    s.promptTicks = 0;
    s.promptHeld = false;
}

// A name ending in ".nod" counts as a script even when no such file exists. Any other name counts
// only if adding ".nod" leads to an existing file.
bool IsNodeFile(const QString& name)
{
    const QString n = name.trimmed();
    if (n.endsWith(QLatin1String(".nod"), Qt::CaseInsensitive))
        return true;
    const QString path = NodePath(n);
    return !path.isEmpty() && QFile::exists(path);
}

bool IsConnectedThrough(const QString& address)
{
    PktInternet& net = PktInternet::Current();
    if (!IsNodeFile(address))
        return net.IsConnectedTo(address);
    int state = 0, in = 0, out = 0;
    net.GetStatus(state, in, out);
    // Both paths come from NodePath, so the addresses "home" and "home.nod" stand for the same
    // script.
    return state == 3 && !net.sNodeFile.isEmpty() && net.sNodeFile == NodePath(address);
}

// True also when the user keeps the running script, or when the chosen one cannot be opened, which
// NodeFileOpen reports itself. False means that a connection was in progress, the form did not
// load or was cancelled, or an error was shown.
bool NodeMenuStart()
{
    int state = 0, in = 0, out = 0;
    PktInternet& net = PktInternet::Current();
    net.GetStatus(state, in, out);
    if (state == 2) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Connection to '") + net.sNetAddress +
                                      QStringLiteral("' in progress, please wait"),
                                  nullptr, QStringLiteral("Node Connect"));
        return false;
    }
    State& s = Get();
    if (!s.sNodeFileName.isEmpty()) {
        if (Ui::MsgBox(QStringLiteral("Connection to ") + MFiles::FileNameOnly(s.sLastChosen, true) +
                           QStringLiteral(" in progress.  Stop it?"),
                       Ui::YesNo | Ui::Question, QStringLiteral("Start Node Connection")) != Ui::Yes)
            return true;
        NodeEnd();
        Fade(QStringLiteral("Node: Stopped"));
    }
    try {
        NodeForm form(MPacket::Terminal() ? MPacket::Terminal()->Widget() : nullptr);
        if (!form.Load())
            return false;
        MFormSetup::FormCenterOnOwner(&form, form.parentWidget());
        if (Ui::RunModal(form, [&form](const QString& text) { form.SetText(text); }) != QDialog::Accepted)
            form.bOKFlag = false;
        if (!form.bOKFlag)
            return false;
        s.sLastChosen = form.sNodeName;
        TavoInfo& info = TavoInfo::Current();
        // The settings are written only when the choice differs from the stored one by more than
        // letter case.
        if (info.sPktNodeLast.compare(form.sNodeName, Qt::CaseInsensitive) != 0) {
            info.sPktNodeLast = form.sNodeName;
            info.ConfigWrite();
        }
        NodeFileOpen(form.sNodeName);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't display node menu"), QStringLiteral("Node Menu"));
        return false;
    }
}

}  // namespace MNodes
