/*
 * Feeds queued text one character at a time through an escape and control-code filter into
 * partial_, the row being built, and logical_, the line across row splits. A line end or a full
 * row moves partial_ into the MHistory ring, and the view functions read the rows back from there.
 * The two halves meet in displaySlot_, scrolledBack_ and the find mark, which new lines and
 * scrolling both touch. Slots are places in the ring and wrap round, while indexes count lines
 * from the oldest as 1, so the view converts between them. Work outside the screen goes through
 * sinks_, and an empty sink is skipped.
 */
#include "cluster/PktScreen.h"

#include "cluster/MHistory.h"
#include "cluster/MNodes.h"
#include "cluster/MPacket.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "cw/MCWSubs.h"
#include "platform/RtError.h"
#include "refdata/MBandsModes.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

TavoInfo& Info()
{
    return TavoInfo::Current();
}

// Brings a slot stepped past either end back into 1..lHistorySize: with a size of 1000, slot 0
// becomes 1000 and 1001 becomes 1.
int32_t Wrap(int32_t slot)
{
    const int32_t size = MHistory::Get().lHistorySize;
    // Without this exit a size of 0 would keep the loops below running for ever.
    if (size <= 0)
        return slot;
    while (slot < 1)
        slot += size;
    while (slot > size)
        slot -= size;
    return slot;
}

// Gives 1 for the oldest line and lHistoryCount for the newest. 0 means no line, which callers use
// as "nothing to scroll or search".
int32_t IndexOf(int32_t slot)
{
    const MHistory::State& h = MHistory::Get();
    if (slot < 1 || h.lHistoryCount == 0)
        return 0;
    return MHistory::HistorySlotToIndex(slot);
}

// A failure of one step: what it was doing and why.
struct Failure {
    QString text;
};

}  // namespace

PktLinks::LinkSet& PktLinks::Seams()
{
    static LinkSet links;
    return links;
}

PktScreen::PktScreen()
{
    Reset();
}

// The lambdas look up the links at call time, so a link filled in after this call still takes
// effect and an empty one does nothing. Changed, Schedule, CharWidth and Status stay empty here;
// until they are set there is no repaint request, no slicing, no split by width and no failure
// text.
PktScreen::Sinks PktScreen::ProgramSinks()
{
    Sinks s;
    s.SpotParse = [](const QString& line, PktSpot& spot) {
        const auto& parse = PktLinks::Seams().SpotParse;
        return parse && parse(line, spot);
    };
    s.SpotAccepted = [](const PktSpot& spot) {
        if (const auto& accepted = PktLinks::Seams().SpotAccepted)
            accepted(spot);
    };
    s.Speak = [](const PktSpot& spot) {
        if (const auto& speak = PktLinks::Seams().CallsignSpeak)
            speak(spot);
    };
    s.CWQueue = [](const QString& text, int queue) { MCWSubs::CWQueueText(text, queue); };
    s.Recording = [] { return !MPacket::Get().sRecordFileName.isEmpty(); };
    s.Record = MPacket::PacketRecordAdd;
    s.NodeCheck = [](const QString& line) { MNodes::NodeCheck(line); };
    s.Beep = [] { MMsgBox::BeepPlay(Info().lPktBeepType); };
    s.SliceBegin = [] {
        if (const auto& begin = PktLinks::Seams().SliceBegin)
            begin();
    };
    s.SliceEnd = [] {
        if (const auto& end = PktLinks::Seams().SliceEnd)
            end();
    };
    return s;
}

void PktScreen::SetGeometry(int rows, int widthPx, bool minimized)
{
    rowCount_ = std::max(rows, 1);
    widthPx_ = widthPx;
    minimized_ = minimized;
    // A scrolled-back view keeps its slot through a resize; only the live view is moved to the
    // newest line.
    if (!scrolledBack_)
        displaySlot_ = MHistory::Get().lHistoryLast;
}

void PktScreen::SetOffset(int columns)
{
    offset_ = std::max(columns, 0);
    Notify();
}

void PktScreen::Reset()
{
    pending_.clear();
    partial_.clear();
    logical_.clear();
    partialWidth_ = 0;
    ResetLine();
    ownEnds_ = {};
    nodeEnds_ = {};
    displaySlot_ = MHistory::Get().lHistoryLast;
    scrolledBack_ = false;
    markSlot_ = 0;
    findShownSlot_ = -1;
}

// Clears what belongs to one line, its escape state and highlight columns included. partial_ is
// not touched, so callers that abandon a row clear it themselves.
void PktScreen::ResetLine()
{
    logical_.clear();
    splitLength_ = 0;
    escState_ = 0;
    escKind_ = 0;
    highlightStart_ = 0;
    highlightEnd_ = 0;
    step_ = Step::None;
}

void PktScreen::ClearPartial()
{
    partial_.clear();
    partialWidth_ = 0;
    ResetLine();
    ShowLive();
}

void PktScreen::Notify()
{
    if (sinks_.Changed)
        sinks_.Changed();
}

int PktScreen::Width(QChar c) const
{
    return sinks_.CharWidth ? sinks_.CharWidth(c) : 0;
}

// --- the receive pipeline ---------------------------------------------------------------------------------

void PktScreen::DisplayString(const QString& text, bool alertCheck)
{
    // alertCheck also fills fromNode, since received text is the text shown with the check on. The
    // two part ways only for the alert line that LineEnd queues.
    if (!text.isEmpty())
        pending_.push_back({text, alertCheck, 0, alertCheck});
    Process();
}

void PktScreen::DisplayLine(const QString& line)
{
    const QString crlf = QStringLiteral("\r\n");
    // An unfinished row is ended first, so the notice stands on a line of its own and the node's
    // half line is stored as it is.
    DisplayString((partial_.isEmpty() ? QString() : crlf) + line + crlf, false);
}

void PktScreen::Continue()
{
    Process();
}

void PktScreen::Process()
{
    if (depth_ > 0 || pending_.empty())
        return;  // the call under way reaches the new text in order
    // A sink may let events through that call DisplayString again. While depth_ is above 0 such a
    // call only queues its text, so two lines never mix in partial_.
    ++depth_;
    QElapsedTimer clock;
    clock.start();
    if (sinks_.SliceBegin)
        sinks_.SliceBegin();
    bool outOfTime = false;
    int sinceCheck = 0;
    while (!pending_.empty()) {
        // The front is fetched anew for each character, because LineEnd may have put an alert line
        // before the segment that was being read.
        Segment& segment = pending_.front();
        if (segment.position >= segment.text.size()) {
            pending_.pop_front();
            continue;
        }
        // The position moves on before the character is handled; SplitRow relies on this when it
        // steps back by one to have the character read again.
        const QChar c = segment.text.at(segment.position++);
        stepName_ = "Get next character";
        fromNode_ = segment.fromNode;
        try {
            Consume(c, segment.alertCheck);
        } catch (const RtException& e) {
            Fail(e.Description());
        } catch (const std::exception& e) {
            Fail(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            Fail(QString());
        }
        // The clock is read once per 64 characters to keep its cost down. With no Schedule sink
        // nobody would call Continue, so the loop then runs until the input is empty.
        if (++sinceCheck >= 64 && sinks_.Schedule) {
            sinceCheck = 0;
            if (clock.elapsed() >= kSliceMs) {
                outOfTime = true;
                break;
            }
        }
    }
    if (sinks_.SliceEnd)
        sinks_.SliceEnd();
    // depth_ drops before Changed and Schedule are called, so a Continue made from either of them
    // does real work instead of returning at once.
    --depth_;
    Notify();
    if (outOfTime && !pending_.empty())
        sinks_.Schedule();
}

// The character that failed is already consumed and stays dropped, so the same text never fails twice;
// a line whose end or split failed is abandoned, so nothing of it is stored or announced again.
void PktScreen::Fail(const QString& description)
{
    QString text = QStringLiteral("Can't display string (") + QLatin1String(stepName_) + QLatin1Char(')');
    if (!description.isEmpty())
        text += QStringLiteral(": ") + description;
    // step_ is set only inside LineEnd and SplitRow. A failure elsewhere, such as in the beep,
    // loses one character and leaves the line under construction intact.
    if (step_ != Step::None) {
        partial_.clear();
        partialWidth_ = 0;
        ResetLine();
    }
    if (sinks_.Status)
        sinks_.Status(text);
}

void PktScreen::Consume(QChar c, bool alertCheck)
{
    stepName_ = "Check escape state";
    const char16_t code = c.unicode();
    // A line end run goes on over NULs (telnet's CR NUL); the program's own text never breaks a run of the
    // node's, so the line it puts between a node's CR and LF (a spot's alert line) leaves the pair whole.
    LineEnds& ends = fromNode_ ? nodeEnds_ : ownEnds_;
    if (code != 0 && code != '\r' && code != '\n') {
        ends = {};
        if (fromNode_)
            ownEnds_ = {};
    }
    // State 2 follows ESC, 3 follows "[" and 4 follows "0" or "7", waiting for "m". A character
    // that does not fit ends the sequence and is dropped with it, so no piece of a sequence
    // reaches the row.
    switch (escState_) {
    case 2:
        escState_ = code == '[' ? 3 : 0;
        return;
    case 3:
        escState_ = 0;
        if (code == '0' || code == '7') {
            escKind_ = code == '7' ? 1 : 2;
            escState_ = 4;
        }
        return;
    case 4:
        if (code == 'm') {
            // Columns are 1-based: the start is the column of the next character, the end that of
            // the last one stored. "AB", ESC "[7m", "CD", ESC "[0m" gives start 3 and end 4.
            if (escKind_ == 1)
                highlightStart_ = int(partial_.size()) + 1;
            else if (escKind_ == 2)
                highlightEnd_ = int(partial_.size());
        }
        escState_ = 0;
        return;
    default:
        break;
    }
    switch (code) {
    case 0:
        return;
    case 7:
        stepName_ = "asc_bell";
        if (Info().bPktBeep && sinks_.Beep)
            sinks_.Beep();
        return;
    case 27:
        stepName_ = "asc_esc";
        escState_ = 2;
        escKind_ = 0;
        return;
    case 8:
        stepName_ = "asc_bs";
        Backspace();
        return;
    case 13:
        stepName_ = "asc_cr";
        LineEndIn(ends, false, alertCheck);
        return;
    case 10:
        stepName_ = "asc_lf";
        LineEndIn(ends, true, alertCheck);
        return;
    default:
        stepName_ = "asc_other";
        // An empty row takes its character whatever the width. Otherwise, in a window narrower
        // than one character, SplitRow would hand the same character back without end.
        if (!partial_.isEmpty() && RowFull())
            SplitRow(alertCheck);
        else
            AppendChar(c);
    }
}

// CR, LF, CR LF and LF CR each end one line: a TNC with its line feed off, and some nodes, end lines
// with CR alone. In a run of line ends, each LF after the first line end ends one more (empty) line, so
// "CR LF CR LF" leaves an empty line and "CR CR LF" none.
void PktScreen::LineEndIn(LineEnds& ends, bool lineFeed, bool alertCheck)
{
    if (!ends.open) {
        // The run is recorded before LineEnd does its work, so a failure there still leaves the LF
        // of a CR LF pair recognised as part of it. A first LF counts as a feed at once: in "LF
        // LF" the second makes feeds 2 against ended 1 and ends an empty line.
        ends = {true, 1, lineFeed ? 1 : 0};
        LineEnd(alertCheck);
    } else if (lineFeed && ++ends.feeds > ends.ended) {
        ++ends.ended;
        LineEnd(alertCheck);
    }
}

void PktScreen::Backspace()
{
    // Rows already split off are in the history, so erasing stops at the start of the current row.
    if (partial_.isEmpty())
        return;  // never reaches a row above
    partial_.chop(1);
    // The width is summed again from the remaining characters, which keeps it equal to what
    // AppendChar would have built up.
    partialWidth_ = 0;
    for (QChar c : std::as_const(partial_))
        partialWidth_ += Width(c);
}

void PktScreen::AppendChar(QChar c)
{
    stepName_ = "Add/NoSplit";
    partial_ += c;
    logical_ += c;
    partialWidth_ += Width(c);
}

// Tells whether the row must be split before another character. The 250-character limit holds in
// every mode; the pixel width counts only without horizontal scrolling, in a window that is not
// minimized and has a known width.
bool PktScreen::RowFull() const
{
    if (partial_.size() >= kRowLimit)
        return true;
    if (Info().bPktHScroll || minimized_ || !sinks_.CharWidth || widthPx_ <= 0)
        return false;
    // Room for a "W" is kept for the coming character. With 80 pixels and a "W" of 10, a row of 70
    // takes one more, and one of 71 is split.
    return partialWidth_ + Width(QLatin1Char('W')) > widthPx_;
}

// The order matters: the highlight may pad partial_ and so must come before it is stored, while
// recording and the node script get logical_, the line without row splits. The script comes last,
// when the line is already in the history and the recording.
void PktScreen::LineEnd(bool alertCheck)
{
    step_ = Step::LineEnd;
    uint16_t attribute = 0;
    if (alertCheck && sinks_.SpotParse) {
        stepName_ = "SetInfoFromSpot";
        PktSpot spot;
        if (sinks_.SpotParse(logical_, spot)) {
            stepName_ = "DisplayAlert";
            DisplayAlert(spot);
            stepName_ = "Add alert status";
            // Put at the front, the alert line is shown directly under its spot, ahead of the rest
            // of the received text. Its fromNode is false, so it never moves a node script on.
            if (!spot.sAlertMessage.isEmpty() && !Info().bDXInhibitDisplayInfo)
                pending_.push_front({spot.sCallsign + QLatin1Char(' ') + spot.sAlertMessage + QStringLiteral("\r\n"),
                                     alertCheck, 0, false});
            stepName_ = "DisplayHighlight";
            // A split line keeps the highlight its first row got; the columns of the whole line would not
            // fit its last row.
            if (splitLength_ == 0)
                attribute = DisplayHighlight(partial_, spot);
        }
    }
    stepName_ = "HistoryAdd";
    HistoryPut(attribute);
    partial_.clear();
    partialWidth_ = 0;
    stepName_ = "ScrollUp";
    ScrollUp();
    stepName_ = "PacketRecordAdd";
    // An empty Recording sink counts as a recording that runs.
    if (sinks_.Record && (!sinks_.Recording || sinks_.Recording()))
        sinks_.Record(logical_);
    stepName_ = "NodeCheck";
    if (fromNode_ && sinks_.NodeCheck)
        sinks_.NodeCheck(logical_);
    ResetLine();
}

void PktScreen::HistoryPut(uint16_t attribute)
{
    MHistory::HistoryAdd(partial_, attribute);
    // A full ring puts the row over its oldest line: a find mark there marked a line that is gone.
    if (markSlot_ == MHistory::Get().lHistoryLast)
        markSlot_ = 0;
}

// Stores the full row but keeps logical_ growing, so the line end still sees the whole line. Only
// the first row is parsed here, to get its highlight; alert and announcement wait for the line end
// and thus happen once.
void PktScreen::SplitRow(bool alertCheck)
{
    step_ = Step::Split;
    stepName_ = "Display/Split";
    uint16_t attribute = 0;
    if (splitLength_ == 0 && alertCheck && sinks_.SpotParse) {
        stepName_ = "SetInfoFromSpot/Split";
        PktSpot spot;
        if (sinks_.SpotParse(partial_, spot)) {
            stepName_ = "DisplayHighlight/Split";
            attribute = DisplayHighlight(partial_, spot);
        }
    }
    stepName_ = "HistoryAdd/Split";
    HistoryPut(attribute);
    // A value above 0 marks the line as split, which stops later rows and the line end from
    // computing a highlight again.
    if (splitLength_ == 0)
        splitLength_ = int(logical_.size());
    partial_.clear();
    partialWidth_ = 0;
    stepName_ = "ScrollUp/Split";
    ScrollUp();
    step_ = Step::None;
    // The segment being read is still at the front, since text arriving meanwhile is queued at the
    // back.
    --pending_.front().position;  // the character starts the next row
}

void PktScreen::DisplayAlert(const PktSpot& spot)
{
    // Inhibited and repeated spots are passed on too; the flags below silence only the CW and
    // voice announcements.
    if (sinks_.SpotAccepted)
        sinks_.SpotAccepted(spot);
    if (spot.iFlags & 3)
        return;  // inhibited, or a repeat of a recent spot
    QString text;
    bool voice = false;
    // Status 1 gives CW only, and needs a call; 3 and 4 give CW and voice. Any other status stays
    // silent.
    switch (spot.iNeedStatus) {
    case 1:
        if (!spot.sCallsign.isEmpty())
            text = QStringLiteral(" ? ") + spot.sPrefix;
        break;
    case 3:
        text = QStringLiteral(" ! ") + spot.sPrefix;
        voice = true;
        break;
    case 4:
        text = QStringLiteral(" !! ") + spot.sPrefix;
        voice = true;
        break;
    default:
        break;
    }
    const TavoInfo& info = Info();
    const int modes = MPacket::FlagPileup | MPacket::FlagCWKeyboard;
    // No CW is queued while one of these two modes is on. Voice below does not depend on them.
    if (!text.isEmpty() && info.iDXAllowCWSpots != 0 && !(MPacket::Get().iPacketFlags & modes)) {
        const MBandsModes::Tables& t = MBandsModes::Table();
        const auto in = [](int i) { return i > 0 && i <= MBandsModes::kBandModeCount; };
        // A setting above 1 adds the band, and the mode if its entry is a mode class. The index
        // checks come first because they guard the table reads: status 3, prefix VK9 and a band
        // named 20 give " ! VK9   20".
        if (info.iDXAllowCWSpots > 1 && in(spot.iBandIndex) && in(spot.iModeIndex) &&
            !t.sBandModeName[spot.iBandIndex].isEmpty()) {
            text += QStringLiteral("   ") + t.sBandModeName[spot.iBandIndex];
            if (t.iBandModeFlags[spot.iModeIndex] & MBandsModes::KindModeClass)
                text += QLatin1Char(' ') + t.sBandModeName[spot.iModeIndex];
        }
        if (sinks_.CWQueue)
            sinks_.CWQueue(text, 2);
    }
    if (voice && info.bDXAllowVoiceSpots && sinks_.Speak)
        sinks_.Speak(spot);
}

// The columns to show inverted on a spot row: those the cluster marked itself, else the frequency, the
// gap and the call (three more columns each side on a needed spot). 0 when there is nothing to mark or
// the mark does not fit the attribute word (start 1..127, length 1..255).
uint16_t PktScreen::DisplayHighlight(QString& text, const PktSpot& spot)
{
    int start = highlightStart_;
    int end = highlightEnd_;
    if (Info().bPktHighlight && start == 0) {
        const qsizetype at = text.toUpper().indexOf(QLatin1String("DX DE "));
        if (at >= 0) {
            // The six characters of the prefix, plus one to turn the 0-based find result into the
            // 1-based position used with TokenNext.
            int position = int(at) + 7;
            const QString blank = QStringLiteral(" ");
            const QString spotter = MVal::TokenNext(text, position, blank);
            const QString freq = MVal::TokenNext(text, position, blank);
            if (!spotter.isEmpty() && !freq.isEmpty()) {
                // position now stands one past the blank that follows the frequency, so its length
                // and that blank are taken off to reach its first column.
                start = position - int(freq.size()) - 1;
                const QString call = MVal::TokenNext(text, position, blank);
                if (call.isEmpty()) {
                    start = 0;
                } else {
                    end = position - 2;
                    // A frequency and call spread over more than 31 columns get no mark.
                    if (end - start > 30) {
                        start = 0;
                    } else if (!(spot.iFlags & 1) && spot.iNeedStatus != 2) {
                        // At least column 1, so the wider mark cannot begin before the text.
                        start = std::max(start - 3, 1);
                        end += 3;
                        if (end > text.size())
                            text += QStringLiteral("   ");
                    }
                }
            }
        }
    }
    if (start == 0)
        return 0;
    // The cluster switched reverse video on and never off, so the mark runs to the end of the row.
    if (end == 0)
        end = int(text.size());
    const int length = end - start + 1;
    if (start < 1 || start > 127 || length < 1 || length > 255)
        return 0;
    return uint16_t(start * 256 + length);
}

void PktScreen::ScrollUp()
{
    if (!scrolledBack_)
        displaySlot_ = MHistory::Get().lHistoryLast;
}

// --- the view -------------------------------------------------------------------------------------------

int PktScreen::CurrentRow() const
{
    const int32_t count = MHistory::Get().lHistoryCount;
    // With 3 lines in a window of 10 rows the unfinished line stands on row 4; from 10 lines on it
    // stays on row 10.
    return count < rowCount_ ? int(count) + 1 : rowCount_;
}

// Moves the view, and is where the scrolled state and its flag in MPacket are set together. Any
// find mark is dropped, so a caller that wants one must set it afterwards.
void PktScreen::DisplayRows(int32_t slot)
{
    const MHistory::State& h = MHistory::Get();
    displaySlot_ = slot;
    // While the lines do not fill the window there is nothing to scroll, so the view counts as
    // live whatever the slot.
    scrolledBack_ = h.lHistoryCount >= rowCount_ && slot != h.lHistoryLast;
    int& flags = MPacket::Get().iPacketFlags;
    flags = scrolledBack_ ? (flags | MPacket::FlagScrolled) : (flags & ~MPacket::FlagScrolled);
    markSlot_ = 0;
    Notify();
}

void PktScreen::ShowLive()
{
    DisplayRows(MHistory::Get().lHistoryLast);
}

std::vector<std::pair<int, int>> PktScreen::Row::InvertedRuns() const
{
    const auto inside = [](int column, int start, int length) {
        return length > 0 && start >= 1 && column >= start && column < start + length;
    };
    // The first column past both ranges; a range of length 0 does not count.
    const int end = std::max(highlightLength > 0 ? highlightStart + highlightLength : 0,
                             markLength > 0 ? markStart + markLength : 0);
    std::vector<std::pair<int, int>> runs;
    for (int column = 1; column < end; ++column) {
        // Covered by both or by neither means plain. A highlight on 14..26 with a match on 22..26
        // leaves the single run (14, 8).
        if (inside(column, highlightStart, highlightLength) == inside(column, markStart, markLength))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == column)
            ++runs.back().second;
        else
            runs.emplace_back(column, 1);
    }
    return runs;
}

std::vector<PktScreen::Row> PktScreen::Rows() const
{
    const MHistory::State& h = MHistory::Get();
    std::vector<Row> rows;
    const bool highlight = Info().bPktHighlight;
    const auto add = [&](int32_t slot) {
        Row row;
        row.slot = slot;
        row.text = MHistory::HistoryLineGet(slot).mid(offset_);
        const uint16_t attribute = MHistory::HistoryAttributeGet(slot);
        if (highlight && attribute != 0) {
            int start = attribute / 256;
            int length = attribute - start * 256;
            // Columns scrolled off to the left are taken from the length. A highlight from 11 with
            // length 19 at offset 15 loses 5 and shows as start 1, length 14.
            if (offset_ >= start)
                length -= offset_ - start + 1;
            start = std::max(start - offset_, 1);
            if (length > 0) {
                row.highlightStart = start;
                row.highlightLength = length;
            }
        }
        if (markSlot_ != 0 && slot == markSlot_) {
            // Only the part of the match that is in view: an offset past it leaves no mark.
            int start = markColumn_ - offset_;
            int length = markLength_;
            if (start < 1) {
                // start is 0 or negative here, so this removes the hidden part: a match in column
                // 22 of length 5 at offset 23 gives start -1 and length 3.
                length += start - 1;
                start = 1;
            }
            length = std::min(length, int(row.text.size()) - start + 1);
            if (length > 0) {
                row.markStart = start;
                row.markLength = length;
            }
        }
        rows.push_back(row);
    };
    bool live = true;
    if (h.lHistoryCount < rowCount_) {
        for (int32_t i = 1; i <= h.lHistoryCount; ++i)
            add(MHistory::HistoryIndexToSlot(i));
    } else {
        live = displaySlot_ == h.lHistoryLast;
        const int drawn = live ? rowCount_ - 1 : rowCount_;
        // Places the display slot in the second-to-last row. With 5 rows and slot 40 the first row
        // is 37; the live view draws 37..40 and the unfinished line, a scrolled-back one 37..41.
        int32_t slot = Wrap(displaySlot_ - rowCount_ + 2);
        for (int i = 0; i < drawn; ++i, slot = Wrap(slot + 1))
            add(slot);
    }
    if (live) {
        Row row;
        row.text = partial_.mid(offset_);
        row.partial = true;
        rows.push_back(row);
    }
    return rows;
}

// A handled key returns true even when the view is at its limit and stays put. End is the
// exception: in the live view it returns false.
bool PktScreen::ScrollKey(int keyCode)
{
    const MHistory::State& h = MHistory::Get();
    const int32_t i = IndexOf(displaySlot_);
    const int32_t n = rowCount_;
    const int32_t count = h.lHistoryCount;
    int32_t target = displaySlot_;
    switch (keyCode) {
    case 33:  // PageUp: the first line never leaves the top row
        // Moves by a whole window or by what is left above. With 5 rows and index 7 the step is
        // min(3, 5) = 3, which ends at index 4 with the oldest line on the top row.
        if (i >= n)
            target = displaySlot_ - std::min(i - n + 1, n);
        break;
    case 38:
        if (i >= n)
            target = displaySlot_ - 1;
        break;
    case 34:
        if (i != count && count >= n)
            target = displaySlot_ + std::min(count - i, n);
        break;
    case 40:
        if (i != count && count >= n)
            target = displaySlot_ + 1;
        break;
    case 36:
        if (count >= n)
            target = MHistory::HistoryIndexToSlot(n - 1);
        break;
    case 35:
        if (!scrolledBack_)
            return false;
        target = h.lHistoryLast;
        break;
    default:
        return false;
    }
    target = Wrap(target);
    if (target != displaySlot_)
        DisplayRows(target);
    return true;
}

bool PktScreen::VScrollOn() const
{
    return rowCount_ < MHistory::Get().lHistoryCount && rowCount_ > 1;
}

int PktScreen::VScrollMaximum() const
{
    // Never below the minimum, so the range of the bar stays valid with a short history.
    return std::max<int>(MHistory::Get().lHistoryCount, VScrollMinimum());
}

int PktScreen::VScrollValue() const
{
    return std::max<int>(IndexOf(displaySlot_), rowCount_ - 1);
}

void PktScreen::VScrollChanged(int value)
{
    // A value that already matches the view is ignored; going on would call DisplayRows and wipe
    // the find mark.
    if (!VScrollOn() || value == IndexOf(displaySlot_))
        return;
    // VScrollOn guarantees more lines than rows, so the lower bound cannot exceed the upper one as
    // clamp requires.
    value = std::clamp(value, rowCount_ - 1, int(MHistory::Get().lHistoryCount));
    const int32_t slot = MHistory::HistoryIndexToSlot(value);
    if (slot != displaySlot_)
        DisplayRows(slot);
}

int PktScreen::DisplayFind(const QString& text)
{
    if (text.isEmpty())
        return FindNothing;
    findText_ = text;
    const MHistory::State& h = MHistory::Get();
    if (h.lHistoryCount == 0)
        return FindNothing;
    // Find Next goes on above the last match, also when that match was shown in the first screenful.
    const int32_t from = displaySlot_ == findShownSlot_ ? findNextSlot_ : displaySlot_;
    // The number of lines from the start back to the oldest, which bounds the search: it ends at
    // the oldest line and does not start over from the newest. The unfinished line is not
    // searched.
    const int32_t lines = IndexOf(from);
    int32_t slot = from;
    for (int32_t k = 0; k < lines; ++k, slot = Wrap(slot - 1)) {
        const qsizetype column = MHistory::HistoryLineGet(slot).indexOf(text, 0, Qt::CaseInsensitive);
        if (column < 0)
            continue;
        const int32_t index = IndexOf(slot);
        if (h.lHistoryCount < rowCount_)
            DisplayRows(h.lHistoryLast);
        else if (index < rowCount_)
            DisplayRows(MHistory::HistoryIndexToSlot(rowCount_ - 1));
        else
            DisplayRows(Wrap(slot - 1));
        // Set after DisplayRows, which clears the mark and has already asked for a repaint without
        // it; hence the second Notify.
        markSlot_ = slot;
        markColumn_ = int(column) + 1;
        markLength_ = int(text.size());
        findShownSlot_ = displaySlot_;
        // After a match on the oldest line the next search starts from slot 0, which has index 0,
        // and so reports FindNotFound.
        findNextSlot_ = index > 1 ? Wrap(slot - 1) : 0;
        Notify();
        return FindFound;
    }
    return FindNotFound;
}

QString PktScreen::RowLine(int row) const
{
    const std::vector<Row> rows = Rows();
    if (row < 1 || row > int(rows.size()))
        return QString();
    const Row& r = rows[size_t(row - 1)];
    // Read from the source and not from the drawn row, whose text lacks the columns left of the
    // horizontal offset.
    return r.partial ? partial_ : MHistory::HistoryLineGet(r.slot);
}

QStringList PktScreen::ShownLines() const
{
    QStringList lines;
    for (const Row& row : Rows())
        if (!row.partial)
            lines << MHistory::HistoryLineGet(row.slot);
    return lines;
}
