#pragma once
// A FIFO for the tests of a read that is to refuse it without opening it. A reader that opens it anyway
// waits there for a writer for ever: once graceMs have passed, and as long as this object lives, a writer
// comes and goes again whenever a reader is there, so that such a read ends with nothing read and the
// test fails on what it checks instead of holding up the whole run. The FIFO goes with the object.

#include <QString>
#include <memory>

class StuckFifo {
public:
    // The FIFO at path, or "pipe" in a folder of its own when path is empty.
    explicit StuckFifo(const QString& path = QString(), int graceMs = 3000);
    ~StuckFifo();
    StuckFifo(const StuckFifo&) = delete;
    StuckFifo& operator=(const StuckFifo&) = delete;

    // The FIFO's path; empty when it could not be made.
    QString Path() const;
    // Whether anything opened the FIFO to read, and had to be let go by the writer.
    bool Opened() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
