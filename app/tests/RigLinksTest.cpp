// The rig reached through the links that start-up fills: a new QSO takes the radio's frequency and mode,
// and the port-conflict check sees the open rig port.

#include "app/TavoStartup.h"
#include "core/LogEntryDefaults.h"
#include "core/MCommon.h"
#include "logdb/QsoSources.h"
#include "logwindow/tests/LogFormFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"
#include "core/Tavo.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"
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

TEST_F(RigLinksTest, RotorPortDialogsAndPanelFromTheMainWindow)
{
    ASSERT_TRUE(radio.IsOpen());
    radio.WritePortMap(data.path(), 4);
    TavoInfo& info = TavoInfo::Current();
    info.sRotorType = "Yaesu 800/1000/2700/2800";
    info.iRotorPort = 4;
    info.sRotorBaud = "4800";
    info.bEnableTestFeatures = true;
    NewLog("mylog.log");
    ProgramOptions::Current().sDefaultLogName = "mylog";
    LogForm& form = Load();

    // The pop-up's rotor item turns the rotor; the open rotor port then holds its number.
    form.Field("CallText")->setText("270");
    form.PopupBuild("CALLTEXT", -1);
    form.PopupCommand("ReqPopupRotor");
    ASSERT_TRUE(radio.WaitForBytes(7));
    EXPECT_EQ(radio.Received(), QByteArray("S\rM270\r"));
    EXPECT_FALSE(MCommon::PortConflictCheck("Rig", 4));

    scope.ui.ClearRecords();
    Choose("ReqOptsRig");
    Choose("ReqOptionsRotor");
    QStringList titles;
    for (const Ui::Record& r : scope.ui.Records())
        titles << r.title;
    EXPECT_EQ(titles, QStringList({"HF Rig Comm Port (None)", " Rotor Comm Port (Yaesu 800/1000/2700/2800)"}));

    Choose("ReqShowRigPanel");  // the item flips its own mark: the mark is the request
    EXPECT_TRUE(Tavo::Get().bRigPanelWindowOpen);
    EXPECT_TRUE(form.MenuItem("ReqShowRigPanel")->isChecked());
    Choose("ReqShowRigPanel");
    EXPECT_FALSE(Tavo::Get().bRigPanelWindowOpen);
    EXPECT_FALSE(form.MenuItem("ReqShowRigPanel")->isChecked());
    RotorPort::ResetCurrent();
}
