#pragma once
// Keeps the keys typed into a window while something else stands in their way, and hands them to the
// window once it is free again: a routine that waits with events running (a new log entry that asks a slow
// rig for its defaults), or a box that comes up while the operator types (a failure the CW keying library
// reports as it keys, a print that failed). Without the hold the operator's next letters would land in a
// field that is then overwritten, or in the box, where they are lost.
//
// The hold lives for the scope of the routine that waits, or of the box. Keys typed into the window are
// kept in their order. So are the typed characters (and Backspace) aimed at a note that comes up
// meanwhile (a box with OK alone), when the window had the focus as the hold began: the operator is
// typing on, not answering the note; the keys that work a box (Return, Enter, Esc, Tab, the arrows,
// anything with Ctrl, Alt or Meta) reach it as said below, and a question keeps the letters of its
// buttons, which choose its answer. The blank works the note's button unless the hold is told that it is
// text where the operator types (a word space in the CW keyboard). A key that is a shortcut of the window
// waits with the others and takes effect in its turn. At the end the keys go, in order, to the window's
// own focus field, also when a box took the focus from the window meanwhile; a window that lost the focus
// to such a box, which left it with no window, takes it back.
//
// A box is modal, and Qt drops every key the window system sends to a window a modal box stands over. The
// window system sends the keys to the window that has the keyboard, which stays the window the operator
// was typing into until the window manager gives the box the keyboard: at once, a little later, or after
// seconds when it is busy. A hold told of its box (Behind) begins at the box, not at that moment: for as
// long as the window has the keyboard while the box stands, its keys reach it, and the hold keeps them;
// the clicks and the close it is sent meanwhile are kept from it, as the box would keep them.
//
// Which of the keys that come while the box stands belong to it is judged by when each was typed, which
// its stamp from the window system says (read on the program's clock, see TypingClock in the .cpp), against
// the moment the box was drawn, on the same clock; not by when the key comes, which a busy window manager
// or a busy machine may make a second later:
// - a key typed before the box was drawn was meant for the window: it is kept for it, whatever it is (a
//   blank, Return, Esc, a shortcut, a letter), and none of them answers the box;
// - a key typed after the box was drawn that is one of the box's answers (Return, Enter, Esc, the blank,
//   and at a question the letter of a button) answers it, once the operator can have reacted to the box
//   (kReactMs after it was drawn), also when it came to the window because the window manager has not yet
//   given the box the keyboard; typed sooner, it was on its way before he could see the box, and is
//   dropped: it neither answers the box nor reaches a field, and the box stands;
// - a key typed after the box was drawn that types (a character, Backspace; at a note, or a letter that
//   is no button's at a question, where it answers nothing) is kept for the window, as he types on; any
//   other key typed then (a shortcut, Return typed too soon) is never handed to the window afterwards:
//   what it would have done there (save or close the entry) the operator did not ask for with the box in
//   sight.
//
// A box where letters answer nothing (a note, or a dialog whose focus is on a button, such as the country
// and zone questions at the save of an entry) takes none of the characters typed at it: they stay the
// window's, as at a note, and reach the field that has the focus once the box is answered and the waiting
// routine is over, where the operator sees them.
//
// A click into a field of the window (the left button on a box that takes typing), made while the hold
// stands and no box stands over the window, is kept in its order with the keys too, and handed on in its
// turn: the field takes the focus and the click, so that what was typed before it goes where the focus
// was, and what is typed after it goes to the field clicked, whatever the waiting routine did with the
// focus meanwhile (a new entry puts it into its first empty field). A click elsewhere (a button, the
// right button) takes effect at once, as it always did. Tab moves the focus in its turn, as a held key.
//
// Holds nest: an inner hold's keys and clicks, handed on at its end, are kept by the outer one on the same
// window, which hands on everything when the outer wait is over. An inner hold on the same window keeps
// what the outer one would (word spaces, the characters typed at a note), so that the keys stay in one
// order.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QInputEvent;
class QKeyEvent;
class QWidget;
class QWindow;

class KeysHeld : public QObject {
public:
    enum class Blank { AnswersNote, IsText };

    explicit KeysHeld(QWidget* window, Blank blank = Blank::AnswersNote);
    ~KeysHeld() override;
    KeysHeld(const KeysHeld&) = delete;
    KeysHeld& operator=(const KeysHeld&) = delete;

    // How soon after a box is drawn a key can answer it: an operator who expects the box sees it and
    // presses a key in a fifth of a second at the quickest; a key typed sooner was on its way before.
    static constexpr int kReactMs = 200;

    // The modal box the hold stands behind, shown now (or about to be shown, by the modal run that
    // follows) and not yet answered; the hold follows it until the hold ends.
    void Behind(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a key that reaches target goes: kept for the window, handed to the box as its answer (it came
    // to the window), dropped, or let through to where it is going.
    enum class Route { Window, Answer, Drop, Through };
    Route RouteOf(const QWidget* target, const QKeyEvent& key);
    Route Judged(const QWidget* target, const QKeyEvent& key) const;
    bool IsTyping(const QKeyEvent& key) const;
    bool IsAnswer(const QKeyEvent& key) const;
    void AnswerHandOn(const QKeyEvent& key);
    // A click into a field, or the rest of one held (its release, its double-click), kept in turn.
    bool ClickHeld(QObject* watched, QEvent& event);
    // The innermost other hold on the same window, which takes what this one hands on.
    KeysHeld* Outer() const;
    // Opens the window of the innermost hold whose box stands to its keys while it has the keyboard, and
    // closes whatever window was open before.
    static void KeyboardFollow();

    QPointer<QWidget> window_;
    QPointer<QWidget> box_;
    Blank blank_;
    bool typingHere_ = false;  // the window had the focus as the hold began
    qint64 boxDrawnAt_ = -1;   // on the typing clock, from the box's first paint
    QHash<int, Route> down_;   // the route of each key pressed meanwhile: its release goes the same way
    const QEvent* handing_ = nullptr;  // an answer being handed to the box, which passes the hold
    // What is kept for the window, in order: keys, and the clicks into its fields with the field each
    // was made in.
    struct Held {
        std::unique_ptr<QInputEvent> event;
        QPointer<QWidget> field;
    };
    std::vector<Held> held_;
    bool clicking_ = false;  // a held click's button is still down: its release is held too
    QPointer<QWidget> clicked_;
};
