#include "core/LogDefault.h"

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
    prompt_->setFixedWidth(prompt_->fontMetrics().averageCharWidth() * 64);

    auto* yes = new QPushButton(QStringLiteral("&Yes"), this);
    yes->setObjectName(QStringLiteral("CmdYes"));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("&No"), this);
    no->setObjectName(QStringLiteral("CmdNo"));
    no->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    help->setAutoDefault(false);
    connect(yes, &QPushButton::clicked, this, &LogDefault::YesClick);
    connect(no, &QPushButton::clicked, this, &LogDefault::NoClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {yes, no, help})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addLayout(buttons);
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
    QDialog::reject();
}
