#include "app/TavoLayoutLinks.h"

#include "labels/LabelsEnv.h"
#include "layouts/LayoutEdit.h"
#include "layouts/LayoutSelect.h"
#include "logwindow/LogForm.h"

namespace TavoLayoutLinks {

void Install()
{
    // Options > QSL / Mailing Labels Layout open the label options dialog, whose Custom buttons lead to the
    // chooser; the chooser reads the dialog's layout choice and hands back to it when it closes.
    LogForm::Seams().LabelSetupShow = [](QWidget* owner, int iLabelType) { LabelsEnv::ShowFor(owner, iLabelType); };
    LayoutSelect::Seams().GetLayoutName = [] {
        const LabelsEnv* dialog = LabelsEnv::Loaded();
        return dialog ? dialog->GetLayoutName() : QString();
    };
    LayoutSelect::Seams().LabelsEnvReturn = [] {
        if (LabelsEnv* dialog = LabelsEnv::Loaded()) {
            dialog->ResetLayoutNames();
            dialog->show();
            dialog->raise();
        }
    };
    LayoutSelect::Seams().EditorShow = [](const QString& sLayoutName) {
        return LayoutEdit::Open(sLayoutName, LayoutSelect::Loaded());
    };
}

}  // namespace TavoLayoutLinks
