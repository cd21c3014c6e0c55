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

// A CW QSO of 15 January 2024 at 1200 on 7.025 with call, its lengths right.
inline QByteArray QsoItems(const QByteArray& call)
{
    return Item("CALL", call) + "<QSO_DATE:8>20240115<TIME_ON:4>1200<FREQ:5>7.025<MODE:2>CW";
}

// Five records, three with a NAME whose length does not fit: the second's reaches far past its record,
// the third's is below zero, the fifth's runs past the end of the file. The fourth holds a comment of
// 600 characters, where the second's length ends.
inline QByteArray LengthsPastTheirRecords()
{
    return QsoItems("K1AA") + "<EOR>\r\n" + QsoItems("K2BB") + "<NAME:400>" + QByteArray(100, 'n') + "<EOR>\r\n" +
           QsoItems("K3CC") + "<NAME:-5>abc<EOR>\r\n" + QsoItems("K4DD") + Item("COMMENT", QByteArray(600, 'c')) +
           "<EOR>\r\n" + QsoItems("K5EE") + "<NAME:99999>Bob <EOR>\r\n";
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
