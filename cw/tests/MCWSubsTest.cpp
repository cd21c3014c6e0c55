// The CW sending engine against a stand-in library: the codes it sends for opening, speed and text, the
// queues with their control codes, the input box and the pump's limits.
#include "cw/MCWSubs.h"
#include "cw/tests/CWTestSettings.h"
#include "testsupport/StuckFifo.h"
#include "testsupport/TestSupport.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<CWRecorder::Call>;
using Elements = std::vector<std::pair<int, int>>;

// Gives a control code in the form it has inside a queue, so that expected queue contents can be
// put together as strings.
QString Code(int code)
{
    return QString(MCWSubs::ControlChar(code));
}

// The engine's state is shared by the whole process, so each test resets it before and after.
// Settings and recorder are members and are destroyed only after TearDown has cleared the links
// that point at them.
class MCWSubsTest : public ::testing::Test {
protected:
    CWTestSettings settings;
    CWRecorder library;
    TestSupport::ScriptedUiScope scripted;
    QWidget window;
    // The window owns the box as its parent and deletes it, so the test must not.
    QLineEdit* inBox = new QLineEdit(&window);

    void SetUp() override
    {
        MCWSubs::Reset();
        settings.Install();
        library.Install();
        // The tick is handed only the window, so the engine has to find the box among its children
        // by this name.
        inBox->setObjectName(QStringLiteral("InBox"));
    }
    void TearDown() override
    {
        MCWSubs::Reset();
        CWLinks::Seams() = {};
    }
    // Drops the calls made by the opening, so a test sees only what it causes itself. A failed
    // assertion here leaves this helper, not the test that called it.
    void Open()
    {
        ASSERT_TRUE(MCWSubs::CWPortOpen());
        library.Take();
    }
    // The box's text goes to queue 1, which is why the tests of typed text read that queue.
    void Tick() { MCWSubs::CWTimerTick(&window, 1, true, true); }
};

TEST_F(MCWSubsTest, OpeningSendsTheLibraryItsSetUpInOrder)
{
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    // The options can be traced in the calls: port 3, PTT delay 2, sidetone device 4 and tone 700.
    // The final 42 is the tick for 28 WPM, 1200 / 28 rounded down.
    EXPECT_EQ(library.Take(), (Calls{{1, 0, 3}, {12, 1, 0}, {6, 0, 1}, {14, 1, 2}, {3, 0, 0}, {7, 0, 4},
                                     {8, 0, 700}, {11, 0, 0}, {10, 0, 42}}));
    // Opening while already open shuts down first: seven calls, from code 3 to code 2, come before
    // the same nine as above.
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    EXPECT_EQ(library.Take(),
              (Calls{{3, 0, 0}, {6, 0, 1}, {7, 0, 4}, {8, 0, 700}, {11, 0, 0}, {13, 0, 0}, {2, 0, 0}, {1, 0, 3},
                     {12, 1, 0}, {6, 0, 1}, {14, 1, 2}, {3, 0, 0}, {7, 0, 4}, {8, 0, 700}, {11, 0, 0}, {10, 0, 42}}));
    EXPECT_EQ(settings.conflictChecks, (QStringList{"CW3", "CW3"}));
}

TEST_F(MCWSubsTest, WinKeyerOpensNoLibraryPortButKeepsTheSidetone)
{
    settings.iCWPortType = 1;
    bool keyerOpened = false;
    MCWSubs::WinKeyer().PortOpen = [&] { keyerOpened = true; };
    ASSERT_TRUE(MCWSubs::CWPortOpen());
    EXPECT_TRUE(keyerOpened);
    // The library is opened with port 0 instead of 3, and the calls with codes 6, 14 and 3 are
    // absent. Sidetone device, tone and clock are set up as for a serial port.
    EXPECT_EQ(library.Take(), (Calls{{1, 0, 0}, {12, 1, 0}, {7, 0, 4}, {8, 0, 700}, {11, 0, 0}, {10, 0, 42}}));
    // The keyer's hooks are not part of the links that TearDown clears, and this one refers to a
    // local variable, so it has to go before the test returns.
    MCWSubs::WinKeyer() = {};
}

TEST_F(MCWSubsTest, OpenFailuresAreWordedByStatus)
{
    struct Case {
        int status;
        QString text;
    };
    // Status 5 is explained in words, while -1 is given by its number alone.
    const Case cases[] = {
        {5, "Can't initialize CW port COM3.\n\nStatus = 5, device in use.\n\nUse Options/CW Port Select to change port."},
        {-1, "Can't initialize CW port COM3.\n\nStatus = -1.\n\nUse Options/CW Port Select to change port."},
    };
    for (const Case& c : cases) {
        library.openStatus = c.status;
        scripted.ui.ClearRecords();
        EXPECT_FALSE(MCWSubs::CWPortOpen());
        ASSERT_EQ(scripted.ui.Records().size(), 1);
        EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("CW Setup"));
        // The message uses CR LF; it is reduced to LF to match the expected texts above.
        EXPECT_EQ(QString(scripted.ui.Records()[0].text).replace(QLatin1String("\r\n"), QLatin1String("\n")), c.text);
        EXPECT_FALSE(MCWSubs::PortOpenFlag());
    }

    // A parallel port is refused on this system, with a message the first time only.
    library.openStatus = 0;
    // Negative numbers stand for parallel ports, as in the settings' ConfigCWPort, where LPT1
    // gives -1.
    settings.iCWPortNum = -1;
    scripted.ui.ClearRecords();
    EXPECT_FALSE(MCWSubs::CWPortOpen());
    EXPECT_FALSE(MCWSubs::CWPortOpen());
    ASSERT_EQ(scripted.ui.Records().size(), 1);
    EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("Select CW Port"));
}

TEST_F(MCWSubsTest, SpeedGivesTheTickAndBadSpeedsAreRefused)
{
    struct Case {
        int stored;
        int current;
    };
    // Stored speeds of 0 and 150 are replaced by 28, while 99 and 20 are kept. The case of 20 must
    // stay last: its tick of 1200 / 20 = 60 is what the refused speeds below are checked against.
    for (const Case c : {Case{0, 28}, Case{150, 28}, Case{99, 99}, Case{20, 20}}) {
        MCWSubs::Reset();
        settings.iCWSpeed = c.stored;
        Open();
        EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, c.current);
        EXPECT_EQ(MCWSubs::TickLength(), 1200 / c.current);
    }
    library.Take();
    // At 1201 the division 1200 / 1201 would give a tick of 0, so the refusal covers speeds that
    // are too high as well as those of 0 or less.
    for (int bad : {0, -5, 1201}) {
        int speed = bad;
        EXPECT_FALSE(MCWSubs::CWSpeedSet(speed)) << bad;
        EXPECT_EQ(MCWSubs::TickLength(), 60);
    }
    EXPECT_TRUE(library.Take().empty()) << "the library's clock is left alone";

    settings.iCWPortType = 1;
    // The speed is passed by reference and comes back limited: 40 is above the keyer's maximum of
    // 35, so the caller gets 35 and the tick becomes 1200 / 35 = 34.
    int speed = 40;
    MCWSubs::CWSpeedSet(speed);
    EXPECT_EQ(speed, 35);
    EXPECT_EQ(MCWSubs::TickLength(), 34);
}

TEST_F(MCWSubsTest, SpeedStepStopsPastTheBounds)
{
    Open();
    struct Case {
        int from;
        int step;
        int to;
    };
    // What counts is the speed before the step, not the result: 48 may step by 2 to 50, although
    // 49 may not step by 1. Downwards, 4 reaches 3 and 3 stays.
    for (const Case c : {Case{48, 1, 49}, Case{49, 1, 49}, Case{48, 2, 50}, Case{4, -1, 3}, Case{3, -1, 3}}) {
        MCWSubs::Get().iCurrentSpeed = c.from;
        MCWSubs::CWSpeedStep(c.step);
        EXPECT_EQ(MCWSubs::Get().iCurrentSpeed, c.to) << c.from << " " << c.step;
    }
}

// An element is a pair of key and length: key 0 sounds and 128 is silent, so A is a dot of 1 and a
// dash of 3, each followed by a gap of 1. The closing gap of 2 makes 3 units between letters.
TEST_F(MCWSubsTest, CharactersBecomeTheirElements)
{
    struct Case {
        QChar c;
        Elements elements;
    };
    // Eight dots with their gaps, then the letter gap: 17 pairs.
    const Elements dots8 = [] {
        Elements e;
        for (int i = 0; i < 8; ++i) {
            e.emplace_back(0, 1);
            e.emplace_back(128, 1);
        }
        e.emplace_back(128, 2);
        return e;
    }();
    const Elements eAcute = {{0, 1}, {128, 1}, {0, 1}, {128, 1}, {0, 3}, {128, 1}, {0, 1}, {128, 1},
                             {0, 1}, {128, 1}, {128, 2}};
    const Case cases[] = {
        {u'A', {{0, 1}, {128, 1}, {0, 3}, {128, 1}, {128, 2}}},
        {u'a', {{0, 1}, {128, 1}, {0, 3}, {128, 1}, {128, 2}}},
        {u'E', {{0, 1}, {128, 1}, {128, 2}}},
        {u' ', {{128, 1}, {128, 2}}},
        {QChar(233), eAcute},
        {QChar(201), eAcute},
        {u'^', {{0, 1}, {128, 1}, {0, 1}, {128, 1}, {0, 1}, {128, 1}, {0, 3}, {128, 1}, {0, 1}, {128, 1},
                {0, 3}, {128, 1}, {128, 2}}},
        {u'~', dots8},
        {u'\n', {}},
        {u'#', {}},
        {QChar(0x20AC), {}},
    };
    Open();
    for (const Case& c : cases) {
        // Only the notes are dropped; the backlog keeps growing from case to case. It ends at 67
        // elements, well under the 200 at which the pump still feeds, so no case is held back by
        // those before it.
        library.Take();
        MCWSubs::CWQueueText(QString(c.c), 1);
        EXPECT_EQ(library.Elements(), c.elements) << int(c.c.unicode());
        // Characters without a code, such as the line feed, give no elements but must still leave
        // the queue, or they would block what follows.
        EXPECT_TRUE(MCWSubs::QueueText(1).isEmpty());
    }
}

TEST_F(MCWSubsTest, AnnouncementsAreWrappedToSoundOnTheSidetoneAlone)
{
    library.backlog = 201;  // nothing moves, so the queue shows what was put in
    MCWSubs::CWQueueText(QStringLiteral("CQ"), 2);
    // Codes 202 and 200 enclose the whole announcement, turning keying off and on again. Codes 203
    // and 204 enclose only the text, with two blanks on each side of them.
    EXPECT_EQ(MCWSubs::QueueText(2), Code(202) + "  " + Code(203) + "CQ" + Code(204) + "  " + Code(200));
    MCWSubs::Reset();
    settings.iCWPortNum = 0;
    MCWSubs::CWQueueText(QStringLiteral("CQ"), 2);
    // With no port there is no keying to switch, so 202 and 200 are left out while the tone change
    // stays.
    EXPECT_EQ(MCWSubs::QueueText(2), "  " + Code(203) + "CQ" + Code(204) + "  ");

    // At backlog 0 each code acts in turn: keying off, the tone 50 Hz up, the text, the tone back.
    settings.iCWPortNum = 3;
    Open();
    library.Take();
    MCWSubs::CWQueueText(QStringLiteral("E"), 2);
    EXPECT_EQ(library.calls.front(), (CWRecorder::Call{6, 0, 0}));
    // The leading blanks are still in the backlog and code 203 waits for them. Setting 0 plays the
    // part of the library having sent them.
    library.backlog = 0;
    MCWSubs::CWQueuePump();
    const Calls calls = library.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), CWRecorder::Call{8, 0, 750}), calls.end());
    EXPECT_EQ(MCWSubs::QueueText(2).at(0), MCWSubs::ControlChar(204)) << "the tone waits for the text to be sent";
}

// The operator types at the keyboard while spots are announced: the spot comes before he types (the
// announcement under way as he starts), while his word is being taken and keyed, or just after its last
// letter was taken. Every element of what he typed is queued with keying on, in order, and every element
// of the announcement with keying off: the two never interleave. The library here sends a few elements
// between two ticks of the keyboard's timer; a control code acts once it has sent everything.
TEST_F(MCWSubsTest, AnnouncementsNeverInterleaveWithTheOperatorsText)
{
    enum class Spot { BeforeTyping, WhileKeying, AfterLastLetter };
    const char* const names[] = {"before typing", "while keying", "after the last letter"};
    const QString typed = QStringLiteral("HELLO WORLD");
    const QString announced = QStringLiteral(" !! K");
    // Builds the expected elements from the engine's own table, in which each character is a
    // string of key and length in turn. The test thus checks order and keying, not the Morse code
    // itself.
    const auto elementsOf = [](const QString& text) {
        Elements out;
        for (const QChar c : text) {
            const QString e = MCWSubs::ElementString(c);
            for (int i = 0; i + 1 < e.size(); i += 2)
                out.emplace_back(e.at(i).unicode(), e.at(i + 1).unicode());
        }
        return out;
    };
    for (const Spot spot : {Spot::BeforeTyping, Spot::WhileKeying, Spot::AfterLastLetter}) {
        SCOPED_TRACE(names[int(spot)]);
        MCWSubs::Reset();
        Open();
        if (spot == Spot::BeforeTyping)
            MCWSubs::CWQueueText(announced, 2);  // keying off and the first word gap: under way
        inBox->setText(typed);
        bool spotCame = spot == Spot::BeforeTyping;
        // The run ends when the box and both queues are empty and the spot has come. The limit of
        // 400 ticks turns a stuck queue into a failed check instead of an endless loop.
        for (int tick = 0; tick < 400 && !(inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0 &&
                                           MCWSubs::CWPendingCount(2) == 0 && spotCame);
             ++tick) {
            // While keying, the spot falls due when 8 of the 11 characters are left, that is,
            // after three were taken. For the last case the box must be empty with elements still
            // unsent, which is the moment when keying must not yet go off.
            const bool due = spot == Spot::WhileKeying ? inBox->text().size() == typed.size() - 3
                                                       : inBox->text().isEmpty() && library.backlog > 0;
            if (!spotCame && due) {
                MCWSubs::CWQueueText(announced, 2);
                spotCame = true;
            }
            library.backlog = std::max(0, library.backlog - 4);
            Tick();
        }
        ASSERT_TRUE(spotCame);
        Elements keyed;
        Elements unkeyed;
        // Opening had turned keying on before its calls were dropped, so the replay starts from
        // on. Each code 6 then decides to which list the following elements belong.
        bool keying = true;
        for (const auto& [code, a, b] : library.Take()) {
            if (code == 6)
                keying = b != 0;
            else if (code == 5)
                (keying ? keyed : unkeyed).emplace_back(a, b);
        }
        EXPECT_TRUE(keying) << "keying is on again at the end";
        EXPECT_EQ(keyed, elementsOf(typed));
        // The two blanks put before and after an announcement are part of it and must be sent
        // unkeyed too.
        EXPECT_EQ(unkeyed, elementsOf(QStringLiteral("  ") + announced + QStringLiteral("  ")));
    }
}

TEST_F(MCWSubsTest, PumpFeedsWhileTheBacklogIsAt200AndStopsAbove)
{
    Open();
    library.backlog = 201;
    MCWSubs::CWQueueText(QStringLiteral("EE"), 4);
    EXPECT_TRUE(library.Elements().empty());
    EXPECT_EQ(MCWSubs::QueueText(4), QStringLiteral("EE"));
    // At exactly 200 one letter still goes out. Its three elements raise the backlog to 203, so
    // the second E stays behind.
    library.backlog = 200;
    MCWSubs::CWQueuePump();
    EXPECT_EQ(library.Elements(), (Elements{{0, 1}, {128, 1}, {128, 2}}));
    EXPECT_EQ(MCWSubs::QueueText(4), QStringLiteral("E"));

    // Everything sent: the clock is stopped once the library has nothing left, not before.
    library.Take();
    library.backlog = 1;
    // An id of 7 shows that the clock was left alone: a start through code 10 would make it 1 and
    // a stop would make it 0.
    library.clockId = 7;
    MCWSubs::CWQueuePump();
    // Empty text adds nothing to the queue, so the call serves only to let the engine look at the
    // backlog again.
    MCWSubs::CWQueueText(QString(), 4);
    EXPECT_EQ(library.clockId, 7);
    library.backlog = 0;
    library.calls.clear();
    MCWSubs::CWQueueText(QString(), 4);
    EXPECT_EQ(library.clockId, 0);
}

TEST_F(MCWSubsTest, InputBoxItemsAndWhatTheyLeave)
{
    struct Case {
        QString typed;
        QString queued;     // left waiting in queue 1 (control codes wait while the library holds anything)
        Elements elements;  // handed to the library
        QString left;
    };
    // A pause is queued as code 205 and one character holding its length, kept within 1 to 30: 45
    // becomes 30, while 0.4, a word or nothing becomes 1. The blank after the number or file name
    // stays in the box as text. An unknown command loses only its '#'.
    const Case cases[] = {
        {"TEST", "", {{0, 3}, {128, 1}, {128, 2}}, "EST"},
        {"#pause 45 CQ", Code(205) + QChar(30), {}, " CQ"},
        {"#PAUSE x", Code(205) + QChar(1), {}, ""},
        {"#PAUSE ", Code(205) + QChar(1), {}, ""},
        {"#PAUSE 0.4 X", Code(205) + QChar(1), {}, " X"},
        {"#FILE test.txt CQ", Code(207) + " test.txt", {}, " CQ"},
        {"#FILE ", Code(207) + " ", {}, ""},
        {"#XYZ", "", {}, "XYZ"},
        {QString(QChar(0xE0CD)) + "A", "", {}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        MCWSubs::Reset();
        Open();
        // With one element pending a letter may still go to the library, but a control code has to
        // wait, which keeps it in the queue where it can be read.
        library.backlog = 1;
        inBox->setText(c.typed);
        // Starting at the end of the text, the cursor must end up at the end of what is left, so
        // that the operator can type on while letters are taken off the front.
        inBox->setCursorPosition(int(c.typed.size()));
        Tick();
        EXPECT_EQ(MCWSubs::QueueText(1), c.queued);
        EXPECT_EQ(library.Elements(), c.elements);
        library.Take();
        EXPECT_EQ(inBox->text(), c.left);
        EXPECT_EQ(inBox->cursorPosition(), int(c.left.size()));
    }
}

TEST_F(MCWSubsTest, NextLetterWaitsUntilFewerThanFiveArePending)
{
    Open();
    inBox->setText(QStringLiteral("TEST"));
    Tick();
    EXPECT_EQ(inBox->text(), QStringLiteral("EST"));
    Tick();  // T's three elements pending
    EXPECT_EQ(inBox->text(), QStringLiteral("ST"));
    Tick();  // and E's three: six
    EXPECT_EQ(inBox->text(), QStringLiteral("ST"));
    // Four is the largest backlog that still lets a letter through, so S is taken now.
    library.backlog = 4;
    Tick();
    EXPECT_EQ(inBox->text(), QStringLiteral("T"));
}

TEST_F(MCWSubsTest, TextTypedDuringAPauseSurvives)
{
    Open();
    inBox->setText(QStringLiteral("#PAUSE 1 AB"));
    // The pause runs the event loop inside the outer tick, so this timer fires in the middle of
    // it. The outer tick must not write back the text it read before the wait, or the XY typed
    // meanwhile would be lost.
    QTimer::singleShot(200, [&] {
        inBox->setText(inBox->text() + QStringLiteral("XY"));
        Tick();  // the window's timer during the wait: takes the blank, the pump stays with the wait
    });
    Tick();
    EXPECT_EQ(inBox->text(), QStringLiteral("ABXY"));
    EXPECT_EQ(MCWSubs::QueueText(1), QString());
    EXPECT_EQ(library.Elements(), (Elements{{128, 1}, {128, 2}})) << "the blank went out after the wait";
}

TEST_F(MCWSubsTest, RepeatMessageComesBackUntilStoppedAndIsDroppedFromAnnouncements)
{
    Open();
    settings.sCWMsgs[1] = QStringLiteral("CQ #REPEAT");
    // One pending element lets the letters through but holds back the repeat code, so the queue
    // can be checked before the repeat acts.
    library.backlog = 1;
    MCWSubs::CWMessageSend(1, 4);
    EXPECT_EQ(MCWSubs::LastMessage(), "CQ " + Code(206));
    EXPECT_EQ(MCWSubs::QueueText(4), Code(206) + "\r\n") << "CQ went out; the repeat waits for it";
    library.backlog = 0;
    MCWSubs::CWQueuePump();
    // Once the library is empty, the code is replaced by the remembered message, which ends in the
    // code again. That is what keeps the message going round until it is stopped.
    EXPECT_EQ(MCWSubs::QueueText(4), "CQ " + Code(206));
    MCWSubs::CWStop();
    EXPECT_TRUE(MCWSubs::QueueText(4).isEmpty());

    // Queue 2 has nothing to repeat: the code goes, the announcement ends and later queues move.
    MCWSubs::CWMessageSend(1, 2);
    MCWSubs::CWQueueText(QStringLiteral("E"), 4);
    // Control codes act only on an empty library, so the backlog is cleared on each round. The
    // limit of 30 ends the loop if the queue does not empty.
    for (int i = 0; i < 30 && !MCWSubs::QueueText(2).isEmpty(); ++i) {
        library.backlog = 0;
        MCWSubs::CWQueuePump();
    }
    EXPECT_TRUE(MCWSubs::QueueText(2).isEmpty());
    EXPECT_TRUE(MCWSubs::QueueText(4).isEmpty());
}

TEST_F(MCWSubsTest, ReceivedTextLosesItsControlCharacters)
{
    Open();
    library.backlog = 201;
    // Codes inside queued text must not act as commands. Only the code characters are removed: the
    // pause's length, character 30, stays as plain text.
    MCWSubs::CWQueueText(QStringLiteral("A") + Code(205) + QChar(30) + Code(206) + QStringLiteral("B"), 4);
    EXPECT_EQ(MCWSubs::QueueText(4), QStringLiteral("A") + QChar(30) + QStringLiteral("B"));
}

TEST_F(MCWSubsTest, FilesAreSentFromTheDataFolderAndShownInTheCaption)
{
    QTemporaryDir data;
    settings.dataFolder = data.path();
    // Each line has 30 letters and CR LF, 32 characters. The queue is filled line by line while it
    // is below 50, so it goes from 0 to 32 to 64 and stops there.
    QByteArray lines;
    for (int i = 0; i < 6; ++i)
        lines += QByteArray(30, 'E') + "\r\n";
    TestSupport::WriteBytes(data.filePath(QStringLiteral("test.txt")), lines);
    Open();
    // Above 200 the pump sends nothing, so the queue keeps exactly what was read from the file.
    library.backlog = 201;
    // The blanks around the name are trimmed, as the caption and the file name checked below show.
    ASSERT_TRUE(MCWSubs::CWFileSend(nullptr, QStringLiteral(" test.txt ")));
    EXPECT_EQ(MCWSubs::QueueText(3).size(), 64) << "two lines: 32 characters were still below 50";

    MCWSubs::CWKeyDown(true);
    Tick();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 28 WPM - Key Down - File: test.txt"));

    // Another file while this one runs: the operator is asked first.
    scripted.ui.PushNo();
    EXPECT_FALSE(MCWSubs::CWFileSend(nullptr, QStringLiteral("test.txt")));
    EXPECT_EQ(MCWSubs::CWFileName(), QStringLiteral("test.txt"));

    struct Bad {
        QString name;
        QString text;
    };
    // A FIFO of the data folder is refused unopened: its open would wait for a writer.
    const StuckFifo fifo(data.filePath(QStringLiteral("pipe")));
    // The names cover wildcard characters, a step out of the data folder, an absolute path and
    // something that is not a regular file. The question marks are escaped so that they cannot be
    // read as a trigraph.
    for (const Bad& bad : {Bad{"\?\?\?", "Can't send file '\?\?\?' as CW"}, Bad{"../test.txt", "Can't send file '../test.txt' as CW"},
                           Bad{data.filePath("test.txt"), "Can't send file '" + data.filePath("test.txt") + "' as CW"},
                           Bad{"pipe", "Can't send file 'pipe' as CW.\r\n(75) '" + fifo.Path() + "' is not a regular file."}}) {
        // A file still running would bring up the question about replacing it, so sending is
        // stopped before each name.
        MCWSubs::CWStop();
        scripted.ui.ClearRecords();
        EXPECT_FALSE(MCWSubs::CWFileSend(nullptr, bad.name));
        ASSERT_EQ(scripted.ui.Records().size(), 1);
        EXPECT_TRUE(scripted.ui.Records()[0].text.startsWith(bad.text)) << scripted.ui.Records()[0].text.toStdString();
        EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("CW Start"));
    }

    EXPECT_FALSE(fifo.Opened());

    // With neither port nor sidetone there is nothing to send on, and the refusal comes under a
    // title of its own, although the file is a valid one.
    settings.iCWPortNum = 0;
    settings.bCWSidetoneEnable = false;
    scripted.ui.ClearRecords();
    EXPECT_FALSE(MCWSubs::CWFileSend(nullptr, QStringLiteral("test.txt")));
    EXPECT_EQ(scripted.ui.Records()[0].title, QStringLiteral("CW Send File"));
}

TEST_F(MCWSubsTest, WithNoPortTypedTextSaysOncePerOpeningAndAnnouncementsNever)
{
    settings.iCWPortNum = 0;
    Open();
    MCWSubs::CWQueueText(QStringLiteral("QA1DDD"), 2);
    MCWSubs::CWQueuePump();
    EXPECT_TRUE(scripted.ui.Records().isEmpty()) << "a spot announcement may be meant for the sidetone alone";
    // The records are not cleared between rounds, so their number must equal the number of
    // openings: ten ticks add one note, and opening again allows one more.
    for (int opening = 1; opening <= 2; ++opening) {
        inBox->setText(QStringLiteral("CQ"));
        for (int i = 0; i < 10; ++i) {
            library.backlog = 0;
            Tick();
        }
        // Typed text is taken off the box even though there is no port to key.
        EXPECT_TRUE(inBox->text().isEmpty());
        QCoreApplication::processEvents();  // the note stands once the send run is over
        ASSERT_EQ(scripted.ui.Records().size(), opening);
        EXPECT_EQ(scripted.ui.Records().last().title, QStringLiteral("Select CW Port"));
        Open();
    }
}

}  // namespace
