/*
 * Asks which entries an export takes and how they are marked, and keeps the answer in the object
 * itself. The answer comes from the controls or, unattended, as a text that ApplyText reads. A
 * cancelled dialog or a refused text leaves the object as it was. The marking buttons are shown
 * only when the caller passes a comment for them.
 */
#include "importexport/ExportChoice.h"

#include "platform/Ui.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// "selection,2" sets bSelection to true and iMarking to 2; "all" alone leaves iMarking as it is.
// "all,4" is refused for its button number, but only after bSelection has been set.
bool ExportChoice::ApplyText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const QString which = parts.value(0).trimmed().toLower();
    if (which == QLatin1String("all"))
        bSelection = false;
    else if (which == QLatin1String("selection"))
        bSelection = true;
    else
        return false;
    if (parts.size() > 1) {
        bool ok = false;
        const int button = parts[1].trimmed().toInt(&ok);
        if (!ok || button < MarkNone || button > MarkEQSL)
            return false;
        iMarking = button;
    }
    return true;
}

bool ExportChoice::Ask(const QString& sOptionsComment)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("ExportChoice"));
    dialog.setWindowTitle(QStringLiteral("Export Log"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* selection = new QRadioButton(QStringLiteral("Selected entries"), &dialog);
    auto* all = new QRadioButton(QStringLiteral("All entries"), &dialog);
    selection->setObjectName(QStringLiteral("SourceSelection"));
    all->setObjectName(QStringLiteral("SourceAll"));
    (bSelection ? selection : all)->setChecked(true);
    layout->addWidget(selection);
    layout->addWidget(all);

    auto* marks = new QButtonGroup(&dialog);
    if (!sOptionsComment.isEmpty()) {
        layout->addWidget(new QLabel(sOptionsComment, &dialog));
        const QString captions[] = {QStringLiteral("Don't set the \"LoTW Sent\" or \"eQSL Sent\" fields"),
                                    QStringLiteral("Set the \"LoTW Sent\" fields to the current date"),
                                    QStringLiteral("Set the \"eQSL Sent\" fields to the current date")};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QRadioButton(captions[i], &dialog);
            button->setObjectName(QStringLiteral("Option%1").arg(i + 1));
            button->setChecked(iMarking == i + 1);
            marks->addButton(button, i + 1);
            layout->addWidget(button);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    bool textOk = true;
    // The text goes to a copy, because ApplyText can change one value before it refuses the next.
    // The copy is taken over only when the whole text was accepted.
    ExportChoice scripted = *this;
    bool fromText = false;
    const int result = Ui::RunModal(dialog, [&](const QString& text) {
        fromText = true;
        textOk = scripted.ApplyText(text);
    });
    if (result != QDialog::Accepted || !textOk)
        return false;
    if (fromText) {
        *this = scripted;
        return true;
    }
    bSelection = selection->isChecked();
    // The ids 1 to 3 are the Marking values themselves. When no marking button was shown,
    // checkedId gives -1 and iMarking keeps its value.
    if (marks->checkedId() > 0)
        iMarking = marks->checkedId();
    return true;
}
