#pragma once
// What the CW keyboard window does with a key and where Tab and Shift+Tab put the caret, worked out
// without the window so that the table can be checked on its own. The window only carries out the plan.

#include <QString>
#include <Qt>

namespace CWKBKeys {

enum class Action {
    None,        // the text line gets the key
    Swallow,     // nobody gets it
    Beep,
    Stop,        // InBox emptied, then everything queued dropped
    Message,     // stored message n into InBox
    Faster,
    Slower,
    SetSpeed,
    Pause,
    SetHim,
    SetMe,
    Home,
    End,
    WordNext,
    WordPrevious,
    ClearInBox,  // sending goes on
};

struct Plan {
    Action action = Action::None;
    int message = 0;  // 1-8 for Action::Message
};

Plan KeyPlan(int key, Qt::KeyboardModifiers modifiers);

// The caret after Tab (start of the next word) and Shift+Tab (start of the word before), 0-based.
int WordNext(const QString& text, int caret);
int WordPrevious(const QString& text, int caret);

// The caption of message menu item n: "&n: " and the trimmed text, cut to 20 characters with "...".
QString MessageCaption(int index, const QString& message);

}  // namespace CWKBKeys
