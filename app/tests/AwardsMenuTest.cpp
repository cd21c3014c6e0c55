// The Awards menu and "Update Packet DXCC Status" with the program's links in place.

#include "app/tests/ComposedTavo.h"
#include "awards/MAwards.h"
#include "core/MFiles.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "reports/MReports.h"
#include "reports/ReportForm.h"
#include "spots/Alert.h"

#include <QAction>
#include <QApplication>

namespace {

class AwardsMenuTest : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        LinksOnly();
    }
    void TearDown() override
    {
        MReports::ReportsCloseAll();
        ComposedTavo::TearDown();
    }
};

TEST_F(AwardsMenuTest, UpdatePacketStatusWritesTotalsAndTheChecklistsAreThere)
{
    LogForm& form = LoadWithQsos(3);
    for (const char* item : {"ReqCheckList", "ReqWASCheckList", "ReqWAZCheckList", "ReqIOTAChecklist",
                             "ReqCountyChecklist", "ReqDXCCCompareARRLBrevon", "ReqUpdatePacket"})
        EXPECT_FALSE(form.MenuItem(QString::fromLatin1(item))->property("notAvailable").toBool()) << item;

    const QString totals = MFiles::AppFilePath(QStringLiteral("Totals"), false);
    scope.ui.PushOK();
    Choose(QStringLiteral("ReqUpdatePacket"));
    const QByteArray text = TestSupport::ReadBytes(totals);
    EXPECT_TRUE(text.startsWith("       SSB  CW 160  80  40  30  20  17  15  12  10  6  TTY\r\n\r\n")) << text.left(200).constData();
    EXPECT_EQ(text.count("\r\n"), 2 + MPrefixes::Table().iCountryCount + (MPrefixes::Table().iCountryCount + 2) / 3);
    ASSERT_NE(MAwards::oAwardsStatus(1), nullptr);

    // The spots read the new file at their next line, every row's prefix known.
    QStringList notes;
    MAlerts::Links().StatusLine = [&notes](const QString& note) { notes << note; };
    EXPECT_EQ(MAlerts::StatusFileState(), MAlerts::StatusNotLoaded);
    EXPECT_TRUE(MAlerts::AlertLoadStatusFile());
    EXPECT_TRUE(notes.isEmpty()) << notes.join('|').toStdString();
    MAlerts::Links() = {};
    MAlerts::StatusFileMarkNotLoaded();

    // Closing the log drops the shared matrices.
    Choose(QStringLiteral("ReqFile(3)"));
    EXPECT_EQ(MAwards::oAwardsStatus(1), nullptr);
}

// The worked/confirmed reports, the need lists and the record sheet each open a report window on a log
// whose QSOs carry the award fields (the first one submitted for DXCC).
TEST_F(AwardsMenuTest, ReportsOpenFromTheMenu)
{
    LoadWithQsos(3);
    Dao::Database& db = *TavoDB::Get().oLogDatabase;
    db.Execute(QStringLiteral("UPDATE [Tavo] SET [Prefix] = 'W', [State] = 'CT', [County] = 'Hartford', [Zone] = 5, "
                              "[IOTA] = 'NA-001', [Grid] = 'FN31'"));
    db.Execute(QStringLiteral("INSERT INTO [Awards] ([TavoIndex], [ADate1], [ADate2], [ADate3]) "
                              "SELECT min(TavoIndex), 20240401, -2, -2 FROM [Tavo]"));
    auto windows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<ReportForm*>(w) && w->isVisible() ? 1 : 0;
        return n;
    };
    const char* const items[] = {"ReqDXCCWorked", "ReqWASWorked", "ReqWAZWorked", "ReqIOTAWorked", "ReqCountyWorked",
                                 "ReqGridsWorked", "ReqDXCCNeeded", "ReqWASNeeded", "ReqWAZNeeded", "ReqDXCCSubmitForms"};
    for (const char* item : items) {
        LogForm& form = *LogForm::Loaded();
        ASSERT_FALSE(form.MenuItem(QString::fromLatin1(item))->property("notAvailable").toBool()) << item;
        const int before = windows();
        scope.ui.ClearRecords();
        if (QByteArray(item) == "ReqDXCCSubmitForms") {
            scope.ui.PushOK();  // the report options
            scope.ui.PushText("Callsign1=W1AW");  // the submission form options
        } else {
            scope.ui.PushText("BandMode1");
        }
        Choose(QString::fromLatin1(item));
        EXPECT_EQ(windows(), before + 1) << item << ": " << qPrintable(scope.ui.Texts().join('|'));
    }
}

}  // namespace
