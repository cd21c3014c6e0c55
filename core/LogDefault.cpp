/*
 * Asks whether a log file should become the default one. The constructor builds the dialog with an
 * empty question, so Reset must run before each showing: it fills in the file name and clears the
 * previous answer. Both buttons store the answer in bSetFileAsDefault and then close the dialog.
 */
#include "core/LogDefault.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MHelp.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LogDefault::LogDefault(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogDefault"));
    setWindowTitle(QStringLiteral("Set Log As Default?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("LabelPrompt"));
    prompt_->setAlignment(Qt::AlignCenter);
    prompt_->setWordWrap(true);
    // With the width fixed, a longer text wraps and grows only in height, which Reset relies on
    // when it resizes the window.
    prompt_->setFixedWidth(prompt_->fontMetrics().averageCharWidth() * 64);

    QPushButton* yes = FormControls::Button(this, QStringLiteral("&Yes"), QStringLiteral("CmdYes"), true);
    QPushButton* no = FormControls::Button(this, QStringLiteral("&No"), QStringLiteral("CmdNo"));
    connect(yes, &QPushButton::clicked, this, &LogDefault::YesClick);
    connect(no, &QPushButton::clicked, this, &LogDefault::NoClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addLayout(FormControls::CentredRow({yes, no, FormControls::HelpButton(this, kHelpContext)}));
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void LogDefault::Reset(const QString& sLogFileName)
{
    bSetFileAsDefault = false;
    QString folder;
    QString fileName;
    MFiles::PathSplit(sLogFileName, folder, fileName);
    prompt_->setText(QStringLiteral("Would you like \"") + fileName +
                     QStringLiteral("\" to be your default log file and be automatically opened when Brevon "
                                    "starts?\r\n\r\nYou can also set or change the default log file by choosing "
                                    "the \"Options/Log Fields...\" menu item."));
    // The question's height depends on the file name: the window grows to show it whole.
    layout()->activate();
    adjustSize();
}

QString LogDefault::PromptText() const
{
    return prompt_->text();
}

void LogDefault::YesClick()
{
    bSetFileAsDefault = true;
    accept();
}

void LogDefault::NoClick()
{
    bSetFileAsDefault = false;
    // The base class is called directly because the dialog's own reject() leads back to NoClick
    // and would recurse without end. Esc and the close box arrive through that override, so they
    // count as No.
    QDialog::reject();
}
