#pragma once
// The print system seam. The printer object (Printer.h) asks it which queue a device's jobs go to and
// hands it each finished document for a queue; such a job counts as printed only when the print system
// took it and gave it a number. The default backend is the desktop's print server, reached through its
// client library (libcups); tests install their own (testsupport/FakePrintSystem.h) to take or refuse
// jobs without a server.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QPrinter;

namespace PrintSystem {

// A finished document for a queue: a PDF file, and the job attributes that carry the device's settings
// (media, copies, sides, ...) under the print server's names.
struct Job {
    QString queue;  // "name", or "name/instance"
    QString file;
    QString title;
    QList<QPair<QByteArray, QByteArray>> options;
};

// The print system's answer: the number it gave the job, or none and why it did not take it.
struct Submission {
    int jobId = 0;
    QString reason;
    bool Taken() const { return jobId > 0; }
};

class Backend {
public:
    virtual ~Backend() = default;
    // The queue that the device's jobs go to; empty when the device writes a file of its own.
    virtual QString QueueOf(const QPrinter& device) const;
    // Hands the document to its queue. A queue that is stopped but accepts jobs takes them and holds them
    // until it is started again: that is a job taken.
    virtual Submission Submit(const Job& job) = 0;
};

// The backend in use. Without one installed, the print server's.
Backend& Current();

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
