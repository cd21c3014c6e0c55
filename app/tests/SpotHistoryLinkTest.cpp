// The View menu's spots history toggle, as start-up wires it: the dispatch makes the history window,
// hands it spots while it is open, and its close writes "histinfo.ini".

#include "app/TavoStartup.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "refdata/MBandsModes.h"
#include "spots/Alert.h"
#include "spots/SpotHistory.h"
#include "spots/SpotHistoryInfo.h"
#include "spots/SpotWindows.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(SpotHistoryLink, TheToggleOpensTheWindowThatTakesSpotsAndClosesIt)
{
    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
    MBandsModes::BandsModesInit();
    // The data folder has to be set before the window closes, because the test looks for the file
    // written then under this temporary path.
    ProgramOptions::Current().sDataAreaName = dir.path();
    TavoStartup::LinksInstall();
    ASSERT_TRUE(WindowRegistry::Current().SpotHistoryShow);

    ASSERT_TRUE(WindowRegistry::Current().SpotHistoryShow(true));
    EXPECT_TRUE(Tavo::Get().bSpotHistoryWindowOpen);
    // The cast gives null both for no window and for one of another type, so the assert must come
    // before the model is read.
    auto* window = dynamic_cast<SpotHistory*>(MSpotWindows::SpotHistory());
    ASSERT_NE(window, nullptr);
    auto spot = std::make_shared<Alert>();
    spot->sCallsign = QStringLiteral("QA1AA");
    spot->lFreqHz = 14025000;
    spot->dWhen = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    EXPECT_TRUE(MSpotWindows::SpotHistoryAdd(spot));
    EXPECT_EQ(window->Model().rowCount(), 1);

    WindowRegistry::Current().SpotHistoryShow(false);
    // No event loop runs in this test, so objects queued with deleteLater are destroyed only by
    // this call; the window pointer may dangle afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Tavo::Get().bSpotHistoryWindowOpen);
    EXPECT_TRUE(TestSupport::ReadBytes(dir.path() + "/histinfo.ini").startsWith("[Brevon Spots History]\r\n"));

    // These objects outlive the test, and the options still name a folder that is deleted when dir
    // goes out of scope.
    WindowRegistry::Reset();
    ProgramOptions::ResetCurrent();
    SpotHistoryInfo::Reset();
    TavoStartup::Seams() = TavoStartup::Links();
}
