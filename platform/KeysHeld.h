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
// anything with Ctrl, Alt or Meta) still reach it, and a question keeps every key, as its letters choose
// its answer. The blank works the note's button unless the hold is told that it is text where the
// operator types (a word space in the CW keyboard). A key that is a shortcut of the window waits with the
// others and takes effect in its turn. At the end the keys go, in order, to the window's own focus field,
// also when a box took the focus from the window meanwhile; a window that lost the focus to such a box,
// which left it with no window, takes it back.
//
// A box is modal, and Qt drops every key the window system sends to a window a modal box stands over. The
// window system sends the keys to the window that has the keyboard, which stays the window the operator
// was typing into until the window manager gives the box the keyboard: at once, a little later, or after
// seconds when it is busy. A hold told of its box (Behind) begins at the box, not at that moment: for as
// long as the window has the keyboard while the box stands, its keys reach it, and the hold keeps them;
// the clicks and the close it is sent meanwhile are kept from it, as the box would keep them.
//
// Nor does a key that reaches the box belong to it when it was typed before the operator can have seen the
// box: a window manager that is busy as the box comes up may hold the keys typed meanwhile and hand them on
// a second later, when the box has long had the keyboard, and a key typed as the box appears was meant for
// the window all the same. What counts is when the key was typed, which its stamp from the window system
// says (the clock of the stamps is learnt from the keys the program gets, see TypingClock in the .cpp): a
// key typed before the box had stood drawn, with the keyboard, for kSeenMs (a blank, Return, Esc, a
// shortcut or a letter, at a note or at a question) is kept for the window. None of them answers the box,
// which stands until a key typed once it was seen, or a click, answers it.
//
// Holds nest: an inner hold's keys, handed on at its end, are kept by the outer one, which hands on
// everything when the outer wait is over. An inner hold on the same window keeps what the outer one
// would (word spaces, the characters typed at a note), so that the keys stay in one order.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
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

    // How long a box stands drawn with the keyboard before a key that reaches it counts as typed at it:
    // no one reads a box and answers it sooner.
    static constexpr int kSeenMs = 500;

    // The modal box the hold stands behind, shown now and not yet answered; the hold follows it until
    // the hold ends.
    void Behind(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Holds(const QWidget* target, const QKeyEvent& key) const;
    bool IsTyping(const QKeyEvent& key) const;
    // Notes when the box came to stand drawn with the keyboard, and forgets it as the box loses either.
    void SeenFollow();
    // The key was typed once the box had stood drawn with the keyboard for kSeenMs.
    bool TypedAtSeenBox(const QKeyEvent& key) const;
    // Opens the window of the innermost hold whose box stands to its keys while it has the keyboard, and
    // closes whatever window was open before.
    static void KeyboardFollow();

    QPointer<QWidget> window_;
    QPointer<QWidget> box_;
    Blank blank_;
    bool typingHere_ = false;  // the window had the focus as the hold began
    bool boxDrawn_ = false;
    qint64 boxSeenSince_ = -1;  // on the typing clock, while the box stands drawn with the keyboard
    std::vector<std::unique_ptr<QKeyEvent>> held_;
};
