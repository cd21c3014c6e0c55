/*
 * Translates Qt key events into the numeric key codes and shift bits of KeyCodes. FromEvent is the
 * entry for a whole event and joins the two other functions, one for the key and one for the
 * modifiers; both keep no state and can be called alone.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>

namespace KeyCodes {

// Letters, digits and F1 to F12 are computed by offset, since Qt numbers them consecutively:
// Key_F5 gives F1 + 4. The other keys go through the table, and a key found in neither gives 0.
int FromQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return F1 + (qtKey - Qt::Key_F1);
    // Several Qt keys may share one code: Key_Semicolon and Key_Colon both give 186, so the shift
    // bits must tell them apart. The shifted digits follow the US keyboard, where "@" sits on the
    // 2.
    struct Pair {
        int qt;
        int code;
    };
    // Shifted punctuation arrives as its own Qt key; it maps to the key that carries it.
    static constexpr Pair kKeys[] = {
        {Qt::Key_Backspace, Back},   {Qt::Key_Tab, Tab},           {Qt::Key_Backtab, Tab},
        {Qt::Key_Return, Return},    {Qt::Key_Enter, Return},      {Qt::Key_Shift, ShiftOnly},
        {Qt::Key_Control, CtrlOnly}, {Qt::Key_Alt, AltOnly},       {Qt::Key_Pause, Pause},
        {Qt::Key_Escape, Escape},    {Qt::Key_Space, Space},       {Qt::Key_PageUp, PageUp},
        {Qt::Key_PageDown, PageDown}, {Qt::Key_End, End},          {Qt::Key_Home, Home},
        {Qt::Key_Left, Left},        {Qt::Key_Up, Up},             {Qt::Key_Right, Right},
        {Qt::Key_Down, Down},        {Qt::Key_Insert, Insert},     {Qt::Key_Delete, Delete},
        {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},         {Qt::Key_Equal, 187},
        {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},         {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},    {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},         {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192},    {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},     {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},    {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222},     {Qt::Key_Exclam, '1'},        {Qt::Key_At, '2'},
        {Qt::Key_NumberSign, '3'},   {Qt::Key_Dollar, '4'},        {Qt::Key_Percent, '5'},
        {Qt::Key_AsciiCircum, '6'},  {Qt::Key_Ampersand, '7'},     {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},    {Qt::Key_ParenRight, '0'},
    };
    for (const Pair& p : kKeys)
        if (p.qt == qtKey)
            return p.code;
    return 0;
}

// Modifiers other than Shift, Ctrl and Alt, such as the keypad flag, are dropped, so a keypad
// digit looks like one from the main row.
int FromQtModifiers(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftKey;
    if (modifiers & Qt::ControlModifier)
        shift |= CtrlKey;
    if (modifiers & Qt::AltModifier)
        shift |= AltKey;
    return shift;
}

// Both outputs are overwritten on every call. An unknown key leaves keyCode at 0 while shift still
// reports the modifiers held.
void FromEvent(const QKeyEvent& event, int& keyCode, int& shift)
{
    keyCode = FromQtKey(event.key());
    shift = FromQtModifiers(event.modifiers());
    // Qt reports Shift+Tab as its own key with Shift held.
    if (event.key() == Qt::Key_Backtab)
        shift |= ShiftKey;
}

}  // namespace KeyCodes
