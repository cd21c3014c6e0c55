// The QSOs window over a real log: captions, list rows and legend, the 100-line cap, moving the main
// window to a listed QSO, the layout of the parts and the options it keeps.

#include "core/MCommon.h"
#include "logdb/LogEntry.h"
#include "logwindow/QSOsForm.h"
#include "logwindow/tests/EntryFieldsFixture.h"
#include "platform/TextFile.h"
#include "refdata/MStates.h"

#include <QListWidget>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

namespace {

class QSOsFormTest : public EntryFieldsTest {
protected:
    void SetUp() override
    {
        EntryFieldsTest::SetUp();
        QSOsForm::Register(WindowRegistry::Current().oQSOsForm);
    }
    void TearDown() override
    {
        delete QSOsForm::Loaded();
        QSOsForm::Seams() = QSOsForm::Links();
        EntryFieldsTest::TearDown();
    }

    // The main window on a log of two other QSOs, then count QSOs of call; the QSOs window open.
    QSOsForm& Open(int count, const QString& call = QStringLiteral("K1ABC"))
    {
        LoadWithQsos(2);
        QsosAdd(count, call);
        EXPECT_TRUE(LogForm::MainSelection().SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
        MCommon::QSOsWindowDisplay(true, QString());
        EXPECT_TRUE(Tavo::Get().bQSOsWindowOpen);
        return *QSOsForm::Loaded();
    }
    static QListWidget* List() { return QSOsForm::Loaded()->findChild<QListWidget*>(QStringLiteral("QSOList")); }
    static QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < List()->count(); ++i)
            rows << List()->item(i)->text();
        return rows;
    }
    static QString Legend() { return MStatBar::Panel(QSOsForm::Loaded(), 1)->text(); }
    static void Option(const char* name) { QSOsForm::Loaded()->findChild<QAction*>(QLatin1String(name))->trigger(); }
    static void DoubleClickRow(int row)
    {
        QWidget* viewport = List()->viewport();
        const QPoint at = List()->visualItemRect(List()->item(row)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
};

TEST_F(QSOsFormTest, CaptionCountsTheEarlierQsosOfTheCall)
{
    QSOsForm& form = Open(2);
    QsosAdd(1, "W1AW");
    EXPECT_EQ(form.windowTitle(), "Check Call/Prefix");
    const struct {
        const char* call;
        const char* caption;
        int rows;
    } cases[] = {{"K1ABC", " 2 K1ABC QSOs", 3}, {"W1AW", " 1 W1AW QSO", 2}, {"ZZ9ZZ", " 0 ZZ9ZZ QSOs", 0}};
    for (const auto& c : cases) {
        form.DisplayInfo(QString::fromLatin1(c.call), false);
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(List()->count(), c.rows) << c.call;
    }
    // Newest first under the name of the oldest QSO; no mark on any line, so no legend.
    form.DisplayInfo("K1ABC", false);
    EXPECT_EQ(Rows().value(0), " Name: Op 1");
    EXPECT_TRUE(Rows().value(1).startsWith(" 03/01/24  0001"));
    EXPECT_EQ(Legend(), "");

    // Hiding the list leaves the plain caption.
    Option("ReqShowQSOsList");
    EXPECT_EQ(form.windowTitle(), "Check Call/Prefix");
}

TEST_F(QSOsFormTest, MarksAndLegendFollowQslAndLoTWState)
{
    QSOsForm& form = Open(3);
    Dao::Database& db = *TavoDB::Get().oLogDatabase;
    // QSO 1 card sent, QSO 2 confirmed through LoTW, QSO 3 uploaded to LoTW.
    db.Execute(QStringLiteral("UPDATE [Tavo] SET [QSLSent]=1 WHERE [Call]='K1ABC' AND [Time]=0"));
    db.Execute(QStringLiteral("UPDATE [Tavo] SET [LOTWRcvd]=1 WHERE [Call]='K1ABC' AND [Time]=1"));
    db.Execute(QStringLiteral("UPDATE [Tavo] SET [LOTWSent]=1 WHERE [Call]='K1ABC' AND [Time]=2"));
    form.DisplayInfo("K1ABC", false);
    auto marks = [] {
        QString m;
        for (const QString& row : Rows().mid(1))
            m += row.left(1);
        return m;
    };
    EXPECT_EQ(marks(), "*#*");  // newest first
    EXPECT_EQ(Legend(), " * = Outstanding, # = Confirmed ");

    Option("ReqIncludeLoTW");
    EXPECT_FALSE(TavoInfo::Current().bQSOsWindowIncludeLOTW);
    EXPECT_EQ(marks(), "  *");
    EXPECT_EQ(Legend(), " * = Outstanding, # = Confirmed ");
}

TEST_F(QSOsFormTest, ListsTheNewestHundredQsos)
{
    QSOsForm& form = Open(150);
    Option("ReqShowName");
    form.DisplayInfo("K1ABC", false);
    EXPECT_EQ(form.windowTitle(), " 100 K1ABC QSOs");
    ASSERT_EQ(List()->count(), 100);
    EXPECT_TRUE(Rows().first().startsWith(" 03/01/24  0229"));  // QSO 150
    EXPECT_TRUE(Rows().last().startsWith(" 03/01/24  0050"));   // QSO 51
}

TEST_F(QSOsFormTest, DoubleClickMovesTheMainWindowToTheQso)
{
    QSOsForm& form = Open(3);
    form.DisplayInfo("K1ABC", false);
    ASSERT_EQ(Rows().value(0), " Name: Op 1");
    scope.ui.ClearRecords();

    DoubleClickRow(2);  // the second newest: QSO 2 of the call
    EXPECT_EQ(LogForm::Loaded()->Field("CallText")->text(), "K1ABC");
    EXPECT_EQ(LogForm::Loaded()->Field("TimeText")->text(), "0001");
    // Loading the QSO changed the main window's call; the list stays as it was.
    EXPECT_EQ(form.windowTitle(), " 3 K1ABC QSOs");
    EXPECT_EQ(List()->count(), 4);

    // The name row moves nothing and says nothing.
    DoubleClickRow(0);
    EXPECT_EQ(LogForm::Loaded()->Field("TimeText")->text(), "0001");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    LogForm::Loaded()->LogModeSwitch(5);
    DoubleClickRow(1);
    LogForm::Loaded()->LogModeSwitch(3);
    Tavo::Get().sCurrentLogPath.clear();
    DoubleClickRow(1);
    Tavo::Get().sCurrentLogPath = DataPath("mylog.log");
    EXPECT_EQ(scope.ui.Texts(), QStringList({"Can't move to entry while editing or searching.",
                                             "Can't move to entry because the log file was closed."}));
}

TEST_F(QSOsFormTest, EmptyingTheCallBoxKeepsTheLastCall)
{
    QSOsForm& form = Open(2);
    form.DisplayInfo("K1ABC", false);
    auto* box = form.findChild<QLineEdit*>(QStringLiteral("CallText"));
    EXPECT_EQ(box->selectedText(), "K1ABC");
    QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(form.windowTitle(), "Check Call/Prefix");
    EXPECT_EQ(List()->count(), 0);
    form.DisplayInfo("K1ABC", false);  // the same call again is ignored
    EXPECT_EQ(form.windowTitle(), "Check Call/Prefix");

    TavoInfo::Current().bLogCallUpperCase = true;
    QTest::keyClicks(box, "k1abc");
    EXPECT_EQ(box->text(), "K1ABC");
    EXPECT_EQ(form.windowTitle(), " 2 K1ABC QSOs");
}

TEST_F(QSOsFormTest, HiddenListShrinksTheWindowToItsStrips)
{
    QSOsForm& form = Open(1);
    const int menu = int(Twips::FromPixelsY(form.findChild<QMenuBar*>()->sizeHint().height()));
    const int info = int(Twips::FromPixelsY(form.findChild<QWidget*>(QStringLiteral("FrameInfo"))->height()));
    EXPECT_GE(info, 1125);
    Option("ReqShowQSOsList");
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(form.width(), Twips::ToPixelsX(3600));
    EXPECT_EQ(form.height(), Twips::ToPixelsY(menu + 100 + 285 + 100 + info + 100));
    EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("ReqShowName"))->isEnabled());

    Option("ReqShowCallsignPrompt");
    Option("ReqShowInfo");
    EXPECT_EQ(form.height(), Twips::ToPixelsY(menu + 100));

    Option("ReqShowAll");
    EXPECT_TRUE(List()->isVisible());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("FrameButtons"))->isVisible());
    EXPECT_GE(form.height(), Twips::ToPixelsY(2100 + 385 + info + 100 + 475) - 1);
}

// The window opens ready for a call: typed keys go to the call box, and Esc there closes the window.
TEST_F(QSOsFormTest, OpensWithTheCallBoxTakingTheKeys)
{
    QSOsForm& form = Open(1);
    ASSERT_EQ(form.focusWidget(), form.findChild<QLineEdit*>(QStringLiteral("CallText")));
    QTest::keyClicks(form.focusWidget(), QStringLiteral("k1abc"));
    EXPECT_EQ(form.windowTitle(), " 1 K1ABC QSO");
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QSOsForm::Loaded(), nullptr);
}

// A Need row of every band and mode takes two lines; both lie inside the information block, above the
// strip that follows it.
TEST_F(QSOsFormTest, NeedRowShowsItsTwoLinesWhole)
{
    QSOsForm::Seams().AlertSetInfo = [](const QString&, bool, QSOsView::CallInfo& alert) {
        alert.sCountry = QStringLiteral("United States");
        alert.sPrefix = QStringLiteral("W");
        alert.sNeededBands = QStringLiteral("Phone CW RTTY 160 80 40 30 20 17 15 12 10 6");
        alert.sAlertMessage = QStringLiteral("United States");
    };
    QSOsForm& form = Open(1);
    Option("ReqShowButtons");
    form.DisplayInfo(QStringLiteral("K1ABC"), false);
    const auto* need = form.findChild<QLabel*>(QStringLiteral("NeedText"));
    const auto* block = form.findChild<QWidget*>(QStringLiteral("FrameInfo"));
    const auto* buttons = form.findChild<QWidget*>(QStringLiteral("FrameButtons"));
    ASSERT_EQ(need->text(), "Phone CW RTTY 160 80 40 30 20 17 15 12 10 6");
    EXPECT_GT(need->heightForWidth(need->width()), need->fontMetrics().lineSpacing()) << "one line only";
    EXPECT_GE(need->height(), need->heightForWidth(need->width()));
    EXPECT_LE(need->geometry().bottom(), block->height() - 1);
    EXPECT_LT(block->geometry().bottom(), buttons->geometry().top());
}

TEST_F(QSOsFormTest, NoteFollowsThePacketWindow)
{
    QStringList shown;
    QSOsForm::Seams().AlertSetInfo = [](const QString& call, bool, QSOsView::CallInfo& a) {
        a.sCountry = QStringLiteral("United States");
        a.sPrefix = QStringLiteral("W");
        a.sAlertMessage = QStringLiteral("United States - ") + call;
    };
    QSOsForm::Seams().PacketDisplayLine = [&shown](const QString& line) { shown << line; };
    QSOsForm& form = Open(1);
    Option("ReqShowButtons");
    auto* note = form.findChild<QPushButton*>(QStringLiteral("SpotButton"));
    EXPECT_FALSE(note->isEnabled());
    form.DisplayInfo("K1ABC", false);
    Tavo::Get().bPacketWindowOpen = true;
    form.WindowRedraw();
    EXPECT_TRUE(note->isEnabled());
    note->click();
    EXPECT_EQ(shown, QStringList{"K1ABC United States - K1ABC"});
}

TEST_F(QSOsFormTest, ClosingStoresPlaceAndOptionsAndUnticksTheMenu)
{
    QSOsForm& form = Open(1);
    Option("ReqShowButtons");
    Option("ReqShowQTH");
    LogForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqShowQSOs"))->setChecked(true);
    form.findChild<QAction*>(QStringLiteral("ReqExit"))->trigger();
    EXPECT_FALSE(Tavo::Get().bQSOsWindowOpen);
    EXPECT_FALSE(LogForm::Loaded()->findChild<QAction*>(QStringLiteral("ReqShowQSOs"))->isChecked());

    ASSERT_TRUE(TavoInfo::Current().ConfigWrite());
    QString ini;
    ASSERT_TRUE(TextFile::ReadText(DataPath("Tavo.ini"), ini));
    const qsizetype section = ini.indexOf("[QSO Display Window]");
    ASSERT_GE(section, 0);
    for (const char* key : {"DisplayQSOsShowButtons=True", "DisplayQSOsShowQTH=False", "DisplayQSOsShowList=True",
                            "DisplayQSOsHeight=", "DisplayQSOsWidth=4080", "DisplayQSOsTop=",
                            "DisplayQSOsIncludeLOTW=True"})
        EXPECT_GT(ini.indexOf(QLatin1String(key), section), section) << key;
}

// The information block from a spot record: rows shown only for a known entity, heading and distance
// in whole units, the zones of an entity narrowed by its state or listed last first.
TEST_F(QSOsFormTest, InformationRowsFromTheSpotRecord)
{
    MStates::StatesInit();
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    const int usa = MPrefixes::CallsignToPrefixIndex("W1AW");
    ASSERT_GT(usa, 0);
    QSOsView::CallInfo us{"W1AW", usa, "W", "United States", "", 45.7f, 3300.9f, "CW+ 20*", "msg"};
    QSOsView::InfoRows rows = QSOsView::InfoRowsFor(us, false);
    EXPECT_EQ(rows.dxcc, "W - United States");
    EXPECT_EQ(rows.heading, QString("45") + QChar(0xB0) + "/225" + QChar(0xB0) + " 3300 miles");
    EXPECT_EQ(rows.zone, "5, 4, 3");
    EXPECT_EQ(rows.need, "CW+ 20*");
    us.sState = "CT";
    us.xHeading = -1;
    rows = QSOsView::InfoRowsFor(us, true);
    EXPECT_EQ(rows.dxcc, "W - United States (CT)");
    EXPECT_EQ(rows.zone, "5");
    EXPECT_EQ(rows.heading, "");

    const QSOsView::CallInfo none{"ZZ9ZZ", 0, "?", "?", "", 10, 10, "", "(\?\?\?)"};
    rows = QSOsView::InfoRowsFor(none, false);
    EXPECT_EQ(rows.dxcc + rows.heading + rows.zone + rows.need, "");
    us.sAlertMessage.clear();
    rows = QSOsView::InfoRowsFor(us, false);
    EXPECT_EQ(rows.dxcc + rows.heading + rows.zone + rows.need, "");
}

TEST(QSOsViewQth, StateAddedUnlessTheQthNamesIt)
{
    MStates::StatesInit();
    const struct {
        const char* qth;
        const char* state;
        const char* text;
    } cases[] = {{"Newington", "CT", "Newington, CT"}, {"Hartford Connecticut", "CT", "Hartford Connecticut"},
                 {"", "CT", "CT"}, {"Toronto Ontario", "ON", "Toronto Ontario"}, {"Paris", "", "Paris"},
                 {"", "", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(QSOsView::QthText(c.qth, c.state), QString::fromLatin1(c.text)) << c.qth;
}

}  // namespace

namespace {
// Waits for the QSOs window to read the log again after a change.
bool Relisted(QSOsForm& form, const QString& caption)
{
    return QTest::qWaitFor([&] { return form.windowTitle() == caption; }, 3000);
}
}  // namespace

// The list follows the log it came from: another log opened lists the call from that log, a closed log
// lists nothing, and a row read from a log no longer open never moves the main window.
TEST_F(QSOsFormTest, OpeningOrClosingALogListsTheCallAgain)
{
    QSOsForm& form = Open(3);
    form.DisplayInfo("K1ABC", false);
    ASSERT_EQ(form.windowTitle(), " 3 K1ABC QSOs");

    LogForm::Loaded()->LogFileClose();
    EXPECT_TRUE(Relisted(form, " 0 K1ABC QSOs")) << form.windowTitle().toStdString();
    EXPECT_EQ(List()->count(), 0);

    // Another log with one QSO of the call, the third of its QSOs, opened while none is open: only its
    // opening tells the window. The notices of its making are heard out first.
    const QString other = NewLog("other.log");
    ASSERT_TRUE(TavoDB::LogOpen(other, true, false));
    QsosAdd(2);
    QsosAdd(1, "K1ABC");
    TavoDB::LogClose();
    const QTimer* refresh = form.findChild<QTimer*>(QStringLiteral("ListRefresh"));
    ASSERT_TRUE(QTest::qWaitFor([refresh] { return !refresh->isActive(); }, 3000));
    ASSERT_EQ(form.windowTitle(), " 0 K1ABC QSOs");
    ASSERT_TRUE(LogForm::Loaded()->LogFileOpen(other, true, false));
    EXPECT_TRUE(Relisted(form, " 1 K1ABC QSO")) << form.windowTitle().toStdString();
    scope.ui.PushYes();  // select all entries of the new log
    DoubleClickRow(1);
    EXPECT_EQ(LogForm::Loaded()->Field("CallText")->text(), "K1ABC");
}

// A row is never taken for another QSO: when the log changed and the list was not yet read again, a
// double-click reads it again and moves nothing.
TEST_F(QSOsFormTest, ARowOfAnotherLogMovesNothing)
{
    QSOsForm& form = Open(3);
    form.DisplayInfo("K1ABC", false);
    const QStringList listed = Rows();
    ASSERT_EQ(listed.size(), 4);
    // However slow the machine, the list is not read again before the double-click.
    const QSignalBlocker held(form.findChild<QTimer*>(QStringLiteral("ListRefresh")));
    const QString other = NewLog("other.log");
    ASSERT_TRUE(TavoDB::LogOpen(other, true, false));
    QsosAdd(5);
    TavoDB::LogClose();
    ASSERT_TRUE(LogForm::Loaded()->LogFileOpen(other, true, false));
    ASSERT_EQ(Rows(), listed);  // still the rows of the first log
    const QString shown = LogForm::Loaded()->Field("CallText")->text();
    scope.ui.ClearRecords();
    DoubleClickRow(2);  // the window has not listed the call again yet
    EXPECT_EQ(LogForm::Loaded()->Field("CallText")->text(), shown);
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    EXPECT_EQ(form.windowTitle(), " 0 K1ABC QSOs");
}

// Deleting a listed QSO, changing one and storing a new one with the call all show in the list.
TEST_F(QSOsFormTest, TheListFollowsSavesChangesAndDeletesOfItsCall)
{
    NewLog("calls.log");
    ProgramOptions::Current().sDefaultLogName = QStringLiteral("calls");
    LogForm& main = Load();
    QsosAdd(2, QStringLiteral("K1ABC"));
    LogRecords& selection = LogForm::MainSelection();
    ASSERT_TRUE(selection.SelectRecordsAll(TavoDB::Get().oLogDatabase.get(), LogRecords::SelectMain));
    MCommon::QSOsWindowDisplay(true, QString());
    QSOsForm& form = *QSOsForm::Loaded();
    form.DisplayInfo("K1ABC", false);
    ASSERT_EQ(form.windowTitle(), " 2 K1ABC QSOs");

    DoubleClickRow(1);  // the newer QSO into the main window
    ASSERT_EQ(main.Field("TimeText")->text(), "0001");
    scope.ui.PushOK();
    Choose("ReqDeleteEntry");
    ASSERT_EQ(main.Field("CallText")->text(), "K1ABC");  // the window stays on the call
    EXPECT_TRUE(Relisted(form, " 1 K1ABC QSO")) << form.windowTitle().toStdString();
    ASSERT_EQ(List()->count(), 2);
    EXPECT_TRUE(Rows().value(1).startsWith(" 03/01/24  0000"));

    // The remaining QSO changed by the log's own save, then a new one stored beside it.
    Dao::Database& db = *TavoDB::Get().oLogDatabase;
    const int32_t index = db.OpenRecordset(QStringLiteral("SELECT [TavoIndex] FROM [Tavo]"),
                                           Dao::RecordsetType::Snapshot)->Value(0).toInt();
    LogEntry entry;
    ASSERT_TRUE(selection.EntryLoadByIndex(index, entry));
    entry.x_qsotime = QStringLiteral("1234");
    ASSERT_TRUE(selection.EntrySave(entry, LogRecords::SaveCurrent));
    EXPECT_TRUE(QTest::qWaitFor([] { return Rows().value(1).startsWith(" 03/01/24  1234"); }, 3000))
        << Rows().join('|').toStdString();
    entry.x_qsotime = QStringLiteral("2200");
    ASSERT_TRUE(TavoDB::Get().oLogRecords->EntrySave(entry, LogRecords::SaveNew));
    EXPECT_TRUE(Relisted(form, " 2 K1ABC QSOs")) << form.windowTitle().toStdString();
    EXPECT_TRUE(Rows().value(1).startsWith(" 03/01/24  2200"));
}
