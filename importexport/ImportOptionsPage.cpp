/*
 * Builds, runs and closes an option dialog whose content comes from a derived page. The derived
 * constructor calls Frame, Option and Label and then ButtonsAdd, which wires Next and Cancel; Ask
 * runs the page modally and reports how it was left. Next passes through the page's NextAccept,
 * which may refuse, and both ways out record their outcome in bOKFlag. Controls are found again by
 * object name and index, by the pages as well as by ApplyText.
 */
#include "importexport/ImportOptionsPage.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ImportOptionsPage::ImportOptionsPage(const QString& objectName, const QString& caption)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    frames_ = new QVBoxLayout(this);
    // Keeps the dialog at its size hint, so it follows when a frame is shown or hidden.
    frames_->setSizeConstraint(QLayout::SetFixedSize);
}

QGroupBox* ImportOptionsPage::Frame(const QString& name, const QString& caption)
{
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    // Must stay a box layout: the pages cast frame->layout() to QBoxLayout to add their rows.
    new QVBoxLayout(frame);
    frames_->addWidget(frame);
    return frame;
}

QRadioButton* ImportOptionsPage::Option(QGroupBox* frame, const char* name, int index, const QString& caption)
{
    auto* option = new QRadioButton(caption, frame);
    option->setObjectName(QLatin1String(name));
    option->setProperty("index", index);
    return option;
}

QLabel* ImportOptionsPage::Label(QGroupBox* frame, const char* name, const QString& text)
{
    auto* label = new QLabel(text, frame);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setMinimumWidth(380);
    return label;
}

void ImportOptionsPage::ButtonsAdd(const char* next, const char* cancel, const char* help, QWidget* into)
{
    QWidget* parent = into ? into : this;
    next_ = FormControls::Button(parent, QStringLiteral("&Next"), QLatin1String(next), true);
    QPushButton* cancelButton = FormControls::Button(parent, QStringLiteral("&Cancel"), QLatin1String(cancel));
    QPushButton* helpButton = FormControls::HelpButton(parent, kHelpContext, QLatin1String(help));
    MHelp::HelpContextSet(this, kHelpContext);
    connect(next_, &QPushButton::clicked, this, &ImportOptionsPage::NextClick);
    connect(cancelButton, &QPushButton::clicked, this, &ImportOptionsPage::reject);
    QHBoxLayout* row = FormControls::CentredRow({next_, cancelButton, helpButton});
    if (into)
        into->setLayout(row);
    else
        frames_->addLayout(row);
}

QAbstractButton* ImportOptionsPage::Control(const QString& name, int index) const
{
    // Index 0 matches any button of that name, and hidden frames are searched too. The pages use
    // the result without a null check, so their names must match those given to Option.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(name))
        if (index == 0 || button->property("index").toInt() == index)
            return button;
    return nullptr;
}

bool ImportOptionsPage::Ask()
{
    MCommon::FormSetup(this, -1, 0, 0, 0);
    // Stays true when no scripted text comes; a text that ApplyText rejects makes Ask false even
    // if Next was accepted.
    bool answered = true;
    Ui::RunModal(*this, [&](const QString& text) { answered = ApplyText(text); });
    return bOKFlag && answered;
}

void ImportOptionsPage::NextClick()
{
    if (!NextAccept())
        return;
    // Set before the dialog closes, because Ask reads it once the modal run ends.
    bOKFlag = true;
    hide();
    QDialog::accept();
    QCoreApplication::processEvents();
}

// Esc and the window's close button arrive here too, through QDialog.
void ImportOptionsPage::reject()
{
    bOKFlag = false;
    QDialog::reject();
    QCoreApplication::processEvents();
}

void ImportOptionsPage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (next_)
        next_->setFocus();
}

// Applies the parts from left to right and stops at the first that fits no control; changes
// already made stay.
bool ImportOptionsPage::ApplyText(const QString& text)
{
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = part.trimmed();
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0) {
            auto* box = findChild<QLineEdit*>(part.left(equals).trimmed());
            if (!box)
                return false;
            // The value keeps its spaces but cannot hold a comma, since the text was split there.
            box->setText(part.mid(equals + 1));
            continue;
        }
        const bool clear = word.startsWith(QLatin1Char('-'));
        QString name = clear ? word.mid(1) : word;
        int index = 0;
        // The full name is tried first, so CQ160 is found as it stands, while FieldOptions2
        // becomes FieldOptions with index 2. Only one digit is taken off.
        if (!Control(name, 0) && !name.isEmpty() && name.back().isDigit()) {
            index = name.back().digitValue();
            name.chop(1);
        }
        QAbstractButton* button = Control(name, index);
        // Plain push buttons such as CmdOK are found by name but refused here, as they have no
        // checked state.
        if (!button || !button->isCheckable())
            return false;
        button->setChecked(!clear);
    }
    return true;
}
