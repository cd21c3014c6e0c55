/*
 * Fills the CW code's callback table in one pass and registers the CW keyboard window and the
 * options dialog. The callbacks that need settings or the data folder fetch the current options
 * object each time they run, so a later change to either is seen without installing the links
 * again.
 */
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
#include "cwdriver/SpeakerDevice.h"
#include "platform/PortMap.h"

namespace TavoCWLinks {

void Install()
{
    CWLinks::Links& links = CWLinks::Seams();
    links.Settings = [] { return CWSettingsOf(TavoInfo::Current()); };
    links.PortConflictCheck = MCommon::PortConflictCheck;
    links.FormSetup = MCommon::WindowSetup;
    links.KeyboardMenuCheck = [](bool checked) { MCommon::MenuChecksSet("ReqShowKeyboard", checked); };
    links.DataFolder = [] { return ProgramOptions::Current().sDataAreaName; };
    links.SerialDevice = [](int number) {
        return PortMap::DevicePath(number, ProgramOptions::Current().sDataAreaName);
    };
    links.SpeakerPresent = cwdriver::SpeakerDevice::Present;
    CWKBForm::Register(WindowRegistry::Current().oCWKBForm);
    LogForm::Seams().CWOptionsShow = [](QWidget* owner) { CWEnv::ShowFor(owner); };
}

}  // namespace TavoCWLinks
