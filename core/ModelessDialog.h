#pragma once
// Option dialogs that the main and cluster windows show without blocking themselves. Each kind of dialog
// has one instance at a time: choosing its menu item again brings the open one forward with whatever the
// operator has typed so far. A run without a person (the scripted Ui) cannot leave a window open, so
// there the dialog is answered through the Ui seam like a modal window and then closed.

#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace ModelessDialog {

// Shows the dialog kept in open, making it with make when there is none, centred over the owner. The
// dialog is deleted when it closes. Returns the dialog left open, or null when it was answered and closed
// at once (scripted Ui).
QDialog* Show(QPointer<QDialog>& open, const std::function<QDialog*()>& make, QWidget* owner);

}  // namespace ModelessDialog
