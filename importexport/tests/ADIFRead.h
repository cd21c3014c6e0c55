#pragma once
// Reads every record of an ADIF file as the import driver does, for tests that check what was written.

#include "importexport/ADIFIn.h"
#include "logdb/LogEntry.h"

#include <gtest/gtest.h>
#include <vector>

namespace ADIFTest {

struct Read {
    std::vector<LogEntry> records;  // the records the reader handed out (bEOF false)
    std::vector<bool> results;      // ADIFImportNext's result for each
    int32_t broken = 0;
    int32_t unended = 0;
    QString programId;
};

// Every record of a file, read as the import driver does (a fresh entry for each call).
inline Read ReadAll(QString path)
{
    Read read;
    ADIFIn in;
    EXPECT_TRUE(in.ADIFOpenFile(path, QStringLiteral("ADIF File")));
    for (;;) {
        LogEntry e;
        bool eof = false;
        const bool ok = in.ADIFImportNext(e, eof);
        if (eof)
            break;
        read.records.push_back(e);
        read.results.push_back(ok);
    }
    read.broken = in.lBrokenRecords;
    read.unended = in.lUnendedRecords;
    read.programId = in.sProgramID;
    return read;
}

}  // namespace ADIFTest
