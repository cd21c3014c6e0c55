#include "app/TavoCWLinks.h"

#include "core/FontInfo.h"
#include "core/MCommon.h"
#include "core/ProgramOptions.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logwindow/LogForm.h"
#include "cw/CWEnv.h"
#include "cw/CWKBForm.h"
#include "cw/CWSettings.h"
#include "cwdriver/PortMap.h"

namespace TavoCWLinks {

namespace {
CWSettings TavoSettings()
{
    TavoInfo& info = TavoInfo::Current();
    CWSettings s;
    s.sCWPort = &info.sCWPort;
    s.iCWPortNum = &info.iCWPortNum;
    s.iCWPortType = &info.iCWPortType;
    s.iCWSpeed = &info.iCWSpeed;
    s.iCWWeight = &info.iCWWeight;
    s.iCWTone = &info.iCWTone;
    s.bCWSidetoneEnable = &info.bCWSidetoneEnable;
    s.iCWSidetoneDevice = &info.iCWSidetoneDevice;
    s.bCWPTTEnable = &info.bCWPTTEnable;
    s.iCWPTTDelay = &info.iCWPTTDelay;
    s.lCWKBWindowTop = &info.lCWKBWindowTop;
    s.lCWKBWindowLeft = &info.lCWKBWindowLeft;
    s.lCWKBWindowHeight = &info.lCWKBWindowHeight;
    s.lCWKBWindowWidth = &info.lCWKBWindowWidth;
    s.oCWKBFont = info.oCWKBFont.get();
    s.sMyCallsign = &info.oStationInfo->sMyCallsign;
    s.iWinKeyType = &info.iWinKeyType;
    s.iWinKeyPaddleType = &info.iWinKeyPaddleType;
    s.iWinKeySideTone = &info.iWinKeySideTone;
    s.iWinKeyPinout = &info.iWinKeyPinout;
    s.bWinKeyPaddleReverse = &info.bWinKeyPaddleReverse;
    s.bWinKeyPaddleWatchdog = &info.bWinKeyPaddleWatchdog;
    s.bWinKeyAutoSpace = &info.bWinKeyAutoSpace;
    s.bWinKeyCTSpace = &info.bWinKeyCTSpace;
    s.iWinKeyWeight = &info.iWinKeyWeight;
    s.iWinKeyExtension = &info.iWinKeyExtension;
    s.iWinKeyCompensation = &info.iWinKeyCompensation;
    s.iWinKeyPTTLead = &info.iWinKeyPTTLead;
    s.iWinKeyPTTTail = &info.iWinKeyPTTTail;
    s.iWinKeyMinWPM = &info.iWinKeyMinWPM;
    s.iWinKeyMaxWPM = &info.iWinKeyMaxWPM;
    s.iWinKeyPotRange = &info.iWinKeyPotRange;
    s.bWinKey2Key1Out = &info.bWinKey2Key1Out;
    s.bWinKey2Key2Out = &info.bWinKey2Key2Out;
    s.bWinKey2PTT = &info.bWinKey2PTT;
    s.bWinKey2Sidetone = &info.bWinKey2Sidetone;
    s.bWinKey2SidetonePaddleOnly = &info.bWinKey2SidetonePaddleOnly;
    s.sCWMsgs = [](int index) -> QString& { return TavoInfo::Current().sCWMsgs(index); };
    s.ConfigCWPort = [](const QString& port, QString& error) {
        return TavoInfo::Current().ConfigCWPort(port, error);
    };
    s.ConfigWrite = [] { TavoInfo::Current().ConfigWrite(); };
    return s;
}
}  // namespace

void Install()
{
    CWLinks::Links& links = CWLinks::Seams();
    links.Settings = TavoSettings;
    links.PortConflictCheck = MCommon::PortConflictCheck;
    links.FormSetup = MCommon::FormSetup;
    links.KeyboardMenuCheck = [](bool checked) { MCommon::MenuChecksSet("ReqShowKeyboard", checked); };
    links.DataFolder = [] { return ProgramOptions::Current().sDataAreaName; };
    links.SerialDevice = [](int number) {
        return QString::fromStdString(
            cwdriver::PortMap::SerialDevice(ProgramOptions::Current().sDataAreaName.toStdString(), number));
    };
    CWKBForm::Register(WindowRegistry::Current().oCWKBForm);
    LogForm::Seams().CWOptionsShow = [](QWidget* owner) { CWEnv::ShowFor(owner); };
}

}  // namespace TavoCWLinks
