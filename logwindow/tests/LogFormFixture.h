#pragma once
// A clean world for the main log window: program options over a temporary data folder with the built
// program's folder as install folder, the options of a first run, no windows registered, every open flag
// False, 15 twips per pixel and a scripted Ui. Load() brings the window up as start-up does.

#include "core/MHookForm.h"
#include "core/MStatBar.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "platform/Twips.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class LogFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ProgramOptions::ResetCurrent();
        ProgramOptions& options = ProgramOptions::Current();
        options.sInstallAreaName = TestSupport::BinDir();
        options.sDataAreaName = data.path();
        options.sIniFileName = QStringLiteral("Tavo.ini");
        options.bRunningAsExe = true;
        Twips::SetPerPixel(15, 15);
        TavoInfo::ResetCurrent();
        TavoInfo::Current().ConfigRead();  // a first run: the defaults
        Tavo::Reset();
        WindowRegistry::Reset();
        MHookForm::Reset();
        LogForm::Seams() = LogForm::Links();
    }

    void TearDown() override
    {
        delete LogForm::Loaded();
        TavoDB::Reset();
        LogForm::Seams() = LogForm::Links();
        MHookForm::Reset();
        WindowRegistry::Reset();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
        Twips::SetPerPixel(0, 0);
    }

    LogForm& Load()
    {
        EXPECT_TRUE(LogForm::Load());
        return *LogForm::Loaded();
    }

    QString Status() const { return MStatBar::Panel(LogForm::Loaded(), 1)->text(); }
    QString DataPath(const QString& name) const { return data.path() + QLatin1Char('/') + name; }

    TestSupport::ScriptedUiScope scope;
    QTemporaryDir data;
};
