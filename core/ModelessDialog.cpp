#include "core/ModelessDialog.h"

#include "core/MFormSetup.h"
#include "platform/QtUi.h"
#include "platform/Ui.h"

#include <QDialog>
#include <memory>

namespace ModelessDialog {

QDialog* Show(QPointer<QDialog>& open, const std::function<QDialog*()>& make, QWidget* owner)
{
    if (!dynamic_cast<Ui::QtBackend*>(&Ui::Current())) {
        std::unique_ptr<QDialog> dialog(make());
        // This function owns the dialog here: a dialog that deletes itself when closed would be gone
        // before its answer is read.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        if (owner)
            MFormSetup::FormCenterOnOwner(dialog.get(), owner);
        Ui::RunModal(*dialog);
        return nullptr;
    }
    if (!open) {
        open = make();
        open->setAttribute(Qt::WA_DeleteOnClose);
        if (owner)
            MFormSetup::FormCenterOnOwner(open, owner);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

}  // namespace ModelessDialog
