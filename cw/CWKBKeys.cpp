/*
 * Maps a key press to a plan, finds caret targets for word moves and builds menu captions. Each
 * function works from its arguments alone and keeps no state, so the calls need no order.
 */
#include "cw/CWKBKeys.h"

namespace CWKBKeys {

Plan KeyPlan(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad and Meta bits are dropped here, so a keypad key counts as plain. The tests below
    // compare the whole set: Ctrl+Shift matches neither ctrl nor shift.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plain = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool alt = mods == Qt::AltModifier;

    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        const int f = key - Qt::Key_F1 + 1;
        if (f <= 8 && (plain || ctrl))
            return {Action::Message, f};
        if (f == 9 && plain)
            return {Action::Faster};
        if (f == 9 && shift)
            return {Action::Slower};
        if (f == 9 && ctrl)
            return {Action::SetSpeed};
        if (f == 11 && plain)
            return {Action::SetHim};
        if (f == 11 && ctrl)
            return {Action::SetMe};
        if (f == 12 && plain)
            return {Action::Stop};
        if (f == 6 && alt)
            return {Action::Swallow};
        // F1 with Shift, Alt or a mix falls through to the text line; the other function keys
        // without a use beep.
        if (f >= 2)
            return {Action::Beep};
        return {};
    }
    // A key that types a character is the text line's, but not with Alt: that is a menu's access key or
    // nobody's, and the line would take it as the character and key it.
    const Action typed =
        (mods & Qt::AltModifier) && key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis ? Action::Swallow : Action::None;
    switch (key) {
    case Qt::Key_Escape:
        return {plain ? Action::Stop : Action::Swallow};
    case Qt::Key_Home:
        return {Action::Home};
    case Qt::Key_End:
        return {Action::End};
    case Qt::Key_Tab:
        return {plain ? Action::WordNext : Action::Swallow};
    case Qt::Key_Backtab:
        return {Action::WordPrevious};
    case Qt::Key_W:
        return {ctrl || alt ? Action::ClearInBox : typed};
    case Qt::Key_X:
        return {ctrl ? Action::ClearInBox : typed};
    case Qt::Key_S:
        return {ctrl ? Action::Pause : typed};
    default:
        return {typed};
    }
}

// With "CQ  TEST" and the caret at 0, the space is found at 2 and the result is 4. Without a space
// ahead the caret goes to the end.
int WordNext(const QString& text, int caret)
{
    if (text.isEmpty())
        return caret;
    const int space = int(text.indexOf(QLatin1Char(' '), std::max(caret, 0)));
    if (space < 0)
        return int(text.size());
    for (int t = space; t < text.size(); ++t)
        if (text.at(t) != QLatin1Char(' '))
            return t;
    // Only spaces follow, so the caret wraps to the start.
    return 0;
}

// In "CQ DE K1" a caret at 8 finds the space at 5, steps back to the E at 4, finds the space at 2
// and returns 3.
int WordPrevious(const QString& text, int caret)
{
    if (text.isEmpty() || caret <= 0)
        return caret;
    // The guard above keeps this start index at 0 or more; Qt would take -1 as the last character.
    const int space = int(text.lastIndexOf(QLatin1Char(' '), std::min<qsizetype>(caret, text.size()) - 1));
    if (space < 0)
        return 0;
    int t = space;
    while (t >= 0 && text.at(t) == QLatin1Char(' '))
        --t;
    if (t < 0)
        return 0;
    const int before = int(text.lastIndexOf(QLatin1Char(' '), t));
    return before < 0 ? 0 : before + 1;
}

QString MessageCaption(int index, const QString& message)
{
    if (index < 1 || index > 8)
        return {};
    QString text = message.trimmed();
    if (text.size() > 20)
        text = text.left(20) + QStringLiteral("...");
    return QLatin1Char('&') + QString::number(index) + QStringLiteral(": ") + text;
}

}  // namespace CWKBKeys
