// The spot dispatch with stand-in windows: opening and closing with the flags and check marks, the ring
// handed to a new spot map oldest first, failures, and the road of an accepted spot.

#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "spots/Alert.h"
#include "spots/AlertHistory.h"
#include "spots/SpotWindows.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A spot window that writes down what it is asked to do.
class StandIn : public QWidget, public SpotWindow {
public:
    explicit StandIn(QStringList& log) : log_(log) {}
    QWidget* Widget() override { return this; }
    bool Setup() override
    {
        log_ << "setup";
        return setupResult;
    }
    bool SpotAdd(const AlertRef& spot) override
    {
        if (throwOnAdd)
            throw std::runtime_error("broken");
        log_ << spot->sCallsign + (MSpotWindows::Replaying() ? " (replay)" : "");
        return true;
    }
    bool setupResult = true;
    bool throwOnAdd = false;

private:
    QStringList& log_;
};

// A window with the two menu items, standing for the main or the cluster window.
QWidget* FormWithMenus()
{
    auto* form = new QWidget;
    for (const char* name : {"ReqShowSpotsMap", "ReqShowSpotsHistory"}) {
        auto* item = new QAction(form);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
    }
    return form;
}

bool Checked(QWidget* form, const char* name)
{
    return form->findChild<QAction*>(QLatin1String(name))->isChecked();
}

class SpotWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sDataAreaName = data.path();
        TavoInfo::ResetCurrent();
        Tavo::Reset();
        WindowRegistry::Reset();
        MAlerts::Recent() = {};
        MAlerts::Links() = {};
        MAlerts::StatusReportClear();
        MAlerts::Links().StatusLine = [this](const QString& text) { statusLines << text; };
        logForm.reset(FormWithMenus());
        pktForm.reset(FormWithMenus());
        WindowRegistry::Current().oLogForm = logForm.get();
        WindowRegistry::Current().oPktForm = pktForm.get();
        MSpotWindows::Links().MapCreate = [this]() -> SpotWindow* {
            map = new StandIn(mapLog);
            return map.data();
        };
        MSpotWindows::Links().HistoryCreate = [this]() -> SpotWindow* {
            history = new StandIn(historyLog);
            return history.data();
        };
    }
    void TearDown() override
    {
        MSpotWindows::SpotMapShow(false);
        MSpotWindows::SpotHistoryShow(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MAlerts::AlertDatabaseClose();
        MSpotWindows::Links() = {};
        MAlerts::Links() = {};
        MAlerts::Recent() = {};
        WindowRegistry::Reset();
        Tavo::Reset();
        TavoInfo::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }

    static AlertRef Spot(const QString& call)
    {
        auto a = std::make_shared<Alert>();
        a->sCallsign = call;
        a->dWhen = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        return a;
    }

    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    std::unique_ptr<QWidget> logForm;
    std::unique_ptr<QWidget> pktForm;
    QPointer<StandIn> map;
    QPointer<StandIn> history;
    QStringList mapLog;
    QStringList historyLog;
    QStringList statusLines;
};

}  // namespace

TEST_F(SpotWindowsTest, ANewMapIsHandedTheRingOldestFirst)
{
    for (int i = 1; i <= 30; ++i)
        MSpotWindows::SpotAccepted(Spot(QString("QC%1A").arg(i)));
    EXPECT_TRUE(mapLog.isEmpty());  // closed windows take nothing and queue nothing

    // Slots 1 to 5 hold the latest five once the ring has wrapped; the map gets the spots as they came.
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    QStringList expected = {"setup"};
    for (int i = 6; i <= 30; ++i)
        expected << QString("QC%1A (replay)").arg(i);
    EXPECT_EQ(mapLog, expected);
    EXPECT_FALSE(MSpotWindows::Replaying());
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(MSpotWindows::SpotMap(), map.data());

    // Opening again while open sets it up again and hands it the ring again.
    mapLog.clear();
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    EXPECT_EQ(mapLog.size(), 26);
    EXPECT_EQ(mapLog.first(), "setup");
}

TEST_F(SpotWindowsTest, AnAcceptedSpotGoesToTheRingTheDatabaseAndBothOpenWindows)
{
    TavoInfo::Current().lSpotsSaved = 10;
    ASSERT_TRUE(MAlerts::AlertDatabaseOpen());
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    ASSERT_TRUE(MSpotWindows::SpotHistoryShow(true));
    EXPECT_EQ(historyLog, QStringList({"setup"}));  // the history fills itself from the database

    auto spot = Spot("QC2ABC");
    spot->iFlags = Alert::FlagInhibited | Alert::FlagDuplicate;  // still takes the whole road
    MSpotWindows::SpotAccepted(spot);
    EXPECT_EQ(MAlerts::Recent().oRecentAlerts[1], spot);
    EXPECT_EQ(mapLog.last(), "QC2ABC");
    EXPECT_EQ(historyLog.last(), "QC2ABC");
    AlertRef stored;
    ASSERT_TRUE(MAlerts::AlertHistoryMoveLast());
    ASSERT_TRUE(MAlerts::AlertHistoryGet(stored));
    EXPECT_EQ(stored->sCallsign, "QC2ABC");
    EXPECT_EQ(WindowRegistry::Current().oSpotHistory, history.data());
}

TEST_F(SpotWindowsTest, FlagsAndCheckMarksFollowEveryOpenAndClose)
{
    Tavo::Get().bPacketWindowOpen = true;
    ASSERT_TRUE(MSpotWindows::SpotHistoryShow(true));
    EXPECT_TRUE(Tavo::Get().bSpotHistoryWindowOpen);
    EXPECT_TRUE(Checked(logForm.get(), "ReqShowSpotsHistory"));
    EXPECT_TRUE(Checked(pktForm.get(), "ReqShowSpotsHistory"));
    EXPECT_FALSE(Checked(logForm.get(), "ReqShowSpotsMap"));

    EXPECT_TRUE(MSpotWindows::SpotHistoryShow(false));
    EXPECT_FALSE(Tavo::Get().bSpotHistoryWindowOpen);
    EXPECT_FALSE(Checked(logForm.get(), "ReqShowSpotsHistory"));
    EXPECT_FALSE(Checked(pktForm.get(), "ReqShowSpotsHistory"));
    EXPECT_EQ(MSpotWindows::SpotHistory(), nullptr);
    EXPECT_EQ(WindowRegistry::Current().oSpotHistory, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(history.isNull());  // the dispatch let go of the window it made

    // The cluster window's marks are left alone while it is closed.
    Tavo::Get().bPacketWindowOpen = false;
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    EXPECT_TRUE(Checked(logForm.get(), "ReqShowSpotsMap"));
    EXPECT_FALSE(Checked(pktForm.get(), "ReqShowSpotsMap"));
}

TEST_F(SpotWindowsTest, AWindowThatCannotBeSetUpIsUnloadedAndUnchecked)
{
    MSpotWindows::Links().MapCreate = [this]() -> SpotWindow* {
        map = new StandIn(mapLog);
        map->setupResult = false;
        return map.data();
    };
    MAlerts::AlertRecentAdd(Spot("QC2ABC"));
    EXPECT_FALSE(MSpotWindows::SpotMapShow(true));
    EXPECT_FALSE(Tavo::Get().bSpotMapWindowOpen);
    EXPECT_FALSE(Checked(logForm.get(), "ReqShowSpotsMap"));
    EXPECT_EQ(mapLog, QStringList({"setup"}));  // no ring for a window that did not open
    EXPECT_TRUE(ui.ui.Records().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(map.isNull());

    // A program without the window: nothing opens.
    MSpotWindows::Links().MapCreate = nullptr;
    EXPECT_FALSE(MSpotWindows::SpotMapShow(true));
    EXPECT_FALSE(Tavo::Get().bSpotMapWindowOpen);
}

TEST_F(SpotWindowsTest, FailuresOfShowAreBoxedAndFailuresOfAddGoToTheStatusLine)
{
    MSpotWindows::Links().HistoryCreate = []() -> SpotWindow* { throw std::runtime_error("no window"); };
    EXPECT_FALSE(MSpotWindows::SpotHistoryShow(true));
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records().first().title, "Spots History");
    EXPECT_TRUE(ui.ui.Records().first().text.startsWith("Can't initalize spots history."));
    EXPECT_FALSE(Checked(logForm.get(), "ReqShowSpotsHistory"));

    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    map->throwOnAdd = true;
    EXPECT_FALSE(MSpotWindows::SpotMapAdd(Spot("QC2ABC")));
    EXPECT_FALSE(MSpotWindows::SpotMapAdd(Spot("QC3DEF")));
    EXPECT_EQ(ui.ui.Records().size(), 1);
    ASSERT_EQ(statusLines.size(), 1);
    EXPECT_TRUE(statusLines.first().startsWith("Can't add to spots map"));
    EXPECT_TRUE(Tavo::Get().bSpotMapWindowOpen);  // the next spot tries again
    map->throwOnAdd = false;
    EXPECT_TRUE(MSpotWindows::SpotMapAdd(Spot("QC4GHI")));
}

TEST_F(SpotWindowsTest, AWindowClosedFromItsOwnCloseBoxIsLetGoSafely)
{
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    // The window's close handler calls the dispatch while the window is still running its event.
    QObject::connect(map.data(), &QObject::objectNameChanged, [] { MSpotWindows::SpotMapShow(false); });
    map->setObjectName("SpotMap");
    EXPECT_FALSE(map.isNull());
    EXPECT_FALSE(Tavo::Get().bSpotMapWindowOpen);
    EXPECT_TRUE(MSpotWindows::SpotMapAdd(Spot("QC2ABC")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(map.isNull());

    // A window destroyed behind the dispatch's back is not used again.
    ASSERT_TRUE(MSpotWindows::SpotMapShow(true));
    delete map.data();
    EXPECT_TRUE(MSpotWindows::SpotMapAdd(Spot("QC3DEF")));
    EXPECT_EQ(MSpotWindows::SpotMap(), nullptr);
}
