#pragma once
// ADIF tests: the log test fixture (prefix file with the US, Canada and a few others, band and mode
// tables, clock at 1 June 2024) with helpers that write a file and read every record of it.

#include "importexport/tests/ADIFRead.h"
#include "logdb/tests/QsoFixture.h"

#include <vector>

namespace ADIFTest {

// One data specifier with its value: <TAG:length>value.
inline QByteArray Item(const char* tag, const QByteArray& value)
{
    return QByteArray("<") + tag + ':' + QByteArray::number(value.size()) + '>' + value;
}

class Fixture : public LogDbTest::QsoFixture {
protected:
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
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
