/*
 * Asks the operator for a CQ zone and turns the chosen option into sZone and bOKFlag. OK and
 * accept() both end in OKClick, which alone writes a new answer and closes the prompt as accepted;
 * Cancel goes through reject(). An unattended answer only presets the widgets, so it yields a
 * result just when the dialog is accepted afterwards. A bad zone keeps the prompt open for another
 * try.
 */
#include "refdata/ZoneForm.h"

#include "core/MCommon.h"
#include "core/FormControls.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ZoneForm::ZoneForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZoneForm"));
    setWindowTitle(QStringLiteral("Which Zone?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    blurb_ = new QLabel(QStringLiteral("Zone could be..."), this);
    blurb_->setObjectName(QStringLiteral("ZoneBlurb"));

    auto* frame = new QGroupBox(QStringLiteral("Set Zone"), this);
    optionEdit_ = new QRadioButton(QStringLiteral("Back to Edit Entry"), frame);
    optionEdit_->setObjectName(QStringLiteral("OptionEdit"));
    optionUnknown_ = new QRadioButton(QStringLiteral("Set to unknown  (?)"), frame);
    optionUnknown_->setObjectName(QStringLiteral("OptionUnknown"));
    optionSet_ = new QRadioButton(QStringLiteral("Set to"), frame);
    optionSet_->setObjectName(QStringLiteral("OptionSet"));
    theZone_ = new QLineEdit(frame);
    theZone_->setObjectName(QStringLiteral("TheZone"));
    theZone_->setMaxLength(2);
    theZone_->setMaximumWidth(40);
    theZone_->installEventFilter(this);
    // With this default, OK pressed without a choice gives "?".
    optionUnknown_->setChecked(true);
    auto* options = new QGridLayout(frame);
    options->addWidget(optionEdit_, 0, 0, 1, 2);
    options->addWidget(optionUnknown_, 1, 0, 1, 2);
    options->addWidget(optionSet_, 2, 0);
    options->addWidget(theZone_, 2, 1);
    // clicked comes from the user's click, not from setChecked, so choosing the option in code
    // leaves the focus where it is.
    connect(optionSet_, &QRadioButton::clicked, this, [this] { theZone_->setFocus(); });

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    connect(ok, &QPushButton::clicked, this, &ZoneForm::OKClick);
    connect(cancel, &QPushButton::clicked, this, &ZoneForm::reject);

    QHBoxLayout* buttons = FormControls::CentredRow({ok, cancel, help});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(blurb_);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    bOKFlag = false;
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

bool ZoneForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the zone box chooses "Set to".
    if (watched == theZone_ && event->type() == QEvent::MouseButtonPress)
        optionSet_->setChecked(true);
    // The press is passed on, so the box still takes the focus and places its cursor.
    return QDialog::eventFilter(watched, event);
}

int ZoneForm::Run()
{
    // It comes up as an entry is saved, often with Return as the operator types on.
    return Ui::RunModalOverTyping(*this, [this](const QString& text) { TextAnswer(text); });
}

void ZoneForm::TextAnswer(const QString& text)
{
    // Blanks alone count as empty: "  " chooses going back to editing.
    if (text.trimmed().isEmpty()) {
        optionEdit_->setChecked(true);
        return;
    }
    optionSet_->setChecked(true);
    theZone_->setText(text);
}

// Overridden so that accepting by any route passes the zone check. OKClick must then close with
// QDialog::accept(), since calling accept() there would recurse.
void ZoneForm::accept()
{
    OKClick();
}

void ZoneForm::reject()
{
    // sZone stays as it was: empty in a fresh prompt, which the caller reads as back to editing.
    bOKFlag = false;
    QDialog::reject();
}

void ZoneForm::OKClick()
{
    if (optionUnknown_->isChecked()) {
        sZone = QStringLiteral("?");
    } else if (optionEdit_->isChecked()) {
        sZone.clear();
    } else if (optionSet_->isChecked()) {
        sZone = theZone_->text().trimmed();
        int zone = 0;
        // "?" is let through here too, with the same result as the unknown option. The parsed
        // number is dropped and sZone keeps the trimmed text: " 7" gives "7", while "41" is
        // refused.
        if (sZone != QLatin1String("?") && !MVal::IntegerParse(sZone, zone, 1, 40)) {
            MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
            // Cleared so that a Cancel after a refused zone still reads as back to editing, not as
            // the bad text.
            sZone.clear();
            setWindowTitle(QStringLiteral(" Zone must be 1-40"));
            theZone_->setFocus();
            theZone_->setCursorPosition(int(theZone_->text().size()));
            return;
        }
    }
    bOKFlag = true;
    QDialog::accept();
}
