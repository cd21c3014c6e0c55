#pragma once
// The cluster terminal without its widget: everything from received text to the rows the window shows.
//
// DisplayString runs text through the receive pipeline: control characters (BEL, BS, CR, LF, NUL), the
// two reverse-video sequences ESC "[7m" / ESC "[0m", line assembly and splitting of long rows, and at each
// line end the ordered work of a line (spot parse and alert, announcement, highlight, history, recording,
// node script). Received text holds one character per byte, read as Windows-1252 (the drivers decode it):
// only the characters below U+0020 and DEL are controls, every other one is text and is kept as received.
// The pipeline acts on NUL, BEL, BS, CR, LF and ESC; the other controls, DEL among them, stay in the line
// as received, so the history and the recording keep every byte. CR, LF, CR LF and LF CR each end one line.
// Received text is the text shown with alertCheck on. Only a line ended by received text reaches a node
// script: the program's own echo of what it sent, its alert lines and its notices never move one on.
//
// Received text is worked off in slices of about 20 ms: when a slice runs out, the rest waits in the
// pending input and Sinks::Schedule asks for a continuation (Continue), so the window keeps answering
// events during a flood. A call made while another is working (an event let through by a step) only
// appends its text; the working call reaches it in order.
//
// The view: rows are 1-based from the top. While the history holds fewer lines than there are rows, the
// lines fill from the top and the unfinished line (sOutPartial) stands on the row under them. Otherwise
// the display slot is the history slot shown in the second-to-last row: in the live view it is the newest
// line and the last row shows sOutPartial; scrolled back, the last row shows the slot after it and new
// text does not move the view. The widget paints Rows() and repaints when Sinks::Changed asks.

#include "cluster/PktLinks.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

class PktScreen {
public:
    struct Sinks {
        std::function<bool(const QString& line, PktSpot& spot)> SpotParse;
        std::function<void(const PktSpot& spot)> SpotAccepted;  // recent ring, history, spot windows
        std::function<void(const PktSpot& spot)> Speak;
        std::function<void(const QString& text, int queue)> CWQueue;
        std::function<void(const QString& line)> Record;     // called only while a recording runs
        std::function<bool()> Recording;
        std::function<void(const QString& line)> NodeCheck;
        std::function<void()> Beep;                          // BEL with beeps on, refusals
        std::function<void(const QString& text)> Status;     // failures of the pipeline
        std::function<void()> Changed;                       // the rows need painting
        std::function<void()> Schedule;                      // call Continue soon
        std::function<int(QChar c)> CharWidth;               // pixels; empty: rows split at 250 only
        std::function<void()> SliceBegin;                    // around each slice of received text
        std::function<void()> SliceEnd;
    };

    // One row as drawn: the text after the horizontal offset, the highlight and the find mark in columns
    // of that text (1-based, 0 none).
    struct Row {
        QString text;
        int32_t slot = 0;        // history slot; 0 for the unfinished line
        int highlightStart = 0;
        int highlightLength = 0;
        int markStart = 0;
        int markLength = 0;
        bool partial = false;

        // The column runs (start, length) drawn inverted. The highlight and the find mark each invert
        // what lies under them, so a match inside a highlighted spot shows plain within the inverted spot.
        std::vector<std::pair<int, int>> InvertedRuns() const;
    };

    enum FindResult : int { FindNothing = -1, FindNotFound = 0, FindFound = 1 };

    static constexpr int kRowLimit = 250;
    static constexpr int kSliceMs = 20;

    PktScreen();

    Sinks& Sink() { return sinks_; }
    // Sinks wired to the rest of the program (cluster links, CW queues, the recording, node scripts).
    static Sinks ProgramSinks();

    // Text area: whole rows, width in pixels, minimized (only the 250-character limit splits then).
    void SetGeometry(int rows, int widthPx, bool minimized);
    int RowCount() const { return rowCount_; }
    // Horizontal offset in columns (HScroll value - 1 with the bar on, else 0).
    void SetOffset(int columns);
    int Offset() const { return offset_; }

    void DisplayString(const QString& text, bool alertCheck);
    void DisplayLine(const QString& line);
    void Continue();
    bool Busy() const { return !pending_.empty(); }

    const QString& OutPartial() const { return partial_; }
    void ClearPartial();
    // Empties every text state (a new session).
    void Reset();

    // The view.
    int32_t DisplaySlot() const { return displaySlot_; }
    bool ScrolledBack() const { return scrolledBack_; }
    void DisplayRows(int32_t slot);
    void ShowLive();
    // Row of the unfinished line in the live view (1-based).
    int CurrentRow() const;
    std::vector<Row> Rows() const;
    // PageUp, Up, PageDown, Down, Home, End by keyboard code: True when handled.
    bool ScrollKey(int keyCode);
    // Vertical bar: enabled, its range and the value of the display position.
    bool VScrollOn() const;
    int VScrollMinimum() const { return rowCount_ - 1; }
    int VScrollMaximum() const;
    int VScrollValue() const;
    void VScrollChanged(int value);

    // Searches backwards from the view, without case, continuing above the last match; a match is
    // scrolled into view and marked. FindNothing for an empty text or history.
    int DisplayFind(const QString& text);
    const QString& FindText() const { return findText_; }

    // The text of a row (1-based) as stored, from its first column; the unfinished line on its row.
    QString RowLine(int row) const;
    // The lines a print of the view shows.
    QStringList ShownLines() const;

private:
    enum class Step { None, LineEnd, Split };

    struct Segment {
        QString text;
        bool alertCheck = false;
        int position = 0;      // characters consumed
        bool fromNode = false;  // received: its line ends reach a running node script
    };

    void Process();
    void Consume(QChar c, bool alertCheck);
    void Fail(const QString& description);
    void Backspace();
    void AppendChar(QChar c);
    bool RowFull() const;
    void LineEnd(bool alertCheck);
    struct LineEnds {
        bool open = false;  // the last characters of this origin were line ends
        int ended = 0;      // lines they ended
        int feeds = 0;      // LFs among them
    };
    void LineEndIn(LineEnds& ends, bool lineFeed, bool alertCheck);
    void SplitRow(bool alertCheck);
    void HistoryPut(uint16_t attribute);
    void DisplayAlert(const PktSpot& spot);
    uint16_t DisplayHighlight(QString& text, const PktSpot& spot);
    void ScrollUp();
    void ResetLine();
    void Notify();
    int Width(QChar c) const;

    Sinks sinks_;
    std::deque<Segment> pending_;
    int depth_ = 0;
    QString partial_;
    QString logical_;
    LineEnds nodeEnds_;  // the run of line ends of received text
    LineEnds ownEnds_;   // of the program's own text
    int partialWidth_ = 0;
    int escState_ = 0;
    int escKind_ = 0;
    int highlightStart_ = 0;
    int highlightEnd_ = 0;
    int splitLength_ = 0;
    const char* stepName_ = "";
    Step step_ = Step::None;
    bool fromNode_ = false;  // the character being consumed was received

    int rowCount_ = 1;
    int widthPx_ = 0;
    bool minimized_ = false;
    int offset_ = 0;
    int32_t displaySlot_ = 0;
    bool scrolledBack_ = false;

    QString findText_;
    int32_t markSlot_ = 0;
    int markColumn_ = 0;
    int markLength_ = 0;
    int32_t findNextSlot_ = 0;   // where Find Next goes on, valid while the view stays where it put it
    int32_t findShownSlot_ = -1;
};
