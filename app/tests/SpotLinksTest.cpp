// The spot map reached through the window registry that the main and cluster windows' menus use (the
// item is enabled while the cluster window is open), with the links that start-up fills.

#include "app/TavoStartup.h"
#include "core/Tavo.h"
#include "core/WindowRegistry.h"
#include "logwindow/tests/LogFormFixture.h"
#include "refdata/MBandsModes.h"
#include "spots/SpotActions.h"
#include "spots/SpotMap.h"
#include "spots/SpotMapObjects.h"
#include "spots/SpotWindows.h"

namespace {

class SpotLinksTest : public LogFormTest {
protected:
    void SetUp() override
    {
        LogFormTest::SetUp();
        MBandsModes::BandsModesInit();
        TavoStartup::LinksInstall();
    }
    void TearDown() override
    {
        MSpotWindows::SpotMapShow(false);
        MSpotWindows::Links() = MSpotWindows::LinkSet();
        SpotActions() = SpotActionLinks();
        TavoStartup::Seams() = TavoStartup::Links();
        LogFormTest::TearDown();
    }
};

}  // namespace

TEST_F(SpotLinksTest, RegistryOpensAndClosesTheSpotMap)
{
    LoadWithQsos(1);
    EXPECT_TRUE(SpotActions().RigInfoSet && SpotActions().RotorRotate && SpotActions().StartLogEntry);
    ASSERT_TRUE(WindowRegistry::Current().SpotMapShow);
    WindowRegistry::Current().SpotMapShow(true);
    ASSERT_TRUE(Tavo::Get().bSpotMapWindowOpen) << scope.ui.Texts().join("\n").toStdString();
    auto* map = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(map->Displays().Count(), 5);
    EXPECT_TRUE(LogForm::Loaded()->MenuItem("ReqShowSpotsMap")->isChecked());
    // The first opening makes the settings file with the "HF" set.
    EXPECT_TRUE(scope.ui.Texts().join('\n').contains("creating bandset \"HF\""));

    WindowRegistry::Current().SpotMapShow(false);
    EXPECT_FALSE(Tavo::Get().bSpotMapWindowOpen);
    EXPECT_FALSE(LogForm::Loaded()->MenuItem("ReqShowSpotsMap")->isChecked());
    EXPECT_TRUE(QFile::exists(DataPath("spotinfo.ini")));
}
