#pragma once
// LoTW tests: a new log with the test prefix file (W 291, VE 1, OK 503 with the single CQ zone 15) and
// Japan (JA 339, a country without a county list), the band, mode and county tables, a fixed clock
// (1 June 2024), helpers that store QSOs, and those that write LoTW report files and press buttons
// (LoTWReportFiles.h).

#include "core/ProgramOptions.h"
#include "logdb/tests/QsoFixture.h"
#include "lotw/tests/LoTWReportFiles.h"
#include "refdata/MCounties.h"
#include "testsupport/TestSupport.h"

#include <QFile>

namespace LoTWTest {

class Fixture : public LogDbTest::QsoFixture {
protected:
    Fixture()
    {
        QByteArray prefixes = LogDbTest::kPrefixes;
        prefixes.insert(prefixes.indexOf("OK,"), "JA,Japan,45,25,ADIF=339,\r\n    JA,JE,!\r\n");
        MPrefixes::TablesReset();
        TestSupport::WriteBytes(install.filePath(QStringLiteral("Prefixes")), prefixes);
        prefixesLoaded = MPrefixes::PrefixFileLoad();
        for (const char* name : {"Counties.lst", "Alaska.lst"})
            QFile::copy(TestSupport::BinDir() + QLatin1Char('/') + QLatin1String(name),
                        install.filePath(QLatin1String(name)));
        countiesLoaded = MCounties::CountiesInit();
    }

    void SetUp() override
    {
        LogDbTest::QsoFixture::SetUp();
        ASSERT_TRUE(countiesLoaded);
        NewLog();
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = DataPath(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    // A stored QSO with its station fields: "Zone=05;Grid=FN42" and the like.
    int32_t Store(const QString& call, const QString& date, const QString& time, const QString& mhz,
                  const QString& mode, const QString& prefix = QStringLiteral("W"))
    {
        LogEntry e = Qso(call, date, time, mhz, mode);
        e.x_prefix = prefix;
        return Save(e);
    }

    bool countiesLoaded = false;
};

}  // namespace LoTWTest
