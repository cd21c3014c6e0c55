#pragma once
// The print system seam. The printer object (Printer.h) asks it which queue is the default, which papers
// a queue takes and which one it starts from, and hands it each finished document for a queue; such a job
// counts as printed only when the print system confirmed that it holds the whole document. The default
// backend is the desktop's print server, reached through its client library (libcups): each question
// waits for the server a second and a half at most, and a server that left one unanswered counts as
// silent at once while the library still waits for it; Qt's own print support, which asks the same
// server without such a bound, is kept from a server found silent (so ask the backend before a QPrinter
// is made or its dialog shown). Tests install their own (testsupport/FakePrintSystem.h) so that no test
// reaches the machine's printers.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace PrintSystem {

// A paper a queue takes: its name under the print server and its size, portrait, in hundredths of a
// millimetre.
struct Paper {
    QByteArray name;
    int width = 0;
    int length = 0;
};

// What the print system says of a queue: its name (empty when there is no such queue, or no default one),
// the papers it takes and the one its jobs start from (without a name when it has none). When the print
// server does not answer, noAnswer says so and the rest is empty.
struct Queue {
    QString name;  // "name", or "name/instance"
    QList<Paper> papers;
    Paper paper;
    QString noAnswer;
};

// A finished document for a queue: a PDF file, and the job attributes that carry the device's settings
// (media, copies, sides, ...) under the print server's names.
struct Job {
    QString queue;
    QString file;
    QString title;
    QList<QPair<QByteArray, QByteArray>> options;
};

// The print system's answer: the number it gave the job, or none and why it did not take it. When the
// print server does not answer, noAnswer says so. A job it gave a number to but did not confirm whole
// (no final answer to the document, or the document did not all reach it) carries the number, and why in
// unconfirmed: it is no job taken.
struct Submission {
    int jobId = 0;
    QString reason;
    QString noAnswer;
    QString unconfirmed;
    bool Taken() const { return jobId > 0 && unconfirmed.isEmpty(); }
};

class Backend {
public:
    virtual ~Backend() = default;
    // The queue of that name; an empty name asks for the default queue.
    virtual Queue Describe(const QString& queue) = 0;
    // Hands the document to its queue. A queue that is stopped but accepts jobs takes them and holds them
    // until it is started again: that is a job taken, once the server confirmed the whole document.
    virtual Submission Submit(const Job& job) = 0;
};

// The backend in use. Without one installed, the print server's.
Backend& Current();
// The print server's own backend, whatever is installed (the tests of that backend).
Backend& Server();

// The paper of a queue that has the given size (portrait, in hundredths of a millimetre), within a
// millimetre; the queue's default paper goes first. Null when the queue has none of that size.
const Paper* PaperOfSize(const Queue& queue, int width, int length);

// Replaces the backend for a scope (tests).
class ScopedBackend {
public:
    explicit ScopedBackend(Backend& backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend* previous_;
};

}  // namespace PrintSystem
