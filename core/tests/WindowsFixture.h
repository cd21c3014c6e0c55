#pragma once
// A clean window world for the window-machinery tests: program options over temporary install and data
// folders, a fresh options object with the colours and clock of a first run, no windows registered, every
// open flag False, 15 twips per pixel, and a scripted Ui.

#include "core/MHookForm.h"
#include "core/MWheel.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/Twips.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(data.isValid());
        ProgramOptions::ResetCurrent();
        ProgramOptions& options = ProgramOptions::Current();
        options.sInstallAreaName = install.path();
        options.sDataAreaName = data.path();
        options.sIniFileName = QStringLiteral("Tavo.ini");
        options.bRunningAsExe = true;
        TavoInfo::ResetCurrent();
        TavoInfo& info = TavoInfo::Current();
        info.sPktBaud = QStringLiteral("9600");  // the option file is written only with a cluster baud rate
        info.lColorOtherFore = int32_t(0x80000008u);
        info.lColorOtherBack = int32_t(0x8000000Fu);
        info.lColorOtherFields = int32_t(0x80000005u);
        info.sClockFormat = QStringLiteral("ddd mmm dd - hh:mm");
        info.bClockUTC = true;
        info.bClockLog = info.bClockPacket = info.bClockHistory = true;
        Tavo::Reset();
        WindowRegistry::Reset();
        MHookForm::Reset();
        MWheel::Reset();
        Twips::SetPerPixel(15, 15);
    }

    void TearDown() override
    {
        MHookForm::Reset();
        MWheel::Reset();
        WindowRegistry::Reset();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
        Twips::SetPerPixel(0, 0);
    }

    QString OptionFile() const { return data.path() + QStringLiteral("/Tavo.ini"); }
    bool OptionFileWritten() const { return QFileInfo::exists(OptionFile()); }

    TestSupport::ScriptedUiScope scope;
    QTemporaryDir install;
    QTemporaryDir data;
};
