/*
 * Asks the operator what to do about the country of a call or prefix: take the guess, pick from a
 * list, set it unknown or edit the entry. SetDialogType comes before Run, as it sets the title,
 * the country name and whether the guess can be chosen. OKClick stores the answer in iSelection
 * and bKeepVerifying and sets bOKFlag; reject clears that flag, so the other two count only while
 * it is true.
 */
#include "refdata/PfxForm.h"
#include "core/LogWindowLink.h"

#include "core/MCommon.h"
#include "core/FormControls.h"
#include "core/MHelp.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PfxForm::PfxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PfxForm"));
    setWindowTitle(QStringLiteral(" Set Country"));
    // A fixed dialog without a window menu or close box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    ctyName_ = new QLabel(this);
    ctyName_->setObjectName(QStringLiteral("CtyName"));
    ctyName_->setAlignment(Qt::AlignCenter);
    QFont nameFont = ctyName_->font();
    nameFont.setBold(true);
    nameFont.setUnderline(true);
    ctyName_->setFont(nameFont);

    auto* frame = new QGroupBox(this);
    optionUse_ = new QRadioButton(QStringLiteral("Use the guess"), frame);
    optionUse_->setObjectName(QStringLiteral("OptionUse"));
    optionList_ = new QRadioButton(QStringLiteral("Select country from list"), frame);
    optionList_->setObjectName(QStringLiteral("OptionList"));
    optionUnknown_ = new QRadioButton(QStringLiteral("Set to ?  (Country unknown)"), frame);
    optionUnknown_->setObjectName(QStringLiteral("OptionUnknown"));
    optionEdit_ = new QRadioButton(QStringLiteral("Edit entry"), frame);
    optionEdit_->setObjectName(QStringLiteral("OptionEdit"));
    optionUse_->setChecked(true);
    auto* options = new QVBoxLayout(frame);
    for (QRadioButton* b : {optionUse_, optionList_, optionUnknown_, optionEdit_})
        options->addWidget(b);

    keepVerifying_ = new QCheckBox(QStringLiteral("Continue verifying country guesses"), this);
    keepVerifying_->setObjectName(QStringLiteral("KeepVerifying"));

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CommandOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    connect(ok, &QPushButton::clicked, this, &PfxForm::OKClick);
    connect(cancel, &QPushButton::clicked, this, &PfxForm::reject);

    QHBoxLayout* buttons = FormControls::CentredRow({ok, cancel, help});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ctyName_);
    layout->addWidget(frame);
    layout->addWidget(keepVerifying_);
    layout->addLayout(buttons);

    bOKFlag = false;
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// An unlisted type leaves status empty, so just the check box is set and no text or beep goes out.
// VerifyGuess for "ZZ1" logs "Verify country guess for ZZ1" and titles the window " ZZ1 - Verify
// country guess"; the country name is shown for this type alone.
void PfxForm::SetDialogType(int iDialogType, const QString& sDialogCountry, const QString& sCallOrPrefix,
                            bool bVerifyGuesses)
{
    const QString& call = sCallOrPrefix;
    QString status, caption;
    switch (iDialogType) {
    case VerifyGuess:
        status = QStringLiteral("Verify country guess for ") + call;
        caption = QStringLiteral(" - Verify country guess");
        break;
    case CantGuess:
        status = QStringLiteral("Can't guess country for ") + call;
        caption = QStringLiteral(" - Can't guess country");
        break;
    case PrefixNotFound:
        status = QStringLiteral("Unknown prefix ") + call;
        caption = QStringLiteral(" - Unknown prefix");
        break;
    default:
        break;
    }
    if (!status.isEmpty()) {
        LogWindowLink::Current().LogComment(status, LogWindowLink::CommentBeep);
        setWindowTitle(QLatin1Char(' ') + call + caption);
        FormControls::WidthForTitle(this);
        const bool verify = iDialogType == VerifyGuess;
        // Disabling the button does not uncheck it, so without a guess the choice moves to the
        // list; otherwise OKClick would still answer UseGuess.
        optionUse_->setEnabled(verify);
        (verify ? optionUse_ : optionList_)->setChecked(true);
        ctyName_->setText(verify ? sDialogCountry : QString());
        // Hidden for the other two types, the box still carries the value set below, and OKClick
        // still reads it.
        keepVerifying_->setVisible(verify);
    }
    keepVerifying_->setChecked(bVerifyGuesses);
}

int PfxForm::Run()
{
    // It comes up as an entry is saved, often with Return as the operator types on.
    return Ui::RunModalOverTyping(*this, [this](const QString& text) { TextAnswer(text); });
}

void PfxForm::TextAnswer(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const QString option = parts.value(0).trimmed();
    // The text is an option number and, after a comma, the check box: "2,1" selects from the list
    // and ticks the box, "2,0" unticks it, "2" leaves it alone. Another option text keeps the
    // current choice.
    QRadioButton* chosen = option == QLatin1String("1")   ? optionUse_
                           : option == QLatin1String("2") ? optionList_
                           : option == QLatin1String("3") ? optionUnknown_
                           : option == QLatin1String("4") ? optionEdit_
                                                          : nullptr;
    // Option 1 is disabled when there is no guess; the answer is then ignored, as a click would
    // be.
    if (chosen && chosen->isEnabled())
        chosen->setChecked(true);
    if (parts.size() > 1)
        keepVerifying_->setChecked(parts[1].trimmed() == QLatin1String("1"));
}

void PfxForm::accept()
{
    OKClick();
}

// iSelection and bKeepVerifying keep what an earlier OK gave them.
void PfxForm::reject()
{
    bOKFlag = false;
    QDialog::reject();
}

void PfxForm::OKClick()
{
    // The buttons share one parent and exclude one another, so the order of these tests does not
    // matter.
    if (optionUnknown_->isChecked())
        iSelection = SetUnknown;
    else if (optionEdit_->isChecked())
        iSelection = EditEntry;
    else if (optionList_->isChecked())
        iSelection = SelectFromList;
    else if (optionUse_->isChecked())
        iSelection = UseGuess;
    bKeepVerifying = keepVerifying_->isChecked();
    bOKFlag = true;
    // The base call ends the dialog; the class's own accept() would come back here without end.
    QDialog::accept();
}
