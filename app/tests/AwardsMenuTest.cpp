// The Awards menu and "Update Packet DXCC Status" with the program's links in place.

#include "app/TavoStartup.h"
#include "awards/MAwards.h"
#include "core/MFiles.h"
#include "logwindow/tests/LogFormFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "spots/Alert.h"

#include <QAction>

namespace {

class AwardsMenuTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        MBandsModes::BandsModesInit();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());  // the program's own prefix file
        TavoStartup::LinksInstall();
    }
    void TearDown() override
    {
        MAwards::AwardsStatusReset();
        MPrefixes::TablesReset();
        LogFormTest::TearDown();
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

}  // namespace
