// The main log window: its start without a log, fields, info frames, modes, status line, clock and
// shut-down.

#include "core/FontInfo.h"
#include "core/MFormSetup.h"
#include "logwindow/LogFields.h"
#include "logwindow/tests/LogFormFixture.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QHelpEvent>
#include <QLayout>
#include <QStatusBar>
#include <QToolTip>
#include <QPixmap>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {
// Takes the first match by object name under the loaded window, or null when there is none. Many
// callers use the result unchecked, so a misspelt name stops the run instead of failing one check.
QWidget* Child(const char* name)
{
    return LogForm::Loaded()->findChild<QWidget*>(QString::fromLatin1(name));
}

int32_t TopTwips(const char* name)
{
    // y() counts from the parent widget, not from the window. Whole pixels turned back into twips
    // cannot hit every twip value, which is why the layout checks allow a difference of 15, one
    // pixel at 96 dpi.
    return int32_t(Twips::FromPixelsY(Child(name)->y()));
}

// A frame by name; "FrameAward(k)" is the award frame of index k.
QWidget* Frame(const char* name)
{
    // The award frames all carry the object name "FrameAward" and differ only in their "index"
    // property, so the name alone cannot pick one. Any other text goes straight to Child.
    const QString text = QString::fromLatin1(name);
    if (!text.startsWith(QLatin1String("FrameAward(")))
        return Child(name);
    // "FrameAward(" is 11 characters long, so position 11 holds the index: "FrameAward(2)" gives
    // 2. Just one digit is read.
    const int index = text.mid(11, 1).toInt();
    for (QWidget* award : LogForm::Loaded()->findChildren<QWidget*>(QStringLiteral("FrameAward")))
        if (award->property("index").toInt() == index)
            return award;
    return nullptr;
}
}  // namespace

TEST_F(LogFormTest, StartsInViewModeWithoutALog)
{
    LogForm& form = Load();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(form.windowTitle(), " Brevon");
    EXPECT_EQ(Status(), "No Log Open");
    EXPECT_TRUE(Child("CommandSelect")->isHidden());
    EXPECT_TRUE(Child("CommandModify")->isHidden());
    EXPECT_FALSE(Child("ScrollBar")->isEnabled());
    // These item states agree with what the mode table gives for mode 3 without a log, see
    // ViewAfterTheLogWasClosed in LogModeTableTest.cpp.
    EXPECT_TRUE(form.MenuItem("ReqFile(1)")->isEnabled());
    EXPECT_FALSE(form.MenuItem("ReqFile(3)")->isEnabled());
    EXPECT_TRUE(form.MenuItem("MenuEdit")->isEnabled());
    EXPECT_FALSE(form.MenuItem("ReqAddEntry")->isEnabled());
    EXPECT_FALSE(form.MenuItem("ReqSelCallbook")->isVisible());  // no callbook set up
    EXPECT_EQ(form.findChildren<QLineEdit*>().size(), LogFields::kCount);
    EXPECT_EQ(MHookForm::ControlCount(), LogFields::kCount + 1);  // the fields and the Select button
    for (QLineEdit* field : form.Fields())
        EXPECT_FALSE(field->isEnabled());
}

TEST_F(LogFormTest, FieldsWalkInTableOrderOnlyOutsideViewMode)
{
    LogForm& form = Load();
    // An editing mode comes first, because the fields have a strong focus policy only outside view
    // mode.
    form.LogModeSwitch(8);
    const auto& table = LogFields::Table();
    // The walk begins at DateText, so that field must be the first row of the table. From there
    // each line edit met must have the control name and index of the next row; a stray line edit
    // in between would shift the rest and fail.
    QWidget* w = form.Field("DateText");
    for (int i = 0; i < LogFields::kCount; ++i) {
        const auto* field = qobject_cast<QLineEdit*>(w);
        ASSERT_TRUE(field) << i;
        EXPECT_EQ(field->objectName(), table[size_t(i)].control);
        EXPECT_EQ(field->property("index").toInt(), table[size_t(i)].index);
        EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
        // The focus chain also holds buttons, frames and labels, so these are stepped over. The
        // step comes before the test, otherwise the loop would stay on the current field. The
        // chain is a ring, so the search ends.
        do
            w = w->nextInFocusChain();
        while (!qobject_cast<QLineEdit*>(w));
    }
    form.LogModeSwitch(3);
    // View mode without a log leaves the fields disabled, so they are enabled by a direct call
    // before the focus policy is read.
    form.FieldsEnable();
    EXPECT_EQ(form.Field("CallText")->focusPolicy(), Qt::ClickFocus);  // no Tab stop in view mode
}

TEST_F(LogFormTest, TypingLimitsByMode)
{
    LogForm& form = Load();
    QLineEdit* call = form.Field("CallText");
    QLineEdit* satellite = form.Field("SatelliteNameText");
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");

    form.LogModeSwitch(6);
    QTest::keyClicks(call, twenty);
    // Twenty keys go in and the first 15 stay: the limit drops the surplus keys and does not
    // replace earlier text.
    EXPECT_EQ(call->text(), twenty.left(15));
    QTest::keyClicks(satellite, twenty + twenty);
    EXPECT_EQ(satellite->text().size(), 40);

    // A longer value written by the program stays whole; typing cannot lengthen it, deleting shortens it.
    LogForm::FieldTextSet(call, twenty);
    // A plain QLineEdit with a maximum length cuts text set by the program as well. This check
    // fails if the limit is ever left to that property alone.
    EXPECT_EQ(call->text(), twenty);
    QTest::keyClicks(call, "X");
    EXPECT_EQ(call->text(), twenty);
    QTest::keyClick(call, Qt::Key_Backspace);
    // 19 characters are still above the limit of 15, so deleting has to work while the text is too
    // long, not only once it fits.
    EXPECT_EQ(call->text(), twenty.left(19));

    form.LogModeSwitch(5);  // search keys: no limit
    // The switch to search mode clears the fields, so the twenty characters typed next start from
    // an empty field.
    EXPECT_TRUE(call->text().isEmpty());
    QTest::keyClicks(call, twenty);
    EXPECT_EQ(call->text(), twenty);
    // Mode 6 does not clear the fields, so the twenty characters typed as a search key meet the
    // limit of 15 again and must survive it.
    form.LogModeSwitch(6);
    EXPECT_EQ(call->text(), twenty);  // the limit never cuts what is there
}

TEST_F(LogFormTest, FieldSetFocusBringsTheTaggedFrameForward)
{
    LogForm& form = Load();
    form.LogModeSwitch(6);
    form.FieldSetFocus();  // nothing remembered: nothing happens
    ASSERT_TRUE(Child("FrameAwards")->isHidden());

    // FieldSelect makes the field the remembered one; FieldSetFocus without an argument then goes
    // to it. CallText does not need the awards frame, so that frame stays hidden.
    form.FieldSelect(form.Field("CallText"));
    form.FieldSetFocus();
    // focusWidget() tells which child has the focus within the window even when the window is not
    // the active one, so the check does not depend on the desktop.
    EXPECT_EQ(form.focusWidget(), form.Field("CallText"));
    EXPECT_TRUE(Child("FrameAwards")->isHidden());

    QLineEdit* award = form.Field("AwardText", 5);
    // A field passed in takes the place of the remembered one. The award field sits on a hidden
    // frame, which has to be shown before the focus can go there; the window then counts frame 2
    // as its current one.
    form.FieldSetFocus(award);
    EXPECT_FALSE(Child("FrameAwards")->isHidden());
    EXPECT_EQ(form.focusWidget(), award);
    EXPECT_EQ(form.InfoFrame(), 2);
}

TEST_F(LogFormTest, InfoFrameLayout)
{
    TavoInfo& info = TavoInfo::Current();
    // Set before Load so that the window starts with frame 1. The height and the place of the
    // location frame measured below are the base for the later comparisons.
    info.iLogInfoFrame = 1;
    LogForm& form = Load();
    const int fullHeight = form.height();
    const int32_t location = TopTwips("FrameLocation");
    EXPECT_FALSE(Child("FrameLog")->isHidden());
    EXPECT_TRUE(Child("FrameAddress")->isHidden());
    // The button's caption names the frame a click would bring, not the one on show: with frame 1
    // visible it offers the awards.
    EXPECT_EQ(Child("CycleDisplayLabel")->property("text").toString(), "Show Award Info");

    form.SwitchInfoFrame(5, false);  // "No Info": only the Name and Notes lines under the upper frames
    EXPECT_LT(form.height(), fullHeight);
    EXPECT_FALSE(Child("FrameLog")->isHidden());
    EXPECT_TRUE(Child("QSLSentText")->isHidden());
    EXPECT_FALSE(Child("NotesText")->isHidden());
    // mapTo gives both fields in window coordinates, so their left edges can be compared whatever
    // frames hold them.
    EXPECT_EQ(form.Field("NameText")->mapTo(&form, QPoint()).x(), form.Field("QTHText")->mapTo(&form, QPoint()).x());

    // A QSL field to be focused brings the whole QSO/QSL frame back.
    form.FieldSetFocus(form.Field("QSLSentText"));
    EXPECT_FALSE(Child("QSLSentText")->isHidden());
    EXPECT_EQ(form.height(), fullHeight);

    info.bLogShowTimeOff = true;
    // With -1 the window is laid out again for the changed option, without naming a frame.
    // FrameCaptionsKeepTheirFontThroughTheCycle passes 0 instead, which moves on to the next one.
    form.SwitchInfoFrame(-1, false);
    // The time-off option moves the location frame down by 330 + 20 = 350 twips. At 15 twips to
    // the pixel that is 23.3 pixels, so an exact comparison could not hold.
    EXPECT_NEAR(TopTwips("FrameLocation") - location, 330 + 20, 15);
    EXPECT_EQ(Child("TimeLabelOn")->property("text").toString(), "Time On");
    info.bLogShowTimeOff = false;
    info.bLogShowSatellite = true;
    form.SwitchInfoFrame(-1, false);
    // The satellite option leaves the location frame in its old place and moves what lies below
    // it: the log frame's top is expected at location + 1020 + 120 + 540, that is 1680 twips under
    // the location frame's top.
    EXPECT_EQ(TopTwips("FrameLocation"), location);
    EXPECT_NEAR(TopTwips("FrameLog") - (location + 1020 + 120), 540, 15);
}

TEST_F(LogFormTest, ModeSwitchOnTheWindow)
{
    LogForm& form = Load();
    // Mode 4 is never kept: both the caller and the window get 3, as bCallerGetsThree in the mode
    // table says.
    EXPECT_EQ(form.LogModeSwitch(4), 3);
    EXPECT_EQ(form.iLogMode, 3);

    // Text is put in first so that the emptied field after the switch to search mode proves the
    // clearing.
    form.Field("CallText")->setText("W1AW");
    EXPECT_EQ(form.LogModeSwitch(5), 5);
    EXPECT_TRUE(form.bDoingEdit);
    EXPECT_TRUE(form.Field("CallText")->text().isEmpty());
    EXPECT_TRUE(form.Field("CallText")->isEnabled());
    auto* select = static_cast<QPushButton*>(Child("CommandSelect"));
    EXPECT_FALSE(select->isHidden());
    EXPECT_EQ(select->text(), "&Search");
    EXPECT_EQ(Status(), "Enter Search Keys...");
    EXPECT_EQ(form.focusWidget(), form.Field("CallText"));

    // The cluster window's items follow while it is open.
    QWidget packet;
    // A bare widget with one action stands in for the cluster window. The action has the same
    // object name as the main window's item, and both must be disabled by the one switch to mode
    // 12.
    auto* update = new QAction(&packet);
    update->setObjectName("ReqUpdatePacket");
    WindowRegistry::Current().oPktForm = &packet;
    Tavo::Get().bPacketWindowOpen = true;
    form.LogModeSwitch(12);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_FALSE(form.MenuItem("ReqUpdatePacket")->isEnabled());
    EXPECT_FALSE(form.bDoingEdit);
    // The widget is a local of this test, so the cluster window counts as closed again before it
    // is destroyed.
    Tavo::Get().bPacketWindowOpen = false;
}

TEST_F(LogFormTest, StatusComment)
{
    LogForm& form = Load();
    QLabel* rig = MStatBar::Panel(&form, 2);
    // The rig panel is shown by hand so that the next checks can see it go. A comment of 50
    // characters leaves it in place, one of 51 takes its room.
    rig->setVisible(true);
    form.LogComment("Saving", 8);
    EXPECT_EQ(Status(), "No Log Open - Saving");
    form.LogComment(QString(50, 'x'), 0);
    EXPECT_FALSE(rig->isHidden());
    form.LogComment(QString(51, 'x'), 0);
    EXPECT_TRUE(rig->isHidden());

    // A comment wider than the window is cut: the window keeps the width of its frames. The comment ends
    // where the clock begins and shows its start and its end; its tooltip gives it whole.
    const int width = form.width();
    const QString backedUp = "Log backed up to " + DataPath("backups/a folder with a rather long name/" +
                                                            QString(60, 'x') + "/Log_20261215.log");
    form.LogComment(backedUp, 0);
    // The layout and the waiting events run before the width is read. Without them a window that
    // wants to grow would not have grown yet, and the check would pass for nothing.
    form.layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.width(), width);
    // The minimum size counts too: if it followed the long text, a later layout pass would still
    // widen the window.
    EXPECT_LE(form.minimumSizeHint().width(), width);
    QLabel* comment = MStatBar::Panel(&form, 1);
    QLabel* clock = MStatBar::Panel(&form, MStatBar::kClockPanel);
    // The clock panel gets a fixed text and the status bar is laid out again, so that both panels
    // have current geometries when their edges are compared.
    clock->setText(" Tue Dec 15 - 21:39 ");
    clock->setVisible(true);
    form.statusBar()->layout()->activate();
    EXPECT_LE(comment->geometry().right(), clock->geometry().left());
    const QString shown = MStatBar::PanelShownText(comment);
    EXPECT_TRUE(shown.startsWith("Log backed up to ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/Log_20261215.log")) << shown.toStdString();
    // The shortened text is measured with the panel's own font against the room inside the panel,
    // so nothing may be cut off at the edge.
    EXPECT_LE(comment->fontMetrics().horizontalAdvance(shown), comment->contentsRect().width());
    // The reference is a plain label with the same text, alignment and geometry in the same
    // parent. Equal images show that PanelShownText reports what is really painted.
    QLabel drawn(shown, form.statusBar());  // what the panel draws is that text
    drawn.setAlignment(comment->alignment());
    drawn.setGeometry(comment->geometry());
    EXPECT_EQ(comment->grab().toImage(), drawn.grab().toImage());
    // The help event is sent directly, so the test needs no mouse pointer and no waiting time for
    // the tooltip.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), comment->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(comment, &tip);
    EXPECT_EQ(QToolTip::text(), backedUp);
    QToolTip::hideText();
    form.LogComment("Saved", 0);
    EXPECT_EQ(MStatBar::PanelShownText(comment), "Saved");

    // Mode 1 has no "No Log Open" text: with the same second argument an empty comment gives an
    // empty status, and a comment stands without a prefix.
    form.LogModeSwitch(1);
    form.LogComment(QString(), 8);
    EXPECT_EQ(Status(), "");
    form.LogComment("Loading", 8);
    EXPECT_EQ(Status(), "Loading");
}

TEST_F(LogFormTest, BlinkBlanksTheCommentThreeTimes)
{
    LogForm& form = Load();
    form.LogComment("Saved", 1);
    QStringList seen;
    for (int i = 0; i < 7; ++i) {
        // The timer is ticked by hand, so the test does not wait. Ticks 1, 3 and 5 blank the
        // comment and ticks 2, 4 and 6 bring it back; a seventh changes nothing, and by then the
        // timer has stopped.
        Tick("BlinkTimer");
        seen << Status();
    }
    EXPECT_EQ(seen, (QStringList{"", "Saved", "", "Saved", "", "Saved", "Saved"}));
    EXPECT_FALSE(form.findChild<QTimer*>("BlinkTimer")->isActive());
}

TEST_F(LogFormTest, ClockTickRunsTheDailyBackupCheckInViewMode)
{
    TavoInfo& info = TavoInfo::Current();
    info.bLogBackupPeriodic = true;
    info.iLogBackupPeriod = 1;
    NewLog("mylog.log");  // not changed: nothing to back up at start
    ProgramOptions::Current().sDefaultLogName = "mylog";
    // The folder is read anew at each call. entryList sorts by name, and with the date written as
    // year, month, day that is also the order in time.
    auto backups = [this] { return QDir(DataPath("Backups")).entryList({"mylog_*"}, QDir::Files); };
    // Half a minute before midnight: 20 seconds later it is still 9 March, 60 seconds later it is
    // 00:00:30 on 10 March.
    const QDateTime evening(QDate(2024, 3, 9), QTime(23, 59, 30), Qt::UTC);
    {
        Clock::ScopedFixed clock(evening);
        Load();
        // Marked only after Load, so that the start finds nothing to back up and the file seen
        // later must come from a tick.
        TavoDB::BackupDueMark();
        Tick("ClockTimer");  // the first tick only starts the watch
    }
    {
        Clock::ScopedFixed clock(evening.addSecs(20));
        Tick("ClockTimer");
        EXPECT_TRUE(backups().isEmpty());
    }
    {
        Clock::ScopedFixed clock(evening.addSecs(60));  // past midnight
        Tick("ClockTimer");
        // The second tick on the new day must not write again; the backup has cleared the changed
        // mark.
        Tick("ClockTimer");
        EXPECT_EQ(backups(), QStringList{"mylog_20240310.log"});
        EXPECT_FALSE(TavoDB::Get().bChangedSinceBackup);
    }
    // With the mark set again, the date and the mode alone decide whether the following ticks
    // write a backup.
    TavoDB::BackupDueMark();
    {
        Clock::ScopedFixed clock(evening.addDays(-3));  // set back: nothing
        Tick("ClockTimer");
    }
    {
        Clock::ScopedFixed clock(evening.addDays(2));
        LogForm::Loaded()->LogModeSwitch(5);  // only in view mode
        Tick("ClockTimer");
        // Still one file, which also covers the tick with the clock set back. The tick in search
        // mode must not use up the new day either: once back in view mode, the next tick makes the
        // backup for 11 March.
        EXPECT_EQ(backups().size(), 1);
        LogForm::Loaded()->LogModeSwitch(3);
        Tick("ClockTimer");
        EXPECT_EQ(backups(), (QStringList{"mylog_20240310.log", "mylog_20240311.log"}));
    }
}

TEST_F(LogFormTest, ScrollToAnEmptySelectionClearsTheFields)
{
    LogForm& form = Load();
    form.Field("CallText")->setText("W1AW");
    // Without a log the scroll bar is already off, so it is switched on by hand to let the test
    // see ScrollTo disable it. Record 5 does not exist in the empty selection.
    Child("ScrollBar")->setEnabled(true);
    int32_t record = 5;
    form.ScrollTo(record);
    EXPECT_TRUE(form.Field("CallText")->text().isEmpty());
    EXPECT_FALSE(Child("ScrollBar")->isEnabled());
    EXPECT_FALSE(Child("ScrollArrow")->isEnabled());
    EXPECT_EQ(Status(), "No Log Open");
}

TEST_F(LogFormTest, ShutDownStoresTheWindowsAndWritesTheOptions)
{
    Tavo::State& tavo = Tavo::Get();
    WindowRegistry& r = WindowRegistry::Current();
    QStringList calls;
    // Each unload hook clears its window's open flag. Since bQSOsWindowEnabled must still come out
    // true, shut-down has to store which windows are open before it unloads them.
    r.oQSOsForm.Unload = [&] { calls << "qsos"; tavo.bQSOsWindowOpen = false; };
    r.oWorldMapForm.Unload = [&] { calls << "map"; tavo.bWorldMapWindowOpen = false; };
    r.PacketEnd = [&] { calls << "packet"; };
    LogForm::Seams().ReportsCloseAll = [&] { calls << "reports"; };
    LogForm::Seams().LookupFormUnload = [&] { calls << "lookup"; };
    TavoInfo& info = TavoInfo::Current();
    info.iLogInfoFrame = 3;
    LogForm& form = Load();
    // Only the QSOs window counts as open. The map's hook is called all the same, but its enabled
    // option stays false.
    tavo.bQSOsWindowOpen = true;
    const int32_t top = info.lLogWindowTop;

    form.setWindowState(Qt::WindowMaximized);
    form.close();
    EXPECT_EQ(calls, (QStringList{"reports", "qsos", "map", "packet", "lookup"}));
    EXPECT_TRUE(info.bQSOsWindowEnabled);
    EXPECT_FALSE(info.bWorldMapWindowEnabled);
    EXPECT_EQ(info.iLogWindowState, 2);
    EXPECT_EQ(info.lLogWindowTop, top);  // kept from before while maximised
    EXPECT_EQ(info.iLogInfoFrame, 3);
    const QByteArray file = TestSupport::ReadBytes(DataPath("Tavo.ini"));
    EXPECT_TRUE(file.contains("LogState=2\r\n"));
    EXPECT_TRUE(file.contains("LogInfoFrame=3\r\n"));
    EXPECT_TRUE(file.contains("DisplayQSOsEnabled=True\r\n"));
}

TEST_F(LogFormTest, ShutDownInNormalStateStoresThePlace)
{
    TavoInfo& info = TavoInfo::Current();
    // The place is set before Load and must come back exactly. Both values are multiples of 15, so
    // at 15 twips to the pixel they are whole pixels (40 and 60) and lose nothing in the
    // conversion.
    info.lLogWindowTop = 600;
    info.lLogWindowLeft = 900;
    info.iLogWindowState = 7;  // outside 0-2: normal
    LogForm& form = Load();
    EXPECT_FALSE(form.isMaximized() || form.isMinimized());
    form.close();
    EXPECT_EQ(info.iLogWindowState, 0);
    EXPECT_EQ(info.lLogWindowTop, 600);
    EXPECT_EQ(info.lLogWindowLeft, 900);
}

// With no log open the fields are dead and must look it: the log colours are the look of a usable
// field, the desktop's greyed look stays for a disabled one.
TEST_F(LogFormTest, FieldsWithoutALogLookDisabled)
{
    TavoInfo& info = TavoInfo::Current();
    const QColor fields(200, 255, 200);
    info.lColorLogFields = MFormSetup::ValueFromColor(fields);
    info.lColorLogFore = MFormSetup::ValueFromColor(QColor(0, 0, 128));
    LogForm& form = Load();
    const QPalette desktop = QApplication::palette();
    // If the desktop's greyed background happened to equal the log colour, the comparisons below
    // could not tell the two apart.
    ASSERT_NE(desktop.color(QPalette::Disabled, QPalette::Base), fields);
    for (QLineEdit* field : form.Fields()) {
        ASSERT_FALSE(field->isEnabled());
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Base),
                  desktop.color(QPalette::Disabled, QPalette::Base)) << qPrintable(field->objectName());
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Text),
                  desktop.color(QPalette::Disabled, QPalette::Text)) << qPrintable(field->objectName());
    }
    QLineEdit* call = form.Field("CallText");
    // The field is empty, so its middle pixel is plain background. Grabbing it checks what is
    // painted, which a correct palette alone would not prove.
    const QPoint middle(call->width() / 2, call->height() / 2);
    EXPECT_EQ(QColor(call->grab().toImage().pixel(middle)), desktop.color(QPalette::Disabled, QPalette::Base));

    form.LogModeSwitch(8);  // typing an entry: the log's own colours
    ASSERT_TRUE(call->isEnabled());
    EXPECT_EQ(QColor(call->grab().toImage().pixel(middle)), fields);
    EXPECT_EQ(call->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 128));
}

// A field caption that starts at the left edge of its frame lies over the frame's border; the border
// stays visible through it.
TEST_F(LogFormTest, CaptionsLeaveTheFrameBordersVisible)
{
    TavoInfo::Current().iLogInfoFrame = 2;
    LogForm& form = Load();
    for (const char* name : {"FrameLog", "FrameAward(0)"}) {
        // Each frame is grabbed while its own info frame is the current one: 1 for the QSO/QSL
        // frame, 2 for the awards.
        form.SwitchInfoFrame(QByteArray(name) == "FrameLog" ? 1 : 2, false);
        QWidget* frame = Frame(name);
        ASSERT_TRUE(frame) << name;
        ASSERT_TRUE(frame->isVisible()) << name;
        const QImage shown = frame->grab().toImage();
        // The first caption at the left edge, and a row between two captions.
        const int captionRow = Twips::ToPixelsY(285 + 120);
        const int plainRow = Twips::ToPixelsY(285 + 240 + 20);
        // The eight leftmost columns take in the border. A caption with a filled background would
        // paint over it, and its row would then differ from the plain one.
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(QColor(shown.pixel(x, captionRow)), QColor(shown.pixel(x, plainRow))) << name << " column " << x;
    }
}

// The frame captions keep the window's bold font, also after a round of the cycle through "No Info".
TEST_F(LogFormTest, FrameCaptionsKeepTheirFontThroughTheCycle)
{
    TavoInfo& info = TavoInfo::Current();
    info.iLogInfoFrame = 1;
    // Puts frame 5, "No Info", into the cycle; without it the loop below would never meet the
    // reduced frame.
    info.bLogShowNoInfo = true;
    auto font = std::make_shared<FontInfo>();
    font->SetInfoFromString(QStringLiteral("Courier New 10"));
    info.oLogFont = font;
    LogForm& form = Load();
    const QFont window = form.font();
    ASSERT_TRUE(window.bold());
    const char* const captioned[] = {"FrameLog", "FrameAwards", "FrameAward(0)", "FrameAward(2)", "FrameAddress",
                                     "FrameStation"};
    bool noInfoShown = false;
    // The round ends once "No Info" has been seen and frame 1 is back. The count of kFrames stops
    // a cycle that never returns; the two asserts after the loop then report it.
    for (int step = 0; step < InfoFrames::kFrames && !(noInfoShown && form.InfoFrame() == 1); ++step) {
        form.SwitchInfoFrame(0, false);
        if (form.InfoFrame() != 5)
            continue;
        noInfoShown = true;
        // The reduced QSO/QSL frame shows its Name and Notes lines without border or caption.
        QWidget* frame = Child("FrameLog");
        const QImage reduced = frame->grab().toImage();
        const QColor back = frame->palette().color(QPalette::Window);
        // Column 1 lies where a border or the start of a caption would show, so every second row
        // there must have the bare window colour.
        for (int y = 0; y < reduced.height(); y += 2)
            ASSERT_EQ(QColor(reduced.pixel(1, y)), back) << "row " << y;
    }
    ASSERT_TRUE(noInfoShown);
    ASSERT_EQ(form.InfoFrame(), 1);
    for (const char* name : captioned) {
        const QFont caption = Frame(name)->font();
        EXPECT_TRUE(caption.bold()) << name;
        EXPECT_EQ(caption.family().toStdString(), window.family().toStdString()) << name;
        EXPECT_EQ(caption.pointSizeF(), window.pointSizeF()) << name;
    }
    for (QLabel* label : Child("FrameLog")->findChildren<QLabel*>())
        EXPECT_TRUE(label->font().bold()) << qPrintable(label->text());
    // The entry fields follow the log font set above, while the captions follow the window's font.
    // Family names go through QFont on both sides.
    EXPECT_EQ(form.Field("NameText")->font().family(), QFont(QStringLiteral("Courier New")).family());
    EXPECT_EQ(form.Field("NameText")->font().pointSizeF(), 10);
}
