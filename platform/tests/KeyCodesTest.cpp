/*
 * Pins the translation of Qt keys, modifier sets and whole key events to fixed integer codes.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

TEST(KeyCodes, QtKeysMapToKeyboardCodes)
{
    // Keys may share a code: Return and Enter both give 13, Minus and Underscore 189. At expects
    // the code of the digit 2, and Launch0 expects 0.
    const struct {
        int qt;
        int code;
    } cases[] = {
        {Qt::Key_A, 65},        {Qt::Key_Z, 90},          {Qt::Key_0, 48},       {Qt::Key_F1, 112},
        {Qt::Key_F12, 123},     {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},   {Qt::Key_PageUp, 33},
        {Qt::Key_End, 35},      {Qt::Key_Minus, 189},     {Qt::Key_Slash, 191},  {Qt::Key_BracketLeft, 219},
        {Qt::Key_At, '2'},      {Qt::Key_Underscore, 189}, {Qt::Key_Pause, 19},  {Qt::Key_Launch0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodes::FromQtKey(c.qt), c.code) << c.qt;
}

TEST(KeyCodes, ModifiersAndBacktab)
{
    EXPECT_EQ(KeyCodes::FromQtModifiers(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(KeyCodes::FromQtModifiers(Qt::ControlModifier), 2);
    // Qt reports Shift+Tab as Key_Backtab; with no modifier set here, the expected shift of 1 must
    // come from the key itself.
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::NoModifier);
    int key = 0, shift = 0;
    KeyCodes::FromEvent(backtab, key, shift);
    EXPECT_EQ(key, 9);
    EXPECT_EQ(shift, 1);
}
