#pragma once
// Short questions of one line of text.

#include <QString>

class QWidget;

namespace MPrompt {

// Asks for one line of text in the modal prompt window, centred over the owner, with the caption " " +
// title, the label, the text selected and at most maxLength characters (0: no limit); F1 shows the help
// topic. text receives the answer trimmed of blanks, whatever ended the window (empty after Cancel).
// True when OK was pressed. With the label "Speed", OK takes only a whole number from 1 to 99.
bool PromptText(const QString& title, const QString& label, QString& text, int maxLength, int helpContextId,
                QWidget* owner);

}  // namespace MPrompt
