/*
 * Asks for one new frequency and hands it over in sFrequency once MVerify has accepted it. The
 * caller can give a help context through HelpContextSet, runs the dialog with Run and then reads
 * bOKFlag before using the result. The OK button and accept() share OKClick, so neither closes the
 * dialog on a refused entry.
 */
#include "logwindow/ChangeFrequency.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "platform/Ui.h"
#include "refdata/MVerifyLists.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangeFrequency::ChangeFrequency(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangeFrequency"));
    setWindowTitle(QStringLiteral(" Change Frequency"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("Reset Frequency"), this);
    frequency_ = new QLineEdit(frame);
    frequency_->setObjectName(QStringLiteral("Frequency"));
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("New Frequency"), frame));
    row->addWidget(frequency_);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::Button(this, QStringLiteral("&Help"), QStringLiteral("CmdHelp"));
    connect(ok, &QPushButton::clicked, this, &ChangeFrequency::OKClick);
    connect(cancel, &QPushButton::clicked, this, &ChangeFrequency::reject);
    // The context is read at the click, not when the button is connected, so a later
    // HelpContextSet still takes effect.
    connect(help, &QPushButton::clicked, this, [this] { MHelp::HelpShowContext(helpContext_); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(FormControls::CentredRow({ok, cancel, help}));
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// The number is kept for the Help button and also passed to MHelp for the dialog itself.
void ChangeFrequency::HelpContextSet(int helpContext)
{
    helpContext_ = helpContext;
    MHelp::HelpContextSet(this, helpContext);
}

// An unattended answer is the bare frequency text, put into the box as if typed.
int ChangeFrequency::Run()
{
    return Ui::RunModal(*this, [this](const QString& text) { frequency_->setText(text); });
}

void ChangeFrequency::accept()
{
    OKClick();
}

void ChangeFrequency::reject()
{
    bOKFlag = false;
    QDialog::reject();
}

// The check works on a local string, so a refused entry leaves sFrequency as it was and the dialog
// open.
void ChangeFrequency::OKClick()
{
    QString frequency = frequency_->text().trimmed();
    QString message;
    if (!MVerify::FrequencyBandVerify(frequency, message)) {
        Ui::MsgBox(message, Ui::Exclamation, QStringLiteral("Set Frequency"));
        frequency_->setFocus();
        return;
    }
    sFrequency = frequency;
    bOKFlag = true;
    // Calling the override here instead would lead straight back into OKClick.
    QDialog::accept();
}
