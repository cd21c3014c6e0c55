// The cluster terminal's receive pipeline and view, without the window.

#include "cluster/MHistory.h"
#include "cluster/MPacket.h"
#include "cluster/PktScreen.h"
#include "core/TavoInfo.h"
#include "platform/TextFile.h"
#include "refdata/MBandsModes.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Runs a PktScreen whose sinks write into the lists and counters below, so a test feeds text in
// and then compares what was stored, parsed, recorded and announced. The settings, the packet
// flags and the history are global, which is why they are reset both before and after each test.
class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        TavoInfo::ResetCurrent();
        MPacket::Reset();
        MBandsModes::BandsModesInit();
        MHistory::HistoryReset();
        // The size is set before the allocation. With 500 lines the ring wraps only in the test
        // that writes that many on purpose.
        MHistory::Get().lHistorySize = 500;
        MHistory::HistoryAllocate();
        screen.Reset();
        PktScreen::Sinks& s = screen.Sink();
        // Stands in for the spot parser: it notes each line before anything can fail, then takes
        // the frequency and call after "DX de X:". Any other line returns false and is no spot.
        // The need, flags and alert message come from the fixture, so a test can change them
        // between two lines.
        s.SpotParse = [this](const QString& line, PktSpot& spot) {
            ++parses;
            parsed << line;
            if (failParse) {
                // Cleared before the throw, so just one call fails and the next spot parses
                // normally.
                failParse = false;
                throw std::runtime_error("parser broke");
            }
            static const QRegularExpression re(QStringLiteral("DX de \\S+:\\s+(\\S+)\\s+(\\S+)"));
            const auto m = re.match(line);
            if (!m.hasMatch())
                return false;
            spot.sCallsign = m.captured(2);
            spot.sPrefix = QStringLiteral("QA");
            spot.sFreqKHz = m.captured(1);
            spot.iNeedStatus = need;
            spot.iFlags = flags;
            spot.iBandIndex = 9;
            spot.iModeIndex = 3;
            spot.sAlertMessage = alertMessage;
            return true;
        };
        s.SpotAccepted = [this](const PktSpot& spot) { accepted << spot.sCallsign; };
        // Stores the queue number, a colon and the text. In "2: !! QA   20 CW" the blank after the
        // colon is therefore part of the announced text.
        s.CWQueue = [this](const QString& text, int queue) { cw << QStringLiteral("%1:%2").arg(queue).arg(text); };
        s.Record = [this](const QString& line) { recorded << line; };
        s.NodeCheck = [this](const QString& line) { node << line; };
        s.Beep = [this] { ++beeps; };
        s.Status = [this](const QString& text) { status << text; };
        // Five rows matter to the scrolling tests, which count on them. A width of 0 sets no
        // window edge, so the spot lines here stay on one row although the horizontal bar is not
        // switched on.
        screen.SetGeometry(5, 0, false);
    }
    void TearDown() override
    {
        MHistory::HistoryReset();
        MPacket::Reset();
        TavoInfo::ResetCurrent();
    }
    // Reads from the oldest line to the newest. Going through HistoryIndexToSlot keeps that order
    // even when the ring has wrapped and the oldest line is no longer in the first slot.
    static QStringList History()
    {
        QStringList lines;
        for (int32_t i = 1; i <= MHistory::Get().lHistoryCount; ++i)
            lines << MHistory::HistoryLineGet(MHistory::HistoryIndexToSlot(i));
        return lines;
    }
    static uint16_t LastAttribute() { return MHistory::HistoryAttributeGet(MHistory::Get().lHistoryLast); }
    void Lines(int n)
    {
        for (int i = 1; i <= n; ++i)
            screen.DisplayString(QStringLiteral("line %1\n").arg(i), true);
    }
    QStringList RowTexts() const
    {
        QStringList texts;
        for (const PktScreen::Row& row : screen.Rows())
            texts << row.text;
        return texts;
    }

    PktScreen screen;
    int parses = 0;
    QStringList parsed, accepted, cw, recorded, node, status;
    int beeps = 0;
    // The defaults 4 and 0 make a spot that is announced and gets the wide highlight; tests lower
    // the need or set flags to lose one or the other.
    int need = 4;
    int flags = 0;
    // When this is not empty, an accepted spot is followed by a line of its own with the call and
    // this message.
    QString alertMessage;
    bool failParse = false;
};

// Counted from 1, the frequency starts in column 18 and the call fills columns 27 to 32. The
// highlight and split tests depend on this layout.
const QString kSpot = QStringLiteral("DX de QB1AA:     14025.0  QA1DDD       up 2                   1200Z");

TEST_F(Screen, BackspaceShortensTheRowButNotTheLineTheRecordingAndScriptSee)
{
    // The row and the logical line are kept apart: the backspace takes the c off the row, giving
    // "abd", while the line passed on keeps every printed character, giving "abcd".
    screen.DisplayString(QStringLiteral("abc"), true);
    screen.DisplayString(QStringLiteral("\b"), true);
    screen.DisplayString(QStringLiteral("d\r\n"), true);
    EXPECT_EQ(History(), QStringList{"abd"});
    EXPECT_EQ(recorded, QStringList{"abcd"});
    EXPECT_EQ(node, QStringList{"abcd"});
    EXPECT_TRUE(screen.OutPartial().isEmpty());

    screen.DisplayString(QStringLiteral("\bx"), true);  // a backspace never reaches the row above
    EXPECT_EQ(screen.OutPartial(), "x");
}

// The drivers hand over each received byte as its Windows-1252 character. Of the controls (below U+0020,
// and DEL) NUL, BEL, BS, LF, CR and ESC act; the others stay in the line as received, as the history and
// the recording keep every byte, and end a run of line ends as text does. The bytes from 0x80 up are
// text, whatever their low seven bits.
TEST_F(Screen, OnlyCharactersBelowBlankAndDelAreControls)
{
    TavoInfo::Current().bPktBeep = true;
    // Hides the fixture's list of the same name within this test. The QByteArray made from a plain
    // string ends at the first NUL, so the input that contains one is written as a QString
    // instead.
    const auto node = [](const char* bytes) { return TextFile::DecodeCp1252(QByteArray(bytes)); };
    // The high bytes are chosen so that dropping the top bit would turn them into controls: 0x8A
    // would become LF, 0x8D CR, 0x87 BEL, 0x88 BS and 0x9B ESC. In the third case the DEL between
    // CR and LF breaks up the pair, so the LF ends a second line that holds just the DEL.
    const struct {
        QString input;
        QStringList history;
        QString partial;
        int beeps;
    } cases[] = {
        {QStringLiteral("\x1b[32m"), {}, QStringLiteral("2m"), 0},
        {QStringLiteral("a\x07\x00" "b\bc"), {}, QStringLiteral("ac"), 1},
        {node("a\x01" "b\x7F" "c\x1F\r\x7F\n"), {QStringLiteral("a\x01" "b\x7F" "c\x1F"), QStringLiteral("\x7F")},
         QString(), 0},
        {node("ab\x8A" "c"), {}, QStringLiteral("ab\u0160c"), 0},
        {node("a\x8D\x87\x80" "b"), {}, QStringLiteral("a\u008D\u2021\u20AC" "b"), 0},
        {node("ab\x88"), {}, QStringLiteral("ab\u02C6"), 0},
        {node("\x9B[7mX\xE9"), {}, QStringLiteral("\u203A[7mX\u00E9"), 0},
        {node("\x93" "d\xC4\x9Bkuji\x94 \xD1\x8A \x96 \x80\n"),
         {QStringLiteral("\u201C" "d\u00C4\u203Akuji\u201D \u00D1\u0160 \u2013 \u20AC")}, QString(), 0},
    };
    for (const auto& c : cases) {
        MHistory::HistoryAllocate();
        // The cases share one history and one screen. Without these resets an unfinished row or a
        // stored line would run on into the next case.
        MHistory::Get().lHistoryCount = MHistory::Get().lHistoryLast = 0;
        screen.Reset();
        beeps = 0;
        screen.DisplayString(c.input, true);
        EXPECT_EQ(History(), c.history) << c.input.toStdString();
        EXPECT_EQ(screen.OutPartial(), c.partial) << c.input.toStdString();
        EXPECT_EQ(beeps, c.beeps) << c.input.toStdString();
    }
}

TEST_F(Screen, LongRowsSplitAt250OrAtTheWindowEdge)
{
    TavoInfo::Current().bPktHScroll = true;
    // One character over the limit: 250 stay on the first row and the last x gets a row of its
    // own.
    screen.DisplayString(QString(251, QLatin1Char('x')) + QStringLiteral("\n"), true);
    EXPECT_EQ(History(), (QStringList{QString(250, QLatin1Char('x')), "x"}));
    EXPECT_EQ(recorded, QStringList{QString(251, QLatin1Char('x'))}) << "one logical line";

    // Without the horizontal bar a row ends where "W" would no longer fit: 10 px a character, 100 px.
    TavoInfo::Current().bPktHScroll = false;
    screen.Sink().CharWidth = [](QChar) { return 10; };
    screen.SetGeometry(5, 100, false);
    screen.DisplayString(QStringLiteral("abcdefghijkl\n"), true);
    // Skips the two rows stored by the first half of the test. At 10 px each, ten characters fill
    // the 100 px, so "kl" moves to the next row.
    EXPECT_EQ(History().mid(2), (QStringList{"abcdefghij", "kl"}));
}

TEST_F(Screen, ASpotIsAlertedOnceAtItsLineFeedAndAnnouncedOnQueueTwo)
{
    TavoInfo::Current().iDXAllowCWSpots = 2;
    // The cut falls inside the call, after "QA1D". Nothing may be accepted from the first block
    // alone, and the joined line must count once.
    screen.DisplayString(kSpot.left(30), true);
    screen.DisplayString(kSpot.mid(30) + QStringLiteral("\r\n"), true);
    EXPECT_EQ(accepted, QStringList{"QA1DDD"});
    EXPECT_EQ(cw, QStringList{"2: !! QA   20 CW"});

    cw.clear();
    MPacket::Get().iPacketFlags = MPacket::FlagPileup;
    screen.DisplayString(kSpot + QStringLiteral("\n"), true);
    EXPECT_TRUE(cw.isEmpty()) << "pileup mode silences the announcements";
    MPacket::Get().iPacketFlags = 0;

    need = 2;  // worked already, and repeats: no announcement either
    screen.DisplayString(kSpot + QStringLiteral("\n"), true);
    need = 3;
    flags = 2;
    screen.DisplayString(kSpot + QStringLiteral("\n"), true);
    EXPECT_TRUE(cw.isEmpty());
    // Silence applies to the announcement only: all four spots so far, the pileup one and the
    // worked and repeated ones included, were still accepted.
    EXPECT_EQ(accepted.size(), 4);

    parses = 0;
    screen.DisplayString(kSpot + QStringLiteral("\n"), false);  // own text is never parsed
    EXPECT_EQ(parses, 0);
}

// CR, LF, CR LF and LF CR each end one line (a TNC with its line feed off, some nodes): every spot is
// its own line, parsed, stored and recorded whole, also when a pair is cut between two blocks.
TEST_F(Screen, EachKindOfLineEndEndsOneLine)
{
    const QString prompt = QStringLiteral("QA9ZZ de QB9NODE 10-Mar-2026 1200Z dxnode >");
    const QString spot2 = QStringLiteral("DX de QB2BB:      7012.2  QA2EEE       599                    1201Z");
    const struct {
        // Blocks are fed one by one, so a case can cut a pair of line ends in two. CR LF CR LF
        // leaves an empty line between its ends, yet the CR CR LF after "c" ends just that line.
        // In the case with four blocks, the NUL between the last CR and LF does not split them, so
        // no empty line follows "end".
        QStringList blocks;
        QStringList lines;
    } cases[] = {
        {{kSpot + "\r" + spot2 + "\r" + "next\n"}, {kSpot, spot2, "next"}},
        {{"a\r\nb\n\rc\rd\n"}, {"a", "b", "c", "d"}},
        {{"a\r\n\r\nb\n\r\n\rc\r\r\n"}, {"a", "", "b", "", "c"}},
        {{"\a\a" + kSpot + "\r\n"}, {kSpot}},
        {{prompt + "\a\r" + kSpot + "\r\n"}, {prompt, kSpot}},
        {{kSpot + "\r", "\n" + spot2 + "\n", "\r" "end\r", QString(QChar(0)) + "\n"}, {kSpot, spot2, "end"}},
        {{"\r\n"}, {""}},
    };
    for (const auto& c : cases) {
        MHistory::HistoryAllocate();
        MHistory::Get().lHistoryCount = MHistory::Get().lHistoryLast = 0;
        screen.Reset();
        parsed.clear();
        recorded.clear();
        accepted.clear();
        for (const QString& block : c.blocks)
            screen.DisplayString(block, true);
        const std::string name = c.blocks.join(QStringLiteral("|")).toStdString();
        EXPECT_EQ(History(), c.lines) << name;
        EXPECT_EQ(recorded, c.lines) << name;
        // Each line reaches the parser exactly once, empty lines and prompts too; whether it is a
        // spot is left to the parser.
        EXPECT_EQ(parsed, c.lines) << name;
        EXPECT_EQ(accepted.size(), c.lines.filter(QStringLiteral("DX de")).size()) << name;
    }

    // The alert line that follows a spot comes between the node's CR and its LF: the pair stays one end.
    alertMessage = QStringLiteral("Needed: 20 CW");
    // Only the counters go back to 0, so the lines of the last case drop out of the comparison.
    // The screen is not reset and must carry the CR from one block to the LF in the next, although
    // the alert line was stored between them.
    MHistory::Get().lHistoryCount = MHistory::Get().lHistoryLast = 0;
    screen.DisplayString(kSpot + "\r", true);
    screen.DisplayString(QStringLiteral("\n") + spot2 + "\r", true);
    screen.DisplayString(QStringLiteral("\n"), true);
    EXPECT_EQ(History(), (QStringList{kSpot, "QA1DDD Needed: 20 CW", spot2, "QA2EEE Needed: 20 CW"}));
}

TEST_F(Screen, TheAlertMessageFollowsTheSpotBeforeLaterText)
{
    alertMessage = QStringLiteral("Needed: 20 CW");
    screen.DisplayString(kSpot + QStringLiteral("\nnext line\n"), true);
    EXPECT_EQ(History(), (QStringList{kSpot, "QA1DDD Needed: 20 CW", "next line"}));
    EXPECT_EQ(accepted.size(), 1);

    TavoInfo::Current().bDXInhibitDisplayInfo = true;
    screen.DisplayString(kSpot + QStringLiteral("\n"), true);
    // Three lines from before plus the spot itself: with the setting on, no alert line is added.
    EXPECT_EQ(History().size(), 4);
}

TEST_F(Screen, OnlyLinesEndedByReceivedTextReachTheNodeScript)
{
    alertMessage = QStringLiteral("Needed: 20 CW");
    screen.DisplayString(QStringLiteral("login: "), true);
    // The row began as received text, but what ends it counts, so "login: K1ABC" is stored and
    // does not reach the script. The notice and the alert line stay away from it as well, since
    // the program wrote them.
    screen.DisplayString(QStringLiteral("K1ABC\r\n"), false);  // the program's echo ends the prompt's row
    screen.DisplayLine(QStringLiteral("*** a notice"));
    screen.DisplayString(kSpot + QStringLiteral("\r\n"), true);
    screen.DisplayString(QStringLiteral("Hello K1ABC\r\n"), true);
    EXPECT_EQ(History(), (QStringList{"login: K1ABC", "*** a notice", kSpot, "QA1DDD Needed: 20 CW", "Hello K1ABC"}));
    EXPECT_EQ(node, (QStringList{kSpot, "Hello K1ABC"}));
}

TEST_F(Screen, SpotHighlightCoversFrequencyAndCallWiderWhenNeeded)
{
    TavoInfo::Current().bPktHighlight = true;
    const int freq = int(kSpot.indexOf(QLatin1String("14025.0"))) + 1;
    const int callEnd = int(kSpot.indexOf(QLatin1String("QA1DDD"))) + 6;
    // A needed spot with no flags is marked three columns further on either side: columns 15 to 35
    // instead of 18 to 32.
    const struct {
        int need, flags;
        int start, end;
    } cases[] = {
        {4, 0, freq - 3, callEnd + 3},
        {2, 0, freq, callEnd},
        {4, 1, freq, callEnd},
    };
    for (const auto& c : cases) {
        need = c.need;
        flags = c.flags;
        screen.DisplayString(kSpot + QStringLiteral("\n"), true);
        // The attribute holds the start column times 256 plus the length. The wide mark is 15 *
        // 256 + 21 = 3861 and the narrow one 18 * 256 + 15 = 4623.
        EXPECT_EQ(LastAttribute(), c.start * 256 + (c.end - c.start + 1)) << c.need << "/" << c.flags;
    }

    // The cluster's own marks win; a call too far from the frequency or a start past column 127: none.
    screen.DisplayString(QStringLiteral("DX de QB1AA: 7000.0 \x1b[7mQA9ZZ\x1b[0m x\n"), true);
    // The escape sequences take up no columns, so the marked call starts in column 21 and is 5
    // characters long.
    EXPECT_EQ(LastAttribute(), 21 * 256 + 5);
    screen.DisplayString(QStringLiteral("DX de QB1AA: 7000.0") + QString(30, QLatin1Char(' ')) + "QA9ZZ x\n", true);
    EXPECT_EQ(LastAttribute(), 0);
    screen.DisplayString(QString(130, QLatin1Char('-')) + QStringLiteral("\x1b[7mDX de QB1AA: 7000.0 QA9ZZ x\n"), true);
    EXPECT_EQ(LastAttribute(), 0);
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(Screen, ASplitSpotKeepsItsHighlightOnItsFirstRow)
{
    TavoInfo::Current().bPktHighlight = true;
    TavoInfo::Current().bPktHScroll = true;
    // The dots fill the spot up to exactly 250 characters, so the row splits right before "tail".
    const QString line = kSpot + QString(250 - kSpot.size(), QLatin1Char('.')) + QStringLiteral("tail\n");
    screen.DisplayString(line, true);
    ASSERT_EQ(History().size(), 2);
    EXPECT_NE(MHistory::HistoryAttributeGet(MHistory::HistoryIndexToSlot(1)), 0);
    EXPECT_EQ(LastAttribute(), 0);
    // The early parse of the full first row serves its highlight and must not count as another
    // spot.
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(parsed.size(), 2) << "the first row on its own, the whole line at its end";
}

TEST_F(Screen, AFailingStepDropsItsCharacterAndTheLineIsNotStoredTwice)
{
    failParse = true;
    // The parser throws at the spot's line feed, before the line is stored or recorded. The broken
    // row has to be dropped as well, or "after" would be joined to it.
    screen.DisplayString(kSpot + QStringLiteral("\nafter\n"), true);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0], "Can't display string (SetInfoFromSpot): parser broke");
    EXPECT_EQ(History(), QStringList{"after"});
    EXPECT_EQ(recorded, QStringList{"after"});

    screen.DisplayString(kSpot + QStringLiteral("\n"), true);  // the next spot goes through
    EXPECT_EQ(accepted, QStringList{"QA1DDD"});
    EXPECT_EQ(status.size(), 1);
}

TEST_F(Screen, ATextArrivingDuringAStepWaitsForItsTurn)
{
    // Calls back into the screen while "one" is still being handled. The new text has to queue
    // behind the rest of the current block; handled at once, "three" would land before "two".
    screen.Sink().NodeCheck = [this](const QString& line) {
        node << line;
        if (line == "one")
            screen.DisplayString(QStringLiteral("three\n"), true);
    };
    screen.DisplayString(QStringLiteral("one\ntwo\n"), true);
    EXPECT_EQ(History(), (QStringList{"one", "two", "three"}));
}

TEST_F(Screen, SlicesLeaveTheRestForAContinuation)
{
    int scheduled = 0;
    screen.Sink().Schedule = [&] { ++scheduled; };
    // Spins for at least 2 ms per line, so the 40 lines need 80 ms or more and cannot all fit in
    // one slice.
    screen.Sink().NodeCheck = [](const QString&) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2) {
        }
    };
    QString flood;
    for (int i = 0; i < 40; ++i)
        flood += QStringLiteral("line %1\n").arg(i);
    screen.DisplayString(flood, true);
    // The sink merely counts the request and runs nothing, so the rest stays pending until the
    // loop below calls Continue itself.
    EXPECT_EQ(scheduled, 1);
    EXPECT_TRUE(screen.Busy());
    EXPECT_LT(MHistory::Get().lHistoryCount, 40);
    while (screen.Busy())
        screen.Continue();
    EXPECT_EQ(MHistory::Get().lHistoryCount, 40);
    EXPECT_EQ(History().last(), "line 39");
}

TEST_F(Screen, DisplayLineEndsAnUnfinishedRowFirst)
{
    // With no unfinished row there is nothing to end, so no empty line may appear before the first
    // notice. The second one must first close "prompt>".
    screen.DisplayLine(QStringLiteral("*** one"));
    screen.DisplayString(QStringLiteral("prompt>"), true);
    screen.DisplayLine(QStringLiteral("*** two"));
    EXPECT_EQ(History(), (QStringList{"*** one", "prompt>", "*** two"}));
}

TEST_F(Screen, RowsFillFromTheTopAndAScrolledBackViewStaysPut)
{
    Lines(2);
    screen.DisplayString(QStringLiteral("part"), true);
    EXPECT_EQ(RowTexts(), (QStringList{"line 1", "line 2", "part"}));
    // The unfinished row counts as a row of the view, so with two stored lines it is the third.
    EXPECT_EQ(screen.CurrentRow(), 3);
    EXPECT_FALSE(screen.VScrollOn());

    screen.DisplayString(QStringLiteral("\n"), true);
    Lines(8);  // 11 lines, 5 rows: four newest and the empty unfinished row
    EXPECT_EQ(RowTexts(), (QStringList{"line 5", "line 6", "line 7", "line 8", ""}));
    EXPECT_TRUE(screen.VScrollOn());

    EXPECT_TRUE(screen.ScrollKey(38));  // Up
    EXPECT_TRUE(screen.ScrolledBack());
    EXPECT_TRUE(MPacket::Get().iPacketFlags & MPacket::FlagScrolled);
    const QStringList back = RowTexts();
    EXPECT_EQ(back, (QStringList{"line 4", "line 5", "line 6", "line 7", "line 8"}));
    Lines(2);
    EXPECT_EQ(RowTexts(), back) << "new text does not move a scrolled-back view";

    EXPECT_TRUE(screen.ScrollKey(36));  // Home: the first line in the top row
    EXPECT_EQ(RowTexts().first(), "line 1");
    EXPECT_TRUE(screen.ScrollKey(33)) << "PageUp at the top is handled";
    EXPECT_EQ(RowTexts().first(), "line 1");
    EXPECT_TRUE(screen.ScrollKey(35));  // End
    EXPECT_FALSE(screen.ScrolledBack());
    // The two lines written while scrolled back show up only now, followed by the empty unfinished
    // row.
    EXPECT_EQ(RowTexts(), (QStringList{"line 7", "line 8", "line 1", "line 2", ""}));
    EXPECT_FALSE(screen.ScrollKey(35)) << "End in the live view is left to the input line";
}

TEST_F(Screen, FindScrollsToTheMatchAndFindNextGoesOnAboveIt)
{
    for (const char* text : {"alpha", "beta", "gamma alpha", "delta", "epsilon", "zeta", "eta", "theta"})
        screen.DisplayString(QString::fromLatin1(text) + QStringLiteral("\n"), true);
    // The search ignores case and runs from the newest line upwards, so it meets "gamma alpha"
    // before "alpha". That line is above the five live rows, so the view has to scroll to show it.
    EXPECT_EQ(screen.DisplayFind(QStringLiteral("ALPHA")), PktScreen::FindFound);
    std::vector<PktScreen::Row> rows = screen.Rows();
    auto marked = std::find_if(rows.begin(), rows.end(), [](const PktScreen::Row& r) { return r.markLength > 0; });
    ASSERT_NE(marked, rows.end());
    EXPECT_EQ(marked->text, "gamma alpha");
    // The start of the mark counts from 1: "gamma " takes six columns, so the match begins in
    // column 7.
    EXPECT_EQ(marked->markStart, 7);

    EXPECT_EQ(screen.DisplayFind(QStringLiteral("alpha")), PktScreen::FindFound);
    rows = screen.Rows();
    marked = std::find_if(rows.begin(), rows.end(), [](const PktScreen::Row& r) { return r.markLength > 0; });
    ASSERT_NE(marked, rows.end());
    EXPECT_EQ(marked->text, "alpha") << "the second search continues past the first match";
    // The last match was in the oldest line; the search stops there and does not start over from
    // the bottom.
    EXPECT_EQ(screen.DisplayFind(QStringLiteral("alpha")), PktScreen::FindNotFound);
    EXPECT_EQ(screen.DisplayFind(QStringLiteral("")), PktScreen::FindNothing);
}

// A find mark lies inside the text of its row, or there is none: a horizontal offset cuts it or takes it
// away, and a line that the full ring writes over the marked one carries no mark.
TEST_F(Screen, AFindMarkStaysInsideItsRowsText)
{
    for (const char* text : {"alpha beta", "gamma", "delta", "epsilon", "zeta", "eta"})
        screen.DisplayString(QString::fromLatin1(text) + QStringLiteral("\n"), true);
    ASSERT_EQ(screen.DisplayFind(QStringLiteral("beta")), PktScreen::FindFound);
    // Reports the first row where either value is set, so a start left behind with a length of 0
    // would show up as a fault too.
    const auto mark = [this] {
        for (const PktScreen::Row& row : screen.Rows())
            if (row.markStart != 0 || row.markLength != 0)
                return QStringLiteral("%1 %2 %3").arg(row.text).arg(row.markStart).arg(row.markLength);
        return QString();
    };
    // The mark covers columns 7 to 10. Offset 8 leaves "ta" with the mark cut to columns 1 and 2;
    // at 10 the row's text is used up, and 14 lies beyond its end.
    const struct {
        int offset;
        QString mark;
    } cases[] = {
        {0, "alpha beta 7 4"},
        {8, "ta 1 2"},
        {10, ""},
        {14, ""},
    };
    for (const auto& c : cases) {
        screen.SetOffset(c.offset);
        EXPECT_EQ(mark(), c.mark) << c.offset;
    }

    screen.SetOffset(0);
    // Writes as many lines as the ring holds, so every older slot, the marked one included, gets
    // new text. A mark remembered by slot alone would now sit on an unrelated line.
    Lines(MHistory::Get().lHistorySize);  // the view stays scrolled back while the ring wraps under it
    ASSERT_TRUE(screen.ScrolledBack());
    EXPECT_EQ(mark(), QString());
}

TEST_F(Screen, PicksOnTheUnfinishedRowSeeThatRow)
{
    Lines(9);
    screen.DisplayString(QStringLiteral("QA1DDD de QB1AA >"), true);
    // Rows count from 1 at the top. The four newest stored lines fill rows 1 to 4 and the
    // unfinished text is in row 5, though it is not in the history yet. A row below the view gives
    // an empty line.
    EXPECT_EQ(screen.RowLine(5), "QA1DDD de QB1AA >");
    EXPECT_EQ(screen.RowLine(4), "line 9");
    EXPECT_EQ(screen.RowLine(6), "");
}

}  // namespace
