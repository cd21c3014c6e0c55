/*
 * Asks the operator whether LoTW data may go into the log and keeps the answer in bContinue. Run
 * shows the box modally, and whichever of accept or reject closes it sets the flag first. The
 * caller reads bContinue once Run has returned, as LoTWDataValidate does.
 */
#include "lotw/LoTWWarn.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

LoTWWarn::LoTWWarn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoTWWarn"));
    setWindowTitle(QStringLiteral("Apply LoTW Data to Log?"));
    // CustomizeWindowHint drops the default title bar buttons, so there is no close box beside the
    // title.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    auto* text1 = new QLabel(
        QStringLiteral("Before you apply LoTW data to your log you should first validate the data using the "
                       "\"Import/Validate LoTW Data\" menu item and decide how you are going to handle any "
                       "conflicts that are discovered."),
        this);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setWordWrap(true);
    text1->setAlignment(Qt::AlignCenter);
    // A word-wrapped label has no firm width of its own; this one fixes the line breaks and so the
    // height of the dialog.
    text1->setFixedWidth(360);
    auto* text2 = new QLabel(QStringLiteral("Do you want to continue?"), this);
    text2->setObjectName(QStringLiteral("Text2"));
    text2->setAlignment(Qt::AlignCenter);

    QPushButton* yes = FormControls::Button(this, QStringLiteral("&Yes"), QStringLiteral("ButtonOK"));
    QPushButton* no = FormControls::Button(this, QStringLiteral("&No"), QStringLiteral("ButtonCancel"), true);
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    connect(yes, &QPushButton::clicked, this, &LoTWWarn::accept);
    connect(no, &QPushButton::clicked, this, &LoTWWarn::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text1);
    layout->addWidget(text2);
    layout->addLayout(FormControls::CentredRow({yes, no, help}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

int LoTWWarn::Run()
{
    return Ui::RunModal(*this);
}

void LoTWWarn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The button is looked up by object name, so this text must match the one given to the No
    // button in the constructor; otherwise the focus is silently left alone.
    if (QWidget* no = findChild<QWidget*>(QStringLiteral("ButtonCancel")))
        no->setFocus();
}

void LoTWWarn::accept()
{
    bContinue = true;
    QDialog::accept();
}

void LoTWWarn::reject()
{
    // Esc arrives here too, through QDialog.
    bContinue = false;
    QDialog::reject();
}
