// The rig reached through the links that start-up fills: a new QSO takes the radio's frequency and mode,
// and the port-conflict check sees the open rig port.

#include "app/TavoStartup.h"
#include "core/LogEntryDefaults.h"
#include "core/MCommon.h"
#include "logdb/QsoSources.h"
#include "logwindow/tests/LogFormFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "rig/RigPort.h"
#include "testsupport/FakeRadio.h"

namespace {

class RigLinksTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        MBandsModes::BandsModesInit();
        MPrefixes::TablesReset();
        RigPort::ResetCurrent();
        TavoStartup::LinksInstall();
    }
    void TearDown() override
    {
        RigPort::ResetCurrent();
        QsoSources::Seams() = QsoSources::Hooks();
        TavoStartup::Seams() = TavoStartup::Links();
        LogFormTest::TearDown();
        MBandsModes::Table() = MBandsModes::Tables();
    }

    FakeRadio radio;  // outlives the rig port, which the tear-down closes
};

}  // namespace

TEST_F(RigLinksTest, NewQsoTakesTheRadiosFrequencyAndMode)
{
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 3);
    radio.On("IF;", "IF00014025000" + QByteArray(16, '0') + "3" + QByteArray(7, '0') + ";");
    TavoInfo& info = TavoInfo::Current();
    info.sRigType = "Elecraft K2";
    info.iRigPort = 3;
    info.sRigBaud = "38400";
    info.bLogApplyDefaults = true;
    info.oLogDefaults->bUseRigFreq = info.oLogDefaults->bUseRigMode = true;

    NewLog("mylog.log");
    ProgramOptions::Current().sDefaultLogName = "mylog";
    LogForm& form = Load();
    Choose("ReqAddEntry");
    EXPECT_EQ(form.Field("FreqText")->text(), "14.025");
    EXPECT_EQ(form.Field("ModeText")->text(), "CW");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // The open rig port now holds port 3 against the other kinds.
    info.iPktPort = 1;
    EXPECT_FALSE(MCommon::PortConflictCheck("CW", 3));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith("The CW and Rig Control ports are both set to port number 3."));
}
