// Keys and the mouse on the main window's entry fields: walking the selection, Esc, Enter, capitals,
// the click that starts a modification, and what follows a change of the call.

#include "logwindow/tests/EntryFieldsFixture.h"
#include "logdb/LogEntry.h"
#include "refdata/MBearing.h"

#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>

namespace {
int32_t Current()
{
    return LogForm::MainSelection().lRecordCurrent;
}
}  // namespace

TEST_F(EntryFieldsTest, KeysWalkATenEntrySelectionWhileBrowsing)
{
    LogForm& form = LoadWithQsos(10);
    ASSERT_EQ(form.iLogMode, 3);
    form.findChild<QScrollBar*>("ScrollBar")->setPageStep(5);
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers two = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {1, Qt::Key_Up, none, 1},           {1, Qt::Key_Left, none, 1},
        {1, Qt::Key_PageUp, none, 1},       {4, Qt::Key_Home, none, 1},
        {8, Qt::Key_End, none, 10},         {8, Qt::Key_PageDown, none, 10},
        {3, Qt::Key_PageDown, none, 8},     {9, Qt::Key_PageUp, none, 4},
        {3, Qt::Key_Down, Qt::ShiftModifier, 4},
        {3, Qt::Key_Down, two, 4},          // two shift keys count as none
        {3, Qt::Key_Right, Qt::AltModifier, 4},
        {3, Qt::Key_Up, Qt::ControlModifier, 2},
        {3, Qt::Key_PageDown, Qt::ShiftModifier, 3},   // not the window's: the control has it
        {3, Qt::Key_Home, Qt::ControlModifier, 3},
        {3, Qt::Key_End, two, 10},
    };
    QWidget* select = Button("CommandSelect");
    for (const auto& c : cases) {
        int32_t from = c.from;
        form.ScrollTo(from);
        QTest::keyClick(select, c.key, c.modifiers);
        EXPECT_EQ(Current(), c.to) << c.from << " key " << c.key << " modifiers " << c.modifiers.toInt();
        EXPECT_EQ(form.Field("CallText")->text(), QString("K%1").arg(c.to));
    }
}

TEST_F(EntryFieldsTest, WhileTypingArrowsMoveTheCaretEscStopsAndEnterSelects)
{
    LogForm& form = LoadWithQsos(10);
    form.LogModeSwitch(9);
    QLineEdit* call = form.Field("CallText");
    QTest::keyClicks(call, "K1AB");
    QTest::keyClick(call, Qt::Key_Left);
    QTest::keyClick(call, Qt::Key_Home);
    QTest::keyClicks(call, "X");
    EXPECT_EQ(call->text(), "XK1AB");
    EXPECT_EQ(Current(), 1);

    QTest::keyClick(call, Qt::Key_Escape);
    EXPECT_TRUE(Tavo::Get().bStopRequested);
    EXPECT_EQ(call->text(), "XK1AB");

    QSignalSpy selected(Button("CommandSelect"), &QPushButton::clicked);
    QTest::keyClick(call, Qt::Key_Return);
    QTest::keyClick(form.Field("FreqText"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(selected.count(), 2);

    // Esc is the stop request while browsing too.
    Tavo::Get().bStopRequested = false;
    form.LogModeSwitch(3);
    QTest::keyClick(Button("CommandSelect"), Qt::Key_Escape);
    EXPECT_TRUE(Tavo::Get().bStopRequested);
}

TEST_F(EntryFieldsTest, TypedLettersBecomeCapitalsInTheCallFieldsByOptionAndInIOTAAlways)
{
    const struct {
        bool option;
        const char* field;
        const char* expected;
    } cases[] = {
        {true, "CallText", "K1ABC/P"},        {false, "CallText", "k1abc/p"},
        {true, "StationCallText", "K1ABC/P"}, {true, "StationOperatorText", "K1ABC/P"},
        {false, "IOTAText", "K1ABC/P"},       {true, "NameText", "k1abc/p"},
    };
    LogForm& form = LoadWithQsos(1);
    form.LogModeSwitch(9);
    for (const auto& c : cases) {
        TavoInfo::Current().bLogCallUpperCase = c.option;
        QLineEdit* field = form.Field(c.field);
        field->clear();
        QTest::keyClicks(field, "k1abc/p");
        EXPECT_EQ(field->text(), c.expected) << c.field << " " << c.option;
    }
}

TEST_F(EntryFieldsTest, ALeftClickWhileBrowsingStartsModifyingUnlessTheModifyButtonIsShown)
{
    TavoInfo::Current().bLogShowModifyButton = false;
    LogForm& form = LoadWithQsos(3);
    QLineEdit* notes = form.Field("NotesText");

    QTest::mouseClick(notes, Qt::RightButton);
    EXPECT_EQ(form.iLogMode, 3);
    EXPECT_EQ(form.focusWidget(), Button("CommandSelect"));
    QTest::mouseClick(notes, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(form.iLogMode, 3);

    QTest::mouseClick(notes, Qt::LeftButton);
    EXPECT_EQ(form.iLogMode, 6);
    EXPECT_EQ(form.Field("CallText")->text(), "K1");

    // With the Modify button shown a click leaves the window browsing.
    TavoInfo::Current().bLogShowModifyButton = true;
    form.LogModeSwitch(3);
    QTest::mouseClick(notes, Qt::LeftButton);
    EXPECT_EQ(form.iLogMode, 3);
}

TEST_F(EntryFieldsTest, ACallChangeSetsTheCaptionAndTellsTheQSOsWindowAndTheMap)
{
    ASSERT_TRUE(MPrefixes::PrefixFileLoad());
    TavoInfo& info = TavoInfo::Current();
    Tavo::Get().iMyCountryIndex = MPrefixes::CallsignToPrefixIndex("W1AW");
    LogForm& form = LoadWithQsos(1);
    QStringList told;
    Tavo::Get().bQSOsWindowOpen = true;
    Tavo::Get().bWorldMapWindowOpen = true;
    WindowRegistry& windows = WindowRegistry::Current();
    windows.oQSOsForm.DisplayInfo = [&told](const QString& call, bool cb) { told << "qsos " + call + (cb ? " cb" : ""); };
    windows.oWorldMapForm.DisplayInfo = [&told](const QString& call, bool cb) { told << "map " + call + (cb ? " cb" : ""); };

    form.LogModeSwitch(9);
    told.clear();
    QLineEdit* call = form.Field("CallText");
    call->setText(" g4abc");
    const QString heading = MBearing::HeadingText("G4ABC");
    ASSERT_FALSE(heading.isEmpty());
    EXPECT_EQ(form.windowTitle(), " Brevon - " + heading);
    call->clear();
    EXPECT_EQ(form.windowTitle(), " Brevon");
    EXPECT_EQ(told, (QStringList{"qsos G4ABC", "map G4ABC", "qsos "}));

    told.clear();
    form.LogModeSwitch(5);
    call->setText(">K1");
    EXPECT_EQ(told, QStringList());

    // While browsing the headings may come from the callbook; the caption stays.
    info.bCallbookHeadings = true;
    form.LogModeSwitch(3);
    told.clear();
    call->setText("K1");
    EXPECT_EQ(told, (QStringList{"qsos K1 cb", "map K1 cb"}));
    EXPECT_EQ(form.windowTitle(), " Brevon");

    // The map's own link gets the loaded entry while browsing (its locator places the station), not
    // what the other fields happen to show, and none while adding.
    QStringList mapped;
    LogForm::Seams().WorldMapDisplayInfo = [&mapped](const QString& c, bool cb, const LogEntry* e) {
        mapped << c + (cb ? " cb " : " ") + (e ? "grid " + e->x_grid : QStringLiteral("none"));
    };
    LogEntry::Main().x_grid = QStringLiteral("FN31");
    form.Field("GridText")->setText("JO01");
    call->setText("W1AW");
    form.LogModeSwitch(9);
    call->setText("K2");
    LogForm::Seams().WorldMapDisplayInfo = nullptr;
    ASSERT_EQ(mapped.size(), 2);
    EXPECT_TRUE(mapped[0].startsWith("W1AW cb grid FN31")) << mapped[0].toStdString();
    EXPECT_EQ(mapped[1], "K2 none");
}

// In every mode each shown command button is pressed by Alt and its letter: no title of the window's
// menu bar takes that letter while the mode is on (a menu the mode disables gives its letter up).
TEST_F(EntryFieldsTest, EveryModesButtonsAnswerTheirAltKeys)
{
    TavoInfo::Current().bLogShowModifyButton = true;
    LogForm& form = LoadWithQsos(3);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const char* const names[] = {"CommandSelect", "CommandCancel", "CommandSkip", "CommandClear", "CommandModify"};
    int pressed = 0;
    for (int mode : {3, 5, 6, 7, 8, 9}) {
        for (const char* name : names) {
            form.LogModeSwitch(3);
            form.LogModeSwitch(mode);
            QPushButton* button = Button(name);
            if (button->isHidden())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            ASSERT_FALSE(key.isEmpty()) << "mode " << mode << ' ' << name;
            for (QAction* title : form.menuBar()->actions())
                EXPECT_NE(QKeySequence::mnemonic(title->text()), key)
                    << "mode " << mode << ' ' << name << " and menu " << title->text().toStdString();
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keySequence(&form, key);
            EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }, 2000))
                << "mode " << mode << ' ' << name << ' ' << button->text().toStdString();
            ++pressed;
        }
    }
    EXPECT_EQ(pressed, 15);  // Select, Modify; Search, Cancel; OK, Cancel; Include, Stop, Skip; Add, Stop, Clear twice
}
