/*
 * Asks for a line of text by filling a Prompt window, running it modally and reading the answer
 * back from its members once it has closed.
 */
#include "core/MPrompt.h"

#include "core/FormControls.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/Prompt.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QLineEdit>

namespace MPrompt {

bool PromptText(const QString& title, const QString& label, QString& text, int maxLength, int helpContextId,
                QWidget* owner)
{
    Prompt prompt;
    if (owner)
        MFormSetup::FormCenterOnOwner(&prompt, owner);
    MHelp::HelpContextSet(&prompt, helpContextId);
    prompt.setWindowTitle(QLatin1Char(' ') + title);
    FormControls::WidthForTitle(&prompt);
    prompt.PromptLabel()->setText(label);
    QLineEdit* field = prompt.PromptText();
    // The limit is set before the text, because QLineEdit then cuts a longer text: with 3, "ABCD"
    // is shown as "ABC".
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    field->setText(text);
    field->selectAll();
    field->setFocus();

    Ui::RunModal(prompt, [field](const QString& answer) {
        field->setText(answer);
    });

    text = prompt.sPromptText.trimmed();
    const bool ok = prompt.bOKFlag;
    if (owner)
        owner->update();
    return ok;
}

}  // namespace MPrompt
