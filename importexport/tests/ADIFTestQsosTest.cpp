// Records of the ADIF 3.1.6 test QSO file imported with the shipped reference data: what other
// programs write must be stored as it was meant, not sent to review. An excerpt (ADIFTestQsos.adi)
// shows the single cases; the whole file (ADIF_316_test_QSOs_2025_08_27.adi, or the copy that
// BREVON_ADIF_TEST_FILE names) is accounted for record by record, with the reasons of the reviews that
// remain. Both files are under the BSD licence beside them.

#include "importexport/ADIFFormat.h"
#include "importexport/ADIFOut.h"
#include "importexport/ImportDriver.h"
#include "importexport/tests/ADIFFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MCounties.h"
#include "refdata/MDX.h"

#include <QMap>

namespace ADIFTest {
namespace {

class TestQsos : public Fixture {
protected:
    TestQsos() : late(QDateTime(QDate(2025, 8, 28), QTime(12, 0), Qt::UTC))
    {
        ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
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
    QMap<QString, int> ImportSkippingReviews(const QString& path, ImportDriver::Counts* counts = nullptr)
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
        if (counts)
            *counts = driver.counts;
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

// The whole test file: every record is accounted for, and none goes to review. The QSOs above the
// frequencies the log holds are stored with their frequency unknown, and every QSO written out again
// has its frequency and band, those of unknown frequency from their notes.
TEST_F(TestQsos, WholeFileReviewReasons)
{
    const QString path = DataPath(QStringLiteral("official.adi"));
    TestSupport::WriteBytes(path, TestSupport::ReadBytes(OfficialTestFile()));
    ImportDriver::Counts c;
    EXPECT_EQ(ImportSkippingReviews(path, &c), (QMap<QString, int>{}));
    EXPECT_EQ(c.lRead + c.lUnreadable + c.lUnended + c.lNotStored, 6191);
    EXPECT_EQ(c.lRead, c.lAdded + c.lReplaced + c.lIgnored + c.lSkipped);
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo").toInt(), c.lAdded);
    EXPECT_EQ(c.lAdded, 6191);
    // The QSOs on the bands from 47 GHz up: frequency unknown, FREQ and BAND in the notes.
    EXPECT_EQ(Rows("SELECT count(*) FROM Tavo WHERE Frequency = -1 AND instr(Notes, 'Freq: ') > 0 AND "
                   "instr(Notes, ' Band: ') > 0"),
              "1051");

    // Written out again, every QSO has its frequency and band.
    LogRecords all;
    ASSERT_TRUE(all.SelectRecordsAll(&Db(), LogRecords::SelectSnapshot));
    int withFreq = 0, withBand = 0;
    LogEntry e;
    for (bool ok = all.MoveFirst(); ok && !all.IsEOF(); ok = all.MoveNext()) {
        ASSERT_TRUE(all.EntryLoadCurrent(e));
        const QString text = ADIFOut::RecordText(e);
        withFreq += text.contains("<FREQ:");
        withBand += text.contains("<BAND:");
    }
    EXPECT_EQ(withFreq, 6191);
    EXPECT_EQ(withBand, 6191);
}

}  // namespace
}  // namespace ADIFTest
