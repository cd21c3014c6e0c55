#pragma once
// Reads every record of an ADIF file as the import driver does, for tests that check what was written;
// or of bytes that end where readable memory ends, so that a read past the last byte crashes the test.

#include "importexport/ADIFIn.h"
#include "logdb/LogEntry.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace ADIFTest {

struct Read {
    std::vector<LogEntry> records;  // the records the reader handed out (bEOF false)
    std::vector<bool> results;      // ADIFImportNext's result for each
    std::vector<bool> cut;          // whether the reader cut a value of each
    int32_t broken = 0;
    int32_t unended = 0;
    int32_t toNextTag = 0;  // values whose length did not fit, read up to the next tag
    QString programId;
};

// Every record of an open reader (a fresh entry for each call).
inline Read ReadOpen(ADIFIn& in)
{
    Read read;
    for (;;) {
        LogEntry e;
        bool eof = false;
        const bool ok = in.ADIFImportNext(e, eof);
        if (eof)
            break;
        read.records.push_back(e);
        read.results.push_back(ok);
        read.cut.push_back(in.ValuesCut());
    }
    read.broken = in.lBrokenRecords;
    read.unended = in.lUnendedRecords;
    read.toNextTag = in.lValuesToNextTag;
    read.programId = in.sProgramID;
    return read;
}

// Every record of a file, read as the import driver does.
inline Read ReadAll(QString path)
{
    ADIFIn in;
    EXPECT_TRUE(in.ADIFOpenFile(path, QStringLiteral("ADIF File")));
    return ReadOpen(in);
}

// A copy of bytes whose last byte is the last readable one: an inaccessible page follows it.
class GuardedBytes {
public:
    explicit GuardedBytes(const QByteArray& bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t size = size_t(bytes.size());
        length_ = (size + page - 1) / page * page + page;
        void* area = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) {
            ADD_FAILURE() << "no memory for the guarded copy";
            area_ = nullptr;
            return;
        }
        area_ = static_cast<char*>(area);
        char* guard = area_ + length_ - page;
        EXPECT_EQ(mprotect(guard, page, PROT_NONE), 0);
        data_ = guard - size;
        if (size > 0)
            memcpy(data_, bytes.constData(), size);
        size_ = qsizetype(size);
    }
    ~GuardedBytes()
    {
        if (area_)
            munmap(area_, length_);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const char* data() const { return data_; }
    qsizetype size() const { return size_; }

private:
    char* area_ = nullptr;
    size_t length_ = 0;
    char* data_ = nullptr;
    qsizetype size_ = 0;
};

// Every record of bytes that end where readable memory ends.
inline Read ReadGuarded(const QByteArray& bytes, const QString& name = QStringLiteral("t.adi"))
{
    const GuardedBytes guarded(bytes);
    ADIFIn in;
    EXPECT_TRUE(in.ADIFOpenData(guarded.data(), guarded.size(), name));
    return ReadOpen(in);
}

}  // namespace ADIFTest
