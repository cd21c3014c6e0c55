#include "app/TavoLayoutLinks.h"

#include "core/LayoutPageInfo.h"
#include "core/TavoInfo.h"
#include "layouts/LayoutEdit.h"
#include "layouts/LayoutSelect.h"
#include "logwindow/LogForm.h"

namespace TavoLayoutLinks {

void Install()
{
    LogForm::Seams().LabelSetupShow = [](QWidget*, int iLabelType) {
        LayoutSelect::Seams().GetLayoutName = [iLabelType] {
            return TavoInfo::Current().oLayoutPageInfo(iLabelType).sLayoutName;
        };
        LayoutSelect::ShowChooser();
    };
    LayoutSelect::Seams().EditorShow = [](const QString& sLayoutName) {
        return LayoutEdit::Open(sLayoutName, LayoutSelect::Loaded());
    };
}

}  // namespace TavoLayoutLinks
