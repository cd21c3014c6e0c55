/*
 * Tests the status-bar clock: its text, the windows that show it, the timer behind it and the
 * dialog that sets it up, and finally how a message too wide for its panel is shortened.
 * ClockSetup turns the options and open-window flags into a running or stopped timer and visible
 * or hidden panels, and ClockUpdate writes the text. The fixture registers three windows with
 * status bars and pins the clock at 22:05:07 UTC, 23:05:07 local, so the two times can be told
 * apart.
 */
#include "core/ClockEnv.h"
#include "core/MHelp.h"
#include "core/MStatBar.h"
#include "core/tests/WindowsFixture.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

namespace {
// A window with a six-panel status bar (and, for the main window, the clock timer).
std::unique_ptr<QWidget> BarWindow(const char* name, bool withTimer)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QString::fromLatin1(name));
    auto* bar = new QStatusBar(w.get());
    // The tests look up the bar and the timer by these object names.
    bar->setObjectName("StatusBar1");
    MStatBar::PanelsAdd(bar, 6);
    if (withTimer) {
        // Created but not started; ClockSetup is what starts and stops it.
        auto* timer = new QTimer(w.get());
        timer->setObjectName("ClockTimer");
        timer->setInterval(1000);
    }
    return w;
}

QString ClockOf(const std::unique_ptr<QWidget>& w)
{
    // Panels are counted from 1, so 6 is the last one added by BarWindow and the one that holds
    // the clock.
    return MStatBar::Panel(w.get(), 6)->text();
}
}  // namespace

// Owns the three windows, while the registry only gets plain pointers to them. A test that needs a
// window closed clears its open flag or hides it rather than destroying it.
class ClockTest : public WindowsTest {
protected:
    std::unique_ptr<QWidget> log = BarWindow("LogForm", true);
    std::unique_ptr<QWidget> pkt = BarWindow("PktForm", false);
    std::unique_ptr<QWidget> history = BarWindow("SpotHistory", false);
    Clock::ScopedFixed clock{QDateTime(QDate(2024, 3, 9), QTime(22, 5, 7), Qt::UTC), 3600};

    void SetUp() override
    {
        WindowsTest::SetUp();
        WindowRegistry& r = WindowRegistry::Current();
        r.oLogForm = log.get();
        r.oPktForm = pkt.get();
        r.oSpotHistory = history.get();
        // Qt reports a child as visible only when its window is shown, so without this the panel
        // checks would fail whatever ClockSetup did.
        for (auto* w : {log.get(), pkt.get(), history.get()})
            w->show();
    }
    QTimer* Timer() const { return log->findChild<QTimer*>("ClockTimer"); }
};

TEST_F(ClockTest, LocalOrUtcTextWithOneBlankEachSide)
{
    TavoInfo& info = TavoInfo::Current();
    // The same letters mean two things: mmm is the month, but mm after hh is the minutes. In the
    // later format mm after yyyy is the month again and nn stands for the minutes.
    info.sClockFormat = "ddd mmm dd - hh:mm";
    info.bClockUTC = true;
    EXPECT_EQ(MStatBar::ClockText(), " Sat Mar 09 - 22:05 ");
    info.bClockUTC = false;
    EXPECT_EQ(MStatBar::ClockText(), " Sat Mar 09 - 23:05 ");
    info.sClockFormat = "yyyy-mm-dd hh:nn";
    EXPECT_EQ(MStatBar::ClockText(), " 2024-03-09 23:05 ");
}

// The day and the month are named in one language, the operator's.
TEST_F(ClockTest, DayAndMonthInTheLocalesLanguage)
{
    TavoInfo& info = TavoInfo::Current();
    info.sClockFormat = "ddd mmm dd - hh:mm / dddd mmmm";
    info.bClockUTC = true;
    // The short names come with the locale's own dots, as in "sam." and "Sa.", and French "mars"
    // is the same in both lengths. The numbers and their order follow the format, not the locale.
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale::c(), " Sat Mar 09 - 22:05 / Saturday March "},
        {QLocale(QLocale::French, QLocale::France), " sam. mars 09 - 22:05 / samedi mars "},
        {QLocale(QLocale::German, QLocale::Germany), " Sa. März 09 - 22:05 / Samstag März "},
        {QLocale(QLocale::Turkish, QLocale::Turkey), " Cmt Mar 09 - 22:05 / Cumartesi Mart "},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        const QString text = MStatBar::ClockText();
        // Restored before the check, so the locale does not leak into the next case or test.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << qPrintable(c.locale.name());
    }
}

TEST_F(ClockTest, StartupTextInPanelOne)
{
    MStatBar::StatusBarStartup(log.get());
    EXPECT_EQ(MStatBar::Panel(log.get(), 1)->text(), "Starting Up...");
    EXPECT_TRUE(log->findChild<QStatusBar*>("StatusBar1")->isVisible());
}

TEST_F(ClockTest, TimerRunsWhileAnyClockShows)
{
    TavoInfo& info = TavoInfo::Current();
    // With the other two clocks off, the timer depends on the packet clock alone, and that counts
    // only while its window is open.
    info.bClockLog = false;
    info.bClockHistory = false;
    info.bClockPacket = true;
    MStatBar::ClockSetup();  // only the packet clock, and the cluster window is closed
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_FALSE(MStatBar::Panel(log.get(), 6)->isVisible());

    Tavo::Get().bPacketWindowOpen = true;  // the cluster window opens and sets the clock up
    MStatBar::ClockSetup();
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_TRUE(MStatBar::Panel(pkt.get(), 6)->isVisible());

    // An empty format stops the timer and leaves the panels alone.
    info.sClockFormat.clear();
    // The option is switched off too, yet the panel stays visible below: with an empty format,
    // setup does not get as far as showing or hiding panels.
    info.bClockPacket = false;
    MStatBar::ClockSetup();
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_TRUE(MStatBar::Panel(pkt.get(), 6)->isVisible());
}

TEST_F(ClockTest, UpdateWritesOnlyOpenVisibleWindows)
{
    // A cluster or history window needs both its open flag and to be visible. Here the first is
    // open but hidden and the second visible but closed, so each lacks one condition.
    Tavo::Get().bPacketWindowOpen = true;
    Tavo::Get().bSpotHistoryWindowOpen = false;
    pkt->hide();
    MStatBar::ClockUpdate();
    EXPECT_EQ(ClockOf(log), " Sat Mar 09 - 22:05 ");
    EXPECT_EQ(ClockOf(pkt), "");      // loaded but hidden
    EXPECT_EQ(ClockOf(history), "");  // closed
    pkt->show();
    Tavo::Get().bSpotHistoryWindowOpen = true;
    MStatBar::ClockUpdate();
    EXPECT_EQ(ClockOf(pkt), " Sat Mar 09 - 22:05 ");
    EXPECT_EQ(ClockOf(history), " Sat Mar 09 - 22:05 ");
}

TEST_F(ClockTest, ClockDialogSavesOrCancels)
{
    TavoInfo& info = TavoInfo::Current();
    {
        // The inner block destroys the dialog before the options are checked, so what is read
        // below was really stored.
        ClockEnv dialog;
        EXPECT_EQ(dialog.windowTitle(), " Clock Setup");
        auto options = dialog.findChildren<QRadioButton*>("DisplayType");
        ASSERT_EQ(options.size(), 2);
        // Both buttons share one object name, so they are told apart by their index property, 0
        // being local time, not by the order in which they are found.
        QRadioButton* local = options[0]->property("index").toInt() == 0 ? options[0] : options[1];
        EXPECT_EQ(local->text(), "Display local time");
        EXPECT_FALSE(local->isChecked());  // UTC on load
        local->setChecked(true);
        dialog.findChild<QCheckBox*>("CheckLog")->setChecked(false);
        dialog.findChild<QPushButton*>("CommandSave")->click();
    }
    EXPECT_FALSE(info.bClockUTC);
    EXPECT_FALSE(info.bClockLog);
    EXPECT_TRUE(info.bClockPacket);
    EXPECT_TRUE(OptionFileWritten());
    // Saving applies the options at once: the log clock was unticked, and its panel is hidden
    // without another call to ClockSetup from here.
    EXPECT_FALSE(MStatBar::Panel(log.get(), 6)->isVisible());  // the clock was set up again

    // Removes the file the first save wrote, so that finding none after Cancel proves that nothing
    // was written.
    QFile::remove(OptionFile());
    {
        ClockEnv dialog;
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("DisplayType")->isChecked() ||
                    dialog.findChildren<QRadioButton*>("DisplayType")[1]->isChecked());
        // The change is made only to be thrown away; bClockHistory must still be true after
        // Cancel.
        dialog.findChild<QCheckBox*>("CheckHistory")->setChecked(false);
        dialog.findChild<QPushButton*>("CommandCancel")->click();
    }
    EXPECT_TRUE(info.bClockHistory);
    EXPECT_FALSE(OptionFileWritten());

    // From a menu: centred over its window and run through the Ui seam.
    scope.ui.PushOK();
    ClockEnv::ShowFor(log.get());
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "ClockEnv");
    EXPECT_TRUE(OptionFileWritten());
}

// A message wider than its panel shows whole words from its start and its end, not parts of words, at any
// width; a long path, whose last word alone is wider than the panel, keeps its start and its end all the
// same.
TEST_F(ClockTest, AMessageTooWideIsCutBetweenWords)
{
    QLabel* panel = MStatBar::Panel(pkt.get(), 1);
    const QString message = "Can't play voice alerts: the sound system does not answer.";
    panel->setText(message);
    const QFontMetrics metrics = panel->fontMetrics();
    for (int percent = 40; percent <= 95; percent += 5) {
        // The margin is added on both sides, so the room left for text is the given percentage of
        // the full message, from 40 to 95.
        panel->setFixedWidth(metrics.horizontalAdvance(message) * percent / 100 + 2 * panel->margin());
        const QString shown = MStatBar::PanelShownText(panel);
        SCOPED_TRACE(shown.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(shown), panel->contentsRect().width());
        const qsizetype cut = shown.indexOf(QStringLiteral(" \u2026 "));
        // Stops here if there is no mark or nothing before it, as the slices below rely on its
        // position.
        ASSERT_GT(cut, 0);
        // The added blank proves that the cut lies between words: "Can't play " is a start of the
        // message, "Can't pl " is not.
        EXPECT_TRUE(message.startsWith(shown.left(cut) + ' '));
        // The mark is three characters long, blank, ellipsis, blank, hence cut + 3 for the kept
        // end.
        EXPECT_TRUE(message.endsWith(' ' + shown.mid(cut + 3)));
    }

    const QString path = "Saved to /home/op/" + QString(80, 'x') + "/Log_20261215.log";
    // The panel still has its width from the loop's last round, 95 percent of the first message.
    panel->setText(path);
    const QString cutPath = MStatBar::PanelShownText(panel);
    EXPECT_TRUE(cutPath.startsWith("Saved to ")) << cutPath.toStdString();
    EXPECT_TRUE(cutPath.endsWith(".log")) << cutPath.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cutPath), panel->contentsRect().width());

    panel->setText("answered");
    EXPECT_EQ(MStatBar::PanelShownText(panel), "answered");
}
