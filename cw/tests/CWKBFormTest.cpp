// The CW keyboard window: its key table and caret moves on their own, then the window against the
// stand-in library.
#include "core/Tavo.h"
#include "cw/CWEnv.h"
#include "cw/CWKBForm.h"
#include "cw/CWKBKeys.h"
#include "cw/WinKeyEnv.h"
#include "cw/tests/CWTestSettings.h"
#include "platform/RtError.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the keyboard window in two layers. The CWKBKeys functions are called first with plain
// texts, carets and key codes and need no window; the fixture's tests then load the window itself,
// of which Loaded() gives the one that is up, and press its keys and menu items. Time passes by
// calling TimerTick, which hands text from the input line to the library, and the recorder's
// backlog decides how much goes. Recorded library calls are told apart by code: 1 opens the port,
// 2 lets it go, 5 queues an element. The window has to be closed before the shared state under it
// is reset.
TEST(CWKBKeys, TabAndShiftTabMoveByWords)
{
    struct Case {
        QString text;
        int caret;
        bool next;
        int to;
    };
    const Case cases[] = {
        {"ab  cdef", 0, true, 4}, {"ab  cdef", 4, true, 8}, {"ab  cdef", 8, false, 0}, {"ab ", 0, true, 0},
        {"ab cd ef", 7, false, 3}, {"ab cd ef", 3, false, 0}, {"", 0, true, 0}, {"abc", 0, false, 0},
    };
    for (const Case& c : cases) {
        const int to = c.next ? CWKBKeys::WordNext(c.text, c.caret) : CWKBKeys::WordPrevious(c.text, c.caret);
        EXPECT_EQ(to, c.to) << c.text.toStdString() << " from " << c.caret << (c.next ? " Tab" : " Shift+Tab");
    }
}

TEST(CWKBKeys, MessageCaptionsAreCutAtTwentyCharacters)
{
    // The spaces at both ends go first, then the cut is made: twenty characters of the trimmed
    // text end at "K1", and the dots follow. The "&" makes the digit the menu item's access key.
    EXPECT_EQ(CWKBKeys::MessageCaption(3, QStringLiteral(" CQ CQ CQ DE K1ABC K1ABC K ")),
              QStringLiteral("&3: CQ CQ CQ DE K1ABC K1..."));
    EXPECT_EQ(CWKBKeys::MessageCaption(1, QStringLiteral("TU 73")), QStringLiteral("&1: TU 73"));
    // 0 and 9 lie just outside the messages 1 - 8 that F1 to F8 send, and give no caption at all,
    // not even the number.
    EXPECT_TRUE(CWKBKeys::MessageCaption(0, QStringLiteral("X")).isEmpty());
    EXPECT_TRUE(CWKBKeys::MessageCaption(9, QStringLiteral("X")).isEmpty());
}

TEST(CWKBKeys, KeysPlanWhatTheWindowDoes)
{
    using A = CWKBKeys::Action;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        A action;
        int message;
    };
    // Ctrl makes no difference to the message keys F1 to F8 but turns F12 from Stop into a beep.
    // Alt+W clears the line like Ctrl+W, an exception to the rule that Alt with a character key is
    // swallowed, so it has to be decided before that rule. None leaves the key to the text line.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, A::Stop, 0},       {Qt::Key_F12, Qt::NoModifier, A::Stop, 0},
        {Qt::Key_F2, Qt::NoModifier, A::Message, 2},        {Qt::Key_F8, Qt::ControlModifier, A::Message, 8},
        {Qt::Key_F1, Qt::ControlModifier, A::Message, 1},   {Qt::Key_F6, Qt::AltModifier, A::Swallow, 0},
        {Qt::Key_F5, Qt::ShiftModifier, A::Beep, 0},        {Qt::Key_F10, Qt::NoModifier, A::Beep, 0},
        {Qt::Key_F12, Qt::ControlModifier, A::Beep, 0},     {Qt::Key_F9, Qt::ShiftModifier, A::Slower, 0},
        {Qt::Key_Tab, Qt::NoModifier, A::WordNext, 0},      {Qt::Key_Backtab, Qt::ShiftModifier, A::WordPrevious, 0},
        {Qt::Key_W, Qt::ControlModifier, A::ClearInBox, 0}, {Qt::Key_X, Qt::ControlModifier, A::ClearInBox, 0},
        {Qt::Key_W, Qt::AltModifier, A::ClearInBox, 0},     {Qt::Key_W, Qt::NoModifier, A::None, 0},
        {Qt::Key_Home, Qt::NoModifier, A::Home, 0},         {Qt::Key_A, Qt::NoModifier, A::None, 0},
        // With Alt a character key is a menu's access key or nobody's, never the text line's.
        {Qt::Key_Q, Qt::AltModifier, A::Swallow, 0},        {Qt::Key_X, Qt::AltModifier, A::Swallow, 0},
        {Qt::Key_5, Qt::AltModifier | Qt::ShiftModifier, A::Swallow, 0},
        {Qt::Key_Alt, Qt::AltModifier, A::None, 0},         {Qt::Key_Left, Qt::AltModifier, A::None, 0},
    };
    for (const Case& c : cases) {
        const CWKBKeys::Plan plan = CWKBKeys::KeyPlan(c.key, c.mods);
        EXPECT_EQ(int(plan.action), int(c.action)) << std::hex << c.key << " " << int(c.mods);
        EXPECT_EQ(plan.message, c.message) << std::hex << c.key;
    }
}

class CWKBFormTest : public ::testing::Test {
protected:
    CWTestSettings settings;
    CWRecorder library;
    TestSupport::ScriptedUiScope scripted;

    void SetUp() override
    {
        MCWSubs::Reset();
        Tavo::Reset();
        settings.Install();
        library.Install();
        // Less than the window's least width of 3000, so that the start has something to raise.
        settings.lCWKBWindowWidth = 2000;
        // Longer than the twenty characters of a caption, so that the menu shows it cut while F3
        // must still put in the whole of it.
        settings.sCWMsgs[3] = QStringLiteral("CQ CQ CQ DE K1ABC K1ABC K");
    }
    void TearDown() override
    {
        if (CWKBForm* form = CWKBForm::Loaded())
            form->WindowClose();
        // A widget given to deleteLater() is deleted by an event that no running event loop is
        // here to deliver. Sending it now destroys the window while the settings and the recorder
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MCWSubs::Reset();
        Tavo::Reset();
        CWLinks::Seams() = {};
    }
    // Needs a loaded window, since it searches the one that Loaded() returns.
    QAction* Item(const char* name) { return CWKBForm::Loaded()->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(CWKBFormTest, StartsAtLeast3000WideOnTheOpenPortWithItsMessages)
{
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    EXPECT_TRUE(Tavo::Get().bCWKBWindowOpen);
    // The fourth number placed is the width: the stored 2000 was raised to 3000.
    EXPECT_EQ(settings.placed[3], 3000);
    EXPECT_EQ(std::get<0>(library.calls.front()), 1) << "the keyboard opened the CW port";
    auto* bar = form->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 28);
    EXPECT_EQ(Item("ReqMsg3")->text(), QStringLiteral("&3: CQ CQ CQ DE K1ABC K1..."));
    EXPECT_EQ(Item("ReqMsg1")->text(), QStringLiteral("&1: "));
    // Number 9 has no message. The call is made to see that it returns; nothing is checked after
    // it.
    form->SetCWMessageMenuItem(9, QStringLiteral("X"));

    // The title is compared after a tick because the timer writes it; the key-down state likewise
    // shows there from the next tick.
    form->TimerTick();
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" 28 WPM"));
    Item("ReqKeyDown")->trigger();
    form->TimerTick();
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" 28 WPM - Key Down"));
    EXPECT_TRUE(Item("ReqKeyDown")->isChecked());

    bar->setValue(35);
    EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, 35);
    // A tick lasts 1200 divided by the speed, in whole milliseconds: 1200 / 35 gives 34.
    EXPECT_EQ(MCWSubs::TickLength(), 34);

    library.Take();
    form->WindowClose();
    EXPECT_FALSE(Tavo::Get().bCWKBWindowOpen);
    // Closing the keyboard keeps the speed in use: the 35 set with the bar replaces the stored 28,
    // in one configuration write.
    EXPECT_EQ(settings.iCWSpeed, 35);
    EXPECT_EQ(settings.configWrites, 1);
    EXPECT_EQ(std::get<0>(library.calls.back()), 2) << "the port was let go";
    EXPECT_EQ(settings.menuChecks, std::vector<bool>{false});
}

TEST_F(CWKBFormTest, LeavesTheClusterWindowsPortAlone)
{
    Tavo::Get().bPacketWindowOpen = true;
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm::Loaded()->WindowClose();
    // The cluster window holds the port, so the keyboard may neither open it (code 1) at its start
    // nor let it go (code 2) at its close, which would cut off the other window.
    for (const auto& [code, a, b] : library.calls)
        EXPECT_TRUE(code != 1 && code != 2) << code;
}

// A speed is a whole number 1-99 wherever the operator types one: the keyboard's and the cluster
// window's Set Speed, the CW options' speed, the WinKeyer's speed pot range. Anything else is refused
// aloud and changes nothing.
TEST_F(CWKBFormTest, SpeedsAreWholeNumbersOneTo99WhereverTheyAreTyped)
{
    ASSERT_TRUE(CWKBForm::Load());
    // One way to type a speed: the message that refuses it, how the text gets in, and where the
    // accepted value is read back.
    struct Place {
        const char* name;
        QString message;
        std::function<void(const QString& text, bool ok)> type;
        std::function<int()> speed;  // what the place keeps
    };
    // Builds the typing for a prompt. The answers are queued before ask() runs, because the prompt
    // takes them while it is up; a refused text needs the Cancel as well. The returned function
    // holds its own copy of ask, since the argument is gone by the time it is called.
    const auto prompt = [this](const std::function<void()>& ask) {
        return [this, ask](const QString& text, bool ok) {
            scripted.ui.PushText(text);
            if (!ok)
                scripted.ui.PushCancel();  // a refused speed leaves the prompt up
            ask();
        };
    };
    // A dialog made afresh, its box typed into and saved.
    const auto saved = [](auto make, const char* box) {
        // The second argument is not needed here: a refused Save simply returns, and the dialog
        // goes away with the pointer at the end of the call.
        return [make, box](const QString& text, bool) {
            auto dialog = make();
            dialog->template findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
            dialog->SaveClick();
        };
    };
    const Place places[] = {
        {"keyboard Set Speed", "Speed must be 1 - 99", prompt([this] { Item("ReqSetSpeed")->trigger(); }),
         [] { return MCWSubs::Get().iCurrentSpeed; }},
        {"cluster Set Speed", "Speed must be 1 - 99", prompt([] { MCWSubs::CWSpeedPrompt(nullptr); }),
         [] { return MCWSubs::Get().iCurrentSpeed; }},
        {"CW options", "Speed must be 1 - 99", saved([] { return std::make_unique<CWEnv>(); }, "CWSpeed"),
         [this] { return settings.iCWSpeed; }},
        {"WinKeyer speed pot", "Minimum speed must be from 1 to 99",
         saved([] { return std::make_unique<WinKeyEnv>(); }, "TextMinWPM"), [this] { return settings.iWinKeyMinWPM; }},
    };
    // The two fractions catch a reading that rounds or cuts them to a valid speed, 0 and 100 lie
    // just outside the range, and 22 differs from both starting values, 28 and 10, so that a
    // stored speed can be seen.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"25.5", false}, {"12.7", false}, {"0", false}, {"100", false}, {"22", true}};
    for (const Place& place : places) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(place.name) + " " + c.text);
            // Puts all three speeds back, so that the 22 accepted at one place is not taken for
            // the result of the next.
            MCWSubs::Get().iCurrentSpeed = 28;
            settings.iCWSpeed = 28;
            settings.iWinKeyMinWPM = 10;
            const int before = place.speed();
            scripted.ui.ClearRecords();
            place.type(QString::fromLatin1(c.text), c.ok);
            // Looks through all the texts of this case, because the refusal need not be the last
            // of them when the prompt stays up.
            const bool refused = scripted.ui.Texts().join('|').contains(place.message);
            EXPECT_EQ(refused, !c.ok) << scripted.ui.Texts().join('|').toStdString();
            EXPECT_EQ(place.speed(), c.ok ? 22 : before);
        }
    }
}

// Whatever changes the speed, the bar shows it, so that its arrows step from the speed in use.
TEST_F(CWKBFormTest, SpeedBarShowsTheSpeedHoweverItChanges)
{
    ASSERT_TRUE(CWKBForm::Load());
    CWKBForm* form = CWKBForm::Loaded();
    auto* bar = form->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
    // Reads the speed in use and the bar's value together, so that a change that reaches one of
    // them alone fails.
    auto shown = [&] { return std::pair{MCWSubs::Get().iCurrentSpeed, bar->value()}; };
    using Shown = std::pair<int, int>;

    Item("ReqFaster")->trigger();
    QTest::keyClick(box, Qt::Key_F9);
    EXPECT_EQ(shown(), Shown(30, 30)) << "F9 twice from 28";
    QTest::keyClick(box, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(shown(), Shown(29, 29)) << "Shift+F9";
    scripted.ui.PushText(QStringLiteral("35"));
    Item("ReqSetSpeed")->trigger();
    EXPECT_EQ(shown(), Shown(35, 35)) << "Set Speed";
    // Works like a click on the arrow and steps from the bar's own value: a bar left at an older
    // speed would not arrive at 36.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(shown(), Shown(36, 36)) << "the faster arrow";
    EXPECT_EQ(MCWSubs::TickLength(), 1200 / 36);

    // Changed elsewhere: the cluster window's speed keys, a WinKeyer's speed pot.
    MCWSubs::CWSpeedStep(2);
    // A step made outside the window, here 36 to 38, has reached the bar by the window's next
    // tick.
    form->TimerTick();
    EXPECT_EQ(shown(), Shown(38, 38)) << "the cluster window";
    // Port type 1 together with these two hooks plays a running WinKeyer whose tick reports 24
    // from its pot.
    settings.iCWPortType = 1;
    MCWSubs::WinKeyer().Running = [] { return true; };
    MCWSubs::WinKeyer().TimerTick = [] { return 24; };
    form->TimerTick();
    // Taken out again before the test ends, so that the closing in TearDown meets an ordinary port
    // and not the pretended keyer.
    MCWSubs::WinKeyer() = {};
    settings.iCWPortType = 0;
    EXPECT_EQ(shown(), Shown(24, 24)) << "the speed pot";
}

// CW options saved while the keyboard keys a text: the reopen of the port empties the library's ring, so
// the text cannot go on from where it was cut. All of it stops, the rest in the text line too, and the
// operator is told: nothing after the cut goes out, so no character is missing in the middle of what
// went. With nothing on its way (all that was handed has gone) the text line goes on after the reopen.
TEST_F(CWKBFormTest, OptionsSavedWhileKeyingStopTheWholeTextAndSaySo)
{
    // Turns a text into the elements expected at the library. ElementString gives two characters
    // for an element, and their codes are the two arguments of a call with code 5.
    auto elementsOf = [](const QString& text) {
        std::vector<std::pair<int, int>> out;
        for (QChar c : text) {
            const QString e = MCWSubs::ElementString(c);
            for (int i = 0; i + 1 < e.size(); i += 2)
                out.emplace_back(e.at(i).unicode(), e.at(i + 1).unicode());
        }
        return out;
    };
    for (const bool keying : {true, false}) {
        SCOPED_TRACE(keying ? "keying" : "all handed has gone");
        scripted.ui.ClearRecords();
        ASSERT_TRUE(CWKBForm::Load());
        CWKBForm* form = CWKBForm::Loaded();
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("InBox"));
        box->setText(QStringLiteral("ABCDEFGHIJ"));
        // Three ticks part the two cases. With the backlog left standing, A alone goes and the
        // rest waits; with it emptied after each tick, one character goes per tick, so A, B and C
        // are gone.
        for (int tick = 0; tick < 3; ++tick) {
            form->TimerTick();
            if (!keying)
                library.backlog = 0;  // the library sent what it held
        }
        ASSERT_EQ(box->text(), keying ? QStringLiteral("BCDEFGHIJ") : QStringLiteral("DEFGHIJ"));
        library.Take();

        {
            CWEnv options;
            options.SaveClick();
            ASSERT_EQ(options.result(), int(QDialog::Accepted));
        }
        // Forty ticks with an empty backlog are far more than the nine characters left could need,
        // so a text that goes on does so in full before the check.
        for (int tick = 0; tick < 40; ++tick) {
            library.backlog = 0;
            form->TimerTick();
        }
        // The elements queued after the port was opened again.
        std::vector<std::pair<int, int>> afterOpen;
        bool opened = false;
        for (const auto& [code, a, b] : library.calls) {
            // Stays true from the first open on, so elements queued before the reopen are left
            // out.
            opened = opened || code == 1;
            if (opened && code == 5)
                afterOpen.emplace_back(a, b);
        }
        ASSERT_TRUE(opened);
        if (keying) {
            EXPECT_TRUE(afterOpen.empty()) << "the rest of the text went on after the cut";
            EXPECT_TRUE(box->text().isEmpty());
            ASSERT_EQ(scripted.ui.Records().size(), 1);
            EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("CW Setup"));
            EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(QStringLiteral("CW sending stopped")))
                << scripted.ui.Records()[0].text.toStdString();
            // The keyboard keys on with what is typed next.
            library.Take();
            // The stop must not last: a letter typed afterwards goes out on the next tick,
            // complete and with nothing of the old text before it.
            box->setText(QStringLiteral("K"));
            form->TimerTick();
            EXPECT_EQ(library.Elements(), elementsOf(QStringLiteral("K")));
        } else {
            // From D on, nothing is lost at the reopen and nothing already sent is sent twice.
            EXPECT_EQ(afterOpen, elementsOf(QStringLiteral("DEFGHIJ")));
            EXPECT_TRUE(scripted.ui.Records().isEmpty());
        }
        // The second round loads a window of its own, so this one is closed and destroyed here and
        // not left to TearDown.
        form->WindowClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CWKBFormTest, KeysActOnTheTextLine)
{
    ASSERT_TRUE(CWKBForm::Load());
    auto* box = CWKBForm::Loaded()->findChild<QLineEdit*>(QStringLiteral("InBox"));
    box->setText(QStringLiteral("ab  cdef"));
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->cursorPosition(), 4);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->cursorPosition(), 8);
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(box->cursorPosition(), 0);
    // The caret is at 0, yet the message goes to the end of the line, and in full, not as the
    // menu's caption cuts it.
    QTest::keyClick(box, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("ab  cdefCQ CQ CQ DE K1ABC K1ABC K"));
    QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, QStringLiteral("CQ"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(CWKBFormTest, MissingLibraryEndsTheStartWithItsMessage)
{
    // Takes the recorder's place with an entry that throws at any call, as if the library's file
    // could not be found.
    CWLibrary::Replace([](int32_t, int32_t, int32_t) -> int16_t {
        throw RtException(53, QStringLiteral("File not found: libbrevcw32.so"));
    });
    // The error ends inside Load, which answers false. No window is left loaded and the open flag
    // is off, so a later Save of the options does not take the keyboard for a user of the port.
    EXPECT_FALSE(CWKBForm::Load());
    EXPECT_EQ(CWKBForm::Loaded(), nullptr);
    EXPECT_FALSE(Tavo::Get().bCWKBWindowOpen);
    ASSERT_FALSE(scripted.ui.Records().isEmpty());
    EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(QStringLiteral("Can't start CW Keyboard")));
    EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("CW Keyboard Start"));
}

}  // namespace
