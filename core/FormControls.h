#pragma once
// Small builders for the controls every dialog has: named push buttons, the Help button, a centred
// button row.

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace FormControls {

// A push button with its caption and object name. It takes Enter only when made the default.
QPushButton* Button(QWidget* parent, const QString& caption, const QString& objectName, bool isDefault = false);

// Gives a window that is no dialog the keys of one: Enter that no control took presses the default button
// and Esc the cancel button, each only while it is shown and enabled. Either button may be null.
void WindowKeysSet(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton);

// The "&Help" button ("CmdHelp" unless named otherwise) that shows the help topic of the context.
QPushButton* HelpButton(QWidget* parent, int helpContext, const QString& objectName = QStringLiteral("CmdHelp"));

// A row of widgets centred between two stretches.
QHBoxLayout* CentredRow(std::initializer_list<QWidget*> widgets);

// Widens a window, when needed, so that its title bar holds its whole caption beside the window
// manager's icon and buttons (Ui::TitleBarWidth). Call it after the caption and the layout are set.
void WidthForTitle(QWidget* window);

// A scripted answer to a form of check boxes and option buttons: comma-separated names, each ticking
// the visible, enabled, checkable button of that object name, or clearing it with a leading "-"; a name
// ending in digits picks among buttons of one name by their "index" property. False at the first name
// that finds no such button.
bool CheckAnswer(QWidget* form, const QString& text);

}  // namespace FormControls
