/*
 * Fills a bare dialog the caller supplies and hands back pointers to its list and its OK and
 * Cancel buttons. The dialog is the parent of these widgets, so the pointers hold only as long as
 * it lives. Help is wired up here and needs nothing from the caller, which is why its button is
 * not in the result.
 */
#include "cluster/ComboPrompt.h"

#include "core/MHelp.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ComboPrompt ComboPromptBuild(QDialog* dialog, const QString& name, const QString& title, const QString& comboName,
                             int minWidth)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    ComboPrompt prompt;
    prompt.combo = new QComboBox(dialog);
    prompt.combo->setObjectName(comboName);
    prompt.combo->setEditable(true);
    // Without NoInsert, pressing Enter in the edit field would add the typed text to the list.
    prompt.combo->setInsertPolicy(QComboBox::NoInsert);
    prompt.combo->setMinimumWidth(minWidth);
    prompt.ok = new QPushButton(QStringLiteral("&OK"), dialog);
    prompt.ok->setObjectName(QStringLiteral("OKButton"));
    prompt.ok->setDefault(true);
    prompt.cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    prompt.cancel->setObjectName(QStringLiteral("Cancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), dialog);
    help->setObjectName(QStringLiteral("CmdHelp"));
    QObject::connect(help, &QPushButton::clicked, dialog, [] { MHelp::HelpShowContents(); });
    MHelp::HelpContextSet(dialog, MHelp::kContentsContext);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(prompt.ok);
    buttons->addWidget(prompt.cancel);
    buttons->addWidget(help);
    // Made with the dialog as parent, this layout becomes the dialog's own; addLayout then gives
    // the parentless button row its owner.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(prompt.combo);
    layout->addLayout(buttons);
    return prompt;
}
