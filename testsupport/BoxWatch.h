#pragma once
// A watch on a box or dialog that a test has brought up and expects to be answered, and the keyboard of a
// desktop over which such a box comes up.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QEvent;
class QWidget;
class QWindow;

namespace TestSupport {

// When the box still stands after ms, the test fails, naming it, and the box is rejected: a box that
// never takes its answer ends the test in seconds instead of holding it until the run's time-out.
// Nothing happens once the box is gone or hidden.
void FailIfStillStanding(QWidget* box, int ms = 3000);

// A desktop whose window manager gives a box that comes up the keyboard only some time later (it is busy):
// while this lives and until Give, the keyboard stays with the window that had it as the box came up.
// (The offscreen platform hands a window the keyboard as it is shown; it is handed back at once.) A window
// manager may instead hold the keys typed meanwhile, and hand them, in order, to the box it gives the
// keyboard.
class KeyboardComesLate {
public:
    enum class KeysMeanwhile { ReachTheirWindow, HeldForTheBox };
    explicit KeyboardComesLate(KeysMeanwhile keys = KeysMeanwhile::ReachTheirWindow);
    ~KeyboardComesLate();
    KeyboardComesLate(const KeyboardComesLate&) = delete;
    KeyboardComesLate& operator=(const KeyboardComesLate&) = delete;

    // The window manager gets to it: the box in front takes the keyboard, as do the boxes that follow.
    void Give();

private:
    friend bool KeyHeldByWindowManager(int key, int modifiers, const QString& text);
    struct Key {
        int key;
        int modifiers;
        QString text;
    };

    QMetaObject::Connection follow_;
    QPointer<QWindow> had_;  // the window that has the keyboard, a box that came up aside
    bool late_ = true;
    KeysMeanwhile keys_;
    std::vector<Key> held_;  // typed while the window manager held the keys
};

class ObservedBackend;

// Shows each message box the program brings up as the program shows it (a real box, through the Qt
// backend; the scripted Ui still records it), on a desktop whose window manager gives it the keyboard
// giveMs after it came up; it is answered with Return, typed at answerMs. The keys typed until the box has
// the keyboard reach their window, or wait for the box as keys says; the text is typed at the box (or its
// window) a key at a time from when it came up. Each box counts in standingAtAnswer when it still stood as
// its answer came.
void BoxesComeUpAndAreAnsweredLater(
    ObservedBackend& ui, int giveMs, int answerMs,
    KeyboardComesLate::KeysMeanwhile keys = KeyboardComesLate::KeysMeanwhile::ReachTheirWindow,
    const QString& typedAsItComes = QString(), int* standingAtAnswer = nullptr);

// What a typist met who typed a text one key every intervalMs into whatever had the keyboard.
struct TypedAroundBoxes {
    int beforeBoxHadKeyboard = 0;  // keys typed while a box stood and the window he typed into had the keyboard
    int atBox = 0;                 // keys typed at a box that had the keyboard
};
// Types the text so, from now on, and then waits, events running, until done() (at most timeoutMs). The
// first key is to bring a box up: the typist goes on once one came (or after ten seconds).
TypedAroundBoxes TypeAKeyAtATime(const QString& text, int intervalMs, const std::function<bool()>& done,
                                 int timeoutMs);

// The characters of the key presses that reach a widget, in their order.
class TypedInto : public QObject {
public:
    explicit TypedInto(QWidget* widget);
    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Types the text a key at a time where the window system sends the operator's keys: into the window that
// has the keyboard, through Qt's own path from the window system (as a key from the X server comes). A
// carriage return in the text is the Return key.
void TypeIntoKeyboardWindow(const QString& text);
// Presses one key (Return, a function key, with Ctrl or Alt held as modifiers say) the same way.
void PressInKeyboardWindow(int key, int modifiers = 0);

}  // namespace TestSupport
