#pragma once
// Keeps the keys typed into a window while something else stands in their way, and hands them to the
// window once it is free again: a routine that waits with events running (a new log entry that asks a slow
// rig for its defaults), or a note that comes up unbidden while the operator types (a failure the CW
// keying library reports as it keys). Without the hold the operator's next letters would land in a field
// that is then overwritten, or in the note, where they are lost.
//
// The hold lives for the scope of the routine that waits, or of the note. Keys typed into the window are
// kept in their order. So are the typed characters (and Backspace) aimed at a note that comes up
// meanwhile (a box with OK alone), when the window had the focus as the hold began: the operator is
// typing on, not answering the note; the keys that work a box (Return, Enter, Esc, Tab, the arrows,
// anything with Ctrl, Alt or Meta) still reach it, and a question keeps every key, as its letters choose
// its answer. The blank works the note's button unless the hold is told that it is text where the
// operator types (a word space in the CW keyboard). At the end the keys go, in order, to the window's own
// focus field, also when a box took the focus from the window meanwhile; a window that lost the focus to
// such a box, which left it with no window, takes it back.
//
// Holds nest: an inner hold's keys, handed on at its end, are kept by the outer one, which hands on
// everything when the outer wait is over.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QWidget;

class KeysHeld : public QObject {
public:
    enum class Blank { AnswersNote, IsText };

    explicit KeysHeld(QWidget* window, Blank blank = Blank::AnswersNote);
    ~KeysHeld() override;
    KeysHeld(const KeysHeld&) = delete;
    KeysHeld& operator=(const KeysHeld&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Holds(const QWidget* target, const QKeyEvent& key) const;
    bool IsTyping(const QKeyEvent& key) const;

    QPointer<QWidget> window_;
    Blank blank_;
    bool typingHere_ = false;  // the window had the focus as the hold began
    std::vector<std::unique_ptr<QEvent>> held_;
};
