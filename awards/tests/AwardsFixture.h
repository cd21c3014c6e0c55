#pragma once
// The award tests: the report test folders with a small country table of thirteen countries (two of
// them deleted), the US states, a short county list, a log opened fresh and helpers that store QSOs
// straight into its tables and select them.

#include "awards/AwardsStatus.h"
#include "awards/MAwards.h"
#include "refdata/MCounties.h"
#include "reports/tests/ReportsFixture.h"

namespace AwardsTest {

// The log tests' countries with Tuvalu added among the current ones.
inline QByteArray Countries()
{
    QByteArray text = LogDbTest::kPrefixes;
    text.insert(text.indexOf("VE,"), "T2,Tuvalu,65,31,ADIF=282,\r\n    T2,!\r\n");
    return text;
}

class Fixture : public ReportsTest::Fixture {
protected:
    Fixture()
    {
        MAwards::AwardsStatusReset();
        MPrefixes::TablesReset();
        TestSupport::WriteBytes(install.filePath(QStringLiteral("Prefixes")), Countries());
        TestSupport::WriteBytes(install.filePath(QStringLiteral("Counties.lst")),
                                "CT Hartford\r\nCT Litchfield\r\nIL Cook\r\n");
        prefixesLoaded = MPrefixes::PrefixFileLoad();
        MCounties::CountyListLoad();
        NewLog();
    }
    ~Fixture() override
    {
        MAwards::AwardsStatusReset();
        MCounties::Data() = MCounties::Lists();
    }

    static int Country(const char* prefix) { return MPrefixes::PrefixToIndex(QString::fromLatin1(prefix)); }

    // A QSO stored straight into the tables (no change mark): kHz, mode, prefix and the named fields of
    // Tavo ("QSLRcvd", "State" ...) and of Awards ("ADate1" ...).
    int32_t Insert(int32_t date, int kHz, const char* mode, const char* prefix, const QVariantMap& more = {},
                   const char* call = "XX1X")
    {
        QStringList names{"Date", "When", "Time", "Call", "Frequency", "Mhz", "Mode", "Prefix", "InfoIndex"};
        QVariantList values{date, double(date) * 100000 + 1200, 1200, QString::fromLatin1(call), kHz, kHz / 1000,
                            QString::fromLatin1(mode), QString::fromLatin1(prefix), 1};
        QStringList awardNames;
        QVariantList awardValues;
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("ADate"))) {
                awardNames << it.key();
                awardValues << it.value();
            } else {
                names << it.key();
                values << it.value();
            }
        }
        auto insert = [this](const QString& table, const QStringList& fields, const QVariantList& params) {
            QStringList marks;
            for (int i = 0; i < fields.size(); ++i)
                marks << QStringLiteral("?");
            Db().Execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                             .arg(table, fields.join(QStringLiteral("], [")), marks.join(QStringLiteral(", "))),
                         params);
        };
        insert(QStringLiteral("Tavo"), names, values);
        const int32_t index = Db().OpenRecordset("SELECT max(TavoIndex) FROM Tavo", Dao::RecordsetType::Snapshot)->Value(0).toInt();
        if (!awardNames.isEmpty())
            insert(QStringLiteral("Awards"), QStringList{"TavoIndex"} + awardNames, QVariantList{index} + awardValues);
        return index;
    }

    // All QSOs, as a report selects them.
    std::unique_ptr<LogRecords> All()
    {
        auto records = std::make_unique<LogRecords>();
        EXPECT_TRUE(records->SelectRecordsBySQL(&Db(), LogSQL::FourTableJoin(), LogRecords::SelectSnapshot));
        return records;
    }

    // Builds a matrix of a type over all QSOs.
    AwardsStatus Built(int type, bool includeLOTW = false)
    {
        AwardsStatus status;
        status.Initialize(type);
        auto records = All();
        EXPECT_TRUE(status.CreateSummary(*records, includeLOTW)) << qPrintable(scope.ui.Texts().join('\n'));
        return status;
    }

    // A report window's lines as saved to a file (headings included, trailing blanks dropped), without
    // line ends.
    QStringList SavedLines(ReportForm* report, const QString& name)
    {
        const QString path = DataPath(name);
        EXPECT_TRUE(report->ReportSaveAs(path));
        return QString::fromLatin1(TestSupport::ReadBytes(path)).split(QStringLiteral("\r\n"));
    }

    // The workbooks handed to the desktop, in order.
    QStringList OpenedWorkbooks() const
    {
        QStringList paths;
        for (const Ui::Record& r : scope.ui.Records())
            if (r.style == Ui::KindOpenUrl)
                paths << r.text;
        return paths;
    }

    // The status names of a row over columns 1 to the last, joined by blanks.
    static QString Row(const AwardsStatus& status, int row)
    {
        QStringList names;
        for (int k = 1; k <= status.iLastBandMode; ++k)
            names << AwardsStatus::GetStatusName(status.GetStatus(row, k));
        return names.join(QLatin1Char(' '));
    }
};

}  // namespace AwardsTest
