#pragma once
// Small helpers shared by the tests.

#include "platform/ScriptedUi.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>

class QProcess;
class QProcessEnvironment;

namespace Dao {
class Database;
}

namespace TestSupport {

// The source tree and the folder of the built programs.
QString SourceDir();
QString BinDir();
// The shipped files as the source tree holds them, for tests that read them as an install folder: the
// build's copy beside the programs is where a program started from the build may write.
QString ShippedDir();
// Every file under the folder with its size and time of last change, to show that a run wrote nothing there.
QStringList FolderListing(const QString& folder);

// A file's whole content as bytes (empty when missing).
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// One line of the CW library's keying recording (BREVON_CW_RECORD) as the change alone, without the time
// it came nor the time it was due: "DTR 1", "OPEN COM3", "CLOSE"; empty for an empty line.
QString KeyingChange(const QString& line);

// Rows of a query on a database: the columns of each row joined by "|", rows by " / ".
QString Rows(Dao::Database& db, const QString& sql, const QVariantList& params = {});

// Runs SQL statements on a database file (closed) as another program in WAL mode does, through the
// engine alone, and leaves their commits in the file's "-wal", not written into the file itself, as that
// program leaves them when it stops (with the "-wal"'s index, "-shm"). A failure fails the test.
void CommitsLeftInWal(const QString& path, const QByteArray& sql);
// Runs SQL statements on a database file (closed) in one transaction that another program leaves
// unfinished when it stops: the pages the change wrote before it stopped are in the file itself, and
// what undoes them in its "-journal", which no program holds (a hot journal). The statements must
// write more than a small cache holds. A failure fails the test.
void ChangeLeftUnfinished(const QString& path, const QByteArray& sql);

// Lets events run until done answers true or the time is up; done's last answer.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// A run killed half-way with SIGKILL. A test calls KilledRunChild() first: in the child it returns
// true and the test does the work that is to be killed, calling KilledRunHalfWay(file) at the point
// where the kill is to come; in the test itself it returns false and the test calls KillHalfWay(name
// of the test), which starts the test again as a child process, kills it at that point and hands back
// the file the child named (empty when it never got there; details says what the child printed).
bool KilledRunChild();
[[noreturn]] void KilledRunHalfWay(const QString& file);
QString KillHalfWay(const char* test, QString* details = nullptr);

// Runs body in a child process (a fork of the test) and returns the code body returned there, or -1
// when the child did not end normally.
int InChildProcess(const std::function<int()>& body);
// The same, and what body put in its argument comes back in output.
int InChildProcess(const std::function<int(QByteArray&)>& body, QByteArray& output);

// A working file of the program (MFiles::TempFileName) in folder, made by a process that has ended since,
// as a copy of the program killed part-way leaves it behind; empty when none could be made.
QString WorkingFileOfAnEndedRun(const QString& folder);
// Runs body in a child process whose files cannot grow past limit bytes: a write beyond it fails
// (EFBIG) as a write on a full disk does, and nothing is signalled. The limit is the child's alone.
int UnderFileSizeLimit(qint64 limit, const std::function<int()>& body);
// The same, and what body put in its argument comes back in output.
int WithFileSizeLimit(qint64 limit, const std::function<int(QByteArray&)>& body, QByteArray* output = nullptr);

// Runs a program in a child process whose files cannot grow past limit bytes, with SIGXFSZ at its default
// (the program itself must choose to ignore it, before it writes anything), and waits for its end, at most
// timeoutSeconds. Its standard output and error go to a file already at the limit. Returns its
// exit code, or 128 plus the number of the signal that ended it, as a shell reports it (153: SIGXFSZ, 142:
// the time ran out); 127 when it could not be started.
int ProgramUnderFileSizeLimit(qint64 limit, const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment, int timeoutSeconds = 60);

// What a launcher may leave as a started program's standard error: closed (`2>&-`), or a pipe whose reader
// has already gone (a logger that ended, `prog 2>&1 | head`), with SIGPIPE at its default action, as a
// launcher leaves it. Set on a QProcess before it starts (with ForwardedErrorChannel, so that QProcess
// leaves descriptor 2 to it); the pipe goes with this object.
class StderrLeft {
public:
    enum How { Closed, PipeWithoutReader };
    StderrLeft(QProcess& process, How how);
    ~StderrLeft();
    StderrLeft(const StderrLeft&) = delete;
    StderrLeft& operator=(const StderrLeft&) = delete;

private:
    int writer_ = -1;
};

// Watches a started process until it ends (at most timeoutMs), reading every few milliseconds what its
// descriptor fd names ("/dev/null", a file's path, "socket:[...]"): the names seen, each once, in order; a
// closed descriptor names nothing. False when the process did not end in time (it is then killed).
bool DescriptorTargetsUntilEnd(QProcess& process, int fd, int timeoutMs, QStringList& seen);

// The system's own description of a C library error number (EFBIG ...), in the language the environment
// sets: what a file's errorString() gives for it.
QString SystemErrorText(int errorNumber);

// A folder that takes no new files while the object lives, as the operator may leave one: read-only by
// its permissions (the calling thread then obeys them even when the test runs as root, whose right to
// pass over them it sets aside meanwhile), or immutable (a flag only root can set, on a file system
// that has it). Made() says whether the folder is so; an immutable one may not be possible here.
class UnwritableFolder {
public:
    enum How { ReadOnly, Immutable };
    UnwritableFolder(const QString& path, How how);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool Made() const { return made_; }

private:
    QString path_;
    How how_;
    bool made_ = false;
    bool overrideSetAside_ = false;
};

// The C library's whole locale (numbers, messages, character classes) switched to a system locale for
// one test, as the application object switches it from LC_ALL, and put back at the end. A locale the
// system lacks fails the test (the set-up generates de_DE.UTF-8 and fr_FR.UTF-8): ok tells.
class CLibraryLocaleScope {
public:
    explicit CLibraryLocaleScope(const char* name);
    ~CLibraryLocaleScope();
    CLibraryLocaleScope(const CLibraryLocaleScope&) = delete;
    CLibraryLocaleScope& operator=(const CLibraryLocaleScope&) = delete;
    bool ok = false;

private:
    QByteArray previous_;
};

// The scripted Ui with a look at each message box as it comes up, before it is answered: what the
// program did before the box, and what stands on the disk or the screen while it is up.
class ObservedBackend : public Ui::ScriptedBackend {
public:
    std::function<void(const QString& title, const QString& text)> atBox;
    // When set, it shows each box (it is still recorded), and the answer it gives is the program's.
    std::function<int(const QString& title, const QString& text, int style)> standing;

    // When set, it runs each modal window in place of the script (it is not recorded), and its result is
    // the program's.
    std::function<int(QDialog& dialog, const std::function<void(const QString&)>& applyText)> modal;

    int MessageBox(const QString& text, int style, const QString& title) override
    {
        if (atBox)
            atBox(title, text);
        const int scripted = ScriptedBackend::MessageBox(text, style, title);
        return standing ? standing(title, text, style) : scripted;
    }
    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override
    {
        return modal ? modal(dialog, applyText) : ScriptedBackend::RunModal(dialog, applyText);
    }
};

// A scripted Ui installed for one test: answers pushed, boxes recorded.
class ScriptedUiScope {
public:
    ScriptedUiScope() : scope_(ui) {}
    ObservedBackend ui;

private:
    Ui::ScopedBackend scope_;
};

}  // namespace TestSupport
