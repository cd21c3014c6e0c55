/*
 * Asks for an old and a new prefix and closes with OK only when both are filled in and the new one
 * is found in the prefix table. Accepting runs through OKClick, which either refuses, leaving the
 * dialog open with the reason in its title bar, or sets bOKFlag and closes. After Run, bOKFlag and
 * the two boxes hold the outcome.
 */
#include "logwindow/ChangePrefix.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"
#include "refdata/MPrefixes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangePrefix::ChangePrefix(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangePrefix"));
    setWindowTitle(QStringLiteral(" Change Prefix"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    oldText_ = new QLineEdit(this);
    oldText_->setObjectName(QStringLiteral("OldText"));
    newText_ = new QLineEdit(this);
    newText_->setObjectName(QStringLiteral("NewText"));
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Old prefix"), oldText_);
    boxes->addRow(QStringLiteral("New prefix"), newText_);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    connect(ok, &QPushButton::clicked, this, &ChangePrefix::OKClick);
    connect(cancel, &QPushButton::clicked, this, &ChangePrefix::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(FormControls::CentredRow({ok, cancel, help}));
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

int ChangePrefix::Run()
{
    return Ui::RunModal(*this, [this](const QString& text) {
        for (const QString& part : text.split(QLatin1Char(';'))) {
            const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
            // Takes everything after the first '=', so a value may itself contain one; blanks
            // around it stay here and are trimmed by OKClick.
            const QString value = part.section(QLatin1Char('='), 1);
            if (key.compare(QLatin1String("Old"), Qt::CaseInsensitive) == 0)
                oldText_->setText(value);
            else if (key.compare(QLatin1String("New"), Qt::CaseInsensitive) == 0)
                newText_->setText(value);
        }
    });
}

void ChangePrefix::accept()
{
    // QDialog's own accept would close at once; going through OKClick keeps the checks in force.
    OKClick();
}

void ChangePrefix::reject()
{
    // Escape and the window's close button also arrive here, so the flag is cleared for them too.
    bOKFlag = false;
    QDialog::reject();
}

void ChangePrefix::Refuse(const QString& caption, QLineEdit* box)
{
    setWindowTitle(caption);
    MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
    box->setFocus();
}

void ChangePrefix::OKClick()
{
    const QString oldPrefix = oldText_->text().trimmed();
    const QString newPrefix = newText_->text().trimmed();
    if (oldPrefix.isEmpty())
        return Refuse(QStringLiteral(" Fill in old prefix!"), oldText_);
    if (newPrefix.isEmpty())
        return Refuse(QStringLiteral(" Fill in new prefix!"), newText_);
    // Index 0 means the table has no such prefix. Upper case is for the lookup alone: "kp2" is
    // looked up as "KP2" while the box keeps what was typed.
    if (MPrefixes::PrefixToIndex(newPrefix.toUpper()) == 0)
        return Refuse(QStringLiteral(" Unknown new prefix  '") + newPrefix + QLatin1Char('\''), newText_);
    bOKFlag = true;
    // The base class is called directly, as this class's accept would come straight back into
    // OKClick without end.
    QDialog::accept();
}
