// Records of the ADIF 3.1.6 test QSO file (ADIFTestQsos.adi, BSD licence in LICENSE-ADIFTestQsos.txt)
// imported with the shipped reference data: what other programs write must be stored as it was meant,
// not sent to review. A whole copy of the file can be run too (BREVON_ADIF_TEST_FILE names it): the
// review reasons that remain are listed with their counts.

#include "importexport/ADIFFormat.h"
#include "importexport/ImportDriver.h"
#include "importexport/tests/ADIFFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MDX.h"

#include <QMap>
#include <QProcessEnvironment>
#include <iostream>

namespace ADIFTest {
namespace {

class TestQsos : public Fixture {
protected:
    TestQsos() : late(QDateTime(QDate(2025, 8, 28), QTime(12, 0), Qt::UTC))
    {
        ProgramOptions::Current().sInstallAreaName = TestSupport::BinDir();
        MPrefixes::TablesReset();
        DXCallsigns::ResetCurrent();
        shippedLoaded = MDX::DXInit() && MCounties::CountiesInit();
        TavoInfo& info = TavoInfo::Current();
        info.sPktBaud = QStringLiteral("9600");  // the option file is written only with it
        info.iImportStationInfoSource = 3;
        NewLog();
    }
    ~TestQsos() override { MCounties::Data() = {}; }

    void SetUp() override { ASSERT_TRUE(shippedLoaded) << qPrintable(scope.ui.Texts().join('\n')); }

    // Imports a file, skipping every entry sent to review; the reasons of the reviews, with counts. A
    // reason is the status line's fault, or the box that told it.
    QMap<QString, int> ImportSkippingReviews(const QString& path)
    {
        scope.ui.PushOK();
        scope.ui.PushOK();
        scope.ui.PushOK();
        scope.ui.PushYes();
        scope.ui.PushText(path);
        QMap<QString, int> reasons;
        qsizetype comments = 0, boxes = 0;
        ImportDriver driver(ImportDriver::TypeADIF);
        driver.Review = [&](LogEntry&) {
            QString reason;
            for (qsizetype i = boxes; i < scope.ui.Records().size(); ++i)
                reason = scope.ui.Records()[i].text;
            for (qsizetype i = comments; i < window.comments.size(); ++i)
                if (window.comments[i].bits != 0)
                    reason = window.comments[i].text;
            comments = window.comments.size();
            boxes = scope.ui.Records().size();
            ++reasons[reason];
            return int(ImportDriver::ReviewSkip);
        };
        EXPECT_TRUE(driver.Run());
        return reasons;
    }

    Clock::ScopedFixed late;  // the test file's QSOs are of 2025
    bool shippedLoaded = false;
};

// A station of an entity without a state list keeps its subdivision; the District of Columbia keeps
// its code; boroughs too long for the county field keep a form every check accepts and are written
// out in full again; 8-character locators are kept; today's modes are known modes.
TEST_F(TestQsos, ExcerptIsStoredWithoutReview)
{
    const QString path = TestSupport::SourceDir() + QStringLiteral("/importexport/tests/ADIFTestQsos.adi");
    EXPECT_EQ(ImportSkippingReviews(path), (QMap<QString, int>{}));
    EXPECT_EQ(Rows("SELECT Call, Prefix, State, County, Grid, Mode FROM Tavo ORDER BY Call"),
              "G0CZG|G||||ARDOP / G9BRB|G|||IO83wj16|JT6M / HV6INC|HV||||FT4 / "
              "KL7AGN|KL7|AK|Prince of Wales-Hyde||JT6M / KL7AGQ|KL7|AK|Skagway||AM / KL7BZM|KL7|AK|||T10 / "
              "KL7BZP|KL7|AK|||QRA64 / OH0DAT|OH0||||OLIVIA / T7AAV|T7||||FT8 / W3HUR|W|DC|||JT44 / "
              "YV5GDR|YV|DC|||ROS");
    EXPECT_EQ(Rows("SELECT t.Call, s.MyState, s.MyCounty, s.MyGrid, s.MyPrefix FROM Tavo t JOIN StationInfo s "
                   "ON s.InfoIndex = t.InfoIndex WHERE s.MyState <> '' OR s.MyCounty <> '' OR s.MyGrid <> '' "
                   "ORDER BY t.Call"),
              "G0CZG|||IO83wj16| / KL7BZM|AK|Prince of Wales-Hyde||KL7 / KL7BZP|AK|Skagway||KL7 / OH0DAT|001|||OH0");
    EXPECT_EQ(MBandsModes::Table().ModeCount(), MBandsModes::Table().iModeCountBuiltIn);  // nothing added

    // Written out, the boroughs have their whole names again.
    EXPECT_EQ(ADIFFormat::CountyForADIF(QStringLiteral("Prince of Wales-Hyde")), "Prince of Wales-Hyder");
    EXPECT_EQ(ADIFFormat::CountyForADIF(QStringLiteral("Skagway")), "Skagway");
}

// The whole test file, when a copy is named: prints each review reason with its count.
TEST_F(TestQsos, WholeFileReviewReasons)
{
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("BREVON_ADIF_TEST_FILE"));
    if (path.isEmpty())
        GTEST_SKIP() << "BREVON_ADIF_TEST_FILE names no copy of the test QSO file";
    const QMap<QString, int> reasons = ImportSkippingReviews(path);
    int total = 0;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it) {
        std::cout << it.value() << "\t" << it.key().toStdString() << "\n";
        total += it.value();
    }
    std::cout << total << "\treviewed in all; " << Rows("SELECT count(*) FROM Tavo").toStdString() << " stored\n";
}

}  // namespace
}  // namespace ADIFTest
