#pragma once
// ADIF tests: the log test fixture (prefix file with the US, Canada and a few others, band and mode
// tables, clock at 1 June 2024) with helpers that write a file and read every record of it.

#include "importexport/tests/ADIFRead.h"
#include "logdb/tests/QsoFixture.h"

#include <vector>

namespace ADIFTest {

// The public test QSO file of ADIF 3.1.6 (BSD licence beside it); BREVON_ADIF_TEST_FILE names another
// copy.
inline QString OfficialTestFile()
{
    const QByteArray env = qgetenv("BREVON_ADIF_TEST_FILE");
    return env.isEmpty() ? TestSupport::SourceDir() + QStringLiteral("/importexport/tests/ADIF_316_test_QSOs_2025_08_27.adi")
                         : QString::fromLocal8Bit(env);
}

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

    // The records of a file of these bytes, read where an inaccessible page follows the last byte.
    Read ReadBytes(const QByteArray& bytes) { return ReadGuarded(bytes, DataPath(QStringLiteral("t.adi"))); }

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
