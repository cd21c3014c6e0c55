#pragma once
// A run over many records (a label run) says each failure once: while a SaidOnce lives, an error box
// (MMsgBox::ErrorMessageShow) whose title and text it has shown already is not shown again. A failure
// that every record meets (a layout that is gone, a picture it names that is missing) is then one box,
// not one box a record. Instances nest; the newest one is in force until it ends. A run that reaches the
// failing step now and then (each record's callbook lookup) keeps what was said in a set of its own and
// puts a SaidOnce over that set around each step.

#include <QSet>
#include <QString>

namespace MMsgBox {

class SaidOnce {
public:
    SaidOnce();
    explicit SaidOnce(QSet<QString>& kept);
    ~SaidOnce();
    SaidOnce(const SaidOnce&) = delete;
    SaidOnce& operator=(const SaidOnce&) = delete;

    // Whether a box is to be shown: true the first time for a title and text, remembering them; always
    // true while no SaidOnce lives.
    static bool FirstTime(const QString& title, const QString& text);

private:
    QSet<QString> own_;
    QSet<QString>& said_;
    SaidOnce* previous_;
};

}  // namespace MMsgBox
