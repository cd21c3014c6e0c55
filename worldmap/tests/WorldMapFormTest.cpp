// The world map window and its options dialog, driven as the operator and the rest of the program drive
// them: through the View menu's toggle, DisplayInfo and MapRefresh, the toolbar, the timer and the
// right-click menu; judged by the caption, the images, the boxes shown and the options stored.

#include "worldmap/WorldMapForm.h"
#include "worldmap/WorldMapOptions.h"

#include "core/MCommon.h"
#include "core/StationInfo.h"
#include "core/tests/WindowsFixture.h"
#include "logdb/LogEntry.h"
#include "logwindow/LogForm.h"
#include "platform/Clock.h"
#include "refdata/MBearing.h"
#include "refdata/MPrefixes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QByteArray kPrefixes =
    "G,England,27,14,[52.0/1.0],ADIF=223,\r\n    G,M,!\r\n"
    "W,United States,0607,030405,[37.6/91.9],ADIF=291,\r\n    K,N,W,!\r\n";

// Two small outlines: a box about the British Isles and one across the date line.
const QByteArray kOutline = "#\r\n-10\t50\r\n2\t50\r\n2\t59\r\n-10\t59\r\n-10\t50\r\n#\r\n170\t-20\r\n-170\t-20\r\n";

const QString kHomeHint = QStringLiteral("\r\n\r\nUse the \"Options/Station Info\" menu item to set your Latitude/Longitude.");

class WorldMapTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        TestSupport::WriteBytes(install.path() + "/Prefixes", kPrefixes);
        TestSupport::WriteBytes(install.path() + "/WorldMap.lst", kOutline);
        MPrefixes::TablesReset();
        ASSERT_TRUE(MPrefixes::PrefixFileLoad());
        Tavo::Get().iMyCountryIndex = MPrefixes::PrefixToIndex("G");
        WorldMapForm::Reset();
        WorldMapForm::Register(WindowRegistry::Current());
        TavoInfo& info = TavoInfo::Current();
        info.oStationInfo->sMyLatitude = "51 30.00 N";  // London
        info.oStationInfo->sMyLongitude = "0 7.00 W";
        info.bWorldMapGreatCircleMap = false;
        info.bWorldMapShowGrayLine = true;
        info.iWorldMapUpdateInterval = 15;
        info.bWorldMapDisplayToolbar = true;
        info.bWorldMapDisplayPopup = true;
        info.lWorldMapWindowTop = -1;
        scope.ui.ClearRecords();
    }
    void TearDown() override
    {
        if (WorldMapForm* form = WorldMapForm::Loaded())
            delete form;
        LogForm::Seams().RotorRotate = nullptr;
        WorldMapForm::Reset();
        MPrefixes::TablesReset();
        WindowsTest::TearDown();
    }

    WorldMapForm* Open()
    {
        MCommon::WorldMapWindowDisplay(true, QString());
        return WorldMapForm::Loaded();
    }

    // The window open, with the size change of its first showing settled by the timer.
    WorldMapForm* OpenSettled()
    {
        WorldMapForm* form = Open();
        if (form)
            for (int tick = 0; tick < 3; ++tick)
                form->TimerTick();
        return form;
    }

    QStringList Boxes() const
    {
        QStringList texts;
        for (const Ui::Record& r : scope.ui.Records())
            texts << r.title + ": " + r.text;
        return texts;
    }

    Clock::ScopedFixed clock{QDateTime(QDate(2024, 6, 20), QTime(20, 51), Qt::UTC)};
};

TEST_F(WorldMapTest, OpensOnlyWithAReadableHomePosition)
{
    struct Case {
        const char* latitude;
        const char* longitude;
        QString box;
    };
    const Case cases[] = {
        {"", "0 7.00 W", "World Map: Can't display World Map Window, Latitude/Longitude not set." + kHomeHint},
        {"51 30.00 N", "", "World Map: Can't display World Map Window, Latitude/Longitude not set." + kHomeHint},
        {"51 30.00 Q", "0 7.00 W", "World Map: Can't display World Map Window, format error in Latitude/Longitude." + kHomeHint},
    };
    StationInfo& station = *TavoInfo::Current().oStationInfo;
    for (const Case& c : cases) {
        scope.ui.ClearRecords();
        station.sMyLatitude = c.latitude;
        station.sMyLongitude = c.longitude;
        EXPECT_EQ(Open(), nullptr) << c.latitude;
        EXPECT_FALSE(Tavo::Get().bWorldMapWindowOpen);
        EXPECT_EQ(Boxes(), QStringList{c.box}) << c.latitude;
    }

    station.sMyLatitude = "51 30.00 N";
    station.sMyLongitude = "0 7.00 W";
    scope.ui.ClearRecords();
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Tavo::Get().bWorldMapWindowOpen);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_EQ(form->windowTitle(), "World Map");
}

TEST_F(WorldMapTest, MissingOutlineFileKeepsTheWindowClosed)
{
    QFile::remove(install.path() + "/WorldMap.lst");
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Boxes(), QStringList{"World Map: Could not find world map data file '" + install.path() +
                                   "/WorldMap.lst'."});
}

TEST_F(WorldMapTest, FirstOpenTakesTheProjectionsProportionsAndClosingStoresThePlace)
{
    TavoInfo& info = TavoInfo::Current();
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(info.lWorldMapWindowHeight, 8000);
    EXPECT_FLOAT_EQ(form->MapWidth(), 7995);  // 533 whole pixels of the 8000 twips
    EXPECT_FLOAT_EQ(form->MapHeight(), 266 * 15);
    EXPECT_EQ(form->MapImage().size(), QSize(533, 266));

    MCommon::WorldMapWindowDisplay(false, QString());
    EXPECT_FALSE(Tavo::Get().bWorldMapWindowOpen);
    EXPECT_EQ(info.lWorldMapWindowWidth, 7995);
    EXPECT_GT(info.lWorldMapWindowHeight, 266 * 15);  // the map and the toolbar

    // A narrow window comes back to 3150 twips of map; the great circle map is square.
    info.lWorldMapWindowWidth = 2000;
    info.bWorldMapGreatCircleMap = true;
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MapImage().size(), QSize(210, 210));
}

TEST_F(WorldMapTest, CaptionGivesBearingReciprocalDistanceAndCountry)
{
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->DisplayInfo("w1aw", false, nullptr));
    float bearing = 0, distance = 0;
    MBearing::BearingDistance(37.6f, 91.9f, 51.5f, 7.0f / 60, bearing, distance);
    const auto caption = [&](double shown, const char* unit) {
        return QString(" W1AW %1°/%2° %3 %4  (W - United States)")
            .arg(int(bearing))
            .arg(int(MBearing::ReciprocalBearing(bearing)))
            .arg(qint64(shown))
            .arg(unit);
    };
    EXPECT_EQ(form->windowTitle(), caption(distance, "miles"));
    EXPECT_EQ(form->windowTitle(), " W1AW 296°/116° 4316 miles  (W - United States)");

    // A call without a position changes nothing.
    EXPECT_FALSE(form->DisplayInfo("QQ1QQ", false, nullptr));
    EXPECT_FALSE(form->DisplayInfo("G4ABC", false, nullptr));  // home's own country has no position of its own
    EXPECT_EQ(form->windowTitle(), caption(distance, "miles"));
    // The entry on view places it by its locator.
    LogEntry entry;
    entry.x_prefix = "G";
    entry.x_grid = "IO83";
    ASSERT_TRUE(form->DisplayInfo("G4ABC", false, &entry));
    EXPECT_TRUE(form->windowTitle().startsWith(" G4ABC 3"));  // north-west, to Manchester
    EXPECT_TRUE(form->windowTitle().endsWith(" miles  (G - England)"));
    ASSERT_TRUE(form->DisplayInfo("W1AW", false, nullptr));

    // Kilometres chosen in the log options: the same path, the distance in km.
    TavoInfo::Current().bUseKm = true;
    WindowRegistry::Current().WorldMapRefresh();
    EXPECT_EQ(form->windowTitle(), caption(distance * 1.609344, "km"));

    // The toolbar's call box shows its call's path.
    auto* box = form->findChild<QLineEdit*>("ToolbarPrefix");
    box->setText(" k1abc ");
    emit box->textEdited(box->text());
    EXPECT_TRUE(form->windowTitle().startsWith(" K1ABC 296°/116° "));
}

TEST_F(WorldMapTest, StationInfoChangeRedrawsAboutTheNewHome)
{
    TavoInfo::Current().bWorldMapGreatCircleMap = true;
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_NEAR(form->Projection().xCenterLatitude, 51.5f, 0.01);
    TavoInfo::Current().oStationInfo->sMyLatitude = "90 0.00 N";
    WindowRegistry::Current().WorldMapRefresh();
    EXPECT_FLOAT_EQ(form->Projection().xCenterLatitude, 89.9f);
}

TEST_F(WorldMapTest, CompassLabelsSitAroundTheDisc)
{
    TavoInfo::Current().bWorldMapGreatCircleMap = true;
    TavoInfo::Current().lWorldMapWindowWidth = TavoInfo::Current().lWorldMapWindowHeight = 9000;
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    const MapProjection& p = form->Projection();
    const QImage& image = form->BaseImage();
    const float W = float(p.iLabelCellWidth), H = float(p.iLabelCellHeight);
    // Dark pixels in a cell given in twips.
    const auto ink = [&](float left, float top) {
        int count = 0;
        for (int y = int(top / 15); y < int((top + H) / 15); ++y)
            for (int x = int(left / 15); x < int((left + W) / 15); ++x)
                count += qGray(image.pixel(x, y)) < 100;
        return count;
    };
    const float r = p.xRadius + 100;  // the outer end of the long ticks
    EXPECT_GT(ink(p.xCenterX - W / 2, p.xCenterY - r - H + 0.1f * H), 0);  // 0 above
    EXPECT_GT(ink(p.xCenterX + r - 0.1f * W, p.xCenterY - H / 2), 0);      // 90 right
    EXPECT_GT(ink(p.xCenterX - W / 2, p.xCenterY + r), 0);                 // 180 below
    EXPECT_GT(ink(p.xCenterX - r - W, p.xCenterY - H / 2), 0);             // 270 left
    // Between the labels, outside the ticks, the paper stays white.
    EXPECT_EQ(ink(p.xCenterX + r * 0.9f, p.xCenterY - r * 0.9f), 0);
}

TEST_F(WorldMapTest, RotorPopupOffersBothPathsOnceARotorCanTurn)
{
    TavoInfo::Current().bWorldMapGreatCircleMap = true;
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    const MapProjection& p = form->Projection();
    const auto visible = [](const QList<Ui::MenuLine>& lines) {
        QStringList shown;
        for (const Ui::MenuLine& line : lines)
            if (line.visible)
                shown << line.caption;
        return shown;
    };
    EXPECT_EQ(visible(form->RotorPopupLines(p.xCenterX + 1000, p.xCenterY)),
              QStringList({"Help", "Options", "Cancel"}));

    QStringList turned;
    LogForm::Seams().RotorRotate = [&turned](const QString& heading) { turned << heading; };
    EXPECT_EQ(visible(form->RotorPopupLines(p.xCenterX + 1000, p.xCenterY)),
              QStringList({"Set Rotor To 90° (short path)", "Set Rotor To 270° (long path)", "-", "Help", "Options",
                           "Cancel"}));
    scope.ui.PushText("Set Rotor To 90° (short path)");
    form->RotorPopupShow(p.xCenterX + 1000, p.xCenterY, QPoint());
    scope.ui.PushText("Set Rotor To 45° (short path)");  // not offered here: nothing happens
    form->RotorPopupShow(p.xCenterX - 1000, p.xCenterY, QPoint());
    scope.ui.PushText("ReqSetRotor2");
    form->RotorPopupShow(p.xCenterX - 1000, p.xCenterY + 1000, QPoint());
    EXPECT_EQ(turned, QStringList({"90", "45"}));
}

TEST_F(WorldMapTest, ChosenQuarterHourReturnsToNowAfterTheUpdateInterval)
{
    WorldMapForm* form = OpenSettled();
    ASSERT_NE(form, nullptr);
    auto* enable = form->findChild<QCheckBox*>("ToolbarEnable");
    auto* scroll = form->findChild<QScrollBar*>("ToolbarScroll");
    auto* time = form->findChild<QLabel*>("ToolbarTime");
    EXPECT_EQ(time->text(), "20:51");
    EXPECT_FALSE(scroll->isEnabled());
    enable->setChecked(true);
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_EQ(scroll->value(), 83);  // 20:45
    EXPECT_EQ(time->text(), "20:45");
    scroll->setValue(4 * 12);
    EXPECT_EQ(time->text(), "12:00");
    EXPECT_NEAR(form->SubSolarLongitude(), -0.4, 0.05);  // noon: the sun a little east of Greenwich in June

    Clock::SetFixed(QDateTime(QDate(2024, 6, 20), QTime(21, 5), Qt::UTC));
    form->TimerTick();
    EXPECT_TRUE(enable->isChecked());  // 14 minutes: not yet
    Clock::SetFixed(QDateTime(QDate(2024, 6, 20), QTime(21, 7), Qt::UTC));
    form->TimerTick();
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(scroll->isEnabled());
    EXPECT_EQ(time->text(), "21:07");
    EXPECT_NEAR(form->SubSolarLongitude(), 136.3, 0.5);
}

// Paths drawn for calls typed every minute, in the main window or in the map's own call box, copy the
// grey line as it is: they do not hold back its next build, which comes with every update interval.
TEST_F(WorldMapTest, TypedCallsDoNotHoldTheGreyLineBack)
{
    WorldMapForm* form = OpenSettled();
    ASSERT_NE(form, nullptr);
    auto* time = form->findChild<QLabel*>("ToolbarTime");
    auto* callBox = form->findChild<QLineEdit*>("ToolbarPrefix");
    ASSERT_EQ(time->text(), "20:51");
    const QDateTime start(QDate(2024, 6, 20), QTime(20, 51), Qt::UTC);
    QStringList shown;
    for (int minute = 1; minute <= 32; ++minute) {
        Clock::SetFixed(start.addSecs(minute * 60));
        if (minute % 2) {
            ASSERT_TRUE(form->DisplayInfo(minute % 4 == 1 ? "W1AW" : "N3ABC", false, nullptr));
        } else {
            callBox->selectAll();
            QTest::keyClicks(callBox, minute % 4 == 2 ? "K1ABC" : "W4XYZ");
            ASSERT_TRUE(form->windowTitle().startsWith(minute % 4 == 2 ? " K1ABC " : " W4XYZ "));
        }
        form->TimerTick();
        if (!shown.contains(time->text()))
            shown << time->text();
    }
    // Past 15 minutes after 20:51, and again 15 minutes after that.
    EXPECT_EQ(shown, (QStringList{"20:51", "21:07", "21:23"}));
}

// A clock set back an hour (a time server's step) brings the grey line to the new time at once, and the
// update interval goes on counting the time that passes, not waiting for the clock to catch up.
TEST_F(WorldMapTest, TheGreyLineFollowsAClockSetBack)
{
    WorldMapForm* form = OpenSettled();
    ASSERT_NE(form, nullptr);
    auto* time = form->findChild<QLabel*>("ToolbarTime");
    ASSERT_EQ(time->text(), "20:51");
    const QDateTime back(QDate(2024, 6, 20), QTime(19, 52), Qt::UTC);
    Clock::SetFixed(back);
    form->TimerTick();
    EXPECT_EQ(time->text(), "19:52");
    Clock::SetFixed(back.addSecs(15 * 60));
    form->TimerTick();
    EXPECT_EQ(time->text(), "19:52");
    Clock::SetFixed(back.addSecs(16 * 60));
    form->TimerTick();
    EXPECT_EQ(time->text(), "20:08");
}

TEST_F(WorldMapTest, OptionsAppliedRedrawInTheOtherProjection)
{
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Projection().iMapType, 1);
    scope.ui.PushOK();
    form->findChild<QPushButton*>("ToolbarCommandOptions")->click();  // OK with the shown values
    EXPECT_EQ(form->Projection().iMapType, 1);

    TavoInfo::Current().bWorldMapGreatCircleMap = true;  // what the dialog will show and hand back
    scope.ui.PushOK();
    form->OptionsShow();
    EXPECT_EQ(form->Projection().iMapType, 2);
    EXPECT_EQ(form->MapImage().width(), form->MapImage().height());
}

TEST_F(WorldMapTest, ARedrawAskedForWhileDrawingFollowsIt)
{
    // An outline long enough for the drawing to let events run in the middle of it.
    QByteArray outline = "#\n";
    for (int i = 0; i < 25000; ++i)
        outline += QByteArray::number(-10 + (i % 100) * 0.1) + "\t" + QByteArray::number(50 + (i % 7)) + "\n";
    TestSupport::WriteBytes(install.path() + "/WorldMap.lst", outline);
    WorldMapForm* form = Open();
    ASSERT_NE(form, nullptr);
    bool asked = false;
    // A call typed and a Ctrl+click, which remakes the images, arrive while the base map is drawn.
    QTimer::singleShot(0, form, [&] {
        asked = form->DisplayInfo("W1AW", false, nullptr) &&
                form->MapDraw(WorldMapForm::kDrawPath | WorldMapForm::kDrawBase | WorldMapForm::kDrawGrayLine);
    });
    EXPECT_TRUE(form->MapDraw(WorldMapForm::kDrawPath | WorldMapForm::kDrawBase | WorldMapForm::kDrawGrayLine));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form->windowTitle().startsWith(" W1AW "));
}

class WorldMapOptionsTest : public WindowsTest {};

TEST_F(WorldMapOptionsTest, RefusesIntervalsOutsideOneToSixtyMinutes)
{
    TavoInfo& info = TavoInfo::Current();
    info.iWorldMapUpdateInterval = 15;
    for (const char* text : {"0", "61", "abc", "", "99999", "-5"}) {
        scope.ui.ClearRecords();
        WorldMapOptions dialog;
        dialog.findChild<QLineEdit*>("UpdateInterval")->setText(text);
        dialog.OKClick();
        EXPECT_TRUE(dialog.bCancelled) << text;
        ASSERT_EQ(scope.ui.Records().size(), 1) << text;
        EXPECT_EQ(scope.ui.Records()[0].title, "World Map Options");
        EXPECT_EQ(scope.ui.Records()[0].text, "Update interval must be between 1 and 60 minutes.");
    }
    struct Accepted {
        const char* text;
        int value;
    };
    for (const Accepted a : {Accepted{"1", 1}, Accepted{"60", 60}, Accepted{"2.9", 2}, Accepted{" 30 ", 30}}) {
        WorldMapOptions dialog;
        dialog.findChild<QLineEdit*>("UpdateInterval")->setText(a.text);
        dialog.OKClick();
        EXPECT_FALSE(dialog.bCancelled) << a.text;
        EXPECT_EQ(dialog.iUpdateInterval, a.value) << a.text;
    }
    EXPECT_EQ(info.iWorldMapUpdateInterval, 15);  // the dialog stores nothing itself
}

TEST_F(WorldMapOptionsTest, ShowsTheOptionsAndHandsBackTheChoices)
{
    TavoInfo& info = TavoInfo::Current();
    info.bWorldMapGreatCircleMap = false;
    info.bWorldMapShowGrayLine = true;
    info.iWorldMapUpdateInterval = 20;
    info.bWorldMapDisplayToolbar = false;
    info.bWorldMapDisplayPopup = true;
    WorldMapOptions dialog;
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("OptionMapType2")->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("UpdateInterval")->text(), "20");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckToolbar")->isChecked());

    dialog.findChild<QRadioButton*>("OptionMapType1")->setChecked(true);
    dialog.findChild<QCheckBox*>("CheckGrayLine")->setChecked(false);
    dialog.findChild<QCheckBox*>("CheckToolbar")->setChecked(true);
    dialog.findChild<QCheckBox*>("CheckPopup")->setChecked(false);
    dialog.findChild<QPushButton*>("CmdCancel")->click();
    EXPECT_TRUE(dialog.bCancelled);
    dialog.OKClick();
    EXPECT_FALSE(dialog.bCancelled);
    EXPECT_TRUE(dialog.bGreatCircleMap);
    EXPECT_FALSE(dialog.bShowGrayLine);
    EXPECT_EQ(dialog.iUpdateInterval, 20);
    EXPECT_TRUE(dialog.bDisplayToolbar);
    EXPECT_FALSE(dialog.bDisplayPopup);
}

}  // namespace
