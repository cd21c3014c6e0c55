#pragma once
// ADIF tests: the log test fixture (prefix file with the US, Canada and a few others, band and mode
// tables, clock at 1 June 2024) with helpers that write a file and read every record of it.

#include "importexport/ADIFIn.h"
#include "logdb/tests/QsoFixture.h"

#include <vector>

namespace ADIFTest {

class Fixture : public LogDbTest::QsoFixture {
public:
    struct Read {
        std::vector<LogEntry> records;  // the records the reader handed out (bEOF false)
        std::vector<bool> results;      // ADIFImportNext's result for each
        int32_t broken = 0;
        int32_t unended = 0;
        QString programId;
    };

protected:

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    // Every record of a file, read as the import driver does (a fresh entry for each call).
    Read ReadAll(QString path)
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
    Read ReadBytes(const QByteArray& bytes) { return ReadAll(WriteFile(QStringLiteral("t.adi"), bytes)); }

    // The records that came back true.
    static std::vector<LogEntry> Good(const Read& read)
    {
        std::vector<LogEntry> good;
        for (size_t i = 0; i < read.records.size(); ++i)
            if (read.results[i])
                good.push_back(read.records[i]);
        return good;
    }
};

}  // namespace ADIFTest
