#pragma once
// Keeps the keys typed into a window while its new entry is being made, and hands them to the entry
// once it is ready. Making an entry may wait seconds for the rig, and the wait lets events run: without
// the hold the operator's first letters would land in a field the defaults then overwrite, or nowhere.
//
// The hold lives for the scope of the routine that makes the entry. Keys typed into the window are kept
// in their order. So are the typed characters (and Backspace) aimed at a note that comes up meanwhile
// ("No response from rig.", a box with OK alone), when the window had the focus as the hold began: the
// operator is typing the next call, not answering the note; the keys that work a box (Return, Enter,
// Esc, Space, Tab, the arrows, anything with Ctrl, Alt or Meta) still reach it, and a question keeps
// every key, as its letters choose its answer. At the end the keys go, in order, to the window's own
// focus field (the first field still empty), also when a box took the focus from the window meanwhile;
// a window that lost the focus to such a box, which left it with no window, takes it back.
//
// Holds nest: an inner hold's keys, handed on at its end, are kept by the outer one, which hands on
// everything when the entry is wholly made.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QWidget;

class KeysHeld : public QObject {
public:
    explicit KeysHeld(QWidget* window);
    ~KeysHeld() override;
    KeysHeld(const KeysHeld&) = delete;
    KeysHeld& operator=(const KeysHeld&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Holds(const QWidget* target, const QKeyEvent& key) const;

    QPointer<QWidget> window_;
    bool typingHere_ = false;  // the window had the focus as the hold began
    std::vector<std::unique_ptr<QEvent>> held_;
};
