#pragma once
// Node scripts: small text files (".nod", in the data folder) that log on to a cluster node. One command
// a line: SEND text, CONNECT host [port] (telnet) or CONNECT target [call] (TNC), MATCH text, PAUSE 1-30,
// REM/REMARK/";" comments. Lines are macro-expanded first. The interpreter never blocks: waiting is a
// state, and it advances one command per received line, connect report or expired pause. A MATCH right
// after a SEND starts together with it, so that the node's answer to the SEND (a prompt without a line
// end included) is what it tests.
//
// A script name from outside (an address box, the options) resolves inside the data folder only:
// absolute paths and ".." are refused.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QFile;

namespace MNodes {

enum Wait : int { WaitNone = 0, WaitMatch = 1, WaitConnect = 2, WaitPause = 3 };

struct State {
    QString sNodeFileName;        // full path of the running script (real case); empty when none runs
    QStringList lines;            // the script's lines
    int32_t lNodeLineNumber = 0;  // lines read so far
    int iNodeWait = WaitNone;
    QString sNodeAwait;
    QString sNodeTarget;
    int iNodePauseMs = 0;
    QString promptSeen;           // the last unfinished line the timer saw
    int promptTicks = 0;
    bool promptHeld = false;      // promptSeen stood there at the last SEND: no answer until it changes
    QString sLastChosen;          // node name last chosen in NodeForm
};
State& Get();

void NodeInitialize();
// The script's full path for a name, or empty (with the reason) when the name points outside the data
// folder.
QString NodePath(const QString& name, QString* problem = nullptr);
bool NodeFileOpen(const QString& name);
bool NodeCheck(const QString& line);
bool NodeWaitCheck(const QString& line);
void NodeTimer(const QString& partial);
void NodeEnd();
bool IsNodeFile(const QString& name);
// True when the Internet connection open now is the one an auto-connect address makes: for a node file,
// that script made it; for any other address, it goes to the host and port the address names.
bool IsConnectedThrough(const QString& address);
bool NodeMenuStart();

}  // namespace MNodes
