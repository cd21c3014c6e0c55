#pragma once
// The wait window: a small modeless window that asks the operator to wait during a long operation. It stays
// up at least xLingerTime seconds from its load, so that a quick operation's message can still be read.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;

class Wait : public QDialog {
    Q_OBJECT
public:
    // Seconds the window stays up at least, counted from its load; 0 lets it go at once.
    float xLingerTime = 3;

    void MessageSet(const QString& text);
    QString Message() const;

    // The one wait window: loaded on first use, null while none is up.
    static Wait& Load();
    static Wait* Loaded();
    // Closes the wait window, first waiting (events go on) until it has been up for xLingerTime.
    static void Unload();

    // Seconds still to wait when the window has been up that many seconds (0 when none).
    float LingerRemaining(double secondsShown) const;

private:
    Wait();
    QLabel* message_ = nullptr;
    QElapsedTimer shown_;
};
