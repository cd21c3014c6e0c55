#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "refdata/MBandsModes.h"
#include "platform/Clock.h"
#include "spots/Alert.h"
#include "spots/SpotActions.h"
#include "spots/SpotBandSets.h"
#include "spots/SpotMap.h"
#include "spots/SpotMapInfo.h"
#include "spots/SpotMapObjects.h"
#include "spots/SpotWindows.h"
#include "spots/Spots.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC);

class SpotMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MBandsModes::BandsModesInit();
        Twips::SetPerPixel(15, 15);
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        SpotMapObjects::Release();
        SpotMap::KeyCounterReset();
        ProgramOptions::Current().sDataAreaName = dir.path();
        Clock::SetFixed(now);
        SpotActions() = SpotActionLinks();
        SpotActions().RigInfoSet = [this](int64_t hz, const QString& mode) {
            tuned << QStringLiteral("%1 %2").arg(hz).arg(mode);
            return true;
        };
        SpotActions().RotorRotate = [this](const QString& to) { rotor << to; };
        SpotActions().PacketKey = [this](int c) { typed += QChar(c); };
    }
    void TearDown() override
    {
        map.reset();
        SpotMapObjects::Release();
        Clock::Reset();
        SpotActions() = SpotActionLinks();
        ProgramOptions::ResetCurrent();
        Twips::SetPerPixel(0, 0);
    }

    void WriteSettings(const QStringList& extra, const QString& bands = "Spot=20,True,True,5,14000,14350|"
                                                                       "Spot=15,True,True,7,21000,21450")
    {
        QStringList lines = {"[Brevon Spots Map]", "SpotsWindowHeight=6000", "SpotsWindowWidth=9000"};
        lines << extra << "SpotSetCurrent=Test" << "SpotSet=Test" << bands.split('|');
        TextFile::WriteLines(dir.filePath("spotinfo.ini"), lines);
    }
    SpotMap& Open()
    {
        map = std::make_unique<SpotMap>();
        EXPECT_TRUE(map->Setup());
        map->show();
        EXPECT_TRUE(map->SpotsRedrawAll());
        return *map;
    }
    AlertRef Spotted(const QString& call, int64_t hz, float heading = -1)
    {
        auto alert = std::make_shared<Alert>();
        alert->sCallsign = call;
        alert->lFreqHz = hz;
        alert->iNeedStatus = Alert::NeedNeeded;
        alert->dWhen = now;
        alert->sMode = "CW";
        alert->xHeading = heading;
        alert->sAlertMessage = "Needed";
        return alert;
    }
    Spots& List() { return SpotMapObjects::oSpots(); }
    SpotMapInfo& Info() { return SpotMapObjects::oSpotMapInfo(); }
    QStringList Keys()
    {
        QStringList keys;
        for (int i = 1; i <= List().Count(); ++i)
            keys << List().Item(i)->sKey;
        return keys;
    }
    QString VisibleCaptions(const QList<Ui::MenuLine>& lines)
    {
        QStringList captions;
        for (const Ui::MenuLine& line : lines)
            if (line.visible)
                captions << line.caption;
        return captions.join('|');
    }

    QTemporaryDir dir;
    TestSupport::ScriptedUiScope ui;
    std::unique_ptr<SpotMap> map;
    // The spots' clock: pinned, moved on by NowSet.
    QDateTime now = kNow;
    void NowSet(const QDateTime& t)
    {
        now = t;
        Clock::SetFixed(t);
    }
    QStringList tuned, rotor;
    QString typed;
};

TEST_F(SpotMapTest, RepeatedCallUpdatesNearbyAndReplacesFurtherAway)
{
    WriteSettings({});
    Open();
    const AlertRef first = Spotted("Q9XYZ", 14025000);
    ASSERT_TRUE(map->SpotAdd(first));
    NowSet(now.addSecs(20));
    ASSERT_TRUE(map->SpotAdd(Spotted("q9xyz ", 14026900)));
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(List().Item(1)->oAlert->lFreqHz, 14026900);
    EXPECT_EQ(List().Item(1)->oAlert->dWhen, now);
    EXPECT_EQ(first->lFreqHz, 14025000) << "the map changes its own record, not the one it was handed";
    const int32_t left = List().Item(1)->lSpotLeft;
    EXPECT_GT(left, 0);

    // 2000 Hz from the updated frequency: a new spot in its place, highlighted.
    ASSERT_TRUE(map->SpotAdd(Spotted("Q9XYZ", 14028900)));
    EXPECT_EQ(Keys(), QStringList({"2"}));
    EXPECT_TRUE(List().Item(1)->bHighLight);
    // 95 kHz away: replaced; on another band: both kept.
    ASSERT_TRUE(map->SpotAdd(Spotted("Q9XYZ", 14123900)));
    EXPECT_EQ(Keys(), QStringList({"3"}));
    ASSERT_TRUE(map->SpotAdd(Spotted("Q9XYZ", 21025000)));
    EXPECT_EQ(Keys(), QStringList({"3", "4"}));
    EXPECT_TRUE(ui.ui.Texts().isEmpty()) << ui.ui.Texts().join('\n').toStdString();
}

TEST_F(SpotMapTest, CapRemovesTheOldestAndKeysWrap)
{
    WriteSettings({"SpotsMax=3"});
    Open();
    SpotMap::KeyCounterReset(999998);
    for (const char* call : {"A1A", "B1B", "C1C", "D1D"})
        ASSERT_TRUE(map->SpotAdd(Spotted(call, 14100000)));
    EXPECT_EQ(Keys(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(List().Item(1)->oAlert->sCallsign, "B1B");
    // A spot on a band no strip shows is listed and counts.
    ASSERT_TRUE(map->SpotAdd(Spotted("E1E", 7010000)));
    EXPECT_EQ(List().Count(), 3);
    EXPECT_EQ(List().Item(3)->iDisplayIndex, 0);
}

// The ages count the time that passes: a wall clock set back an hour (a time server's step) just after
// the spots came changes neither when they lose their highlight nor when they go.
TEST_F(SpotMapTest, TickUnhighlightsThenRemovesOnlyAfterTheLifetime)
{
    WriteSettings({"SpotsDuration=30", "SpotsHighlight=3"});
    Open();
    for (const int step : {0, -3600}) {
        SCOPED_TRACE(step);
        NowSet(kNow);
        ASSERT_TRUE(map->SpotAdd(Spotted("A1A", 14100000)));
        ASSERT_TRUE(map->SpotAdd(Spotted("E1E", 7010000)));  // on no strip
        EXPECT_TRUE(map->SpotTimer()->isActive());
        EXPECT_EQ(map->SpotTimer()->interval(), SpotMap::kTickMs);
        const QDateTime stepped = kNow.addSecs(step);
        NowSet(stepped);
        map->TimerTick();
        NowSet(stepped.addSecs(3));
        map->TimerTick();
        EXPECT_TRUE(List().Item(1)->bHighLight);
        NowSet(stepped.addSecs(4));
        map->TimerTick();
        EXPECT_FALSE(List().Item(1)->bHighLight);
        NowSet(stepped.addSecs(30));
        map->TimerTick();
        EXPECT_EQ(List().Count(), 2);
        NowSet(stepped.addSecs(31));
        map->TimerTick();
        EXPECT_EQ(List().Count(), 0);
        EXPECT_TRUE(map->SpotTimer()->isActive());
    }
}

// With the shipped settings a spot stays its whole lifetime from its arrival, whatever second of its stamp's
// minute it arrives in (the stamp "hhmmZ" tells only the minute); one relayed in a later minute ages from
// the end of its own minute.
TEST_F(SpotMapTest, ShippedLifetimeCountsFromArrivalWithinTheStampsMinute)
{
    QFile::copy(TestSupport::SourceDir() + "/data/spotinfo.ini", dir.filePath("spotinfo.ini"));
    Open();
    const int32_t lifetime = Info().lSpotLifetime;
    EXPECT_EQ(lifetime, 30 * 60);
    const struct {
        int arrivesAfter;  // seconds after the stamp's minute began
        int agesFrom;
        bool bold;         // new on arrival (the shipped highlight is 3 seconds)
    } cases[] = {{10, 10, true}, {50, 50, true}, {150, 60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrivesAfter);
        const QDateTime stamp = kNow.addSecs(3600);
        NowSet(stamp.addSecs(c.arrivesAfter));
        const AlertRef spot = Spotted("A1A", 14100000);
        spot->dWhen = stamp;
        ASSERT_TRUE(map->SpotAdd(spot));
        map->TimerTick();
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(List().Item(1)->bHighLight, c.bold);
        NowSet(stamp.addSecs(c.agesFrom + lifetime));
        map->TimerTick();
        EXPECT_EQ(List().Count(), 1);
        NowSet(stamp.addSecs(c.agesFrom + lifetime + 1));
        map->TimerTick();
        EXPECT_EQ(List().Count(), 0);
    }
}

TEST_F(SpotMapTest, LayoutFollowsTheShownBands)
{
    WriteSettings({"SpotsHorizontal=True"}, "Spot=20,True,True,5,14000,14350|Spot=15,True,True,7,21000,21450|"
                                            "Spot=10,True,True,9,28000,28500|Spot=12,False,True,8,24890,24990");
    Open();
    ASSERT_EQ(map->Displays().Count(), 3);
    EXPECT_EQ(map->windowTitle(), " Spots Map - Test");
    auto* all = map->findChild<QAction*>("ViewBand0");
    auto* ten = map->findChild<QAction*>("ViewBand3");
    EXPECT_FALSE(all->isEnabled());
    EXPECT_TRUE(ten->isVisible() && ten->isChecked());
    EXPECT_EQ(ten->text(), "10");
    EXPECT_FALSE(map->findChild<QAction*>("ViewBand4")->isVisible());  // not enabled
    EXPECT_FALSE(map->findChild<QAction*>("ViewBand5")->isVisible());  // beyond the set

    // Shrunk below the minimum: three horizontal strips need dy + 3400 twips and dx + 5200.
    map->resize(100, 100);
    map->SpotsRedrawAll();
    const int dyPx = map->height() - map->centralWidget()->height();
    EXPECT_GE(map->height(), dyPx + 3400 / 15);
    EXPECT_GE(map->width(), 5200 / 15);

    // Hiding a band enables "&All"; hiding every band leaves only the frame.
    ten->trigger();
    EXPECT_EQ(map->Displays().Count(), 2);
    EXPECT_TRUE(all->isEnabled());
    map->findChild<QAction*>("ViewBand1")->trigger();
    map->findChild<QAction*>("ViewBand2")->trigger();
    EXPECT_EQ(map->Displays().Count(), 0);
    EXPECT_EQ(map->width(), 5000 / 15);
    all->trigger();
    EXPECT_EQ(map->Displays().Count(), 3);
    EXPECT_FALSE(all->isEnabled());

    // A minimised window is not redrawn.
    map->showMinimized();
    const auto before = map->Displays().Item(1);
    map->findChild<QAction*>("ReqVertical")->trigger();
    EXPECT_EQ(map->Displays().Item(1), before);
    EXPECT_FALSE(Info().bSpotsHorizontal);
}

TEST_F(SpotMapTest, PopupOffersWhatTheTargetAllows)
{
    WriteSettings({});
    TavoInfo::Current().iRotorPort = 1;
    TavoInfo::Current().sRigType = "Rig";
    TavoInfo::Current().iRigPort = 2;
    Open();
    ASSERT_TRUE(map->SpotAdd(Spotted("Q9XYZ", 14175000, 350.7f)));
    const SpotRef spot = List().Item(1);
    ASSERT_GT(spot->lSpotWidth, 0);

    // Nothing found yet: only Cancel and Help.
    map->MapMouseMove(5, 5);
    EXPECT_EQ(VisibleCaptions(map->PopupLines()), "Cancel|Help");

    const double x = spot->lSpotLeft + spot->lSpotWidth / 2.0;
    const double y = spot->lSpotTop + spot->lSpotHeight / 2.0;
    map->MapMouseMove(x, y);
    EXPECT_EQ(map->StatusText(1), "Q9XYZ");
    EXPECT_EQ(map->StatusText(2), "14.175");
    EXPECT_EQ(map->StatusText(3), "15:00");
    EXPECT_EQ(map->StatusText(4), "Needed");
    ui.ui.PushText("Set Rotor to 170\u00b0 (long path)");
    map->PopupDisplay("Form");
    const QString deg = QString(QChar(0xB0));
    EXPECT_EQ(VisibleCaptions(map->PopupLines()),
              "Set Rig to 14.175|Set Rotor to 350" + deg + " (short path)|Set Rotor to 170" + deg
                  + " (long path)|-|Show QSOs+Check Call for Q9XYZ|Set #him to Q9XYZ|-|Cancel|Help");
    EXPECT_EQ(rotor, QStringList({"170"}));
    map->PopupChoose("ReqPopupSetHim");
    EXPECT_EQ(Tavo::Get().sHimCall, "Q9XYZ");
    // The rig server's rig needs no rig type.
    TavoInfo::Current().sRigType.clear();
    TavoInfo::Current().sRigVia = "OmniRig1";
    EXPECT_TRUE(VisibleCaptions(map->PopupLines()).startsWith("Set Rig to 14.175|"));
    TavoInfo::Current().sRigType = "Rig";

    // With a log open the log entries show; the pointer leaving the spot keeps the status bar.
    Tavo::Get().sCurrentLogPath = "/tmp/x.log";
    map->MapMouseMove(5, 5);
    EXPECT_EQ(map->StatusText(1), "Q9XYZ");
    map->PopupDisplay("Other");
    EXPECT_TRUE(VisibleCaptions(map->PopupLines()).contains("Start Log Entry for Q9XYZ"));

    // On a strip's scale: the frequency under the pointer, no call entries; tuning takes the derived mode.
    const SpotDisplay& strip = *map->Displays().Item(1);
    map->MapMouseMove(strip.ScaleX() - 100, strip.ScaleY() + strip.ScaleLength() / 2.0);
    ASSERT_FALSE(map->StatusText(5).isEmpty());
    map->PopupDisplay("Form");
    const QList<Ui::MenuLine> lines = map->PopupLines();
    EXPECT_TRUE(VisibleCaptions(lines).startsWith("Set Rig to 14.1")) << VisibleCaptions(lines).toStdString();
    EXPECT_FALSE(VisibleCaptions(lines).contains("Set #him"));
    EXPECT_FALSE(VisibleCaptions(lines).contains("Rotor")) << VisibleCaptions(lines).toStdString();
    map->PopupChoose("ReqPopupRig");
    ASSERT_EQ(tuned.size(), 1);
    EXPECT_TRUE(tuned[0].startsWith("141")) << tuned[0].toStdString();
    EXPECT_FALSE(tuned[0].endsWith(' '));

    // Double-click on the window tunes to the strip position hovered last.
    map->MapDoubleClick();
    EXPECT_EQ(tuned.size(), 2);
}

TEST_F(SpotMapTest, FrequencyTextAndKeys)
{
    SpotMapObjects::oSpotMapInfo().SetDefaults();
    EXPECT_EQ(SpotMap::FrequencyText(500000), ".500");
    EXPECT_EQ(SpotMap::FrequencyText(14026900), "14.027");
    Info().bSpotsMHz = false;
    EXPECT_EQ(SpotMap::FrequencyText(14025500), "14026");
    EXPECT_EQ(SpotMap::FrequencyText(14024500), "14024");

    WriteSettings({});
    Open();
    map->MapKeyDown('V', 4);   // Alt+V is the menu's
    map->MapKeyDown(16, 1);    // Shift alone
    map->MapKeyDown('A', 0);
    map->MapKeyDown('B', 1);
    EXPECT_EQ(typed, "aB");
    // A double-click on the status bar without anything hovered beeps and tunes nothing.
    map->StatusDoubleClick();
    EXPECT_TRUE(tuned.isEmpty());
}

TEST_F(SpotMapTest, ClosingSavesPlacementAndReleasesEverything)
{
    WriteSettings({});
    Open();
    map->SpotAdd(Spotted("A1A", 14100000));
    map->findChild<QAction*>("ReqHorizontal")->trigger();
    map->close();
    EXPECT_EQ(SpotMapObjects::oSpots().Count(), 0);
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(dir.filePath("spotinfo.ini"), lines));
    EXPECT_TRUE(lines.contains("SpotsHorizontal=True"));
    EXPECT_TRUE(lines.contains("SpotSetCurrent=Test"));
    EXPECT_TRUE(lines.contains(QStringLiteral("SpotsWindowWidth=%1").arg(map->width() * 15)));
}

TEST_F(SpotMapTest, OpensThroughTheDispatchWithTheRecentSpotsAndClosesItsFlag)
{
    WriteSettings({});
    MAlerts::RecentRing& ring = MAlerts::Recent();
    const MAlerts::RecentRing saved = ring;
    ring = MAlerts::RecentRing();
    ring.oRecentAlerts[1] = Spotted("A1A", 14100000);
    ring.oRecentAlerts[2] = Spotted("B1B", 21100000);
    ring.oRecentAlerts[3] = Spotted("A1A", 14101000);
    ring.oRecentAlerts[3]->dWhen = kNow.addSecs(-60);
    ring.iRecentCount = 3;
    MSpotWindows::Links().MapCreate = [] { return new SpotMap(); };
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    EXPECT_TRUE(Tavo::Get().bSpotMapWindowOpen);
    auto* open = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->Displays().Count(), 2);
    ASSERT_EQ(List().Count(), 2);
    // The repeated call took the replayed record's own time, not the clock.
    EXPECT_EQ(List().Item(1)->oAlert->lFreqHz, 14101000);
    EXPECT_EQ(List().Item(1)->oAlert->dWhen, kNow.addSecs(-60));
    EXPECT_GT(List().Item(2)->lSpotWidth, 0);
    // Opened again while open: the spots and the settings in use stay.
    open->findChild<QAction*>("ViewBand2")->trigger();
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    EXPECT_EQ(MSpotWindows::SpotMap(), open);
    EXPECT_EQ(open->Displays().Count(), 1);
    EXPECT_EQ(List().Count(), 2);

    open->close();
    EXPECT_FALSE(Tavo::Get().bSpotMapWindowOpen);
    EXPECT_EQ(MSpotWindows::SpotMap(), nullptr);
    MSpotWindows::Links().MapCreate = nullptr;
    ring = saved;
}

// Once the ring of recent spots has wrapped, a map opened then is still handed the spots oldest first:
// a station spotted twice shows where it was spotted last, and a double-click tunes there. The ring's own
// records, which the duplicate check reads, keep what the cluster said.
TEST_F(SpotMapTest, AMapOpenedAfterTheRingWrappedShowsEachStationsNewestSpot)
{
    WriteSettings({});
    const struct {
        int64_t firstHz;
        int64_t laterHz;
    } cases[] = {
        {14025000, 14026500},  // close: the later spot updates the earlier label
        {14025000, 14030000},  // moved 5 kHz: the later spot replaces it
    };
    MSpotWindows::Links().MapCreate = [] { return new SpotMap(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.laterHz);
        MAlerts::Recent() = MAlerts::RecentRing();
        for (int n = 1; n <= 30; ++n) {
            const bool station = n == 10 || n == 28;
            AlertRef spot = Spotted(station ? QStringLiteral("DL1ABC") : QStringLiteral("QC%1A").arg(n),
                                    station ? (n == 10 ? c.firstHz : c.laterHz) : 14100000 + n * 5000);
            spot->dWhen = now.addSecs(n - 30);
            MAlerts::AlertRecentAdd(spot);
        }
        std::vector<Alert> before;
        for (const AlertRef& spot : MAlerts::RecentInOrder())
            before.push_back(*spot);

        ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
        auto* open = dynamic_cast<SpotMap*>(MSpotWindows::SpotMap());
        ASSERT_TRUE(open);
        QList<SpotRef> station;
        for (int i = 1; i <= List().Count(); ++i)
            if (List().Item(i)->oAlert->sCallsign == "DL1ABC")
                station << List().Item(i);
        ASSERT_EQ(station.size(), 1);
        EXPECT_EQ(station[0]->oAlert->lFreqHz, c.laterHz);
        ASSERT_GT(station[0]->lSpotWidth, 0);
        tuned.clear();
        open->MapMouseMove(station[0]->lSpotLeft + station[0]->lSpotWidth / 2.0,
                           station[0]->lSpotTop + station[0]->lSpotHeight / 2.0);
        open->MapDoubleClick();
        EXPECT_EQ(tuned, QStringList{QStringLiteral("%1 CW").arg(c.laterHz)});

        const std::vector<AlertRef> after = MAlerts::RecentInOrder();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i]->lFreqHz, before[i].lFreqHz) << after[i]->sCallsign.toStdString();
            EXPECT_EQ(after[i]->dWhen, before[i].dWhen) << after[i]->sCallsign.toStdString();
        }
        open->close();
    }
    MSpotWindows::Links().MapCreate = nullptr;
    MAlerts::Recent() = MAlerts::RecentRing();
}

TEST_F(SpotMapTest, UnreadableSettingsFolderStillOpensWithTheDefaults)
{
    ProgramOptions::Current().sDataAreaName = dir.filePath("none");
    Open();
    EXPECT_EQ(map->Displays().Count(), 5);
    EXPECT_EQ(ui.ui.Texts().size(), 2);
}

}  // namespace

// Hiding every band shrinks the window to its frame; showing them again grows it to the minimum for them
// with strips that fill it. After a hand resize the same holds, and no zero size is set or stored.
TEST_F(SpotMapTest, AllBandsHiddenThenShownAgainGiveAWholeMap)
{
    WriteSettings({"SpotsHorizontal=True"});
    Open();
    auto* all = map->findChild<QAction*>("ViewBand0");
    const auto hideAll = [&] {
        for (int i = 1; i <= 2; ++i)
            map->findChild<QAction*>(QStringLiteral("ViewBand%1").arg(i))->trigger();
        QCoreApplication::processEvents();
    };
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        const int framePx = map->height() - map->centralWidget()->height();
        ASSERT_EQ(map->Displays().Count(), 2);
        EXPECT_GE(map->height(), framePx + (3 * 100 + 2 * 1000) / 15);
        EXPECT_GE(map->width(), 5200 / 15);
        const SpotDisplay& first = *map->Displays().Item(1);
        const SpotDisplay& last = *map->Displays().Item(2);
        EXPECT_GT(last.ScaleY(), first.ScaleY());
        EXPECT_LT(last.ScaleY() / 15, map->centralWidget()->height());
        EXPECT_GT(last.ScaleLength(), 0);
        EXPECT_TRUE(map->isVisible());
    };

    hideAll();
    EXPECT_EQ(map->Displays().Count(), 0);
    EXPECT_GT(map->height(), 0);
    all->trigger();
    expectWhole("after all bands shown again");

    map->resize(map->width() + 120, map->height() + 200);
    QCoreApplication::processEvents();
    hideAll();
    EXPECT_GT(map->width(), 0);
    EXPECT_GT(map->height(), 0);
    EXPECT_TRUE(map->isVisible());
    all->trigger();
    expectWhole("after a hand resize");

    hideAll();
    map->close();
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(dir.filePath("spotinfo.ini"), lines));
    EXPECT_FALSE(lines.contains("SpotsWindowWidth=0"));
    EXPECT_FALSE(lines.contains("SpotsWindowHeight=0"));

    // A zero size stored by an earlier version opens the map at its first-use size.
    map.reset();
    SpotMapObjects::Release();
    lines.replaceInStrings(QRegularExpression("^SpotsWindowWidth=.*"), "SpotsWindowWidth=0");
    lines.replaceInStrings(QRegularExpression("^SpotsWindowHeight=.*"), "SpotsWindowHeight=600");
    lines.replaceInStrings(QRegularExpression("^(Spot=\\d+,True),False,"), "\\1,True,");
    ASSERT_TRUE(TextFile::WriteLines(dir.filePath("spotinfo.ini"), lines));
    Open();
    EXPECT_EQ(map->Displays().Count(), 2);
    EXPECT_NEAR(map->width(), 10000 / 15, 1);
}

// A map with no band to show shrinks to its frame, but that strip is never the size it stores: an empty
// band set, or every band hidden, closes with the size the window had before, and the next open has a map.
TEST_F(SpotMapTest, AWindowShrunkForWantOfBandsStoresItsSizeBefore)
{
    struct Case {
        const char* bands;
        bool hideAll;
    } cases[] = {{"Spot=20,True,True,5,14000,14350", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bands);
        map.reset();
        SpotMapObjects::Release();
        WriteSettings({}, QString::fromLatin1(c.bands));
        Open();
        // The size stored in the settings file, or the window's own once it showed a band.
        const QSize before = c.hideAll ? map->size() : QSize(9000 / 15, 6000 / 15);
        if (c.hideAll)
            map->findChild<QAction*>("ViewBand1")->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(map->Displays().Count(), 0);
        EXPECT_LT(map->height(), before.height());
        map->close();
        QStringList lines;
        ASSERT_TRUE(TextFile::ReadLines(dir.filePath("spotinfo.ini"), lines));
        EXPECT_TRUE(lines.contains(QStringLiteral("SpotsWindowWidth=%1").arg(before.width() * 15)));
        EXPECT_TRUE(lines.contains(QStringLiteral("SpotsWindowHeight=%1").arg(before.height() * 15)));
    }
}
