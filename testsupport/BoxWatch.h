#pragma once
// A watch on a box or dialog that a test has brought up and expects to be answered, and the keyboard of a
// desktop over which such a box comes up.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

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
// (The offscreen platform hands a window the keyboard as it is shown; it is handed back at once.)
class KeyboardComesLate {
public:
    KeyboardComesLate();
    ~KeyboardComesLate();
    KeyboardComesLate(const KeyboardComesLate&) = delete;
    KeyboardComesLate& operator=(const KeyboardComesLate&) = delete;

    // The window manager gets to it: the box in front takes the keyboard, as do the boxes that follow.
    void Give();

private:
    QMetaObject::Connection follow_;
    QPointer<QWindow> had_;  // the window that has the keyboard, a box that came up aside
    bool late_ = true;
};

// A window manager that draws a box that comes up only when it gets to it (it maps it then): until Draw,
// a box that comes up stands undrawn; Draw draws it and the boxes that follow.
class DrawingComesLate {
public:
    DrawingComesLate();
    ~DrawingComesLate();
    DrawingComesLate(const DrawingComesLate&) = delete;
    DrawingComesLate& operator=(const DrawingComesLate&) = delete;

    void Draw();

    class Undrawn;  // what keeps the boxes undrawn

private:
    std::unique_ptr<Undrawn> undrawn_;
};

// When the next box that comes up is first drawn, on the clock of WindowSystemStamp (in full); -1 until
// then.
class BoxDrawn {
public:
    BoxDrawn();
    ~BoxDrawn();
    BoxDrawn(const BoxDrawn&) = delete;
    BoxDrawn& operator=(const BoxDrawn&) = delete;

    qint64 At() const;

    class Watch;

private:
    std::unique_ptr<Watch> watch_;
};

// The stamp the window system gives a key typed now, as an X server on this machine gives it: the
// machine's monotonic clock in milliseconds, cut to 32 bits.
quint64 WindowSystemStamp();
quint64 WindowSystemStamp(qint64 monotonicMs);

// A key pressed and let go that the window system hands on now with the stamp it gave it as it was typed
// (a window manager or a machine that was busy hands keys on late): to the window that has the keyboard,
// through the path of a key from the window system (the shortcuts first, and a window that a modal box
// stands over drops it, as Qt drops such a key).
void PressStampedInKeyboardWindow(int key, int modifiers, const QString& text, quint64 stamp);

// A window manager that is busy as a box comes up and holds the keys typed meanwhile: from when a box
// stands until HandOn, the keys typed reach no window; each is kept with the stamp the window system gave
// it as it was typed, and HandOn hands them, in order, to the window that has the keyboard then, as the
// window system hands keys on (with their stamps, through the path of a key from the window system).
class KeysHeldByWindowManager {
public:
    KeysHeldByWindowManager();
    ~KeysHeldByWindowManager();
    KeysHeldByWindowManager(const KeysHeldByWindowManager&) = delete;
    KeysHeldByWindowManager& operator=(const KeysHeldByWindowManager&) = delete;

    void HandOn();

    class Pocket;  // where the keys are kept

private:
    std::unique_ptr<Pocket> pocket_;
};

// What a busy window manager does with the keys typed until it gets to a box that came up.
enum class BusyWindowManager {
    KeyboardStays,  // the keyboard stays with the window that had it, which gets them
    KeysHeld,       // the box has the keyboard at once, but they are held and reach it later
};

class ObservedBackend;

// Shows each message box the program brings up as the program shows it (a real box, through the Qt
// backend; the scripted Ui still records it), on a desktop whose window manager is busy for giveMs after
// it came up (it draws the box only then) and does meanwhile what busy says; it is answered with Return,
// typed at answerMs. The text
// typedAsItComes is typed as it appears, 100 ms after it came up. Each box counts in standingAtAnswer when
// it still stood as its answer came.
void BoxesComeUpAndAreAnsweredLater(ObservedBackend& ui, int giveMs, int answerMs,
                                    BusyWindowManager busy = BusyWindowManager::KeyboardStays,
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
