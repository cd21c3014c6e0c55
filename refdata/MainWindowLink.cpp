/*
 * Hands status texts and mouse pointer codes to the hooks installed in one shared object, and acts
 * on the registered log window itself where a hook is unset.
 */
#include "refdata/MainWindowLink.h"

#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"

#include <QLabel>
#include <QWidget>

namespace MainWindowLink {

Hooks& Seams()
{
    static Hooks hooks;
    return hooks;
}

void LogComment(const QString& text, int bits)
{
    if (Seams().logComment) {
        Seams().logComment(text, bits);
        return;
    }
    if (QLabel* panel = MStatBar::Panel(WindowRegistry::Current().oLogForm, 1))
        panel->setText(text);
    // Tested apart from the panel, so the beep sounds even with no panel to write to; the other
    // bits have no effect here.
    if (bits & CommentBeep)
        MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
}

void SetMousePointer(int pointerCode)
{
    if (Seams().setMousePointer) {
        Seams().setMousePointer(pointerCode);
        return;
    }
    QWidget* log = WindowRegistry::Current().oLogForm;
    if (!log)
        return;
    if (pointerCode == PointerBusy)
        log->setCursor(Qt::WaitCursor);
    else
        log->unsetCursor();
}

}  // namespace MainWindowLink
