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

// The "&Help" button ("CmdHelp" unless named otherwise) that shows the help topic of the context.
QPushButton* HelpButton(QWidget* parent, int helpContext, const QString& objectName = QStringLiteral("CmdHelp"));

// A row of widgets centred between two stretches.
QHBoxLayout* CentredRow(std::initializer_list<QWidget*> widgets);

}  // namespace FormControls
