/*
 * Asks what to do with an existing file and leaves the answer in three public flags. The caller
 * makes the dialog, sets the text with MessageSet, runs Ask and then reads the flags. The buttons
 * clear neither bAppend nor bReplace, so each question needs a new dialog.
 */
#include "core/FileAppend.h"

#include "core/MCommon.h"
#include "platform/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FileAppend::FileAppend(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FileAppend"));
    setWindowTitle(QStringLiteral(" Append/Replace File"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMinimumWidth(320);

    replace_ = new QPushButton(QStringLiteral("&Replace"), this);
    replace_->setObjectName(QStringLiteral("CommandReplace"));
    replace_->setDefault(true);
    append_ = new QPushButton(QStringLiteral("&Append"), this);
    append_->setObjectName(QStringLiteral("CommandAppend"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CommandCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(replace_);
    buttons->addWidget(append_);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addLayout(buttons);

    // The flags are set before accept(), so they are ready when the modal run ends. Escape and the
    // window's close box run no handler of these buttons and leave the flags as they stand.
    connect(replace_, &QPushButton::clicked, this, [this] {
        bOKFlag = true;
        bReplace = true;
        accept();
    });
    connect(append_, &QPushButton::clicked, this, [this] {
        bOKFlag = true;
        bAppend = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        bOKFlag = false;
        reject();
    });

    adjustSize();
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

// The label wraps its text, so a longer message needs more height and the dialog is sized again.
void FileAppend::MessageSet(const QString& text)
{
    message_->setText(text);
    adjustSize();
}

void FileAppend::Ask()
{
    // The function passed here looks only at the first letter after trimming: " append" makes
    // Append the default button, any text not starting with A makes it Replace.
    Ui::RunModal(*this, [this](const QString& answer) {
        // The button the scripted OK presses is the default one: make it the one the answer names.
        const bool wantAppend = answer.trimmed().startsWith(QLatin1Char('A'), Qt::CaseInsensitive);
        replace_->setDefault(!wantAppend);
        append_->setDefault(wantAppend);
    });
}
